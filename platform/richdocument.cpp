#include "platform/richdocument.h"

#include <algorithm>

#include "platform/gbk.h"

std::u32string ToRichChars(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = Utf8Next(utf8, i);
    if (c == '\r') {
      if (i < utf8.size() && utf8[i] == '\n') ++i;
      c = '\n';
    }
    out += c;
  }
  return out;
}

RichDocument::RichDocument() { Clear(); }

void RichDocument::Clear() {
  text_.clear();
  spans_.clear();
  insert_ = RichAttr{};
  paraFormat_ = RichParaFormat{};
  paras_.assign(1, paraFormat_);
  pendingCr_ = false;
}

void RichDocument::SetDefaultFont(std::string family, int size) {
  defaultFont_ = std::move(family);
  defaultSize_ = size;
}

void RichDocument::SetParaFormat(const RichParaFormat& f) {
  paraFormat_ = f;
  paras_.back() = f;
}

void RichDocument::AppendChars(std::u32string_view chars, const RichAttr& attr) {
  if (chars.empty()) return;
  size_t start = text_.size();
  text_.append(chars);
  for (char32_t c : chars)
    if (c == '\n') paras_.push_back(paraFormat_);
  if (!spans_.empty() && spans_.back().attr == attr) {
    spans_.back().length += chars.size();
  } else {
    spans_.push_back(RichSpan{start, chars.size(), attr});
  }
}

void RichDocument::Append(std::string_view utf8) {
  if (utf8.empty()) return;
  // A "\r\n" split over two appends is still one break.
  if (pendingCr_ && utf8[0] == '\n') utf8.remove_prefix(1);
  if (utf8.empty()) {
    pendingCr_ = false;
    return;
  }
  pendingCr_ = utf8.back() == '\r';
  // Decoded straight into the text: the chart writers append thousands of
  // characters per cast. A character takes at least one byte, so the byte
  // count bounds the room needed.
  const size_t start = text_.size();
  const size_t n = utf8.size();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.data());
  text_.resize(start + n);
  char32_t* out = text_.data() + start;
  size_t i = 0;
  while (i < n) {
    unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      if (c == '\r') {
        if (i < n && p[i] == '\n') ++i;
        c = '\n';
      }
      if (c == '\n') paras_.push_back(paraFormat_);
      *out++ = c;
    } else if (c >= 0xE0 && c < 0xF0 && i + 2 < n && (p[i + 1] & 0xC0) == 0x80 &&
               (p[i + 2] & 0xC0) == 0x80) {
      // Three-byte forms (every hanzi and box character) decoded in line.
      char32_t cp = (static_cast<char32_t>(c & 0x0F) << 12) |
                    (static_cast<char32_t>(p[i + 1] & 0x3F) << 6) |
                    static_cast<char32_t>(p[i + 2] & 0x3F);
      if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
        *out++ = cp;
        i += 3;
      } else {
        *out++ = Utf8Next(utf8, i);
      }
    } else {
      *out++ = Utf8Next(utf8, i);
    }
  }
  text_.resize(static_cast<size_t>(out - text_.data()));
  const size_t added = text_.size() - start;
  if (added == 0) return;
  if (!spans_.empty() && spans_.back().attr == insert_) spans_.back().length += added;
  else spans_.push_back(RichSpan{start, added, insert_});
}

void RichDocument::AppendDocument(const RichDocument& other) {
  // The paragraph being written keeps its format; each paragraph the other
  // document starts takes the other's format.
  size_t breaks = 0;
  for (const RichSpan& s : other.spans_) {
    std::u32string_view chars = std::u32string_view(other.text_).substr(s.start, s.length);
    size_t from = 0;
    while (from < chars.size()) {
      size_t nl = chars.find(U'\n', from);
      size_t to = nl == std::u32string_view::npos ? chars.size() : nl + 1;
      if (nl != std::u32string_view::npos) paraFormat_ = other.paras_[++breaks];
      AppendChars(chars.substr(from, to - from), s.attr);
      from = to;
    }
  }
  pendingCr_ = false;
}

std::string RichDocument::TextRange(size_t start, size_t length, std::string_view lineEnd) const {
  std::string out;
  if (start >= text_.size()) return out;
  size_t end = std::min(text_.size(), start + length);
  out.reserve((end - start) * 3);
  for (size_t i = start; i < end; ++i) {
    if (text_[i] == '\n') out += lineEnd;
    else Utf8Append(out, text_[i]);
  }
  return out;
}

std::string RichDocument::PlainText(std::string_view lineEnd) const {
  return TextRange(0, text_.size(), lineEnd);
}

long RichDocument::Find(std::string_view needle, size_t start, size_t end) const {
  std::u32string n = ToRichChars(needle);
  if (n.empty()) return -1;
  end = std::min(end, text_.size());
  if (start >= end || end - start < n.size()) return -1;
  size_t pos = text_.find(n, start);
  if (pos == std::u32string::npos || pos + n.size() > end) return -1;
  return static_cast<long>(pos);
}

size_t RichDocument::SplitAt(size_t pos) {
  for (size_t i = 0; i < spans_.size(); ++i) {
    RichSpan& s = spans_[i];
    if (s.start == pos) return i;
    if (pos > s.start && pos < s.start + s.length) {
      RichSpan tail{pos, s.start + s.length - pos, s.attr};
      s.length = pos - s.start;
      spans_.insert(spans_.begin() + static_cast<long>(i) + 1, tail);
      return i + 1;
    }
  }
  return spans_.size();
}

void RichDocument::Merge() {
  std::vector<RichSpan> out;
  for (const RichSpan& s : spans_) {
    if (s.length == 0) continue;
    if (!out.empty() && out.back().attr == s.attr) out.back().length += s.length;
    else out.push_back(s);
  }
  spans_ = std::move(out);
}

void RichDocument::SetAttr(size_t start, size_t length, const RichAttr& attr) {
  if (start >= text_.size() || length == 0) return;
  size_t end = std::min(text_.size(), start + length);
  size_t first = SplitAt(start);
  size_t last = SplitAt(end);
  for (size_t i = first; i < last; ++i) spans_[i].attr = attr;
  Merge();
}

void RichDocument::SetColour(size_t start, size_t length, uint32_t colour) {
  if (start >= text_.size() || length == 0) return;
  size_t end = std::min(text_.size(), start + length);
  size_t first = SplitAt(start);
  size_t last = SplitAt(end);
  for (size_t i = first; i < last; ++i) spans_[i].attr.colour = colour;
  Merge();
}

void RichDocument::ChangeAttrs(const std::function<void(RichAttr&)>& change) {
  for (RichSpan& s : spans_) change(s.attr);
  Merge();
}

RichAttr RichDocument::AttrAt(size_t pos) const {
  for (const RichSpan& s : spans_)
    if (pos >= s.start && pos < s.start + s.length) return s.attr;
  return insert_;
}

bool RichDocument::operator==(const RichDocument& o) const {
  if (text_ != o.text_ || paras_ != o.paras_ || spans_.size() != o.spans_.size()) return false;
  for (size_t i = 0; i < spans_.size(); ++i)
    if (spans_[i].start != o.spans_[i].start || spans_[i].length != o.spans_[i].length ||
        !(spans_[i].attr == o.spans_[i].attr))
      return false;
  return true;
}
