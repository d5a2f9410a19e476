// Interpretation speed: preparing the tables of a judged rotating-plate hour
// chart, and all ten readings of a prepared chart, over random moments
// 1900..2100 (cast and judged once, before timing).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "analysis/kavroanalysis.h"
#include "engine/castcore.h"
#include "engine/judge.h"

namespace {

struct Cast {
  TPaiPanInfo info;
  TPanSetting setting;
  TPanData pan;
  TGongScore score[9];
};

const std::vector<Cast>& Charts() {
  static const std::vector<Cast> charts = [] {
    std::mt19937 rng(20240101);
    std::uniform_int_distribution<int> year(1900, 2100), month(1, 12), day(1, 28), hour(0, 23), minute(0, 59);
    std::vector<Cast> v;
    MCastCore core;
    core.Setting.bPreSymbol = core.Setting.bExplainNeutral = core.Setting.bExplainGood = core.Setting.bExplainBad = 1;
    while (v.size() < 512) {
      TPaiPanInfo info;
      ZeroRecord(info);
      info.year = static_cast<int16_t>(year(rng));
      info.month = static_cast<int16_t>(month(rng));
      info.day = static_cast<int16_t>(day(rng));
      info.hour = static_cast<int16_t>(hour(rng));
      info.minute = static_cast<int16_t>(minute(rng));
      info.longitude = 120;
      info.latitude = 30;
      if (!core.Cast(info)) continue;
      Cast c;
      c.info = core.PanInfo;
      c.setting = core.Setting;
      c.pan = core.Pan;
      judge::JudgeGongs(core.Pan, core.GongScore, judge::JudgeOptions{judge::LodgeOf(core.Pan)});
      for (int i = 0; i < 9; ++i) c.score[i] = core.GongScore[i];
      v.push_back(c);
    }
    return v;
  }();
  return charts;
}

void BM_Prepare(benchmark::State& state) {
  const auto& charts = Charts();
  MKavroAnalysis a;
  size_t i = 0;
  for (auto _ : state) {
    const Cast& c = charts[i++ % charts.size()];
    a.Prepare(c.info, c.setting, c.pan, c.score);
    benchmark::DoNotOptimize(a.Gong);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_TenReadings(benchmark::State& state) {
  const auto& charts = Charts();
  std::vector<MKavroAnalysis> prepared(64);
  for (size_t k = 0; k < prepared.size(); ++k) {
    const Cast& c = charts[k];
    prepared[k].Prepare(c.info, c.setting, c.pan, c.score);
  }
  size_t i = 0;
  for (auto _ : state) {
    MKavroAnalysis& a = prepared[i++ % prepared.size()];
    for (int m = 0; m < MKavroAnalysis::kMatterCount; ++m) {
      std::string t = a.Analyse(m);
      benchmark::DoNotOptimize(t);
    }
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Prepare);
BENCHMARK(BM_TenReadings);

}  // namespace
