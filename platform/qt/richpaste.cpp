#include "platform/qt/richpaste.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QVariant>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/gbk.h"
#include "platform/qt/pastedhtml.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/richtextbridge.h"
#include "platform/rtf.h"

QVariant TextOnlyDocument::loadResource(int, const QUrl&) {
  ++requests_;
  return QVariant();
}

namespace {

// Characters a document keeps for what is not text: an image or other
// object (U+FFFC), the edges of a frame or table (U+FDD0, U+FDD1) and
// paragraph separators inside a block (U+2029); and the control characters
// but the tab and the break.
bool IsText(char32_t c) {
  if (c == 0xFFFC || c == 0xFDD0 || c == 0xFDD1 || c == 0x2029) return false;
  return c >= 0x20 || c == '\t' || c == '\n';
}

// The document without the characters IsText leaves out.
RichDocument TextOnly(const RichDocument& in) {
  bool clean = true;
  for (char32_t c : in.Chars())
    if (!IsText(c)) {
      clean = false;
      break;
    }
  if (clean) return in;
  RichDocument out;
  out.SetDefaultFont(in.DefaultFont(), in.DefaultSize());
  const auto& paras = in.Paragraphs();
  out.SetParaFormat(paras[0]);
  std::u32string_view text(in.Chars());
  size_t para = 0;
  for (const RichSpan& s : in.Spans()) {
    out.InsertAttr() = s.attr;
    std::string run;
    for (size_t i = s.start; i < s.start + s.length; ++i) {
      const char32_t c = text[i];
      if (!IsText(c)) continue;
      if (c == '\n') {
        out.Append(run + "\n");
        run.clear();
        out.SetParaFormat(paras[std::min(++para, paras.size() - 1)]);
      } else {
        Utf8Append(run, c);
      }
    }
    out.Append(run);
  }
  out.InsertAttr() = RichAttr{};
  return out;
}

// Sizes left in whole pixels (a style sheet's) as points, which is what a
// rich document keeps: 96 pixels an inch, 72 points an inch. Every other
// size PrepareHtml gave in points already, steps such as <h1> included, so
// Qt's own step of a fragment counts no more.
void PixelsInPoints(QTextDocument& doc) {
  std::vector<std::pair<std::pair<int, int>, double>> changes;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.isValid()) continue;
      const QTextCharFormat cf = f.charFormat();
      if (cf.hasProperty(QTextFormat::FontPixelSize) && cf.intProperty(QTextFormat::FontPixelSize) > 0)
        changes.push_back({{f.position(), f.length()}, cf.intProperty(QTextFormat::FontPixelSize) * 72.0 / 96.0});
    }
  }
  QTextCursor c(&doc);
  for (const auto& [range, points] : changes) {
    c.setPosition(range.first);
    c.setPosition(range.first + range.second, QTextCursor::KeepAnchor);
    QTextCharFormat cf;
    cf.setFontPointSize(points);
    c.mergeCharFormat(cf);
  }
}

// The clipboard types that carry RTF, as office suites and browsers name it.
constexpr const char* kRtfTypes[] = {"text/rtf", "application/rtf", "text/richtext"};

bool FromRtf(const QMimeData* data, RichDocument& out) {
  for (const char* type : kRtfTypes) {
    if (!data->hasFormat(QString::fromLatin1(type))) continue;
    const QByteArray bytes = data->data(QString::fromLatin1(type));
    const std::string_view rtf(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (LooksLikeRtf(rtf) && ReadRtf(rtf, out)) return true;
  }
  return false;
}

}  // namespace

namespace {

// An HTML text PrepareHtml gave as a rich document.
RichDocument ReadPreparedHtml(const QString& prepared, const std::string& font, int size) {
  TextOnlyDocument doc;
  QFont base(Q(font));
  base.setPointSize(size);
  doc.setDefaultFont(base);
  doc.setHtml(prepared);
  PixelsInPoints(doc);
  RichDocument read = ReadTextDocument(&doc, font, size);
  // Black is the colour a browser gives a page's text that names none, and
  // what Chromium writes on every paragraph it copies; white is the page's
  // own background, which Chromium writes on a part of a paragraph it
  // copies. Here they are the automatic colour and no background, which
  // look the same on a light palette and still read on a dark one. What a
  // text control of this program copies (Qt's own rich text) keeps the
  // colours it was given.
  if (!prepared.contains(QLatin1StringView("name=\"qrichtext\""))) {
    read.ChangeAttrs([](RichAttr& a) {
      if (a.colour == 0x000000) a.colour = kAutoColour;
      if (a.background == 0xFFFFFF) a.background = kAutoColour;
    });
  }
  return TextOnly(read);
}

}  // namespace

RichDocument HtmlToRichDocument(const QString& html, const std::string& font, int size) {
  if (size <= 0) size = 9;
  const PastedHtml prepared = PrepareHtml(html, size);
  if (prepared.withinBounds) return ReadPreparedHtml(prepared.html, font, size);
  RichDocument plain;
  plain.SetDefaultFont(font, size);
  plain.Append(S(HtmlPlainText(html)));
  return TextOnly(plain);
}

PastedKind PastedDocument(const QMimeData* data, const std::string& font, int size, RichDocument& out) {
  out.SetDefaultFont(font, size);
  out.Clear();
  if (!data) return PastedKind::None;
  if (FromRtf(data, out)) {
    out = TextOnly(out);
    if (!out.Empty()) return PastedKind::Rich;
  }
  QString text;
  if (data->hasHtml()) {
    const QString html = data->html();
    const PastedHtml prepared = PrepareHtml(html, size > 0 ? size : 9);
    if (prepared.withinBounds) {
      out = ReadPreparedHtml(prepared.html, font, size > 0 ? size : 9);
      if (!out.Empty()) return PastedKind::Rich;
    } else {
      // Too much for Qt to read as HTML: its text, as the clipboard gives
      // it or as the HTML shows it.
      text = data->hasText() ? data->text() : HtmlPlainText(html);
    }
  }
  out.Clear();
  if (text.isEmpty() && data->hasText()) text = data->text();
  out.Append(S(text));
  out = TextOnly(out);
  return out.Empty() ? PastedKind::None : PastedKind::Text;
}

RichPasteEdit::RichPasteEdit(QWidget* parent) : QTextEdit(parent) {}

bool RichPasteEdit::canInsertFromMimeData(const QMimeData* source) const {
  if (!source) return false;
  for (const char* type : kRtfTypes)
    if (source->hasFormat(QString::fromLatin1(type))) return true;
  return source->hasHtml() || (source->hasText() && !source->text().isEmpty());
}

void RichPasteEdit::insertFromMimeData(const QMimeData* source) {
  if (isReadOnly()) return;
  const QFont f = document()->defaultFont();
  const std::string font = S(f.family());
  const int size = f.pointSize() > 0 ? f.pointSize() : 9;
  RichDocument pasted;
  const PastedKind kind = PastedDocument(source, font, size, pasted);
  if (kind == PastedKind::None) return;
  // What the control would hold afterwards, as far as its height goes.
  RichDocument after = ReadRichDocument(this);
  after.AppendDocument(pasted);
  if (!FitsTextEdit(this, after)) {
    if (tooLong_) tooLong_(pasted);
    return;
  }
  QTextCursor c = textCursor();
  // Laid out by words, an overlong word costs the square of its length:
  // the text breaks anywhere before it goes in.
  SetWrapForWords(document(), OverlongOnceInserted(c, pasted));
  if (kind == PastedKind::Rich) {
    InsertRichDocument(c, pasted);
  } else {
    // Plain text takes the attributes at the cursor, as typing does.
    c.insertText(Q(pasted.PlainText("\n")));
  }
  setTextCursor(c);
  ensureCursorVisible();
}
