// The searches as the user runs them, against their cores over the same
// steps: the chart search of the main window's search tab (1900-01-01 00:00
// to 2050-12-31 23:59, 661,000-odd steps) with a condition that never hits
// and with one that reaches the cap of 30000 hits, and the good-day search
// of its dialog over ten years (2010..2019, four ranges, as the dialog takes
// at most 1100 days at a time). Run by hand:
//   build/<dir>/bench/bench_app_searchwindow [--benchmark_repetitions=3]
// Each iteration is one whole search.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/untmain.h"
#include "bench/app/datafolder.h"
#include "cases/recordbase.h"
#include "common/appdir.h"
#include "platform/prompter.h"
#include "platform/qt/fontsetup.h"
#include "platform/qt/uifont.h"
#include "search/findday.h"
#include "search/kavrosearch.h"
#include "search/ui/untgoodday.h"
#include "tests/child.h"

namespace fs = std::filesystem;

namespace {

std::string g_dir;

void Counters(benchmark::State& state, int64_t steps) {
  state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
  state.counters["time_per_step"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                         benchmark::Counter::kIs1000);
}

// ---- chart search ----

const TDateRec kFrom{1900, 1, 1, 0, 0};
const TDateRec kTo{2050, 12, 31, 23, 59};

TKvCond Condition(int kind) {
  TKvCond c;
  c.Clear();
  if (kind == 0) {
    // 直符 and 螣蛇 both in 坎: never.
    c[kvcond::kShen + 0] = 1;
    c[kvcond::kShen + 1] = 1;
    c[kvcond::kShenCount] = 2;
    c[kvcond::kShenAll] = 1;
  } else {
    // The duty star in 离: about one step in nine, the cap in 1961.
    c[kvcond::kAll] = 1;
    c[kvcond::kFuGong] = 9;
  }
  return c;
}

struct MainWindow {
  ScriptedPrompter prompter;
  MUiFont uiFont{0, false};
  MRecordBase store;
  std::unique_ptr<TFrmMain> w;
  MainWindow() {
    SetAppDir(g_dir);
    w = std::make_unique<TFrmMain>(TMainContext{&prompter, &uiFont, &store, AppDir()});
    w->ExecDialog = [](QDialog&) { return static_cast<int>(QDialog::Accepted); };
    w->resize(1200, 850);
    w->show();
    QCoreApplication::processEvents();
    Child<QTabWidget>(*w, "Page1")->setCurrentIndex(2);
    const char* const rows[2][5] = {{"CboY1", "CboM1", "CboD1", "CboH1", "CboMin1"},
                                    {"CboY2", "CboM2", "CboD2", "CboH2", "CboMin2"}};
    for (int r = 0; r < 2; ++r) {
      const TDateRec& d = r == 0 ? kFrom : kTo;
      Child<QComboBox>(*w, rows[r][0])->setCurrentIndex(d.Year - MKavroSearch::kFirstYear);
      Child<QComboBox>(*w, rows[r][1])->setCurrentIndex(d.Month - 1);
      Child<QComboBox>(*w, rows[r][2])->setCurrentIndex(d.Day - 1);
      Child<QComboBox>(*w, rows[r][3])->setCurrentIndex(d.Hour);
      Child<QComboBox>(*w, rows[r][4])->setCurrentIndex(d.Minute);
    }
    QCoreApplication::processEvents();
  }
  ~MainWindow() {
    prompter.PlanResult(MsgResult::Yes);
    w->close();
  }
};

// Made by the first window benchmark, closed before the application ends.
std::unique_ptr<MainWindow> g_window;

// 查找 of the search tab, the condition dialog answered with OK.
void BM_WindowChartSearch(benchmark::State& state) {
  if (!g_window) g_window = std::make_unique<MainWindow>();
  MainWindow& mw = *g_window;
  mw.w->PanSearchCond = Condition(static_cast<int>(state.range(0)));
  QPushButton* search = Child<QPushButton>(*mw.w, "BtoSearch");
  int64_t steps = 0;
  for (auto _ : state) {
    search->click();
    steps += mw.w->KavroSearch->StepCount;
  }
  if (Child<QListWidget>(*mw.w, "LstSelTime")->count() != mw.w->KavroSearch->HitCount)
    state.SkipWithError("list and hits differ");
  state.counters["hits"] = mw.w->KavroSearch->HitCount;
  Counters(state, steps);
}

// The same search without a window: no list, no progress bar, no pump.
void BM_CoreChartSearch(benchmark::State& state) {
  MKavroSearch s;
  s.SettingsFile = g_dir + "dat/set.ini";
  s.ResultFile = g_dir + MKavroSearch::kResultFileName;
  const TKvCond c = Condition(static_cast<int>(state.range(0)));
  int64_t steps = 0;
  for (auto _ : state) {
    s.Search(kFrom, kTo, c, 0, 0);
    steps += s.StepCount;
  }
  state.counters["hits"] = s.HitCount;
  Counters(state, steps);
}

BENCHMARK(BM_WindowChartSearch)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoreChartSearch)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- good-day search ----

struct DayRange {
  int y1, m1, d1, y2, m2, d2;
};
// 2010-01-01 .. 2020-01-01 in pieces of at most 1100 days.
const DayRange kRanges[] = {
    {2010, 1, 1, 2012, 7, 1}, {2012, 7, 1, 2015, 1, 1}, {2015, 1, 1, 2017, 7, 1}, {2017, 7, 1, 2020, 1, 1}};

TFindDayCond DayCondition() {
  TFindDayCond c;
  c.Clear();
  c.method = 0;
  c.longitude = 116.4f;
  c.latitude = 39.9f;
  c.noWuBuYu = 1;
  c.noMenPo = 1;
  findcond::AddToSet(*c.ApartSet(findcond::kXing, 5), 1);
  c.goodCount = 1;
  c.goodPatterns[0] = 19;
  return c;
}

// 查找 of the good-day dialog, once per range.
void BM_WindowGoodDay(benchmark::State& state) {
  ScriptedPrompter prompter;
  MUiFont uiFont{0, false};
  TFindDayCond cond = DayCondition();
  std::vector<std::string> list;
  TFrmGoodDay f(uiFont, prompter, cond, list);
  f.FindDay.SettingsFile = g_dir + "dat/set.ini";
  f.SelectCondHook = [](TFindDayCond&) { return true; };
  f.resize(500, 600);
  f.show();
  f.FormShow();
  QCoreApplication::processEvents();
  int64_t steps = 0, hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const DayRange& r : kRanges) {
      f.CboY1->setEditText(QString::number(r.y1));
      f.CboM1->setCurrentIndex(r.m1 - 1);
      f.CboD1->setCurrentIndex(r.d1 - 1);
      f.CboY2->setEditText(QString::number(r.y2));
      f.CboM2->setCurrentIndex(r.m2 - 1);
      f.CboD2->setCurrentIndex(r.d2 - 1);
      f.BtoSearchClick();
      steps += f.FindDay.Steps;
      hits += f.FindDay.Hits;
      if (f.LstDate->count() != f.FindDay.Hits + 1) state.SkipWithError("list and hits differ");
    }
  }
  if (!prompter.asked().empty()) state.SkipWithError(prompter.LastText().c_str());
  state.counters["hits"] = static_cast<double>(hits);
  Counters(state, steps);
}

void BM_CoreGoodDay(benchmark::State& state) {
  TFindDayCond cond = DayCondition();
  MFindDay f;
  f.SettingsFile = g_dir + "dat/set.ini";
  std::vector<std::string> list;
  int64_t steps = 0, hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const DayRange& r : kRanges) {
      cond.start = {static_cast<int16_t>(r.y1), static_cast<int16_t>(r.m1), static_cast<int16_t>(r.d1)};
      cond.end = {static_cast<int16_t>(r.y2), static_cast<int16_t>(r.m2), static_cast<int16_t>(r.d2)};
      f.FindDays(cond, list, nullptr);
      steps += f.Steps;
      hits += f.Hits;
    }
  }
  state.counters["hits"] = static_cast<double>(hits);
  Counters(state, steps);
}

BENCHMARK(BM_WindowGoodDay)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoreGoodDay)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  g_dir = MakeBenchDataFolder();
  UseProgramFontConfig(g_dir);
  int qargc = 1;
  QApplication app(qargc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_window.reset();
  std::error_code ec;
  fs::remove_all(g_dir, ec);
  return 0;
}
