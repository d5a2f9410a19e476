// Measures a paste into the remark editor of very large clipboard contents:
// HTML as a chart text's copy gives it (a coloured span every few
// characters, a paragraph every line) and the same text as RTF. The time
// per character should stay the same from 10 thousand to a million
// characters. Run by hand:
//   build/<dir>/bench/platform_paste_bench [--benchmark_filter=...]
// On the offscreen platform, up to the text in the editor (not painted).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextDocument>

#include <string>

#include "platform/qt/richpaste.h"
#include "platform/qt/richtextbridge.h"
#include "platform/rtf.h"

namespace {

QApplication* App() {
  static int argc = 1;
  static char arg0[] = "platform_paste_bench";
  static char* argv[] = {arg0, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

// About n characters of chart-like text: lines of 40 characters in spans of
// 8, in five colours, some bold.
RichDocument ChartLike(size_t n) {
  RichDocument d;
  d.SetDefaultFont("宋体", 9);
  static const uint32_t kColours[] = {0, 0x0000FF, 0x008000, 0xFF0000, 0x800080};
  size_t written = 0;
  for (size_t span = 0; written < n; ++span) {
    d.InsertAttr().colour = kColours[span % 5];
    d.InsertAttr().bold = span % 3 == 0;
    d.Append(span % 5 == 4 ? "天乙值符\r\n" : "甲子戊己庚辛");
    written += span % 5 == 4 ? 5 : 6;
  }
  return d;
}

// The chart-like text as the editor shows it, written out as HTML.
QString ChartHtml(const RichDocument& source) {
  QTextDocument shown;
  FillTextDocument(&shown, source);
  return shown.toHtml();
}

void Paste(benchmark::State& state, bool html) {
  App();
  const size_t n = static_cast<size_t>(state.range(0));
  const RichDocument source = ChartLike(n);
  const QString htmlText = ChartHtml(source);
  const std::string rtf = WriteRtf(source);
  for (auto _ : state) {
    state.PauseTiming();
    RichPasteEdit edit;
    edit.setMinimumWidth(600);  // the text's height is judged at the least width
    edit.resize(600, 400);
    auto* data = new QMimeData;
    if (html) data->setHtml(htmlText);
    else data->setData("text/rtf", QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
    QApplication::clipboard()->setMimeData(data);
    state.ResumeTiming();
    edit.paste();
    if (static_cast<size_t>(edit.document()->characterCount()) < n / 2) {
      state.SkipWithError("the paste was refused");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void BM_PasteHtml(benchmark::State& state) { Paste(state, true); }
void BM_PasteRtf(benchmark::State& state) { Paste(state, false); }

}  // namespace

BENCHMARK(BM_PasteHtml)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteRtf)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

namespace {

// The HTML conversion alone, and Qt's parse of the HTML within it.
void BM_HtmlToRichDocument(benchmark::State& state) {
  App();
  const size_t n = static_cast<size_t>(state.range(0));
  const QString html = ChartHtml(ChartLike(n));
  for (auto _ : state) benchmark::DoNotOptimize(HtmlToRichDocument(html, "宋体", 9).Length());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void BM_QtHtmlParse(benchmark::State& state) {
  App();
  const size_t n = static_cast<size_t>(state.range(0));
  const QString html = ChartHtml(ChartLike(n));
  for (auto _ : state) {
    TextOnlyDocument doc;
    doc.setHtml(html);
    benchmark::DoNotOptimize(doc.characterCount());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

}  // namespace

BENCHMARK(BM_HtmlToRichDocument)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtHtmlParse)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
