#include "platform/gbk.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace {

// One converter per direction and thread; iconv descriptors are not safe to
// share between threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }
  void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

 private:
  iconv_t cd_;
};

Converter& FromGbk() {
  thread_local Converter c("UTF-8", "GBK");
  return c;
}

Converter& ToGbk() {
  thread_local Converter c("GBK", "UTF-8");
  return c;
}

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

constexpr const char kReplacement[] = "\xEF\xBF\xBD";

// What iconv makes of the bytes at one place of a GBK text, asked of iconv
// once for every byte and pair of bytes: GBK is a code without shift states,
// so a character never depends on what stands before it, and one read from
// this table gives what iconv gives, byte for byte. 0 in cp: the byte is no
// character (iconv's EILSEQ, or a lead byte at the end of the text: EINVAL);
// it becomes U+FFFD and the next byte is read after it.
struct GbkStep {
  char16_t cp;    // the character (GBK holds none past U+FFFF)
  uint8_t bytes;  // bytes it takes: 1 or 2
};

class GbkTable {
 public:
  GbkTable() {
    for (GbkStep& s : alone_) s = GbkStep{0, 1};
    Converter c("UTF-8", "GBK");
    if (!c.ok()) return;
    for (int b = 0; b < 256; ++b) {
      const char one[1] = {static_cast<char>(b)};
      const Ask r = AskIconv(c, one, 1);
      if (b < 0x80 && !(r.kind == Ask::Done && r.cp == static_cast<char32_t>(b))) return;  // not ASCII: iconv decides
      if (r.kind == Ask::Done) {
        alone_[b] = GbkStep{static_cast<char16_t>(r.cp), 1};
        continue;
      }
      if (r.kind == Ask::Other) return;
      // Not a character alone, at the end of a text or before any byte: a
      // lead byte, when some byte after it makes a character with it.
      for (int t = 0; t < 256; ++t) {
        const char two[2] = {static_cast<char>(b), static_cast<char>(t)};
        const Ask p = AskIconv(c, two, 2);
        if (p.kind == Ask::Done && p.used == 2) {
          pair_[(b - 0x80) * 256 + t] = GbkStep{static_cast<char16_t>(p.cp), 2};
          lead_[b] = true;
        } else if (p.kind != Ask::Invalid) {
          return;
        }
      }
    }
    ok_ = true;
  }

  bool ok() const { return ok_; }

  // The step at gbk[i]; i + 1 < gbk.size() or not decides whether a lead
  // byte has its trail byte.
  GbkStep At(std::string_view gbk, size_t i) const {
    const unsigned char b = static_cast<unsigned char>(gbk[i]);
    if (!lead_[b]) return alone_[b];
    if (i + 1 >= gbk.size()) return GbkStep{0, 1};
    return pair_[(b - 0x80) * 256 + static_cast<unsigned char>(gbk[i + 1])];
  }

 private:
  // iconv on a whole input of one or two bytes: the first character and the
  // bytes it took, or why there is none.
  struct Ask {
    enum Kind { Done, Invalid, Incomplete, Other } kind = Other;
    char32_t cp = 0;
    size_t used = 0;
  };
  static Ask AskIconv(Converter& c, const char* bytes, size_t n) {
    c.Reset();
    char* in = const_cast<char*>(bytes);
    size_t inLeft = n;
    char out[16];
    char* o = out;
    size_t oLeft = sizeof out;
    const size_t r = iconv(c.get(), &in, &inLeft, &o, &oLeft);
    Ask a;
    const std::string_view text(out, static_cast<size_t>(o - out));
    if (r == static_cast<size_t>(-1) && text.empty()) {
      a.kind = errno == EILSEQ ? Ask::Invalid : errno == EINVAL ? Ask::Incomplete : Ask::Other;
      return a;
    }
    // Exactly one character for the bytes taken (a second byte that was a
    // character of its own would make two).
    size_t i = 0;
    const char32_t cp = text.empty() ? 0 : Utf8Next(text, i);
    if (text.empty() || i != text.size() || (cp == 0 && n > 1) || cp > 0xFFFF) return a;
    a.kind = Ask::Done;
    a.cp = cp;
    a.used = n - inLeft;
    return a;
  }

  bool ok_ = false;
  bool lead_[256] = {};
  GbkStep alone_[256];
  std::vector<GbkStep> pair_ = std::vector<GbkStep>(128 * 256, GbkStep{0, 1});
};

const GbkTable& TheGbkTable() {
  static const GbkTable t;
  return t;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  const GbkTable& table = TheGbkTable();
  if (table.ok()) {
    std::string out;
    out.reserve(gbk.size() * 3 / 2 + 4);
    size_t i = 0;
    while (i < gbk.size()) {
      const GbkStep s = table.At(gbk, i);
      if (s.cp == 0 && static_cast<unsigned char>(gbk[i]) != 0) out += kReplacement;
      else Utf8Append(out, s.cp);
      i += s.bytes;
    }
    return out;
  }
  return IconvToUtf8(FromGbk().get(), gbk);
}

std::string IconvToUtf8(iconv_t cd, std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3 / 2 + 4);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (unsigned char ch : bytes) {
      if (ch < 0x80) out += static_cast<char>(ch);
      else out += kReplacement;
    }
    return out;
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char buf[1024];
  while (inLeft > 0) {
    char* o = buf;
    size_t oLeft = sizeof buf;
    size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buf, o - buf);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: one undecodable byte.
      out += kReplacement;
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

namespace {

// True when the text holds a Unicode tag character (U+E0000 to U+E007F,
// UTF-8 F3 A0 80 80 to F3 A0 81 BF). They have no GBK form, but iconv
// passes over them without a word, as if they were not there.
bool HasTagChar(std::string_view utf8) {
  for (size_t i = utf8.find('\xF3'); i != std::string_view::npos; i = utf8.find('\xF3', i + 1)) {
    if (i + 2 < utf8.size() && utf8[i + 1] == '\xA0' && (utf8[i + 2] == '\x80' || utf8[i + 2] == '\x81'))
      return true;
  }
  return false;
}

}  // namespace

bool Utf8ToGbk(std::string_view utf8, std::string& out) {
  out.clear();
  if (IsAscii(utf8)) {
    out.assign(utf8);
    return true;
  }
  if (HasTagChar(utf8)) return false;
  Converter& c = ToGbk();
  if (!c.ok()) return false;
  c.Reset();
  out.reserve(utf8.size());
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char buf[1024];
  while (inLeft > 0) {
    char* o = buf;
    size_t oLeft = sizeof buf;
    size_t r = iconv(c.get(), &in, &inLeft, &o, &oLeft);
    out.append(buf, o - buf);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      return false;
    }
  }
  return true;
}

std::string Utf8ToGbkLossy(std::string_view utf8) {
  std::string out;
  if (Utf8ToGbk(utf8, out)) return out;
  out.clear();
  std::string piece;
  size_t i = 0;
  while (i < utf8.size()) {
    size_t start = i;
    Utf8Next(utf8, i);
    if (Utf8ToGbk(utf8.substr(start, i - start), piece)) out += piece;
    else out += '?';
  }
  return out;
}

bool IsGbkEncodable(std::string_view utf8) {
  std::string tmp;
  return Utf8ToGbk(utf8, tmp);
}

size_t GbkByteLength(std::string_view utf8) {
  // Counted by lead bytes, without decoding: the composers ask this of long
  // texts many times per chart.
  size_t n = 0;
  for (unsigned char c : utf8) {
    if (c < 0x80) n += 1;
    else if ((c & 0xC0) != 0x80) n += 2;
  }
  return n;
}

char32_t Utf8Next(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int len = 0;
  char32_t cp = 0;
  if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += len;
  return cp;
}

void Utf8Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {  // ASCII, nothing to decode
      ++i;
      continue;
    }
    size_t start = i;
    char32_t cp = Utf8Next(s, i);
    if (cp == 0xFFFD && !(i - start == 3 && s.substr(start, 3) == kReplacement)) return false;
  }
  return true;
}

size_t Utf8Length(std::string_view utf8) {
  size_t n = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    Utf8Next(utf8, i);
    ++n;
  }
  return n;
}

std::string_view Utf8Prefix(std::string_view utf8, size_t n) {
  size_t i = 0;
  while (n > 0 && i < utf8.size()) {
    Utf8Next(utf8, i);
    --n;
  }
  return utf8.substr(0, i);
}

std::string_view Utf8PrefixGbkBytes(std::string_view utf8, size_t maxBytes) {
  size_t i = 0;
  size_t bytes = 0;
  while (i < utf8.size()) {
    size_t start = i;
    char32_t cp = Utf8Next(utf8, i);
    size_t w = cp < 0x80 ? 1 : 2;
    if (bytes + w > maxBytes) return utf8.substr(0, start);
    bytes += w;
  }
  return utf8;
}
