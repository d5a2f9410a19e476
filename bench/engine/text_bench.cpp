// Speed of the chart text: a full cast with its header, box and red marks
// (rotating plate, with 天三门/地四户 and 暗干), the text steps alone, and
// the whole engine cast (settings file, judgement and reference text), at
// random moments 1900..2100 once their terms and lunar years are
// remembered.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "common/pansetting.h"
#include "engine/kavroex.h"
#include "platform/inifile.h"
#include "platform/richdocument.h"

namespace {

std::vector<TPaiPanInfo> Moments(int family, int plate, size_t n) {
  std::mt19937 rng(20240315);
  std::uniform_int_distribution<int> year(1900, 2100), month(1, 12), day(1, 28), hour(0, 23), minute(0, 59);
  std::vector<TPaiPanInfo> v(n);
  for (auto& info : v) {
    ZeroRecord(info);
    info.family = static_cast<uint8_t>(family);
    info.zhuanFei = static_cast<uint8_t>(plate);
    info.year = static_cast<int16_t>(year(rng));
    info.month = static_cast<int16_t>(month(rng));
    info.day = static_cast<int16_t>(day(rng));
    info.hour = static_cast<int16_t>(hour(rng));
    info.minute = static_cast<int16_t>(minute(rng));
    info.name.Set("张三");
    info.matter.Set("求财");
    info.place.Set("北京市-北京");
    info.longitude = 116.4f;
    info.latitude = 39.9f;
    info.birthYear = 1978;
  }
  return v;
}

// The text steps of a cast, in the engine's order (no judgement).
void WriteText(MKavroEx& e) {
  e.ShowPanHead();
  switch (e.PanInfo.family) {
    case kFamilyNian:
      e.ShowYearPan((e.Pan.ju - 1) / 3);
      e.MarkZhiFuYear();
      break;
    case kFamilyYue:
      e.ShowMonthPan((e.Pan.ju - 1) / 3, e.FuTouYear);
      e.MarkZhiFuMonth();
      break;
    case kFamilyRi:
      e.ShowDayPan();
      e.MarkZhiFuDay();
      break;
    case kFamilyFeiXiao:
      e.ShowFeiGongXiaoPan();
      e.MarkZhiFuFeiGongXiao();
      break;
    default:
      if (e.Setting.zhuanFei == kPlateFei) {
        e.ShowFeiGongPan();
        e.MarkZhiFuFeiGong();
      } else {
        e.ShowZhuanPan();
        e.MarkZhiFuZhuan();
      }
  }
}

void CastWithText(benchmark::State& state, int family, int plate) {
  const std::vector<TPaiPanInfo> moments = Moments(family, plate, 4096);
  RichDocument doc;
  MKavroEx e(doc);
  ReadPanSetting(IniFile(""), e.Setting);
  for (const auto& m : moments) {  // warm-up: terms and lunar years remembered
    e.Cast(m);
    WriteText(e);
  }
  size_t i = 0;
  for (auto _ : state) {
    bool ok = e.Cast(moments[i]);
    WriteText(e);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(doc.Length());
    i = (i + 1) % moments.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_CastTextZhuan(benchmark::State& s) { CastWithText(s, kFamilyShi, kPlateZhuan); }
void BM_CastTextFei(benchmark::State& s) { CastWithText(s, kFamilyShi, kPlateFei); }
void BM_CastTextYear(benchmark::State& s) { CastWithText(s, kFamilyNian, kPlateZhuan); }
void BM_CastTextDay(benchmark::State& s) { CastWithText(s, kFamilyRi, kPlateZhuan); }

// The text steps alone on one cast chart.
void BM_TextOnlyZhuan(benchmark::State& state) {
  RichDocument doc;
  MKavroEx e(doc);
  ReadPanSetting(IniFile(""), e.Setting);
  e.Cast(Moments(kFamilyShi, kPlateZhuan, 1)[0]);
  for (auto _ : state) {
    WriteText(e);
    benchmark::DoNotOptimize(doc.Length());
  }
}

// MKavroEx::PaiPan: the settings file read again, the cast, the text, the
// judgement with its reference text and the picture steps.
void BM_PaiPanZhuan(benchmark::State& state) {
  const std::vector<TPaiPanInfo> moments = Moments(kFamilyShi, kPlateZhuan, 4096);
  RichDocument doc;
  MKavroEx e(doc);
  for (const auto& m : moments) e.PaiPan(&m);
  size_t i = 0;
  for (auto _ : state) {
    bool ok = e.PaiPan(&moments[i]);
    benchmark::DoNotOptimize(ok);
    i = (i + 1) % moments.size();
  }
}

BENCHMARK(BM_CastTextZhuan);
BENCHMARK(BM_CastTextFei);
BENCHMARK(BM_CastTextYear);
BENCHMARK(BM_CastTextDay);
BENCHMARK(BM_TextOnlyZhuan);
BENCHMARK(BM_PaiPanZhuan);

}  // namespace
