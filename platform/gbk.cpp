#include "platform/gbk.h"

#include <iconv.h>

#include <cerrno>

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

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  Converter& c = FromGbk();
  std::string out;
  out.reserve(gbk.size() * 3 / 2 + 4);
  if (!c.ok()) {
    for (unsigned char ch : gbk) {
      if (ch < 0x80) out += static_cast<char>(ch);
      else out += kReplacement;
    }
    return out;
  }
  c.Reset();
  char* in = const_cast<char*>(gbk.data());
  size_t inLeft = gbk.size();
  char buf[1024];
  while (inLeft > 0) {
    char* o = buf;
    size_t oLeft = sizeof buf;
    size_t r = iconv(c.get(), &in, &inLeft, &o, &oLeft);
    out.append(buf, o - buf);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: one undecodable byte.
      out += kReplacement;
      ++in;
      --inLeft;
      c.Reset();
    }
  }
  return out;
}

bool Utf8ToGbk(std::string_view utf8, std::string& out) {
  out.clear();
  if (IsAscii(utf8)) {
    out.assign(utf8);
    return true;
  }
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
