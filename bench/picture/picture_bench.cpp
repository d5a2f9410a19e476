// RedrawPan of a rotating-plate hour chart at 14 points, each style, on the
// Qt canvas (offscreen), with every optional item of the picture shown.
#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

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

void BM_RedrawPan(benchmark::State& state) {
  App();
  const std::string ini = (std::filesystem::temp_directory_path() / "kavro-picture-bench.ini").string();
  {
    IniFile f(ini);
    f.WriteInteger("kavro", "Dao12", 1);
    f.WriteInteger("kavro", "jiugong", 1);
    f.WriteInteger("kavro", "dishen", 1);
    f.WriteInteger("kavro", "bWordTilt", state.range(1));
  }
  RichDocument doc;
  MKavroEx engine(doc);
  engine.SettingsFile = ini;
  QImage image, plain;
  QtCanvas canvas(&image, &plain);
  // The screen's device pixel ratio: at 2 the shown image has four times
  // the pixels and the plain one of ratio 1 is drawn beside it.
  canvas.SetPixelRatio(static_cast<double>(state.range(2)));
  engine.SetCanvas(&canvas);
  engine.SetFontSize(14);
  engine.PicStyle = static_cast<int>(state.range(0));
  engine.Setting.changSheng = 1;
  TPaiPanInfo info{};
  info.year = 2024;
  info.month = 1;
  info.day = 1;
  info.hour = 12;
  info.longitude = 120;
  info.latitude = 30;
  info.birthYear = 1978;
  if (!engine.PaiPan(&info)) {
    state.SkipWithError(engine.ErrorText.c_str());
    return;
  }
  engine.SelGong = 1;
  engine.KongMode = 1;
  engine.FanMode = 1;
  for (auto _ : state) {
    engine.RedrawPan();
    benchmark::DoNotOptimize(image.constBits());
  }
  std::filesystem::remove(ini);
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

}  // namespace
