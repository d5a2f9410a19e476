#include "platform/qt/richtextbridge.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <functional>
#include <vector>

#include "platform/gbk.h"
#include "platform/qt/qtstring.h"

namespace {

QTextCharFormat CharFormat(const RichAttr& a, const RichDocument& doc) {
  QTextCharFormat f;
  f.setForeground(QColorFromWin(a.colour));
  f.setFontWeight(a.bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(a.italic);
  f.setFontUnderline(a.underline);
  f.setFontStrikeOut(a.strikeOut);
  f.setFontPointSize(a.size > 0 ? a.size : doc.DefaultSize());
  f.setFontFamilies(QStringList{Q(a.font.empty() ? doc.DefaultFont() : a.font)});
  return f;
}

QTextBlockFormat BlockFormat(const RichParaFormat& p) {
  QTextBlockFormat f;
  f.setTextIndent(p.firstIndent);
  f.setLeftMargin(p.leftIndent);
  switch (p.align) {
    case RichAlign::Left: f.setAlignment(Qt::AlignLeft); break;
    case RichAlign::Centre: f.setAlignment(Qt::AlignHCenter); break;
    case RichAlign::Right: f.setAlignment(Qt::AlignRight); break;
  }
  return f;
}

QString ToQString(std::u32string_view chars) {
  return QString::fromUcs4(chars.data(), static_cast<qsizetype>(chars.size()));
}

bool HasBoxChar(const QString& s) {
  for (QChar c : s)
    if (c.unicode() >= 0x2500 && c.unicode() <= 0x257F) return true;
  return false;
}

bool IsRuleLine(const QString& s) {
  const QString t = s.trimmed();
  if (t.size() < 2) return false;
  for (QChar c : t)
    if (c != QChar('-') && c != QChar('=')) return false;
  return true;
}

// Which lines of a text keep whole when the control wraps: every line up to
// the last one holding a box-drawing character (the header and the box),
// any later one holding such a character, and the rule lines.
std::vector<bool> WholeLines(const QStringList& lines) {
  qsizetype lastBox = -1;
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (HasBoxChar(lines[i])) lastBox = i;
  std::vector<bool> whole(static_cast<size_t>(lines.size()));
  for (qsizetype i = 0; i < lines.size(); ++i)
    whole[static_cast<size_t>(i)] = i <= lastBox || HasBoxChar(lines[i]) || IsRuleLine(lines[i]);
  return whole;
}

void Fill(QTextDocument* doc, const RichDocument& rich, bool keepBoxLinesWhole) {
  doc->clear();
  QFont base(Q(rich.DefaultFont()));
  base.setPointSize(rich.DefaultSize());
  doc->setDefaultFont(base);
  QTextCursor cur(doc);
  cur.beginEditBlock();
  const auto& paras = rich.Paragraphs();
  std::u32string_view text(rich.Chars());
  std::vector<bool> whole;
  if (keepBoxLinesWhole) whole = WholeLines(ToQString(text).split(QChar('\n')));
  // The format of line n: its paragraph's, kept whole where the box needs it.
  auto lineFormat = [&](size_t n) {
    QTextBlockFormat f = BlockFormat(paras[std::min(n, paras.size() - 1)]);
    if (n < whole.size() && whole[n]) f.setNonBreakableLines(true);
    return f;
  };
  size_t para = 0;
  cur.setBlockFormat(lineFormat(0));
  for (const RichSpan& s : rich.Spans()) {
    QTextCharFormat cf = CharFormat(s.attr, rich);
    size_t from = s.start;
    size_t end = s.start + s.length;
    while (from < end) {
      size_t nl = text.find(U'\n', from);
      size_t to = (nl == std::u32string_view::npos || nl >= end) ? end : nl;
      if (to > from) cur.insertText(ToQString(text.substr(from, to - from)), cf);
      if (to < end) {
        ++para;
        cur.insertBlock(lineFormat(para), cf);
        from = to + 1;
      } else {
        from = to;
      }
    }
  }
  cur.endEditBlock();
}

}  // namespace

void WithoutUndo(QTextDocument* doc, const std::function<void()>& change) {
  // Switching undo off empties its history; the change leaves none either.
  const bool undo = doc->isUndoRedoEnabled();
  doc->setUndoRedoEnabled(false);
  change();
  doc->setUndoRedoEnabled(undo);
}

void FillTextDocument(QTextDocument* doc, const RichDocument& rich, bool keepBoxLinesWhole) {
  WithoutUndo(doc, [&] { Fill(doc, rich, keepBoxLinesWhole); });
}

void KeepBoxLinesWhole(QTextDocument* doc) {
  QStringList lines;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) lines.append(b.text());
  const std::vector<bool> keep = WholeLines(lines);
  WithoutUndo(doc, [&] {
    // One edit block: the document lays itself out once, not once a line.
    QTextCursor all(doc);
    all.beginEditBlock();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
      const bool whole = keep[static_cast<size_t>(b.blockNumber())];
      if (b.blockFormat().nonBreakableLines() == whole) continue;
      QTextCursor c(b);
      QTextBlockFormat f;
      f.setNonBreakableLines(whole);
      c.mergeBlockFormat(f);
    }
    all.endEditBlock();
  });
}

void ShowRichDocument(QTextEdit* edit, const RichDocument& rich, bool keepBoxLinesWhole) {
  FillTextDocument(edit->document(), rich, keepBoxLinesWhole);
  QTextCursor c = edit->textCursor();
  c.setPosition(0);
  edit->setTextCursor(c);
}

RichDocument ReadTextDocument(const QTextDocument* doc, const std::string& defaultFont,
                              int defaultSize) {
  RichDocument rich;
  rich.SetDefaultFont(defaultFont, defaultSize);
  bool first = true;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    QTextBlockFormat bf = b.blockFormat();
    RichParaFormat pf;
    pf.firstIndent = static_cast<int>(bf.textIndent());
    pf.leftIndent = static_cast<int>(bf.leftMargin());
    Qt::Alignment al = bf.alignment();
    pf.align = (al & Qt::AlignHCenter) ? RichAlign::Centre
               : (al & Qt::AlignRight) ? RichAlign::Right : RichAlign::Left;
    if (!first) rich.Append("\n");
    rich.SetParaFormat(pf);
    first = false;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      QTextFragment frag = it.fragment();
      if (!frag.isValid()) continue;
      QTextCharFormat cf = frag.charFormat();
      RichAttr a;
      a.colour = cf.foreground().style() == Qt::NoBrush ? 0 : WinFromQColor(cf.foreground().color());
      a.bold = cf.fontWeight() >= QFont::Bold;
      a.italic = cf.fontItalic();
      a.underline = cf.fontUnderline();
      a.strikeOut = cf.fontStrikeOut();
      int size = static_cast<int>(cf.fontPointSize() + 0.5);
      a.size = (size <= 0 || size == defaultSize) ? 0 : size;
      QStringList fam = cf.fontFamilies().toStringList();
      std::string family = fam.isEmpty() ? std::string() : S(fam.first());
      a.font = (family.empty() || family == defaultFont) ? std::string() : family;
      rich.InsertAttr() = a;
      QString t = frag.text();
      // Qt keeps line separators (U+2028) for soft breaks; they are breaks here.
      t.replace(QChar(0x2028), QChar('\n'));
      rich.Append(S(t));
    }
  }
  return rich;
}

RichDocument ReadRichDocument(const QTextEdit* edit) {
  QFont f = edit->document()->defaultFont();
  return ReadTextDocument(edit->document(), S(f.family()), f.pointSize() > 0 ? f.pointSize() : 9);
}
