// Square picture styles 0 and 1: the nine palaces in the 3 × 3 grid.
#include <cstdlib>

#include "engine/kavroex.h"
#include "picture/picutil.h"

using namespace pic;

namespace {

// Smallest font the top row of style 0 is fitted down to: a cell too narrow
// for any size stops here instead of shrinking without end.
constexpr int kMinFitSize = 5;

// Geometry of one cell of the grid, in pixels.
struct CellBox {
  int x0, y0, x1, y1;  // x1 is the grid's right edge for the right column
  int half, rh;        // half the width, a third of the height
  int xL, xR;          // left and right slots (two glyphs centred in each half)
  int lift;            // rows raised for the silver notes under them
  int W, H;            // "国" at FontSize
  int Row(int k) const { return y0 + (rh - H) / 2 + k * rh - lift; }
  int Pair(int x) const { return x + W + W / 5; }
};

// Splits "text_colour[_colour]" of a top-row item.
struct Item {
  std::string text;
  uint32_t colour[2] = {0, 0};
};
Item ParseItem(const std::string& s) {
  Item it;
  const size_t u = s.find('_');
  if (u == std::string::npos) {
    it.text = s;
    return it;
  }
  it.text = s.substr(0, u);
  size_t p = u + 1;
  for (int k = 0; k < 2 && p <= s.size(); ++k) {
    const size_t q = s.find('_', p);
    it.colour[k] = static_cast<uint32_t>(std::strtoul(s.substr(p, q == std::string::npos ? q : q - p).c_str(), nullptr, 10));
    if (q == std::string::npos) {
      if (k == 0) it.colour[1] = it.colour[0];
      break;
    }
    p = q + 1;
  }
  return it;
}

}  // namespace

namespace {

CellBox MakeBox(const MKavroEx::TRect& g, int c, int W, int H, bool changSheng) {
  CellBox b;
  const int cw = (g.right - g.left) / 3, ch = (g.bottom - g.top) / 3;
  b.x0 = g.left + (c % 3) * cw;
  b.y0 = g.top + (c / 3) * ch;
  b.x1 = c % 3 == 2 ? g.right : b.x0 + cw;
  b.y1 = b.y0 + ch;
  b.half = (b.x1 - b.x0) / 2;
  b.rh = (b.y1 - b.y0) / 3;
  b.W = W;
  b.H = H;
  b.xL = b.x0 + (b.half - 2 * W) / 2;
  b.xR = b.x0 + b.half + (b.half - 2 * W) / 2;
  b.lift = changSheng ? static_cast<int>(0.35 * H) : 0;
  return b;
}

}  // namespace

int MKavroEx::GetGongDrawItems(int cell, int startSize, int width, std::vector<std::string>& items) {
  const TGongData& g = Pan.gong[cell];
  const bool listA = Setting.shen && Pan.yang;
  const bool gua = Setting.gua == 1;
  const bool plain = Setting.colourStyle == 0;
  items.assign(7, std::string());
  auto item = [](const std::string& text, uint32_t colour) {
    return text.empty() ? std::string() : text + "_" + std::to_string(colour);
  };

  items[0] = item(NameAt(listA ? art::ShenAbbrA : art::ShenAbbrB, g.spirit), ShenColor[g.spirit % 9]);
  if (gua) {
    const int h = art::GridToGongIdx[cell];
    items[1] = item(std::string(art::GongNames[h]) + art::FangWeiNames[h], GongColor[h]);
  } else {
    if (Setting.jiugong) {
      const int d = art::Mod(NineStar[3][1] * kZiBaiStep[cell] + NineStar[3][0] + 18, 9);
      items[2] = item(art::FullWidthDigits[d], plain ? kBlue : kBlack);
    }
    if (Setting.bTianDi) {
      std::string san, hu;
      for (int s = 0; s < 2; ++s) {
        if (g.sanMen[s]) san += NameAt(art::ZhiNames, g.sanMen[s]);
        if (g.siHu[s]) hu += NameAt(art::BiJianChuNames, g.siHu[s]);
      }
      items[3] = item(san, plain ? kBlue : kBlack);
      items[4] = item(hu, plain ? kGreen : kBlack);
    }
    if (Setting.Dao12) {
      std::string gods;
      for (int s = 0; s < 2; ++s)
        if (g.hourGod[s] != 100) gods += NameAt(art::HuangDaoAbbr, g.hourGod[s]);
      items[5] = item(gods, plain ? kPurple : kBlack);
    }
  }
  if (Setting.angan) {
    std::string text, colours;
    for (int s = 0; s < 2; ++s) {
      if (g.anGan[s] == art::kNoStem) continue;
      text += NameAt(art::GanNames, g.anGan[s]);
      colours += "_" + std::to_string(plain ? kGrey : GanColor[g.anGan[s] % 10]);
    }
    if (!text.empty()) items[6] = text + colours;
  }

  std::string joined;
  for (const std::string& s : items) joined += ParseItem(s).text;
  const int limit = static_cast<int>(0.9 * width);
  int size = startSize;
  Canvas& c = *PicCanvas;
  c.Font.size = size;
  while (size > kMinFitSize && c.TextWidth(joined) >= limit) c.Font.size = --size;
  return size;
}

void MKavroEx::DrawGongMark(int kind, int x, int y, int size, int cell, int which) {
  Canvas& c = *PicCanvas;
  const TGongData& g = Pan.gong[cell];
  const bool corner = cell == 0 || cell == 2 || cell == 6 || cell == 8;
  auto stages = [&](const uint8_t cs[2]) {
    std::string s = NameAt(art::ChangShengNames, cs[0]);
    if (corner) s += NameAt(art::ChangShengNames, cs[1]);
    return s;
  };
  std::string text;
  switch (kind) {
    case 1: text = stages(which == 0 ? g.csHeaven : g.csHeavenLodged); break;
    case 2: text = NameAt(art::WangXiangFeiNames, g.starState); break;
    case 3: text = stages(which == 0 ? g.csEarth : g.csEarthLodged); break;
    case 4: text = NameAt(art::WangXiangNames, g.doorState); break;
    case 5: text = stages(which == 0 ? g.csAnGan1 : g.csAnGan2); break;
    default: return;
  }
  const TTextSize big = c.TextExtent("国");
  const int W = big.cx, H = big.cy;
  const uint32_t colour = c.Font.colour;
  c.Font.size = size - 3;
  const int Hs = c.TextHeight("国");
  int xs, ys;
  if (PicStyle == kPicSquareRing && kind == 5 && (cell == 1 || cell == 7)) {
    // The 暗干 of 离 and 坎 stand in a row above or below the grid.
    xs = x + W + 3;
    ys = y + H - Hs;
  } else {
    xs = x + W / 2 - c.TextWidth(text) / 2;
    ys = y + H + 1;
  }
  const bool pair = (kind == 1 && CarriesLodgedHeaven(cell)) || (kind == 3 && HoldsLodgedEarth(cell)) ||
                    (PicStyle == kPicSquare && kind == 5 && g.anGan[0] != art::kNoStem && g.anGan[1] != art::kNoStem);
  if (pair && CharCount(text) == 2) xs += which == 0 ? -W / 4 : W / 4;
  if (PicStyle == kPicSquareRing && kind == 5) {
    if (cell == 0 || cell == 6) xs -= W / 4;
    if (cell == 2 || cell == 8) xs += W / 3;
  }
  Text(c, xs, ys, text, kSilver);
  c.Font.size = size;
  c.Font.colour = colour;
}

namespace {

// A stem drawn boxed in a 四害 colour (white on the box, or its scheme colour
// when a scheme is chosen and reads on the box), or plain.
void BoxedGlyph(Canvas& c, int x, int y, int W, int H, const std::string& s, bool boxed, uint32_t boxColour,
                uint32_t plainColour, uint32_t schemeColour, bool scheme) {
  if (boxed) {
    c.SetBrushColour(boxColour);
    c.SetPenColour(boxColour);
    c.Rectangle(x, y, x + W, y + H);
    c.SetPenColour(0);
    // A wood stem in a 墓 box would be green on the same green.
    const bool reads = scheme && ColourContrast(schemeColour, boxColour) >= kTextContrast;
    Text(c, x, y, s, reads ? schemeColour : kWhite);
  } else {
    Text(c, x, y, s, plainColour);
  }
}

}  // namespace

// The middle, bottom and (by style) top rows of one palace, or the centre.
static void DrawOnePalace(MKavroEx& e, int cell, std::vector<std::string>& items) {
  Canvas& c = *e.PicCanvas;
  const TPanData& pan = e.Pan;
  const TPanSetting& set = e.Setting;
  const TGongData& g = pan.gong[cell];
  const TGongData& cen = pan.gong[4];
  const TTextSize guo = Guo(c, e.FontSize);
  const int W = guo.cx, H = guo.cy;
  const CellBox b = MakeBox(e.GridRect, cell, W, H, set.changSheng != 0);
  const bool scheme = set.colourStyle != 0;
  const bool listA = set.shen && pan.yang;

  if (cell == 4) {
    c.Font.size = e.FontSize - 2;
    const bool ke = e.PanInfo.family == kFamilyKe;
    auto centred = [&](const std::string& s, int y, uint32_t colour) {
      Text(c, b.x0 + (b.x1 - b.x0 - c.TextWidth(s)) / 2, y, s, colour);
    };
    const int y = b.y0 + (b.rh - H) / 2;
    std::string s = ke ? GanZhi(pan.pillars[3]) + "时" + GanZhi(pan.pillars[4]) + "刻"
                       : GanZhi(pan.pillars[2]) + "日" + GanZhi(pan.pillars[3]) + "时";
    centred(s, y, kRed);
    if (pan.yiXing == 0)
      s = Fmt("天%s-%d %s门-%d", NameAt(art::XingNames, pan.zhiFuStar), pan.zhiFuGong,
              NameAt(art::MenNames, pan.zhiShiDoor), pan.zhiShiGong);
    else
      s = Fmt("天%s %s门(%s%d)", NameAt(art::XingNames, pan.zhiFuStar), NameAt(art::MenNames, pan.zhiShiDoor),
              pan.yiXing > 0 ? "+" : "", static_cast<int>(pan.yiXing));
    centred(s, y + b.rh, kBlack);
    Text(c, b.x0 + W / 2, y + 2 * b.rh, ke ? "刻" : "时", kBlack);
    Text(c, b.x1 - W - W / 2, y + 2 * b.rh, NameAt(art::GanNames, cen.heavenStem), kBlack);
    centred(Fmt("%s%d", pan.yang ? "阳" : "阴", pan.ju), y + 2 * b.rh, kBlack);
    c.Font.size = e.FontSize;
    return;
  }

  // Top row.
  if (e.PicStyle == MKavroEx::kPicSquare) {
    const int s = e.GetGongDrawItems(cell, e.FontSize, (e.GridRect.right - e.GridRect.left) / 3, items);
    const TTextSize g2 = Guo(c, s);
    const int W2 = g2.cx, H2 = g2.cy;
    int n = 0;
    for (int i = 1; i <= 5; ++i) n += CharCount(ParseItem(items[i]).text);
    const bool compact = n <= 3;
    const Item spirit = ParseItem(items[0]);
    int x = compact ? b.xL : b.x0 + W2 / 2;
    const int y = compact ? b.y0 + (b.rh - H) / 2 - b.lift : b.y0 + (b.rh - H2) / 2 - b.lift;
    Text(c, x, y, spirit.text, spirit.colour[0]);
    x += W2 + W2 / 2;
    c.Font.size = s - 3;
    const int W3 = c.TextWidth("国");
    for (int i = 1; i <= 5; ++i) {
      const Item it = ParseItem(items[i]);
      if (it.text.empty()) continue;
      Text(c, x, y, it.text, it.colour[0]);
      x += c.TextWidth(it.text) + W3 / 5;
    }
    c.Font.size = s;
    const Item an = ParseItem(items[6]);
    if (!an.text.empty()) {
      int ay = y;
      if (compact) {
        x = b.xR;
        ay = b.y0 + (b.rh - H) / 2 - b.lift;
      } else {
        x += W2 / 2;
      }
      const std::vector<std::string> stems = Chars(an.text);
      for (size_t k = 0; k < stems.size() && k < 2; ++k) {
        const int sx = k == 0 ? x : x + W2 + W2 / 5;
        const uint8_t mark = g.siHaiMark[2 + k];
        const bool boxed = mark != 0 && set.siHai == 1;
        BoxedGlyph(c, sx, ay, W2, H2, stems[k], boxed, art::PicColours[mark % 11], an.colour[k], an.colour[k], scheme);
        if (set.changSheng) e.DrawGongMark(5, sx, ay, s, cell, static_cast<int>(k));
      }
    }
    Guo(c, e.FontSize);
  } else {
    if (set.gua == 1) {
      const int h = art::GridToGongIdx[cell];
      Text(c, b.x0 + (b.x1 - b.x0 - W) / 2, b.Row(0), std::string(art::GongNames[h]) + art::FangWeiNames[h],
           e.GongColor[h]);
    }
    Text(c, b.xL, b.Row(0), NameAt(listA ? art::ShenAbbrA : art::ShenAbbrB, g.spirit), e.ShenColor[g.spirit % 9]);
    if (set.jiugong) {
      const int d = art::Mod(e.NineStar[3][1] * kZiBaiStep[cell] + e.NineStar[3][0] + 18, 9);
      Text(c, b.xL + W + W / 5, b.Row(0), art::FullWidthDigits[d], kBlue);
    }
  }

  // Middle row: star(s) and heaven stems.
  const bool lodgedHeaven = e.CarriesLodgedHeaven(cell);
  auto starColour = [&](int star) {
    return !scheme && star == pan.zhiFuStar ? kRed : e.XingColor[star % 9];
  };
  {
    const int y = b.Row(1);
    const int first = lodgedHeaven ? pan.jiGong % 9 : g.star % 9;
    Text(c, b.xL, y, art::XingNames[first], starColour(first));
    if (set.changSheng) e.DrawGongMark(2, b.xL, y, e.FontSize, cell, 0);
    if (lodgedHeaven) {
      Text(c, b.Pair(b.xL), y, "禽", starColour(5));
      if (set.changSheng) e.DrawGongMark(2, b.Pair(b.xL), y, e.FontSize, cell, 0);
    }
  }
  // A stem pair (the own stem and the lodged centre stem) with its 四害 boxes.
  auto stemPair = [&](int y, int own, bool lodged, int lodgedStem, bool xing, bool mu, bool ownHit, bool lodgedHit,
                      int markKind) {
    const int m = xing && mu ? 4 : xing ? 1 : mu ? 2 : 0;
    const bool boxes = set.siHai == 1;
    auto one = [&](int x, int stem, bool hit, int which) {
      const uint32_t plain = scheme ? e.GanColor[stem % 10] : kBlack;
      BoxedGlyph(c, x, y, W, H, NameAt(art::GanNames, stem), boxes && hit, art::PicColours[m], plain,
                 e.GanColor[stem % 10], scheme);
      if (set.changSheng) e.DrawGongMark(markKind, x, y, e.FontSize, cell, which);
    };
    one(b.xR, own, ownHit, 0);
    if (lodged) one(b.Pair(b.xR), lodgedStem, lodgedHit, 1);
  };
  stemPair(b.Row(1), g.heavenStem, lodgedHeaven, cen.heavenStem, g.xingHeaven, g.muHeaven,
           lodgedHeaven ? (g.xingHeavenOwn || g.muHeavenOwn) : (g.xingHeaven || g.muHeaven),
           g.xingHeavenLodged || g.muHeavenLodged, 1);

  // Bottom row: door, earth spirit and earth stems.
  {
    const int y = b.Row(2);
    const std::string door = NameAt(art::MenNames, g.door);
    if (set.siHai == 1 && g.menPo) {
      BoxedGlyph(c, b.xL, y, W, H, door, true, art::PicColours[3], 0, e.MenColor[g.door % 9], scheme);
    } else {
      Text(c, b.xL, y, door, !scheme && g.door == pan.zhiShiDoor ? kRed : e.MenColor[g.door % 9]);
    }
    if (set.changSheng) e.DrawGongMark(4, b.xL, y, e.FontSize, cell, 0);
    if (set.dishen)
      Text(c, b.Pair(b.xL), y, NameAt(listA ? art::ShenAbbrA : art::ShenAbbrB, g.earthSpirit),
           e.ShenColor[g.earthSpirit % 9]);
  }
  const bool lodgedEarth = e.HoldsLodgedEarth(cell);
  stemPair(b.Row(2), g.earthStem, lodgedEarth, cen.earthStem, g.xingEarth, g.muEarth,
           lodgedEarth ? (g.xingEarthOwn || g.muEarthOwn) : (g.xingEarth || g.muEarth),
           g.xingEarthLodged || g.muEarthLodged, 3);

  if (e.PicStyle == MKavroEx::kPicSquare) {
    const int x = b.x0 + b.half - W / 2;
    const bool kong = g.kong[0] == 1 || g.kong[1] == 1;
    if (kong) Text(c, x, b.Row(2), "○", kMarkBrown);
    if (g.ma[0] == 1 || g.ma[1] == 1) Text(c, x, b.Row(kong ? 1 : 2), "☆", kMarkBrown);
  }
}

static void DrawSquare(MKavroEx& e) {
  if (!e.PicCanvas) return;
  Canvas& c = *e.PicCanvas;
  c.BeginPaint();
  e.DrawPanFrame();
  std::vector<std::string> items;
  for (int cell = 0; cell < 9; ++cell) DrawOnePalace(e, cell, items);
  if (e.FanMode != 0 && e.SelGong != -1) e.DrawFanGong();
  if (e.PicStyle == MKavroEx::kPicSquareRing)
    e.DrawGongStyle1(e.GridRect.left, e.GridRect.top, e.GridRect.right, e.GridRect.bottom);
  e.DrawToolBar();
  c.EndPaint();
}

void MKavroEx::DrawPanStyle0() { DrawSquare(*this); }
void MKavroEx::DrawPanStyle1() { DrawSquare(*this); }
