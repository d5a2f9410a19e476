// Size, clicks and zoom of the picture: where a click lands and what it
// switches, for the square and round styles.
#include <cmath>

#include "picture_fixture.h"

namespace {

using Rect = MKavroEx::TRect;

TEST_F(PictureTest, SizeFollowsTheGlyphWidthAndTheSinglePrecisionFactor) {
  // "国" is 19 pixels wide at 14 points: 30 × 19 = 570 wide; 570 × 1.3 in
  // single precision is 740.99997, so 740 high, not 741.
  EXPECT_EQ(engine.PicWidth, 570);
  EXPECT_EQ(engine.PicHeight, 740);
  EXPECT_EQ(canvas.Width(), 570);
  EXPECT_EQ(canvas.Height(), 740);
  engine.SetFontSize(9);  // 12 pixels: 360 wide, 467.99998 high
  EXPECT_EQ(engine.PicWidth, 360);
  EXPECT_EQ(engine.PicHeight, 467);
}

TEST_F(PictureTest, ChartsWithoutPictureIgnoreClicksAndDrawNothing) {
  for (int family : {kFamilyRi, kFamilyYue, kFamilyNian, kFamilyFeiXiao}) {
    canvas.Clear();
    Cast(2024, 1, 1, 12, 0, family);
    EXPECT_TRUE(canvas.Ops("TextOut").empty()) << family;
    EXPECT_EQ(engine.ClickPan(100, 300), -1);
  }
  TPaiPanInfo info = PicInfo(2024, 1, 1, 12, 0);
  info.zhuanFei = kPlateFei;
  canvas.Clear();
  ASSERT_TRUE(engine.PaiPan(&info));
  EXPECT_TRUE(canvas.calls.empty());
  EXPECT_EQ(engine.ClickPan(100, 300), -1);
}

TEST_F(PictureTest, SquareClicksTable) {
  Cast();
  const Rect g = engine.GridRect;
  // Style 0 at 14 points: the grid runs 9..561 across and 238..624 down,
  // so the rows are 128 high with two pixels over for the bottom row.
  ASSERT_EQ(g.left, 9);
  ASSERT_EQ(g.right, 561);
  ASSERT_EQ(g.top, 238);
  ASSERT_EQ(g.bottom, 624);
  const int cw = CellW(), ch = CellH();
  const int mx = static_cast<int>(g.left + 1.5 * cw), my = static_cast<int>(g.top + 1.5 * ch);
  struct Case {
    const char* what;
    int x, y;
    int code;
    int selAfter;
  };
  const Case cases[] = {
      {"巽", CellX(0), CellY(0), 0, 0},
      {"巽 again", CellX(0), CellY(0), 9, -1},
      {"乾", CellX(8), CellY(8), 8, 8},
      {"坎 replaces 乾", CellX(7), CellY(7), 7, 7},
      {"last pixel of the grid: 乾", g.right - 1, g.bottom - 1, 8, 8},
      {"bottom row's extra pixels", CellX(6), g.bottom - 1, 6, 6},
      {"left edge is outside", g.left, CellY(3), -1, 6},
      {"right edge is outside", g.right, CellY(5), -1, 6},
      {"top edge is outside", CellX(1), g.top, -1, 6},
      {"centre outside its circle", mx + cw / 4, my, -1, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine.ClickPan(c.x, c.y), c.code) << c.what;
    EXPECT_EQ(engine.SelGong, c.selAfter) << c.what;
    EXPECT_EQ(engine.PicStyle, 0) << c.what;
  }
}

TEST_F(PictureTest, CentreClickStepsTheStyleRoundAndBack) {
  Cast();
  engine.ClickPan(CellX(2), CellY(2));
  ASSERT_EQ(engine.SelGong, 2);
  for (int expected : {1, 2}) {
    const Rect g = engine.GridRect;
    const int cw = CellW(), ch = CellH();
    const int mx = static_cast<int>(g.left + 1.5 * cw), my = static_cast<int>(g.top + 1.5 * ch);
    EXPECT_EQ(engine.ClickPan(mx + cw / 4 - 2, my), 300);
    EXPECT_EQ(engine.PicStyle, expected);
    engine.RedrawPan();
  }
  // Round: a sector click names its palace but selects nothing; the centre
  // square steps back to style 0, and the square selection is still there.
  EXPECT_EQ(engine.ClickPan(Cx(engine.CentreRect) + engine.RingRadius / 2, Cy(engine.CentreRect)), 5);
  EXPECT_EQ(engine.SelGong, 2);
  EXPECT_EQ(engine.ClickPan(engine.CentreRect.left, engine.CentreRect.top), 300);
  EXPECT_EQ(engine.PicStyle, 0);
  EXPECT_EQ(engine.SelGong, 2);
}

TEST_F(PictureTest, RoundHitTestDirections) {
  engine.PicStyle = 2;
  Cast();
  const int cx = Cx(engine.CentreRect), cy = Cy(engine.CentreRect), R = engine.RingRadius;
  ASSERT_GT(R, 100);
  struct Case {
    const char* what;
    int dx, dy;  // from the centre, y down
    int cell;
  };
  const Case cases[] = {
      {"east 兑", R / 2, 0, 5},
      {"north 离", 0, -R / 2, 1},
      {"south 坎", 0, R / 2, 7},
      {"west 震", -R / 2, 0, 3},
      {"north-east 坤", R / 3, -R / 3, 2},
      {"north-west 巽", -R / 3, -R / 3, 0},
      {"south-west 艮", -R / 3, R / 3, 6},
      {"south-east 乾", R / 3, R / 3, 8},
      {"just above east, still 兑", R / 2, -(R / 2) / 3, 5},
      {"between the outer ring and the radius", R - 1, 0, 5},
      {"on the radius", R, 0, 5},
      {"outside the radius", R + 1, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine.HitTestRound(cx + c.dx, cy + c.dy), c.cell) << c.what;
    EXPECT_EQ(engine.ClickPan(cx + c.dx, cy + c.dy), c.cell) << c.what;
  }
  EXPECT_EQ(engine.SelGong, -1);
  EXPECT_EQ(engine.HitTestRound(cx, cy), -1);  // the very centre has no direction
}

TEST_F(PictureTest, ToolButtonsAndToggleBoxes) {
  Cast();
  const int sihai = engine.Setting.siHai;
  struct Case {
    const char* what;
    const Rect* box;
    int code;
  };
  const Case cases[] = {
      {"斗转星移", &engine.BtnYiXing, 101}, {"void", &engine.BtnKong, 102},   {"翻宫", &engine.BtnFan, 103},
      {"四害", &engine.SiHaiRect, 200},       {"卦", &engine.GuaRect, 201},     {"生", &engine.ShengRect, 202},
      {"colour", &engine.ColourRect, 203},    {"内", &engine.InnerRect, 204},
  };
  for (const Case& c : cases) {
    ASSERT_LT(c.box->left, c.box->right) << c.what;
    EXPECT_EQ(engine.ClickPan(Cx(*c.box), Cy(*c.box)), c.code) << c.what;
    // Edges are outside.
    EXPECT_EQ(engine.ClickPan(c.box->left, Cy(*c.box)), -1) << c.what;
    EXPECT_EQ(engine.ClickPan(Cx(*c.box), c.box->bottom), -1) << c.what;
  }
  EXPECT_EQ(engine.KongMode, 1);
  EXPECT_EQ(engine.FanMode, 1);
  EXPECT_EQ(engine.Setting.siHai, 1 - sihai);
  EXPECT_EQ(engine.Setting.gua, 1);
  EXPECT_EQ(engine.Setting.changSheng, 1);
  EXPECT_EQ(engine.Setting.colourStyle, 1);
  EXPECT_EQ(engine.Setting.inner, 1);
  // The modes cycle through three values.
  engine.ClickPan(Cx(engine.BtnKong), Cy(engine.BtnKong));
  engine.ClickPan(Cx(engine.BtnFan), Cy(engine.BtnFan));
  EXPECT_EQ(engine.KongMode, 2);
  EXPECT_EQ(engine.FanMode, 2);
  engine.ClickPan(Cx(engine.BtnKong), Cy(engine.BtnKong));
  engine.ClickPan(Cx(engine.BtnFan), Cy(engine.BtnFan));
  EXPECT_EQ(engine.KongMode, 0);
  EXPECT_EQ(engine.FanMode, 0);
  // The switches survive a cast; the tools and the selection do not.
  engine.ClickPan(Cx(engine.BtnKong), Cy(engine.BtnKong));
  engine.ClickPan(CellX(0), CellY(0));
  Cast();
  EXPECT_EQ(engine.Setting.gua, 1);
  EXPECT_EQ(engine.Setting.inner, 1);
  EXPECT_EQ(engine.Setting.colourStyle, 1);
  EXPECT_EQ(engine.KongMode, 0);
  EXPECT_EQ(engine.SelGong, -1);
}

TEST_F(PictureTest, ZoomWithinBoundsAndTheFileUntouchedBeyond) {
  Cast();
  ASSERT_TRUE(engine.ZoomPan(+1));
  EXPECT_EQ(engine.FontSize, 15);
  EXPECT_EQ(IniFile(dir.File("set.ini")).ReadInteger("chart", "fontSize", 0), 15);
  EXPECT_EQ(engine.PicWidth, 30 * FontPixelHeight(15));
  EXPECT_EQ(engine.ReadFontSize(), 15);

  for (int edge : {25, 9}) {
    engine.SetFontSize(edge);
    ASSERT_TRUE(engine.SaveFontSize());
    const std::string before = ReadFileBytes(dir.File("set.ini"));
    const int width = engine.PicWidth;
    EXPECT_FALSE(engine.ZoomPan(edge == 25 ? +1 : -1));
    EXPECT_EQ(engine.FontSize, edge);
    EXPECT_EQ(engine.PicWidth, width);
    EXPECT_EQ(ReadFileBytes(dir.File("set.ini")), before);
  }
}

TEST_F(PictureTest, FontSizeIsClampedWhenRead) {
  struct Case {
    const char* value;
    int size;
  };
  for (const Case& c : {Case{"3", 9}, Case{"0", 9}, Case{"-5", 9}, Case{"99", 25}, Case{"abc", 14}, Case{"17", 17}}) {
    IniFile(dir.File("set.ini")).WriteString("chart", "fontSize", c.value);
    EXPECT_EQ(engine.ReadFontSize(), c.size) << c.value;
  }
}

TEST_F(PictureTest, DegenerateGeometryNeverLoopsOrDivides) {
  Cast();
  // A grid too small for a single cell: clicks inside it find nothing.
  engine.GridRect = {10, 10, 12, 12};
  EXPECT_EQ(engine.ClickPan(11, 11), -1);
  // A cell of no width: the fitted top row stops at its smallest size.
  std::vector<std::string> items;
  EXPECT_EQ(engine.GetGongDrawItems(0, 14, 0, items), 5);
  // Round style with no radius: the ring font stops at its smallest size and
  // the hit test finds nothing.
  engine.RingRadius = 0;
  EXPECT_EQ(engine.FitRingFont(14, 0.5f, 0.1f, 22.5f), 5);
  engine.CentreRect = {};
  EXPECT_EQ(engine.HitTestRound(3, 0), -1);
}

}  // namespace
