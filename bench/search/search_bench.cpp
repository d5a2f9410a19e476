// Time per searched two-hour step: the chart search (reduced chart, with and
// without pattern tests, and its "any palace" kind) and the good-day search
// (full chart with every mark and the patterns of eight palaces), over a
// month once the terms of the range are remembered (one warm-up search).
#include <benchmark/benchmark.h>

#include "search/findday.h"
#include "search/kavrosearch.h"

namespace {

const TDateRec kStart{2010, 3, 1, 0, 0};
const TDateRec kEnd{2010, 4, 1, 0, 0};  // 372 steps

void RunChartSearch(benchmark::State& state, const TKvCond& cond, int method) {
  MKavroSearch s;
  s.SettingsFile = "/nonexistent/set.ini";
  s.ResultFile = "/dev/null";
  s.Search(kStart, kEnd, cond, method, 0);
  int64_t steps = 0;
  for (auto _ : state) {
    s.Search(kStart, kEnd, cond, method, 0);
    steps += s.StepCount;
  }
  state.SetItemsProcessed(steps);
  state.counters["time_per_step"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                         benchmark::Counter::kIs1000);
}

void BM_ChartSearchItems(benchmark::State& state) {
  TKvCond c;
  c.Clear();
  c[kvcond::kShen] = 1;
  c[kvcond::kShenCount] = 1;
  c[kvcond::kFuGong] = 9;
  RunChartSearch(state, c, static_cast<int>(state.range(0)));
}

void BM_ChartSearchPatterns(benchmark::State& state) {
  TKvCond c;
  c.Clear();
  for (int i = 0; i < 27; ++i) c[kvcond::kJiGe + i] = 1;
  c[kvcond::kJiCount] = 27;
  for (int i = 0; i < 28; ++i) c[kvcond::kXiongGe + i] = 1;
  c[kvcond::kXiongCount] = 28;
  RunChartSearch(state, c, 0);
}

void BM_ChartSearchSameGong(benchmark::State& state) {
  TKvCond c;
  c.Clear();
  c[kvcond::kShen] = 10;
  c[kvcond::kMen + 5] = 10;
  c[kvcond::kJiCount] = 1;
  c[kvcond::kJiGe + 19] = 1;
  RunChartSearch(state, c, 0);
}

void BM_GoodDaySearch(benchmark::State& state) {
  TFindDayCond c;
  c.Clear();
  c.method = static_cast<uint8_t>(state.range(0));
  c.longitude = 116.4f;
  c.latitude = 39.9f;
  c.start = {2010, 3, 1};
  c.end = {2010, 4, 1};
  c.noWuBuYu = 1;
  c.noMenPo = 1;
  findcond::AddToSet(*c.ApartSet(findcond::kXing, 5), 1);
  c.goodCount = 1;
  c.goodPatterns[0] = 19;
  MFindDay f;
  f.SettingsFile = "/nonexistent/set.ini";
  std::vector<std::string> list;
  f.FindDays(c, list, nullptr);
  int64_t steps = 0;
  for (auto _ : state) {
    f.FindDays(c, list, nullptr);
    steps += f.Steps;
  }
  state.SetItemsProcessed(steps);
  state.counters["time_per_step"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                         benchmark::Counter::kIs1000);
}

BENCHMARK(BM_ChartSearchItems)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartSearchPatterns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartSearchSameGong)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoodDaySearch)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
