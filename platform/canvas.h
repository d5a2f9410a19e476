#pragma once
// Canvas: the drawing surface of the chart picture, with the rules its
// coordinates and sizes are drawn by:
//   - coordinates are pixels, y downwards; a rectangle (left, top, right,
//     bottom) excludes its right and bottom edges, and with a clear pen the
//     filled area is one pixel smaller in width and height;
//   - LineTo draws from the current position and leaves out the end point;
//   - font sizes are points at 96 pixels per inch; the escapement turns the
//     text counter-clockwise about the top-left of its cell, in tenths of a
//     degree;
//   - TextOut places the top-left of the text cell; with a solid brush the
//     cell is filled in the brush colour first, with a clear brush the text
//     is transparent;
//   - colours are values 0x00BBGGRR (red in the low byte).
// The picture code keeps no state of its own in the canvas: each step sets
// the pen, brush and font it needs, and what the last step left stays.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

enum class PenStyle : uint8_t { Solid, Dot, Clear };
enum class BrushStyle : uint8_t { Solid, Clear };

struct TCanvasPen {
  uint32_t colour = 0x000000;
  PenStyle style = PenStyle::Solid;
  bool operator==(const TCanvasPen&) const = default;
};

struct TCanvasBrush {
  uint32_t colour = 0xFFFFFF;
  BrushStyle style = BrushStyle::Solid;
  bool operator==(const TCanvasBrush&) const = default;
};

struct TCanvasFont {
  std::string name = "宋体";
  int size = 9;               // points
  uint32_t colour = 0x000000;
  int escapement = 0;         // tenths of a degree, counter-clockwise
  bool operator==(const TCanvasFont&) const = default;
};

struct TTextSize {
  int cx = 0;
  int cy = 0;
};

// Pixel height of the em of a font of `points` points at 96 dpi, rounded to
// the nearest pixel, halves up.
inline int FontPixelHeight(int points) { return points > 0 ? (points * 96 + 36) / 72 : 0; }

// Contrast of two colours (Windows colour values) as the web's accessibility
// guidelines measure it: (lighter relative luminance + 0.05) / (darker +
// 0.05), from 1 (the same colour) to 21 (black on white).
double ColourContrast(uint32_t a, uint32_t b);

// A closed figure made of lines and circular arcs, filled even-odd.
class CanvasPath {
 public:
  enum class Op : uint8_t { MoveTo, AngleArc, Close };
  struct Step {
    Op op;
    int x, y, r;          // point, or arc centre and radius
    float start, sweep;   // arc: degrees, counter-clockwise from east
  };
  void MoveTo(int x, int y) { steps_.push_back({Op::MoveTo, x, y, 0, 0, 0}); }
  // A line from the current point to the start of the arc, then the arc
  // (positive sweep counter-clockwise).
  void AngleArc(int x, int y, int r, float start, float sweep) {
    steps_.push_back({Op::AngleArc, x, y, r, start, sweep});
  }
  void Close() { steps_.push_back({Op::Close, 0, 0, 0, 0, 0}); }
  const std::vector<Step>& Steps() const { return steps_; }

 private:
  std::vector<Step> steps_;
};

class Canvas {
 public:
  virtual ~Canvas();

  TCanvasPen Pen;
  TCanvasBrush Brush;
  TCanvasFont Font;

  // Giving the brush a colour makes it solid.
  void SetBrushColour(uint32_t colour) {
    Brush.colour = colour;
    Brush.style = BrushStyle::Solid;
  }
  void ClearBrush() { Brush.style = BrushStyle::Clear; }
  void SetPenColour(uint32_t colour) {
    Pen.colour = colour;
    Pen.style = PenStyle::Solid;
  }
  void SetFontSize(int points) { Font.size = points; }

  // Least contrast (ColourContrast) that the glyphs of a text reach, as they
  // are drawn at their size, against what lies under them: a surface with
  // pixels draws a text colour whose most contrasting pixel would reach less
  // in the shade of its hue that reaches it (thin strokes blend their ink
  // into the ground, so a colour reads less drawn than named). 0 draws every
  // colour as given.
  double TextContrast = 0;

  // The picture's size; SetSize makes a new picture of that size, white.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetSize(int width, int height) = 0;
  // A whole redraw is bracketed by these (the surface may hold resources
  // for the length of one drawing).
  virtual void BeginPaint() {}
  virtual void EndPaint() {}

  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
  // Corners are quarter ellipses of cornerW × cornerH pixels.
  virtual void RoundRect(int left, int top, int right, int bottom, int cornerW, int cornerH) = 0;
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  void MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
  }
  void LineTo(int x, int y) {
    Line(penX_, penY_, x, y);
    MoveTo(x, y);
  }
  // Fills the path with the brush (no outline).
  virtual void FillPath(const CanvasPath& path) = 0;
  virtual void TextOut(int x, int y, const std::string& text) = 0;
  // Size of the unrotated text cell in the current font.
  virtual TTextSize TextExtent(const std::string& text) = 0;
  int TextWidth(const std::string& text) { return TextExtent(text).cx; }
  int TextHeight(const std::string& text) { return TextExtent(text).cy; }

 protected:
  // The line from (x0, y0) to (x1, y1) without its end point.
  virtual void Line(int x0, int y0, int x1, int y1) = 0;

 private:
  int penX_ = 0;
  int penY_ = 0;
};

// A canvas that draws nothing and remembers every call with the pen, brush
// and font in force, for tests. Its metrics are fixed and need no font:
// at a font of p pixels (FontPixelHeight of the size) a character outside
// ASCII is p wide, an ASCII character p / 2, and every text is p + 2 high.
class RecordingCanvas : public Canvas {
 public:
  struct Call {
    std::string op;  // "Rectangle", "RoundRect", "Ellipse", "Line", "FillPath", "TextOut", "SetSize"
    int a[6] = {};   // the arguments in order
    std::string text;
    TCanvasPen pen;
    TCanvasBrush brush;
    TCanvasFont font;
  };

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetSize(int width, int height) override;
  void BeginPaint() override { ++paints; }
  void Rectangle(int left, int top, int right, int bottom) override;
  void RoundRect(int left, int top, int right, int bottom, int cornerW, int cornerH) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void FillPath(const CanvasPath& path) override;
  void TextOut(int x, int y, const std::string& text) override;
  TTextSize TextExtent(const std::string& text) override;

  std::vector<Call> calls;
  int paints = 0;  // BeginPaint count
  void Clear() { calls.clear(); }
  // The text calls whose text is exactly `text`.
  std::vector<Call> TextsEqual(const std::string& text) const;
  // The calls of one operation.
  std::vector<Call> Ops(const std::string& op) const;

 protected:
  void Line(int x0, int y0, int x1, int y1) override;

 private:
  void Record(const char* op, std::initializer_list<int> args, const std::string& text = {});
  int width_ = 0;
  int height_ = 0;
};
