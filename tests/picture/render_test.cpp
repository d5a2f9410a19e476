// The Qt canvas keeps the rules of platform/canvas.h, and a few pixels of a real
// picture: the fills of the selected, 内 and void-target cells and the tai ji.
#include <QGuiApplication>
#include <QImage>

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "common/names.h"
#include "engine/kavroex.h"
#include "picture/picutil.h"
#include "platform/inifile.h"
#include "platform/qt/qtcanvas.h"
#include "platform/qt/qtstring.h"
#include "platform/richdocument.h"
#include "picture_fixture.h"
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
  TPaiPanInfo info = PicInfo(2024, 3, 5, 9, 7);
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

// A text colour that reads as drawn is drawn as given; one that would not
// is drawn in the shade of its hue that reaches the contrast asked of the
// canvas.
TEST_F(QtCanvasTest, TextTakesAShadeOfItsHueThatReads) {
  canvas.Font.size = 10;
  canvas.ClearBrush();
  const TTextSize cell = canvas.TextExtent("国");
  // The most contrasting pixel of the glyph drawn at x on ground, and its
  // hue.
  auto strongest = [&](int x, uint32_t ground, int& hue) {
    double best = 1;
    for (int y = 10; y < 10 + cell.cy; ++y)
      for (int px = x; px < x + cell.cx; ++px) {
        const uint32_t p = At(image, px, y);
        if (ColourContrast(p, ground) > best) {
          best = ColourContrast(p, ground);
          hue = QColorFromWin(p).hslHue();
        }
      }
    return best;
  };
  canvas.TextContrast = 3;
  int x = 4;
  // Silver, the orange of 土, the light green of 近空断, red.
  for (uint32_t colour : {0xC0C0C0u, 0x00C0FFu, 0x93F0CDu, 0x0000FFu}) {
    SCOPED_TRACE(colour);
    canvas.Font.colour = colour;
    canvas.TextOut(x, 10, "国");
    int hue = -2;
    EXPECT_GE(strongest(x, kWhite, hue), 3.0);
    // A grey stays a grey (hue -1); a blend of a hue with white keeps it.
    EXPECT_NEAR(hue, QColorFromWin(colour).hslHue(), 2);
    x += cell.cx + 4;
  }
  // On a green box the orange is made lighter, away from the box.
  canvas.SetBrushColour(0x008000);
  canvas.Pen.style = PenStyle::Clear;
  canvas.Rectangle(x, 10, x + cell.cx + 1, 10 + cell.cy + 1);
  canvas.ClearBrush();
  canvas.Font.colour = 0x00C0FF;
  canvas.TextOut(x, 10, "己");
  int hue = -2;
  EXPECT_GE(strongest(x, 0x008000, hue), 3.0);

  // Black reads on white, silver is drawn as given without a contrast
  // asked: the same pixels as on a canvas that asks for none.
  QImage plain;
  QtCanvas other(&plain);
  other.SetSize(200, 120);
  for (Canvas* k : {static_cast<Canvas*>(&canvas), static_cast<Canvas*>(&other)}) {
    k->Font.size = 10;
    k->ClearBrush();
    k->Font.colour = kBlack;
    k->TextOut(20, 60, "国");
    k->TextContrast = 0;
    k->Font.colour = 0xC0C0C0;
    k->TextOut(50, 60, "国");
  }
  EXPECT_EQ(image.copy(0, 50, 200, 40), plain.copy(0, 50, 200, 40));
}

using pic::Fmt;

// A Qt canvas that measures every text it draws: the most contrasting pixel
// of its glyphs against what lay under that pixel (the brush, for text drawn
// opaque), in the shown image and the plain one alike.
class GlyphMeter : public QtCanvas {
 public:
  GlyphMeter(QImage* image, QImage* plain) : QtCanvas(image, plain), images_{image, plain} {}
  struct Glyph {
    std::string text;
    uint32_t colour, ground;
    int x, y, size;
    double ratio, contrast;
  };
  std::vector<Glyph> glyphs;

  void TextOut(int x, int y, const std::string& text) override {
    const TTextSize cell = TextExtent(text);
    // The cell and its height round it; turned text runs up or round from
    // (x, y).
    const int reach = (Font.escapement ? cell.cx + cell.cy : 0) + cell.cy;
    const QRect logical(x - reach, y - reach, cell.cx + 2 * reach, cell.cy + 2 * reach);
    const bool opaque = Brush.style == BrushStyle::Solid;
    const uint32_t brush = Brush.colour, colour = Font.colour;
    struct Seen {
      QImage* image;
      QRect area;
      QImage before;
    };
    std::vector<Seen> seen;
    for (QImage* img : images_) {
      if (!img || img->isNull()) continue;
      const double r = img->devicePixelRatio();
      const QRect area = QRect(static_cast<int>(logical.x() * r), static_cast<int>(logical.y() * r),
                               static_cast<int>(logical.width() * r), static_cast<int>(logical.height() * r))
                             .intersected(img->rect());
      seen.push_back({img, area, img->copy(area)});
    }
    QtCanvas::TextOut(x, y, text);
    if (Blank(text)) return;
    for (const Seen& v : seen) {
      Glyph g{text, colour, 0, x, y, Font.size, v.image->devicePixelRatio(), 1.0};
      for (int py = 0; py < v.area.height(); ++py) {
        const auto* now = reinterpret_cast<const QRgb*>(v.image->constScanLine(v.area.y() + py)) + v.area.x();
        const auto* was = reinterpret_cast<const QRgb*>(v.before.constScanLine(py));
        for (int px = 0; px < v.area.width(); ++px) {
          if (now[px] == was[px]) continue;
          const uint32_t drawn = WinFromQColor(QColor(now[px]));
          const uint32_t under = opaque ? brush : WinFromQColor(QColor(was[px]));
          if (const double k = ColourContrast(drawn, under); k > g.contrast) {
            g.contrast = k;
            g.ground = under;
          }
        }
      }
      glyphs.push_back(g);
    }
  }

  // The glyphs under contrast, one line each (the first few).
  std::string Faint(double contrast, int& count) const {
    std::string out;
    count = 0;
    for (const Glyph& g : glyphs)
      if (g.contrast < contrast && ++count <= 12)
        out += Fmt("\"%s\" %06X on %06X at (%d, %d), %d points, ratio %.0f: %.2f\n", g.text.c_str(), g.colour,
                   g.ground, g.x, g.y, g.size, g.ratio, g.contrast);
    return out;
  }

 private:
  // Blanks only (the full-width blank of an absent 暗干).
  static bool Blank(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
      if (s[i] == ' ') ++i;
      else if (s.compare(i, 3, "\u3000") == 0) i += 3;
      else return false;
    }
    return true;
  }
  QImage* images_[2];
};

// The chart fonts a first start picks: on a 1366 × 768 screen the picture is
// made as large as fits the screen's height, 10 points; on a 1920 × 1080 one
// it keeps the default, 14 points.
constexpr int kFirstStartFonts[] = {10, 14};

// Every glyph of the picture reaches 3 : 1 against what it is drawn on, as
// drawn: the palaces (spirits, stars, stems, doors, palace names, marks and
// their silver notes), the 四害 boxes, the shaded cells of the 内 plate, the
// selection and the void targets, the 翻宫 chain, the branch ring and the
// tool strip, under each colour scheme, in every style.
class PictureGlyphContrast : public testing::Test {
 protected:
  PictureGlyphContrast() : meter((NeedApp(), &image), &plain), engine(doc) {
    engine.SettingsFile = dir.File("set.ini");
    IniFile ini(dir.File("set.ini"));
    // Every mark of the palaces shown; the chart of 2024-03-05 09:07 (true
    // solar time) has 刑, 墓 and 门迫 boxes.
    for (const char* key : {"jiugong", "dishen", "bTianDi", "Dao12", "angan", "idate"}) ini.WriteInteger("kavro", key, 1);
    engine.SetCanvas(&meter);
  }
  void Cast(int size) {
    engine.SetFontSize(size);
    TPaiPanInfo info = PicInfo(2024, 3, 5, 9, 7);
    ASSERT_TRUE(engine.PaiPan(&info)) << engine.ErrorText;
    ASSERT_EQ(engine.Setting.siHai, 1);
    engine.Setting.changSheng = 1;
    engine.Setting.inner = 1;
  }
  void Scheme(int scheme) {
    engine.Setting.colourStyle = static_cast<uint8_t>(scheme);
    engine.SetPanColor();
  }
  // Draws the picture and checks every glyph drawn.
  void Check(const std::string& what) {
    meter.glyphs.clear();
    engine.RedrawPan();
    int faint = 0;
    const std::string lines = meter.Faint(3.0, faint);
    EXPECT_EQ(faint, 0) << what << ": " << faint << " of " << meter.glyphs.size() << " glyphs under 3 : 1\n" << lines;
    EXPECT_GT(meter.glyphs.size(), 40u) << what;
  }

  QImage image, plain;
  GlyphMeter meter;
  TempDir dir;
  RichDocument doc;
  MKavroEx engine;
};

TEST_F(PictureGlyphContrast, EveryGlyphReadsAtTheFirstStartChartFonts) {
  for (int size : kFirstStartFonts) {
    ASSERT_NO_FATAL_FAILURE(Cast(size));
    for (int style : {0, 1, 2})
      for (int scheme : {0, 1, 2})
        for (int gua : {0, 1})
          for (int tool : {1, 2}) {
            // The round style has neither schemes nor 卦, void targets nor
            // chains.
            if (style == 2 && (scheme != 0 || gua != 0 || tool != 1)) continue;
            engine.PicStyle = style;
            Scheme(scheme);
            engine.Setting.gua = static_cast<uint8_t>(gua);
            // 离 selected, its 近空断 or 远空断 target shaded and its 翻前因
            // or 翻后果 chain drawn.
            engine.SelGong = 1;
            engine.KongMode = tool;
            engine.FanMode = tool;
            Check(Fmt("%d points, style %d, scheme %d, gua %d, tools %d", size, style, scheme, gua, tool));
          }
  }
}

// Every stem on every 四害 box (the heaven stem, the 暗干 of style 0's top
// row at its fitted size) and every door on its 门迫 box.
TEST_F(PictureGlyphContrast, EveryBoxedGlyphReads) {
  for (int size : kFirstStartFonts) {
    ASSERT_NO_FATAL_FAILURE(Cast(size));
    int c = 0;
    while (c == 4 || engine.CarriesLodgedHeaven(c)) ++c;
    TGongData& g = engine.Pan.gong[c];
    g.menPo = 1;
    for (int scheme : {0, 1, 2}) {
      Scheme(scheme);
      for (int box : {1, 2, 4})
        for (int k = 0; k < 10; ++k) {
          g.xingHeaven = box != 2;
          g.muHeaven = box != 1;
          g.heavenStem = static_cast<uint8_t>(k);
          g.anGan[0] = static_cast<uint8_t>(k);
          g.siHaiMark[2] = static_cast<uint8_t>(box);
          g.door = static_cast<uint8_t>(k % 9);
          Check(Fmt("%d points, scheme %d, cell %d, box %d, stem %d", size, scheme, c, box, k));
        }
    }
  }
}

// At two device pixels a pixel, in the shown picture and the plain one it
// is copied and saved as.
TEST_F(PictureGlyphContrast, EveryGlyphReadsAtTwoDevicePixelsAPixel) {
  meter.SetPixelRatio(2);
  for (int size : kFirstStartFonts) {
    ASSERT_NO_FATAL_FAILURE(Cast(size));
    ASSERT_EQ(image.devicePixelRatio(), 2);
    ASSERT_EQ(plain.width(), engine.PicWidth);
    Scheme(1);
    engine.SelGong = 1;
    engine.KongMode = 2;
    engine.FanMode = 2;
    Check(Fmt("%d points, 五行色, ratio 2", size));
  }
}

// Every chart font from the least to the largest, under 五行色.
TEST_F(PictureGlyphContrast, EveryGlyphReadsAtEveryChartFont) {
  for (int size = 9; size <= 25; ++size) {
    ASSERT_NO_FATAL_FAILURE(Cast(size));
    Scheme(1);
    Check(Fmt("%d points, 五行色", size));
  }
}

}  // namespace
