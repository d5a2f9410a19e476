#pragma once
// TKvCond: the condition of a chart search, 126 bytes addressed by cell.
//
// A palace cell holds 0 (item not used), 1..9 (the item must lie in that
// palace number: 坎1 坤2 震3 巽4 中5 乾6 兑7 艮8 离9) or 10 (any palace; the
// items marked 10 must share one palace). A count cell holds how many cells
// of its group are non-zero (checked); a flag cell holds 1 for "同时成立"
// (every chosen item of the group must be found), 0 for "at least one".
//
// Stem columns c = 0..8 are the stems (c + 2) mod 10 (乙 .. 癸; 甲 has no
// column); spirit columns skip 太常, door columns skip 中.
#include <cstdint>
#include <cstring>

namespace kvcond {

inline constexpr int kSize = 126;

inline constexpr int kAll = 0;  // 1 every used group must pass, 0 at least one

inline constexpr int kShen = 1;  // 8 cells: 直符 螣蛇 太阴 六合 白虎 玄武 九地 九天
inline constexpr int kShenCount = 9;
inline constexpr int kShenAll = 10;
inline constexpr int kXing = 11;  // 9 cells: 英 蓬 芮 冲 辅 禽 心 柱 任 (star index)
inline constexpr int kXingCount = 20;
inline constexpr int kXingAll = 21;
inline constexpr int kTianYi = 22;  // 9 cells: heaven-plate 乙 .. 癸
inline constexpr int kTianYiCount = 31;
inline constexpr int kTianYiAll = 32;
inline constexpr int kMen = 33;  // 8 cells: 景 休 死 伤 杜 开 惊 生
inline constexpr int kMenCount = 41;
inline constexpr int kMenAll = 42;
inline constexpr int kDiYi = 43;  // 9 cells: earth-plate 乙 .. 癸
inline constexpr int kDiYiCount = 52;
inline constexpr int kDiYiAll = 53;
inline constexpr int kFuShi = 54;  // 9 cells, 1 = checked, by duty star index
inline constexpr int kFuShiCount = 63;
inline constexpr int kFuShiUsed = 64;
inline constexpr int kFuGong = 65;   // palace of the duty star, 0..10
inline constexpr int kShiGong = 66;  // palace of the duty door, 0..10
inline constexpr int kJiGe = 67;     // 27 cells: good pattern ids 0..26
inline constexpr int kJiCount = 94;
inline constexpr int kJiAll = 95;
inline constexpr int kXiongGe = 96;  // 28 cells: bad pattern ids 10000..10027
inline constexpr int kXiongCount = 124;
inline constexpr int kXiongAll = 125;

inline constexpr int kGoodPatterns = 27;
inline constexpr int kBadPatterns = 28;
inline constexpr int kAnyPalace = 10;

// The five item groups of palace cells: first cell, number of columns,
// count cell, flag cell.
struct Group {
  int first, columns, count, flag;
};
inline constexpr Group kShenGroup{kShen, 8, kShenCount, kShenAll};
inline constexpr Group kXingGroup{kXing, 9, kXingCount, kXingAll};
inline constexpr Group kTianYiGroup{kTianYi, 9, kTianYiCount, kTianYiAll};
inline constexpr Group kMenGroup{kMen, 8, kMenCount, kMenAll};
inline constexpr Group kDiYiGroup{kDiYi, 9, kDiYiCount, kDiYiAll};

// Column of a rotating-plate spirit (太常, 4, has none: -1).
constexpr int ShenColumn(int spirit) {
  return spirit >= 0 && spirit < 4 ? spirit : (spirit > 4 && spirit < 9 ? spirit - 1 : -1);
}
// Column of a door (中, 5, has none: -1).
constexpr int MenColumn(int door) {
  return door >= 0 && door < 5 ? door : (door > 5 && door < 9 ? door - 1 : -1);
}
// Column of a stem (甲 and "none" have none: -1).
constexpr int StemColumn(int stem) {
  return stem >= 0 && stem <= 9 && stem != 1 ? (stem + 8) % 10 : -1;
}
// Stem of a column.
constexpr int ColumnStem(int column) { return (column + 2) % 10; }

}  // namespace kvcond

struct TKvCond {
  uint8_t b[kvcond::kSize];

  uint8_t& operator[](int i) { return b[i]; }
  uint8_t operator[](int i) const { return b[i]; }
  void Clear() { std::memset(b, 0, sizeof b); }
};
