#include "platform/qt/readable.h"

#include <QApplication>
#include <QPalette>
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
