#pragma once
// Shows a RichDocument in a QTextEdit and reads an edited one back. User text
// always goes in as text, never as HTML.
#include "platform/richdocument.h"

class QTextDocument;
class QTextEdit;

// Replaces the content of doc with the rich document.
void FillTextDocument(QTextDocument* doc, const RichDocument& rich);
void ShowRichDocument(QTextEdit* edit, const RichDocument& rich);

// The content of a text document as a rich document. Attributes equal to the
// given defaults read back as size 0 and font "".
RichDocument ReadTextDocument(const QTextDocument* doc, const std::string& defaultFont,
                              int defaultSize);
RichDocument ReadRichDocument(const QTextEdit* edit);
