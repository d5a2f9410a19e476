// Casting speed: 时家 rotating-plate charts with every mark (no text) at
// random moments 1900..2100, by 拆补 and by 置闰, once the terms and lunar
// years of the moments are remembered (one warm-up pass over the moments).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/castcore.h"
#include "engine/kavroex.h"
#include "platform/richdocument.h"

namespace {

std::vector<TPaiPanInfo> Moments(int method, size_t n) {
  std::mt19937 rng(20240101);
  std::uniform_int_distribution<int> year(1900, 2100), month(1, 12), day(1, 28), hour(0, 23), minute(0, 59);
  std::vector<TPaiPanInfo> v(n);
  for (auto& info : v) {
    ZeroRecord(info);
    info.year = static_cast<int16_t>(year(rng));
    info.month = static_cast<int16_t>(month(rng));
    info.day = static_cast<int16_t>(day(rng));
    info.hour = static_cast<int16_t>(hour(rng));
    info.minute = static_cast<int16_t>(minute(rng));
    info.juMethod = static_cast<uint8_t>(method);
    info.longitude = 120;
    info.latitude = 30;
    info.birthYear = 1978;
  }
  return v;
}

void CastMoments(benchmark::State& state, int method) {
  const std::vector<TPaiPanInfo> moments = Moments(method, 4096);
  MCastCore core;
  for (const auto& m : moments) core.Cast(m);  // warm-up: terms and lunar years remembered
  size_t i = 0;
  for (auto _ : state) {
    bool ok = core.Cast(moments[i]);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(core.Pan);
    i = (i + 1) % moments.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_CastChaiBuZhuan(benchmark::State& state) { CastMoments(state, kJuChaiBu); }
void BM_CastZhiRunZhuan(benchmark::State& state) { CastMoments(state, kJuZhiRun); }
void BM_CastMaoShanZhuan(benchmark::State& state) { CastMoments(state, kJuMaoShan); }

// The first cast of each moment (nothing remembered yet), for comparison.
void BM_CastCold(benchmark::State& state) {
  const std::vector<TPaiPanInfo> moments = Moments(kJuChaiBu, 4096);
  MCastCore core;
  size_t i = 0;
  for (auto _ : state) {
    bool ok = core.Cast(moments[i++ % moments.size()]);
    benchmark::DoNotOptimize(ok);
  }
}

// The whole engine cast: settings file read, placeholders of the later steps.
void BM_PaiPan(benchmark::State& state) {
  const std::vector<TPaiPanInfo> moments = Moments(kJuChaiBu, 4096);
  RichDocument doc;
  MKavroEx engine(doc);
  for (const auto& m : moments) engine.PaiPan(&m);
  size_t i = 0;
  for (auto _ : state) {
    bool ok = engine.PaiPan(&moments[i]);
    benchmark::DoNotOptimize(ok);
    i = (i + 1) % moments.size();
  }
}

BENCHMARK(BM_CastChaiBuZhuan);
BENCHMARK(BM_CastZhiRunZhuan);
BENCHMARK(BM_CastMaoShanZhuan);
BENCHMARK(BM_CastCold)->Iterations(4096);
BENCHMARK(BM_PaiPan);

}  // namespace
