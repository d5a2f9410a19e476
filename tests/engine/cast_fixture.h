#pragma once
// Helpers of the cast tests: lay a chart from given pillars and chart number
// (no calendar needed) and describe its palaces by name.
#include <string>

#include "common/names.h"
#include "engine/castcore.h"

// The cell of a palace number.
inline int CellOf(int num) { return art::GongNumToGrid[num - 1]; }

// Lays the rotating plate of a chart of the given governing pillars: family
// 0 (hour pillar governs) or 5 (ke pillar governs).
inline void LayZhuan(MCastCore& c, int hourPillar, bool yang, int ju, int family = kFamilyShi,
                     int kePillar = 1, bool marks = true) {
  ZeroRecord(c.Pan);
  c.PanInfo.family = static_cast<uint8_t>(family);
  c.ClockDate = TDateRec{2024, 1, 1, 12, 0};
  c.UsedDate = c.ClockDate;
  c.Pan.pillars[0] = 41;  // 甲辰
  c.Pan.pillars[1] = 14;  // 丁丑
  c.Pan.pillars[2] = 1;   // 甲子
  c.Pan.pillars[3] = static_cast<int16_t>(hourPillar);
  c.Pan.pillars[4] = static_cast<int16_t>(kePillar);
  c.Pan.monthElement = static_cast<int16_t>(art::MonthElement(c.Pan.pillars[1] % 12));
  c.Pan.yang = yang ? 1 : 0;
  c.Pan.ju = static_cast<int16_t>(ju);
  c.Options.marks = marks;
  c.PanZhuan();
  if (marks) {
    c.CalcSanMenSiHu();
    c.CalcSiHai();
    c.CalcChangSheng();
  }
}

// "star heaven-stem door spirit" of a palace, e.g. "蓬戊休符" (spirits by
// the 白虎/玄武 list).
inline std::string Describe(const TGongData& g) {
  return std::string(art::XingNames[g.star]) + art::GanNames[g.heavenStem] + art::MenNames[g.door] +
         art::ShenAbbrB[g.spirit];
}

// The nine palaces in palace-number order 1..9, separated by blanks.
inline std::string DescribeByNumber(const TPanData& p) {
  std::string s;
  for (int n = 1; n <= 9; ++n) {
    if (n > 1) s += ' ';
    s += Describe(p.gong[CellOf(n)]);
  }
  return s;
}

// Stems of a field by palace number 1..9 ("　" for 10).
template <class F>
std::string StemsByNumber(const TPanData& p, F field) {
  std::string s;
  for (int n = 1; n <= 9; ++n) s += art::GanNames[field(p.gong[CellOf(n)]) % 11];
  return s;
}
