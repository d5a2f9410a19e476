#pragma once
// The long texts of the program (reference texts of 御定奇门宝鉴, the
// descriptions and states of doors, stars and spirits, stem-pair, door and
// pattern texts, matter guides, 出行 verses, responses), looked up by id.
//
// LongTexts wraps a StringTable; the chart engine, the matter guides and the
// chart search each hold a pointer to one (the built-in table unless a test
// hands them a fixture). The id formulas below are the only place where the
// numbering of the table is spelled out.
#include <string>
#include <string_view>

#include "platform/stringtable.h"

namespace longtext {

// Reference text (御定奇门宝鉴) of a chart: the even id of its pair
// (100 + 2k); the odd id follows it. dayPillar and hourPillar are sexagenary
// numbers (on 刻家 charts the hour and ke pillars), yang 1 for 阳遁, ju 1..9.
// -1 when ju is outside 1..9.
int BaoJianId(int dayPillar, int hourPillar, int yang, int ju);
inline constexpr int kBaoJianFirst = 100;
inline constexpr int kBaoJianLast = 2259;

// door' / home': the door (home) index with 中 taken out; -1 for 中.
constexpr int DoorPrime(int door) { return door == 5 ? -1 : (door < 5 ? door : door - 1); }
constexpr int HomePrime(int home) { return home == 5 ? -1 : (home < 5 ? home : home - 1); }
// Star number 1 天蓬 .. 9 天英 (index 0 英 reads 9); branch number 1 子 .. 12 亥.
constexpr int StarNumber(int star) { return star == 0 ? 9 : star; }
constexpr int BranchNumber(int branch) { return branch == 0 ? 12 : branch; }

// Heaven stem over earth stem (stem indexes 0 癸 .. 9 壬).
constexpr int StemPairId(int heaven, int earth) { return 2300 + 10 * heaven + earth; }
// Door in a palace (home index) and door over an earth stem; -1 for 中.
constexpr int DoorInGongId(int door, int home) {
  return DoorPrime(door) < 0 ? -1 : 2400 + 20 * DoorPrime(door) + home;
}
constexpr int DoorOverStemId(int door, int stem) {
  return DoorPrime(door) < 0 ? -1 : 2410 + 20 * DoorPrime(door) + stem;
}
// 乙, 丙 or 丁 (stems 2..4) in a palace (home index).
constexpr int QiInGongId(int home, int stem) { return 2600 + 10 * home + stem; }
constexpr int DoorDescId(int door) { return 2700 + door; }
constexpr int StarDescId(int star) { return 2710 + star; }
// Spirit by rotating-plate index; gouChen: the 勾陈/朱雀 names are in use
// (only spirits 5 and 6 have texts of their own under those names).
constexpr int SpiritDescId(int spirit, bool gouChen) {
  return (gouChen && (spirit == 5 || spirit == 6) ? 2730 : 2720) + spirit;
}
constexpr int StarStateId(int star) { return 2800 + star; }
constexpr int DoorStateId(int door) { return 2810 + door; }
constexpr int SpiritStateId(int spirit, bool gouChen) {
  return (gouChen && (spirit == 5 || spirit == 6) ? 2830 : 2820) + spirit;
}
// Pattern text: good id n at 2900 + n, bad id n at 3000 + (n - 10000).
constexpr int PatternTextId(int id) { return id >= 10000 ? 3000 + (id - 10000) : 2900 + id; }
// Matter guide m (0 经营求财 .. 6 天时气象): the first of its two texts.
constexpr int MatterGuideId(int matter) { return 3100 + 2 * matter; }
// 出行 verse of a number 13..27.
constexpr int ChuXingVerseId(int number) { return 3200 + number; }
// 八门动应: door response for choosing times; -1 for 中 door or palace.
constexpr int DoorResponseId(int door, int home) {
  return DoorPrime(door) < 0 || HomePrime(home) < 0 ? -1
                                                     : 3300 + 10 * DoorPrime(door) + HomePrime(home);
}
// 动应 of a star at an hour branch (branch index 0 亥 .. 11 戌).
constexpr int StarResponseId(int star, int branch) {
  return 3479 + 20 * StarNumber(star) + BranchNumber(branch);
}

}  // namespace longtext

class LongTexts {
 public:
  // table must outlive the service.
  explicit LongTexts(const StringTable& table) : table_(table) {}

  // The table compiled into the program.
  static const LongTexts& Builtin();

  // The text of id; a missing id (or -1) reads as an empty text.
  std::string_view Text(int id) const;
  // Part k (1..5) of a five-part state text: the pieces are separated by
  // "；" (each ends with one); a missing piece gives "".
  std::string StatePart(int id, int k) const;
  // The text when it is longer than maxAbsentBytes bytes in GBK, else "".
  // The table holds a single blank where a combination has no text.
  std::string_view Optional(int id, size_t maxAbsentBytes) const;

 private:
  const StringTable& table_;
};

// Part k (1..5) of a state text split at "；".
std::string StatePiece(std::string_view text, int k);
// Removes the blanks (and control characters) at both ends.
std::string_view TrimBlanks(std::string_view s);
