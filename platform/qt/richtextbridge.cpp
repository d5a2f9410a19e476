#include "platform/qt/richtextbridge.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextOption>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/gbk.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/readable.h"

namespace {

// Marks a foreground that stands for the automatic colour on a background
// of the text's own.
constexpr int kAutoOnBackground = QTextFormat::UserProperty + 1;

// Automatic text on a background of its own: black or white, whichever
// reads there, since the control's text colour is chosen for the control's
// background, not this one.
QColor AutoTextOn(uint32_t background) { return ReadableText(Qt::black, QColorFromWin(background)); }

// A background as a document holds it: none for no brush or a clear one
// (what a browser writes as "transparent"), one partly clear as it shows on
// the white of a page.
uint32_t BackgroundOf(const QBrush& b) {
  if (b.style() == Qt::NoBrush || b.color().alpha() == 0) return kAutoColour;
  const QColor c = b.color();
  const int alpha = c.alpha();
  auto over = [alpha](int v) { return (v * alpha + 255 * (255 - alpha) + 127) / 255; };
  return WinFromQColor(QColor(over(c.red()), over(c.green()), over(c.blue())));
}

QTextCharFormat CharFormat(const RichAttr& a, const RichDocument& doc) {
  QTextCharFormat f;
  // The automatic colour sets no foreground: the control's text colour draws it.
  if (a.colour != kAutoColour) f.setForeground(QColorFromWin(a.colour));
  if (a.background != kAutoColour) {
    f.setBackground(QColorFromWin(a.background));
    if (a.colour == kAutoColour) {
      f.setForeground(AutoTextOn(a.background));
      f.setProperty(kAutoOnBackground, true);
    }
  }
  f.setFontWeight(a.bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(a.italic);
  f.setFontUnderline(a.underline);
  f.setFontStrikeOut(a.strikeOut);
  f.setFontPointSize(a.size > 0 ? a.size : doc.DefaultSize());
  f.setFontFamilies(QStringList{Q(a.font.empty() ? doc.DefaultFont() : a.font)});
  return f;
}

// A text document's indent (pixels, any value a pasted text gave) as a
// document holds it: whole pixels within kMaxRichIndent either way.
int IndentOf(double pixels) {
  if (std::isnan(pixels)) return 0;
  return static_cast<int>(std::clamp<double>(pixels, -kMaxRichIndent, kMaxRichIndent));
}

// A text document's size in points as a document holds it: whole points up
// to kMaxRichSize; 0 for none.
int PointsOf(double points) {
  if (!(points > 0)) return 0;
  return points >= kMaxRichSize ? kMaxRichSize : static_cast<int>(points + 0.5);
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

// Longest stretch of text (UTF-16 units) the control may keep on one line
// by its word rule before it breaks anywhere. Qt looks for the end of a
// word once for every line the word fills, so a word of n characters costs
// n^2 / (characters per line); past this length the document breaks its
// lines anywhere instead, which costs the same for every character.
constexpr qsizetype kLongestWord = 1000;

bool IsIdeograph(char32_t c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Where the text of a paragraph ends and a new one begins, for a control.
bool EndsParagraph(char32_t c) { return c == '\n' || c == 0x2028 || c == 0x2029; }

// Places Qt surely may break a line: between two ideographs, and after
// blanks with a letter or ideograph on both sides. (Between digits it
// may not; the text around other characters decides.)
class SureBreaks {
 public:
  // Whether Qt may break before c, the character after those seen.
  bool Before(char32_t c) {
    const bool word = IsAsciiLetter(c) || IsIdeograph(c);
    const bool sure = (IsIdeograph(prev_) && IsIdeograph(c)) || (prev_ == ' ' && word && wordBeforeBlanks_);
    if (c != ' ') wordBeforeBlanks_ = word;
    prev_ = c;
    return sure;
  }

 private:
  char32_t prev_ = 0;
  bool wordBeforeBlanks_ = false;
};

// Characters past which Qt looks for a place to break on a line of its
// own; a chunk of text is given to its line breaker whole.
constexpr qsizetype kBreakContext = 64;
constexpr qsizetype kBreakChunk = 16 * kLongestWord;

// The length of a word that ends at end: the blanks it ends with take no
// room at the end of a line, and the word rule counts a word without the
// hyphen it may break at.
qsizetype WordLength(QStringView text, qsizetype begin, qsizetype end) {
  qsizetype e = end;
  while (e > begin && text[e - 1].isSpace()) --e;
  if (e > begin && text[e - 1] == u'-') --e;
  return e - begin;
}

// Whether Qt's own line breaking finds a stretch longer than kLongestWord
// in a text that has no other place to break than those it finds. A long
// text is read a chunk at a time, each from the last break found, and a
// break close to the end of a chunk is left for the next one to find.
bool QtFindsOverlongWord(QStringView text) {
  qsizetype from = 0;
  while (text.size() - from > kLongestWord) {
    const qsizetype length = std::min(text.size() - from, kBreakChunk);
    const bool whole = from + length == text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text.data() + from, length);
    qsizetype last = 0;
    for (qsizetype p = finder.toNextBoundary(); p >= 0; p = finder.toNextBoundary()) {
      if (!whole && p > length - kBreakContext) break;
      if (p - last > kLongestWord && WordLength(text, from + last, from + p) > kLongestWord) return true;
      last = p;
    }
    if (whole) return false;
    if (last == 0) return true;  // no break in all the chunk
    from += last;
  }
  return false;
}

}  // namespace

bool HasOverlongWord(std::u32string_view text) {
  // Only a stretch between sure breaks longer than kLongestWord is given
  // to Qt's line breaker, as UTF-16.
  SureBreaks sure;
  size_t from = 0;
  qsizetype units = 0;
  auto overlong = [&](size_t to) {
    if (units <= kLongestWord) return false;
    const std::u32string_view stretch = text.substr(from, to - from);
    return QtFindsOverlongWord(QString::fromUcs4(stretch.data(), static_cast<qsizetype>(stretch.size())));
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (EndsParagraph(c)) {
      if (overlong(i)) return true;
      from = i + 1;
      units = 0;
      sure = SureBreaks{};
      continue;
    }
    if (sure.Before(c)) {
      if (overlong(i)) return true;
      from = i;
      units = 0;
    }
    units += c > 0xFFFF ? 2 : 1;
  }
  return overlong(text.size());
}

bool HasOverlongWord(QStringView text) {
  SureBreaks sure;
  qsizetype from = 0;
  auto overlong = [&](qsizetype to) {
    return to - from > kLongestWord && QtFindsOverlongWord(text.sliced(from, to - from));
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    const qsizetype at = i;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
      ++i;
    }
    if (EndsParagraph(c)) {
      if (overlong(at)) return true;
      from = i + 1;
      sure = SureBreaks{};
    } else if (sure.Before(c)) {
      if (overlong(at)) return true;
      from = at;
    }
  }
  return overlong(text.size());
}

namespace {

// Set while a document breaks anywhere because of an overlong word.
constexpr const char kWrapsAnywhere[] = "kavroWrapsAnywhere";

}  // namespace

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

bool OverlongOnceInserted(const QTextCursor& at, const RichDocument& inserted) {
  QTextDocument* doc = at.document();
  // selectedText() gives each paragraph break as U+2029, which ends a word.
  QTextCursor before(doc);
  before.setPosition(at.selectionStart(), QTextCursor::KeepAnchor);
  QTextCursor after(doc);
  after.setPosition(at.selectionEnd());
  after.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  return HasOverlongWord(before.selectedText() + ToQString(inserted.Chars()) + after.selectedText());
}

namespace {

// Inserts the document's text at the cursor, each span with its format and
// each line break as a new block of the format `lineFormat(n)` gives line n.
template <class LineFormat>
void InsertSpans(QTextCursor& cur, const RichDocument& rich, const LineFormat& lineFormat) {
  const std::u32string_view text(rich.Chars());
  size_t line = 0;
  for (const RichSpan& s : rich.Spans()) {
    const QTextCharFormat cf = CharFormat(s.attr, rich);
    size_t from = s.start;
    const size_t end = s.start + s.length;
    while (from < end) {
      const size_t nl = text.find(U'\n', from);
      const size_t to = (nl == std::u32string_view::npos || nl >= end) ? end : nl;
      if (to > from) cur.insertText(ToQString(text.substr(from, to - from)), cf);
      if (to < end) {
        cur.insertBlock(lineFormat(++line), cf);
        from = to + 1;
      } else {
        from = to;
      }
    }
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
  // Emptied again inside the edit block, the document takes the whole text
  // as one new content: its layout then lays out the beginning at once and
  // the rest from the event loop, a step at a time, instead of all of it
  // before the text can be painted.
  doc->clear();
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
  cur.setBlockFormat(lineFormat(0));
  InsertSpans(cur, rich, lineFormat);
  cur.endEditBlock();
}

// Height in pixels up to which a text control is trusted to lay a document
// out. Qt's layout pages a document every 8,388,607 pixels and does not
// return once a line passes the first page; the estimate is an upper bound,
// and this keeps well below the page besides, where laying out takes
// seconds.
constexpr double kTallestText = 5.0e6;

// Whether a character has a script of its own. Qt lays a paragraph out in
// runs of one script, and a character of none (a blank, a digit, most
// punctuation, a combining mark) joins the run of the text beside it; the
// run's script decides which faces fontconfig offers for what the
// requested face lacks.
bool HasOwnScript(char32_t c) { return QChar::script(c) > QChar::Script_Common; }

// What one character takes in a line: its advance and the height of the
// line of the face Qt draws it in (pixels).
struct CharMeasure {
  float advance = 0;
  float height = 0;
};

// The measures of one face, size and style of a document, taken from the
// faces Qt really draws each character in: a character is laid out, alone
// or after a character of the script whose run it joins, and its advance
// and line height read from the glyphs Qt gave it. Each is looked up once.
class FaceMeasure {
 public:
  FaceMeasure(const QFont& font, const QPaintDevice* device)
      : font_(font), device_(device) {
    const QFontMetricsF m(font, const_cast<QPaintDevice*>(device));
    const double dpi = device                            ? device->logicalDpiY()
                       : QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInchY()
                                                          : 96.0;
    em_ = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi / 72;
    ownHeight_ = Trusted(m.ascent() + m.descent() + std::max(0.0, m.leading()));
    tab_ = static_cast<float>(std::max(80.0, m.horizontalAdvance(QChar(' ')) * 8));
  }

  // c in a run of its own script, or, for a character of none, in the run
  // of the character context (0: a paragraph of such characters only).
  const CharMeasure& Of(char32_t c, char32_t context) {
    const int script = context ? static_cast<int>(QChar::script(context)) : 0;
    if (script == 0 && c < kTable) {
      if (table_.empty()) table_.assign(kTable, CharMeasure{-1, -1});
      CharMeasure& m = table_[c];
      if (m.advance < 0) m = Lay(c, 0);
      return m;
    }
    const uint64_t key = (static_cast<uint64_t>(script) << 32) | c;
    auto it = other_.find(key);
    if (it == other_.end()) it = other_.emplace(key, Lay(c, context)).first;
    return it->second;
  }

  // The height of a line of the face itself, as an empty paragraph has it.
  float OwnHeight() const { return ownHeight_; }

 private:
  static constexpr char32_t kTable = 0x10000;

  CharMeasure Lay(char32_t c, char32_t context) {
    CharMeasure m;
    QString s;
    if (context) s += QString::fromUcs4(&context, 1);
    const int from = static_cast<int>(s.size());
    // A tab is laid as a blank: its advance is that of the tab stops.
    const char32_t shown = c == '\t' ? U' ' : c;
    s += QString::fromUcs4(&shown, 1);
    const int length = static_cast<int>(s.size()) - from;
    QTextLayout layout(s, font_, const_cast<QPaintDevice*>(device_));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setLineWidth(1e6);
    layout.endLayout();
    if (!line.isValid()) return CharMeasure{0, ownHeight_};
    const double advance = std::abs(line.cursorToX(from + length) - line.cursorToX(from));
    // A little over the shaped advance: kerning and rounding may differ.
    m.advance = static_cast<float>(c == '\t' ? std::max<double>(tab_, advance) : advance * 1.02 + 0.1);
    for (const QGlyphRun& run : layout.glyphRuns(from, length)) {
      const QRawFont f = run.rawFont();
      m.height = std::max(m.height, Trusted(f.ascent() + f.descent() + std::max(0.0, f.leading())));
    }
    if (m.height <= 0) m.height = ownHeight_;
    return m;
  }

  // A line height a face gives, where it can be true: no line of a face is
  // lower than half its size. Past some tens of thousands of pixels Qt's
  // metrics overflow (a negative height, an ascent and descent of 0, the
  // metrics of a small face) while its lines are thousands of pixels high;
  // such a face is taken to need two of its sizes a line.
  float Trusted(double height) const {
    return static_cast<float>(std::isfinite(height) && height >= em_ / 2 ? height : 2 * em_);
  }

  QFont font_;
  const QPaintDevice* device_;
  double em_ = 0;  // the face's size, pixels
  float ownHeight_ = 0;
  float tab_ = 0;
  std::vector<CharMeasure> table_;
  std::unordered_map<uint64_t, CharMeasure> other_;
};

// The most lines a paragraph can take at a line width: chars characters of
// total advance total, the widest character widest and the widest stretch
// without a place to break unit (all pixels).
//  - A paragraph no wider than the line is one line, and each line holds a
//    character at least.
//  - A line ends early only when the next unbreakable stretch does not fit
//    on it; that stretch then begins the next line, which it fills or
//    holds whole, so any two lines in a row hold more than width − widest.
//  - When every stretch is narrower than the line, each line but the last
//    holds more than width − unit.
double MostLines(double total, size_t chars, double widest, double unit, double width) {
  if (chars == 0 || total <= width) return 1;
  double lines = static_cast<double>(chars);
  if (width > widest) lines = std::min(lines, 2 * std::floor(total / (width - widest)) + 2);
  if (width > unit) lines = std::min(lines, std::floor(total / (width - unit)) + 1);
  return std::max(1.0, lines);
}

// A line's height from the tallest face on it: whole pixels, and one more
// for the rounding of each line.
double LineHeightOf(double tallest) { return std::ceil(tallest) + 1; }

// One measure for each face, size and style a document's spans use.
class Faces {
 public:
  Faces(const RichDocument& rich, const QPaintDevice* device) : rich_(rich), device_(device) {}

  FaceMeasure& Of(const RichAttr& a) {
    const std::string family = a.font.empty() ? rich_.DefaultFont() : a.font;
    const int points = a.size > 0 ? a.size : rich_.DefaultSize();
    const auto key = std::make_tuple(family, points, a.bold, a.italic);
    auto it = faceOf_.find(key);
    if (it == faceOf_.end()) {
      QFont f(Q(family));
      f.setPointSize(points > 0 ? points : 9);
      f.setBold(a.bold);
      f.setItalic(a.italic);
      faces_.push_back(std::make_unique<FaceMeasure>(f, device_));
      it = faceOf_.emplace(key, faces_.size() - 1).first;
    }
    return *faces_[it->second];
  }

 private:
  const RichDocument& rich_;
  const QPaintDevice* device_;
  std::vector<std::unique_ptr<FaceMeasure>> faces_;
  std::map<std::tuple<std::string, int, bool, bool>, size_t> faceOf_;
};

// What character i of a text takes in face f. A character of a script of
// its own is measured in its script's run; one of none in the run it joins,
// that of the text before it or after it. before is the nearest character of
// a script of its own before i in the paragraph (0: none), ahead where the
// one after stands (both kept from character to character).
CharMeasure MeasureInRun(FaceMeasure& f, std::u32string_view text, size_t i, char32_t& before, size_t& ahead) {
  const char32_t c = text[i];
  if (HasOwnScript(c)) {
    before = c;
    return f.Of(c, 0);
  }
  if (ahead <= i) {
    ahead = i + 1;
    while (ahead < text.size() && text[ahead] != U'\n' && !HasOwnScript(text[ahead])) ++ahead;
  }
  const char32_t after = ahead < text.size() && text[ahead] != U'\n' ? text[ahead] : 0;
  CharMeasure m = f.Of(c, before ? before : after);
  if (before && after && QChar::script(before) != QChar::script(after)) {
    const CharMeasure& m2 = f.Of(c, after);
    m.advance = std::max(m.advance, m2.advance);
    m.height = std::max(m.height, m2.height);
  }
  return m;
}

// The measures of one paragraph as its characters are read, and the most
// height it can take.
struct ParagraphMeasure {
  double total = 0;    // advance of its characters
  double widest = 0;   // the widest character
  double unit = 0;     // the widest stretch without a place to break, before the last
  double run = 0;      // the stretch being read
  double tallest = 0;  // the tallest line height of the faces on it
  size_t chars = 0;
  char32_t prev = 0;

  // A character of advance a and line height h; anywhere: every character
  // is a stretch of its own.
  void Add(char32_t c, double a, double h, bool anywhere) {
    // A place to break: after a blank, and between two ideographs.
    if (anywhere || prev == ' ' || prev == '\t' || (IsIdeograph(prev) && IsIdeograph(c))) {
      unit = std::max(unit, run);
      run = 0;
    }
    run += a;
    total += a;
    widest = std::max(widest, a);
    tallest = std::max(tallest, h);
    ++chars;
    prev = c;
  }

  double Height(const RichParaFormat& pf, double width) const {
    return MostLines(total + std::max(0, pf.firstIndent), chars, widest, std::max(unit, run),
                     width - std::max(0, pf.leftIndent)) *
           LineHeightOf(tallest);
  }
};

}  // namespace

double EstimatedTextHeight(const RichDocument& rich, double width, const QPaintDevice* device, double enough) {
  const double w = std::max(1.0, width);
  Faces faces(rich, device);
  // A text with an overlong word breaks anywhere (Fill): each character is
  // then a stretch of its own.
  const bool anywhere = HasOverlongWord(rich.Chars());
  const auto& paras = rich.Paragraphs();
  std::u32string_view text(rich.Chars());

  double height = 0;  // of the paragraphs before the one being read
  size_t para = 0;
  ParagraphMeasure now;
  char32_t before = 0;
  size_t ahead = 0;
  FaceMeasure& base = faces.Of(RichAttr{});
  auto format = [&] { return para < paras.size() ? paras[para] : RichParaFormat{}; };
  auto endParagraph = [&](FaceMeasure& breakFace) {
    now.tallest = std::max({now.tallest, static_cast<double>(breakFace.OwnHeight()),
                            now.chars == 0 ? static_cast<double>(base.OwnHeight()) : 0.0});
    height += now.Height(format(), w);
    ++para;
    now = ParagraphMeasure{};
    before = 0;
  };
  FaceMeasure* last = &base;
  size_t sinceCheck = 0;
  for (const RichSpan& s : rich.Spans()) {
    FaceMeasure& f = faces.Of(s.attr);
    last = &f;
    bool used = false;
    for (size_t i = s.start, end = s.start + s.length; i < end; ++i) {
      // Past the height asked about, the rest cannot make the text shorter.
      if (++sinceCheck == 4096) {
        sinceCheck = 0;
        const double sofar = height + now.Height(format(), w);
        if (sofar > enough) return sofar;
      }
      if (text[i] == U'\n') {
        if (!used) now.tallest = std::max(now.tallest, static_cast<double>(f.OwnHeight()));
        endParagraph(f);
        used = false;
        continue;
      }
      const CharMeasure m = MeasureInRun(f, text, i, before, ahead);
      now.Add(text[i], m.advance, m.height, anywhere);
      used = true;
    }
    if (used) now.tallest = std::max(now.tallest, static_cast<double>(f.OwnHeight()));
  }
  endParagraph(*last);
  return height;
}

double LeastTextWidth(const QTextEdit* edit) {
  // What a layout leaves the control at the least: its own minimum, else
  // what it asks for.
  const int least = edit->minimumWidth() > 0 ? edit->minimumWidth() : edit->minimumSizeHint().width();
  const double text = least - 2 * edit->frameWidth() - edit->verticalScrollBar()->sizeHint().width() -
                      2 * edit->document()->documentMargin();
  return std::max(1.0, text);
}

bool FitsTextEdit(const QTextEdit* edit, const RichDocument& rich) {
  // At the least width the control can be given: a narrower pane makes a
  // text taller, and the pane may be narrowed after the text went in.
  const double now = edit->viewport()->width() - 2 * edit->document()->documentMargin();
  return EstimatedTextHeight(rich, std::min(now, LeastTextWidth(edit)), edit, kTallestText) <= kTallestText;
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
    const double pane = edit->viewport()->height();
    barFirst = EstimatedTextHeight(rich, width, edit, pane) > pane;
  }
  if (barFirst) edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The control's cursor is left out of the fill: one in the document would
  // be carried to the end of the new text, and taking it back to the start
  // would make the control lay the whole text out to repaint where it was.
  edit->setTextCursor(QTextCursor());
  FillTextDocument(edit->document(), rich, keepBoxLinesWhole);
  if (barFirst) edit->setVerticalScrollBarPolicy(policy);
  edit->setTextCursor(QTextCursor(edit->document()));
}

RichDocument ReadTextDocument(const QTextDocument* doc, const std::string& defaultFont,
                              int defaultSize) {
  RichDocument rich;
  rich.SetDefaultFont(defaultFont, defaultSize);
  bool first = true;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    QTextBlockFormat bf = b.blockFormat();
    RichParaFormat pf;
    pf.firstIndent = IndentOf(bf.textIndent());
    pf.leftIndent = IndentOf(bf.leftMargin());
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
      a.colour = cf.foreground().style() == Qt::NoBrush ? kAutoColour : WinFromQColor(cf.foreground().color());
      a.background = BackgroundOf(cf.background());
      // A colour given since (a recolouring) is the text's own.
      if (a.background != kAutoColour && cf.boolProperty(kAutoOnBackground) &&
          cf.foreground().color() == AutoTextOn(a.background))
        a.colour = kAutoColour;
      a.bold = cf.fontWeight() >= QFont::Bold;
      a.italic = cf.fontItalic();
      a.underline = cf.fontUnderline();
      a.strikeOut = cf.fontStrikeOut();
      const int size = PointsOf(cf.fontPointSize());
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

void InsertRichDocument(QTextCursor& cursor, const RichDocument& rich) {
  const auto& paras = rich.Paragraphs();
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  InsertSpans(cursor, rich, [&](size_t n) { return BlockFormat(paras[std::min(n, paras.size() - 1)]); });
  cursor.endEditBlock();
}
