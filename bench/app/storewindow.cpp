// The whole-store commands of the data menu as the user runs them, against
// the store's own operation on the same store: 导出db文件 (every class) and
// 整理数据 over 100,000 cases. The window shows the operation's progress
// lines in its remark editor; what that costs is the difference of the two
// rows of a pair (CPU time). Run by hand:
//   build/<dir>/bench/bench_app_storewindow
//   BM_WindowExport / BM_StoreExport    every case into a new store file
//   BM_WindowCompact / BM_StoreCompact  the store rewritten and renamed into
//                                       place (a fresh copy of the store
//                                       before each, outside the timing)
//   BM_WindowShowAll                    显示全部案例: every case read by the
//                                       loader and filled into the tree,
//                                       from the click to the filled tree
//                                       (CPU of the whole process: the
//                                       loader reads on its own thread)
// A window row's argument: 0 the window as it runs, the progress shown a
// few times a second; 1 "every line": a progress clock that moves a
// quarter of a second at each reading, so every line is put into the editor
// and painted as it comes (the form the window had before).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <filesystem>
#include <memory>
#include <string>

#include "app/untmain.h"
#include "app/untmain_cases.h"
#include "bench/app/datafolder.h"
#include "cases/recordbase.h"
#include "cases/ui/untexportclass.h"
#include "common/appdir.h"
#include "platform/prompter.h"
#include "platform/qt/fontsetup.h"
#include "platform/qt/uifont.h"
#include "tests/app/storefill.h"
#include "tests/child.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCases = 100000;
std::string g_dir;
std::string g_original;  // the store as made, copied back before each compaction

std::string Db() { return g_dir + "dat/Kavro.db"; }

struct MainWindow {
  ScriptedPrompter prompter;
  MUiFont uiFont{0, false};
  MRecordBase store;
  std::unique_ptr<TFrmMain> w;
  int second = 0;
  MainWindow() {
    SetAppDir(g_dir);
    w = std::make_unique<TFrmMain>(TMainContext{&prompter, &uiFont, &store, AppDir()});
    w->resize(1200, 850);
    w->show();
    QCoreApplication::processEvents();
    TFrmMain::TCaseState& st = w->CaseState();
    st.RunDialog = [](QDialog& d) {
      // Shown first: showing checks every class.
      d.show();
      QCoreApplication::processEvents();
      if (auto* e = dynamic_cast<TFrmExportClass*>(&d)) e->BitBtn1Click();
      return d.result();
    };
    st.EndProgram = [] {};
    st.OpenFolder = [](const std::string&) { return true; };
    // A new export file name every time.
    st.Clock = [this] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0)).addSecs(++second); };
  }
  ~MainWindow() {
    prompter.PlanResult(MsgResult::Yes);
    w->close();
  }
};

void EveryLine(benchmark::State& state, MainWindow& m) {
  if (state.range(0) != 1) return;
  state.SetLabel("every line");
  m.w->CaseState().ProgressClock = [now = 0LL]() mutable { return now += 250; };
}

void BM_WindowExport(benchmark::State& state) {
  MainWindow m;
  EveryLine(state, m);
  const std::string out = g_dir + "export/";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    fs::create_directories(out);
    state.ResumeTiming();
    m.prompter.PlanText(out);
    m.prompter.PlanResult(MsgResult::No);
    m.w->db2Click();
    if (m.prompter.LastText().find(" 100000 个案例文件") != 0) {
      fprintf(stderr, "%s\n", m.prompter.LastText().c_str());
      state.SkipWithError("no export");
    }
  }
}
BENCHMARK(BM_WindowExport)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_StoreExport(benchmark::State& state) {
  MRecordBase s;
  if (s.OpenBase(Db(), false, g_dir) != 0) state.SkipWithError(s.ErrorText.c_str());
  const std::string out = g_dir + "export/";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    fs::create_directories(out);
    state.ResumeTiming();
    if (s.ExportDb(out + "x.db", {}, true) != kCases) state.SkipWithError(s.ErrorText.c_str());
  }
}
BENCHMARK(BM_StoreExport)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_WindowShowAll(benchmark::State& state) {
  MainWindow m;
  m.w->pop_node_kaiClick();  // the store opened and its newest cases shown, before the timing
  for (auto _ : state) {
    m.w->pop_s_fullClick();
    // Until the loader's hand-over has filled the tree.
    while (m.w->CaseState().Loading) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
  }
  int shown = 0;
  for (QTreeWidgetItemIterator it(Child<QTreeWidget>(*m.w, "Tree")); *it; ++it) ++shown;
  state.counters["nodes"] = shown;
}
BENCHMARK(BM_WindowShowAll)->Iterations(3)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_WindowCompact(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(g_original, Db(), fs::copy_options::overwrite_existing);
    auto m = std::make_unique<MainWindow>();
    EveryLine(state, *m);
    state.ResumeTiming();
    m->prompter.PlanResult(MsgResult::Yes);
    m->w->N32Click();
    const bool done = m->prompter.LastText() == " 100000 个案例已经整理出来！";
    state.PauseTiming();
    if (!done) fprintf(stderr, "%s\n", m->prompter.LastText().c_str());
    m.reset();
    state.ResumeTiming();
    if (!done) state.SkipWithError("no compaction");
  }
}
BENCHMARK(BM_WindowCompact)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_StoreCompact(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(g_original, Db(), fs::copy_options::overwrite_existing);
    MRecordBase s;
    if (s.OpenBase(Db(), false, g_dir) != 0) state.SkipWithError(s.ErrorText.c_str());
    state.ResumeTiming();
    if (s.CompactDb() != kCases) state.SkipWithError(s.ErrorText.c_str());
  }
}
BENCHMARK(BM_StoreCompact)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Before Initialize takes its flags out of argv: a listing makes no store.
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::string(argv[i]).find("list_tests") != std::string::npos;
  benchmark::Initialize(&argc, argv);
  g_dir = MakeBenchDataFolder();
  UseProgramFontConfig(g_dir);
  int qargc = 1;
  QApplication app(qargc, argv);
  std::string why;
  if (!listing) {
    if (!FillCaseStore(Db(), kCases, why)) {
      fprintf(stderr, "%s\n", why.c_str());
      return 1;
    }
    g_original = g_dir + "original.db";
    fs::copy_file(Db(), g_original);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(g_dir, ec);
  return 0;
}
