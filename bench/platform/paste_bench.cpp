// Measures a paste into the remark editor of very large clipboard contents:
// HTML as a chart text's copy gives it (a coloured span every few
// characters, a paragraph every line) and the same text as RTF. The time
// per character should stay the same from 10 thousand to a million
// characters of RTF, and up to the longest HTML the editor reads as HTML
// (kMaxPastedHtmlChars; past it the paste is its plain text). Also the
// hostile shapes of HTML a paste bounds (deep nesting, many images, wide
// spans, very long texts, broken markup Qt still reads as tables or
// nesting): their paste, and beside it Qt's own reading of the same HTML
// unbounded, which is what a paste cost before; and a paste of one word far
// longer than a line, as plain text, HTML or RTF. Run by hand:
//   build/<dir>/bench/platform_paste_bench [--benchmark_filter=...]
// On the offscreen platform, up to the text in the editor (not painted).
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <memory>
#include <string>

#include "platform/qt/pastedhtml.h"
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
    if (html && !PrepareHtml(htmlText, 9).withinBounds) {
      state.SkipWithError("past the bounds of HTML: pasted as plain text");
      break;
    }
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

BENCHMARK(BM_PasteHtml)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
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

BENCHMARK(BM_HtmlToRichDocument)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtHtmlParse)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

namespace {

std::string Repeat(const std::string& unit, size_t n) {
  std::string out;
  out.reserve(unit.size() * n);
  for (size_t i = 0; i < n; ++i) out += unit;
  return out;
}

// The hostile shapes, n the count of their repeated part.
QString Hostile(int shape, size_t n) {
  switch (shape) {
    case 0: return QString::fromStdString(Repeat("<div>", n) + "x" + Repeat("</div>", n));
    case 1: return QString::fromStdString(Repeat("<table><tr><td>", n) + "x");
    case 2: return QString::fromStdString(Repeat("<img src=\"a.png\">", n) + "x");
    case 3: return QString::fromStdString("<table><tr><td colspan=" + std::to_string(n) + " rowspan=" +
                                          std::to_string(n) + ">x</td></tr></table>");
    default: return QString::fromStdString("<p>" + Repeat("x", n) + "</p>");
  }
}

const char* const kShapes[] = {"nested divisions", "nested tables", "images", "a cell spanning n by n",
                               "one paragraph of n characters"};

// A remark editor, with the HTML on the clipboard ("x" its plain text).
std::unique_ptr<RichPasteEdit> EditorWithHtmlToPaste(const QString& html) {
  auto edit = std::make_unique<RichPasteEdit>();
  edit->resize(600, 400);
  auto* data = new QMimeData;
  data->setHtml(html);
  data->setText(QStringLiteral("x"));
  QApplication::clipboard()->setMimeData(data);
  return edit;
}

// A paste of the shape into the remark editor (bounded), up to the text in it.
void BM_PasteHostile(benchmark::State& state) {
  App();
  const QString html = Hostile(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(1)));
  for (auto _ : state) {
    state.PauseTiming();
    const auto edit = EditorWithHtmlToPaste(html);
    state.ResumeTiming();
    edit->paste();
    benchmark::DoNotOptimize(edit->document()->characterCount());
  }
  state.SetLabel(std::string(kShapes[state.range(0)]) + (PrepareHtml(html, 9).withinBounds ? ", read as HTML"
                                                                                          : ", past the bounds"));
}

// Qt's reading of the same HTML with no bound: what a paste of it cost.
void BM_QtReadsHostile(benchmark::State& state) {
  App();
  const QString html = Hostile(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(1)));
  for (auto _ : state) {
    TextOnlyDocument doc;
    doc.setHtml(html);
    benchmark::DoNotOptimize(doc.characterCount());
  }
  state.SetLabel(kShapes[state.range(0)]);
}

void HostileArgs(benchmark::internal::Benchmark* b, bool bounded) {
  const std::pair<int, std::vector<int64_t>> sizes[] = {
      {0, {1000, 2000, 4000}}, {1, {300, 600, 1200}}, {2, {2000, 4000}}, {3, {100, 200}}, {4, {400000, 1000000}}};
  for (const auto& [shape, ns] : sizes)
    for (int64_t n : ns) b->Args({shape, n});
  if (bounded) {
    // The sizes that held the window for minutes.
    b->Args({0, 100000})->Args({1, 10000})->Args({2, 20000})->Args({3, 99999});
  }
}

}  // namespace

BENCHMARK(BM_PasteHostile)->Apply([](benchmark::internal::Benchmark* b) { HostileArgs(b, true); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtReadsHostile)->Apply([](benchmark::internal::Benchmark* b) { HostileArgs(b, false); })
    ->Unit(benchmark::kMillisecond);

namespace {

// One word of n characters with no place to break a line, as the clipboard
// may hold it: 0 plain text, 1 a paragraph of HTML, 2 an RTF control word
// too long to be one (its letters are text), 3 plain text of U+FFFD (bytes
// that could not be read).
QMimeData* OneWord(int kind, size_t n) {
  auto* data = new QMimeData;
  const std::string word(n, 'w');
  switch (kind) {
    case 0: data->setText(QString::fromStdString(word)); break;
    case 1: data->setHtml(QString::fromStdString("<p>" + word + "</p>")); break;
    case 2: {
      const std::string rtf = "{\\rtf1\\ansi \\" + word + "}";
      data->setData("text/rtf", QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
      break;
    }
    default: data->setText(QString(static_cast<qsizetype>(n), QChar(0xFFFD))); break;
  }
  return data;
}

const char* const kWords[] = {"plain text", "HTML", "an RTF control word", "U+FFFD"};

// A paste of one word of n characters into the remark editor shown on the
// screen, up to the text laid out to its end and painted. The counter lines
// says how many lines the editor wrapped it into.
void BM_PasteOneWord(benchmark::State& state) {
  App();
  const int kind = static_cast<int>(state.range(0));
  const size_t n = static_cast<size_t>(state.range(1));
  int lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RichPasteEdit edit;
    edit.resize(600, 400);
    edit.show();
    QApplication::processEvents();
    QApplication::clipboard()->setMimeData(OneWord(kind, n));
    state.ResumeTiming();
    edit.paste();
    edit.document()->documentLayout()->documentSize();
    edit.viewport()->repaint();
    QApplication::processEvents();
    const QTextBlock block = edit.document()->firstBlock();
    lines = block.layout() ? block.layout()->lineCount() : 0;
    // (An RTF reader takes the first letters of the control word as one.)
    if (static_cast<size_t>(edit.document()->characterCount()) < n - 64) {
      state.SkipWithError("the paste was refused");
      break;
    }
  }
  state.counters["lines"] = lines;
  state.SetLabel(kWords[kind]);
}

}  // namespace

BENCHMARK(BM_PasteOneWord)
    ->ArgNames({"kind", "chars"})
    ->ArgsProduct({{0}, {50000, 100000, 200000}})
    ->ArgsProduct({{1, 2, 3}, {100000}})
    ->Unit(benchmark::kMillisecond);

namespace {

// Broken markup Qt still reads as tables or nesting, each about 2 kB or
// less but for the last rows.
std::string BrokenMarkup(int shape) {
  switch (shape) {
    case 0: return Repeat("<tr><td colspan=99999></td></tr>", 8);  // rows without a table
    case 1: return "<span<table>" + Repeat("<tr><td colspan=99999>x</td></tr>", 8) + "</table>";  // in a broken tag
    case 2: return "<table><tr>" + Repeat("<>", 30000) + "<td>x";  // one cell listed 30000 times
    case 3: return "<table><tr><td>a</td><br></tr></table>" + Repeat("</br><td colspan=2048>x", 10);  // a row reopened
    case 4: return Repeat("< div>", 8000) + "x";  // nesting after blanks
    case 5: return Repeat("<b>", 1000) + "x" + Repeat("</x>", 127000);  // end tags that close nothing
    default:  // a table as wide and tall as the bound lets through
      return "<table>" + Repeat("<tr>" + Repeat("<td>x</td>", 200) + "</tr>", 100) + "</table>";
  }
}

const char* const kBroken[] = {"rows without a table",      "a table in a broken tag",  "one cell listed 30000 times",
                               "a closed row opened again", "nesting after blanks",     "end tags that close nothing",
                               "a 100 by 200 table"};

// The places of every table's grid in a frame, spanned or not: what Qt
// builds and lays out.
long long GridCells(QTextFrame* frame) {
  long long n = 0;
  if (auto* t = qobject_cast<QTextTable*>(frame)) n += static_cast<long long>(t->rows()) * t->columns();
  for (QTextFrame* child : frame->childFrames()) n += GridCells(child);
  return n;
}

// A paste of the markup into the remark editor, up to the text in it. The
// counter paragraphs says how many the paste left in the editor (a table's
// rows become paragraphs of it).
void BM_PasteBrokenMarkup(benchmark::State& state) {
  App();
  const int shape = static_cast<int>(state.range(0));
  const QString html = QString::fromStdString(BrokenMarkup(shape));
  long long paragraphs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto edit = EditorWithHtmlToPaste(html);
    state.ResumeTiming();
    edit->paste();
    paragraphs = edit->document()->blockCount();
  }
  state.counters["paragraphs"] = static_cast<double>(paragraphs);
  state.counters["html_kB"] = html.size() / 1024.0;
  state.SetLabel(std::string(kBroken[shape]) + (PrepareHtml(html, 9).withinBounds ? ", read as HTML"
                                                                                   : ", past the bounds"));
}

// Qt's reading of the same markup with no bound. The counter cells says how
// many places of table grids it built.
void BM_QtReadsBrokenMarkup(benchmark::State& state) {
  App();
  const int shape = static_cast<int>(state.range(0));
  const QString html = QString::fromStdString(BrokenMarkup(shape));
  long long cells = 0;
  for (auto _ : state) {
    TextOnlyDocument doc;
    doc.setHtml(html);
    cells = GridCells(doc.rootFrame());
  }
  state.counters["cells"] = static_cast<double>(cells);
  state.SetLabel(kBroken[shape]);
}

}  // namespace

BENCHMARK(BM_PasteBrokenMarkup)->DenseRange(0, 6)->ArgName("shape")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtReadsBrokenMarkup)->DenseRange(0, 6)->ArgName("shape")->Unit(benchmark::kMillisecond);
