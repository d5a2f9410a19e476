#pragma once
// TFindDayCond: the condition of a good-day search (择日), and TPlaceSet,
// the ten-byte set it is made of.
//
// Item numbers of the nine groups follow the order of the condition
// dialog's lists, not the engine's tables:
//   0 天八神, 5 地八神: 0 直符 1 螣蛇 2 太阴 3 六合 4 白虎(勾陈) 5 玄武(朱雀) 6 九地 7 九天
//   1 九星: 0 天蓬 1 天芮 2 天冲 3 天辅 4 天禽 5 天心 6 天柱 7 天任 8 天英
//   2 天仪, 4 地仪, 6 暗干: 0 乙 1 丙 2 丁 3 戊 4 己 5 庚 6 辛 7 壬 8 癸
//   3 八门: 0 休 1 死 2 伤 3 杜 4 开 5 惊 6 生 7 景
//   7 直符: the stars as group 1, 9 任意直符; 8 直使: the doors as group 3, 8 任意直使
#include <cstdint>
#include <cstring>
#include <string>

// Up to nine entries in the order they were added, without repeats, then
// the count. A palace set holds grid cells 0..8 (never the centre 4).
struct TPlaceSet {
  uint8_t entry[9];
  uint8_t count;
};

namespace findcond {

inline constexpr int kGroups = 9;
enum : int {
  kTianShen = 0,
  kXing = 1,
  kTianYi = 2,
  kMen = 3,
  kDiYi = 4,
  kDiShen = 5,
  kAnGan = 6,
  kFu = 7,
  kShi = 8
};
// Items per group, and the first per-item palace set of each group.
inline constexpr int kGroupItems[kGroups] = {8, 9, 9, 8, 9, 8, 9, 10, 9};
inline constexpr int kGroupFirst[kGroups] = {0, 8, 17, 26, 34, 43, 51, 60, 70};
inline constexpr int kApartSets = 79;
inline constexpr int kAnyFu = 9;   // 任意直符
inline constexpr int kAnyShi = 8;  // 任意直使
inline constexpr int kNone = 10;   // no item

inline constexpr int kGoodPatterns = 27;  // good ids 0..26
inline constexpr int kBadPatterns = 28;   // bad ids 10000..10027

// Items of the engine's indexes; kNone where the index has no item.
constexpr int SpiritItem(int spirit) {
  return spirit >= 0 && spirit < 4 ? spirit : (spirit > 4 && spirit < 9 ? spirit - 1 : kNone);
}
constexpr int StarItem(int star) { return star >= 0 && star < 9 ? (star + 8) % 9 : kNone; }
// 甲 gives 9, which no stem group holds.
constexpr int StemItem(int stem) { return stem >= 0 && stem < 10 ? (stem + 8) % 10 : kNone; }
constexpr int DoorItem(int door) {
  if (door >= 1 && door <= 4) return door - 1;
  if (door >= 6 && door <= 8) return door - 2;
  return door == 0 ? 7 : kNone;
}
// And back.
constexpr int ItemSpirit(int item) { return item < 4 ? item : item + 1; }
constexpr int ItemStar(int item) { return (item + 1) % 9; }
constexpr int ItemStem(int item) { return (item + 2) % 10; }
constexpr int ItemDoor(int item) { return item < 4 ? item + 1 : (item < 7 ? item + 2 : 0); }

// The name of an item as the condition dialog lists it ("天蓬", "休门",
// "任意直符"); "" outside the group.
std::string ItemName(int group, int item);
// The title row of a group's list ("【九星】").
const char* GroupTitle(int group);
// One-character name of the palace of a grid cell (巽 离 坤 震 中 兑 艮 坎 乾).
const char* CellName(int cell);

// Set operations.
bool InSet(const TPlaceSet& s, int value);
// Appends value when it is missing and the set has room; false when it was
// not added.
bool AddToSet(TPlaceSet& s, int value);
// Removes value (the later entries close up); false when it was missing.
bool RemoveFromSet(TPlaceSet& s, int value);
// Appends to target each entry of source that it lacks.
void AddSet(const TPlaceSet& source, TPlaceSet& target);
// The entries with the count clamped to 0..9.
inline int SetCount(const TPlaceSet& s) { return s.count > 9 ? 9 : s.count; }

}  // namespace findcond

// A day of the range: astronomical year (1 BC = 0), month, day.
struct TDayDate {
  int16_t year;
  int16_t month;
  int16_t day;
};

struct TFindDayCond {
  uint8_t method;   // 0 拆补, 1 置闰, 2 茅山
  float longitude;  // degrees east of the place the search casts for
  float latitude;   // degrees north
  TDayDate start;   // first day searched
  TDayDate end;     // the day after the last day searched
  uint8_t sameGong;  // 1 所有星神同宫, 0 所有星神不同宫
  // 同宫: the items chosen in each group (item numbers).
  TPlaceSet sameItems[findcond::kGroups];
  uint8_t dayStemIn;   // 同宫: the day stem must lie in the common palace
  uint8_t hourStemIn;  // 同宫: the hour stem must lie in the common palace
  TPlaceSet commonPalaces;  // 同宫: palaces that may serve as the common one
  // 不同宫: the palaces allowed for each item, by group and item (see
  // findcond::kGroupFirst); an empty set places no limit.
  TPlaceSet apartSets[findcond::kApartSets];
  TPlaceSet dayStemPalaces;   // 不同宫
  TPlaceSet hourStemPalaces;  // 不同宫
  uint8_t goodPatterns[30];  // good pattern ids 0..26
  uint8_t goodCount;
  uint8_t badPatterns[30];  // bad pattern id - 10000, 0..27
  uint8_t badCount;
  uint8_t noWuBuYu;  // skip the 五不遇时 moments
  uint8_t noXingMu;  // the palaces concerned carry no 击刑 or 入墓
  uint8_t noMenPo;   // the palaces concerned carry no 门迫

  // The per-item palace set of an item of a group (nullptr outside).
  TPlaceSet* ApartSet(int group, int item);
  const TPlaceSet* ApartSet(int group, int item) const;
  void Clear() { std::memset(this, 0, sizeof *this); }
};

// The record as the main window seeds it once at start: zero, the method of
// the input panel, start today, end the first of the same month a year later.
void SeedFindDayCond(TFindDayCond& cond, int method, const TDayDate& today);
// After every cast: the chart's method and place.
void RefreshFindDayCond(TFindDayCond& cond, int method, float longitude, float latitude);
