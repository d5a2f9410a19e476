#include "platform/qt/qtcanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/qt/qtstring.h"

QtCanvas::QtCanvas(QImage* image, QImage* plain) : image_(image), plain_(plain) {
  if (image_) {
    ratio_ = image_->devicePixelRatio() > 0 ? image_->devicePixelRatio() : 1;
    width_ = static_cast<int>(std::lround(image_->width() / ratio_));
    height_ = static_cast<int>(std::lround(image_->height() / ratio_));
  }
}

QtCanvas::~QtCanvas() { DoneWithCall(); }

int QtCanvas::Width() const { return image_ ? width_ : 0; }
int QtCanvas::Height() const { return image_ ? height_ : 0; }

void QtCanvas::SetSize(int width, int height) {
  if (!image_) return;
  // A painter must not outlive the image it paints.
  for (auto& p : painters_) p.reset();
  width_ = width > 0 ? width : 0;
  height_ = height > 0 ? height : 0;
  *image_ = QImage(static_cast<int>(std::ceil(width_ * ratio_)), static_cast<int>(std::ceil(height_ * ratio_)),
                   QImage::Format_RGB32);
  image_->setDevicePixelRatio(ratio_);
  image_->fill(Qt::white);
  if (plain_) {
    // At ratio 1 the shown image is the plain one.
    *plain_ = ratio_ == 1 ? QImage() : QImage(width_, height_, QImage::Format_RGB32);
    plain_->fill(Qt::white);
  }
  if (OnResized) OnResized(width_, height_);
}

void QtCanvas::SetPixelRatio(double ratio) {
  if (!(ratio > 0) || ratio == ratio_) return;
  ratio_ = ratio;
  SetSize(width_, height_);
}

void QtCanvas::BeginPaint() { painting_ = true; }

void QtCanvas::EndPaint() {
  painting_ = false;
  for (auto& p : painters_) p.reset();
  if (OnPainted) OnPainted();
}

void QtCanvas::Smooth(QPainter& p) {
  // Smooth text and curves, as the chart text beside the picture is drawn;
  // straight lines and fills stay on whole pixels (below).
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
}

QPainter& QtCanvas::P(int target) {
  std::unique_ptr<QPainter>& p = painters_[target];
  if (!p) {
    p = std::make_unique<QPainter>(target == 0 ? image_ : plain_);
    Smooth(*p);
  }
  return *p;
}

template <class Draw>
void QtCanvas::Paint(Draw draw) {
  draw(P(0));
  if (plain_ && ratio_ != 1 && !plain_->isNull()) draw(P(1));
  DoneWithCall();
}

void QtCanvas::DoneWithCall() {
  if (!painting_)
    for (auto& p : painters_) p.reset();
}

void QtCanvas::ApplyPen(QPainter& p) const {
  if (Pen.style == PenStyle::Clear) {
    p.setPen(Qt::NoPen);
    return;
  }
  // Width 0: the one-pixel cosmetic pen; on an image of more device pixels
  // a logical pixel the pen is one logical pixel wide, as the straight lines
  // filled as rectangles are. The flat cap leaves out the end point of a
  // line, as LineTo does.
  const double ratio = p.device() ? p.device()->devicePixelRatio() : 1;
  QPen pen(QColorFromWin(Pen.colour), ratio == 1 ? 0 : 1, Pen.style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine,
           Qt::FlatCap, Qt::MiterJoin);
  p.setPen(pen);
}

void QtCanvas::ApplyBrush(QPainter& p) const {
  if (Brush.style == BrushStyle::Clear)
    p.setBrush(Qt::NoBrush);
  else
    p.setBrush(QColorFromWin(Brush.colour));
}

// The figure of a shape whose box is left..right, top..bottom (right and
// bottom left out). Its one-pixel outline runs through the middles of the
// box's outer pixels, so a smoothed straight edge covers whole pixels; a
// shape drawn without a pen fills one pixel less each way (canvas.h).
static QRectF Outline(int left, int top, int right, int bottom, bool pen) {
  const double inset = pen ? 0.5 : 0;
  return QRectF(left + inset, top + inset, right - left - 1, bottom - top - 1);
}

void QtCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (!image_ || right - left < 1 || bottom - top < 1) return;
  const bool fill = Brush.style == BrushStyle::Solid;
  const QColor brush = QColorFromWin(Brush.colour);
  Paint([&](QPainter& p) {
    if (Pen.style == PenStyle::Clear) {
      // Without a pen the filled area is one pixel narrower and lower.
      if (fill && right - left > 1 && bottom - top > 1)
        p.fillRect(QRect(left, top, right - left - 1, bottom - top - 1), brush);
    } else if (Pen.style == PenStyle::Solid) {
      if (fill && right - left > 2 && bottom - top > 2)
        p.fillRect(QRect(left + 1, top + 1, right - left - 2, bottom - top - 2), brush);
      const QColor pen = QColorFromWin(Pen.colour);
      const int w = right - left, h = bottom - top;
      p.fillRect(QRect(left, top, w, 1), pen);
      p.fillRect(QRect(left, bottom - 1, w, 1), pen);
      p.fillRect(QRect(left, top, 1, h), pen);
      p.fillRect(QRect(right - 1, top, 1, h), pen);
    } else {
      if (fill && right - left > 2 && bottom - top > 2)
        p.fillRect(QRect(left + 1, top + 1, right - left - 2, bottom - top - 2), brush);
      ApplyPen(p);
      p.setBrush(Qt::NoBrush);
      p.drawRect(Outline(left, top, right, bottom, true));
    }
  });
}

void QtCanvas::RoundRect(int left, int top, int right, int bottom, int cornerW, int cornerH) {
  if (!image_ || right - left < 2 || bottom - top < 2) return;
  Paint([&](QPainter& p) {
    ApplyPen(p);
    ApplyBrush(p);
    p.drawRoundedRect(Outline(left, top, right, bottom, Pen.style != PenStyle::Clear), cornerW / 2.0,
                      cornerH / 2.0, Qt::AbsoluteSize);
  });
}

void QtCanvas::Ellipse(int left, int top, int right, int bottom) {
  if (!image_ || right - left < 2 || bottom - top < 2) return;
  Paint([&](QPainter& p) {
    ApplyPen(p);
    ApplyBrush(p);
    p.drawEllipse(Outline(left, top, right, bottom, Pen.style != PenStyle::Clear));
  });
}

void QtCanvas::Line(int x0, int y0, int x1, int y1) {
  if (!image_ || (x0 == x1 && y0 == y1) || Pen.style == PenStyle::Clear) return;
  Paint([&](QPainter& p) {
    if (Pen.style == PenStyle::Solid && (x0 == x1 || y0 == y1)) {
      // Straight lines exactly: every pixel from the start to one before the end.
      const QColor pen = QColorFromWin(Pen.colour);
      if (y0 == y1)
        p.fillRect(x0 < x1 ? QRect(x0, y0, x1 - x0, 1) : QRect(x1 + 1, y0, x0 - x1, 1), pen);
      else
        p.fillRect(y0 < y1 ? QRect(x0, y0, 1, y1 - y0) : QRect(x0, y1 + 1, 1, y0 - y1), pen);
    } else {
      ApplyPen(p);
      p.drawLine(QPointF(x0 + 0.5, y0 + 0.5), QPointF(x1 + 0.5, y1 + 0.5));
    }
  });
}

void QtCanvas::FillPath(const CanvasPath& path) {
  if (!image_ || Brush.style == BrushStyle::Clear) return;
  QPainterPath qp;
  qp.setFillRule(Qt::OddEvenFill);
  for (const CanvasPath::Step& s : path.Steps()) {
    switch (s.op) {
      case CanvasPath::Op::MoveTo: qp.moveTo(s.x, s.y); break;
      case CanvasPath::Op::AngleArc:
        qp.arcTo(QRectF(s.x - s.r, s.y - s.r, 2.0 * s.r, 2.0 * s.r), s.start, s.sweep);
        break;
      case CanvasPath::Op::Close: qp.closeSubpath(); break;
    }
  }
  Paint([&](QPainter& p) { p.fillPath(qp, QColorFromWin(Brush.colour)); });
}

QFont QtCanvas::MakeFont(const std::string& name, int points) {
  QFont f(Q(name));
  f.setPixelSize(FontPixelHeight(points > 0 ? points : 1));
  f.setKerning(false);
  return f;
}

const QFontMetrics& QtCanvas::Metrics() {
  if (!metrics_ || Font.size != fontSize_ || Font.name != fontName_) {
    fontName_ = Font.name;
    fontSize_ = Font.size;
    font_ = MakeFont(fontName_, fontSize_);
    metrics_.emplace(font_);
  }
  return *metrics_;
}

int QtCanvas::Advance(const QString& s, const std::string& text) {
  const QFontMetrics& m = Metrics();
  std::string key = fontName_ + '\x01' + std::to_string(fontSize_) + '\x01' + text;
  auto it = widths_.find(key);
  if (it != widths_.end()) return it->second;
  if (widths_.size() > 4096) widths_.clear();
  const int w = m.horizontalAdvance(s);
  widths_.emplace(std::move(key), w);
  return w;
}

TTextSize QtCanvas::TextExtent(const std::string& text) {
  const QFontMetrics& m = Metrics();
  return {Advance(Q(text), text), m.height()};
}

const QPainterPath& QtCanvas::TextPath(const QString& s, int ascent) {
  std::string key = fontName_ + '\x01' + std::to_string(fontSize_) + '\x01' + s.toStdString();
  auto it = paths_.find(key);
  if (it != paths_.end()) return it->second;
  if (paths_.size() > 4096) paths_.clear();
  QPainterPath path;
  path.addText(0, ascent, font_, s);
  return paths_.emplace(std::move(key), std::move(path)).first->second;
}

void QtCanvas::DrawRun(QPainter& p, const TextRun& r, bool fill, const QColor& ink) const {
  p.save();
  if (r.aliased) {
    // On whole pixels, each one ink or ground.
    QFont f = font_;
    f.setStyleStrategy(QFont::NoAntialias);
    p.setFont(f);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
  } else {
    p.setFont(font_);
  }
  int tx = r.x, ty = r.y;
  if (r.outline) {
    p.translate(r.x, r.y);
    p.rotate(-r.escapement / 10.0);  // Qt turns clockwise on a y-down surface
    tx = ty = 0;
  }
  if (fill && r.opaque) p.fillRect(QRect(tx, ty, r.advance, r.height), r.brush);
  if (ink.isValid()) {
    if (r.outline) {
      p.fillPath(*r.outline, ink);
    } else {
      p.setPen(ink);
      p.drawText(QPoint(tx, ty + r.ascent), r.s);
    }
  }
  p.restore();
}

namespace {

uint32_t WinOfRgb(QRgb c) { return static_cast<uint32_t>(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16); }

// A hash of h and n bytes at data (the standard library's, at several bytes
// a step: the ground under every text is hashed at every drawing).
uint64_t Hash(uint64_t h, const void* data, size_t n) {
  const size_t d = std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), n));
  return (h ^ d) * 0x100000001B3ull + (h >> 17);
}

}  // namespace

QPainter& QtCanvas::Scratch(const QSize& size) {
  if (!scratchPainter_ || scratch_.width() < size.width() || scratch_.height() < size.height()) {
    scratchPainter_.reset();
    scratch_ = QImage(size.expandedTo(scratch_.size()).expandedTo(QSize(64, 64)), QImage::Format_RGB32);
    scratchPainter_ = std::make_unique<QPainter>(&scratch_);
    Smooth(*scratchPainter_);
  }
  return *scratchPainter_;
}

QtCanvas::Ink QtCanvas::ReadableInk(const QImage& target, const TextRun& run, const QColor& ink) {
  const double ratio = target.devicePixelRatio() > 0 ? target.devicePixelRatio() : 1;
  // Where the glyphs may put ink: the cell and a quarter of its height round
  // it (a fallback face's glyph reaches past the cell), turned with the
  // text; in the target's own pixels.
  const double m = run.height / 4.0;
  QTransform place = QTransform::fromTranslate(run.x, run.y);
  if (run.outline) place.rotate(-run.escapement / 10.0);
  const QRectF reach = place.mapRect(QRectF(-m, -m, run.advance + 2 * m, run.height + 2 * m));
  const QRect area = QRectF(reach.x() * ratio, reach.y() * ratio, reach.width() * ratio, reach.height() * ratio)
                         .toAlignedRect()
                         .intersected(target.rect());
  // Pixels are read as 32-bit values (the canvas makes its images so).
  if (area.isEmpty() || target.depth() != 32) return {ink, false};

  // The same text in the same font and colour on the same pixels, at the
  // same place within a device pixel, is drawn as before.
  uint64_t key = 0;
  const QByteArray name = font_.family().toUtf8();
  const QByteArray s = run.s.toUtf8();
  const int ints[] = {font_.pixelSize(), run.escapement, area.width(), area.height(), static_cast<int>(ink.rgb()),
                      run.opaque ? static_cast<int>(run.brush.rgb()) : 0};
  const double reals[] = {run.x * ratio - area.x(), run.y * ratio - area.y(), TextContrast};
  key = Hash(key, name.constData(), static_cast<size_t>(name.size()) + 1);
  key = Hash(key, s.constData(), static_cast<size_t>(s.size()) + 1);
  key = Hash(key, ints, sizeof ints);
  key = Hash(key, reals, sizeof reals);
  for (int y = area.top(); y <= area.bottom(); ++y)
    key = Hash(key, target.constScanLine(y) + area.x() * sizeof(QRgb), static_cast<size_t>(area.width()) * sizeof(QRgb));
  if (auto it = inks_.find(key); it != inks_.end()) return it->second;
  if (inks_.size() > 4096) inks_.clear();

  // The ground is what lies there, with the opaque cell filled; the glyphs
  // are tried on it in the scratch image, drawn as on the target (the same
  // smoothing, the same place within a device pixel).
  QImage ground = target.copy(area);
  ground.setDevicePixelRatio(1);
  const QTransform toArea(ratio, 0, 0, ratio, -area.x(), -area.y());
  auto painter = [&](QPainter& q) {
    Smooth(q);
    q.setTransform(toArea);
  };
  if (run.opaque) {
    QPainter q(&ground);
    painter(q);
    DrawRun(q, run, true, QColor());
  }

  // Each pixel the glyphs touch, with the ground there and the share of the
  // ink it takes (0..1), as read from a drawing in a colour far enough from
  // the ground in some channel.
  struct Touch {
    QRgb ground;
    float share;
  };
  std::vector<Touch> touched;
  TextRun r = run;
  uint32_t under = WinOfRgb(ground.pixel(ground.width() / 2, ground.height() / 2));
  // The most contrasting pixel of the glyphs drawn in c against the ground
  // under it; the pixels touched too when asked and c tells them.
  QPainter& q = Scratch(ground.size());
  auto reached = [&](const QColor& c, bool readShares) {
    q.resetTransform();
    q.setCompositionMode(QPainter::CompositionMode_Source);
    q.drawImage(0, 0, ground);
    q.setCompositionMode(QPainter::CompositionMode_SourceOver);
    q.setTransform(toArea);
    DrawRun(q, r, false, c);
    const QImage& trial = scratch_;
    if (readShares) touched.clear();
    bool told = true;
    double best = 1;
    const int w = ground.width(), rows = ground.height();
    const int ink[3] = {c.red(), c.green(), c.blue()};
    for (int y = 0; y < rows; ++y) {
      const auto* t = reinterpret_cast<const QRgb*>(trial.constScanLine(y));
      const auto* g = reinterpret_cast<const QRgb*>(ground.constScanLine(y));
      for (int x = 0; x < w; ++x) {
        if (t[x] == g[x]) continue;
        const double k = ColourContrast(WinOfRgb(t[x]), WinOfRgb(g[x]));
        if (k > best) {
          best = k;
          under = WinOfRgb(g[x]);
        }
        if (!readShares) continue;
        // The channel where ink and ground lie furthest apart tells the
        // share best; 48 of 255 apart tell it within about 1 %.
        const int was[3] = {qRed(g[x]), qGreen(g[x]), qBlue(g[x])};
        const int now[3] = {qRed(t[x]), qGreen(t[x]), qBlue(t[x])};
        int ch = 0;
        for (int i = 1; i < 3; ++i)
          if (std::abs(ink[i] - was[i]) > std::abs(ink[ch] - was[ch])) ch = i;
        if (std::abs(ink[ch] - was[ch]) < 48) told = false;
        else touched.push_back({g[x], std::clamp(float(now[ch] - was[ch]) / float(ink[ch] - was[ch]), 0.f, 1.f)});
      }
    }
    if (!told) touched.clear();
    return best;
  };
  // The contrast c would reach by the shares read: each touched pixel
  // blends c into its ground by its share.
  auto foreseen = [&](const QColor& c) {
    double best = 1;
    for (const Touch& p : touched) {
      auto mix = [&](int ground, int ink) { return static_cast<uint32_t>(std::lround(ground + p.share * (ink - ground))); };
      const uint32_t drawn = mix(qRed(p.ground), c.red()) | mix(qGreen(p.ground), c.green()) << 8 |
                             mix(qBlue(p.ground), c.blue()) << 16;
      best = std::max(best, ColourContrast(drawn, WinOfRgb(p.ground)));
    }
    return best;
  };
  auto keep = [&](const QColor& c) { return inks_.emplace(key, Ink{c, r.aliased}).first->second; };

  // Smoothed, then, for glyphs too small or thin for any shade to reach
  // it smoothed, on whole pixels.
  const QColor hsl = ink.toHsl();
  auto shade = [&](int l) { return QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), l).toRgb(); };
  for (bool aliased : {false, true}) {
    r.aliased = aliased;
    if (reached(ink, true) >= TextContrast) return keep(ink);
    const bool lighter = ColourContrast(0xFFFFFF, under) > ColourContrast(0x000000, under);
    if (touched.empty()) {
      // The given colour too near its ground to tell: black or white tells.
      reached(lighter ? QColor(Qt::white) : QColor(Qt::black), true);
      if (touched.empty()) return keep(ink);  // no glyph there (blanks)
    }
    // Lightness goes away from the ground's side, hue and saturation stay;
    // the contrast grows with each step once past the ground, so the least
    // step foreseen to reach is found by halving, then drawn to be sure,
    // going on from there until a drawing reaches.
    const int end = lighter ? 255 : 0, dir = lighter ? 1 : -1;
    int fails = hsl.lightness(), reaches = end;
    if (foreseen(shade(end)) >= TextContrast) {
      while (std::abs(reaches - fails) > 1) {
        const int mid = (reaches + fails) / 2;
        (foreseen(shade(mid)) >= TextContrast ? reaches : fails) = mid;
      }
    }
    for (int l = reaches, step = 1;; l += dir * step, step *= 2) {
      if ((l - end) * dir > 0) l = end;
      if (reached(shade(l), false) >= TextContrast) return keep(shade(l));
      if (l == end) break;
    }
  }
  // No colour reads there (a ground between light and dark): the best of
  // the given one, black and white.
  QColor best = ink;
  double most = reached(ink, false);
  for (const QColor& c : {QColor(Qt::black), QColor(Qt::white)})
    if (const double k = reached(c, false); k > most) {
      most = k;
      best = c;
    }
  return keep(best);
}

void QtCanvas::TextOut(int x, int y, const std::string& text) {
  if (!image_ || text.empty()) return;
  const QFontMetrics& m = Metrics();
  TextRun r;
  r.x = x;
  r.y = y;
  r.s = Q(text);
  r.advance = Advance(r.s, text);
  r.height = m.height();
  r.ascent = m.ascent();
  r.escapement = Font.escapement;
  r.opaque = Brush.style == BrushStyle::Solid;
  r.brush = QColorFromWin(Brush.colour);
  r.outline = Font.escapement != 0 ? &TextPath(r.s, m.ascent()) : nullptr;
  const QColor ink = QColorFromWin(Font.colour);
  Paint([&](QPainter& p) {
    if (!(TextContrast > 0)) return DrawRun(p, r, true, ink);
    // Every painter of the canvas paints one of its images (P).
    const Ink drawn = ReadableInk(*static_cast<const QImage*>(p.device()), r, ink);
    TextRun as = r;
    as.aliased = drawn.aliased;
    DrawRun(p, as, true, drawn.colour);
  });
}
