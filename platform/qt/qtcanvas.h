#pragma once
// QtCanvas: the picture canvas painted on a QImage with the canvas rules
// described in platform/canvas.h (exclusive right and bottom
// edges, points at 96 dpi, rotated fonts), its text and curves smoothed
// (antialiased) and its straight lines and fills on whole pixels. A text
// asked to reach a contrast (TextContrast) is measured as it would be drawn
// on the pixels under it and drawn in the shade that reaches it; glyphs too
// thin for any smoothed shade are drawn on whole pixels.
// Coordinates are logical pixels; on a screen with more device pixels to
// the pixel the shown image has that many more, so the picture is as sharp
// as the text beside it.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/canvas.h"

class QtCanvas : public Canvas {
 public:
  // Paints into *image, which the caller keeps (the window's picture). At a
  // pixel ratio other than 1 every drawing goes to *plain too (when given),
  // at one device pixel a pixel: the picture the program copies and saves,
  // exactly as a screen of ratio 1 shows it.
  explicit QtCanvas(QImage* image, QImage* plain = nullptr);
  ~QtCanvas() override;

  // Device pixels a logical pixel of the shown image (the screen's ratio,
  // above 0). A change makes new, blank images of the same logical size,
  // which the owner draws again.
  void SetPixelRatio(double ratio);
  double PixelRatio() const { return ratio_; }

  // Called after SetSize made a new image (the window resizes its view; the
  // size in logical pixels) and after every EndPaint (the window repaints
  // it).
  std::function<void(int, int)> OnResized;
  std::function<void()> OnPainted;

  int Width() const override;
  int Height() const override;
  void SetSize(int width, int height) override;
  void BeginPaint() override;
  void EndPaint() override;

  void Rectangle(int left, int top, int right, int bottom) override;
  void RoundRect(int left, int top, int right, int bottom, int cornerW, int cornerH) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void FillPath(const CanvasPath& path) override;
  void TextOut(int x, int y, const std::string& text) override;
  TTextSize TextExtent(const std::string& text) override;

  // The QFont the canvas uses for a font of the given name and size.
  static QFont MakeFont(const std::string& name, int points);

 protected:
  void Line(int x0, int y0, int x1, int y1) override;

 private:
  // The painters of the current drawing, one a target image (the shown one,
  // then the plain one while the ratio is not 1); they are opened for a
  // single call outside BeginPaint..EndPaint. Paint runs draw on each.
  template <class Draw>
  void Paint(Draw draw);
  QPainter& P(int target);
  void DoneWithCall();
  void ApplyPen(QPainter& p) const;
  void ApplyBrush(QPainter& p) const;
  // Font and metrics of Font (name and size), remembered between calls.
  const QFontMetrics& Metrics();

  // One text as TextOut draws it: where, its cell, its outline when turned.
  struct TextRun {
    int x = 0, y = 0;
    QString s;
    int advance = 0, height = 0, ascent = 0;  // pixels
    int escapement = 0;                       // tenths of a degree
    bool opaque = false;                      // the cell is filled in brush first
    QColor brush;
    const QPainterPath* outline = nullptr;    // turned text only
    bool aliased = false;                     // drawn unsmoothed
  };
  // Draws r on p: its cell when it is opaque and fill is set, then its
  // glyphs in ink (none when ink is invalid).
  void DrawRun(QPainter& p, const TextRun& r, bool fill, const QColor& ink) const;
  // How r is drawn on target: in ink where its glyphs reach TextContrast
  // there, else in the shade of ink's hue nearest to it that does; smoothed
  // where that reaches, else unsmoothed (and where nothing reaches, in the
  // best of ink, black and white). Remembered for the same text on the
  // same ground.
  struct Ink {
    QColor colour;
    bool aliased;
  };
  Ink ReadableInk(const QImage& target, const TextRun& r, const QColor& ink);
  std::unordered_map<uint64_t, Ink> inks_;
  // The image the glyphs are tried on (the ground at its top left) and its
  // painter, kept between texts: at least size pixels.
  QPainter& Scratch(const QSize& size);
  QImage scratch_;
  std::unique_ptr<QPainter> scratchPainter_;
  // The smoothing every painter of the canvas draws with.
  static void Smooth(QPainter& p);

  // Outline of a text in the current font with the top of its cell at 0:
  // turned text is filled from it (rasterising glyph outlines afresh for
  // every turned character would cost most of a round picture's time).
  const QPainterPath& TextPath(const QString& s, int ascent);

  QImage* image_;
  QImage* plain_;
  double ratio_ = 1;
  int width_ = 0, height_ = 0;  // logical pixels
  std::unordered_map<std::string, QPainterPath> paths_;
  // Advance widths of texts in the current font (shaping is costly).
  std::unordered_map<std::string, int> widths_;
  int Advance(const QString& s, const std::string& text);
  std::unique_ptr<QPainter> painters_[2];
  bool painting_ = false;
  std::string fontName_;
  int fontSize_ = -1;
  QFont font_;
  std::optional<QFontMetrics> metrics_;
};
