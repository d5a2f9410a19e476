#pragma once
// What Qt's HTML reader (QTextDocument::setHtml) builds from a text, counted
// as leniently as Qt reads it: a '<' always opens a tag, even before a blank
// or inside a script; a tag's name and values are words that may be quoted
// and hold character references; a name that runs into a '<' swallows what
// follows up to the '>'; a cell or row outside a table gets a table made
// around it; only what lies between <!--StartFragment--> and
// <!--EndFragment--> is read when they are there. The counts are of the
// elements Qt makes of that, so markup Qt reads as a table or as nesting is
// counted as one whatever it looks like.
#include <QStringView>

struct HtmlShape {
  // The most elements one element sits in.
  int depth = 0;
  // The elements Qt steps through: for every element and text it makes,
  // those it sits in (Qt walks them for its styles and again as it builds
  // the document), and those it walks up through to find where a tag
  // goes. Qt's reading costs time in proportion to this.
  long long levels = 0;
  // Rows × columns of every table Qt makes, an upper bound: Qt makes a cell
  // for every place of a table's grid, spanned or not.
  long long tableCells = 0;
  // The counting stopped early, past maxDepth or maxLevels, or where what
  // Qt builds turns on a blank a style sheet may keep or not: depth and
  // levels are then no bound, tableCells is not counted.
  bool stopped = false;
};

// The shape of the text Qt would build. It stops counting once the depth
// passes maxDepth or the levels pass maxLevels, so that its own work stays
// within the text's length times a constant.
HtmlShape ShapeOfHtml(QStringView html, int maxDepth, long long maxLevels);
