#pragma once
// A text field of a plain record: UTF-8 in a fixed buffer, at most MaxChars
// characters, always NUL-terminated, so records stay trivially copyable.
#include <cstring>
#include <string>
#include <string_view>

#include "platform/gbk.h"

template <size_t MaxChars>
struct FixedText {
  static constexpr size_t kMaxChars = MaxChars;
  char data[MaxChars * 4 + 1];

  // Keeps the first MaxChars characters of the text (never half of one).
  void Set(std::string_view s) {
    std::string_view p = Utf8Prefix(s, MaxChars);
    // An empty view may hold a null pointer (a NULL column of the store
    // reads as one), and no copy routine may be handed one, not even for
    // no bytes. memmove, since the text may be a part of this very field.
    if (!p.empty()) std::memmove(data, p.data(), p.size());
    data[p.size()] = '\0';
  }
  void Clear() { data[0] = '\0'; }
  std::string_view View() const { return std::string_view(data); }
  std::string Str() const { return std::string(data); }
  const char* c_str() const { return data; }
  bool Empty() const { return data[0] == '\0'; }
  FixedText& operator=(std::string_view s) {
    Set(s);
    return *this;
  }
  bool operator==(const FixedText& o) const { return View() == o.View(); }
};
