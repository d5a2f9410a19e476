// What finishes a square picture: style 1's branch ring round the grid, the
// 翻宫 chain and the tool strip under the grid.
#include "engine/kavroex.h"
#include "picture/picutil.h"

using namespace pic;

namespace {

enum Side { kTop, kRight, kBottom, kLeft };

// The twelve branches round the grid, clockwise from 巳: the cell and branch
// slot they belong to, the side of the grid and the column or row there, and
// where their void mark goes (0 or 2 steps of a ninth along the side).
struct RingBranch {
  int cell, slot, side, index, voidStep;
};
constexpr RingBranch kRing[12] = {
    {0, 1, kTop, 0, 0},    {1, 0, kTop, 1, 2},    {2, 0, kTop, 2, 2},       // 巳 午 未
    {2, 1, kRight, 0, 2},  {5, 0, kRight, 1, 2},  {8, 0, kRight, 2, 2},     // 申 酉 戌
    {8, 1, kBottom, 2, 2}, {7, 0, kBottom, 1, 2}, {6, 0, kBottom, 0, 0},    // 亥 子 丑
    {6, 1, kLeft, 2, 2},   {3, 0, kLeft, 1, 2},   {0, 0, kLeft, 0, 2},      // 寅 卯 辰
};

}  // namespace

void MKavroEx::DrawGongStyle1(int l, int t, int r, int b) {
  Canvas& c = *PicCanvas;
  const TTextSize g = Guo(c, FontSize);
  const int W = g.cx, H = g.cy;
  const int W1 = static_cast<int>(1.2 * W), H1 = static_cast<int>(1.2 * H);
  const int cw = (r - l) / 3, ch = (b - t) / 3, cw9 = (r - l) / 9, ch9 = (b - t) / 9;
  auto colX = [&](int j) { return l + j * cw + (cw9 - W1) / 2; };
  auto rowY = [&](int i) { return t + i * ch + (ch9 - H1) / 2; };
  // Lines of positions: triples and marks on each side.
  const int topTriple = t - 2 * H1, topMarks = t - H1;
  const int bottomTriple = t + 3 * ch + 2 * H1 - H, bottomMarks = t + 3 * ch + H1 - H;
  const int leftTriple = l - 2 * W1, leftMarks = l - W1;
  const int rightTriple = l + 3 * cw + 2 * W1 - W, rightMarks = l + 3 * cw + W1 - W;

  auto at = [&](int side, int index, int k, bool marks, int& x, int& y) {
    switch (side) {
      case kTop: x = colX(index) + k * cw9; y = marks ? topMarks : topTriple; break;
      case kBottom: x = colX(index) + k * cw9; y = marks ? bottomMarks : bottomTriple; break;
      case kLeft: x = marks ? leftMarks : leftTriple; y = rowY(index) + k * ch9; break;
      default: x = marks ? rightMarks : rightTriple; y = rowY(index) + k * ch9; break;
    }
  };

  for (const RingBranch& rb : kRing) {
    const TGongData& gd = Pan.gong[rb.cell];
    int x, y;
    if (Setting.bTianDi && gd.sanMen[rb.slot]) {
      at(rb.side, rb.index, 0, false, x, y);
      Text(c, x, y, NameAt(art::ZhiNames, gd.sanMen[rb.slot]), kBlue);
    }
    if (Setting.bTianDi && gd.siHu[rb.slot]) {
      at(rb.side, rb.index, 1, false, x, y);
      Text(c, x, y, NameAt(art::BiJianChuNames, gd.siHu[rb.slot]), kGreen);
    }
    if (Setting.Dao12 && gd.hourGod[rb.slot] != 100) {
      at(rb.side, rb.index, 2, false, x, y);
      Text(c, x, y, NameAt(art::HuangDaoAbbr, gd.hourGod[rb.slot]), kPurple);
    }
    if (gd.kong[rb.slot]) {
      at(rb.side, rb.index, rb.voidStep, true, x, y);
      Text(c, x, y, "○", kMarkBrown);
    }
  }
  // The horse stands outside the corner of its branch (巳 申 寅 亥).
  struct Corner {
    int cell, x, y;
  };
  const Corner horses[4] = {{0, l - W1, t - H1},
                            {2, l + 3 * cw, t - H1},
                            {6, l - W1, t + 3 * ch + H1 - H},
                            {8, l + 3 * cw, t + 3 * ch + H1 - H}};
  for (const Corner& h : horses)
    if (Pan.gong[h.cell].ma[1] == 1) Text(c, h.x, h.y, "☆", kMarkBrown);

  if (!Setting.angan) return;
  // Every outer palace's two 暗干 ("none" written as the full-width blank).
  struct AnGanPlace {
    int cell, side, index;
  };
  constexpr AnGanPlace places[8] = {{1, kTop, 1},  {7, kBottom, 1}, {0, kLeft, 0},  {3, kLeft, 1},
                                    {6, kLeft, 2}, {2, kRight, 0},  {5, kRight, 1}, {8, kRight, 2}};
  const bool scheme = Setting.colourStyle != 0;
  for (const AnGanPlace& p : places) {
    const TGongData& gd = Pan.gong[p.cell];
    for (int k = 0; k < 2; ++k) {
      int x, y;
      at(p.side, p.index, k, true, x, y);
      const int stem = gd.anGan[k] <= art::kNoStem ? gd.anGan[k] : art::kNoStem;
      const uint8_t mark = gd.siHaiMark[2 + k];
      const bool real = stem != art::kNoStem;
      const uint32_t schemeColour = scheme && real ? GanColor[stem] : 0;
      std::string s = art::GanNames[stem];
      if (mark != 0 && Setting.siHai == 1) {
        c.SetBrushColour(art::PicColours[mark % 11]);
        c.SetPenColour(art::PicColours[mark % 11]);
        c.Rectangle(x, y, x + W, y + H);
        c.SetPenColour(kBlack);
        Text(c, x, y, s, scheme && real ? schemeColour : kWhite);
      } else {
        Text(c, x, y, s, scheme && real ? schemeColour : kBlack);
      }
      if (real && Setting.changSheng) DrawGongMark(5, x, y, FontSize, p.cell, k);
    }
  }
}

void MKavroEx::DrawFanGong() {
  Canvas& c = *PicCanvas;
  Guo(c, FontSize);
  const TTextSize e = c.TextExtent("8");
  const int w = e.cx, h = e.cy;
  const TRect& g = GridRect;
  const int cw = (g.right - g.left) / 3, ch = (g.bottom - g.top) / 3;
  const uint32_t k = art::PicColours[(8 + FanMode) % 11];
  int px = 0, py = 0;
  const int count = FanCount < 0 ? 0 : FanCount > 8 ? 8 : FanCount;
  for (int i = 0; i < count; ++i) {
    const int cell = FanChain[i];
    if (cell < 0 || cell > 8) break;
    const int x = g.left + (cell % 3) * cw + cw - w - w / 5;
    const int y = g.top + (cell / 3) * ch + h / 6 + w;
    if (i > 0) {
      c.Pen = {k, PenStyle::Dot};
      c.MoveTo(px, py);
      c.LineTo(x, y);
      c.Pen.style = PenStyle::Solid;
    }
    c.SetBrushColour(k);
    c.SetPenColour(k);
    c.Ellipse(x - w, y - w, x + w, y + w);
    c.ClearBrush();
    Text(c, x - w / 2, y - h / 2, std::to_string(i), kWhite);
    px = x;
    py = y;
  }
  c.SetPenColour(kBlack);
}

void MKavroEx::DrawToolBar() {
  Canvas& c = *PicCanvas;
  const TTextSize g = Guo(c, FontSize);
  const int W = g.cx, H = g.cy;
  c.SetPenColour(kBlack);
  c.ClearBrush();

  auto button = [&](const TRect& r, const char* text, uint32_t colour) {
    c.SetPenColour(colour);
    c.RoundRect(r.left, r.top, r.right, r.bottom, W, W);
    Text(c, r.left + (r.right - r.left - c.TextWidth(text)) / 2, r.top + (r.bottom - r.top - H) / 2, text, colour);
  };
  static const char* kKong[3] = {"转宫法", "近空断", "远空断"};
  static const char* kFan[3] = {"翻宫法", "翻前因", "翻后果"};
  const int kong = KongMode >= 0 && KongMode <= 2 ? KongMode : 0;
  const int fan = FanMode >= 0 && FanMode <= 2 ? FanMode : 0;
  button(BtnYiXing, "斗转星移", art::PicColours[5]);
  button(BtnKong, kKong[kong], art::PicColours[5 + kong]);
  button(BtnFan, kFan[fan], art::PicColours[8 + fan]);

  const TTextSize g4 = Guo(c, FontSize - 4);
  const int W4 = g4.cx, H4 = g4.cy;
  const int B = PicHeight - H4 / 4;
  const int T = static_cast<int>(B - 4.5 * H4);
  const int q = (B - T) / 3;
  const int right = 2 * W4 + 1;
  GuaRect = {1, T, right, T + q};
  ShengRect = {1, T + q, right, T + 2 * q};
  InnerRect = {1, T + 2 * q, right, T + 3 * q};

  auto outline = [&](const TRect& r, bool on) {
    c.SetPenColour(on ? kBlue : art::PicColours[5]);
    c.ClearBrush();
    c.Rectangle(r.left, r.top, r.right, r.bottom);
  };
  // Text centred in the span left..right of a box.
  auto centred = [&](const TRect& r, int left, int right, const std::string& s, uint32_t colour) {
    Text(c, left + (right - left - c.TextWidth(s)) / 2, r.top + (r.bottom - r.top - H4) / 2, s, colour);
  };
  const std::pair<const TRect*, bool> toggles[3] = {
      {&GuaRect, Setting.gua == 1}, {&ShengRect, Setting.changSheng != 0}, {&InnerRect, Setting.inner != 0}};
  const char* letters[3] = {"卦", "生", "内"};
  for (int i = 0; i < 3; ++i) {
    outline(*toggles[i].first, toggles[i].second);
    centred(*toggles[i].first, toggles[i].first->left, toggles[i].first->right, letters[i], art::PicColours[5]);
  }

  SiHaiRect.left = GuaRect.right + W4;
  SiHaiRect.right = SiHaiRect.left + 8 * W4;
  SiHaiRect.top = GuaRect.top;
  SiHaiRect.bottom = GuaRect.bottom + (ShengRect.bottom - ShengRect.top) / 4;
  outline(SiHaiRect, Setting.siHai == 1);
  {
    const int p = (SiHaiRect.right - SiHaiRect.left) / 4;
    static const char* kHai[4] = {"刑", "墓", "迫", "刑墓"};
    for (int i = 0; i < 4; ++i) {
      const int left = SiHaiRect.left + i * p - (i == 3 ? 3 : 0);
      centred(SiHaiRect, left, left + p, kHai[i], art::PicColours[1 + i]);
    }
  }

  ColourRect.left = SiHaiRect.left;
  ColourRect.right = SiHaiRect.right;
  ColourRect.top = ShengRect.top + 3 * ((ShengRect.bottom - ShengRect.top) / 4);
  ColourRect.bottom = InnerRect.bottom;
  outline(ColourRect, Setting.colourStyle > 0);
  const int cwid = ColourRect.right - ColourRect.left;
  switch (Setting.colourStyle) {
    case 0: centred(ColourRect, ColourRect.left, ColourRect.right, "普通色", kBlack); break;
    case 1:
      for (int i = 0; i < 5; ++i) {
        const int left = ColourRect.left + i * cwid / 5;
        centred(ColourRect, left, ColourRect.left + (i + 1) * cwid / 5, art::WuXingNames[i], art::WuXingColours[i]);
      }
      break;
    case 2: {
      static const char* kKey[3] = {"吉", "平", "凶"};
      static constexpr uint32_t kKeyColour[3] = {kRed, kBlue, kBlack};
      for (int i = 0; i < 3; ++i) {
        const int left = ColourRect.left + i * cwid / 3;
        centred(ColourRect, left, ColourRect.left + (i + 1) * cwid / 3, kKey[i], kKeyColour[i]);
      }
      break;
    }
    default: break;
  }
  Guo(c, FontSize);
  c.SetPenColour(kBlack);
}
