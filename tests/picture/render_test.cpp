// The Qt canvas keeps the rules of platform/canvas.h, and a few pixels of a real
// picture: the fills of the selected, 内 and void-target cells and the tai ji.
#include <QGuiApplication>
#include <QImage>

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "common/names.h"
#include "engine/kavroex.h"
#include "platform/inifile.h"
#include "platform/qt/qtcanvas.h"
#include "platform/qt/qtstring.h"
#include "platform/richdocument.h"
#include "testutil.h"

namespace {

int argc = 1;
char arg0[] = "picture_render_test";
char* argv[] = {arg0, nullptr};

uint32_t At(const QImage& img, int x, int y) { return WinFromQColor(img.pixelColor(x, y)); }

// Ink rather than ground: nearer black than white.
bool Dark(const QColor& c) { return c.lightness() < 128; }

// One application for every test of the file (fonts need it).
void NeedApp() {
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

class QtCanvasTest : public testing::Test {
 protected:
  QtCanvasTest() : canvas((NeedApp(), &image)) { canvas.SetSize(200, 120); }
  QImage image;
  QtCanvas canvas;
};

constexpr uint32_t kRed = 0x0000FF, kBlack = 0, kWhite = 0xFFFFFF;

TEST_F(QtCanvasTest, RectanglesAndLinesLeaveOutTheRightAndBottomEdges) {
  EXPECT_EQ(image.width(), 200);
  EXPECT_EQ(At(image, 199, 119), kWhite);
  canvas.SetPenColour(kBlack);
  canvas.SetBrushColour(kRed);
  canvas.Rectangle(10, 10, 20, 16);
  EXPECT_EQ(At(image, 10, 10), kBlack);
  EXPECT_EQ(At(image, 19, 15), kBlack);
  EXPECT_EQ(At(image, 20, 15), kWhite);
  EXPECT_EQ(At(image, 19, 16), kWhite);
  EXPECT_EQ(At(image, 11, 11), kRed);
  EXPECT_EQ(At(image, 18, 14), kRed);
  // Without a pen the fill is one pixel narrower and lower.
  canvas.Pen.style = PenStyle::Clear;
  canvas.Rectangle(30, 10, 40, 16);
  EXPECT_EQ(At(image, 30, 10), kRed);
  EXPECT_EQ(At(image, 38, 14), kRed);
  EXPECT_EQ(At(image, 39, 14), kWhite);
  EXPECT_EQ(At(image, 38, 15), kWhite);
  // LineTo stops one pixel short.
  canvas.SetPenColour(kBlack);
  canvas.MoveTo(50, 30);
  canvas.LineTo(60, 30);
  EXPECT_EQ(At(image, 50, 30), kBlack);
  EXPECT_EQ(At(image, 59, 30), kBlack);
  EXPECT_EQ(At(image, 60, 30), kWhite);
  canvas.LineTo(60, 20);  // from (60, 30) up to (60, 21)
  EXPECT_EQ(At(image, 60, 30), kBlack);
  EXPECT_EQ(At(image, 60, 21), kBlack);
  EXPECT_EQ(At(image, 60, 20), kWhite);
  // A filled ellipse stays inside its box.
  canvas.SetBrushColour(kRed);
  canvas.Ellipse(100, 10, 120, 30);
  EXPECT_EQ(At(image, 110, 20), kRed);
  EXPECT_EQ(At(image, 120, 20), kWhite);
  EXPECT_EQ(At(image, 99, 20), kWhite);
  // Its curve is smoothed: pixels of its edge blend the outline into the
  // ground, while the straight edges above stay whole pixels.
  int blend = 0;
  for (int y = 10; y < 30; ++y)
    for (int x = 100; x < 120; ++x) {
      const uint32_t p = At(image, x, y);
      blend += p != kRed && p != kBlack && p != kWhite;
    }
  EXPECT_GT(blend, 8);
}

TEST_F(QtCanvasTest, TextCellsAndRotation) {
  canvas.Font.size = 14;
  const TTextSize guo = canvas.TextExtent("国");
  // The Song face is square: 14 points at 96 dpi are 19 pixels.
  EXPECT_EQ(guo.cx, FontPixelHeight(14));
  EXPECT_GE(guo.cy, guo.cx);
  EXPECT_EQ(canvas.TextWidth("国国"), 2 * guo.cx);
  // Opaque text fills its cell with the brush colour; ink stays in the cell.
  canvas.SetBrushColour(kRed);
  canvas.Font.colour = kBlack;
  canvas.TextOut(10, 10, "国");
  EXPECT_EQ(At(image, 10, 10), kRed);
  EXPECT_EQ(At(image, 10 + guo.cx - 1, 10 + guo.cy - 1), kRed);
  EXPECT_EQ(At(image, 10 + guo.cx, 10), kWhite);
  int ink = 0;
  for (int y = 10; y < 10 + guo.cy; ++y)
    for (int x = 10; x < 10 + guo.cx; ++x) ink += Dark(image.pixelColor(x, y));
  EXPECT_GT(ink, 20);
  // Transparent text leaves the ground; its smoothed edges are greys between
  // the black ink and the white ground, nothing of another colour.
  canvas.ClearBrush();
  canvas.TextOut(50, 10, "国");
  int grey = 0, other = 0;
  for (int y = 10; y < 10 + guo.cy; ++y)
    for (int x = 50; x < 50 + guo.cx; ++x) {
      const QColor p = image.pixelColor(x, y);
      if (p.red() != p.green() || p.green() != p.blue()) ++other;
      else if (p != Qt::black && p != Qt::white) ++grey;
    }
  EXPECT_GT(grey, 10);
  EXPECT_EQ(other, 0);
  // Turned 90° counter-clockwise about the top-left: the glyph lies above
  // the point, its cell running up from it.
  canvas.Font.escapement = 900;
  canvas.TextOut(100, 100, "国");
  int above = 0, below = 0;
  for (int y = 60; y < 120; ++y)
    for (int x = 95; x < 100 + guo.cy + 5; ++x)
      if (Dark(image.pixelColor(x, y))) (y < 100 ? above : below)++;
  EXPECT_GT(above, 20);
  EXPECT_EQ(below, 0);
}

TEST_F(QtCanvasTest, PathsFillEvenOdd) {
  canvas.SetBrushColour(kBlack);
  CanvasPath p;
  p.MoveTo(60, 30);
  p.AngleArc(60, 60, 30, 90, 360);  // a whole circle from its top
  p.Close();
  canvas.FillPath(p);
  EXPECT_EQ(At(image, 60, 60), kBlack);
  EXPECT_EQ(At(image, 60, 25), kWhite);
  EXPECT_EQ(At(image, 95, 60), kWhite);
}

// A cast drawn on the Qt canvas.
class PictureRenderTest : public QtCanvasTest {
 protected:
  PictureRenderTest() : engine(doc) {
    engine.SettingsFile = dir.File("set.ini");
    engine.SetCanvas(&canvas);
    engine.SetFontSize(14);
    TPaiPanInfo info;
    ZeroRecord(info);
    info.year = 2024;
    info.month = 1;
    info.day = 1;
    info.hour = 12;
    info.longitude = 120;
    info.latitude = 30;
    info.birthYear = 1978;
    EXPECT_TRUE(engine.PaiPan(&info)) << engine.ErrorText;
  }
  // Bottom-left corner inside a cell, clear of its texts.
  int X(int c) { return engine.CellRect(c).left + 2; }
  int Y(int c) { return engine.CellRect(c).bottom - 3; }
  TempDir dir;
  RichDocument doc;
  MKavroEx engine;
};

TEST_F(PictureRenderTest, SelectedInnerAndVoidTargetFills) {
  EXPECT_EQ(image.width(), engine.PicWidth);
  EXPECT_EQ(image.height(), engine.PicHeight);
  EXPECT_EQ(At(image, X(0), Y(0)), kWhite);
  engine.Setting.inner = 1;
  ASSERT_EQ(engine.ClickPan(X(1), Y(1)), 1);  // 离
  ASSERT_EQ(engine.ClickPan((engine.BtnKong.left + engine.BtnKong.right) / 2, engine.BtnKong.top + 3), 102);
  engine.RedrawPan();
  EXPECT_EQ(At(image, X(1), Y(1)), 0xF3E3CA);           // selected
  EXPECT_EQ(At(image, X(8), Y(8)), art::PicColours[6]);  // 近空断 target of 离: 乾
  EXPECT_EQ(At(image, X(0), Y(0)), 0xF0F0F0);           // 巽, inner plate of a 阳遁 chart
  EXPECT_EQ(At(image, X(2), Y(2)), kWhite);             // 坤, outer plate
  EXPECT_EQ(At(image, X(4), Y(4)), kWhite);             // the centre is never shaded
  // The grid lines stay black between the fills.
  const MKavroEx::TRect r = engine.CellRect(1);
  EXPECT_EQ(At(image, r.left - 1, Y(1)), kBlack);
  // 远空断 greys 离's far target, 震.
  engine.ClickPan((engine.BtnKong.left + engine.BtnKong.right) / 2, engine.BtnKong.top + 3);
  engine.RedrawPan();
  EXPECT_EQ(At(image, X(3), Y(3)), 0xC0C0C0);
  EXPECT_EQ(At(image, X(8), Y(8)), kWhite);
}

// A palace's text is smoothed at one and at two device pixels a pixel, in
// the picture shown and in the one copied, saved and printed: the edges of
// the star's glyph blend its ink into the white ground. So are the
// picture's curves: the round corners of the tool buttons.
TEST_F(PictureRenderTest, PalaceTextIsSmoothedAtEveryPixelRatio) {
  const int c = 0;  // 巽, the left column
  const TTextSize guo = canvas.TextExtent("国");
  const MKavroEx::TRect& g = engine.GridRect;
  const int cw = (g.right - g.left) / 3, rh = (g.bottom - g.top) / 3 / 3;
  const int x0 = g.left + (c % 3) * cw, y0 = g.top + (c / 3) * 3 * rh;
  const int xL = x0 + (cw / 2 - 2 * guo.cx) / 2, row1 = y0 + (rh - guo.cy) / 2 + rh;
  const int star = engine.Pan.gong[c].star;
  const QColor ink = QColorFromWin(star == engine.Pan.zhiFuStar ? kRed : engine.XingColor[star]);
  // Pixels of the glyph's cell that are neither ink nor ground, and how many
  // colours the cell holds.
  auto blends = [&](const QImage& img, double ratio, int& colours) {
    std::set<QRgb> seen;
    int n = 0;
    for (int y = static_cast<int>(row1 * ratio); y < (row1 + guo.cy) * ratio; ++y)
      for (int x = static_cast<int>(xL * ratio); x < (xL + guo.cx) * ratio; ++x) {
        const QColor p = img.pixelColor(x, y);
        seen.insert(p.rgb());
        n += p != ink && p != Qt::white;
      }
    colours = static_cast<int>(seen.size());
    return n;
  };
  // The colours in the top-left corner of the void-target button (half a 国
  // each way, in logical pixels): only its outline's and the ground's where
  // the curve is not smoothed.
  const MKavroEx::TRect& b = engine.BtnKong;
  const int corner = guo.cx / 2;
  auto cornerColours = [&](const QImage& img, double ratio) {
    std::set<QRgb> seen;
    for (int y = static_cast<int>(b.top * ratio); y < (b.top + corner) * ratio; ++y)
      for (int x = static_cast<int>(b.left * ratio); x < (b.left + corner) * ratio; ++x)
        seen.insert(img.pixelColor(x, y).rgb());
    return static_cast<int>(seen.size());
  };
  for (double ratio : {1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    QImage shown, plain;
    QtCanvas scaled(&shown, &plain);
    scaled.SetPixelRatio(ratio);
    engine.SetCanvas(&scaled);
    engine.RedrawPan();
    ASSERT_EQ(shown.width(), std::lround(engine.PicWidth * ratio));
    int colours = 0;
    EXPECT_GE(blends(shown, ratio, colours), 10 * ratio * ratio);
    EXPECT_GT(colours, 2);
    EXPECT_GT(cornerColours(shown, ratio), 2);
    if (ratio != 1) {
      ASSERT_EQ(plain.width(), engine.PicWidth);
      EXPECT_GE(blends(plain, 1, colours), 10);
      EXPECT_GT(colours, 2);
      EXPECT_GT(cornerColours(plain, 1), 2);
    }
  }
  engine.SetCanvas(&canvas);
}

// Under 五行色 every 四害 box of a stem holds two colours, its fill and the
// stem's glyph: the chart of 2024-03-05 09:07 (true solar time), and a wood
// stem in 乾's 墓 box, green on the same green unless drawn in white.
TEST_F(PictureRenderTest, BoxedStemsShowOnTheirBoxesUnderTheElementColours) {
  IniFile(dir.File("set.ini")).WriteInteger("kavro", "idate", 1);
  TPaiPanInfo info;
  ZeroRecord(info);
  info.year = 2024;
  info.month = 3;
  info.day = 5;
  info.hour = 9;
  info.minute = 7;
  info.longitude = 116.4f;
  info.latitude = 39.9f;
  info.birthYear = 1978;
  ASSERT_TRUE(engine.PaiPan(&info)) << engine.ErrorText;
  ASSERT_EQ(engine.Setting.siHai, 1);
  engine.Setting.colourStyle = 1;
  engine.SetPanColor();
  const TTextSize guo = canvas.TextExtent("国");
  const int W = guo.cx, H = guo.cy;
  const MKavroEx::TRect& g = engine.GridRect;
  const int cw = (g.right - g.left) / 3, rh = (g.bottom - g.top) / 3 / 3;
  // The boxes of the own heaven and earth stems of the palaces that hold no
  // lodged centre stem, each with the pixels of its fill and of the glyph
  // (those plainly apart from the fill).
  auto checkBoxes = [&] {
    engine.RedrawPan();
    int boxes = 0;
    for (int c = 0; c < 9; ++c) {
      if (c == 4) continue;
      const TGongData& p = engine.Pan.gong[c];
      const int x0 = g.left + (c % 3) * cw, y0 = g.top + (c / 3) * 3 * rh;
      const int x1 = c % 3 == 2 ? g.right : x0 + cw;
      const int xR = x0 + (x1 - x0) / 2 + ((x1 - x0) / 2 - 2 * W) / 2;
      struct Row {
        int row;
        bool lodging, xing, mu;
      };
      const Row rows[] = {{1, engine.CarriesLodgedHeaven(c), p.xingHeaven != 0, p.muHeaven != 0},
                          {2, engine.HoldsLodgedEarth(c), p.xingEarth != 0, p.muEarth != 0}};
      for (const Row& r : rows) {
        if (r.lodging || !(r.xing || r.mu)) continue;
        SCOPED_TRACE("cell " + std::to_string(c) + " row " + std::to_string(r.row));
        ++boxes;
        const uint32_t fill = art::PicColours[r.xing && r.mu ? 4 : r.xing ? 1 : 2];
        const int y = y0 + (rh - H) / 2 + r.row * rh;
        int ground = 0, glyph = 0;
        for (int py = y; py < y + H; ++py)
          for (int px = xR; px < xR + W; ++px) {
            const uint32_t q = At(image, px, py);
            ground += q == fill;
            glyph += ColourContrast(q, fill) >= 1.5;
          }
        EXPECT_GT(ground, W * H / 2);
        EXPECT_GE(glyph, 10);
      }
    }
    return boxes;
  };
  EXPECT_GE(checkBoxes(), 3);
  TGongData& qian = engine.Pan.gong[8];
  ASSERT_TRUE(qian.muHeaven && !qian.xingHeaven);
  qian.heavenStem = 2;  // 乙
  ASSERT_EQ(engine.GanColor[2], art::PicColours[2]);
  EXPECT_GE(checkBoxes(), 3);
}

TEST_F(PictureRenderTest, TaiJiPixels) {
  engine.PicStyle = 2;
  engine.RedrawPan();
  const MKavroEx::TRect c = engine.CentreRect;
  const int x = (c.left + c.right) / 2, y = (c.top + c.bottom) / 2, r = (c.right - c.left) / 2, a = r / 2;
  ASSERT_GT(r, 12);
  EXPECT_EQ(At(image, x, y - a), kWhite);            // the white dot in the black head
  EXPECT_EQ(At(image, x, y + a), kBlack);            // the black dot in the white head
  EXPECT_EQ(At(image, x + a / 2 + 1, y - a), kBlack);  // the black head bulges east above
  EXPECT_EQ(At(image, x - a / 2 - 1, y + a), kWhite);  // the white head bulges west below
  EXPECT_EQ(At(image, x - r + 3, y), kBlack);        // west half black
  EXPECT_EQ(At(image, x + r - 3, y), kWhite);        // east half white
  EXPECT_EQ(At(image, x, y - r - 2), kWhite);        // outside the symbol: ring 1's ground
}

}  // namespace
