// The case store at scale: a store of 100,000 cases, made once per run in a
// temporary folder (KAVRO_BENCH_DIR overrides the folder, for a real disk).
//
//   ReadAllForTree    every case read into tree items, sorted newest first
//   AddRecord         one case added (open, one transaction, close)
//   FillNewest1000    the tree filled with the 1,000 newest cases
//   FillShownAll      every case filled into a tree on show, in the list
//                     view, until the tree has laid itself out (its one
//                     column as wide as its widest line)
//   Memory100k        resident memory of 100,000 read items and of a tree
//                     holding them all (its label, in MB)
//   QuickCheck100k    SQLite's quick check of every page of the store
//   OpenBase100k      the opening of the store, the quick check included
//   ProgramOpen       the program's own opening (with the recovery of what
//                     operations cut short left) of a store of 1k, 20k and
//                     100k cases, each with its remark file, after
//                     operations that all ended; its time should not grow
//                     with the store
//   StoreCheck        the check the window runs on a worker after every
//                     start: the store opened read-only and every page of
//                     it checked, at 1k and 100k cases
//   ProgramOpenReadingAll  the same opening plus what the opening once did
//                     besides, for comparison in the same run: every file of
//                     the remark folder looked at (a stat each) and its names
//                     sorted, every page checked, every row's id counted
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "cases/caseloader.h"
#include "cases/casetree.h"
#include "cases/recordbase.h"
#include "cases/storefiles.h"
#include "cases/ui/casetreeview.h"

namespace {

constexpr int kCases = 100000;

std::string Folder() {
  // Kept on the heap, so it is still there when the exit handler removes it.
  static const std::string* dir = [] {
    const char* env = std::getenv("KAVRO_BENCH_DIR");
    std::string base = env ? env : std::filesystem::temp_directory_path().string();
    std::string tmpl = base + "/kavro-bench-XXXXXX";
    char* p = mkdtemp(tmpl.data());
    auto* d = new std::string(p ? p : tmpl.c_str());
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return d;
  }();
  return *dir;
}

double ResidentMb() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A store of kCases plausible cases: names from the surname table, a fifth
// of them lunar, matters and remarks of everyday length, 15 classes.
MRecordBase& Store() {
  static MRecordBase* store = [] {
    auto* s = new MRecordBase;
    std::string path = Folder() + "/Kavro.db";
    std::filesystem::remove(path);
    if (s->OpenBase(path, false, Folder()) != 0) std::abort();
    const std::string& surnames = GetBaiJiaXing();
    const std::vector<std::string>& classes = DefaultClassList();
    std::mt19937 rng(1);
    s->OpenDb();
    s->BeginTransaction();
    for (int i = 0; i < kCases; ++i) {
      TRecordData r;
      size_t at = (rng() % 434) * 3;  // every surname is three UTF-8 bytes
      r.name = surnames.substr(at, 3) + "某某";
      r.year = static_cast<int16_t>(1950 + rng() % 80);
      r.month = static_cast<int16_t>(1 + rng() % 12);
      r.day = static_cast<int16_t>(1 + rng() % 28);
      r.hour = static_cast<int16_t>(rng() % 24);
      r.minute = static_cast<int16_t>(rng() % 60);
      r.lunar = rng() % 5 == 0;
      r.matter = "问近期的财运和事业发展如何，是否适合投资";
      r.place = "福建省-福州";
      r.className = classes[rng() % classes.size()];
      r.remarkText = std::string("这是一段评语，记录了起课时的情况和后来的应验。") + std::to_string(i);
      r.remarkFile = r.name.Str() + "_" + std::to_string(i);
      s->AddRecordNoOpen(r);
    }
    s->CommitTransaction();
    s->CloseDb();
    return s;
  }();
  return *store;
}

std::vector<int> Newest(int n) {
  std::vector<int> ids;
  for (int id = Store().GetMaxId(); id >= 1 && static_cast<int>(ids.size()) < n; --id) ids.push_back(id);
  return ids;
}

QApplication& App() {
  static int argc = 1;
  static char arg0[] = "casestore_bench";
  static char* argv[] = {arg0, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

void ReadAllForTree(benchmark::State& state) {
  std::vector<int> ids = Newest(kCases);
  for (auto _ : state) {
    std::vector<TCusTreeItem> items;
    std::vector<std::string> classes;
    ReadTreeItems(Store(), ids, kTreeSortTimeDesc, GetBaiJiaXing(), items, classes);
    benchmark::DoNotOptimize(items.data());
    if (items.size() < kCases * 9 / 10) state.SkipWithError("cases missing");
  }
}
BENCHMARK(ReadAllForTree)->Unit(benchmark::kMillisecond)->Iterations(3);

void AddRecord(benchmark::State& state) {
  MRecordBase& s = Store();
  TRecordData r;
  r.name = "张三";
  r.matter = "问事";
  for (auto _ : state) {
    if (s.AddRecord(r) < 0) state.SkipWithError(s.ErrorText.c_str());
  }
}
BENCHMARK(AddRecord)->Unit(benchmark::kMillisecond)->Iterations(50);

void FillNewest1000(benchmark::State& state) {
  App();
  QTreeWidget tree;
  TCaseTree::Hooks hooks;
  hooks.pump = [] { QCoreApplication::processEvents(); };
  TCaseTree view(&tree, Store(), hooks);
  view.TreeSort = kTreeSortTimeDesc;
  std::vector<int> ids = Newest(1000);
  for (auto _ : state) view.LoadTree(ids);
}
BENCHMARK(FillNewest1000)->Unit(benchmark::kMillisecond)->Iterations(10);

void FillShownAll(benchmark::State& state) {
  App();
  std::vector<TCusTreeItem> items;
  std::vector<std::string> classes;
  ReadTreeItems(Store(), Newest(kCases), kTreeSortTimeDesc, GetBaiJiaXing(), items, classes);
  QTreeWidget tree;
  tree.resize(180, 600);
  tree.show();
  TCaseTree view(&tree, Store(), {});
  view.TreeShowStyle = 1;
  for (auto _ : state) {
    view.FillTree(items, classes);
    QCoreApplication::processEvents();
  }
}
BENCHMARK(FillShownAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void Memory100k(benchmark::State& state) {
  App();
  std::vector<int> ids = Newest(kCases);
  for (auto _ : state) {
    double before = ResidentMb();
    std::vector<TCusTreeItem> items;
    std::vector<std::string> classes;
    ReadTreeItems(Store(), ids, kTreeSortTimeDesc, GetBaiJiaXing(), items, classes);
    double afterRead = ResidentMb();
    QTreeWidget tree;
    TCaseTree view(&tree, Store(), {});
    view.FillTree(items, classes);
    double afterFill = ResidentMb();
    // A label, not counters: the CSV form takes only the counters of the
    // first benchmark of a run.
    char text[160];
    std::snprintf(text, sizeof text, "items %.1f MB, items and tree %.1f MB, resident %.1f MB", afterRead - before,
                  afterFill - before, afterFill);
    state.SetLabel(text);
  }
}
BENCHMARK(Memory100k)->Unit(benchmark::kMillisecond)->Iterations(1);

void QuickCheck100k(benchmark::State& state) {
  MRecordBase& s = Store();
  for (auto _ : state)
    if (!s.CheckPages()) state.SkipWithError(s.ErrorText.c_str());
  char text[64];
  std::snprintf(text, sizeof text, "file %.1f MB",
                static_cast<double>(std::filesystem::file_size(s.DbPath)) / (1024.0 * 1024.0));
  state.SetLabel(text);
}
BENCHMARK(QuickCheck100k)->Unit(benchmark::kMillisecond)->Iterations(5);

void OpenBase100k(benchmark::State& state) {
  const std::string path = Store().DbPath;
  for (auto _ : state) {
    MRecordBase s;
    if (s.OpenBase(path, false, Folder()) != 0) state.SkipWithError(s.ErrorText.c_str());
  }
}
BENCHMARK(OpenBase100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// A program folder of n cases, each with its remark file, made once per
// size: dat/Kavro.db and Kavro_f/.
std::string ProgramFolder(int n) {
  static std::map<int, std::string> made;
  auto it = made.find(n);
  if (it != made.end()) return it->second;
  const std::string app = Folder() + "/program" + std::to_string(n) + "/";
  std::filesystem::create_directories(app + "dat");
  std::filesystem::create_directories(app + "Kavro_f");
  MRecordBase s;
  if (s.OpenBase(app + "dat/Kavro.db", false, app) != 0) std::abort();
  s.OpenDb();
  s.BeginTransaction();
  for (int i = 0; i < n; ++i) {
    TRecordData r;
    r.name = "某某";
    r.year = static_cast<int16_t>(1950 + i % 80);
    r.matter = "问近期的财运和事业发展如何，是否适合投资";
    r.remarkText = std::string("这是一段评语，记录了起课时的情况和后来的应验。") + std::to_string(i);
    r.remarkFile = "某某_" + std::to_string(i);
    s.AddRecordNoOpen(r);
    std::ofstream(app + "Kavro_f/" + r.remarkFile + ".rtf") << "{\\rtf1 " << i << "}";
  }
  s.CommitTransaction();
  s.CloseDb();
  return made[n] = app;
}

void ProgramOpen(benchmark::State& state) {
  const std::string app = ProgramFolder(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    MRecordBase s;
    if (s.OpenBase(app + "dat/Kavro.db", true, app) != 0) state.SkipWithError(s.ErrorText.c_str());
  }
}
BENCHMARK(ProgramOpen)->ArgName("cases")->Arg(1000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

void StoreCheck(benchmark::State& state) {
  const std::string app = ProgramFolder(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const TStoreCheckResult r = CheckWholeStore(app + "dat/Kavro.db", app);
    if (!r.checked || r.damaged) state.SkipWithError(r.error.c_str());
  }
  char text[64];
  std::snprintf(text, sizeof text, "file %.1f MB",
                static_cast<double>(std::filesystem::file_size(app + "dat/Kavro.db")) / (1024.0 * 1024.0));
  state.SetLabel(text);
}
BENCHMARK(StoreCheck)->ArgName("cases")->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void ProgramOpenReadingAll(benchmark::State& state) {
  const std::string app = ProgramFolder(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    MRecordBase s;
    if (s.OpenBase(app + "dat/Kavro.db", true, app) != 0) state.SkipWithError(s.ErrorText.c_str());
    benchmark::DoNotOptimize(storefiles::ListFiles(app + "Kavro_f", "").size());
    if (!s.CheckPages()) state.SkipWithError(s.ErrorText.c_str());
    std::vector<int> ids;
    if (!s.ReadCaseIds(ids)) state.SkipWithError(s.ErrorText.c_str());
  }
}
BENCHMARK(ProgramOpenReadingAll)->ArgName("cases")->Arg(1000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
