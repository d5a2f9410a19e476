// The loops over every case: the two searches, the case loader, export,
// compaction and import, and the old-file conversion, over a store of
// 100,000 plausible cases made once per run in a temporary folder
// (KAVRO_BENCH_DIR overrides the folder, for a real disk).
//
//   SearchRecords100k   the conditional search (name and year tests)
//   FindText100k        the keyword search with two keywords
//   LoadAllCases100k    the loader's reading, newest first
// Each of these three beside its .../whole row: the same answer from every
// case read whole and tested (the form the store had before it read only
// the columns a search tests or a tree line shows).
//   ExportDb100k        every case into a new store
//   CompactDb100k       the store rewritten and renamed into place
//   ImportDb10k         the 9,000 cases of a store of ids 1..10,000 appended,
//                       each with its remark file
//   ConvertOld10k       an old file of 10,000 records taken over
//   ImportSameName10k   10,000 cases without remark names imported, all of
//                       one name and minute (argument 1) or each of its own
//                       (argument 0): each needs a new remark name, and the
//                       same-name run may cost no more than the other
//   ConvertSameName10k  an old file of 10,000 records whose names the
//                       conversion cleans (so each gets a new remark name):
//                       one name and minute (1) or each its own (0)
// The last two run with both forms of making their batch of remark files
// durable before the commit (argument 0: the program's form, which for a
// batch of many files is one syncfs of the file system and then each
// file's own write error looked up; 1: the syncfs alone), so that one run
// compares them against each other and against ExportDb100k.
// Backup and restore beside the disk's floor, in one run (wall time: the
// wait is the disk's):
//   CopyFloor/N         cp -a of the database and the remark folder of N
//                       cases into an empty folder, then one sync
//   BackupData/N/0      a backup of N cases into an empty folder
//   BackupData/N/1      the same over an older backup of them (the older
//                       one removed after the call, outside the time)
//   RestoreData/N       the backup of N cases restored over the store (the
//                       old remark folder removed after the call, likewise)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <algorithm>
#include <cstdio>

#include "cases/caseloader.h"
#include "cases/casesearch.h"
#include "cases/casetree.h"
#include "cases/recordbase.h"
#include "cases/remarkfile.h"
#include "cases/storefiles.h"
#include "calendar/yidateex.h"
#include "platform/gbk.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCases = 100000;

std::string Folder() {
  static const std::string* dir = [] {
    const char* env = std::getenv("KAVRO_BENCH_DIR");
    std::string base = env ? env : fs::temp_directory_path().string();
    std::string tmpl = base + "/kavro-wholestore-XXXXXX";
    char* p = mkdtemp(tmpl.data());
    auto* d = new std::string(p ? p : tmpl.c_str());
    fs::create_directories(*d + "/dat");
    fs::create_directories(*d + "/Kavro_f");
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(Folder(), ec);
    });
    return d;
  }();
  return *dir;
}

TRecordData Plausible(std::mt19937& rng, int i) {
  static const std::string& surnames = GetBaiJiaXing();
  const std::vector<std::string>& classes = DefaultClassList();
  TRecordData r;
  size_t at = (rng() % 434) * 3;
  r.name = surnames.substr(at, 3) + "某某";
  r.year = static_cast<int16_t>(1950 + rng() % 80);
  r.month = static_cast<int16_t>(1 + rng() % 12);
  r.day = static_cast<int16_t>(1 + rng() % 28);
  r.hour = static_cast<int16_t>(rng() % 24);
  r.minute = static_cast<int16_t>(rng() % 60);
  r.matter = "问近期的财运和事业发展如何，是否适合投资";
  r.place = "福建省-福州";
  r.className = classes[rng() % classes.size()];
  r.remarkText = std::string("这是一段评语，记录了起课时的情况和后来的应验。") + std::to_string(i);
  r.remarkFile = r.name.Str() + "_" + std::to_string(i);
  return r;
}

// A store of n cases at path, every tenth id deleted.
void MakeStore(const std::string& path, int n) {
  MRecordBase s;
  fs::remove(path);
  if (s.OpenBase(path, false, Folder()) != 0) std::abort();
  std::mt19937 rng(1);
  s.OpenDb();
  s.BeginTransaction();
  for (int i = 0; i < n; ++i) {
    TRecordData r = Plausible(rng, i);
    s.AddRecordNoOpen(r);
  }
  for (int id = 10; id <= n; id += 10) s.DeleteRecordNoOpen(id);
  s.CommitTransaction();
  s.CloseDb();
}

MRecordBase& Store() {
  static MRecordBase* store = [] {
    const std::string path = Folder() + "/dat/Kavro.db";
    MakeStore(path, kCases);
    auto* s = new MRecordBase;
    if (s->OpenBase(path, false, Folder()) != 0) std::abort();
    return s;
  }();
  return *store;
}

void SearchRecords100k(benchmark::State& state) {
  TCaseSearchCond c;
  c.nameMode = kCaseMatchContains;
  c.name = "张";
  c.yearOn = 1;
  c.yearFrom = 1960;
  c.yearTo = 2000;
  std::vector<int> ids;
  Store();  // made before the timing
  for (auto _ : state) {
    Store().SearchRecords(c, ids);
    benchmark::DoNotOptimize(ids.data());
  }
  state.counters["found"] = static_cast<double>(ids.size());
}
BENCHMARK(SearchRecords100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void FindText100k(benchmark::State& state) {
  std::vector<int> ids;
  for (auto _ : state) {
    Store().FindText({"张", "1980年"}, ids);
    benchmark::DoNotOptimize(ids.data());
  }
  state.counters["found"] = static_cast<double>(ids.size());
}
BENCHMARK(FindText100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void LoadAllCases100k(benchmark::State& state) {
  TCaseLoadRequest req;
  req.dbPath = Store().DbPath;
  req.programDir = Folder();
  req.lastId = Store().GetMaxId();
  req.sort = kTreeSortTimeDesc;
  req.surnameText = GetBaiJiaXing();
  std::atomic<bool> stop{false};
  for (auto _ : state) {
    TCaseLoadResult out;
    if (!LoadAllCases(req, stop, out)) state.SkipWithError(out.error.c_str());
    benchmark::DoNotOptimize(out.items.data());
  }
}
BENCHMARK(LoadAllCases100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every case read whole, each id by itself, in one read transaction.
template <class Each>
void ReadWhole(MRecordBase& s, bool newestFirst, Each each) {
  s.OpenDb();
  s.BeginReadTransaction();
  std::vector<int> stored;
  s.ReadCaseIds(stored, newestFirst);
  TRecordData rec;
  for (int id : stored)
    if (s.GetRecordNoOpen(id, rec)) each(id, rec);
  s.CommitTransaction();
  s.CloseDb();
}

void SearchRecords100kWhole(benchmark::State& state) {
  TCaseSearchCond c;
  c.nameMode = kCaseMatchContains;
  c.name = "张";
  c.yearOn = 1;
  c.yearFrom = 1960;
  c.yearTo = 2000;
  std::vector<int> ids;
  for (auto _ : state) {
    ids.clear();
    ReadWhole(Store(), false, [&](int id, const TRecordData& r) {
      if (CaseMatches(c, r)) ids.push_back(id);
    });
  }
  state.counters["found"] = static_cast<double>(ids.size());
}
BENCHMARK(SearchRecords100kWhole)->Name("SearchRecords100k/whole")->Unit(benchmark::kMillisecond)->Iterations(3);

void FindText100kWhole(benchmark::State& state) {
  std::vector<int> ids;
  const std::vector<std::string> keywords = {"张", "1980年"};
  for (auto _ : state) {
    ids.clear();
    ReadWhole(Store(), false, [&](int id, const TRecordData& r) {
      if (TextsHoldKeywords(MRecordBase::RecordToTexts(r), keywords)) ids.push_back(id);
    });
  }
  state.counters["found"] = static_cast<double>(ids.size());
}
BENCHMARK(FindText100kWhole)->Name("FindText100k/whole")->Unit(benchmark::kMillisecond)->Iterations(3);

// The tree line as it was made before it was written out by hand: each
// byte tested for a line break by comparison, the moment by snprintf.
std::string FormerOneLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\r' || c == '\n' || c == '\t') line += ' ';
    else if (c < 0x20 || c == 0x7F) continue;
    else if (text.compare(i, 2, "\xC2\x85") == 0) line += ' ', ++i;
    else if (text.compare(i, 3, "\xE2\x80\xA8") == 0 || text.compare(i, 3, "\xE2\x80\xA9") == 0) line += ' ', i += 2;
    else line += text[i];
  }
  return line;
}

std::string FormerCaption(const TRecordData& r) {
  std::string s = FormerOneLine(r.name.View());
  size_t bytes = GbkByteLength(s);
  if (bytes < 8) s.append(8 - bytes, ' ');
  s += r.lunar ? " 农" : " 公";
  if (r.lunar && r.leap) s += "闰";
  int year = r.year <= 0 ? r.year - 1 : r.year;
  char moment[64];
  std::snprintf(moment, sizeof moment, "%04d-%02d-%02d %02d:%02d ", year, r.month, r.day, r.hour, r.minute);
  s += moment;
  s += FormerOneLine(r.matter.View());
  return s;
}

void LoadAllCases100kWhole(benchmark::State& state) {
  for (auto _ : state) {
    MRecordBase s;
    if (s.OpenSource(Store().DbPath, Folder()) != 0) state.SkipWithError(s.ErrorText.c_str());
    MYiDateEx date;
    ImCode coder;
    SurnameIndex surnames(GetBaiJiaXing());
    std::vector<TCusTreeItem> items;
    ReadWhole(s, true, [&](int id, const TRecordData& rec) {
      TCusTreeItem item;
      TDateRec moment{rec.year, rec.month, rec.day, rec.hour, rec.minute};
      if (rec.lunar) {
        TDateRec solar{};
        if (!date.LunarToSolar(moment, solar, rec.leap != 0)) return;
        moment = solar;
      }
      item.timeKey = date.DateToJD(moment);
      item.surnameKey = SurnameKey(rec.name.View(), coder, surnames);
      item.caption = FormerCaption(rec);
      item.className = rec.className;
      item.id = id;
      items.push_back(std::move(item));
    });
    std::stable_sort(items.begin(), items.end(), [](const TCusTreeItem& a, const TCusTreeItem& b) {
      return TreeItemBefore(a, b, kTreeSortTimeDesc);
    });
    benchmark::DoNotOptimize(items.data());
  }
}
BENCHMARK(LoadAllCases100kWhole)->Name("LoadAllCases100k/whole")->Unit(benchmark::kMillisecond)->Iterations(3);

void ExportDb100k(benchmark::State& state) {
  const std::string path = Folder() + "/export.db";
  for (auto _ : state) {
    fs::remove(path);
    if (Store().ExportDb(path, {}, true) <= 0) state.SkipWithError(Store().ErrorText.c_str());
  }
  fs::remove(path);
}
BENCHMARK(ExportDb100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void CompactDb100k(benchmark::State& state) {
  const std::string path = Folder() + "/compact/dat/Kavro.db";
  fs::create_directories(Folder() + "/compact/dat");
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(Store().DbPath, path, fs::copy_options::overwrite_existing);
    MRecordBase s;
    s.OpenBase(path, false, Folder() + "/compact");
    state.ResumeTiming();
    if (s.CompactDb() <= 0) state.SkipWithError(s.ErrorText.c_str());
  }
}
BENCHMARK(CompactDb100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The batch sync form of argument 0 or 1, for the run of one benchmark.
struct SyncForm {
  explicit SyncForm(benchmark::State& state) {
    const bool fs = state.range(0) == 1;
    storefiles::SetBatchSync(fs ? storefiles::BatchSync::kFileSystem : storefiles::BatchSync::kEachFile);
    state.SetLabel(fs ? "syncfs alone" : "the program's form");
  }
  ~SyncForm() { storefiles::SetBatchSync(storefiles::BatchSync::kEachFile); }
};

// Imports src at every iteration into a fresh program folder; `cases` is
// the count the import must give (0: any at all).
void ImportEach(benchmark::State& state, const std::string& app, const std::string& src, int cases) {
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(app);
    fs::create_directories(app + "/dat");
    fs::create_directories(app + "/Kavro_f");
    MRecordBase s;
    s.OpenBase(app + "/dat/Kavro.db", false, app);
    state.ResumeTiming();
    const int got = s.ImportDb(src);
    if (cases == 0 ? got <= 0 : got != cases) state.SkipWithError(s.ErrorText.c_str());
  }
}

void ImportDb10k(benchmark::State& state) {
  SyncForm form(state);
  const std::string src = Folder() + "/import10k.db";
  MakeStore(src, 10000);
  ImportEach(state, Folder() + "/importer", src, 0);
}
BENCHMARK(ImportDb10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 cases without a remark name: one name and moment for all (same)
// or each its own.
void MakeNamelessStore(const std::string& path, bool same) {
  MRecordBase s;
  fs::remove(path);
  if (s.OpenBase(path, false, Folder()) != 0) std::abort();
  std::mt19937 rng(2);
  s.OpenDb();
  s.BeginTransaction();
  for (int i = 0; i < 10000; ++i) {
    TRecordData r = Plausible(rng, i);
    if (same) {
      r.name = "张三";
      r.year = 2024;
      r.month = 3;
      r.day = 5;
      r.hour = 8;
      r.minute = 7;
    } else {
      r.name = "张" + std::to_string(i);
    }
    r.remarkFile = "";
    s.AddRecordNoOpen(r);
  }
  s.CommitTransaction();
  s.CloseDb();
}

void ImportSameName10k(benchmark::State& state) {
  const bool same = state.range(0) == 1;
  state.SetLabel(same ? "one name and minute" : "distinct names");
  const std::string src = Folder() + (same ? "/same10k.db" : "/distinct10k.db");
  MakeNamelessStore(src, same);
  ImportEach(state, Folder() + "/sameimporter", src, 10000);
}
BENCHMARK(ImportSameName10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// An old fixed-record case file of 10,000 cases, the i-th named name(i).
std::string OldFile10k(const std::function<std::string(int)>& name) {
  std::string old;
  for (int i = 0; i < 10000; ++i) {
    std::string rec(196, '\0');
    const std::string n = name(i);
    std::memcpy(rec.data() + 5, n.data(), std::min<size_t>(n.size(), 10));
    std::memcpy(rec.data() + 16, "abc", 3);
    int16_t y = 2000, m = 1, d = 1;
    std::memcpy(rec.data() + 30, &y, 2);
    std::memcpy(rec.data() + 32, &m, 2);
    std::memcpy(rec.data() + 34, &d, 2);
    std::string remark = "r" + std::to_string(i);
    std::memcpy(rec.data() + 119, remark.data(), remark.size());
    old += rec;
  }
  return old;
}

// Converts the old file at every iteration into a fresh program folder.
void ConvertEach(benchmark::State& state, const std::string& app, const std::string& old) {
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(app);
    fs::create_directories(app + "/dat");
    fs::create_directories(app + "/Kavro_f");
    std::ofstream(app + "/dat/Kavro.dat", std::ios::binary) << old;
    MRecordBase s;
    state.ResumeTiming();
    if (s.OpenBase(app + "/dat/Kavro.db", true, app) != 1) state.SkipWithError(s.ErrorText.c_str());
  }
}

void ConvertOld10k(benchmark::State& state) {
  SyncForm form(state);
  // UTF-8 here; taken as GBK bytes, it stays 10 bytes at most.
  ConvertEach(state, Folder() + "/converter", OldFile10k([](int i) { return "甲" + std::to_string(i % 1000); }));
}
BENCHMARK(ConvertOld10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

void ConvertSameName10k(benchmark::State& state) {
  const bool same = state.range(0) == 1;
  state.SetLabel(same ? "one name and minute" : "distinct names");
  // A blank in the name: cleaned away, so the case is named anew.
  ConvertEach(state, Folder() + "/sameconverter",
              OldFile10k([same](int i) { return same ? std::string("ab cd") : "a " + std::to_string(i); }));
}
BENCHMARK(ConvertSameName10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// A program folder of n cases, each with its remark file, made once per
// run (written unsynced, then one sync: a fixture, not a measurement).
struct BackupStore {
  std::string app, db, backup;
};

const BackupStore& CasesWithRemarks(int n) {
  static std::map<int, BackupStore> made;
  auto it = made.find(n);
  if (it != made.end()) return it->second;
  BackupStore b;
  b.app = Folder() + "/backer" + std::to_string(n);
  b.db = b.app + "/dat/Kavro.db";
  b.backup = b.app + "-backup";
  fs::remove_all(b.app);
  fs::create_directories(b.app + "/dat");
  fs::create_directories(b.app + "/Kavro_f");
  fs::create_directories(b.backup);
  storefiles::SetSyncEnabled(false);
  {
    MRecordBase s;
    if (s.OpenBase(b.db, false, b.app) != 0) std::abort();
    std::mt19937 rng(3);
    s.OpenDb();
    s.BeginTransaction();
    for (int i = 0; i < n; ++i) {
      TRecordData r = Plausible(rng, i);
      s.AddRecordNoOpen(r);
      WriteRemarkText(b.app + "/Kavro_f/" + r.remarkFile + ".rtf", r.remarkText, false);
    }
    s.CommitTransaction();
    s.CloseDb();
    // The backup that RestoreData brings back.
    if (!s.BackupData(b.backup)) std::abort();
  }
  storefiles::SetSyncEnabled(true);
  sync();
  return made.emplace(n, b).first->second;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The disk's floor for the same bytes: the database and the remark folder
// copied by cp -a into an empty folder, then one sync.
void CopyFloor(benchmark::State& state) {
  const BackupStore& b = CasesWithRemarks(static_cast<int>(state.range(0)));
  const std::string target = Folder() + "/floor";
  const std::string cmd =
      "cp -a " + Quoted(b.db) + " " + Quoted(b.app + "/Kavro_f") + " " + Quoted(target) + " && sync";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(target);
    fs::create_directories(target);
    sync();
    state.ResumeTiming();
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("cp -a failed");
  }
  state.SetLabel("cp -a + sync");
}

// A backup of n cases into an empty folder (argument 0) or over an older
// backup of them in the same folder (1). What the backup replaces is
// removed once the call has returned, outside the time (the store's
// closing waits for it).
void BackupData(benchmark::State& state) {
  const BackupStore& b = CasesWithRemarks(static_cast<int>(state.range(0)));
  const bool over = state.range(1) == 1;
  const std::string target = Folder() + "/backup";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(target);
    fs::create_directories(target);
    {
      auto s = std::make_unique<MRecordBase>();
      if (s->OpenBase(b.db, false, b.app) != 0) std::abort();
      if (over && !s->BackupData(target)) state.SkipWithError(s->ErrorText.c_str());
    }
    auto s = std::make_unique<MRecordBase>();
    if (s->OpenBase(b.db, false, b.app) != 0) std::abort();
    sync();
    state.ResumeTiming();
    if (!s->BackupData(target)) state.SkipWithError(s->ErrorText.c_str());
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
  state.SetLabel(over ? "over an older backup" : "into an empty folder");
}

// The backup of n cases restored over the store (its old remark folder,
// set aside, is removed once the call has returned, outside the time).
void RestoreData(benchmark::State& state) {
  const BackupStore& b = CasesWithRemarks(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<MRecordBase>();
    if (s->OpenBase(b.db, false, b.app) != 0) std::abort();
    sync();
    state.ResumeTiming();
    if (!s->RestoreData(b.backup)) state.SkipWithError(s->ErrorText.c_str());
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
}

// The store sizes of every row: 1k to 100k cases.
void StoreSizes(benchmark::internal::Benchmark* b, bool withOver) {
  for (int n : {1000, 5000, 10000, 50000, 100000}) {
    if (!withOver) {
      b->Arg(n);
      continue;
    }
    b->Args({n, 0});
    b->Args({n, 1});
  }
  b->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
}

BENCHMARK(CopyFloor)->Apply([](benchmark::internal::Benchmark* b) { StoreSizes(b, false); });
BENCHMARK(BackupData)->Apply([](benchmark::internal::Benchmark* b) { StoreSizes(b, true); });
BENCHMARK(RestoreData)->Apply([](benchmark::internal::Benchmark* b) { StoreSizes(b, false); });

}  // namespace
