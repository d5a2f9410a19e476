// Hot paths of the date service: a year's solar terms, the lunar date of
// every day and back, and the pillars of a moment.
#include <benchmark/benchmark.h>

#include "calendar/yidateex.h"

namespace {

// Every solar term of 1900..2100 on a fresh instance (nothing remembered).
void BM_TermsOf1900To2100(benchmark::State& state) {
  for (auto _ : state) {
    MYiDateEx date;
    int n = 0;
    for (int y = 1900; y <= 2100; ++y) n += static_cast<int>(date.GetYearJieQi(y).size());
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_TermsOf1900To2100)->Unit(benchmark::kMillisecond);

// The 24 terms of one year, first time asked (fresh instance each time).
void BM_TermsOfAYearCold(benchmark::State& state) {
  int y = 1900;
  for (auto _ : state) {
    MYiDateEx date;
    benchmark::DoNotOptimize(date.GetYearJieQi(y).size());
    y = y == 2100 ? 1900 : y + 1;
  }
}
BENCHMARK(BM_TermsOfAYearCold)->Unit(benchmark::kMicrosecond);

// Gregorian -> lunar -> Gregorian for every day 1900..2100, fresh instance.
void BM_RoundTripEveryDay1900To2100(benchmark::State& state) {
  for (auto _ : state) {
    MYiDateEx date;
    TDateRec d{1900, 1, 1, 12, 0};
    int ok = 0;
    while (d.Year <= 2100) {
      TDateRec lunar, back;
      int16_t len;
      bool leap = date.SolarToLunar(d, lunar, len);
      ok += date.LunarToSolar(lunar, back, leap);
      date.NextDay(d);
    }
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_RoundTripEveryDay1900To2100)->Unit(benchmark::kMillisecond);

// SolarToLunar alone for every day 1900..2100, fresh instance.
void BM_SolarToLunarEveryDay1900To2100(benchmark::State& state) {
  for (auto _ : state) {
    MYiDateEx date;
    TDateRec d{1900, 1, 1, 12, 0};
    int sum = 0;
    while (d.Year <= 2100) {
      TDateRec lunar;
      int16_t len;
      date.SolarToLunar(d, lunar, len);
      sum += lunar.Day;
      date.NextDay(d);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SolarToLunarEveryDay1900To2100)->Unit(benchmark::kMillisecond);

// The four pillars of a moment the way the calendar window computes them
// (year by 立春, month by its 节, day, hour), its year already remembered.
void BM_PillarsOfAMoment(benchmark::State& state) {
  MYiDateEx date;
  TDateRec m{2024, 5, 17, 14, 35};
  auto pillars = [&](const TDateRec& t) {
    TDateRec lichun, jie, zhong, next;
    date.GetJieQi(t.Year, 2, 1, lichun);
    int y = date.DateToJD(t) < date.DateToJD(lichun) ? t.Year - 1 : t.Year;
    int year = ((y + 6897) % 60 + 60) % 60;
    int c = date.GetMonthJie(t, jie, zhong, next);
    int f = c > 2 ? c - 3 : c + 9;
    int ys = year % 10 == 0 ? 10 : year % 10;
    int month = MYiDateEx::GanZhiIndex((((ys < 6 ? ys : ys - 5) * 2 + 1) % 10 + f) % 10, (f + 3) % 12);
    int day = date.DayGanZhi(t);
    if (t.Hour == 23) day = (day + 1) % 60;
    int h = t.Hour % 2 ? (t.Hour + 1) % 24 : t.Hour;
    int s = day % 10 == 0 ? 5 : day % 10;
    int hour = MYiDateEx::GanZhiIndex((2 * s + h / 2 - 1) % 10, (h / 2 + 1) % 12);
    return year * 1000000 + month * 10000 + day * 100 + hour;
  };
  benchmark::DoNotOptimize(pillars(m));  // remembers the year's terms
  for (auto _ : state) benchmark::DoNotOptimize(pillars(m));
}
BENCHMARK(BM_PillarsOfAMoment)->Unit(benchmark::kNanosecond);

}  // namespace
