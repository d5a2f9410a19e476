#include "platform/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Relative luminance of an sRGB colour, 0 (black) to 1 (white). The canvas
// asks it of every pixel of a text it checks, so the linear value of each of
// the 256 channel values is worked out once.
double Luminance(uint32_t c) {
  static const auto lin = [] {
    std::array<double, 256> t{};
    for (int v = 0; v < 256; ++v) {
      const double s = v / 255.0;
      t[v] = s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    }
    return t;
  }();
  return 0.2126 * lin[c & 0xFF] + 0.7152 * lin[(c >> 8) & 0xFF] + 0.0722 * lin[(c >> 16) & 0xFF];
}

}  // namespace

double ColourContrast(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Canvas::~Canvas() = default;

void RecordingCanvas::Record(const char* op, std::initializer_list<int> args, const std::string& text) {
  Call c;
  c.op = op;
  int i = 0;
  for (int v : args)
    if (i < 6) c.a[i++] = v;
  c.text = text;
  c.pen = Pen;
  c.brush = Brush;
  c.font = Font;
  calls.push_back(std::move(c));
}

void RecordingCanvas::SetSize(int width, int height) {
  width_ = width;
  height_ = height;
  Record("SetSize", {width, height});
}

void RecordingCanvas::Rectangle(int left, int top, int right, int bottom) {
  Record("Rectangle", {left, top, right, bottom});
}

void RecordingCanvas::RoundRect(int left, int top, int right, int bottom, int cornerW, int cornerH) {
  Record("RoundRect", {left, top, right, bottom, cornerW, cornerH});
}

void RecordingCanvas::Ellipse(int left, int top, int right, int bottom) {
  Record("Ellipse", {left, top, right, bottom});
}

void RecordingCanvas::Line(int x0, int y0, int x1, int y1) { Record("Line", {x0, y0, x1, y1}); }

void RecordingCanvas::FillPath(const CanvasPath& path) {
  Record("FillPath", {static_cast<int>(path.Steps().size())});
}

void RecordingCanvas::TextOut(int x, int y, const std::string& text) { Record("TextOut", {x, y}, text); }

TTextSize RecordingCanvas::TextExtent(const std::string& text) {
  const int p = FontPixelHeight(Font.size);
  int w = 0;
  for (unsigned char ch : text) {
    if (ch < 0x80)
      w += p / 2;
    else if ((ch & 0xC0) != 0x80)  // the lead byte of a character beyond ASCII
      w += p;
  }
  return {w, p + 2};
}

std::vector<RecordingCanvas::Call> RecordingCanvas::TextsEqual(const std::string& text) const {
  std::vector<Call> out;
  for (const Call& c : calls)
    if (c.op == "TextOut" && c.text == text) out.push_back(c);
  return out;
}

std::vector<RecordingCanvas::Call> RecordingCanvas::Ops(const std::string& op) const {
  std::vector<Call> out;
  for (const Call& c : calls)
    if (c.op == op) out.push_back(c);
  return out;
}
