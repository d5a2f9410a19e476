#include "platform/qt/readable.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include "platform/canvas.h"
#include "platform/qt/qtstring.h"

double ContrastRatio(const QColor& a, const QColor& b) { return ColourContrast(WinFromQColor(a), WinFromQColor(b)); }

QColor ReadableText(const QColor& want, const QColor& background) {
  if (ContrastRatio(want, background) >= kReadableContrast) return want;
  const QColor black(0, 0, 0), white(255, 255, 255);
  return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

QColor ReadableAccent(const QColor& want, const QColor& background) {
  if (ContrastRatio(want, background) >= kReadableContrast) return want;
  // Lightness goes away from the background's side in steps of 1/255 until
  // the colour reads; hue and saturation stay.
  const bool lighter = ContrastRatio(QColor(255, 255, 255), background) >= ContrastRatio(QColor(0, 0, 0), background);
  const QColor hsl = want.toHsl();
  const int hue = hsl.hslHue(), sat = hsl.hslSaturation();
  for (int l = hsl.lightness(); l >= 0 && l <= 255; l += lighter ? 1 : -1) {
    const QColor c = QColor::fromHsl(hue, sat, l).toRgb();
    if (ContrastRatio(c, background) >= kReadableContrast) return c;
  }
  return ReadableText(want, background);
}

void SetEditBackground(QWidget* edit, const QColor& background) {
  QPalette pal = edit->palette();
  pal.setColor(QPalette::Base, background);
  // The text colour the desktop gives edits, not one set here before.
  const QColor desktopText = QApplication::palette(edit).color(QPalette::Text);
  pal.setColor(QPalette::Text, ReadableText(desktopText, background));
  edit->setPalette(pal);
}

QColor BackgroundUnder(const QWidget* w, QPalette::ColorRole textRole) {
  if (textRole == QPalette::Text) return w->palette().color(QPalette::Base);
  if (textRole == QPalette::ButtonText) return w->palette().color(QPalette::Button);
  // Under a skin a window's background reaches its own palette but not its
  // children's, so the palette of the widget that paints it is asked.
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (p->isWindow() || p->autoFillBackground() || p->testAttribute(Qt::WA_StyledBackground))
      return p->palette().color(p->backgroundRole());
  return w->palette().color(QPalette::Window);
}

namespace {

// Contrast at which a text colour of the program's own stays as it is on a
// light background.
constexpr double kLightFaceContrast = 3.0;

// Holds a widget's accent colour and gives it again as what lies under the
// widget changes. A child of the widget, so it goes with it.
class AccentKeeper : public QObject {
 public:
  AccentKeeper(QWidget* w, const QColor& want, QPalette::ColorRole role) : QObject(w), w_(w), want_(want), role_(role) {
    setObjectName(QStringLiteral("accentKeeper"));
    w->installEventFilter(this);
  }
  void Want(const QColor& want, QPalette::ColorRole role) {
    want_ = want;
    role_ = role;
    Apply();
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != w_ && e->type() == QEvent::Show) return false;
    switch (e->type()) {
      case QEvent::Show:
        // Every window above it is polished now and has its skin's
        // background. A widget under a style sheet hears of no change of
        // the desktop's palette; its window does.
        if (window_ != w_->window()) {
          if (window_) window_->removeEventFilter(this);
          window_ = w_->window();
          if (window_ != w_) window_->installEventFilter(this);
        }
        Apply();
        break;
      case QEvent::PaletteChange:
      case QEvent::ApplicationPaletteChange:
      case QEvent::StyleChange:
        // Once the change has reached every widget, the window under this
        // one too; a change that finds the colour as it is changes nothing,
        // so the change made here ends there.
        if (!pending_) {
          pending_ = true;
          QMetaObject::invokeMethod(
              this,
              [this] {
                pending_ = false;
                Apply();
              },
              Qt::QueuedConnection);
        }
        break;
      default: break;
    }
    return false;
  }

 private:
  void Apply() {
    const QColor under = BackgroundUnder(w_, role_);
    const bool light = ContrastRatio(QColor(0, 0, 0), under) >= ContrastRatio(QColor(255, 255, 255), under);
    const QColor c = light && ContrastRatio(want_, under) >= kLightFaceContrast ? want_ : ReadableAccent(want_, under);
    if (qobject_cast<QGroupBox*>(w_)) {
      // A sheet of the group box's own: a palette would colour the controls
      // inside it too.
      const QString sheet = QStringLiteral("QGroupBox { color: %1; }").arg(c.name());
      if (w_->styleSheet() != sheet) w_->setStyleSheet(sheet);
      return;
    }
    QPalette p = w_->palette();
    p.setColor(role_, c);
    w_->setPalette(p);  // nothing happens when it is the palette the widget has
  }

  QWidget* w_;
  QColor want_;
  QPalette::ColorRole role_;
  QPointer<QWidget> window_;  // the window it was last shown in
  bool pending_ = false;
};

}  // namespace

void SetAccentText(QWidget* w, const QColor& want, QPalette::ColorRole textRole) {
  AccentKeeper* keeper = nullptr;
  for (QObject* o : w->children())
    if (o->objectName() == QLatin1String("accentKeeper")) keeper = dynamic_cast<AccentKeeper*>(o);
  if (!keeper) keeper = new AccentKeeper(w, want, textRole);
  keeper->Want(want, textRole);
}
