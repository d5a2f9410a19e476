#include "platform/qt/pastedhtml.h"

#include <QHash>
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

// ---------------------------------------------------------------------------
// Tables as lines

// How a start tag is written for Qt.
struct Rewrite {
  bool drop = false;  // not written at all
  QString name;       // written under this name with its style alone (null: as it came)
  QString style;      // declarations that go before the tag's own
};

// Elements that make a block of their own, which inside a cell are words of
// the cell's line.
bool IsBlock(QStringView name) {
  return IsAnyOf(name, {"p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "li", "ul", "ol", "dl", "dt", "dd",
                        "blockquote", "pre", "center", "address", "section", "article", "header", "footer",
                        "nav", "aside", "figure", "figcaption", "main", "form", "fieldset", "legend", "details",
                        "summary", "caption"});
}

bool IsHeading(QStringView name) { return IsAnyOf(name, {"h1", "h2", "h3", "h4", "h5", "h6", "th"}); }

// Tables written as lines of text, so that Qt is never given one: each row
// of a table is one line and its cells are apart by a tab, a column a span
// reaches into (from the left or from a row above) keeping its tab, so that
// every cell stays in its column. What a cell holds stays on its row: its
// paragraphs, line breaks and the rows and cells of a table inside it are
// words of the cell, one blank apart.
class TableLines {
 public:
  // How start tag t of text h is written; what ends before it (the cell or
  // row it closes, the tabs before a cell) goes to out first.
  // r is how the tag is written out of a table.
  Rewrite Start(const Tag& t, QStringView h, Rewrite r, QString& out) {
    if (grids_.empty() && !Is(t.name, "table")) return r;
    const bool inCell = InCell();
    if (Is(t.name, "table")) {
      if (grids_.empty()) {
        grids_.push_back(Grid{});
        r.name = QStringLiteral("div");
        return r;
      }
      if (!inCell) return Dropped();  // a table straight in a table: its parts go to the outer one
      Blank();
      grids_.push_back(Grid{});
      grids_.back().nested = true;
      grids_.back().tableMark = written_.size();
      r.name = QStringLiteral("span");
    } else if (Is(t.name, "tr")) {
      OpenRow(grids_.back(), out);
      if (!grids_.back().nested) {
        r.name = QStringLiteral("div");
        return r;
      }
      r.name = QStringLiteral("span");
    } else if (Is(t.name, "td") || Is(t.name, "th")) {
      Grid& g = grids_.back();
      if (!g.rowOpen) {
        OpenRow(g, out);
        out += g.nested ? QStringLiteral("<span>") : QStringLiteral("<div>");
        if (g.nested) Push(u"tr", QStringLiteral("span"));
      }
      CloseCell(g, out);
      PlaceCell(g, Span(t.Value(h, "colspan")), Span(t.Value(h, "rowspan")), out);
      r.name = QStringLiteral("span");
      if (Is(t.name, "th")) r.style = QStringLiteral("font-weight:bold");
      if (!g.nested) {
        g.cellOpen = true;
        cellEmpty_ = true;
        pendingBlank_ = false;
        return r;
      }
      Blank();
      g.cellOpen = true;
      g.cellMark = written_.size();
    } else if (IsAnyOf(t.name, {"thead", "tbody", "tfoot", "colgroup", "col"})) {
      return Dropped();
    } else if (Is(t.name, "caption") && !inCell) {
      Grid& g = grids_.back();
      CloseRow(g, out);
      if (g.captionOpen) out += QStringLiteral("</div>");
      g.captionOpen = true;
      r.name = QStringLiteral("div");
      return r;
    } else if (!inCell) {
      return r;
    } else if (IsAnyOf(t.name, {"br", "hr"})) {
      Blank();
      return Dropped();
    } else if (IsBlock(t.name)) {
      Blank();
      r.name = QStringLiteral("span");
      if (IsHeading(t.name)) r.style = QStringLiteral("font-weight:bold");
    }
    if (!IsVoid(t.name) && !t.selfClosing && !IsRawText(t.name))
      Push(t.name, r.name.isNull() ? t.name.toString() : r.name);
    return r;
  }

  // Writes end tag t to out as Qt is to read it; false when it goes as it came.
  bool End(const Tag& t, QString& out) {
    if (grids_.empty()) return false;
    if (InCell()) {
      // (Counted first: an end tag nothing open matches costs no look
      // through what is open.)
      const auto open = openNames_.constFind(t.name.toString().toLower());
      for (size_t k = written_.size(); open != openNames_.cend() && open.value() > 0 && k-- > 0;) {
        if (written_[k].first.compare(t.name, Qt::CaseInsensitive) != 0) continue;
        CloseTo(k, out);
        if (IsBlock(t.name) || Is(t.name, "table") || Is(t.name, "tr") || Is(t.name, "td") || Is(t.name, "th"))
          Blank();
        return true;
      }
      // What ends the outermost table's cell, row or the table itself.
      if (!IsAnyOf(t.name, {"td", "th", "tr", "table"})) return true;  // an end without a start: left out
    }
    Grid& g = grids_.front();  // (a table inside a cell has ended by now, or is ended with it)
    if (Is(t.name, "td") || Is(t.name, "th")) {
      CloseCell(g, out);
    } else if (Is(t.name, "tr")) {
      CloseRow(g, out);
    } else if (Is(t.name, "table")) {
      CloseRow(g, out);
      out += QStringLiteral("</div>");
      grids_.pop_back();
    } else if (Is(t.name, "caption")) {
      if (g.captionOpen) out += QStringLiteral("</div>");
      g.captionOpen = false;
    } else if (!IsAnyOf(t.name, {"thead", "tbody", "tfoot", "colgroup"})) {
      return false;
    }
    return true;
  }

  // Writes text to out: in a cell without the blanks at its edges (a blank
  // between words of a cell stays one), between a table's rows and cells
  // only when it is more than blanks.
  void Text(QStringView text, QString& out) {
    if (grids_.empty()) {
      out += text;
      return;
    }
    qsizetype b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    if (!InCell()) {
      if (b < e) out += text;
      return;
    }
    if (b == e) {
      Blank();
      return;
    }
    if (b > 0) Blank();
    while (IsBlank(text[e - 1])) --e;
    if (pendingBlank_) out += u' ';
    out += text.sliced(b, e - b);
    cellEmpty_ = false;
    pendingBlank_ = e < text.size();
  }

 private:
  struct Grid {
    bool nested = false;  // in a cell of another table: its parts are words of that cell
    bool rowOpen = false, cellOpen = false, captionOpen = false;
    // A table in a cell: how many of written_ were open when it, its row
    // and its cell began.
    size_t tableMark = 0, rowMark = 0, cellMark = 0;
    long long column = 0;      // where the row's next cell may begin
    long long lastColumn = 0;  // where the row's last cell began (its tabs so far)
    // For each column: the rows from the open one on that a cell above
    // covers (each row's start counts one off).
    std::vector<long long> reach;
  };

  static Rewrite Dropped() {
    Rewrite r;
    r.drop = true;
    return r;
  }

  bool InCell() const { return !grids_.empty() && grids_.front().cellOpen; }

  // A blank before what the cell shows next, when it shows anything yet.
  void Blank() {
    if (!cellEmpty_) pendingBlank_ = true;
  }

  void OpenRow(Grid& g, QString& out) {
    CloseRow(g, out);
    if (g.captionOpen) out += QStringLiteral("</div>");
    g.captionOpen = false;
    g.rowOpen = true;
    g.rowMark = written_.size();
    g.column = g.lastColumn = 0;
    for (long long& r : g.reach) r = std::max(r - 1, 0LL);
  }

  void CloseRow(Grid& g, QString& out) {
    CloseCell(g, out);
    if (!g.rowOpen) return;
    g.rowOpen = false;
    if (g.nested) CloseTo(g.rowMark, out);
    else out += QStringLiteral("</div>");
  }

  void CloseCell(Grid& g, QString& out) {
    if (!g.cellOpen) return;
    if (g.nested) {
      CloseTo(g.cellMark, out);
      return;
    }
    CloseTo(0, out);
    out += QStringLiteral("</span>");
    g.cellOpen = false;
    pendingBlank_ = false;
  }

  void Push(QStringView name, QString writtenAs) {
    ++openNames_[name.toString().toLower()];
    written_.push_back({name, std::move(writtenAs)});
  }

  // Ends what was written inside the outermost cell from written_[k] on,
  // and the rows, cells and tables inside the cell that end with it.
  void CloseTo(size_t k, QString& out) {
    while (written_.size() > k) {
      out += QStringLiteral("</") + written_.back().second + u'>';
      --openNames_[written_.back().first.toString().toLower()];
      written_.pop_back();
    }
    while (grids_.size() > 1) {
      Grid& g = grids_.back();
      if (g.tableMark >= k) {
        grids_.pop_back();
        continue;
      }
      if (g.rowOpen && g.rowMark >= k) g.rowOpen = g.cellOpen = false;
      if (g.cellOpen && g.cellMark >= k) g.cellOpen = false;
      break;
    }
  }

  // The place of a cell of cols columns and rows rows in its row: the tabs
  // before it (on the outermost table's line), the columns it covers below.
  void PlaceCell(Grid& g, long long cols, long long rows, QString& out) {
    long long c = g.column;
    while (c < static_cast<long long>(g.reach.size()) && g.reach[static_cast<size_t>(c)] > 0) ++c;
    if (!g.nested && c > g.lastColumn) {
      out += QStringLiteral("<span style=\"white-space:pre\">");
      for (long long k = g.lastColumn; k < c; ++k) out += QStringLiteral("&#9;");
      out += QStringLiteral("</span>");
    }
    g.lastColumn = c;
    g.column = c + cols;
    if (rows > 1) {
      const long long end = std::min(c + cols, kMaxPastedTableCells);
      if (static_cast<long long>(g.reach.size()) < end) g.reach.resize(static_cast<size_t>(end), 0);
      for (long long k = c; k < end; ++k) g.reach[static_cast<size_t>(k)] = rows;
    }
  }

  std::vector<Grid> grids_;  // the outermost table first
  // What was written inside the outermost table's open cell and is open:
  // each element's own name and the name it was written as.
  std::vector<std::pair<QStringView, QString>> written_;
  QHash<QString, int> openNames_;  // how many of written_ have each name (lower case)
  bool cellEmpty_ = true;      // the outermost open cell shows nothing yet
  bool pendingBlank_ = false;  // a blank goes before what the cell shows next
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

  // The tag as Qt is to read it: an image left out; a size as points; a
  // table's parts as lines (TableLines); a marked text on the yellow a
  // browser gives it.
  void Write(const Tag& t, double parent, double& points, bool own) {
    if (Is(t.name, "img")) return;
    Rewrite as;
    if (Is(t.name, "mark")) {
      as.name = QStringLiteral("span");
      as.style = QStringLiteral("background-color:#ffff00");
    }
    as = lines_.Start(t, h_, std::move(as), out_);
    if (as.drop) return;
    const Attr* style = nullptr;
    for (const Attr& a : t.attrs)
      if (Is(a.name, "style") && a.from >= 0) style = &a;
    const bool renamed = !as.name.isNull();
    if (!style && !own && !renamed) {
      out_ += h_.sliced(t.from, t.to - t.from);
      return;
    }
    // A style's value is text of the tag: its character references are
    // read before its declarations are ("&quot;" around a face name holds
    // a ';').
    double size = NAN;
    QString value = as.style;
    if (style) {
      const QString declared =
          StyleWithoutSize(Decoded(h_.sliced(style->from, style->to - style->from)), parent, root_, size);
      if (!declared.isEmpty() && !value.isEmpty()) value += u';';
      value += declared;
    }
    if (!std::isnan(size)) points = size, own = true;
    if (!own && !renamed) {
      out_ += h_.sliced(t.from, t.to - t.from);
      return;
    }
    if (own) {
      if (!value.isEmpty()) value += u';';
      value += QStringLiteral("font-size:") + PointsText(points);
    }
    const QString attr = value.isEmpty() ? QString() : QStringLiteral(" style=\"") + Escaped(value) + u'"';
    if (renamed) {
      // Under another name a tag keeps its class, which a style sheet may
      // name alone.
      const QStringView cls = t.Value(h_, "class");
      out_ += u'<' + as.name + attr;
      if (!cls.isEmpty()) out_ += QStringLiteral(" class=\"") + Escaped(Decoded(cls)) + u'"';
      out_ += u'>';
    } else if (style) {
      // The whole attribute is written anew, its quotes included.
      const qsizetype from = style->name.data() - h_.data();
      const bool quoted = style->from > 0 && (h_[style->from - 1] == u'"' || h_[style->from - 1] == u'\'') &&
                          style->to < h_.size() && h_[style->to] == h_[style->from - 1];
      const qsizetype to = style->to + (quoted ? 1 : 0);
      out_ += h_.sliced(t.from, from - t.from);
      out_ += attr.sliced(1);
      out_ += h_.sliced(to, t.to - to);
    } else {
      out_ += h_.sliced(t.from, t.nameTo - t.from);
      out_ += attr;
      out_ += h_.sliced(t.nameTo, t.to - t.nameTo);
    }
  }

  // The ';' that ends the character reference at amp ('&'), before end; -1
  // when there is none. A reference is at most 10 characters long, so the
  // ';' is looked for no farther: a text of many '&' costs no more than
  // any other.
  static qsizetype ReferenceEnd(QStringView text, qsizetype amp, qsizetype end) {
    return text.first(std::min(end, amp + 11)).indexOf(u';', amp);
  }

  // A value with its character references read.
  static QString Decoded(QStringView v) {
    if (!v.contains(u'&')) return v.toString();
    QString out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
      if (v[i] == u'&') {
        const qsizetype semi = ReferenceEnd(v, i, v.size());
        if (semi > i) {
          const QString ref = Reference(v.sliced(i + 1, semi - i - 1));
          if (!ref.isEmpty()) {
            out += ref;
            i = semi;
            continue;
          }
        }
      }
      out += v[i];
    }
    return out;
  }

  // A value as the text of a quoted attribute.
  static QString Escaped(const QString& v) {
    QString out;
    out.reserve(v.size());
    for (QChar c : v) {
      if (c == u'&') out += QStringLiteral("&amp;");
      else if (c == u'"') out += QStringLiteral("&quot;");
      else if (c == u'<') out += QStringLiteral("&lt;");
      else out += c;
    }
    return out;
  }

  void WriteEnd(const Tag& t) {
    if (lines_.End(t, out_)) return;
    if (Is(t.name, "mark")) out_ += QStringLiteral("</span>");
    else out_ += h_.sliced(t.from, t.to - t.from);
  }

  bool EndTag(const Tag& t) {
    if (!plain_) WriteEnd(t);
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
      lines_.Text(h_.sliced(from, to - from), out_);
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
        const qsizetype semi = ReferenceEnd(h_, i, to);
        if (semi > i) {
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
  TableLines lines_;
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
