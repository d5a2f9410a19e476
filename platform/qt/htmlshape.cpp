#include "platform/qt/htmlshape.h"

#include <QHash>
#include <QString>
#include <algorithm>
#include <array>
#include <vector>

// The reader below follows Qt 6's QTextHtmlParser step for step where the
// tree it builds depends on it: the same words, references, blanks and
// tags; the same list of nodes, in which a node of no name and no text (or
// a blank beside a block) is taken again for the next node, so that one
// node may stand in two parents' lists; the same parents for each element;
// the same inherited display and white-space modes, on which the taking
// again depends. Styles are not read: where a style may set a white-space
// mode, and so whether a blank is kept decides how the tree is built, the
// text is taken as past the bounds.

namespace {

enum class Id : unsigned char { Unknown, Other, Table, Tr, Td, Th, Thead, Tbody, Tfoot, Caption, P, Li, Dd, Dt, Dl,
                                Body, Head, Img, Hr, Br, Meta, Pre, Nobr, Style, Count };
enum class Display : unsigned char { Inline, Block, Table, None };
// Qt's white-space modes, and Maybe: one a style may have set.
enum class Wsm : unsigned char { Undefined, Normal, Pre, NoWrap, PreWrap, PreLine, Maybe };

struct Element {
  const char* name;
  Id id;
  Display display;
};

// Qt's element table, with how Qt lays each element out.
constexpr Element kElements[] = {
    {"a", Id::Other, Display::Inline},          {"address", Id::Other, Display::Inline},
    {"b", Id::Other, Display::Inline},          {"big", Id::Other, Display::Inline},
    {"blockquote", Id::Other, Display::Block},  {"body", Id::Body, Display::Block},
    {"br", Id::Br, Display::Inline},            {"caption", Id::Caption, Display::Block},
    {"center", Id::Other, Display::Block},      {"cite", Id::Other, Display::Inline},
    {"code", Id::Other, Display::Inline},       {"dd", Id::Dd, Display::Block},
    {"dfn", Id::Other, Display::Inline},        {"div", Id::Other, Display::Block},
    {"dl", Id::Dl, Display::Block},             {"dt", Id::Dt, Display::Block},
    {"em", Id::Other, Display::Inline},         {"font", Id::Other, Display::Inline},
    {"h1", Id::Other, Display::Block},          {"h2", Id::Other, Display::Block},
    {"h3", Id::Other, Display::Block},          {"h4", Id::Other, Display::Block},
    {"h5", Id::Other, Display::Block},          {"h6", Id::Other, Display::Block},
    {"head", Id::Head, Display::None},          {"hr", Id::Hr, Display::Block},
    {"html", Id::Other, Display::Inline},       {"i", Id::Other, Display::Inline},
    {"img", Id::Img, Display::Inline},          {"kbd", Id::Other, Display::Inline},
    {"li", Id::Li, Display::Block},             {"link", Id::Other, Display::None},
    {"meta", Id::Meta, Display::None},          {"nobr", Id::Nobr, Display::Inline},
    {"ol", Id::Other, Display::Block},          {"p", Id::P, Display::Block},
    {"pre", Id::Pre, Display::Block},           {"qt", Id::Body, Display::Block},
    {"s", Id::Other, Display::Inline},          {"samp", Id::Other, Display::Inline},
    {"script", Id::Other, Display::None},       {"small", Id::Other, Display::Inline},
    {"span", Id::Other, Display::Inline},       {"strong", Id::Other, Display::Inline},
    {"style", Id::Style, Display::None},        {"sub", Id::Other, Display::Inline},
    {"sup", Id::Other, Display::Inline},        {"table", Id::Table, Display::Table},
    {"tbody", Id::Tbody, Display::Table},       {"td", Id::Td, Display::Block},
    {"tfoot", Id::Tfoot, Display::Table},       {"th", Id::Th, Display::Block},
    {"thead", Id::Thead, Display::Table},       {"title", Id::Other, Display::None},
    {"tr", Id::Tr, Display::Table},             {"tt", Id::Other, Display::Inline},
    {"u", Id::Other, Display::Inline},          {"ul", Id::Other, Display::Block},
    {"var", Id::Other, Display::Inline},
};

const Element* Lookup(const QString& name) {
  static const QHash<QString, const Element*> byName = [] {
    QHash<QString, const Element*> h;
    for (const Element& e : kElements) h.insert(QString::fromLatin1(e.name), &e);
    return h;
  }();
  return byName.value(name, nullptr);
}

// Elements that hold nothing: what follows them goes to their parent.
bool HoldsNothing(Id id) { return id == Id::Img || id == Id::Hr || id == Id::Br || id == Id::Meta; }

const char* NameOfEmpty(Id id) {
  switch (id) {
    case Id::Img: return "img";
    case Id::Hr: return "hr";
    case Id::Br: return "br";
    default: return "meta";
  }
}

// The parts of a table's grid, whose children make it.
bool IsGrid(Id id) { return id == Id::Table || id == Id::Thead || id == Id::Tbody || id == Id::Tfoot || id == Id::Tr; }

bool KeepsBlanks(Wsm w) { return w == Wsm::Pre || w == Wsm::PreWrap; }

// The spans a table cell can have; Qt's own bound is lower.
constexpr long long kMostSpan = 1 << 20;

bool MayName(QStringView css, const char* what) { return css.contains(QLatin1StringView(what), Qt::CaseInsensitive); }

// Whether a style may set a white-space mode: it names it, or it holds an
// escape that may spell it.
bool MaySetWhiteSpace(QStringView css) { return MayName(css, "white") || css.contains(u'\\'); }

struct Node {
  int parent = 0;
  Id id = Id::Unknown;
  bool named = false;
  Display display = Display::Inline;
  Wsm wsm = Wsm::Undefined;
  int colspan = 1, rowspan = 1;
  QString tag;  // the name, of an element that has one
  // Of a part of a grid: the nodes listed as its children (one may be
  // listed twice, as in Qt).
  std::vector<int> children;
};

// What the last node's text may be: its length in characters (up to 3:
// one may still be dropped, and two or more decide alike) with and without
// the blanks Qt may or may not have kept, whether it holds anything but
// blanks, and whether it ends in a line break (2: it may).
struct TextState {
  int least = 0, most = 0;
  bool other = false;
  int newline = 0;
  void Add(int chars, bool blank, bool lineBreak) {
    if (chars <= 0) return;
    least = std::min(3, least + chars);
    most = std::min(3, most + chars);
    if (!blank) other = true;
    newline = lineBreak ? 1 : 0;
  }
  void AddMaybe(int chars, bool lineBreak) {
    if (chars <= 0) return;
    most = std::min(3, most + chars);
    if (newline != (lineBreak ? 1 : 0)) newline = 2;
  }
  // Qt drops a line break that ends the text; sure: whether it does.
  void DropLineBreak(bool sure) {
    if (newline == 0) return;
    if (sure && newline == 1) {
      least = std::max(0, least - 1);
      most = std::max(0, most - 1);
    } else {
      least = std::max(0, least - 1);
    }
    newline = 2;
  }
};

class Reader {
 public:
  Reader(QStringView html, int maxDepth, long long maxLevels)
      : t_(html), maxDepth_(maxDepth), maxLevels_(maxLevels) {
    nodes_.emplace_back();  // the document
    path_.push_back(0);
    tags_.emplace_back();
  }

  HtmlShape Run() {
    const qsizetype n = t_.size();
    while (pos_ < n && !shape_.stopped) {
      const qsizetype lt = t_.indexOf(u'<', pos_);
      Text(lt < 0 ? n : lt);
      if (lt < 0) break;
      pos_ = lt + 1;
      Tag();
    }
    if (!shape_.stopped) CountTables();
    return shape_;
  }

 private:
  bool At(QChar c, qsizetype ahead = 0) const { return pos_ + ahead < t_.size() && t_[pos_ + ahead] == c; }
  Node& Last() { return nodes_.back(); }
  int LastIndex() const { return static_cast<int>(nodes_.size()) - 1; }

  void Stop() { shape_.stopped = true; }

  // Blanks but the paragraph separator; how many.
  qsizetype EatSpace() {
    const qsizetype from = pos_;
    while (pos_ < t_.size() && t_[pos_].isSpace() && t_[pos_] != QChar::ParagraphSeparator) ++pos_;
    return pos_ - from;
  }

  // The text up to end, into the last node (its references decoded).
  void Text(qsizetype end) {
    if (pos_ >= end) return;
    if (Last().id == Id::Style) {
      // What a style sheet may set is not known; an escape or reference in
      // it may spell anything.
      const QStringView css = t_.sliced(pos_, end - pos_);
      if (MaySetWhiteSpace(css) || css.contains(u'&')) sheetsMaySetWhiteSpace_ = true;
    }
    while (pos_ < end && !text_.other) {
      const QChar c = t_[pos_++];
      if (c == u'&') {
        const QString r = Reference();
        text_.Add(static_cast<int>(r.size()), r.size() == 1 && r[0].isSpace(), false);
      } else {
        text_.Add(1, c.isSpace(), c == u'\n');
      }
    }
    pos_ = end;
  }

  // A character reference after '&' as Qt decodes it, or "&" (then read on
  // from the character after it). Of the named references only the blanks
  // are told apart: the others give no letter, digit or blank, and a name
  // Qt knows ends a word where one it does not know would (a name holds no
  // character that ends one).
  QString Reference() {
    const qsizetype from = pos_;
    qsizetype length = 0;
    while (pos_ < t_.size()) {
      const QChar c = t_[pos_++];
      // Up to 8 characters and the ';' (the end of the text may stand for it).
      if (c.isSpace() || pos_ - from > 9) {
        pos_ = from;
        return QStringLiteral("&");
      }
      if (c == u';') break;
      ++length;
    }
    if (length > 0) {
      QStringView name = t_.sliced(from, length);
      static const struct {
        const char* name;
        char16_t c;
      } kBlanks[] = {{"nbsp", 0x00A0}, {"ensp", 0x2002}, {"emsp", 0x2003}, {"thinsp", 0x2009}};
      for (const auto& b : kBlanks)
        if (name == QLatin1StringView(b.name)) return QString(QChar(b.c));
      if (name.size() > 1 && name[0] == u'#') {
        name = name.sliced(1);
        int base = 10;
        if (name[0].toLower() == u'x') {
          name = name.sliced(1);
          base = 16;
        }
        bool ok = false;
        const char32_t c = name.toUInt(&ok, base);
        if (ok) {
          // Qt maps 0x80 .. 0x9F as Windows-1252, none of which is a letter,
          // digit or blank; nor is a number past Unicode.
          if ((c >= 0x80 && c < 0xA0) || c > 0x10FFFF) return QString(QChar(0xFFFD));
          return QString::fromUcs4(&c, 1);
        }
      }
      if (std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); }))
        return QString(QChar(0xFFFD));
    }
    pos_ = from;
    return QStringLiteral("&");
  }

  // A word, quoted or not, as Qt reads names and values.
  QString Word() {
    QString w;
    const qsizetype n = t_.size();
    if (At(u'"')) {
      ++pos_;
      while (pos_ < n) {
        const QChar c = t_[pos_++];
        if (c == u'"') break;
        if (c == u'&') w += Reference();
        else w += c;
      }
    } else if (At(u'\'')) {
      ++pos_;
      while (pos_ < n) {
        const QChar c = t_[pos_++];
        // A quote after a backslash is part of the word.
        if (c == u'\'' && t_.size() > 1 && t_[pos_ - 2] != u'\\') break;
        w += c;
      }
    } else {
      while (pos_ < n) {
        const QChar c = t_[pos_++];
        if (c == u'>' || (c == u'/' && At(u'>')) || c == u'<' || c == u'=' || c.isSpace()) {
          --pos_;
          break;
        }
        if (c == u'&') w += Reference();
        else w += c;
      }
    }
    return w;
  }

  void SkipPast(QChar c) {
    while (pos_ < t_.size()) {
      if (t_[pos_++] == c) break;
    }
  }

  // After a '<'.
  void Tag() {
    EatSpace();
    if (At(u'!')) {
      ++pos_;
      if (At(u'-') && At(u'-', 1)) {
        pos_ += 2;
        const qsizetype end = t_.indexOf(u"-->", pos_);
        pos_ = end >= 0 ? end + 3 : t_.size();
      } else {
        SkipPast(u'>');
      }
      // Qt eats the blanks that follow, unless the text keeps them.
      const Wsm w = Last().wsm;
      if (textEditMode_ || KeepsBlanks(w)) return;
      const qsizetype from = pos_;
      const qsizetype eaten = EatSpace();
      if (w == Wsm::Maybe && eaten > 0)
        text_.AddMaybe(static_cast<int>(std::min<qsizetype>(eaten, 3)), t_[from + eaten - 1] == u'\n');
      return;
    }
    if (At(u'/')) {
      ++pos_;
      const QString name = Word().toLower().trimmed();
      SkipPast(u'>');
      Close(name);
      return;
    }
    Open();
  }

  // Qt's newNode: the last node is taken again when it has no name and no
  // text, or a blank beside a block; else a node is added.
  int NewNode(int parent) {
    bool again;
    if (nodes_.size() == 1 || Last().named) {
      again = false;
    } else {
      // Text that holds more than blanks is at least a character long.
      const bool mayEmpty = text_.least == 0;
      const bool mayOne = !text_.other && text_.least <= 1 && text_.most >= 1;
      const bool mayMore = text_.other || text_.most >= 2;
      bool one = false;
      if (mayOne) {
        int sibling = LastIndex() - 1;
        while (sibling && nodes_[sibling].parent != Last().parent && nodes_[sibling].display == Display::Inline) {
          sibling = nodes_[sibling].parent;
          Count(1);
        }
        one = nodes_[sibling].display != Display::Inline;
      }
      const bool mayAgain = mayEmpty || (mayOne && one);
      const bool mayNew = mayMore || (mayOne && !one);
      if (mayAgain && mayNew) {
        // Whether Qt took the node again turns on a blank a style may keep.
        Stop();
        return LastIndex();
      }
      again = mayAgain;
    }
    if (again) {
      Node& n = Last();
      n.named = false;
      n.id = Id::Unknown;
    } else {
      nodes_.emplace_back();
    }
    text_ = TextState{};
    Last().parent = parent;
    return LastIndex();
  }

  // Qt's resolveNode: what a node takes of its parent.
  void Inherit(Node& node) {
    const Node& parent = nodes_[node.parent];
    if (parent.display == Display::None) node.display = Display::None;
    node.wsm = parent.wsm;
  }

  // A text node after an element, in parent.
  void TextNode(int parent) {
    const int index = NewNode(parent);
    if (shape_.stopped) return;
    Inherit(nodes_[index]);
    Count(Depth(parent) + 1);
  }

  void Open() {
    const int container = path_.back();
    int index = NewNode(container);
    if (shape_.stopped) return;
    const QString name = Word().toLower();
    {
      Node& node = nodes_[index];
      node.named = !name.isEmpty();
      node.tag = name;
      if (const Element* e = Lookup(name)) {
        node.id = e->id;
        node.display = e->display;
      }
    }
    index = Place(index);
    if (shape_.stopped) return;
    Node& node = nodes_[index];
    Inherit(node);
    if (node.id == Id::Pre) node.wsm = Wsm::Pre;
    if (node.id == Id::Br) node.wsm = Wsm::PreWrap;
    if (node.id == Id::Nobr) node.wsm = Wsm::NoWrap;
    if (sheetsMaySetWhiteSpace_) node.wsm = Wsm::Maybe;
    // Attributes only after a blank.
    if (pos_ < t_.size() && t_[pos_].isSpace()) Attributes(node);
    bool closed = false;
    while (pos_ < t_.size() && t_[pos_] != u'>') {
      if (t_[pos_] == u'/') closed = true;
      ++pos_;
    }
    ++pos_;
    const int at = Depth(node.parent) + 1;
    Count(at);
    if (shape_.stopped) return;
    PopTo(Depth(node.parent));
    const bool leaf = HoldsNothing(node.id) || closed;
    const Wsm wsm = node.wsm;
    const bool block = node.display == Display::Block;
    const int parent = node.parent;
    if (node.named && !leaf) Push(index, name);
    // A block that keeps blanks drops the line break after its tag.
    if (block && (wsm == Wsm::Pre || wsm == Wsm::PreWrap || wsm == Wsm::PreLine || wsm == Wsm::Maybe) &&
        pos_ < t_.size() - 1 && t_[pos_] == u'\n') {
      if (wsm != Wsm::Maybe) {
        ++pos_;
      } else if (leaf) {
        ++pos_;
        pending_ = true;
      }
    }
    if (leaf) TextNode(parent);
    if (pending_) {
      pending_ = false;
      text_.AddMaybe(1, true);
    }
  }

  void Attributes(Node& node) {
    const qsizetype n = t_.size();
    bool qrichtext = false;
    while (pos_ < n) {
      EatSpace();
      if (At(u'>') || At(u'/')) break;
      const QString key = Word().toLower();
      if (key.isEmpty()) break;
      QString value = QStringLiteral("1");
      EatSpace();
      if (At(u'=')) {
        ++pos_;
        EatSpace();
        value = Word();
      }
      if (value.isEmpty()) continue;
      if (key == u"style" && MaySetWhiteSpace(value)) node.wsm = Wsm::Maybe;
      if (node.id == Id::Meta) {
        if (key == u"name" && value == u"qrichtext") qrichtext = true;
        if (key == u"content" && value == u"1" && qrichtext) textEditMode_ = true;
      }
      if (node.id != Id::Td && node.id != Id::Th) continue;
      bool ok = false;
      const int v = value.toInt(&ok);
      if (!ok) continue;
      const int span = static_cast<int>(std::clamp<long long>(v, 1, kMostSpan));
      if (key == u"colspan") node.colspan = span;
      else if (key == u"rowspan") node.rowspan = span;
    }
  }

  // Qt's resolveParent: a cell without a row and a row without a table
  // get one made around them, put in the list before the node; a
  // paragraph closes the paragraph it would be in, a list item the list
  // item; an element goes up to where it is allowed. Gives the node's
  // index, which the tables made around it move on.
  int Place(int index) {
    Node* node = &nodes_[index];
    int at = Depth(node->parent);  // the parent's place in the path
    // Qt walks up for the row of a cell, the table of a row.
    if (node->id == Id::Td) Count(at - std::max(0, Nearest(Id::Tr, at)));
    if (node->id == Id::Tr) Count(at - std::max(0, Nearest(Id::Table, at)));
    // The elements made around it, outermost first: k of these.
    constexpr Id made[] = {Id::Table, Id::Tr};
    int k = 0;
    if (node->id == Id::Td && Nearest(Id::Tr, at) < 0) k = 2;
    else if (node->id == Id::Tr && Nearest(Id::Table, at) < 0) k = 1;
    if (k > 0) {
      const int parent = node->parent;
      nodes_.insert(nodes_.end() - 1, static_cast<size_t>(k), Node{});
      index += k;
      PopTo(at);
      for (int i = 0; i < k; ++i) {
        const int m = index - k + i;
        Node& n = nodes_[m];
        n.parent = i == 0 ? parent : m - 1;
        n.id = made[i];
        n.named = true;
        n.tag = made[i] == Id::Table ? QStringLiteral("table") : QStringLiteral("tr");
        if (i > 0) nodes_[m - 1].children.push_back(m);
        Push(m, n.tag);
        Count(at + 1 + i);
      }
      if (shape_.stopped) return index;
      node = &nodes_[index];
      at += k;
    }
    if (node->id == Id::P) {
      auto it = std::upper_bound(blocks_.begin(), blocks_.end(), at);
      const int block = it == blocks_.begin() ? 0 : *(it - 1);
      Count(at - block);
      if (block > 0 && nodes_[path_[block]].id == Id::P) at = block;
    }
    const int before = at;
    if ((node->id == Id::P || node->id == Id::Li) && at > 0 && nodes_[path_[at]].id == node->id) --at;
    switch (node->id) {
      case Id::Dd:
      case Id::Dt: at = std::max(0, Nearest(Id::Dl, at)); break;
      case Id::Tr:
        at = std::max({0, Nearest(Id::Table, at), Nearest(Id::Thead, at), Nearest(Id::Tbody, at),
                       Nearest(Id::Tfoot, at)});
        break;
      case Id::Td:
      case Id::Th: at = std::max(0, Nearest(Id::Tr, at)); break;
      case Id::Thead:
      case Id::Tbody:
      case Id::Tfoot:
      case Id::Caption: at = std::max(0, Nearest(Id::Table, at)); break;
      case Id::Body:
        while (at > 0 && nodes_[path_[at]].id == Id::Head) --at;
        break;
      default: break;
    }
    Count(before - at);
    const int parent = path_[at];
    node->parent = parent;
    if (IsGrid(nodes_[parent].id)) nodes_[parent].children.push_back(index);
    return index;
  }

  // The place in the path, at or above at, of the nearest element of id;
  // -1 when there is none.
  int Nearest(Id id, int at) const {
    const std::vector<int>& s = byId_[static_cast<size_t>(id)];
    auto it = std::upper_bound(s.begin(), s.end(), at);
    return it == s.begin() ? -1 : *(it - 1);
  }

  // The place in the path of an element that is in it.
  int Depth(int index) const { return depthOf_[static_cast<size_t>(index)]; }

  // Qt's parseCloseTag: the nearest element of the name is closed with all
  // it holds (so is an element that holds nothing when it comes last but
  // one); a closing tag that closes nothing is left out. A block that keeps
  // blanks drops the line break that ends the last text.
  void Close(const QString& name) {
    const int last = LastIndex();
    if (last > 0 && HoldsNothing(nodes_[last - 1].id) && name == QLatin1StringView(NameOfEmpty(nodes_[last - 1].id))) {
      // Its parent takes the text that follows, even when it was closed.
      const int parent = nodes_[last - 1].parent;
      DropLineBreak(nodes_[last - 1]);
      GoTo(parent);
      TextNode(parent);
      return;
    }
    if (name.isEmpty()) {
      // Only a last node of no name has that name.
      if (!Last().named) TextNode(Last().parent);
      return;
    }
    // Qt walks up for it, to the document when it is not there.
    const int top = static_cast<int>(path_.size()) - 1;
    auto it = byTag_.find(name);
    if (it == byTag_.end() || it->empty()) {
      Count(top);
      return;
    }
    const int at = it->back();
    Count(top - at);
    const int parent = path_[at - 1];
    DropLineBreak(nodes_[path_[at]]);
    PopTo(at - 1);
    TextNode(parent);
  }

  void DropLineBreak(const Node& closed) {
    if (closed.display != Display::Block) return;
    const Wsm w = closed.wsm;
    if (w == Wsm::Pre || w == Wsm::PreWrap || w == Wsm::PreLine) text_.DropLineBreak(true);
    else if (w == Wsm::Maybe) text_.DropLineBreak(false);
  }

  // Makes an element the one text goes into: the path is cut back to it,
  // or made again from the document down to it when it is no longer in it.
  void GoTo(int index) {
    const size_t at = static_cast<size_t>(index) < depthOf_.size() ? static_cast<size_t>(depthOf_[index]) : 0;
    if (at < path_.size() && path_[at] == index) {
      PopTo(static_cast<int>(at));
      return;
    }
    std::vector<int> chain;
    for (int n = index; n != 0; n = nodes_[n].parent) chain.push_back(n);
    PopTo(0);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) Push(*it, nodes_[*it].tag);
  }

  void Push(int index, const QString& tag) {
    const int at = static_cast<int>(path_.size());
    path_.push_back(index);
    tags_.push_back(tag);
    if (depthOf_.size() < nodes_.size()) depthOf_.resize(nodes_.size() + nodes_.size() / 2 + 16, -1);
    depthOf_[static_cast<size_t>(index)] = at;
    const Node& node = nodes_[index];
    byId_[static_cast<size_t>(node.id)].push_back(at);
    if (node.display == Display::Block) blocks_.push_back(at);
    byTag_[tag].push_back(at);
    shape_.depth = std::max(shape_.depth, at);
    if (at > maxDepth_) Stop();
  }

  void PopTo(int at) {
    while (static_cast<int>(path_.size()) - 1 > at) {
      const int top = static_cast<int>(path_.size()) - 1;
      const Node& node = nodes_[path_.back()];
      byId_[static_cast<size_t>(node.id)].pop_back();
      if (!blocks_.empty() && blocks_.back() == top) blocks_.pop_back();
      byTag_.find(tags_.back())->pop_back();
      path_.pop_back();
      tags_.pop_back();
    }
  }

  // One more element or text at a depth.
  void Count(int depth) {
    shape_.levels += depth;
    if (shape_.levels > maxLevels_) Stop();
  }

  // The grid of every table as Qt lays it: its rows are its own and those
  // of its row groups; a row's columns are those of its cells and, at the
  // most, those that cells of the rows above still span into it.
  void CountTables() {
    std::vector<int> rows;
    std::vector<long long> reaching;
    for (const Node& table : nodes_) {
      if (table.id != Id::Table) continue;
      rows.clear();
      for (int child : table.children) {
        const Node& c = nodes_[child];
        if (c.id == Id::Tr) {
          rows.push_back(child);
        } else if (c.id == Id::Thead || c.id == Id::Tbody || c.id == Id::Tfoot) {
          for (int r : c.children)
            if (nodes_[r].id == Id::Tr) rows.push_back(r);
        }
      }
      const size_t count = rows.size();
      reaching.assign(count + 1, 0);
      long long spanning = 0, columns = 0;
      for (size_t r = 0; r < count; ++r) {
        spanning += reaching[r];
        long long own = 0;
        for (int cell : nodes_[rows[r]].children) {
          const Node& c = nodes_[cell];
          if (c.id != Id::Td && c.id != Id::Th) continue;
          own = std::min(own + c.colspan, kMostSpan * kMostSpan);
          if (c.rowspan > 1) {
            reaching[r + 1] += c.colspan;
            reaching[std::min(count, r + static_cast<size_t>(c.rowspan))] -= c.colspan;
          }
        }
        columns = std::max(columns, own + spanning);
      }
      if (count == 0 || columns == 0) continue;
      shape_.tableCells = std::min(shape_.tableCells + static_cast<long long>(count) * columns, 1LL << 50);
    }
  }

  QStringView t_;
  qsizetype pos_ = 0;
  int maxDepth_;
  long long maxLevels_;
  HtmlShape shape_;
  std::vector<Node> nodes_;
  TextState text_;  // of the last node
  bool textEditMode_ = false;
  bool sheetsMaySetWhiteSpace_ = false;
  bool pending_ = false;
  // The elements from the document to the one text goes into now, with
  // their names; for each id and for the block elements, their places in
  // it; and each node's place while it is in it.
  std::vector<int> path_;
  std::vector<QString> tags_;
  std::array<std::vector<int>, static_cast<size_t>(Id::Count)> byId_;
  std::vector<int> blocks_;
  QHash<QString, std::vector<int>> byTag_;
  std::vector<int> depthOf_ = std::vector<int>(1, 0);
};

}  // namespace

HtmlShape ShapeOfHtml(QStringView html, int maxDepth, long long maxLevels) {
  // Qt reads only the fragment when the text marks one, after the mark of
  // Qt 3's rich text when the whole text has it.
  const qsizetype start = html.indexOf(u"<!--StartFragment-->");
  if (start >= 0) {
    const qsizetype end = html.indexOf(u"<!--EndFragment-->");
    const QStringView fragment = start < end ? html.sliced(start, end - start) : html.sliced(start);
    const QLatin1StringView qt3("<meta name=\"qrichtext\" content=\"1\" />");
    if (html.contains(qt3)) {
      const QString marked = QString(qt3) + fragment.toString();
      return Reader(marked, maxDepth, maxLevels).Run();
    }
    return Reader(fragment, maxDepth, maxLevels).Run();
  }
  return Reader(html, maxDepth, maxLevels).Run();
}
