#include "platform/qt/pastedhtml.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/qt/htmlshape.h"
#include "platform/richdocument.h"

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

bool IsNameStart(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool IsNameChar(QChar c) { return !IsBlank(c) && c != u'>' && c != u'/' && c != u'=' && c != u'<'; }

bool Is(QStringView a, const char* b) { return a.compare(QLatin1StringView(b), Qt::CaseInsensitive) == 0; }

bool IsAnyOf(QStringView name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (Is(name, n)) return true;
  return false;
}

// Elements that have no content and no end tag.
bool IsVoid(QStringView name) {
  return IsAnyOf(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "keygen", "link", "meta",
                        "param", "source", "track", "wbr"});
}

// Elements whose content is no markup, up to their end tag.
bool IsRawText(QStringView name) { return IsAnyOf(name, {"script", "style", "title", "textarea", "xmp"}); }

struct Attr {
  QStringView name;
  qsizetype from = -1, to = -1;  // the value's place in the text; -1: no value
};

// A tag as written: html[from, to) from its '<' to past its '>' (or the end).
struct Tag {
  qsizetype from = 0, to = 0;
  qsizetype nameTo = 0;  // past the name
  QStringView name;
  bool end = false;
  bool selfClosing = false;
  std::vector<Attr> attrs;

  QStringView Value(QStringView html, const char* attr) const {
    for (const Attr& a : attrs)
      if (Is(a.name, attr) && a.from >= 0) return html.sliced(a.from, a.to - a.from);
    return {};
  }
};

// Reads the tag whose '<' is at i; false when the '<' begins no tag (it is
// then text, as a browser reads it).
bool ReadTag(QStringView h, qsizetype i, Tag& t) {
  const qsizetype n = h.size();
  qsizetype p = i + 1;
  t = Tag{};
  t.from = i;
  if (p < n && h[p] == u'/') {
    t.end = true;
    ++p;
  }
  if (p >= n || !IsNameStart(h[p])) return false;
  const qsizetype nameFrom = p;
  while (p < n && IsNameChar(h[p])) ++p;
  t.name = h.sliced(nameFrom, p - nameFrom);
  t.nameTo = p;
  while (p < n) {
    const QChar c = h[p];
    if (IsBlank(c)) {
      ++p;
    } else if (c == u'>') {
      t.to = p + 1;
      return true;
    } else if (c == u'/') {
      ++p;
      if (p < n && h[p] == u'>') t.selfClosing = true;
    } else {
      Attr a;
      const qsizetype attrFrom = p;
      while (p < n && IsNameChar(h[p])) ++p;
      if (p == attrFrom) ++p;  // a stray '=' or '<'
      a.name = h.sliced(attrFrom, p - attrFrom);
      qsizetype q = p;
      while (q < n && IsBlank(h[q])) ++q;
      if (q < n && h[q] == u'=') {
        ++q;
        while (q < n && IsBlank(h[q])) ++q;
        if (q < n && (h[q] == u'"' || h[q] == u'\'')) {
          const QChar quote = h[q];
          a.from = q + 1;
          const qsizetype close = h.indexOf(quote, a.from);
          a.to = close < 0 ? n : close;
          p = close < 0 ? n : close + 1;
        } else {
          a.from = q;
          while (q < n && !IsBlank(h[q]) && h[q] != u'>') ++q;
          a.to = q;
          p = q;
        }
      }
      t.attrs.push_back(a);
    }
  }
  t.to = n;
  return true;
}

// ---------------------------------------------------------------------------
// Sizes, in points

// Qt's scale of its size steps -2 .. 4 (what <font size=1> .. <font size=7>
// and the headings give).
double StepScale(int step) {
  static const double kScale[] = {0.7, 0.8, 1.0, 1.2, 1.5, 2.0, 2.4};
  return kScale[std::clamp(step, -2, 4) + 2];
}

// A CSS font size in points, for an element whose parent's size is parent
// and the document's root (both points); NaN when the value is no size.
double CssSize(QStringView v, double parent, double root) {
  const qsizetype bang = v.indexOf(u'!');
  if (bang >= 0) v = v.first(bang);
  v = v.trimmed();
  struct Named {
    const char* name;
    double scale;  // of the root; larger and smaller, of the parent
  };
  // The keywords Qt knows as steps keep Qt's scale; the others, CSS's.
  static const Named kNamed[] = {{"xx-small", 0.6}, {"x-small", 0.75}, {"small", 0.8},  {"medium", 1.0},
                                 {"large", 1.2},    {"x-large", 1.5},  {"xx-large", 2.0}, {"xxx-large", 3.0},
                                 {"initial", 1.0}};
  for (const Named& k : kNamed)
    if (Is(v, k.name)) return root * k.scale;
  if (Is(v, "inherit")) return parent;
  if (Is(v, "larger")) return parent * 1.2;
  if (Is(v, "smaller")) return parent / 1.2;
  // A number: digits with a decimal point, an exponent only where a digit
  // follows its 'e' (so 2em is 2 em).
  qsizetype p = 0;
  const qsizetype n = v.size();
  if (p < n && (v[p] == u'+' || v[p] == u'-')) ++p;
  const qsizetype digitsFrom = p;
  while (p < n && v[p].isDigit()) ++p;
  if (p < n && v[p] == u'.') {
    ++p;
    while (p < n && v[p].isDigit()) ++p;
  }
  if (p == digitsFrom || (p == digitsFrom + 1 && v[digitsFrom] == u'.')) return NAN;
  if (p + 1 < n && (v[p] == u'e' || v[p] == u'E')) {
    qsizetype q = p + 1;
    if (q < n && (v[q] == u'+' || v[q] == u'-')) ++q;
    if (q < n && v[q].isDigit()) {
      while (q < n && v[q].isDigit()) ++q;
      p = q;
    }
  }
  bool ok = false;
  const double number = v.first(p).toDouble(&ok);
  if (!ok || number < 0) return NAN;  // a negative size is no size
  const QStringView unit = v.sliced(p).trimmed();
  struct Unit {
    const char* name;
    double points;  // of one unit; 0: of the parent or root below
  };
  static const Unit kUnits[] = {{"px", 0.75},        {"pt", 1.0},          {"pc", 12.0}, {"in", 72.0},
                                {"cm", 72.0 / 2.54}, {"mm", 72.0 / 25.4}, {"q", 72.0 / 101.6}};
  for (const Unit& u : kUnits)
    if (Is(unit, u.name)) return number * u.points;
  if (Is(unit, "em")) return number * parent;
  if (Is(unit, "ex") || Is(unit, "ch")) return number * parent / 2;
  if (Is(unit, "rem")) return number * root;
  if (unit == u"%") return number * parent / 100;
  return NAN;
}

// Whole points a document holds.
int WholePoints(double points) {
  if (!(points >= 1)) return 1;
  return points >= kMaxRichSize ? kMaxRichSize : static_cast<int>(std::lround(points));
}

QString PointsText(double points) { return QString::number(WholePoints(points)) + QStringLiteral("pt"); }

// A style's declarations without its font sizes, each size of a font
// shorthand written as points; size takes the last size given (NaN when
// none is).
QString StyleWithoutSize(QStringView style, double parent, double root, double& size) {
  QString out;
  qsizetype from = 0;
  while (from <= style.size()) {
    qsizetype semi = style.indexOf(u';', from);
    if (semi < 0) semi = style.size();
    QStringView decl = style.sliced(from, semi - from);
    from = semi + 1;
    if (decl.trimmed().isEmpty()) continue;
    const qsizetype colon = decl.indexOf(u':');
    const QStringView property = colon < 0 ? QStringView() : decl.first(colon).trimmed();
    if (Is(property, "font-size")) {
      const double s = CssSize(decl.sliced(colon + 1), parent, root);
      if (!std::isnan(s)) {
        size = s;
        continue;
      }
    }
    QString kept = decl.toString();
    if (Is(property, "font")) {
      // The size is the first word that is one, before an optional /height.
      const QStringView value = decl.sliced(colon + 1);
      qsizetype w = 0;
      while (w < value.size()) {
        while (w < value.size() && IsBlank(value[w])) ++w;
        qsizetype e = w;
        while (e < value.size() && !IsBlank(value[e]) && value[e] != u'/') ++e;
        const double s = CssSize(value.sliced(w, e - w), parent, root);
        if (!std::isnan(s) && e > w) {
          size = s;
          kept = decl.first(colon + 1 + w).toString() + PointsText(s) + value.sliced(e).toString();
          break;
        }
        while (e < value.size() && !IsBlank(value[e])) ++e;
        w = e;
      }
    }
    if (!out.isEmpty()) out += u';';
    out += kept;
  }
  return out;
}

// The sizes of a style sheet given in absolute units as points (relative
// ones are Qt's to read, or not).
QString SheetInPoints(QStringView sheet, double root) {
  QString out;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = sheet.indexOf(u"font-size", from, Qt::CaseInsensitive);
    if (at < 0) break;
    qsizetype p = at + 9;
    while (p < sheet.size() && IsBlank(sheet[p])) ++p;
    if (p >= sheet.size() || sheet[p] != u':') {
      out += sheet.sliced(from, p - from);
      from = p;
      continue;
    }
    ++p;
    qsizetype e = p;
    while (e < sheet.size() && sheet[e] != u';' && sheet[e] != u'}' && sheet[e] != u'<') ++e;
    const QStringView value = sheet.sliced(p, e - p);
    const double s = CssSize(value, NAN, root);  // NaN for what is relative to a parent
    out += sheet.sliced(from, p - from);
    out += std::isnan(s) ? value.toString() : PointsText(s);
    from = e;
  }
  out += sheet.sliced(from);
  return out;
}

// ---------------------------------------------------------------------------
// The look over

// One table's extent as its tags give it: the rows, the widest row's
// columns, the columns that cells reaching into later rows take there, and
// the farthest a cell reaches below its row.
struct TableExtent {
  long long rows = 0, columns = 0, rowColumns = 0, reachingColumns = 0, deepestSpan = 1;
  long long Cells() const {
    return std::min<long long>((rows + deepestSpan - 1), 1LL << 30) *
           std::min<long long>(std::max(columns + reachingColumns, 1LL), 1LL << 30);
  }
};

long long Span(QStringView value) {
  bool ok = false;
  const long long n = value.trimmed().toLongLong(&ok);
  return ok ? std::clamp<long long>(n, 1, 1 << 20) : 1;
}

struct Open {
  QStringView name;
  double points;
};

class Looker {
 public:
  Looker(QStringView html, double root, bool plain) : h_(html), root_(root), plain_(plain) {}

  // False once the text passes a bound.
  bool Run() {
    const qsizetype n = h_.size();
    qsizetype i = 0;
    while (i < n) {
      const qsizetype lt = h_.indexOf(u'<', i);
      const qsizetype textTo = lt < 0 ? n : lt;
      Text(i, textTo);
      if (lt < 0) break;
      i = Markup(lt);
      if (i < 0) return false;
    }
    while (!tables_.empty()) {
      if (!EndTable()) return false;
    }
    return true;
  }

  QString& Out() { return out_; }

 private:
  // Markup at html[lt] == '<'; where the text goes on, or -1 past a bound.
  qsizetype Markup(qsizetype lt) {
    const qsizetype n = h_.size();
    if (h_.sliced(lt).startsWith(u"<!--")) {
      const qsizetype close = h_.indexOf(u"-->", lt + 4);
      const qsizetype to = close < 0 ? n : close + 3;
      if (!plain_) out_ += h_.sliced(lt, to - lt);
      return to;
    }
    if (lt + 1 < n && (h_[lt + 1] == u'!' || h_[lt + 1] == u'?')) {
      const qsizetype close = h_.indexOf(u'>', lt);
      const qsizetype to = close < 0 ? n : close + 1;
      if (!plain_) out_ += h_.sliced(lt, to - lt);
      return to;
    }
    Tag t;
    if (!ReadTag(h_, lt, t)) {
      Text(lt, lt + 1);
      return lt + 1;
    }
    if (t.end) return EndTag(t) ? t.to : -1;
    if (!StartTag(t)) return -1;
    if (IsRawText(t.name) && !t.selfClosing) return RawText(t);
    return t.to;
  }

  bool StartTag(const Tag& t) {
    const double parent = open_.empty() ? root_ : open_.back().points;
    double points = parent;
    bool own = false;
    // Sizes of the tag itself, as Qt gives its steps: the headings and
    // <big> <small> of the parent's size, <font size> of the root's.
    static const char* const kHeadings[] = {"h1", "h2", "h3", "h4", "h5", "h6"};
    for (int k = 0; k < 6; ++k)
      if (Is(t.name, kHeadings[k])) points = parent * StepScale(3 - k), own = true;
    if (Is(t.name, "big")) points = parent * StepScale(1), own = true;
    if (Is(t.name, "small")) points = parent * StepScale(-1), own = true;
    if (Is(t.name, "font")) {
      const QStringView size = t.Value(h_, "size").trimmed();
      bool ok = false;
      const int n = size.toInt(&ok);
      if (ok) {
        const bool relative = size.startsWith(u'+') || size.startsWith(u'-');
        points = root_ * StepScale(relative ? n : n - 3);
        own = true;
      }
    }
    if (!plain_ && Is(t.name, "table")) tables_.push_back(TableExtent{});
    if (!tables_.empty()) {
      TableExtent& x = tables_.back();
      if (Is(t.name, "tr")) {
        ++x.rows;
        x.rowColumns = 0;
      } else if (Is(t.name, "td") || Is(t.name, "th")) {
        x.rows = std::max(x.rows, 1LL);
        const long long cols = Span(t.Value(h_, "colspan")), rows = Span(t.Value(h_, "rowspan"));
        x.rowColumns += cols;
        x.columns = std::max(x.columns, x.rowColumns);
        if (rows > 1) x.reachingColumns += cols;
        x.deepestSpan = std::max(x.deepestSpan, rows);
        if (cells_ + x.Cells() > kMaxPastedTableCells) return false;
      }
    }
    if (!plain_) Write(t, parent, points, own);
    else if (IsAnyOf(t.name, {"br", "p", "div", "li", "tr", "h1", "h2", "h3", "h4", "h5", "h6", "table",
                              "blockquote", "pre", "ul", "ol", "dt", "dd"}))
      PlainBreak(Is(t.name, "br"));
    // (Plain text needs no sizes, and goes on past the bounds.)
    if (!plain_ && !IsVoid(t.name) && !t.selfClosing && !IsRawText(t.name)) {
      open_.push_back(Open{t.name, points});
      if (open_.size() > static_cast<size_t>(kMaxPastedHtmlDepth)) return false;
    }
    return true;
  }

  // The tag as Qt is to read it: an image left out; a size as points.
  void Write(const Tag& t, double parent, double& points, bool own) {
    if (Is(t.name, "img")) return;
    const Attr* style = nullptr;
    for (const Attr& a : t.attrs)
      if (Is(a.name, "style") && a.from >= 0) style = &a;
    if (!style && !own) {
      out_ += h_.sliced(t.from, t.to - t.from);
      return;
    }
    double size = NAN;
    QString value = style ? StyleWithoutSize(h_.sliced(style->from, style->to - style->from), parent, root_, size)
                          : QString();
    if (!std::isnan(size)) points = size, own = true;
    if (!own) {
      out_ += h_.sliced(t.from, t.to - t.from);
      return;
    }
    if (!value.isEmpty()) value += u';';
    value += QStringLiteral("font-size:") + PointsText(points);
    if (style) {
      out_ += h_.sliced(t.from, style->from - t.from);
      out_ += value;
      out_ += h_.sliced(style->to, t.to - style->to);
    } else {
      out_ += h_.sliced(t.from, t.nameTo - t.from);
      out_ += QStringLiteral(" style=\"") + value + QChar(u'"');
      out_ += h_.sliced(t.nameTo, t.to - t.nameTo);
    }
  }

  bool EndTag(const Tag& t) {
    if (!plain_) out_ += h_.sliced(t.from, t.to - t.from);
    else if (IsAnyOf(t.name, {"p", "div", "li", "tr", "h1", "h2", "h3", "h4", "h5", "h6", "table", "blockquote",
                              "pre", "dt", "dd"}))
      PlainBreak(false);
    else if (IsAnyOf(t.name, {"td", "th"}))
      plainText_ += u'\t', plainBlank_ = true;
    if (Is(t.name, "table") && !tables_.empty() && !EndTable()) return false;
    for (size_t k = open_.size(); k-- > 0;) {
      if (++searched_ > kMaxPastedHtmlLevels) return false;
      if (open_[k].name.compare(t.name, Qt::CaseInsensitive) == 0) {
        open_.resize(k);
        break;
      }
    }
    return true;
  }

  bool EndTable() {
    cells_ += tables_.back().Cells();
    tables_.pop_back();
    return cells_ <= kMaxPastedTableCells;
  }

  // The content of a script, style sheet or title, up to its end tag.
  qsizetype RawText(const Tag& t) {
    const QString endTag = QStringLiteral("</") + t.name.toString();
    qsizetype close = h_.indexOf(endTag, t.to, Qt::CaseInsensitive);
    if (close < 0) close = h_.size();
    const QStringView content = h_.sliced(t.to, close - t.to);
    if (!plain_) out_ += Is(t.name, "style") ? SheetInPoints(content, root_) : content.toString();
    return close;
  }

  void Text(qsizetype from, qsizetype to) {
    if (from >= to) return;
    if (!plain_) {
      out_ += h_.sliced(from, to - from);
      return;
    }
    for (qsizetype i = from; i < to; ++i) {
      const QChar c = h_[i];
      if (IsBlank(c)) {
        if (!plainBlank_) plainText_ += u' ';
        plainBlank_ = true;
        continue;
      }
      plainBlank_ = false;
      if (c == u'&') {
        const qsizetype semi = h_.indexOf(u';', i);
        if (semi > i && semi < to && semi - i <= 10) {
          const QString ref = Reference(h_.sliced(i + 1, semi - i - 1));
          if (!ref.isEmpty()) {
            plainText_ += ref;
            i = semi;
            continue;
          }
        }
      }
      plainText_ += c;
    }
  }

  static QString Reference(QStringView name) {
    if (name.startsWith(u'#')) {
      bool ok = false;
      const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
      const uint cp = name.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
      if (!ok || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return QString(QChar(0xFFFD));
      const char32_t c = cp;
      return QString::fromUcs4(&c, 1);
    }
    static const struct {
      const char* name;
      char16_t c;
    } kNamed[] = {{"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''}, {"nbsp", 0xA0}};
    for (const auto& k : kNamed)
      if (name == QLatin1StringView(k.name)) return QString(QChar(k.c));
    return QString();
  }

  void PlainBreak(bool always) {
    while (plainText_.endsWith(u' ')) plainText_.chop(1);
    if (always || (!plainText_.isEmpty() && !plainText_.endsWith(u'\n'))) plainText_ += u'\n';
    plainBlank_ = true;
  }

 public:
  QString& Plain() { return plainText_; }

 private:
  QStringView h_;
  double root_;
  bool plain_;
  QString out_;
  QString plainText_;
  bool plainBlank_ = true;
  std::vector<Open> open_;
  std::vector<TableExtent> tables_;
  long long cells_ = 0;
  // Open elements looked at for the end tags so far: a text of end tags
  // that close nothing costs the depth for each.
  long long searched_ = 0;
};

// Whether what Qt builds of the text stays within the bounds.
bool QtReadsWithinBounds(QStringView html) {
  const HtmlShape shape = ShapeOfHtml(html, kMaxPastedHtmlDepth, kMaxPastedHtmlLevels);
  return !shape.stopped && shape.tableCells <= kMaxPastedTableCells;
}

}  // namespace

PastedHtml PrepareHtml(const QString& html, int defaultPoints) {
  PastedHtml r;
  if (html.size() > kMaxPastedHtmlChars) return r;
  Looker look(html, defaultPoints > 0 ? defaultPoints : 9, false);
  look.Out().reserve(html.size() + html.size() / 8);
  if (!look.Run()) return r;
  if (!QtReadsWithinBounds(look.Out())) return r;
  r.withinBounds = true;
  r.html = std::move(look.Out());
  return r;
}

QString HtmlPlainText(const QString& html) {
  Looker look(html, 9, true);
  look.Run();
  QString& t = look.Plain();
  while (t.endsWith(u'\n') || t.endsWith(u' ')) t.chop(1);
  return t;
}
