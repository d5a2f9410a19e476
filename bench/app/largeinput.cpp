// Measures the main window on very large inputs from files: opening a case
// whose remark file is huge, a cast whose tail text or settings file is
// huge, and 命稿结尾信息 (the tail-text editor) over a tail text Qt finds no
// place to break a line in. A text the window can show is shown; one too long for its pane is
// refused with a message, and its rows are named "refused": they time the
// refusal, not a display. Each row checks which of the two happened (the
// counter shown is 1 or 0). Among the rows that show, the time per
// character should stay the same from 100 kB to 10 MB; a refusal should
// cost about the same whatever the size beyond what was too long, and
// peak_MB says how much memory the row took at most (the whole process).
// Run by hand:
//   build/<dir>/bench/bench_app_largeinput [--benchmark_filter=...]
// Everything runs in this process on the offscreen platform, through the
// window's own handlers, up to the panes painted.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/untmain.h"
#include "bench/app/datafolder.h"
#include "cases/recordbase.h"
#include "cases/ui/casetreeview.h"
#include "common/appdir.h"
#include "engine/ui/untendfo.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "platform/qt/fontsetup.h"
#include "platform/qt/uifont.h"
#include "tests/child.h"

namespace fs = std::filesystem;

namespace {

constexpr const char kRemarkName[] = "大评语_202403051030";

std::string g_dir;

// The remark file of the stored case.
std::string RemarkPath() { return g_dir + "Kavro_f/" + kRemarkName + ".rtf"; }

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    fprintf(stderr, "cannot write %s\n", path.c_str());
    exit(1);
  }
}

// n characters of Chinese prose with its punctuation, no line break, as GBK.
std::string ChineseLineGbk(size_t n) {
  static const char32_t kSentence[] = U"天地之数，起于一而终于九，故阴阳之变化无穷也。";
  constexpr size_t kLen = sizeof kSentence / sizeof kSentence[0] - 1;
  std::string unit;
  for (size_t i = 0; i < kLen; ++i) Utf8Append(unit, kSentence[i]);
  std::string gbkUnit;
  Utf8ToGbk(unit, gbkUnit);  // two bytes a character
  std::string out;
  out.reserve(2 * n);
  while (out.size() + gbkUnit.size() <= 2 * n) out += gbkUnit;
  out.append(gbkUnit, 0, 2 * n - out.size());
  return out;
}

// A line of n characters: 0 Latin letters and digits without a blank (no
// place to wrap but anywhere), 1 Chinese prose; GBK.
std::string LineGbk(int kind, size_t n) {
  if (kind == 1) return ChineseLineGbk(n);
  std::string out(n, 'a');
  for (size_t i = 0; i < n; ++i) out[i] = "abcdefghij0123456789"[i % 20];
  return out;
}

// A remark file as a rich edit writes it, holding one paragraph of n
// characters (Chinese ones as \'hh\'hh).
std::string RemarkOneLine(int kind, size_t n) {
  static const char kHex[] = "0123456789abcdef";
  const std::string gbk = LineGbk(kind, n);
  std::string out =
      "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n"
      "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs18 ";
  out.reserve(out.size() + 4 * gbk.size() + 16);
  for (unsigned char b : gbk) {
    if (b < 0x80) {
      out += static_cast<char>(b);
      continue;
    }
    out += "\\'";
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  out += "\\par\r\n}\r\n";
  return out;
}

// n paragraph marks and nothing else.
std::string RemarkBreaks(size_t n) {
  std::string out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\pard ";
  out.reserve(out.size() + 6 * n + 4);
  for (size_t i = 0; i < n; ++i) out += "\\par\r\n";
  out += "}";
  return out;
}

// One control word of n letters, then a short text.
std::string RemarkLongWord(size_t n) {
  std::string out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\pard \\";
  out.append(n, 'x');
  out += " \\'c6\\'c0\\'d3\\'ef\\par}";  // 评语
  return out;
}

// The window over the data folder, with one stored case whose remark file
// the benchmarks replace.
struct Window {
  ScriptedPrompter prompter;
  MUiFont uiFont{0, false};
  MRecordBase store;
  std::unique_ptr<TFrmMain> w;
  // The window's controls the benchmarks work, found once.
  QSplitter* splitMain = nullptr;
  QWidget* panLeft = nullptr;
  QTreeWidget* tree = nullptr;
  QTextEdit* redtPingYu = nullptr;
  QTextEdit* redtKavro = nullptr;
  QPushButton* btnPai = nullptr;

  Window() {
    SetAppDir(g_dir);
    {
      MRecordBase s;
      if (s.OpenBase(g_dir + "dat/Kavro.db", false, g_dir) != 0) {
        fprintf(stderr, "case store: %s\n", s.ErrorText.c_str());
        exit(1);
      }
      TRecordData r;
      r.name = "大评语";
      r.year = 2024;
      r.month = 3;
      r.day = 5;
      r.hour = 10;
      r.minute = 30;
      r.matter = "问事";
      r.place = "未知地-未知地";
      r.province = 34;
      r.longitude = 120;
      r.latitude = 30;
      r.birthYear = 1980;
      r.className = "临时保存";
      r.remarkText = "评语";
      r.remarkFile = kRemarkName;
      if (s.AddRecord(r) != 1) {
        fprintf(stderr, "case store: %s\n", s.ErrorText.c_str());
        exit(1);
      }
    }
    // A window as a user who has widened it: the chart text and the remark
    // editor about 700 pixels wide, the text tab in front.
    WriteBytes(g_dir + "dat/kvinit.ini",
               "[winpos]\r\nwidth=1200\r\nheight=850\r\ntreewid=150\r\nleftwid=700\r\n"
               "pinghei=300\r\n");
    w = std::make_unique<TFrmMain>(TMainContext{&prompter, &uiFont, &store, AppDir()});
    w->show();
    QCoreApplication::processEvents();
    splitMain = Child<QSplitter>(*w, "SplitMain");
    panLeft = Child<QWidget>(*w, "PanLeft");
    tree = Child<QTreeWidget>(*w, "Tree");
    redtPingYu = Child<QTextEdit>(*w, "RedtPingYu");
    redtKavro = Child<QTextEdit>(*w, "RedtKavro");
    btnPai = Child<QPushButton>(*w, "BtnPai");
    Child<QTabWidget>(*w, "Page1")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    PutBenchMoment(*w);
  }

  // A chart shown and a short remark: the window as every benchmark finds
  // it, whichever runs first (a cast gives the chart column its least width).
  void Ready(benchmark::State& state) {
    if (ready) return;
    WriteBytes(RemarkPath(), RemarkOneLine(1, 10));
    OpenCase(state);
    ready = w->Session().PanValid();
  }
  bool ready = false;

  // The chart column (chart text and remark editor) at its least width, as
  // far as the user can drag the bar between it and the case tree to the
  // right, or dragged back to where the window gave it. A drag is what makes
  // the window keep the new width (setSizes alone would be undone by the
  // next layout).
  void SetPane(bool narrowest) {
    QSplitterHandle* bar = splitMain->handle(1);
    if (narrowest) {
      if (wideBarX < 0) wideBarX = bar->x();
      Drag(bar, splitMain->width());
    } else if (wideBarX >= 0) {
      Drag(bar, wideBarX);
    }
  }
  int wideBarX = -1;

  // Presses the splitter bar, moves it to x (in the splitter) and lets go.
  void Drag(QSplitterHandle* bar, int x) {
    const QPointF grip(bar->width() / 2.0, bar->height() / 2.0);
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
      QMouseEvent e(type, at, bar->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    buttons, Qt::NoModifier);
      QApplication::sendEvent(bar, &e);
    };
    send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
    const QPointF to(x - bar->x() + grip.x(), grip.y());
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    QCoreApplication::processEvents();
  }

  // The least width of the chart column, as the splitter allows it.
  int LeastColumn() const {
    return panLeft->minimumWidth() > 0 ? panLeft->minimumWidth() : panLeft->minimumSizeHint().width();
  }

  // 打开案例 on the stored case, up to both panes painted.
  void OpenCase(benchmark::State& state) {
    tree->setCurrentItem(w->CaseTree->FindCaseNode(1));
    w->pop_ming_paiClick();
    redtPingYu->viewport()->repaint();
    redtKavro->viewport()->repaint();
    Settle();
    if (!w->Session().PanValid()) state.SkipWithError(prompter.LastText().c_str());
  }

  // Qt finishes a long layout from the event loop: it is waited for, and
  // what the loop has pending done.
  void Settle() {
    redtPingYu->document()->documentLayout()->documentSize();
    redtKavro->document()->documentLayout()->documentSize();
    QCoreApplication::processEvents();
  }

  // 排盘, up to the chart text painted.
  void Cast(benchmark::State& state) {
    btnPai->click();
    redtKavro->viewport()->repaint();
    Settle();
    if (!w->Session().PanValid()) state.SkipWithError(prompter.LastText().c_str());
  }
};

// Made by the first benchmark, gone before the application.
std::unique_ptr<Window> g_win;

Window& TheWindow() {
  if (!g_win) g_win = std::make_unique<Window>();
  return *g_win;
}

void SetIni(const std::string& extra) {
  WriteBytes(g_dir + "dat/set.ini", "[kavro]\r\nendinfo=1\r\n" + extra);
}

// Starts counting the process's peak resident memory afresh.
void ResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

// The process's peak resident memory since ResetPeakMemory, MB.
double PeakMemoryMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// Says in the row whether the text was shown, and fails the row when that
// is not what its name says.
void CheckShown(benchmark::State& state, bool refusedRow, bool shown, const std::string& message) {
  state.counters["shown"] = shown ? 1 : 0;
  state.counters["peak_MB"] = PeakMemoryMb();
  if (shown == refusedRow)
    state.SkipWithError((refusedRow ? "shown, though the row is one that refuses"
                                    : "refused, though the row is one that shows: " + message)
                            .c_str());
}

void PerChar(benchmark::State& state, size_t n) {
  state.counters["per_char"] =
      benchmark::Counter(static_cast<double>(n),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Opening a case whose remark is one line of n characters (0 Latin letters
// and digits, 1 Chinese), 2 n paragraph marks, 3 one control word of n
// letters; with the remark editor as wide as the window gives it (pane 0,
// some 700 pixels) or at its least width (pane 1). refusedRow: the remark
// is too long for its editor, and the case is refused with a message.
void BM_OpenRemark(benchmark::State& state, bool refusedRow) {
  Window& win = TheWindow();
  win.Ready(state);
  // A row that finds no chart shown measures a first cast too: it says so.
  if (!win.w->Session().PanValid()) return state.SkipWithError("no chart is shown before the row");
  const bool narrowest = state.range(2) == 1;
  win.SetPane(narrowest);
  SetIni("");
  fs::remove(g_dir + "dat/EndInfo.txt");
  const size_t n = static_cast<size_t>(state.range(1));
  const std::string path = RemarkPath();
  switch (state.range(0)) {
    case 0:
    case 1: WriteBytes(path, RemarkOneLine(static_cast<int>(state.range(0)), n)); break;
    case 2: WriteBytes(path, RemarkBreaks(n)); break;
    default: WriteBytes(path, RemarkLongWord(n)); break;
  }
  win.prompter.Clear();
  ResetPeakMemory();
  for (auto _ : state) {
    win.prompter.Clear();
    win.OpenCase(state);
  }
  // A refused remark leaves the editor empty and says so.
  const std::string said = win.prompter.LastText();
  CheckShown(state, refusedRow, said.find("评语太长") == std::string::npos, said);
  PerChar(state, n);
  state.counters["editor_px"] = win.redtPingYu->width();
  // The narrowest pane stays narrowest through the opening.
  if (narrowest && win.panLeft->width() != win.LeastColumn())
    state.SkipWithError(("the chart column is " + std::to_string(win.panLeft->width()) + " px, its least " +
                         std::to_string(win.LeastColumn()) + " px")
                            .c_str());
  // The next benchmark starts from a small remark in a wide pane.
  WriteBytes(path, RemarkOneLine(1, 10));
  win.OpenCase(state);
  win.SetPane(false);
}
// The rows that show, and those that refuse; every kind at 100k, 1M and 10M
// characters in both panes is in one of the two.
BENCHMARK_CAPTURE(BM_OpenRemark, shown, false)
    ->ArgNames({"kind", "chars", "pane"})
    ->ArgsProduct({{1}, {100}, {0, 1}})  // the cost of opening a case at all
    ->ArgsProduct({{0, 1, 2, 3}, {100000}, {0, 1}})
    ->ArgsProduct({{0}, {1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenRemark, refused, true)
    ->ArgNames({"kind", "chars", "pane"})
    ->ArgsProduct({{1, 2, 3}, {1000000, 10000000}, {0, 1}})
    ->ArgsProduct({{0}, {10000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The tail texts: one line of n characters (0 Latin letters and digits, 1
// Chinese), or 2 lines of 40 Chinese characters each, n characters in all.
std::string TailGbk(int kind, size_t n) {
  if (kind != 2) return LineGbk(kind, n) + "\r\n";
  std::string out;
  out.reserve(n * 2 + n / 20 + 2);
  for (size_t done = 0; done < n; done += 40) out += ChineseLineGbk(std::min<size_t>(40, n - done)) + "\r\n";
  return out;
}

// A cast whose tail text (dat/EndInfo.txt, endinfo on) holds n characters
// of a kind of TailGbk; refusedRow: the chart text it makes is too long for
// its pane, and the cast says so instead of showing it.
void BM_CastLongTailText(benchmark::State& state, bool refusedRow) {
  Window& win = TheWindow();
  SetIni("");
  const size_t n = static_cast<size_t>(state.range(1));
  // Written, and gone before the row measures its memory.
  double fileMb = 0;
  {
    const std::string tail = TailGbk(static_cast<int>(state.range(0)), n);
    WriteBytes(g_dir + "dat/EndInfo.txt", tail);
    fileMb = static_cast<double>(tail.size()) / (1024.0 * 1024.0);
  }
  ResetPeakMemory();
  for (auto _ : state) {
    win.prompter.Clear();
    win.Cast(state);
  }
  const std::string said = win.prompter.LastText();
  const bool shown = said.find("命稿太长") == std::string::npos &&
                     static_cast<size_t>(win.redtKavro->document()->characterCount()) > n;
  CheckShown(state, refusedRow, shown, said);
  PerChar(state, n);
  state.counters["file_MB"] = fileMb;
  fs::remove(g_dir + "dat/EndInfo.txt");
}
BENCHMARK_CAPTURE(BM_CastLongTailText, shown, false)
    ->ArgNames({"kind", "chars"})
    ->Args({1, 100})  // the cost of a cast at all
    ->ArgsProduct({{0, 1, 2}, {100000}})
    ->Args({0, 1000000})
    ->Unit(benchmark::kMillisecond);
// 5M characters of lines: a tail file of 10 MB; 10M Latin letters: 10 MB;
// 10M Chinese characters: 20 MB.
BENCHMARK_CAPTURE(BM_CastLongTailText, refused, true)
    ->ArgNames({"kind", "chars"})
    ->Args({1, 1000000})
    ->Args({2, 1000000})
    ->ArgsProduct({{0, 1}, {10000000}})
    ->ArgsProduct({{2}, {5000000, 10000000}})
    ->Unit(benchmark::kMillisecond);

// A cast whose dat/set.ini holds one line of n bytes besides its keys.
void BM_CastLongSettingsLine(benchmark::State& state) {
  Window& win = TheWindow();
  fs::remove(g_dir + "dat/EndInfo.txt");
  const size_t n = static_cast<size_t>(state.range(0));
  SetIni("[note]\r\ntext=" + ChineseLineGbk(n / 2) + "\r\n");
  for (auto _ : state) win.Cast(state);
  SetIni("");
}
BENCHMARK(BM_CastLongSettingsLine)->ArgName("bytes")->Arg(0)->Arg(20000000)->Unit(benchmark::kMillisecond);

// One line of tail text, n characters in GBK, of a kind Qt finds no place to
// break a line in: 0 bytes GBK cannot read (0xFF, each read as U+FFFD), 1
// CJK punctuation (，。); or 2 Chinese prose, which breaks between any two
// characters, for comparison.
std::string UnbreakableTailGbk(int kind, size_t n) {
  if (kind == 2) return ChineseLineGbk(n) + "\r\n";
  if (kind == 0) return std::string(n, '\xFF') + "\r\n";
  std::string out;
  out.reserve(2 * n + 2);
  while (out.size() < 2 * n) out += (out.size() / 2) % 2 == 0 ? "\xA3\xAC" : "\xA1\xA3";
  return out + "\r\n";
}

// Shows the dialog with its memo scrolled to the end of the text.
void ShowAtTheEnd(TFrmEndfo& f) {
  f.show();
  f.Memo1->moveCursor(QTextCursor::End);
  f.Memo1->ensureCursorVisible();
}

// Opening 命稿结尾信息 over a dat/EndInfo.txt of one line of n characters of
// a kind of UnbreakableTailGbk, up to the memo laid out to the line's end,
// scrolled there and painted. The counter lines says how many lines the
// memo wrapped it into.
void BM_OpenTailEditor(benchmark::State& state) {
  Window& win = TheWindow();
  const size_t n = static_cast<size_t>(state.range(1));
  const std::string tail = g_dir + "dat/EndInfo.txt";
  WriteBytes(tail, UnbreakableTailGbk(static_cast<int>(state.range(0)), n));
  SetIni("");
  int lines = 0;
  for (auto _ : state) {
    TFrmEndfo f(win.uiFont, win.prompter, nullptr, tail, g_dir + "dat/set.ini");
    ShowAtTheEnd(f);
    f.Memo1->viewport()->repaint();
    QCoreApplication::processEvents();
    const QTextBlock block = f.Memo1->document()->firstBlock();
    lines = block.layout() ? block.layout()->lineCount() : 0;
    if (static_cast<size_t>(block.length()) < n) {
      state.SkipWithError("the tail text was not loaded whole");
      break;
    }
    state.PauseTiming();
    f.reject();
    state.ResumeTiming();
  }
  state.counters["lines"] = lines;
  PerChar(state, n);
  fs::remove(tail);
}
BENCHMARK(BM_OpenTailEditor)
    ->ArgNames({"kind", "chars"})
    ->ArgsProduct({{0}, {50000, 100000, 200000, 1000000}})
    ->ArgsProduct({{1}, {100000, 200000}})
    ->Args({2, 1000000})
    ->Unit(benchmark::kMillisecond);

// With 命稿结尾信息 open over such a line, one paint of the memo: what each
// blink of the cursor costs while the dialog is open.
void BM_TailEditorBlink(benchmark::State& state) {
  Window& win = TheWindow();
  const size_t n = static_cast<size_t>(state.range(1));
  const std::string tail = g_dir + "dat/EndInfo.txt";
  WriteBytes(tail, UnbreakableTailGbk(static_cast<int>(state.range(0)), n));
  SetIni("");
  TFrmEndfo f(win.uiFont, win.prompter, nullptr, tail, g_dir + "dat/set.ini");
  ShowAtTheEnd(f);
  QCoreApplication::processEvents();
  for (auto _ : state) f.Memo1->viewport()->repaint();
  f.reject();
  fs::remove(tail);
}
BENCHMARK(BM_TailEditorBlink)
    ->ArgNames({"kind", "chars"})
    ->ArgsProduct({{0}, {200000, 1000000}})
    ->Args({2, 1000000})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  g_dir = MakeBenchDataFolder();
  fs::create_directories(g_dir + "Kavro_f");
  UseProgramFontConfig(g_dir);
  int qargc = 1;
  QApplication app(qargc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_win.reset();
  std::error_code ec;
  fs::remove_all(g_dir, ec);
  return 0;
}
