#include "platform/qt/richtextbridge.h"

#include <QFontMetricsF>
#include <QScrollBar>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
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

// Longest stretch of characters (code points) the control may keep on one
// line by its word rule before it breaks anywhere. Qt looks for the end of a
// word once for every line the word fills, so a word of n characters costs
// n^2 / (characters per line); past this length the document breaks its
// lines anywhere instead, which costs the same for every character.
constexpr size_t kLongestWord = 1000;

// True when the text holds a stretch longer than kLongestWord without a
// blank, a hyphen, a line end or a CJK character (each a place to wrap).
// Errs towards true: the price is only that words break at any character.
bool HasOverlongWord(std::u32string_view text) {
  size_t run = 0;
  for (char32_t c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '-' || c >= 0x2E80) {
      run = 0;
    } else if (++run > kLongestWord) {
      return true;
    }
  }
  return false;
}

// Set while a document breaks anywhere because of an overlong word.
constexpr const char kWrapsAnywhere[] = "kavroWrapsAnywhere";

void SetWrapForWords(QTextDocument* doc, bool overlong) {
  QTextOption o = doc->defaultTextOption();
  const bool anywhere = doc->property(kWrapsAnywhere).toBool();
  if (overlong && !anywhere && o.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere) {
    o.setWrapMode(QTextOption::WrapAnywhere);
    doc->setDefaultTextOption(o);
    doc->setProperty(kWrapsAnywhere, true);
  } else if (!overlong && anywhere) {
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(o);
    doc->setProperty(kWrapsAnywhere, false);
  }
}

void Fill(QTextDocument* doc, const RichDocument& rich, bool keepBoxLinesWhole) {
  doc->clear();
  SetWrapForWords(doc, HasOverlongWord(rich.Chars()));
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

// Height in pixels up to which a text control is trusted to lay a document
// out. Qt's layout pages a document every 8,388,607 pixels and does not
// return once a line passes the first page; this leaves room for the pane
// to be narrowed to about half its width afterwards.
constexpr double kTallestText = 5.0e6;

}  // namespace

double EstimatedTextHeight(const RichDocument& rich, double width, double dpi) {
  const double w = std::max(1.0, width);
  // Line height of the document's default font, per point size, with the
  // two pixels Qt may add rounding its ascent and descent up apart: other
  // faces of a remark are rare and of about the same spacing.
  std::map<int, double> spacing;
  auto lineHeight = [&](int points) {
    auto it = spacing.find(points);
    if (it != spacing.end()) return it->second;
    QFont f(Q(rich.DefaultFont()));
    f.setPointSize(points);
    const double h = std::ceil(std::max(QFontMetricsF(f).lineSpacing(), points * dpi / 72.0)) + 2;
    spacing.emplace(points, h);
    return h;
  };
  // Every character is taken as one em of the paragraph's largest size (a
  // Latin letter is about half of that), and a line as holding one
  // character less than fits (a line may not begin with some punctuation),
  // so the estimate errs towards too tall.
  double height = 0;
  size_t chars = 0;
  int tallest = 0, breakPoints = 0;
  auto endParagraph = [&] {
    const int points = tallest > 0 ? tallest : breakPoints > 0 ? breakPoints : rich.DefaultSize();
    const double em = points * dpi / 72.0;
    const double perLine = std::max(1.0, std::floor(w / em) - 1);
    height += lineHeight(points) * std::max(1.0, std::ceil(static_cast<double>(chars) / perLine));
    chars = 0;
    tallest = 0;
  };
  std::u32string_view text(rich.Chars());
  for (const RichSpan& s : rich.Spans()) {
    const int points = s.attr.size > 0 ? s.attr.size : rich.DefaultSize();
    size_t from = s.start;
    const size_t end = s.start + s.length;
    while (from < end) {
      const size_t nl = text.find(U'\n', from);
      const size_t to = (nl == std::u32string_view::npos || nl >= end) ? end : nl;
      chars += to - from;
      tallest = std::max(tallest, points);  // a break is as high as its line too
      if (to < end) {
        endParagraph();
        breakPoints = points;  // an empty paragraph is as high as the break before it
        from = to + 1;
      } else {
        from = to;
      }
    }
  }
  endParagraph();
  return height;
}

bool FitsTextEdit(const QTextEdit* edit, const RichDocument& rich) {
  // The document's own margins (4 pixels a side) leave less than the viewport.
  const double width = edit->viewport()->width() - 2 * edit->document()->documentMargin();
  return EstimatedTextHeight(rich, width, edit->logicalDpiY()) <= kTallestText;
}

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
  // A text taller than the pane brings up the vertical scroll bar, and Qt
  // then lays the whole text out again for the narrower viewport. The bar
  // goes up first when the text will likely need it (a text that turns out
  // shorter is at most a pane high, and lays out again at little cost).
  QScrollBar* bar = edit->verticalScrollBar();
  const Qt::ScrollBarPolicy policy = edit->verticalScrollBarPolicy();
  bool barFirst = false;
  if (edit->isVisible() && policy == Qt::ScrollBarAsNeeded && !bar->isVisible()) {
    const double width = edit->viewport()->width() - bar->sizeHint().width() -
                         2 * edit->document()->documentMargin();
    barFirst = EstimatedTextHeight(rich, width, edit->logicalDpiY()) > edit->viewport()->height();
  }
  if (barFirst) edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FillTextDocument(edit->document(), rich, keepBoxLinesWhole);
  if (barFirst) edit->setVerticalScrollBarPolicy(policy);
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
