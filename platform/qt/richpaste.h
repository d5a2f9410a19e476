#pragma once
// Pasting into a rich edit: what the clipboard offers as RTF or HTML arrives
// as the text, faces, sizes, styles and colours a RichDocument holds, one
// paragraph to a line; plain text is taken when nothing richer is there.
// Nothing an HTML text names (an image, a style sheet, a link) is loaded and
// nothing in it is run.
#include <QTextDocument>
#include <QTextEdit>
#include <functional>
#include <string>

#include "platform/richdocument.h"

class QMimeData;

// A text document that loads nothing: every image, style sheet or other
// resource a text names reads as missing. Requests counts what was asked.
class TextOnlyDocument : public QTextDocument {
 public:
  using QTextDocument::QTextDocument;
  int Requests() const { return requests_; }

 protected:
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  int requests_ = 0;
};

// An HTML text as a rich document whose default font and size (points) are
// the given ones. Images are left out; a table reads as its rows, one to a
// line, its cells apart by a tab; a link keeps its text; a text background
// colour is kept; black text is in the automatic colour and a white
// background none, as a page's own. Sizes in any CSS unit are worked out
// against their parents and kept in whole points (PrepareHtml); a text past
// PrepareHtml's bounds reads as its plain text.
RichDocument HtmlToRichDocument(const QString& html, const std::string& font, int size);

// The richest text of a clipboard's or a drop's data: RTF (text/rtf,
// application/rtf, text/richtext), else HTML, else plain text (in the
// default attributes). HTML past PrepareHtml's bounds gives its plain text:
// the data's own, else what the HTML shows. None when the data holds no text.
enum class PastedKind { None, Rich, Text };
PastedKind PastedDocument(const QMimeData* data, const std::string& font, int size, RichDocument& out);

// A rich edit whose paste and drop take RTF and HTML as PastedDocument reads
// them, at the cursor, as one step to undo. A paste that would make the text
// too tall for the control to show (FitsTextEdit) is not made: tooLong is
// told what was refused, and the text stays as it was.
class RichPasteEdit : public QTextEdit {
 public:
  explicit RichPasteEdit(QWidget* parent = nullptr);
  void SetTooLong(std::function<void(const RichDocument& pasted)> tooLong) { tooLong_ = std::move(tooLong); }

 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  std::function<void(const RichDocument&)> tooLong_;
};
