#pragma once
// Colours that read on the background they are drawn on, whatever palette
// the desktop gives or skin the user picks.
#include <QColor>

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

// Gives an edit control the background colour and a text colour that reads
// on it: the desktop palette's text colour where it does, else black or white.
void SetEditBackground(QWidget* edit, const QColor& background);
