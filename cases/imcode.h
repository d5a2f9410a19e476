#pragma once
// The pinyin coder: turns a text into pinyin, one unit per character (the
// initial letter of its Mandarin syllable, or the whole syllable), each unit
// followed by one blank. The case tree uses the initial of a name's first
// character for its surname order.
#include <cstdint>
#include <string>
#include <string_view>

class ImCode {
 public:
  // Flag bits of GetPinYin.
  static constexpr int kWholeSyllable = 1;  // "Zhao" instead of "Z"
  static constexpr int kMarkUnknown = 2;    // a character without reading gives "?" (else nothing)
  static constexpr int kPassAll = 4;        // every single-byte character passes (else letters and digits)

  ImCode() = default;

  // The units of a UTF-8 text, read as the GBK characters it holds (a
  // character GBK cannot hold has no reading). Negative flags give "".
  std::string GetPinYin(std::string_view text, int flags) const;

  // The two-byte GBK code of a character (lead byte high), 0 when it has none.
  static uint16_t GbkCode(char32_t cp);
  // The toneless syllable of a two-byte GBK code, "" when it has none.
  static std::string_view Syllable(uint16_t gbkCode);

  static bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
};
