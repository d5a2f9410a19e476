// The picture of a rotating-plate hour chart at 14 points on the Qt canvas
// (offscreen), with every optional item shown: RedrawPan in each style, the
// first drawing on a new canvas, and casts of one chart after another.
#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/kavroex.h"
#include "platform/inifile.h"
#include "platform/qt/qtcanvas.h"
#include "platform/richdocument.h"

namespace {

QGuiApplication& App() {
  static int argc = 1;
  static char arg0[] = "picture_bench";
  static char* argv[] = {arg0, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("FONTCONFIG_FILE", KAVRO_FONTS_CONF, 0);
  static QGuiApplication app(argc, argv);
  return app;
}

// An engine with the chart of 2024-01-01 12:00 cast, drawing on canvas,
// 离 selected with its 近空断 target and 翻前因 chain, the 长生 notes on.
class BenchChart {
 public:
  BenchChart(QtCanvas& canvas, benchmark::State& state, bool tilted) : engine_(doc_) {
    App();
    {
      IniFile f(ini_);
      f.WriteInteger("kavro", "Dao12", 1);
      f.WriteInteger("kavro", "jiugong", 1);
      f.WriteInteger("kavro", "dishen", 1);
      f.WriteInteger("kavro", "bWordTilt", tilted);
    }
    engine_.SettingsFile = ini_;
    engine_.SetCanvas(&canvas);
    engine_.SetFontSize(14);
    engine_.Setting.changSheng = 1;
    TPaiPanInfo info{};
    info.year = 2024;
    info.month = 1;
    info.day = 1;
    info.hour = 12;
    info.longitude = 120;
    info.latitude = 30;
    info.birthYear = 1978;
    if (!engine_.PaiPan(&info)) {
      state.SkipWithError(engine_.ErrorText.c_str());
      return;
    }
    cast_ = true;
    engine_.SelGong = 1;
    engine_.KongMode = 1;
    engine_.FanMode = 1;
  }
  ~BenchChart() { std::filesystem::remove(ini_); }
  bool Cast() const { return cast_; }
  MKavroEx& Engine() { return engine_; }

 private:
  const std::string ini_ = (std::filesystem::temp_directory_path() / "kavro-picture-bench.ini").string();
  RichDocument doc_;
  MKavroEx engine_;
  bool cast_ = false;
};

void BM_RedrawPan(benchmark::State& state) {
  QImage image, plain;
  QtCanvas canvas(&image, &plain);
  // The screen's device pixel ratio: at 2 the shown image has four times
  // the pixels and the plain one of ratio 1 is drawn beside it.
  canvas.SetPixelRatio(static_cast<double>(state.range(2)));
  BenchChart chart(canvas, state, state.range(1) != 0);
  if (!chart.Cast()) return;
  MKavroEx& engine = chart.Engine();
  engine.PicStyle = static_cast<int>(state.range(0));
  for (auto _ : state) {
    engine.RedrawPan();
    benchmark::DoNotOptimize(image.constBits());
  }
}
// Style 0, 1, round upright, round tilted; at ratio 1 and 2.
BENCHMARK(BM_RedrawPan)
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->Args({2, 0, 1})
    ->Args({2, 1, 1})
    ->Args({0, 0, 2})
    ->Args({1, 0, 2})
    ->Args({2, 0, 2})
    ->Args({2, 1, 2})
    ->Unit(benchmark::kMillisecond);

// The first drawing of square style 0 on a canvas that has drawn nothing
// yet (no text width, turned outline or shade of a text colour kept), under
// colour scheme 0 普通色, 1 五行色 or 2 吉凶色, at ratio 1: the cost of a
// picture whose every text is new, as after the window opens.
void BM_RedrawPanFresh(benchmark::State& state) {
  QImage image;
  auto canvas = std::make_unique<QtCanvas>(&image);
  BenchChart chart(*canvas, state, false);
  if (!chart.Cast()) return;
  MKavroEx& engine = chart.Engine();
  engine.Setting.colourStyle = static_cast<uint8_t>(state.range(0));
  engine.SetPanColor();
  for (auto _ : state) {
    state.PauseTiming();
    canvas = std::make_unique<QtCanvas>(&image);
    engine.SetCanvas(canvas.get());
    state.ResumeTiming();
    engine.RedrawPan();
    benchmark::DoNotOptimize(image.constBits());
  }
  engine.SetCanvas(nullptr);
}
BENCHMARK(BM_RedrawPanFresh)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A cast of the next chart with its picture (square style 0), on a canvas
// that has drawn the ones before: the 336 hour charts of 2024-01-01 to
// 01-28 at 0, 2, .. 22 o'clock in turn, under 普通色 (0) or 五行色 (1).
void BM_CastNextChart(benchmark::State& state) {
  QImage image;
  QtCanvas canvas(&image);
  BenchChart chart(canvas, state, false);
  if (!chart.Cast()) return;
  MKavroEx& engine = chart.Engine();
  engine.Setting.colourStyle = static_cast<uint8_t>(state.range(0));
  TPaiPanInfo info{};
  info.year = 2024;
  info.month = 1;
  info.longitude = 120;
  info.latitude = 30;
  info.birthYear = 1978;
  int n = 0;
  for (auto _ : state) {
    info.day = static_cast<int16_t>(1 + n / 12 % 28);
    info.hour = static_cast<int16_t>(n % 12 * 2);
    ++n;
    if (!engine.PaiPan(&info)) {
      state.SkipWithError(engine.ErrorText.c_str());
      break;
    }
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_CastNextChart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
