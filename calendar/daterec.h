#pragma once
// The two plain records every owner of the date service hands in and out.
// They hold no pointers and are copied whole.
#include <cstdint>

// A moment to the minute: Beijing civil time (UTC+8), astronomical year
// (1 BC = 0), Gregorian from 1582-10-15 on and Julian before. A lunar moment
// has the same shape (Month 1..12 is the lunar month number, Day 1..30) and
// travels with a separate leap flag.
struct TDateRec {
  int16_t Year;
  int16_t Month;
  int16_t Day;
  int16_t Hour;
  int16_t Minute;

  friend bool operator==(const TDateRec&, const TDateRec&) = default;
};

// One solar term: its moment (Beijing time, to the minute) and its number.
// Lists of it end with an entry whose Year is kJieQiListEnd.
struct TJieQiRec {
  int16_t Year;
  int16_t Month;
  int16_t Day;
  int16_t Hour;
  int16_t Minute;
  int16_t Spare;  // carries nothing (GetYearJieQi sets it to 0, GetJieQiAfter leaves it)
  // MYiDateEx::GetYearJieQi: the term, 0 小寒, 1 大寒, 2 立春 .. 22 大雪, 23 冬至.
  // MYiDateEx::GetJieQiAfter: the solar month, 1 = the month opened by 小寒
  // .. 12 = the month opened by 大雪.
  int16_t Index;
};

inline constexpr int16_t kJieQiListEnd = -5000;
