#pragma once
// Pieces that every writer of the chart text shares (engine internal): the
// colours it sets, one entry, formatted numbers, names by index and the
// door line of the six-wide boxes.
//
// Every writer adds its text as one entry (the text and a line break, as a
// rich edit's Lines.Add does) with the insertion attributes it finds or sets
// before it; attributes hold until a writer changes them, and the header
// resets them at every cast.
//
// Box-drawn charts are laid out for a fixed-pitch Chinese font: every
// character of a box line is a full-width one (two bytes in GBK), "　" fills
// the empty places and digits are full-width, so each palace is a fixed
// number of characters wide (six between the bars of the hour, year and
// month charts, five on the flying plate, four on the day and small flying
// charts).
#include <cstdint>
#include <string>
#include <string_view>

#include "common/names.h"
#include "common/records.h"

class RichDocument;

namespace charttext {

// Colour values (0x00BBGGRR).
inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kRed = 0x0000FF;
inline constexpr uint32_t kBlue = 0xFF0000;

inline constexpr int kCentre = 4;

// Adds text and a line break: one entry.
void AddLine(RichDocument& doc, std::string_view text);

// printf into a string of at most 255 bytes.
std::string Fmt(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Names by index, every index brought into its table.
inline const char* Gan(int stem) {
  return stem >= 0 && stem <= 10 ? art::GanNames[stem] : art::GanNames[10];
}
inline const char* Zhi(int branch) { return art::ZhiNames[art::Mod(branch, 12)]; }
inline const char* Xing(int star) { return art::XingNames[art::Mod(star, 9)]; }
inline const char* Men(int door) { return art::MenNames[art::Mod(door, 9)]; }
inline const char* Digit(int n) { return art::FullWidthDigits[art::Mod(n, 9)]; }
inline const char* GongNum(int cell) { return art::GongNumNames[art::GridToGongIdx[cell]]; }

// Stem and branch of a sexagenary number.
inline void AddGanZhi(std::string& s, int sexagenary) {
  s += Gan(art::StemOf(sexagenary));
  s += Zhi(art::BranchOf(sexagenary));
}

// Spirit names of the rotating plate (hour, year and month boxes), whole and
// abbreviated: the 勾陈/朱雀 list when shen is on and the chart is 阳遁, else
// the 白虎/玄武 list.
inline const char* const* SpiritNames(const TPanSetting& set, const TPanData& pan) {
  return set.shen && pan.yang ? art::ShenNamesA : art::ShenNamesB;
}
inline const char* const* SpiritAbbr(const TPanSetting& set, const TPanData& pan) {
  return set.shen && pan.yang ? art::ShenAbbrA : art::ShenAbbrB;
}

// One line of grid row r of a box: each cell's text after its bar (cell(c)
// appends it to t), then the last bar and a line break.
template <class CellText>
void AppendRowLine(std::string& t, int r, CellText&& cell) {
  for (int c = 3 * r; c < 3 * r + 3; ++c) {
    t += "│";
    cell(c);
  }
  t += "│\r\n";
}

// Flying star of a grid cell from the centre's star n and direction d: the
// cell's step from the centre in the Luo Shu order.
int FlyingStar(int n, int d, int cell);

// The door line of grid row r of the hour, year and month boxes: each door
// with "门" and, with the flying stars shown, the star of the cell; the
// centre shows only its own star n (d: the stars' direction of flight).
void AppendDoorLine(std::string& t, const TGongData* g, int r, bool jiugong, int n, int d);

}  // namespace charttext
