#pragma once
// Walks and orders shared by the layouts and marks (engine internal).
#include "common/names.h"

namespace layout {

inline constexpr int kCentre = 4;
inline constexpr int kCellKan = 7;  // 坎
inline constexpr int kCellKun = 2;  // 坤
inline constexpr int kCellGen = 6;  // 艮

// The search walk: 坎 艮 震 巽 离 坤 兑 乾 中, cyclic.
inline constexpr int kWalk[9] = {7, 6, 3, 0, 1, 2, 5, 8, 4};
inline constexpr int kWalkPos[9] = {3, 4, 5, 2, 8, 6, 1, 0, 7};  // by cell
// Ring position (巽 0 .. 震 7, clockwise) of each cell; -1 for the centre.
inline constexpr int kRingPos[9] = {0, 1, 2, 7, -1, 3, 6, 5, 4};
// The nine stems of the earth plate in their order: 戊 己 庚 辛 壬 癸 丁 丙 乙.
inline constexpr int kNineStems[9] = {5, 6, 7, 8, 9, 0, 4, 3, 2};
// Place of a stem in that order (-1 for 甲 and "none").
inline constexpr int kNineStemPos[11] = {5, -1, 8, 7, 6, 0, 1, 2, 3, 4, -1};
// The eight doors round the ring: 休 生 伤 杜 景 死 惊 开.
inline constexpr int kEightDoors[8] = {1, 8, 3, 4, 0, 2, 7, 6};
// Branch where the 青龙 count starts, by a branch (子午 申, 丑未 戌, 寅申 子,
// 卯酉 寅, 辰戌 辰, 巳亥 午).
inline constexpr int kQingLongStart[12] = {7, 9, 11, 1, 3, 5, 7, 9, 11, 1, 3, 5};
// Branches of each cell (first and second slot), -1 none.
inline constexpr int kGongBranches[9][2] = {{5, 6}, {7, -1}, {8, 9},  {4, -1}, {-1, -1},
                                            {10, -1}, {2, 3}, {1, -1}, {11, 0}};

// Palace number brought cyclically into 1..9.
constexpr int Num(int n) { return art::Mod(n - 1, 9) + 1; }
constexpr int CellOfNum(int num) { return art::GongNumToGrid[Num(num) - 1]; }

struct WalkStop {
  int cell;   // -1 when nothing matched
  int steps;  // outer palaces passed before the one stopped at
};

// Walks from a cell along kWalk (cyclic) to the first cell that pred accepts.
template <class Pred>
WalkStop Walk(int start, Pred pred) {
  int steps = 0;
  const int pos = kWalkPos[start];
  for (int i = 0; i < 9; ++i) {
    const int c = kWalk[(pos + i) % 9];
    if (pred(c)) return {c, steps};
    if (c != kCentre) ++steps;
  }
  return {-1, steps};
}

}  // namespace layout
