#pragma once
// Helpers shared by the picture sources (picture internal).
#include <cstdarg>
#include <cstdio>
#include <string>

#include "common/names.h"
#include "platform/canvas.h"

namespace pic {

inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr uint32_t kRed = 0x0000FF;
inline constexpr uint32_t kBlue = 0xFF0000;
inline constexpr uint32_t kGreen = 0x008000;
inline constexpr uint32_t kPurple = 0x800080;
inline constexpr uint32_t kGrey = 0x808080;
inline constexpr uint32_t kSilver = 0xC0C0C0;
inline constexpr uint32_t kMarkBrown = 0x284FB0;  // spirits of 普通色, "○" and "☆"
inline constexpr uint32_t kSelected = 0xF3E3CA;   // the selected palace
inline constexpr uint32_t kInnerPlate = 0xF0F0F0; // 内盘 ground

// Contrast every glyph of the picture reaches against what it is drawn on
// (ColourContrast): the accessibility guidelines' figure for large text, as
// the picture's glyphs are, and for marks that must be told apart.
inline constexpr double kTextContrast = 3.0;

// Step of the 紫白 star by grid cell.
inline constexpr int kZiBaiStep[9] = {8, 4, 6, 7, 0, 2, 3, 5, 1};

// An entry of a name table, "" outside it (records filled by hand or
// hand-edited never index past a table).
template <class T, size_t N>
const char* NameAt(const T (&table)[N], int i) {
  return i >= 0 && i < static_cast<int>(N) ? table[i] : "";
}

inline std::string Fmt(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
inline std::string Fmt(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

// Stem and branch names of a sexagenary number.
inline std::string GanZhi(int n) {
  return std::string(art::GanNames[art::StemOf(n)]) + art::ZhiNames[art::BranchOf(n)];
}

// Number of characters of a UTF-8 text.
inline int CharCount(const std::string& s) {
  int n = 0;
  for (unsigned char ch : s)
    if ((ch & 0xC0) != 0x80) ++n;
  return n;
}

// The characters of a UTF-8 text, one string each.
inline std::vector<std::string> Chars(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    size_t n = 1;
    const unsigned char ch = static_cast<unsigned char>(s[i]);
    if (ch >= 0xF0) n = 4;
    else if (ch >= 0xE0) n = 3;
    else if (ch >= 0xC0) n = 2;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// Text in a colour, transparent.
inline void Text(Canvas& c, int x, int y, const std::string& s, uint32_t colour) {
  c.Font.colour = colour;
  c.ClearBrush();
  c.TextOut(x, y, s);
}

// Sets the font (upright) and returns the width and height of "国" in it.
inline TTextSize Guo(Canvas& c, int size) {
  c.Font.name = "宋体";
  c.Font.size = size;
  c.Font.escapement = 0;
  return c.TextExtent("国");
}

}  // namespace pic
