#pragma once
// The 置闰 table of hour charts: one entry per five days from 1599-12-30
// (a 己 day), two 13-bit entries to a 32-bit word (entry k in the low bits
// of word k / 2 when k is even, in bits 13..25 when it is odd).
//
// Entry bits: 0..6 term and yuan, code = term × 3 + yuan (term counted from
// 冬至, yuan 0 上元, 1 中元, 2 下元); 7..10 chart number; 11 阳遁; 12 闰.
//
// The table follows one rule (GenerateZhiRunTable1600): entry 0 is 冬至
// 下元; each entry takes the next yuan, and after a 下元 the 上元 of the next
// term; but after the 下元 of 芒种 or 大雪 (not itself 闰), when the next
// 中气 (夏至 or 冬至) falls 8 days or more after 00:00 Beijing time of the day
// on which the next entry begins, the 上中下元 of 芒种 (大雪) are repeated as
// 闰 entries first. engine/zhiruntable.cpp is the generator's output
// (engine/gen/genzhirun.cpp); a test regenerates and compares it.
#include <cstdint>
#include <string>
#include <vector>

class MYiDateEx;

inline constexpr int kZhiRunWords = 22281;
inline constexpr int kZhiRunEntries = 44560;  // entries in use; the last begins 2209-12-27
inline constexpr int kZhiRunFirstYear = 1599;  // entry 0 begins 1599-12-30 00:00
inline constexpr int kZhiRunFirstMonth = 12;
inline constexpr int kZhiRunFirstDay = 30;
// Days from 1599-12-30 to 1900-01-01, the first day of the older table.
inline constexpr int kZhiRunDaysTo1900 = 109575;

extern const uint32_t ZhiRunTable1600[kZhiRunWords];

// Entry k of a packed table (0 outside it).
constexpr uint32_t ZhiRunEntry(const uint32_t* words, int nWords, int k) {
  if (k < 0 || k / 2 >= nWords) return 0;
  uint32_t w = words[k / 2];
  return (k % 2 == 0) ? (w & 0x1FFF) : ((w >> 13) & 0x1FFF);
}
inline uint32_t ZhiRunEntry(int k) { return ZhiRunEntry(ZhiRunTable1600, kZhiRunWords, k); }

constexpr int ZhiRunCode(uint32_t e) { return static_cast<int>(e & 0x7F); }
constexpr int ZhiRunJu(uint32_t e) { return static_cast<int>((e >> 7) & 0xF); }
constexpr int ZhiRunYang(uint32_t e) { return static_cast<int>((e >> 11) & 1); }
constexpr int ZhiRunRun(uint32_t e) { return static_cast<int>((e >> 12) & 1); }

// Chart number of a term (冬至-first, 0..23) and yuan (0..2) by the 拆补 rule,
// and its 遁 (1 阳, 0 阴).
int ChaiBuJuOf(int term, int yuan);
inline constexpr bool ChaiBuYangOf(int term) { return term / 3 < 4; }

// What the generator found on its way.
struct TZhiRunStats {
  int mangZhong = 0;  // 闰 insertions at 芒种
  int daXue = 0;      // and at 大雪
  // Leads (days) of the 中气 nearest the 8-day threshold on either side.
  double largestLeadWithout = 0;
  double smallestLeadWith = 1e9;
};
// Builds the whole table by its rule with the solar terms of date.
std::vector<uint32_t> GenerateZhiRunTable1600(MYiDateEx& date, TZhiRunStats* stats = nullptr);
// The C++ source of engine/zhiruntable.cpp for a table.
std::string ZhiRunTableSource(const std::vector<uint32_t>& words);
