#pragma once
// What of a pasted HTML text Qt's HTML reader is given. Qt's reader keeps
// sizes only in whole pixels and points, each alone, and costs time past
// any bound on some shapes (the square of the nesting depth, a cell for
// every place a row or column span covers, work for every image), all on
// the window's thread. So before Qt reads a text, it is looked over once:
//  - every character size its tags and styles give (in any CSS unit, or as
//    a step such as <h1>, <big>, <font size=5>, "x-large", "larger") is
//    worked out against the element's parent and written as whole points,
//    within 1 .. kMaxRichSize, on the element itself;
//  - images, which the remark leaves out, are taken out;
//  - a table is written as lines of text, a row to a line and its cells
//    apart by a tab (TableLines), so Qt is never given one;
//  - <mark> is written as text on yellow, as a browser shows it;
//  - a text longer than kMaxPastedHtmlChars, nested deeper than
//    kMaxPastedHtmlDepth elements, or whose tables span more than
//    kMaxPastedTableCells cells is not given to Qt at all; the nesting and
//    the tables are counted as Qt builds them from what it is to read
//    (ShapeOfHtml), however broken the markup, and so are the elements Qt
//    steps through (kMaxPastedHtmlLevels).
#include <QString>

// Bounds of an HTML text Qt reads (counted on the text as it came). Within
// them Qt reads any shape of text in about half a second at the most (the
// paste benchmark's rows); past them the nesting alone costs Qt seconds to
// minutes, the square of the depth, and the spans a cell for each place.
inline constexpr qsizetype kMaxPastedHtmlChars = 1 << 19;  // UTF-16 units
inline constexpr int kMaxPastedHtmlDepth = 1024;            // elements open at once
inline constexpr long long kMaxPastedTableCells = 20000;    // rows × columns of every table
// Elements Qt steps through as it reads (HtmlShape::levels), some 30 ns
// each: a tenth of a second.
inline constexpr long long kMaxPastedHtmlLevels = 4000000;

struct PastedHtml {
  bool withinBounds = false;
  QString html;  // what Qt is to read (empty when not within the bounds)
};

// The text as Qt is to read it, in a document whose default size is
// defaultPoints.
PastedHtml PrepareHtml(const QString& html, int defaultPoints);

// The text an HTML text shows, without its markup: character references
// decoded, runs of white space as one blank, a line for each paragraph,
// line break, list item or table row, a tab after each cell; the content of
// scripts, style sheets and the head left out. For a text Qt is not given.
QString HtmlPlainText(const QString& html);
