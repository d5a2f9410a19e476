#pragma once
// Shows a RichDocument in a QTextEdit and reads an edited one back. User text
// always goes in as text, never as HTML.
#include <QStringView>
#include <functional>
#include <limits>
#include <string_view>

#include "platform/richdocument.h"

class QPaintDevice;
class QTextCursor;
class QTextDocument;
class QTextEdit;

// Whether the text holds an overlong word: more than 1000 UTF-16 units in
// a row where Qt's own line breaking (QTextBoundaryFinder) finds no place
// to break a line. Qt lays such a word out by words at a cost of the square
// of its length; a control that shows one breaks its lines anywhere.
bool HasOverlongWord(QStringView text);
bool HasOverlongWord(std::u32string_view text);

// Makes the document break its lines anywhere when overlong, and between
// words again when not (and it was this that made it break anywhere). A
// wrap mode its owner chose other than by words stays.
void SetWrapForWords(QTextDocument* doc, bool overlong);

// Runs a change the program makes to a document's text: it leaves no step
// to undo, and what was there before can no longer be undone either (a
// rich edit forgets its history when its content is replaced), so 撤销
// reaches only what the user typed since.
void WithoutUndo(QTextDocument* doc, const std::function<void()>& change);

// Replaces the content of doc with the rich document (without undo history).
// keepBoxLinesWhole: the lines of a box chart are laid as KeepBoxLinesWhole
// leaves them, as they go in. A text holding an overlong word
// (HasOverlongWord) wraps at any character, not only between words, so
// that its layout costs the same for every character.
void FillTextDocument(QTextDocument* doc, const RichDocument& rich, bool keepBoxLinesWhole = false);
void ShowRichDocument(QTextEdit* edit, const RichDocument& rich, bool keepBoxLinesWhole = false);

// Whether a text control can show a document. Qt's layout of a text control
// does not come back from a document taller than about 8.4 million pixels,
// so a document whose height may pass a safe part of that at the least
// width the control can be given (EstimatedTextHeight at LeastTextWidth)
// is not to be shown: the control may be narrowed after the text went in.
bool FitsTextEdit(const QTextEdit* edit, const RichDocument& rich);
// The least width in pixels of the text area of a text control: the control
// at its least width, less its frame, a vertical scroll bar and the
// document's margins.
double LeastTextWidth(const QTextEdit* edit);
// An upper bound of the height in pixels of the document laid out at width
// pixels on the device (the screen when null), from the advance and line
// height of each of its characters in the face Qt draws it in (the one
// asked for, or the one fontconfig gives for what that face lacks) and the
// places a line may break; a face whose metrics Qt cannot give (a negative
// or too small height, past some tens of thousands of pixels) counts two of
// its sizes a line. Once the bound passes enough pixels it stops reading and
// gives back what it has, above enough.
double EstimatedTextHeight(const RichDocument& rich, double width, const QPaintDevice* device = nullptr,
                           double enough = std::numeric_limits<double>::infinity());

// Keeps the lines of a box chart whole when the control wraps its text at
// its width: every paragraph up to the last one holding a box-drawing
// character (the header and the box), any later one holding such a
// character, and the rule lines of '-' or '=' are never broken; the long
// paragraphs of text after the chart still wrap. A pane narrower than a box
// line scrolls sideways. Leaves no step to undo.
void KeepBoxLinesWhole(QTextDocument* doc);

// The content of a text document as a rich document. Attributes equal to the
// given defaults read back as size 0 and font "", text without a foreground
// as the automatic colour; sizes and indents past what a rich document holds
// as the largest it holds.
RichDocument ReadTextDocument(const QTextDocument* doc, const std::string& defaultFont,
                              int defaultSize);
RichDocument ReadRichDocument(const QTextEdit* edit);

// Inserts a rich document at the cursor, in place of its selection, as one
// step to undo. The text up to the first break joins the cursor's paragraph,
// which keeps its format; each later paragraph takes its own.
void InsertRichDocument(QTextCursor& cursor, const RichDocument& rich);

// Whether the document holds an overlong word once the inserted text
// replaces the cursor's selection: the text before the selection joins the
// inserted text's first line and that after it its last.
bool OverlongOnceInserted(const QTextCursor& at, const RichDocument& inserted);
