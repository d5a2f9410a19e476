#include "cases/imcode.h"

#include <memory>
#include <mutex>
#include <vector>

#include "platform/gbk.h"

namespace {

#include "cases/pinyintable.inc"

// GBK row 0xA2 from its second byte 0xA1: the value of each numeral
// character; "" for the codes between the numeral groups.
const char* const kNumerals[94] = {
    // ⅰ..ⅹ (A1..AA), then AB..B0
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "", "", "", "", "", "",
    // ⒈..⒛ (B1..C4)
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18",
    "19", "20",
    // ⑴..⒇ (C5..D8)
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18",
    "19", "20",
    // ①..⑩ (D9..E2), then E3, E4
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "", "",
    // ㈠..㈩ (E5..EE), then EF, F0
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "", "",
    // Ⅰ..Ⅻ (F1..FC), then FD, FE
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "", ""};

// GBK row 0xA6: Α..Ω (A1..B8) and α..ω (C1..D8) in Latin letters.
const char* const kGreek[24] = {"A", "B", "G", "D", "E", "Z", "E", "TH", "I", "K", "L", "M",
                                "N", "X", "O", "P", "R", "S", "T", "U", "PH", "KH", "PS", "O"};

// Code point -> GBK code for the Basic Multilingual Plane, made once from
// the converter's own table, so it agrees with every GBK file the program reads.
const std::vector<uint16_t>& GbkMap() {
  static const std::vector<uint16_t> map = [] {
    std::vector<uint16_t> m(0x10000, 0);
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        char b[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        std::string u = GbkToUtf8(std::string_view(b, 2));
        size_t i = 0;
        char32_t cp = Utf8Next(u, i);
        if (i != u.size() || cp == 0xFFFD || cp > 0xFFFF) continue;
        if (m[cp] == 0) m[cp] = static_cast<uint16_t>(lead << 8 | trail);
      }
    }
    return m;
  }();
  return map;
}

}  // namespace

uint16_t ImCode::GbkCode(char32_t cp) {
  if (cp < 0x80 || cp > 0xFFFF) return 0;
  return GbkMap()[cp];
}

std::string_view ImCode::Syllable(uint16_t code) {
  int lead = code >> 8, trail = code & 0xFF;
  if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE) return {};
  uint16_t n = kPinyinReadings[(lead - 0x81) * 191 + (trail - 0x40)];
  if (n == 0 || n > kPinyinSyllableCount) return {};
  return kPinyinSyllables[n - 1];
}

std::string ImCode::GetPinYin(std::string_view text, int flags) const {
  std::string out;
  if (flags < 0) return out;
  const bool whole = flags & kWholeSyllable;
  const bool markUnknown = flags & kMarkUnknown;
  const bool passAll = flags & kPassAll;
  const char* unknown = markUnknown ? "?" : "";
  size_t i = 0;
  while (i < text.size()) {
    char32_t cp = Utf8Next(text, i);
    if (cp < 0x80) {
      char c = static_cast<char>(cp);
      if (passAll || IsLetter(c) || IsDigit(c)) out += c;
      out += ' ';
      continue;
    }
    uint16_t code = GbkCode(cp);
    int lead = code >> 8, trail = code & 0xFF;
    if (code == 0) {
      out += unknown;
    } else if (lead == 0xA2) {
      out += trail < 0xA1 ? unknown : kNumerals[trail - 0xA1];
    } else if (lead == 0xA3) {
      char c = static_cast<char>(trail - 0x80);  // full-width ASCII
      if (passAll || IsLetter(c) || IsDigit(c)) out += c;
    } else if (lead == 0xA6) {
      if (trail >= 0xA1 && trail <= 0xB8) out += kGreek[trail - 0xA1];
      else if (trail >= 0xC1 && trail <= 0xD8) out += kGreek[trail - 0xC1];
      else out += unknown;
    } else {
      std::string_view s = Syllable(code);
      if (s.empty()) {
        out += unknown;
      } else {
        out += static_cast<char>(s[0] - 'a' + 'A');
        if (whole) out.append(s.substr(1));
      }
    }
    out += ' ';
  }
  return out;
}
