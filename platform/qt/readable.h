#pragma once
// Colours that read on the background they are drawn on, whatever palette
// the desktop gives or skin the user picks.
#include <QColor>
#include <QPalette>

class QWidget;

// Contrast of two colours as the web's accessibility guidelines measure it:
// (lighter luminance + 0.05) / (darker luminance + 0.05), 1 (same) to 21
// (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// Contrast that ordinary text needs to read well (the guidelines' 4.5 : 1).
inline constexpr double kReadableContrast = 4.5;

// want where it reads on background; else black or white, whichever reads
// better. For plain text, whose colour carries no meaning of its own.
QColor ReadableText(const QColor& want, const QColor& background);

// want where it reads on background; else the same hue made lighter (on a
// dark background) or darker (on a light one) until it reads. For text whose
// colour says something (a blue mark stays blue).
QColor ReadableAccent(const QColor& want, const QColor& background);

// The colour of the background a widget's text is drawn on: for the text of
// an edit (role Text) or a button (ButtonText) the widget's own; for a
// label's (WindowText) that of the first of the widget and its ancestors
// that paints a background, its window at the latest.
QColor BackgroundUnder(const QWidget* w, QPalette::ColorRole textRole = QPalette::WindowText);

// Draws w's text (of the palette role textRole; for a group box its title
// alone) in want on a light background where it reads there as on the light
// faces it was chosen for (3 : 1; pure red on a desktop's light grey has
// 3.5), and else, on a dark background always, in want or the same hue made
// lighter or darker until it reads (ReadableAccent). It stays so whenever the
// desktop's palette, the style or a skin changes that background. A later
// call gives the widget another colour.
void SetAccentText(QWidget* w, const QColor& want, QPalette::ColorRole textRole = QPalette::WindowText);

// Gives an edit control the background colour and a text colour that reads
// on it: the desktop palette's text colour where it does, else black or white.
void SetEditBackground(QWidget* edit, const QColor& background);
