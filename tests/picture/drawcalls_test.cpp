// What the picture draws, read back from the recording canvas: the header,
// the telling palaces (lodged centre, 四害 boxes, marks), style 1's ring, the
// 翻宫 chain, the shadings and the round style's pieces.
#include <algorithm>

#include "common/names.h"
#include "picture_fixture.h"

namespace {

using Call = RecordingCanvas::Call;
constexpr int W = 19, H = 21;  // "国" at 14 points on the recording canvas
constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0x0000FF;

// Slot positions of a cell of the square styles (changSheng off).
struct Slots {
  int xL, xR, row[3];
};
Slots SlotsOf(const MKavroEx& e, int c) {
  const MKavroEx::TRect& g = e.GridRect;
  const int cw = (g.right - g.left) / 3, ch = (g.bottom - g.top) / 3;
  const int x0 = g.left + (c % 3) * cw, y0 = g.top + (c / 3) * ch;
  const int x1 = c % 3 == 2 ? g.right : x0 + cw;
  const int half = (x1 - x0) / 2, rh = ch / 3;
  Slots s;
  s.xL = x0 + (half - 2 * W) / 2;
  s.xR = x0 + half + (half - 2 * W) / 2;
  for (int k = 0; k < 3; ++k) s.row[k] = y0 + (rh - H) / 2 + k * rh;
  return s;
}
constexpr int Pair(int x) { return x + W + W / 5; }

bool HasText(const RecordingCanvas& c, const std::string& text, int x, int y) {
  for (const Call& k : c.TextsEqual(text))
    if (k.a[0] == x && k.a[1] == y) return true;
  return false;
}
const Call* TextAt(const RecordingCanvas& c, int x, int y) {
  for (const Call& k : c.calls)
    if (k.op == "TextOut" && k.a[0] == x && k.a[1] == y) return &k;
  return nullptr;
}
// Index of the first call matching a predicate, -1 none.
template <class P>
int IndexOf(const RecordingCanvas& c, P pred) {
  for (size_t i = 0; i < c.calls.size(); ++i)
    if (pred(c.calls[i])) return static_cast<int>(i);
  return -1;
}
std::vector<std::string> HeaderLines(const RecordingCanvas& c) {
  std::vector<std::string> out;
  for (const Call& k : c.Ops("TextOut"))
    if (k.a[0] == 2) out.push_back(k.text);
  return out;
}
int LodgingCell(const MKavroEx& e) {
  for (int c = 0; c < 9; ++c)
    if (e.CarriesLodgedHeaven(c)) return c;
  return -1;
}

TEST_F(PictureTest, HeaderLines) {
  Cast();
  std::vector<std::string> lines = HeaderLines(canvas);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "时家奇门(转盘拆补局)  关心的事情。");
  EXPECT_EQ(lines[1], "某人(1978年-戊午),北京市-北京");
  EXPECT_EQ(lines[2], "公历:2024年1月1日12时0分,星期一(北京时间)");
  EXPECT_EQ(lines[3].rfind("农历:二○二三年 十一月 二十日 午时", 0), 0u) << lines[3];
  EXPECT_EQ(lines[4], "干支:癸卯年 甲子月 甲子日 庚午时");
  EXPECT_EQ(lines[6].rfind("※阳遁一局,旬首:甲子(戊)  冬至上元", 0), 0u) << lines[6];
  EXPECT_EQ(lines[7].rfind("★直符天", 0), 0u);
  // The header block stands on white: its texts are written on a solid brush.
  EXPECT_EQ(canvas.TextsEqual(lines[0])[0].brush.style, BrushStyle::Solid);
  EXPECT_EQ(canvas.TextsEqual(lines[4])[0].font.colour, kRed);

  Set("idate", 1);
  canvas.Clear();
  Cast();
  lines = HeaderLines(canvas);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[1], "某人(1978年-戊午),北京市-北京,");
  EXPECT_EQ(lines[2], "公历:2024年1月1日12时0分(北京时间)");
  EXPECT_NE(lines[3].find("(真太阳时)"), std::string::npos);
  Set("idate", 2);
  canvas.Clear();
  Cast();
  EXPECT_NE(HeaderLines(canvas)[3].find("(地方时)"), std::string::npos);
}

// A year before 1 AD reads the same in the picture as in the chart text:
// astronomical -119 is 120 BC, in the 公历 line and in the lunar year.
TEST_F(PictureTest, HeaderNumbersABcYearAsTheChartTextDoes) {
  Cast(-119, 6, 15, 12, 0);
  const std::vector<std::string> lines = HeaderLines(canvas);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[2].rfind("公历:-120年6月15日", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3].rfind("农历:前一二○年 ", 0), 0u) << lines[3];
  const std::string text = doc.PlainText();
  EXPECT_NE(text.find("公历:-120年6月15日"), std::string::npos) << text;
  EXPECT_NE(text.find("农历:前一二○年 "), std::string::npos) << text;
}

TEST_F(PictureTest, HeaderOfAKeChartAndLunarDays) {
  Cast(2024, 1, 1, 12, 5, kFamilyKe);
  std::vector<std::string> lines = HeaderLines(canvas);
  EXPECT_EQ(lines[0], "刻家奇门(转盘张氏分家局)  关心的事情。");
  EXPECT_EQ(lines[4].rfind("干支:癸卯年 甲子月 甲子日 庚午时 ", 0), 0u) << lines[4];
  EXPECT_EQ(lines[4].substr(lines[4].size() - 3), "刻");
  Set("kejia", 1);
  canvas.Clear();
  Cast(2024, 1, 1, 12, 5, kFamilyKe);
  EXPECT_EQ(HeaderLines(canvas)[0], "刻家奇门(转盘拆补刻家局)  关心的事情。");

  // Lunar month and day names, drawn from hand-set lunar dates.
  struct Case {
    int month, day;
    bool leap;
    const char* text;
  };
  const Case cases[] = {{1, 10, false, "农历:二○二三年 正月 初十日"},
                        {5, 11, false, "农历:二○二三年 五月 十一日"},
                        {5, 1, true, "农历:二○二三年 闰五月 初一日"}};
  for (const Case& c : cases) {
    engine.LunarDate.Month = static_cast<int16_t>(c.month);
    engine.LunarDate.Day = static_cast<int16_t>(c.day);
    engine.PanInfo.leap = c.leap;
    Redraw();
    EXPECT_EQ(HeaderLines(canvas)[3].rfind(c.text, 0), 0u) << HeaderLines(canvas)[3];
  }
}

TEST_F(PictureTest, LodgedPalaceShowsTwoStarsAndTwoStems) {
  Cast();
  const int c = LodgingCell(engine);
  ASSERT_GE(c, 0);
  const TGongData& g = engine.Pan.gong[c];
  const Slots s = SlotsOf(engine, c);
  EXPECT_TRUE(HasText(canvas, art::XingNames[engine.Pan.jiGong], s.xL, s.row[1]));
  EXPECT_TRUE(HasText(canvas, "禽", Pair(s.xL), s.row[1]));
  EXPECT_TRUE(HasText(canvas, art::GanNames[g.heavenStem], s.xR, s.row[1]));
  EXPECT_TRUE(HasText(canvas, art::GanNames[engine.Pan.gong[4].heavenStem], Pair(s.xR), s.row[1]));
  // Another palace has one star and one heaven stem.
  const int other = c == 0 ? 1 : 0;
  const Slots o = SlotsOf(engine, other);
  EXPECT_NE(TextAt(canvas, o.xL, o.row[1]), nullptr);
  EXPECT_EQ(TextAt(canvas, Pair(o.xL), o.row[1]), nullptr);
  EXPECT_EQ(TextAt(canvas, Pair(o.xR), o.row[1]), nullptr);
}

TEST_F(PictureTest, SiHaiBoxesFollowTheMarksAndTheSwitch) {
  Cast();
  int c = 0;
  while (c == 4 || engine.CarriesLodgedHeaven(c) || engine.HoldsLodgedEarth(c)) ++c;
  TGongData& g = engine.Pan.gong[c];
  g.xingHeaven = 1;
  g.muHeaven = 0;
  g.xingEarth = g.muEarth = 1;  // both: the 刑墓 colour
  g.menPo = 1;
  Redraw();
  const Slots s = SlotsOf(engine, c);
  auto boxAt = [&](int x, int y) -> const Call* {
    for (const Call& k : canvas.calls)
      if (k.op == "Rectangle" && k.a[0] == x && k.a[1] == y && k.a[2] == x + W && k.a[3] == y + H) return &k;
    return nullptr;
  };
  const Call* heaven = boxAt(s.xR, s.row[1]);
  ASSERT_NE(heaven, nullptr);
  EXPECT_EQ(heaven->brush.colour, art::PicColours[1]);
  EXPECT_EQ(heaven->pen.colour, art::PicColours[1]);
  EXPECT_EQ(TextAt(canvas, s.xR, s.row[1])->font.colour, kWhite);
  ASSERT_NE(boxAt(s.xR, s.row[2]), nullptr);
  EXPECT_EQ(boxAt(s.xR, s.row[2])->brush.colour, art::PicColours[4]);
  ASSERT_NE(boxAt(s.xL, s.row[2]), nullptr);  // 门迫
  EXPECT_EQ(boxAt(s.xL, s.row[2])->brush.colour, art::PicColours[3]);

  // Under a colour scheme the boxed glyph keeps its scheme colour.
  engine.Setting.colourStyle = 1;
  engine.SetPanColor();
  Redraw();
  EXPECT_EQ(TextAt(canvas, s.xR, s.row[1])->font.colour, engine.GanColor[g.heavenStem]);

  // The 四害 switch off: no boxes, plain glyphs.
  engine.Setting.colourStyle = 0;
  engine.SetPanColor();
  engine.Setting.siHai = 0;
  Redraw();
  EXPECT_EQ(boxAt(s.xR, s.row[1]), nullptr);
  EXPECT_EQ(boxAt(s.xL, s.row[2]), nullptr);
  EXPECT_EQ(TextAt(canvas, s.xR, s.row[1])->font.colour, 0u);
}

// Under a colour scheme a boxed glyph keeps its scheme colour where that
// reads on its box (a contrast of 3 or more) and is white where it would not.
TEST_F(PictureTest, BoxedGlyphsReadOnTheirBoxesUnderEveryScheme) {
  Cast();
  int c = 0;
  while (c == 4 || engine.CarriesLodgedHeaven(c) || engine.HoldsLodgedEarth(c)) ++c;
  TGongData& g = engine.Pan.gong[c];
  const Slots s = SlotsOf(engine, c);
  g.menPo = 1;
  struct Mark {
    bool xing, mu;
    int box;
  };
  for (int scheme : {1, 2}) {
    engine.Setting.colourStyle = static_cast<uint8_t>(scheme);
    engine.SetPanColor();
    for (const Mark& m : {Mark{true, false, 1}, Mark{false, true, 2}, Mark{true, true, 4}}) {
      g.xingHeaven = m.xing;
      g.muHeaven = m.mu;
      for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE("scheme " + std::to_string(scheme) + " box " + std::to_string(m.box) + " stem " +
                     std::to_string(k) + ", door " + std::to_string(k % 9));
        g.heavenStem = static_cast<uint8_t>(k);
        g.door = static_cast<uint8_t>(k % 9);
        Redraw();
        // The stem on its 刑, 墓 or 刑墓 box, the door on its 门迫 box.
        const struct {
          const Call* glyph;
          uint32_t scheme, box;
        } seen[] = {{TextAt(canvas, s.xR, s.row[1]), engine.GanColor[k], art::PicColours[m.box]},
                    {TextAt(canvas, s.xL, s.row[2]), engine.MenColor[k % 9], art::PicColours[3]}};
        for (const auto& v : seen) {
          ASSERT_NE(v.glyph, nullptr);
          const uint32_t drawn = v.glyph->font.colour;
          EXPECT_GE(ColourContrast(drawn, v.box), 3.0);
          EXPECT_EQ(drawn, ColourContrast(v.scheme, v.box) >= 3 ? v.scheme : kWhite);
        }
      }
    }
  }
  // 五行色: the wood stem 乙 in a 墓 box is white, not green on green; the
  // earth stem 戊 keeps its orange on the dark blue of a 刑 box.
  engine.Setting.colourStyle = 1;
  engine.SetPanColor();
  g.xingHeaven = 0;
  g.muHeaven = 1;
  g.heavenStem = 2;
  Redraw();
  EXPECT_EQ(TextAt(canvas, s.xR, s.row[1])->font.colour, kWhite);
  g.xingHeaven = 1;
  g.muHeaven = 0;
  g.heavenStem = 5;
  Redraw();
  EXPECT_EQ(TextAt(canvas, s.xR, s.row[1])->font.colour, art::WuXingColours[3]);
}

TEST_F(PictureTest, StyleZeroTopRowAndMarks) {
  Set("bTianDi", 0);
  Set("angan", 0);
  Cast();
  // Nothing in items 1..5: the spirit keeps the left slot.
  const int c = engine.CarriesLodgedHeaven(0) ? 1 : 0;
  TGongData& g = engine.Pan.gong[c];
  const Slots s = SlotsOf(engine, c);
  const char* spirit = art::ShenAbbrB[g.spirit];
  EXPECT_TRUE(HasText(canvas, spirit, s.xL, s.row[0]));
  // Four characters of marks: the row starts at the cell's left edge.
  engine.Setting.bTianDi = 1;
  engine.Setting.Dao12 = 1;
  g.sanMen[0] = 4;   // 卯
  g.sanMen[1] = g.siHu[1] = 0;
  g.siHu[0] = 2;     // 除
  g.hourGod[0] = 0;  // 龙
  g.hourGod[1] = 1;  // 明
  g.kong[0] = 1;
  g.ma[1] = 1;
  Redraw();
  const int x0 = engine.GridRect.left + (c % 3) * CellW();
  std::vector<std::string> items;
  const int size = engine.GetGongDrawItems(c, 14, CellW(), items);
  const int W2 = FontPixelHeight(size);
  const auto spirits = canvas.TextsEqual(spirit);
  EXPECT_TRUE(std::any_of(spirits.begin(), spirits.end(), [&](const Call& k) { return k.a[0] == x0 + W2 / 2; }));
  EXPECT_EQ(items[3], "卯_16711680");
  EXPECT_EQ(items[5], "龙明_8388736");
  // Both void and horse: "☆" above "○", in the middle of the cell.
  const int xm = x0 + (CellW() / 2) - W / 2;
  EXPECT_TRUE(HasText(canvas, "○", xm, s.row[2]));
  EXPECT_TRUE(HasText(canvas, "☆", xm, s.row[1]));
  // With 卦 on the palace name replaces the marks.
  engine.Setting.gua = 1;
  engine.GetGongDrawItems(c, 14, CellW(), items);
  const int h = art::GridToGongIdx[c];
  EXPECT_EQ(items[1], std::string(art::GongNames[h]) + art::FangWeiNames[h] + "_" + std::to_string(engine.GongColor[h]));
  EXPECT_TRUE(items[2].empty() && items[3].empty() && items[4].empty() && items[5].empty());
}

TEST_F(PictureTest, StyleOneRingPositionsAreFixed) {
  Set("Dao12", 1);
  engine.PicStyle = 1;
  Cast();
  const MKavroEx::TRect g = engine.GridRect;
  const int W1 = static_cast<int>(1.2 * W), H1 = static_cast<int>(1.2 * H);
  const int cw = (g.right - g.left) / 3, cw9 = (g.right - g.left) / 9;
  // 午, first slot of 离: the top triple of column 1.
  TGongData& li = engine.Pan.gong[1];
  li.sanMen[0] = 0;
  li.siHu[0] = 5;
  li.hourGod[0] = 7;
  li.kong[0] = 1;
  li.anGan[1] = 10;
  Redraw();
  const int x1 = g.left + cw + (cw9 - W1) / 2, yTriple = g.top - 2 * H1, yMarks = g.top - H1;
  EXPECT_EQ(TextAt(canvas, x1, yTriple), nullptr);  // no 天三门: position 0 stays empty
  EXPECT_TRUE(HasText(canvas, "定", x1 + cw9, yTriple));
  EXPECT_TRUE(HasText(canvas, "玉", x1 + 2 * cw9, yTriple));
  EXPECT_TRUE(HasText(canvas, "○", x1 + 2 * cw9, yMarks));
  // 离's 暗干 on the marks line, the blank written for "none".
  EXPECT_TRUE(HasText(canvas, art::GanNames[li.anGan[0]], x1, yMarks));
  EXPECT_TRUE(HasText(canvas, "　", x1 + cw9, yMarks));
  // The horse of 申 stands outside the corner of 坤.
  engine.Pan.gong[2].ma[1] = 1;
  Redraw();
  EXPECT_TRUE(HasText(canvas, "☆", g.left + 3 * cw, g.top - H1));
  // Without 天三门, hour gods and 暗干 only the void and horse marks remain
  // outside the grid.
  engine.Setting.bTianDi = 0;
  engine.Setting.Dao12 = 0;
  engine.Setting.angan = 0;
  Redraw();
  for (const Call& k : canvas.Ops("TextOut")) {
    const bool outside = k.a[1] < g.top - 1 && k.a[1] > g.top - 3 * H1;
    if (outside) {
      EXPECT_TRUE(k.text == "○" || k.text == "☆") << k.text;
    }
  }
}

TEST_F(PictureTest, FanChainAndVoidTarget) {
  Cast();
  engine.FanMode = 1;
  Redraw();  // no palace selected: no chain
  EXPECT_TRUE(canvas.TextsEqual("0").empty());
  engine.SelGong = 0;
  engine.FanChain[0] = 0;
  engine.FanCount = 1;
  canvas.Clear();
  engine.DrawFanGong();
  ASSERT_EQ(canvas.Ops("Ellipse").size(), 1u);
  EXPECT_EQ(canvas.Ops("Ellipse")[0].brush.colour, art::PicColours[9]);
  EXPECT_EQ(canvas.TextsEqual("0").size(), 1u);
  EXPECT_EQ(canvas.TextsEqual("0")[0].font.colour, kWhite);
  EXPECT_TRUE(canvas.Ops("Line").empty());
  // A longer chain joins its discs with dotted lines.
  engine.FanCount = 3;
  engine.FanChain[1] = 5;
  engine.FanChain[2] = 7;
  canvas.Clear();
  engine.DrawFanGong();
  EXPECT_EQ(canvas.Ops("Ellipse").size(), 3u);
  ASSERT_EQ(canvas.Ops("Line").size(), 2u);
  EXPECT_EQ(canvas.Ops("Line")[0].pen.style, PenStyle::Dot);

  // The centre has no void target: nothing is filled for it.
  engine.FanMode = 0;
  engine.KongMode = 1;
  engine.SelGong = 4;
  Redraw();
  EXPECT_EQ(engine.KongTarget, 100);
  for (const Call& k : canvas.Ops("Rectangle")) EXPECT_NE(k.brush.colour, art::PicColours[6]);
  // A real selection: the selection, then the target, under the contents.
  engine.SelGong = 1;  // 离: near target 乾
  Redraw();
  EXPECT_EQ(engine.KongTarget, 8);
  const MKavroEx::TRect t = engine.CellRect(8);
  const int target = IndexOf(canvas, [&](const Call& k) {
    return k.op == "Rectangle" && k.a[0] == t.left && k.a[1] == t.top && k.brush.colour == art::PicColours[6];
  });
  const int sel = IndexOf(canvas, [&](const Call& k) { return k.op == "Rectangle" && k.brush.colour == 0xF3E3CA; });
  const int firstPalaceText = IndexOf(canvas, [&](const Call& k) { return k.op == "TextOut" && k.a[1] > engine.GridRect.top; });
  ASSERT_GE(target, 0);
  EXPECT_LT(sel, target);
  EXPECT_LT(target, firstPalaceText);
  EXPECT_EQ(canvas.TextsEqual("近空断").size(), 1u);
}

TEST_F(PictureTest, InnerPlateShading) {
  Cast();
  ASSERT_EQ(engine.Pan.yang, 1);
  engine.Setting.inner = 1;
  Redraw();
  std::vector<int> shaded;
  for (int c = 0; c < 9; ++c) {
    const MKavroEx::TRect r = engine.CellRect(c);
    for (const Call& k : canvas.Ops("Rectangle"))
      if (k.brush.colour == 0xF0F0F0 && k.a[0] == r.left && k.a[1] == r.top && k.a[2] == r.right) shaded.push_back(c);
  }
  EXPECT_EQ(shaded, (std::vector<int>{0, 3, 6, 7}));  // 巽 震 艮 坎
}

TEST_F(PictureTest, RoundStyleRingsSpokesAndTaiJi) {
  engine.PicStyle = 2;
  Cast();
  const int R = engine.RingRadius;
  const auto ellipses = canvas.Ops("Ellipse");
  ASSERT_GE(ellipses.size(), 5u);
  int prev = 1 << 30;
  for (int i = 0; i < 5; ++i) {
    const int d = ellipses[i].a[2] - ellipses[i].a[0];
    EXPECT_LT(d, prev);
    prev = d;
  }
  EXPECT_EQ(ellipses[0].a[2] - ellipses[0].a[0], 2 * static_cast<int>(R * 0.98f));
  EXPECT_EQ(canvas.Ops("Line").size(), 8u);
  EXPECT_EQ(canvas.Ops("FillPath").size(), 1u);
  EXPECT_EQ(canvas.Ops("RoundRect").size(), 0u);  // no tool strip
  EXPECT_TRUE(canvas.TextsEqual("转宫法").empty());
  EXPECT_EQ(canvas.TextsEqual("禽").size(), 1u);
  for (const Call& k : canvas.Ops("TextOut")) EXPECT_EQ(k.font.escapement, 0);

  // Tilted: every ring text turned by its angle plus 90°.
  engine.Setting.bWordTilt = 1;
  Redraw();
  int turned = 0;
  for (const Call& k : canvas.Ops("TextOut"))
    if (k.font.escapement != 0) ++turned;
  EXPECT_GT(turned, 40);
  // The spirits of the east sector (兑, centre angle 0) stand at 90°.
  const char* spirit = art::ShenNamesB[engine.Pan.gong[5].spirit];
  const std::string first(spirit, 3);
  bool found = false;
  for (const Call& k : canvas.TextsEqual(first)) found = found || k.font.escapement == 900;
  EXPECT_TRUE(found);
}

TEST_F(PictureTest, RoundStyleHourGodsCrowdOutTheDigit) {
  Set("Dao12", 1);
  Set("jiugong", 1);
  engine.PicStyle = 2;
  Cast();
  TGongData& g = engine.Pan.gong[5];
  g.hourGod[0] = 0;
  g.hourGod[1] = 100;
  Redraw();
  const int before = static_cast<int>(canvas.TextsEqual("龙").size());
  EXPECT_GE(before, 1);
  g.hourGod[1] = 4;  // 匮: two gods, no room for the digit
  const size_t gui = canvas.TextsEqual("匮").size();
  const int digits = [&] {
    int n = 0;
    for (const Call& k : canvas.Ops("TextOut"))
      for (const char* d : art::FullWidthDigits) n += k.text == d;
    return n;
  }();
  Redraw();
  int after = 0;
  for (const Call& k : canvas.Ops("TextOut"))
    for (const char* d : art::FullWidthDigits) after += k.text == d;
  EXPECT_EQ(after, digits - 1);
  EXPECT_EQ(canvas.TextsEqual("匮").size(), gui + 1);
}

}  // namespace
