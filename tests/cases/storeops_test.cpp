// Backup, restore, delete all, import, export and compaction of the case
// store, and what each leaves behind when one of its steps fails or the
// process is killed.
#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "cases/casesearch.h"
#include "cases/classmap.h"
#include "cases/recordbase.h"
#include "cases/remarkfile.h"
#include "faultsteps.h"
#include "storetestutil.h"

namespace fs = std::filesystem;
using namespace storetest;

namespace {

// Every store of this file goes through the counting VFS (which also spares
// the syncs).
const bool kInstalled = (faultsteps::Install(), true);

// Runs one operation with its nth step failing, for n = 1, 2, ... until a
// run reaches no failing step; after every run check(ok) says whether the
// outcome is acceptable (success, or a reported failure with nothing
// changed). make() builds a fresh fixture for each run.
template <class Fixture>
void FaultLoop(const std::function<std::unique_ptr<Fixture>()>& make,
               const std::function<bool(Fixture&)>& op, const std::function<void(Fixture&, bool, int)>& check) {
  faultsteps::Install();
  int n = 1;
  for (; n < 4000; ++n) {
    auto f = make();
    faultsteps::Arm(n);
    bool ok = op(*f);
    const bool fired = faultsteps::HasFired();
    faultsteps::Disarm();
    check(*f, ok, n);
    if (::testing::Test::HasFailure()) return;
    if (!fired) {
      EXPECT_TRUE(ok) << "the run without a fault failed";
      break;
    }
  }
  EXPECT_GT(n, 1);  // at least one step was made to fail
  // For the record of a run (--gtest_output=xml): the steps made to fail.
  ::testing::Test::RecordProperty("failed steps", n - 1);
}

std::vector<std::string> Lines(TStoreProgress& p, std::vector<std::string>& sink) {
  p.AddLine = [&sink](const std::string& l) { sink.push_back(l); };
  p.SetText = [&sink](const std::string& t) { sink.push_back("=" + t); };
  return sink;
}

// A store of five cases in five classes with their remark files.
std::unique_ptr<Program> FiveCases() {
  auto p = std::make_unique<Program>();
  const char* classes[] = {"出行", "疾病", "婚姻", "出行", "天气"};
  for (int i = 0; i < 5; ++i) p->Add(Sample("人" + std::to_string(i), classes[i], 2020 + i));
  return p;
}

// Kills op, run in a child, at trials steps spread over one whole run of
// it. reset() lays out the fixture before each run; check() looks at what
// the next start made of what the kill left.
void KillLoop(int trials, const std::function<void()>& reset, const std::function<int()>& op,
              const std::function<void()>& check) {
  faultsteps::KillLoop(trials, reset, op, [&](int) { check(); });
}

// n cases 案0 .. in one transaction, without remark files.
void AddMany(Program& p, int n, const std::string& lead = "案") {
  ASSERT_TRUE(p.store.OpenDb());
  ASSERT_TRUE(p.store.BeginTransaction());
  for (int i = 0; i < n; ++i) {
    TRecordData r = Sample(lead + std::to_string(i));
    r.remarkText = "这是第" + std::to_string(i) + "个案例的评语。";
    p.store.AddRecordNoOpen(r);
  }
  ASSERT_TRUE(p.store.CommitTransaction());
  p.store.CloseDb();
}

// The program's own opening, as at the next start.
void Restart(const Program& p) {
  MRecordBase s;
  EXPECT_EQ(s.OpenBase(p.db, true, p.app), 0) << s.ErrorText;
}

// The files of dat/ beside the store and its journal (a journal that a kill
// left before it was hot is SQLite's to reuse).
std::string OtherFilesOfDat(const Program& p) {
  std::string out;
  for (auto& [name, d] : Files(p.app + "dat"))
    if (p.app + "dat/" + name != p.db && p.app + "dat/" + name != p.db + "-journal") out += " " + name;
  return out;
}

// The files of the remark folder that no case names (unless only the
// cases count), and the cases whose remark file does not hold their stored
// text.
std::string StrayOrWrongRemarks(const Program& p, bool strays = true) {
  RawDb raw(p.db);
  std::set<std::string> named;
  std::string out;
  int shown = 0;
  auto add = [&](const std::string& what) {
    if (++shown <= 5) out += what;
    else if (shown == 6) out += " ...";
  };
  const auto files = raw.Column("SELECT remarkFile FROM case_data ORDER BY id");
  const auto texts = raw.Column("SELECT remarkText FROM case_data ORDER BY id");
  for (size_t i = 0; i < files.size(); ++i) {
    named.insert(files[i] + ".rtf");
    std::string text;
    if (!ReadRemarkPlainText(p.remarks + files[i] + ".rtf", text) || text != texts[i])
      add(" wrong:" + files[i] + "(" + text + ")");
  }
  if (strays)
    for (auto& [name, data] : Files(p.remarks))
      if (!named.count(name)) add(" stray:" + name);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Backup and restore

// A backup into the store's own folder is refused before it copies
// anything: given up, it would take the store's own files away.
TEST(Backup, IntoTheStoresOwnFolderIsRefused) {
  auto p = FiveCases();
  // What a backup into a folder would find there and take away: a marker
  // and the temporary file of a copy cut short.
  WriteFileBytes(p->remarks + "save.txt", "save\r\n");
  WriteFileBytes(p->remarks + "人0_202003050807.rtf.part", "{\\rtf1 half");
  const Snapshot before = p->Take();
  for (const std::string& folder : {p->app, p->app + "dat/", p->remarks + "../"}) {
    SCOPED_TRACE(folder);
    EXPECT_FALSE(p->store.BackupData(folder));
    EXPECT_EQ(p->store.ErrorText, "不能备份到案例数据所在的文件夹！");
    EXPECT_TRUE(p->Take() == before) << Describe(p->Take());
  }
}

TEST(Backup, NeedsRemarkFilesAndWritesTheMarker) {
  Program p;
  p.Add(Sample("甲"), false);
  TempDir target;
  EXPECT_FALSE(p.store.BackupData(target.path()));
  EXPECT_EQ(p.store.ErrorText, "找不到评语文件！");
  // What the failed backup copied is gone again.
  EXPECT_EQ(Files(target.path()), (std::map<std::string, std::string>{}));

  p.Add(Sample("乙"));
  ASSERT_TRUE(p.store.BackupData(target.path() + "/")) << p.store.ErrorText;
  EXPECT_EQ(Dump(target.File("Kavro.db")), Dump(p.db));
  EXPECT_EQ(Files(target.File("Kavro_f")),
            (std::map<std::string, std::string>{{"save.txt", "save\r\n"},
                                                 {"乙_202403050807.rtf", ReadFileBytes(p.remarks + "乙_202403050807.rtf")}}));
  // The rollback journal, never WAL, and no temporary file left.
  std::string head = ReadFileBytes(target.File("Kavro.db")).substr(0, 20);
  EXPECT_EQ(head[18], 1);
  EXPECT_FALSE(fs::exists(target.File("Kavro.db.part")));
}

namespace {

const char kUnfinished[] = "这个备份没有完成（找不到备份标记文件save.txt），无法还原！请重新备份。";

}  // namespace

TEST(Restore, BringsBackTheBackupAndRebuildsMissingRemarks) {
  auto p = FiveCases();
  TempDir backup;
  ASSERT_TRUE(p->store.BackupData(backup.path()));
  const std::string kept = Dump(p->db);
  fs::remove(backup.File("Kavro_f/人1_202103050807.rtf"));  // a case whose file the backup lacks

  // The store moves on after the backup.
  p->Add(Sample("新"));
  p->store.DeleteRecord(2);
  WriteFileBytes(p->remarks + "人0_202003050807.rtf", "{\\rtf1 changed}");

  p->store.ClearData();
  EXPECT_FALSE(fs::exists(p->db));
  EXPECT_TRUE(Files(p->remarks).empty());
  ASSERT_TRUE(p->store.RestoreData(backup.path())) << p->store.ErrorText;
  EXPECT_EQ(Dump(p->db), kept);
  EXPECT_EQ(p->store.GetMaxId(), 5);
  auto files = Files(p->remarks);
  EXPECT_EQ(files.size(), 5u);
  EXPECT_EQ(files["人0_202003050807.rtf"], ReadFileBytes(backup.File("Kavro_f/人0_202003050807.rtf")));
  std::string text;
  ASSERT_TRUE(ReadRemarkPlainText(p->remarks + "人1_202103050807.rtf", text));
  EXPECT_EQ(text, "评语人1");
  EXPECT_FALSE(fs::exists(p->remarks + "save.txt"));
}

// The database is in place once the missing remark files are written: a
// write that fails leaves the restore standing, says what is missing and
// keeps the rebuild's note for the next start.
TEST(Restore, ARemarkItCouldNotWriteIsSaidAndWrittenAtTheNextStart) {
  auto p = FiveCases();
  TempDir backup;
  ASSERT_TRUE(p->store.BackupData(backup.path()));
  fs::remove(backup.File("Kavro_f/人1_202103050807.rtf"));
  {
    faultsteps::FailFileStep full("write", "人1_202103050807.rtf", ENOSPC);
    ASSERT_TRUE(p->store.RestoreData(backup.path())) << p->store.ErrorText;
  }
  EXPECT_NE(p->store.ErrorText.find("（磁盘已满）；共有 1 个案例的评语文件没有写入。下次启动时会再写入。"),
            std::string::npos)
      << p->store.ErrorText;
  EXPECT_TRUE(fs::exists(p->db + ".rebuild"));
  EXPECT_FALSE(fs::exists(p->remarks + "人1_202103050807.rtf"));
  MRecordBase again;
  EXPECT_EQ(again.OpenBase(p->db, true, p->app), 0) << again.ErrorText;
  EXPECT_FALSE(fs::exists(p->db + ".rebuild"));
  std::string text;
  ASSERT_TRUE(ReadRemarkPlainText(p->remarks + "人1_202103050807.rtf", text));
  EXPECT_EQ(text, "评语人1");
}

TEST(Restore, RefusesIncompleteBackupsAndChangesNothing) {
  auto p = FiveCases();
  const Snapshot before = p->Take();
  TempDir src;
  EXPECT_FALSE(p->store.RestoreData(src.path()));
  EXPECT_EQ(p->store.ErrorText, "没有源db文件！");
  ASSERT_TRUE(p->store.BackupData(src.path()));
  fs::remove_all(src.File("Kavro_f"));
  EXPECT_FALSE(p->store.RestoreData(src.path()));
  EXPECT_EQ(p->store.ErrorText, "没有源评语文件夹！");
  fs::create_directory(src.File("Kavro_f"));
  WriteFileBytes(src.File("Kavro_f/save.txt"), "save\r\n");
  EXPECT_FALSE(p->store.RestoreData(src.path()));
  EXPECT_EQ(p->store.ErrorText, "找不到源评语文件！");
  // A whole backup without its marker: a backup cut short.
  TempDir cut;
  ASSERT_TRUE(p->store.BackupData(cut.path()));
  fs::remove(cut.File("Kavro_f/save.txt"));
  EXPECT_FALSE(p->store.RestoreData(cut.path()));
  EXPECT_EQ(p->store.ErrorText, kUnfinished);
  // A "backup" whose database is no case store.
  WriteFileBytes(src.File("Kavro_f/a.rtf"), "{\\rtf1 a}");
  WriteFileBytes(src.File("Kavro.db"), "not a database at all, just text.........................................");
  EXPECT_FALSE(p->store.RestoreData(src.path()));
  EXPECT_FALSE(p->store.ErrorText.empty());
  EXPECT_TRUE(p->Take() == before) << Describe(p->Take());
}

namespace {

struct RestoreFixture {
  std::unique_ptr<Program> p = FiveCases();
  TempDir backup;
  Snapshot before;
  std::string wanted;
  std::map<std::string, std::string> wantedFiles;
};

}  // namespace

// Whatever step fails, the live store is the old one or the backup's, never
// a mixture, and the program folder holds no leftover.
TEST(Restore, AFailingStepLosesNothing) {
  FaultLoop<RestoreFixture>(
      [] {
        auto f = std::make_unique<RestoreFixture>();
        f->p->store.BackupData(f->backup.path());
        f->wanted = Dump(f->backup.File("Kavro.db"));
        f->wantedFiles = Files(f->backup.File("Kavro_f"));
        f->wantedFiles.erase("save.txt");
        f->p->Add(Sample("后来"));
        f->p->store.DeleteRecord(1);
        f->before = f->p->Take();
        return f;
      },
      [](RestoreFixture& f) { return f.p->store.RestoreData(f.backup.path()); },
      [](RestoreFixture& f, bool ok, int n) {
        SCOPED_TRACE("failing step " + std::to_string(n));
        if (ok) {
          EXPECT_EQ(Dump(f.p->db), f.wanted);
          EXPECT_EQ(Files(f.p->remarks), f.wantedFiles);
          // Only the database beside, and the old remark folder when its
          // removal was the step that failed (or the note of a remark
          // rebuild whose reading failed, which the next start runs again).
          size_t others = 0;
          for (auto& [name, data] : Files(f.p->app))
            others += name.rfind("Kavro_f/", 0) != 0 && name.rfind("Kavro_f.old/", 0) != 0 &&
                      name != "dat/Kavro.db.rebuild";
          EXPECT_EQ(others, 1u);
        } else {
          EXPECT_FALSE(f.p->store.ErrorText.empty());
          EXPECT_TRUE(f.p->Take() == f.before) << Describe(f.p->Take());
        }
      });
}

// Killed at any moment, a restore leaves (after the next opening of the
// program) the old store with its remark files or the backup's, never a
// mixture.
TEST(Restore, KilledAtAnyMomentLeavesTheOldOrTheBackup) {
  auto p = FiveCases();
  TempDir backup;
  ASSERT_TRUE(p->store.BackupData(backup.path()));
  for (int i = 0; i < 40; ++i) p->Add(Sample("后" + std::to_string(i)));
  p->WriteRemark("人0_202003050807", "改过");
  const Snapshot before = p->Take();
  TempDir pristine;
  fs::copy(p->app, pristine.path(), fs::copy_options::recursive);
  auto reset = [&] {
    fs::remove_all(p->dir.path());
    fs::copy(pristine.path(), p->dir.path(), fs::copy_options::recursive);
  };
  auto restore = [&] {
    MRecordBase s;
    s.OpenBase(p->db, false, p->app);
    return s.RestoreData(backup.path()) ? 0 : 1;
  };
  auto reopen = [&] {
    MRecordBase s;
    return s.OpenBase(p->db, true, p->app);
  };
  reset();
  ASSERT_EQ(RunInChild(restore), 0);
  const Snapshot after = p->Take();
  ASSERT_FALSE(after == before);

  int old = 0, restored = 0;
  faultsteps::KillLoop(16, reset, restore, [&](int) {
    EXPECT_EQ(reopen(), 0);
    EXPECT_EQ(RawDb(p->db).One("PRAGMA integrity_check"), "ok");
    const Snapshot now = p->Take();
    std::string diff;
    for (auto& [n, d] : now.files)
      if (!before.files.count(n) || before.files.at(n) != d) diff += " +" + n;
    for (auto& [n, d] : before.files)
      if (!now.files.count(n)) diff += " -" + n;
    EXPECT_TRUE(now == before || now == after)
        << (now.values == before.values ? "old values" : now.values == after.values ? "new values" : "mixed values")
        << "; files against the old ones:" << diff;
    old += now == before;
    restored += now == after;
  });
  EXPECT_GT(old, 0);
  EXPECT_GT(restored, 0);
}

// The old remark folder a restore replaces is set aside when the call
// returns and goes after it: killed right then, the program leaves it for
// its next start, which removes it; a removal on the worker that the
// store's closing stops is finished likewise.
TEST(Restore, TheOldRemarkFolderGoesAfterTheCallAlsoAfterAKill) {
  auto p = FiveCases();
  TempDir backup;
  ASSERT_TRUE(p->store.BackupData(backup.path()));
  auto backed = Files(backup.File("Kavro_f"));
  backed.erase("save.txt");
  const std::string values = Dump(backup.File("Kavro.db"));
  p->Add(Sample("后来"));
  const std::string aside = p->app + "Kavro_f.old";
  const int killed = RunInChild([&] {
    MRecordBase s;
    s.OpenBase(p->db, false, p->app);
    if (!s.RestoreData(backup.path())) return 1;
    kill(getpid(), SIGKILL);
    for (;;) pause();
  });
  ASSERT_EQ(killed, faultsteps::kKilled);
  EXPECT_TRUE(fs::exists(aside + "/后来_202403050807.rtf")) << "removed within the call";
  Restart(*p);
  EXPECT_FALSE(fs::exists(aside));
  EXPECT_EQ(Dump(p->db), values);
  EXPECT_EQ(Files(p->remarks), backed);

  p->Add(Sample("又来"));
  {
    MRecordBase s;
    ASSERT_EQ(s.OpenBase(p->db, false, p->app), 0);
    ASSERT_TRUE(s.RestoreData(backup.path())) << s.ErrorText;
    s.RemoveReplacedLater();
  }
  Restart(*p);
  EXPECT_FALSE(fs::exists(aside));
  EXPECT_EQ(Dump(p->db), values);
  EXPECT_EQ(Files(p->remarks), backed);

  // Not killed, the store removes the folder itself, no next start needed:
  // at once, at its closing, or on its worker while it stays open (last,
  // the one row that waits: a failure before it ends the test at once).
  struct Row {
    const char* how;
    std::function<void(MRecordBase&)> after;
  } rows[] = {
      {"made now",
       [&](MRecordBase& s) {
         s.RemoveReplaced();
         EXPECT_FALSE(fs::exists(aside));
       }},
      {"at the closing", [](MRecordBase&) {}},
      {"on the worker",
       [&](MRecordBase& s) {
         s.RemoveReplacedLater();
         EXPECT_TRUE(WaitUntil([&] { return !fs::exists(aside); })) << "still there while the store is open";
       }},
  };
  int n = 0;
  for (const Row& row : rows) {
    if (HasFailure()) return;
    SCOPED_TRACE(row.how);
    const TRecordData later = Sample("再来" + std::to_string(++n));
    p->Add(later);
    {
      MRecordBase s;
      ASSERT_EQ(s.OpenBase(p->db, false, p->app), 0);
      ASSERT_TRUE(s.RestoreData(backup.path())) << s.ErrorText;
      EXPECT_TRUE(fs::exists(aside + "/" + later.remarkFile + ".rtf")) << "removed within the call";
      row.after(s);
    }
    EXPECT_FALSE(fs::exists(aside));
    EXPECT_EQ(Dump(p->db), values);
    EXPECT_EQ(Files(p->remarks), backed);
  }
}

namespace {

// Every name under a folder, folders marked with a trailing '/', and the
// bytes of every file: equal maps mean the folder is as it was.
std::map<std::string, std::string> Tree(const std::string& folder) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto& e : fs::recursive_directory_iterator(folder, ec)) {
    const std::string name = fs::relative(e.path(), folder).string();
    if (e.is_directory()) out[name + "/"] = "";
    else out[name] = e.is_regular_file() ? ReadFileBytes(e.path().string()) : "<not a file>";
  }
  return out;
}

// A backup in a folder that holds an older one, of a store that moved on
// since: more cases, and remarks with formatting that a rebuild from the
// plain text would lose.
struct OlderBackup {
  std::unique_ptr<Program> p = FiveCases();
  TempDir target;
  std::map<std::string, std::string> older;  // the folder with the older backup
  std::string olderValues, values;          // the two backups' stores
  std::map<std::string, std::string> olderRemarks, remarks;

  OlderBackup() {
    EXPECT_TRUE(p->store.BackupData(target.path()));
    older = Tree(target.path());
    olderValues = Dump(target.File("Kavro.db"));
    olderRemarks = Files(target.File("Kavro_f"));
    olderRemarks.erase("save.txt");
    for (int i = 0; i < 3; ++i) {
      TRecordData r = Sample("后" + std::to_string(i));
      p->Add(r, false);
      WriteFileBytes(p->remarks + r.remarkFile + ".rtf", "{\\rtf1 {\\b " + r.remarkText + "}\\par}");
    }
    WriteFileBytes(p->remarks + "人0_202003050807.rtf", "{\\rtf1 {\\i 改过}\\par}");
    values = Dump(p->db);
    remarks = Files(p->remarks);
  }
  void Reset() {
    fs::remove_all(target.path());
    fs::create_directories(target.path());
    for (auto& [name, data] : older) {
      if (name.back() == '/') fs::create_directories(target.File(name));
      else WriteFileBytes(target.File(name), data);
    }
  }
  // What a restore from the folder brings back into a store of its own:
  // 1 the older backup, 2 the new one, 0 anything else (a refusal too).
  int Restores(std::string* why = nullptr) const {
    Program q;
    q.Add(Sample("别的"));
    if (!q.store.RestoreData(target.path())) {
      if (why) *why = q.store.ErrorText;
      return 0;
    }
    if (Dump(q.db) == olderValues && Files(q.remarks) == olderRemarks) return 1;
    if (Dump(q.db) == values && Files(q.remarks) == remarks) return 2;
    if (why) *why = Describe(q.Take());
    return 0;
  }
  // The folder holds exactly the new backup.
  void ExpectNewBackup() const {
    auto files = Tree(target.path());
    std::map<std::string, std::string> wanted{{"Kavro_f/", ""}, {"Kavro_f/save.txt", "save\r\n"}};
    for (auto& [n, d] : remarks) wanted["Kavro_f/" + n] = d;
    files.erase("Kavro.db");
    EXPECT_EQ(files, wanted);
    EXPECT_EQ(Dump(target.File("Kavro.db")), values);
  }
};

}  // namespace

// Whatever step of a second backup fails (a full disk), the folder keeps
// the older backup byte for byte, and restores to its cases.
TEST(Backup, AFailingStepLeavesTheOlderBackupAsItWas) {
  faultsteps::FailErrno() = ENOSPC;
  int failed = 0;
  FaultLoop<OlderBackup>(
      [] { return std::make_unique<OlderBackup>(); },
      [](OlderBackup& f) { return f.p->store.BackupData(f.target.path()); },
      [&](OlderBackup& f, bool ok, int n) {
        SCOPED_TRACE("failing step " + std::to_string(n) + ": " + f.p->store.ErrorText);
        if (ok) {
          // Whole and in place; what of the older one could not be removed
          // yet goes at the next start.
          Restart(*f.p);
          EXPECT_FALSE(fs::exists(f.p->db + ".backup"));
          f.ExpectNewBackup();
          return;
        }
        ++failed;
        EXPECT_FALSE(f.p->store.ErrorText.empty());
        EXPECT_FALSE(fs::exists(f.p->db + ".backup"));
        EXPECT_TRUE(Tree(f.target.path()) == f.older) << "the older backup changed";
        std::string why;
        EXPECT_EQ(f.Restores(&why), 1) << why;
      });
  faultsteps::FailErrno() = 0;
  EXPECT_GT(failed, 10);
}

// A second backup killed at any moment: once the program has started
// again, the folder holds the older backup as it was or the new one whole
// (and restores as that), never a backup restore refuses, and nothing of
// the killed backup's own; the next backup into it is whole.
TEST(Backup, KilledAtAnyMomentLeavesTheOlderOrTheNewBackup) {
  OlderBackup f;
  auto backup = [&] {
    MRecordBase s;
    s.OpenBase(f.p->db, false, f.p->app);
    return s.BackupData(f.target.path()) ? 0 : 1;
  };
  int older = 0, newer = 0, leftParts = 0;
  faultsteps::KillLoop(24, [&] { f.Reset(); }, backup, [&](int) {
    for (auto& [name, data] : Files(f.target.path())) leftParts += name.find(".part") != std::string::npos;
    Restart(*f.p);
    EXPECT_FALSE(fs::exists(f.p->db + ".backup"));
    const auto now = Tree(f.target.path());
    if (now == f.older) {
      ++older;
    } else {
      ++newer;
      f.ExpectNewBackup();
    }
    std::string why;
    EXPECT_EQ(f.Restores(&why), now == f.older ? 1 : 2) << why;
    ASSERT_EQ(RunInChild(backup), 0);
    f.ExpectNewBackup();
  });
  EXPECT_GT(older, 0);
  EXPECT_GT(newer, 0);
  EXPECT_GT(leftParts, 0);  // some kills came between a copy and its rename
}

// A backup killed at any step, its target away at the next start (a drive
// unplugged: the folder is not there) and back at the one after: the note
// waits, said once, and the start with the drive back finishes or undoes
// it, so the folder restores to the older backup or to the new one. A
// backup elsewhere meanwhile keeps the waiting note.
TEST(Backup, KilledWhileItsDriveGoesAwayIsFinishedOnceTheDriveIsBack) {
  OlderBackup f;
  auto backup = [&] {
    MRecordBase s;
    s.OpenBase(f.p->db, false, f.p->app);
    return s.BackupData(f.target.path()) ? 0 : 1;
  };
  const std::string away = f.target.path() + ".away";
  TempDir elsewhere;
  int older = 0, newer = 0, waited = 0;
  faultsteps::KillLoop(1000, [&] { f.Reset(); }, backup, [&](int k) {
    fs::rename(f.target.path(), away);
    {
      MRecordBase s;
      ASSERT_EQ(s.OpenBase(f.p->db, true, f.p->app), 0) << s.ErrorText;
      const bool waits = fs::exists(f.p->db + ".backup");
      waited += waits;
      if (waits) {
        const std::string said = "它用到的文件夹现在无法访问：" + f.target.path();
        EXPECT_NE(s.OpenNotice.find(said), std::string::npos) << s.OpenNotice;
        EXPECT_EQ(s.OpenNotice.find("无法访问"), s.OpenNotice.rfind("无法访问")) << "said more than once";
      }
      // Every third kill, a backup to another drive in between.
      if (k % 3 == 0) {
        EXPECT_TRUE(s.BackupData(elsewhere.path())) << s.ErrorText;
        fs::remove_all(elsewhere.path());
        fs::create_directories(elsewhere.path());
      }
    }
    fs::rename(away, f.target.path());
    Restart(*f.p);
    std::string left;
    for (auto& e : fs::directory_iterator(f.p->app + "dat"))
      if (e.path().filename().string().find(".backup") != std::string::npos) left += " " + e.path().filename().string();
    EXPECT_EQ(left, "") << "a note left";
    const auto now = Tree(f.target.path());
    if (now == f.older) {
      ++older;
    } else {
      ++newer;
      f.ExpectNewBackup();
    }
    std::string why;
    EXPECT_EQ(f.Restores(&why), now == f.older ? 1 : 2) << why;
  });
  std::printf("[ drive away ] 备份: a note waited for the drive after %d kills; older %d, new %d\n", waited, older,
              newer);
  EXPECT_GT(waited, 0);
  EXPECT_GT(older, 0);
  EXPECT_GT(newer, 0);
}

// What another backup left in the folder (its note lost: another store's
// backup, or one whose note is gone) is finished or given up by the next
// backup into it, killed at any step: the folder holds the new backup and
// nothing else, however often it happens.
TEST(Backup, WhatAnotherBackupLeftInTheFolderDoesNotGather) {
  OlderBackup f;
  auto backup = [&] {
    MRecordBase s;
    s.OpenBase(f.p->db, false, f.p->app);
    return s.BackupData(f.target.path()) ? 0 : 1;
  };
  int left = 0;
  faultsteps::KillLoop(1000, [&] { f.Reset(); }, backup, [&](int) {
    for (auto& e : fs::directory_iterator(f.target.path()))
      left += e.path().filename() != "Kavro.db" && e.path().filename() != "Kavro_f";
    fs::remove(f.p->db + ".backup");
    for (int i = 0; i < 2; ++i) ASSERT_EQ(RunInChild(backup), 0);
    f.ExpectNewBackup();
    std::string why;
    EXPECT_EQ(f.Restores(&why), 2) << why;
  });
  EXPECT_GT(left, 0);
}

// Foreign things in an older backup's remark folder are not the backup's
// to remove: they stay, aside; a link in place of the folder is moved
// aside as a link, and what it leads to is not touched.
TEST(Backup, AnOlderBackupsForeignFilesStayAndLinksAreNotFollowed) {
  OlderBackup f;
  WriteFileBytes(f.target.File("Kavro_f/用户的笔记.txt"), "mine");
  ASSERT_TRUE(f.p->store.BackupData(f.target.path())) << f.p->store.ErrorText;
  f.p->store.RemoveReplaced();
  EXPECT_EQ(ReadFileBytes(f.target.File("Kavro.old/Kavro_f/用户的笔记.txt")), "mine");
  EXPECT_EQ(f.Restores(), 2);

  TempDir elsewhere;
  WriteFileBytes(elsewhere.File("a.rtf"), "{\\rtf1 not a backup's}");
  WriteFileBytes(elsewhere.File("save.txt"), "save\r\n");
  const auto outside = Tree(elsewhere.path());
  fs::remove_all(f.target.path());
  fs::create_directories(f.target.path());
  fs::create_directory_symlink(elsewhere.path(), f.target.File("Kavro_f"));
  ASSERT_TRUE(f.p->store.BackupData(f.target.path())) << f.p->store.ErrorText;
  f.p->store.RemoveReplaced();
  EXPECT_TRUE(Tree(elsewhere.path()) == outside);
  f.ExpectNewBackup();
}

// The older backup that a backup replaces is aside, noted, when the call
// returns, and goes after it: killed right then, the program leaves it for
// its next start, which removes it; on the store's worker it goes too.
TEST(Backup, WhatItReplacesGoesAfterTheCallAlsoAfterAKill) {
  OlderBackup f;
  const int killed = RunInChild([&] {
    MRecordBase s;
    s.OpenBase(f.p->db, false, f.p->app);
    if (!s.BackupData(f.target.path())) return 1;
    kill(getpid(), SIGKILL);
    for (;;) pause();
  });
  ASSERT_EQ(killed, faultsteps::kKilled);
  EXPECT_TRUE(fs::is_directory(f.target.File("Kavro.old/Kavro_f"))) << "removed within the call";
  EXPECT_EQ(f.Restores(), 2);
  Restart(*f.p);
  f.ExpectNewBackup();

  f.Reset();
  ASSERT_TRUE(f.p->store.BackupData(f.target.path())) << f.p->store.ErrorText;
  f.p->store.RemoveReplacedLater();
  f.p->store.RemoveReplaced();
  f.ExpectNewBackup();
  EXPECT_FALSE(fs::exists(f.p->db + ".backup"));
}

namespace {

// A target folder whose names do not tell letter case apart, as exFAT's or
// FAT32's: a file made under a free name fails (EEXIST) when the folder
// holds one of the same name in other letter case, and a rename over such
// a name replaces that file.
struct CaseBlindFolder {
  explicit CaseBlindFolder(std::string root) {
    faultsteps::Install();
    faultsteps::StepFault() = [root](const char* step, const std::string& path) {
      if (path.compare(0, root.size(), root) != 0) return false;
      const std::string folder = fs::path(path).parent_path().string(), name = fs::path(path).filename().string();
      std::string twin;
      std::error_code ec;
      for (auto& e : fs::directory_iterator(folder, ec)) {
        const std::string n = e.path().filename().string();
        if (n != name && n.size() == name.size() &&
            std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
          twin = e.path().string();
      }
      if (twin.empty()) return false;
      if (std::string(step) == "write") {
        errno = EEXIST;
        return true;
      }
      if (std::string(step) == "rename") fs::remove(twin);  // the rename goes on over it
      return false;
    };
  }
  ~CaseBlindFolder() { faultsteps::StepFault() = nullptr; }
};

}  // namespace

// Cases whose remark names differ only in letter case, backed up onto a
// target that cannot hold both names: the backup says so and fails, and
// an older backup there stays as it was.
TEST(Backup, RemarkNamesThatDifferOnlyInCaseOnACaseBlindTargetFail) {
  OlderBackup f;
  for (const char* name : {"Tom", "TOM", "tom"}) f.p->Add(Sample(name));
  {
    CaseBlindFolder blind(f.target.path());
    EXPECT_FALSE(f.p->store.BackupData(f.target.path()));
  }
  EXPECT_EQ(f.p->store.ErrorText,
            "无法复制评语文件！（Tom_202403050807.rtf 与 TOM_202403050807.rtf 在目的文件夹里是同一个名字："
            "那里的文件名不分字母的大小写）");
  EXPECT_TRUE(Tree(f.target.path()) == f.older) << "the older backup changed";
  std::string why;
  EXPECT_EQ(f.Restores(&why), 1) << why;
}

// ---------------------------------------------------------------------------
// Import

TEST(Import, AppendsCasesWithFreshRemarkFiles) {
  auto p = FiveCases();
  Program other;
  TRecordData a = Sample("人0", "我的", 2020);  // its remark name is taken here
  a.remarkText = "导入的评语";
  other.Add(a, false);
  TRecordData b = Sample("外", "出行");
  b.remarkFile = "../../escape";
  other.Add(b, false);
  other.store.DeleteRecord(other.Add(Sample("删")));

  std::vector<std::string> lines;
  TStoreProgress progress;
  Lines(progress, lines);
  ASSERT_EQ(p->store.ImportDb(other.db, &progress), 2) << p->store.ErrorText;
  EXPECT_EQ(lines, (std::vector<std::string>{}));  // 1/3 and 2/3 of the last id: no multiple of ten
  TRecordData r;
  ASSERT_TRUE(p->store.GetRecord(6, r));
  EXPECT_EQ(r.remarkFile, "人0_202003050807_0");
  EXPECT_EQ(r.className, "我的");
  std::string text;
  ASSERT_TRUE(ReadRemarkPlainText(p->remarks + "人0_202003050807_0.rtf", text));
  EXPECT_EQ(text, "导入的评语");
  EXPECT_EQ(ReadFileBytes(p->remarks + "人0_202003050807.rtf").find("导入"), std::string::npos);
  ASSERT_TRUE(p->store.GetRecord(7, r));
  EXPECT_EQ(r.remarkFile, "外_202403050807");  // a name leading out of the folder is replaced
  EXPECT_FALSE(fs::exists(p->dir.File("escape.rtf")));
  std::vector<std::string> classes;
  p->store.GetClassList(classes);
  EXPECT_EQ(classes.back(), "我的");
  EXPECT_EQ(classes.size(), DefaultClassList().size() + 1);
  // The source is only read.
  EXPECT_EQ(RawDb(other.db).One("SELECT count(*) FROM case_data"), "2");
}

// A source holding names with line breaks and control characters: every
// remark file made, every line of the import's note and every stored name is
// one line without a control character, and a class that cleans to an
// existing one joins it.
TEST(Import, NamesWithControlCharactersAreCleaned) {
  Program p;
  Program other;
  TRecordData red = Sample("\x1b[31m红", "a\nb");
  red.remarkFile = "\x1b[31m红\n_202403050807";
  red.matter = "问\r\n事";
  red.place = "福建省\t福州";
  TRecordData yi = Sample("乙\t丙", "\t出行");
  yi.remarkFile = "乙\x01丙_202403050807";
  yi.matter = "问\x7f财";
  other.Add(red, false);
  other.Add(yi, false);
  // A free remark name of a store holding such a name already.
  p.WriteRemark("乙\x01丙_202403050807", "旧");

  std::vector<std::string> note;
  faultsteps::StepFault() = [&](const char* step, const std::string&) {
    if (std::string(step) == "sync" && note.empty()) {
      std::string text = ReadFileBytes(p.db + ".import");
      for (size_t b = 0, e; b < text.size(); b = e + 1) {
        e = text.find('\n', b);
        if (e == std::string::npos) e = text.size();
        note.push_back(text.substr(b, e - b));
      }
    }
    return false;
  };
  const int added = p.store.ImportDb(other.db);
  faultsteps::StepFault() = nullptr;
  ASSERT_EQ(added, 2) << p.store.ErrorText;

  auto clean = [](const std::string& t) {
    for (char c : t)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
  };
  TRecordData r;
  ASSERT_TRUE(p.store.GetRecord(1, r));
  EXPECT_EQ(r.name.Str(), "[31m红");
  EXPECT_EQ(r.remarkFile, "[31m红_202403050807");
  EXPECT_EQ(r.className, "ab");
  EXPECT_EQ(r.matter.Str(), "问 事");
  EXPECT_EQ(r.place.Str(), "福建省 福州");
  ASSERT_TRUE(p.store.GetRecord(2, r));
  EXPECT_EQ(r.name.Str(), "乙 丙");
  EXPECT_EQ(r.remarkFile, "乙 丙_202403050807");
  EXPECT_EQ(r.className, "出行");
  EXPECT_EQ(r.matter.Str(), "问财");
  std::string text;
  ASSERT_TRUE(ReadRemarkPlainText(p.remarks + "乙 丙_202403050807.rtf", text));
  EXPECT_EQ(text, "评语乙\t丙");  // the remark is text of its own, kept as it is
  for (const auto& [name, data] : Files(p.remarks)) {
    if (name == "乙\x01丙_202403050807.rtf") continue;  // the store's own
    EXPECT_TRUE(clean(name)) << name;
  }
  EXPECT_EQ(Files(p.remarks).size(), 3u);

  // The note, as the files were synced before the commit: its rule and one
  // line per file made.
  ASSERT_EQ(note.size(), 3u) << ::testing::PrintToString(note);
  EXPECT_EQ(note[1], "+ " + p.remarks + "[31m红_202403050807.rtf");
  EXPECT_EQ(note[2], "+ " + p.remarks + "乙 丙_202403050807.rtf");

  std::vector<std::string> classes;
  p.store.GetClassList(classes);
  std::vector<std::string> expected = DefaultClassList();
  ASSERT_NE(std::find(expected.begin(), expected.end(), "出行"), expected.end());
  expected.push_back("ab");
  EXPECT_EQ(classes, expected);
}

TEST(Import, ProgressLines) {
  Program p;
  Program five;
  for (int i = 0; i < 5; ++i) five.Add(Sample("五" + std::to_string(i)), false);
  std::vector<std::string> lines;
  TStoreProgress progress;
  Lines(progress, lines);
  ASSERT_EQ(p.store.ImportDb(five.db, &progress), 5);
  EXPECT_EQ(lines, (std::vector<std::string>{"导入进度：20％", "导入进度：40％", "导入进度：60％",
                                             "导入进度：80％", "导入进度：100％"}));
}

TEST(Import, RefusesForeignAndOwnStores) {
  auto p = FiveCases();
  const Snapshot before = p->Take();
  TempDir t;
  {
    Program other;
    other.Add(Sample("外"));
    RawDb(other.db).Exec("UPDATE case_extra SET baseType = 'kavrodata'");
    EXPECT_EQ(p->store.ImportDb(other.db), 0);
    EXPECT_EQ(p->store.ErrorText, "不是相同的数据库类型，无法导入！");
  }
  WriteFileBytes(t.File("x.db"), std::string(600, 'x'));
  EXPECT_EQ(p->store.ImportDb(t.File("x.db")), 0);
  EXPECT_EQ(p->store.ErrorText, "无法打开导入的数据库文件！（这不是案例数据库文件）");
  EXPECT_EQ(p->store.ImportDb(t.File("missing.db")), 0);
  EXPECT_FALSE(fs::exists(t.File("missing.db")));  // nothing is created
  EXPECT_EQ(p->store.ImportDb(p->db), 0);
  EXPECT_EQ(p->store.ErrorText, "不能导入正在使用的案例数据库！");
  Program empty;
  EXPECT_EQ(p->store.ImportDb(empty.db), 0);
  EXPECT_EQ(p->store.ErrorText, "导入的数据库文件中没有案例！");
  EXPECT_TRUE(p->Take() == before) << Describe(p->Take());
}

namespace {

struct ImportFixture {
  std::unique_ptr<Program> p = FiveCases();
  Program other;
  Snapshot before;
};

}  // namespace

TEST(Import, AFailingStepAddsNothing) {
  FaultLoop<ImportFixture>(
      [] {
        auto f = std::make_unique<ImportFixture>();
        f->other.Add(Sample("人0", "我的", 2020), false);
        f->other.Add(Sample("外一"), false);
        f->other.Add(Sample("外二", "别的"), false);
        f->before = f->p->Take();
        return f;
      },
      [](ImportFixture& f) { return f.p->store.ImportDb(f.other.db) == 3; },
      [](ImportFixture& f, bool ok, int n) {
        SCOPED_TRACE("failing step " + std::to_string(n));
        if (ok) {
          EXPECT_EQ(RawDb(f.p->db).One("SELECT group_concat(name) FROM case_data WHERE id > 5"), "人0,外一,外二");
          EXPECT_EQ(Files(f.p->remarks).size(), 8u);
        } else {
          EXPECT_FALSE(f.p->store.ErrorText.empty());
          EXPECT_TRUE(f.p->Take() == f.before) << Describe(f.p->Take());
        }
      });
}

// ---------------------------------------------------------------------------
// Export

TEST(Export, ChosenClassesOrEverything) {
  auto p = FiveCases();
  TRecordData odd = Sample("无类", "不在列表");
  p->Add(odd);
  TempDir out;
  std::vector<std::string> lines;
  TStoreProgress progress;
  Lines(progress, lines);
  ASSERT_EQ(p->store.ExportDb(out.File("a.db"), {"疾病", "出行"}, false, &progress), 3);
  RawDb a(out.File("a.db"));
  EXPECT_EQ(a.One("SELECT group_concat(id || name) FROM case_data"), "1人0,2人1,3人3");
  EXPECT_EQ(a.One("SELECT className || '/' || primaryId || '/' || baseType FROM case_extra"), "出行 疾病/3/KavroData");
  EXPECT_EQ(lines.back(), "=导出进度：100％");
  EXPECT_EQ(Files(out.path()).size(), 1u);  // no remark files, no temporary file

  ASSERT_EQ(p->store.ExportDb(out.File("all.db"), {}, true), 6);
  EXPECT_EQ(RawDb(out.File("all.db")).One("SELECT className FROM case_extra"), "出行 疾病 婚姻 天气 不在列表");
  // A file that exists is never overwritten; nothing to export leaves no file.
  EXPECT_EQ(p->store.ExportDb(out.File("all.db"), {}, true), 0);
  EXPECT_EQ(p->store.ExportDb(out.File("none.db"), {"考公"}, false), 0);
  EXPECT_FALSE(fs::exists(out.File("none.db")));
  EXPECT_EQ(Files(out.path()).size(), 2u);
}

namespace {

struct ExportFixture {
  std::unique_ptr<Program> p = FiveCases();
  TempDir out;
  Snapshot before;
};

}  // namespace

TEST(Export, AFailingStepLeavesNoFile) {
  FaultLoop<ExportFixture>(
      [] {
        auto f = std::make_unique<ExportFixture>();
        f->before = f->p->Take();
        return f;
      },
      [](ExportFixture& f) { return f.p->store.ExportDb(f.out.File("e.db"), {"出行"}, false) == 2; },
      [](ExportFixture& f, bool ok, int n) {
        SCOPED_TRACE("failing step " + std::to_string(n));
        if (ok) {
          EXPECT_EQ(RawDb(f.out.File("e.db")).One("SELECT count(*) FROM case_data"), "2");
        } else {
          EXPECT_FALSE(f.p->store.ErrorText.empty());
          EXPECT_TRUE(Files(f.out.path()).empty());
        }
        EXPECT_TRUE(f.p->Take() == f.before);
      });
}

// ---------------------------------------------------------------------------
// Compaction

TEST(Compact, RenumbersInTheOldOrderAndDropsUnusedClasses) {
  Program p;
  const char* classes[] = {"天气", "出行", "天气", "疾病", "婚姻", "出行", "考公", "出行", "住宅"};
  for (int i = 0; i < 9; ++i) p.Add(Sample("案" + std::to_string(i + 1), classes[i]));
  for (int id : {3, 4, 6, 7, 8}) p.store.DeleteRecord(id);
  const std::string cases = Dump(p.db, false);
  const auto remarks = Files(p.remarks);
  WriteFileBytes(p.store.CompactPath(), "left by a compaction that never ended");
  std::vector<std::string> lines;
  TStoreProgress progress;
  Lines(progress, lines);
  ASSERT_EQ(p.store.CompactDb(&progress), 4) << p.store.ErrorText;
  RawDb raw(p.db);
  EXPECT_EQ(raw.One("SELECT group_concat(id || name) FROM case_data"), "1案1,2案2,3案5,4案9");
  EXPECT_EQ(raw.One("SELECT primaryId || '/' || className FROM case_extra"), "4/天气 出行 婚姻 住宅");
  EXPECT_EQ(CasesOnly(Dump(p.db, false)), CasesOnly(cases));
  EXPECT_EQ(Files(p.remarks), remarks);  // remark names do not depend on ids
  EXPECT_FALSE(fs::exists(p.store.CompactPath()));
  EXPECT_EQ(lines.back(), "=整理进度：100％");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "整理进度：0％"), 0);
  EXPECT_EQ(p.store.GetMaxId(), 4);
}

namespace {

struct CompactFixture {
  Program p;
  Snapshot before;
};

}  // namespace

TEST(Compact, AFailingStepKeepsTheStore) {
  FaultLoop<CompactFixture>(
      [] {
        auto f = std::make_unique<CompactFixture>();
        for (int i = 0; i < 4; ++i) f->p.Add(Sample("案" + std::to_string(i)));
        f->p.store.DeleteRecord(2);
        f->before = f->p.Take();
        return f;
      },
      [](CompactFixture& f) { return f.p.store.CompactDb() == 3; },
      [](CompactFixture& f, bool ok, int n) {
        SCOPED_TRACE("failing step " + std::to_string(n));
        if (ok) {
          EXPECT_EQ(RawDb(f.p.db).One("SELECT group_concat(id || name) FROM case_data"), "1案0,2案2,3案3");
        } else {
          EXPECT_FALSE(f.p.store.ErrorText.empty());
          EXPECT_TRUE(f.p.Take() == f.before) << Describe(f.p.Take());
        }
      });
}

// Killed at any moment, a compaction leaves the old store or the compacted
// one, whole: the same cases in the same order, under the old or new ids.
TEST(Compact, KilledAtAnyMomentLeavesOneWholeStore) {
  Program p;
  ASSERT_TRUE(p.store.OpenDb());
  ASSERT_TRUE(p.store.BeginTransaction());
  for (int i = 0; i < 600; ++i) {
    TRecordData r = Sample("案" + std::to_string(i));
    p.store.AddRecordNoOpen(r);
  }
  ASSERT_TRUE(p.store.CommitTransaction());
  p.store.CloseDb();
  RawDb(p.db).Exec("DELETE FROM case_data WHERE id % 3 = 0");
  const std::string pristine = ReadFileBytes(p.db);
  const std::string before = Dump(p.db);
  const std::string cases = CasesOnly(Dump(p.db, false));
  auto compact = [&] {
    MRecordBase s;
    if (s.OpenBase(p.db, false, p.app) != 0) return 2;
    return s.CompactDb() == 400 ? 0 : 1;
  };
  auto reset = [&] {
    for (const char* leftover : {"", "-journal"}) {
      fs::remove(p.db + leftover);
      fs::remove(p.store.CompactPath() + leftover);
    }
    WriteFileBytes(p.db, pristine);
  };
  reset();
  ASSERT_EQ(RunInChild(compact), 0);
  const std::string after = Dump(p.db);
  ASSERT_NE(after, before);

  faultsteps::KillLoop(16, reset, compact, [&](int) {
    ASSERT_EQ(RawDb(p.db).One("PRAGMA integrity_check"), "ok");
    const std::string now = Dump(p.db);
    EXPECT_TRUE(now == before || now == after);
    EXPECT_EQ(CasesOnly(Dump(p.db, false)), cases);
    // The next compaction works over whatever was left.
    EXPECT_EQ(RunInChild(compact), 0);
    EXPECT_EQ(Dump(p.db), after);
  });
}

// ---------------------------------------------------------------------------
// Delete all

// Delete-all, and the start that finishes one cut short: everything with
// a remark file's name goes by its name (a FIFO, an empty folder, a link,
// whose target stays), but a folder that holds anything stays, named.
TEST(ClearData, RemovesTheStoreAndEveryRemarkFile) {
  TempDir outside;
  WriteFileBytes(outside.File("a.rtf"), "not the store's");
  for (bool cutShort : {false, true}) {
    SCOPED_TRACE(cutShort ? "finished by the next start" : "delete-all");
    auto p = FiveCases();
    WriteFileBytes(p->remarks + "notes.txt", "kept");
    ASSERT_EQ(mkfifo((p->remarks + "管道.rtf").c_str(), 0644), 0);
    fs::create_directory(p->remarks + "空.rtf");
    fs::create_directory(p->remarks + "满.rtf");
    WriteFileBytes(p->remarks + "满.rtf/用户的.txt", "mine");
    fs::create_symlink(outside.File("a.rtf"), p->remarks + "链接.rtf");
    if (cutShort) {
      fs::rename(p->db, p->db + ".clearing");
      Restart(*p);
      fs::remove(p->db);
    } else {
      p->store.ClearData();
      EXPECT_EQ(p->store.ErrorText, "评语文件夹里这些与评语文件同名的文件夹不是空的，程序没有删除它们：满.rtf");
      EXPECT_EQ(p->store.GetMaxId(), 0);
    }
    EXPECT_FALSE(fs::exists(p->db));
    EXPECT_EQ(Files(p->remarks),
              (std::map<std::string, std::string>{{"notes.txt", "kept"}, {"满.rtf/用户的.txt", "mine"}}));
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(p->remarks)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"notes.txt", "满.rtf"}));
    EXPECT_EQ(ReadFileBytes(outside.File("a.rtf")), "not the store's");
  }
}

// Delete-all killed at any moment: the next start finishes it (or nothing
// was deleted yet); never an empty store beside remark files.
TEST(ClearData, KilledAtAnyMomentIsFinishedByTheNextStart) {
  Program p;
  AddMany(p, 400);
  for (int i = 0; i < 400; ++i)
    p.WriteRemark("案" + std::to_string(i) + "_202403050807", "这是第" + std::to_string(i) + "个案例的评语。");
  WriteFileBytes(p.remarks + "notes.txt", "kept");
  TempDir pristine;
  fs::copy(p.app, pristine.path(), fs::copy_options::recursive);
  const Snapshot before = p.Take();
  int cleared = 0;
  KillLoop(
      16,
      [&] {
        fs::remove_all(p.dir.path());
        fs::copy(pristine.path(), p.dir.path(), fs::copy_options::recursive);
      },
      [&] {
        MRecordBase s;
        s.OpenBase(p.db, false, p.app);
        s.ClearData();
        return 0;
      },
      [&] {
        Restart(p);
        const Snapshot now = p.Take();
        if (now == before) return;
        ++cleared;
        EXPECT_EQ(RawDb(p.db).One("SELECT count(*) FROM case_data"), "0");
        EXPECT_EQ(Files(p.remarks), (std::map<std::string, std::string>{{"notes.txt", "kept"}}));
        EXPECT_EQ(OtherFilesOfDat(p), "");
      });
  EXPECT_GT(cleared, 0);
}

// ---------------------------------------------------------------------------
// Remark files: a fresh folder, names too long for a file, the rebuild

TEST(Import, IntoAProgramFolderWithoutRemarkFolder) {
  Program p;
  fs::remove_all(p.remarks);
  Program other;
  for (const char* n : {"甲", "乙"}) other.Add(Sample(n), false);
  ASSERT_EQ(p.store.ImportDb(other.db), 2) << p.store.ErrorText;
  EXPECT_EQ(StrayOrWrongRemarks(p), "");
  EXPECT_EQ(Files(p.remarks).size(), 2u);
}

// Cases of one name and minute without usable remark names of their own
// (one leading out of the folder) each take the first free name in turn,
// skipping every name a file holds already: one there before the import or
// one an earlier case took under its own name.
TEST(Import, CasesOfOneNameAndMinuteTakeTheFirstFreeNames) {
  Program p;
  p.WriteRemark("张三_202403050807", "在前");
  p.WriteRemark("张三_202403050807_1", "在前");
  Program other;
  for (const char* own : {"../x", "../x", "张三_202403050807_3", "../x", "../x", "../x"}) {
    TRecordData r = Sample("张三");
    r.remarkFile = own;
    other.Add(r, false);
  }
  ASSERT_EQ(p.store.ImportDb(other.db), 6) << p.store.ErrorText;
  std::vector<std::string> names;
  TRecordData r;
  for (int id = 1; id <= 6; ++id) {
    ASSERT_TRUE(p.store.GetRecord(id, r));
    names.push_back(r.remarkFile);
  }
  const std::string b = "张三_202403050807";
  EXPECT_EQ(names, (std::vector<std::string>{b + "_0", b + "_2", b + "_3", b + "_4", b + "_5", b + "_6"}));
  EXPECT_EQ(StrayOrWrongRemarks(p, false), "");
}

// A stored remark name or case name that makes a file name over 255 bytes
// (a store from elsewhere): the case gets a new free name that can be a
// file, and the import goes on.
TEST(Import, NamesTooLongForAFileGetANewRemarkName) {
  Program p;
  Program other;
  TRecordData longFile = Sample("甲");
  longFile.remarkFile = std::string(300, 'x');
  TRecordData longBoth = Sample("乙");
  longBoth.remarkFile = std::string(252, 'y');  // with ".rtf" one byte over
  std::string name;
  for (int i = 0; i < 100; ++i) name += "长";  // 300 bytes
  longBoth.name = name;
  other.Add(longFile, false);
  other.Add(longBoth, false);
  ASSERT_EQ(p.store.ImportDb(other.db), 2) << p.store.ErrorText;
  EXPECT_EQ(StrayOrWrongRemarks(p), "");
  TRecordData r;
  ASSERT_TRUE(p.store.GetRecord(1, r));
  EXPECT_EQ(r.remarkFile, "甲_202403050807");
  ASSERT_TRUE(p.store.GetRecord(2, r));
  EXPECT_LE(r.remarkFile.size() + 4, 255u);
  EXPECT_EQ(r.remarkFile.rfind("长长", 0), 0u);
  EXPECT_NE(r.remarkFile.find("_202403050807"), std::string::npos);
}

// A file that a cut-short write left empty, or one that does not read,
// gives way to a stored text that is not empty; the text never gives way
// to the file.
TEST(RemarkRebuild, EmptyOrUnreadableFilesGiveWayToTheStoredText) {
  struct Row {
    const char* name;
    const char* stored;
    std::string file;
    bool rebuilt;
  };
  const std::vector<Row> rows = {
      {"好", "库里的", "", false},  // file written below with its own text
      {"空", "这是第135个案例的评语。", "", true},
      {"坏", "库里的", "{\\rtf1" + std::string(5000, '{'), true},
      {"无字", "库里的", "{\\rtf1 }", false},  // a remark the user emptied
  };
  Program p;
  for (const Row& row : rows) {
    TRecordData r = Sample(row.name);
    r.remarkText = row.stored;
    p.Add(r, false);
    WriteFileBytes(p.remarks + r.remarkFile + ".rtf", row.file);
  }
  p.WriteRemark("好_202403050807", "文件里的");
  const auto before = Files(p.remarks);
  ASSERT_TRUE(p.store.RebuildRemarkFiles());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string file = p.remarks + row.name + "_202403050807.rtf";
    if (!row.rebuilt) {
      EXPECT_EQ(ReadFileBytes(file), before.at(std::string(row.name) + "_202403050807.rtf"));
      continue;
    }
    std::string text;
    ASSERT_TRUE(ReadRemarkPlainText(file, text));
    EXPECT_EQ(text, row.stored);
  }
  EXPECT_EQ(OtherFilesOfDat(p), "");
}

// The rebuild left to the start (a restore or a conversion ended before
// it): whichever of its writes fails (a full disk), the start says why and
// how many files are missing, and keeps the note, so the start after it
// writes them.
TEST(RemarkRebuild, AWriteThatFailsIsSaidAndTheNextStartFinishesIt) {
  constexpr int kCases = 5;
  Program p;
  AddMany(p, kCases);
  for (int k = 1; k <= kCases; ++k) {
    SCOPED_TRACE("failing write " + std::to_string(k));
    fs::remove_all(p.remarks);
    fs::create_directories(p.remarks);
    WriteFileBytes(p.db + ".rebuild", "rebuild\n");
    int writes = 0;
    std::string failedPath;
    faultsteps::Install();
    faultsteps::StepFault() = [&](const char* step, const std::string& path) {
      if (std::string(step) != "write" || ++writes != k) return false;
      failedPath = path;
      errno = ENOSPC;
      return true;
    };
    {
      MRecordBase s;
      EXPECT_EQ(s.OpenBase(p.db, true, p.app), 0) << s.ErrorText;
      faultsteps::StepFault() = nullptr;
      EXPECT_EQ(s.OpenNotice, "无法写入评语文件：" + failedPath +
                                  "（磁盘已满）；共有 1 个案例的评语文件没有写入。下次启动时会再写入。");
    }
    EXPECT_TRUE(fs::exists(p.db + ".rebuild")) << "the note of an unfinished rebuild went";
    EXPECT_EQ(Files(p.remarks).size(), static_cast<size_t>(kCases - 1));
    MRecordBase again;
    EXPECT_EQ(again.OpenBase(p.db, true, p.app), 0) << again.ErrorText;
    EXPECT_EQ(again.OpenNotice, "");
    EXPECT_FALSE(fs::exists(p.db + ".rebuild"));
    EXPECT_EQ(StrayOrWrongRemarks(p), "");
    EXPECT_EQ(Files(p.remarks).size(), static_cast<size_t>(kCases));
  }
  // Every write failing: the count says how many.
  fs::remove_all(p.remarks);
  fs::create_directories(p.remarks);
  faultsteps::FailFileStep full("write", ".rtf", ENOSPC);
  EXPECT_FALSE(p.store.RebuildRemarkFiles());
  EXPECT_NE(p.store.ErrorText.find("（磁盘已满）；共有 5 个案例的评语文件没有写入。下次启动时会再写入。"),
            std::string::npos)
      << p.store.ErrorText;
  EXPECT_TRUE(fs::exists(p.db + ".rebuild"));
}

// The rebuild killed at any moment (as at the end of a restore or an old
// file conversion): the next start finishes it, and every case's remark
// file holds its stored text.
TEST(RemarkRebuild, KilledAtAnyMomentIsFinishedByTheNextStart) {
  Program p;
  AddMany(p, 400);
  const std::string pristine = ReadFileBytes(p.db);
  KillLoop(
      16,
      [&] {
        fs::remove_all(p.app);
        fs::create_directories(p.app + "dat");
        fs::create_directories(p.remarks);
        WriteFileBytes(p.db, pristine);
      },
      [&] {
        MRecordBase s;
        s.OpenBase(p.db, false, p.app);
        return s.RebuildRemarkFiles() ? 0 : 1;
      },
      [&] {
        Restart(p);
        // Killed before the rebuild began, nothing was written.
        if (Files(p.remarks).empty()) return;
        EXPECT_EQ(StrayOrWrongRemarks(p), "");
        EXPECT_EQ(Files(p.remarks).size(), 400u);
        EXPECT_EQ(OtherFilesOfDat(p), "");
      });
}

// ---------------------------------------------------------------------------
// What killed operations leave behind

// An import killed at any moment: afterwards every remark file is the file
// of a stored case holding its text, whether the import was stored or not.
TEST(Import, KilledAtAnyMomentLeavesNoStrayRemarkFile) {
  auto p = FiveCases();
  Program other;
  AddMany(other, 300, "外");
  TempDir pristine;
  fs::copy(p->app, pristine.path(), fs::copy_options::recursive);
  int stored = 0, not_stored = 0;
  KillLoop(
      16,
      [&] {
        fs::remove_all(p->dir.path());
        fs::copy(pristine.path(), p->dir.path(), fs::copy_options::recursive);
      },
      [&] {
        MRecordBase s;
        s.OpenBase(p->db, false, p->app);
        return s.ImportDb(other.db) == 300 ? 0 : 1;
      },
      [&] {
        // A stored case's remark file is whole before any start mends
        // anything.
        EXPECT_EQ(StrayOrWrongRemarks(*p, false), "");
        Restart(*p);
        EXPECT_EQ(RawDb(p->db).One("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(StrayOrWrongRemarks(*p), "");
        const std::string n = RawDb(p->db).One("SELECT count(*) FROM case_data");
        EXPECT_TRUE(n == "5" || n == "305") << n;
        stored += n == "305";
        not_stored += n == "5";
        EXPECT_EQ(OtherFilesOfDat(*p), "");
      });
  EXPECT_GT(not_stored, 0);
  EXPECT_GT(stored, 0);
}

// An export killed at any moment leaves in the user's folder the finished
// file or nothing, once the program has started again.
TEST(Export, KilledAtAnyMomentLeavesNoPartFile) {
  Program p;
  AddMany(p, 600);
  TempDir out;
  KillLoop(
      16,
      [&] {
        for (auto& e : fs::directory_iterator(out.path())) fs::remove_all(e.path());
        for (auto& e : fs::directory_iterator(p.app + "dat"))
          if (e.path().string() != p.db) fs::remove_all(e.path());
      },
      [&] {
        MRecordBase s;
        s.OpenBase(p.db, false, p.app);
        return s.ExportDb(out.File("e.db"), {}, true) == 600 ? 0 : 1;
      },
      [&] {
        Restart(p);
        const auto files = Files(out.path());
        if (!files.empty()) {
          EXPECT_EQ(files.size(), 1u);
          EXPECT_EQ(files.begin()->first, "e.db");
          EXPECT_EQ(RawDb(out.File("e.db")).One("SELECT count(*) FROM case_data"), "600");
        }
        EXPECT_EQ(OtherFilesOfDat(p), "");
      });
}

// Temporary files of a remark write cut short (a case being added) and a
// compaction file that was never renamed go at the next start; files that
// only look alike stay.
TEST(Leftovers, TheNextStartRemovesWhatKilledOperationsWrote) {
  Program p;
  p.Add(Sample("甲"));
  // What the killed writes' operations leave too: a save's note and a
  // rebuild's (only a write cut short leaves such files, and only while
  // its note is there).
  WriteFileBytes((p.db + ".case"), "named\n+ " + p.remarks + "乙_202403050807.rtf\n");
  WriteFileBytes((p.db + ".rebuild"), "rebuild\n");
  for (const char* n : {"甲_202403050807.rtf.tmp-Ab12Cd", "乙_202403050807.rtf.part"})
    WriteFileBytes(p.remarks + n, "{\\rtf1 half");
  for (const char* n : {"notes.tmp-Ab12Cd", "甲.rtf.tmp-12", "甲.rtf.tmp-Ab12C!"}) WriteFileBytes(p.remarks + n, "mine");
  WriteFileBytes(p.store.CompactPath(), "half a store");
  WriteFileBytes(p.store.CompactPath() + "-journal", "journal");
  Restart(p);
  std::vector<std::string> names;
  for (auto& [n, d] : Files(p.remarks)) names.push_back(n);
  EXPECT_EQ(names, (std::vector<std::string>{"notes.tmp-Ab12Cd", "甲.rtf.tmp-12", "甲.rtf.tmp-Ab12C!",
                                             "甲_202403050807.rtf"}));
  EXPECT_FALSE(fs::exists(p.store.CompactPath()));
  EXPECT_FALSE(fs::exists(p.store.CompactPath() + "-journal"));
}

// ---------------------------------------------------------------------------
// Damaged stores and damaged ids

TEST(Damaged, StoresAndSourcesThatFailTheQuickCheckAreRefusedUntouched) {
  Program bad;
  const std::string cut = TruncatedStore(bad);
  WriteFileBytes(bad.db, cut);
  ASSERT_EQ(RawDb(bad.db).One("SELECT count(*) FROM sqlite_master"), "2");  // only the pages are damaged

  // Opening: refused, and so is everything after it; the file stays as it is.
  MRecordBase s;
  EXPECT_EQ(s.OpenBase(bad.db, false, bad.app), -1);
  const std::string refused = "案例数据库文件已经损坏，程序没有改动它，请用备份还原！";
  EXPECT_EQ(s.ErrorText, refused);
  TRecordData r = Sample("新");
  EXPECT_EQ(s.AddRecord(r), -1);
  EXPECT_EQ(s.ErrorText, refused);
  std::vector<std::string> classes;
  EXPECT_FALSE(s.GetClassList(classes));
  EXPECT_EQ(s.ErrorText, refused);
  EXPECT_EQ(ReadFileBytes(bad.db), cut);
  EXPECT_FALSE(fs::exists(bad.db + "-journal"));

  // Backup of a store damaged after it was opened: no copy is made.
  TempDir target;
  bad.WriteRemark("a", "a");
  EXPECT_FALSE(bad.store.BackupData(target.path()));
  EXPECT_EQ(bad.store.ErrorText, "案例数据库文件已经损坏，无法备份！");
  EXPECT_FALSE(fs::exists(target.File("Kavro.db")));

  // Restore from and import of a damaged file: the healthy store is kept.
  auto p = FiveCases();
  TempDir backup;
  ASSERT_TRUE(p->store.BackupData(backup.path()));
  WriteFileBytes(backup.File("Kavro.db"), cut);
  const Snapshot before = p->Take();
  EXPECT_FALSE(p->store.RestoreData(backup.path()));
  EXPECT_EQ(p->store.ErrorText, "备份的数据库文件已经损坏，无法还原！");
  EXPECT_EQ(p->store.ImportDb(backup.File("Kavro.db")), 0);
  EXPECT_EQ(p->store.ErrorText, "导入的数据库文件已经损坏，无法导入！");
  EXPECT_TRUE(p->Take() == before) << Describe(p->Take());
  EXPECT_EQ(ReadFileBytes(backup.File("Kavro.db")), cut);
}

// A row whose id lies outside 1..2^31-2 is a damaged row: every loop walks
// the stored rows (a high but sound id costs nothing) and skips it, the
// opening reports it once, adding goes on, and compaction gives it a new
// id. Run in a child with an alarm: a loop over the range of ids would not end.
TEST(Damaged, IdsOutsideTheRangeAreSkippedByEveryLoop) {
  for (const char* badId : {"2147483647", "9223372036854775807", "0", "-7"}) {
    SCOPED_TRACE(badId);
    Program p;
    const char* classes[] = {"出行", "疾病", "出行"};
    for (int i = 0; i < 3; ++i) p.Add(Sample("人" + std::to_string(i), classes[i]));
    {
      RawDb raw(p.db);
      ASSERT_TRUE(raw.Exec("INSERT INTO case_data SELECT 2000000000, name || '高', sex, className, dateY, dateNum, "
                           "dateStyle, addrInd, addrName, addrNum, remarkFile, tag1, tag2, selPanel, event, juMode, "
                           "remarkText FROM case_data WHERE id = 2"));
      ASSERT_TRUE(raw.Exec(std::string("INSERT INTO case_data SELECT ") + badId +
                           ", '坏', sex, '天气', dateY, dateNum, dateStyle, addrInd, addrName, addrNum, remarkFile, "
                           "tag1, tag2, selPanel, event, juMode, remarkText FROM case_data WHERE id = 1"));
      ASSERT_TRUE(raw.Exec(std::string("UPDATE case_extra SET primaryId = ") + badId));
    }
    const std::string app = p.app, db = p.db;
    int rc = RunInChild([&] {
      alarm(20);
      MRecordBase s;
      if (s.OpenBase(db, false, app) != 0) return 1;
      if (s.OpenNotice.find("有 1 个案例的编号已经损坏") == std::string::npos) return 2;
      if (s.GetMaxId() != 2000000000) return 3;
      const std::vector<int> stored = {1, 2, 3, 2000000000};
      std::vector<int> ids;
      if (!s.ReadCaseIds(ids) || ids != stored) return 4;
      TCaseSearchCond cond;
      if (!s.SearchRecords(cond, ids) || ids != stored) return 5;
      if (!s.FindText({"人"}, ids) || ids != std::vector<int>({1, 2, 3, 2000000000})) return 6;
      TClassMap map;
      std::vector<std::string> listed;
      if (!map.Load(s, listed) || map.Map["出行"] != std::vector<int>({1, 3}) || map.Map.count("天气") == 0 ||
          !map.Map["天气"].empty())
        return 7;
      TRecordData r = Sample("新");
      if (s.AddRecord(r) != 2000000001) return 8;
      if (s.ExportDb(app + "out.db", {}, true) != 5) return 9;
      if (!s.RebuildRemarkFiles()) return 10;
      if (s.CompactDb() != 6) return 11;
      return 0;
    });
    EXPECT_EQ(rc, 0);
    RawDb raw(p.db);
    EXPECT_EQ(raw.One("SELECT group_concat(id || name) FROM case_data"), "1人0,2人1,3人2,4人1高,5新,6坏");
    EXPECT_EQ(raw.One("SELECT count(*) FROM case_data"), "6");
    EXPECT_EQ(RawDb(p.app + "out.db").One("SELECT group_concat(id || name) FROM case_data"), "1人0,2人1,3人2,4人1高,5新");
  }
}

// ---------------------------------------------------------------------------
// Reasons

namespace {

struct FullDiskFixture {
  std::unique_ptr<Program> p = FiveCases();
  Program other;
  TempDir out;
  Snapshot before;
};

// The failures of op under a full disk, each step in turn: every one says
// why, after the operation's own message.
std::set<std::string> FullDiskFailures(const std::function<bool(FullDiskFixture&)>& op) {
  std::set<std::string> seen;
  faultsteps::FailErrno() = ENOSPC;
  FaultLoop<FullDiskFixture>(
      [] {
        auto f = std::make_unique<FullDiskFixture>();
        for (int i = 0; i < 3; ++i) f->other.Add(Sample("外" + std::to_string(i)), false);
        return f;
      },
      op,
      [&](FullDiskFixture& f, bool ok, int) {
        if (!ok) seen.insert(f.p->store.ErrorText);
      });
  faultsteps::FailErrno() = 0;
  return seen;
}

}  // namespace

TEST(FullDisk, EveryFailedStepSaysWhy) {
  std::map<std::string, std::function<bool(FullDiskFixture&)>> ops = {
      {"backup", [](FullDiskFixture& f) { return f.p->store.BackupData(f.out.path()); }},
      {"import", [](FullDiskFixture& f) { return f.p->store.ImportDb(f.other.db) == 3; }},
      {"export", [](FullDiskFixture& f) { return f.p->store.ExportDb(f.out.File("e.db"), {}, true) == 5; }},
      {"compact", [](FullDiskFixture& f) { return f.p->store.CompactDb() == 5; }},
  };
  // Some of what the user reads: the message of the step, then the disk.
  const std::map<std::string, std::vector<std::string>> wanted = {
      {"backup", {"无法复制db文件！（磁盘已满）", "无法复制评语文件！（人0_202003050807.rtf，磁盘已满）"}},
      {"import", {"无法写入评语文件：", "外0_202403050807.rtf（磁盘已满）"}},
      {"export", {"无法创建数据主表！（磁盘已满）"}},
      {"compact", {"无法创建数据主表！（磁盘已满）", "无法更改文件名！（磁盘已满）"}},
  };
  for (auto& [name, op] : ops) {
    SCOPED_TRACE(name);
    std::string all;
    for (const std::string& e : FullDiskFailures(op)) {
      EXPECT_NE(e.find("（"), std::string::npos) << e;
      all += e + "\n";
    }
    for (const std::string& w : wanted.at(name)) EXPECT_NE(all.find(w), std::string::npos) << w << " in\n" << all;
  }
}

namespace {

// A folder and everything in it given to uid (as root), so that a child
// running as that user finds the permissions the test sets.
void GiveTree(const std::string& root, uid_t uid) {
  if (geteuid() != 0) return;
  ASSERT_EQ(chown(root.c_str(), uid, uid), 0);
  for (auto& e : fs::recursive_directory_iterator(root)) ASSERT_EQ(lchown(e.path().c_str(), uid, uid), 0);
}

}  // namespace

// An import into a program folder whose remark folder cannot be written,
// run as an unprivileged user: nothing is added, and the message says why.
TEST(FullDisk, ImportIntoARemarkFolderThatCannotBeWrittenSaysWhy) {
  auto p = FiveCases();
  Program other;
  other.Add(Sample("外"), false);
  const Snapshot before = p->Take();
  GiveTree(p->dir.path(), 65534);
  GiveTree(other.dir.path(), 65534);
  ASSERT_EQ(chmod(p->remarks.c_str(), 0555), 0);
  const int status = RunInChild([&] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 90;
    MRecordBase s;
    if (s.OpenBase(p->db, false, p->app) != 0) return 2;
    if (s.ImportDb(other.db) != 0) return 3;
    return s.ErrorText == "无法写入评语文件：" + p->remarks + "外_202403050807.rtf（没有权限）" ? 0 : 4;
  });
  chmod(p->remarks.c_str(), 0755);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(p->Take() == before) << Describe(p->Take());
}

namespace {

// The rules of a USB stick's exFAT, through the file steps: a name holding
// one of : * ? " < > | (or a control character) cannot be made, as the
// stick's driver refuses it ("no such file"), and a name that differs from
// one already in its folder only in letter case is taken.
std::string FoldAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool ExfatRefuses(const char* step, const std::string& path) {
  const std::string s = step;
  if (s != "write" && s != "copy" && s != "rename" && s != "mkdir") return false;
  const size_t slash = path.rfind('/');
  const std::string folder = path.substr(0, slash), name = path.substr(slash + 1);
  for (char c : name) {
    if (std::strchr(":*?\"<>|", c) || static_cast<unsigned char>(c) < 0x20) {
      errno = ENOENT;
      return true;
    }
  }
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    const std::string other = e.path().filename().string();
    if (other != name && FoldAscii(other) == FoldAscii(name)) {
      errno = EEXIST;
      return true;
    }
  }
  return false;
}

// No two names of the folder differ only in letter case, and each can be
// made on exFAT.
void ExpectExfatNames(const std::string& folder) {
  std::set<std::string> folded;
  for (const auto& [name, data] : Files(folder)) {
    EXPECT_TRUE(folded.insert(FoldAscii(name)).second) << name;
    EXPECT_EQ(name.find_first_of(":*?\"<>|"), std::string::npos) << name;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The opening

namespace {

// What the process looks at in one folder while Looks::on: listings of the
// folder and stat calls of what is in it (this test program's own opendir,
// stat and lstat stand in for the C library's).
struct Looks {
  std::atomic<bool> on{false};
  std::string folder;  // with a trailing '/'
  std::atomic<int> lists{0}, stats{0};
  void Saw(const char* path, bool list) {
    if (!on.load() || !path) return;
    const std::string p = path;
    if (list && (p == folder || p + "/" == folder)) ++lists;
    if (!list && p.size() > folder.size() && p.compare(0, folder.size(), folder) == 0) ++stats;
  }
};

Looks& Seen() {
  static Looks l;
  return l;
}

template <class Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

TEST(Import, IntoACaseBlindFolderThatRefusesMarksEveryCaseGetsAFile) {
  Program p;
  Program other;
  const char* names[] = {"a:b", "星*号?", "\"引\"<>|", "Tom", "TOM", "tom"};
  for (const char* n : names) other.Add(Sample(n), false);  // each keeps its own name: Tom_202403050807 ...
  // A name of the store that one of the new ones would match in all but case.
  p.WriteRemark("TOM_202403050807_0", "旧");
  faultsteps::StepFault() = ExfatRefuses;
  const int added = p.store.ImportDb(other.db);
  faultsteps::StepFault() = nullptr;
  ASSERT_EQ(added, 6) << p.store.ErrorText;
  for (int id = 1; id <= 6; ++id) {
    TRecordData r;
    ASSERT_TRUE(p.store.GetRecord(id, r));
    std::string path;
    ASSERT_TRUE(p.store.RemarkPath(r.remarkFile, path)) << r.remarkFile;
    std::string text;
    ASSERT_TRUE(ReadRemarkPlainText(path, text)) << path;
    EXPECT_EQ(text, "评语" + std::string(names[id - 1]));
  }
  ExpectExfatNames(p.remarks);
  EXPECT_EQ(Files(p.remarks).size(), 7u);
}

TEST(RemarkNames, NoNewNameDiffersFromAnotherOnlyInCase) {
  Program p;
  p.WriteRemark("TOM_202403050807", "旧");  // an existing name keeps its case
  for (const char* n : {"Tom", "tom", "TOM", "Ünal", "ÜNAL", "Ｋａｔｅ", "ＫＡＴＥ", "Σοφια", "ΣΟΦΙΑ"}) {
    TRecordData r = Sample(n);
    std::string name;
    const std::string path = p.store.MakeRemarkFileName(r, name);
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
  }
  std::set<std::string> names;
  for (const auto& [name, data] : Files(p.remarks)) names.insert(name);
  EXPECT_EQ(names, (std::set<std::string>{"TOM_202403050807.rtf", "Tom_202403050807_0.rtf", "tom_202403050807_1.rtf",
                                          "TOM_202403050807_2.rtf", "Ünal_202403050807.rtf", "ÜNAL_202403050807_0.rtf",
                                          "Ｋａｔｅ_202403050807.rtf", "ＫＡＴＥ_202403050807_0.rtf",
                                          "Σοφια_202403050807.rtf", "ΣΟΦΙΑ_202403050807_0.rtf"}));
  // And marks FAT and exFAT refuse stay out of a new name.
  TRecordData r = Sample("问:谁*?\"<>|");
  std::string name;
  p.store.MakeRemarkFileName(r, name);
  EXPECT_EQ(name, "问谁_202403050807");
}

extern "C" {

DIR* opendir(const char* name) {
  static auto real = Next<DIR* (*)(const char*)>("opendir");
  Seen().Saw(name, true);
  return real(name);
}

int stat(const char* path, struct stat* st) noexcept {
  static auto real = Next<int (*)(const char*, struct stat*)>("stat");
  Seen().Saw(path, false);
  return real(path, st);
}

int lstat(const char* path, struct stat* st) noexcept {
  static auto real = Next<int (*)(const char*, struct stat*)>("lstat");
  Seen().Saw(path, false);
  return real(path, st);
}

}  // extern "C"

// The start's cost must not grow with the store: after operations that all
// ended, the opening does not look into the remark folder at all; after one
// cut short it reads the folder's names once and looks at the leftovers
// alone, never at every case's file.
TEST(Opening, LooksIntoTheRemarkFolderOnlyForWhatAWriteCutShortLeft) {
  Program p;
  for (int i = 0; i < 40; ++i) p.Add(Sample("案" + std::to_string(i)));
  const auto before = Files(p.remarks);
  Looks& seen = Seen();
  seen.folder = p.remarks;
  auto open = [&] {
    seen.lists = 0;
    seen.stats = 0;
    seen.on = true;
    Restart(p);
    seen.on = false;
  };
  open();
  EXPECT_EQ(seen.lists.load(), 0);
  EXPECT_EQ(seen.stats.load(), 0);

  // A save killed while writing its remark file.
  const std::string part = p.remarks + "新_202403050807.rtf.part";
  WriteFileBytes((p.db + ".case"), "named\n+ " + p.remarks + "新_202403050807.rtf\n");
  WriteFileBytes(part, "{\\rtf1 half");
  open();
  EXPECT_EQ(seen.lists.load(), 1);
  EXPECT_LE(seen.stats.load(), 4) << "more than the leftover looked at";
  EXPECT_FALSE(fs::exists(part));
  EXPECT_FALSE(fs::exists((p.db + ".case")));
  EXPECT_TRUE(Files(p.remarks) == before);

  // Nor does it read every page of the store: its steps (each read of the
  // database one) stay the same with 25 times the cases.
  auto start = [&] {
    MRecordBase s;
    return s.OpenBase(p.db, true, p.app) == 0 ? 0 : 1;
  };
  const int small = faultsteps::CountSteps(start);
  AddMany(p, 1000);
  const int large = faultsteps::CountSteps(start);
  EXPECT_GT(small, 0);
  EXPECT_LE(large, small + 4) << "the opening reads more of a larger store";
}

// ---------------------------------------------------------------------------
// A journal a kill left

// A single-case operation killed at any of its steps: a kill before SQLite
// synced its journal leaves the journal with its header zeroed, one before
// anything was written into it leaves it empty; neither is another
// program's. The next start's backup, compaction and restore go on.
TEST(Journal, AJournalAKillLeftIsNoSignOfAnotherProgram) {
  auto p = FiveCases();
  Program other;
  AddMany(other, 3, "外");
  TempDir pristine;
  fs::copy(p->app, pristine.path(), fs::copy_options::recursive);
  const MRecordBase::RemarkWriter write = [](const std::string& path, std::string& error) {
    return WriteRemarkText(path, "新的评语", false, &error);
  };
  auto opened = [&](MRecordBase& s) { return s.OpenBase(p->db, false, p->app) == 0; };
  struct Op {
    const char* name;
    std::function<int()> run;
  };
  const Op ops[] = {
      {"存新",
       [&] {
         MRecordBase s;
         TRecordData r = Sample("新");
         std::string path;
         return opened(s) && s.AddCase(r, write, path) > 0 ? 0 : 1;
       }},
      {"存旧",
       [&] {
         MRecordBase s;
         TRecordData r;
         std::string path;
         if (!opened(s) || !s.GetRecord(2, r) || !s.RemarkPath(r.remarkFile, path)) return 1;
         r.matter = "改过的事";
         return s.ModifyCase(2, r, write, path) ? 0 : 2;
       }},
      {"删除案例",
       [&] {
         MRecordBase s;
         TRecordData r;
         std::string path;
         if (!opened(s) || !s.GetRecord(3, r) || !s.RemarkPath(r.remarkFile, path)) return 1;
         return s.DeleteCase(3, path) ? 0 : 2;
       }},
      {"类别改名",
       [&] {
         MRecordBase s;
         TClassMap map;
         std::vector<std::string> listed;
         if (!opened(s) || !map.Load(s, listed)) return 1;
         return map.MoveCases(s, "出行", "远行").empty() ? 0 : 2;
       }},
      {"导入",
       [&] {
         MRecordBase s;
         return opened(s) && s.ImportDb(other.db) == 3 ? 0 : 1;
       }},
  };
  for (const Op& op : ops) {
    SCOPED_TRACE(op.name);
    int journals = 0;
    const int steps = faultsteps::KillLoop(
        1000,
        [&] {
          fs::remove_all(p->dir.path());
          fs::copy(pristine.path(), p->dir.path(), fs::copy_options::recursive);
        },
        op.run,
        [&](int) {
          journals += fs::exists(p->db + "-journal");
          Restart(*p);
          TempDir backup;
          {
            MRecordBase s;
            ASSERT_TRUE(opened(s));
            EXPECT_TRUE(s.BackupData(backup.path())) << s.ErrorText;
          }
          {
            MRecordBase s;
            ASSERT_TRUE(opened(s));
            EXPECT_GT(s.CompactDb(), 0) << s.ErrorText;
          }
          MRecordBase s;
          ASSERT_TRUE(opened(s));
          EXPECT_TRUE(s.RestoreData(backup.path())) << s.ErrorText;
        });
    std::printf("[ journal ] %s: %d steps, each killed; a journal left by %d kills\n", op.name, steps, journals);
    EXPECT_GT(journals, 0);
  }
}

// ---------------------------------------------------------------------------
// Kills inside the next start's recovery

// An operation killed at a step, then the next start killed inside its
// recovery at a step of its own, then a start that runs to the end: the
// store holds the old values or the new, every case its remark file with
// its stored text, no remark file that no case names, and no note.
TEST(Recovery, KilledInsideTheNextStartIsFinishedByTheOneAfter) {
  auto p = FiveCases();
  Program other;
  AddMany(other, 3, "外");
  TempDir backup;
  ASSERT_TRUE(p->store.BackupData(backup.path()));
  p->Add(Sample("后加的"));
  ASSERT_TRUE(p->store.DeleteRecord(2));
  fs::remove(p->remarks + "人1_202103050807.rtf");
  TempDir pristine, killed;
  fs::copy(p->app, pristine.path(), fs::copy_options::recursive);
  auto lay = [&](const std::string& from) {
    fs::remove_all(p->dir.path());
    fs::copy(from, p->dir.path(), fs::copy_options::recursive);
  };
  const MRecordBase::RemarkWriter write = [](const std::string& path, std::string& error) {
    return WriteRemarkText(path, "新的评语", false, &error);
  };
  auto opened = [&](MRecordBase& s) { return s.OpenBase(p->db, false, p->app) == 0; };
  struct Op {
    const char* name;
    std::function<int()> run;
  };
  const Op ops[] = {
      {"存新",
       [&] {
         MRecordBase s;
         TRecordData r = Sample("新");
         r.remarkText = "新的评语";
         std::string path;
         return opened(s) && s.AddCase(r, write, path) > 0 ? 0 : 1;
       }},
      {"存旧",
       [&] {
         MRecordBase s;
         TRecordData r;
         std::string path;
         if (!opened(s) || !s.GetRecord(3, r) || !s.RemarkPath(r.remarkFile, path)) return 1;
         r.remarkText = "新的评语";
         return s.ModifyCase(3, r, write, path) ? 0 : 2;
       }},
      {"删除案例",
       [&] {
         MRecordBase s;
         TRecordData r;
         std::string path;
         if (!opened(s) || !s.GetRecord(4, r) || !s.RemarkPath(r.remarkFile, path)) return 1;
         return s.DeleteCase(4, path) ? 0 : 2;
       }},
      {"导入",
       [&] {
         MRecordBase s;
         return opened(s) && s.ImportDb(other.db) == 3 ? 0 : 1;
       }},
      {"还原",
       [&] {
         MRecordBase s;
         return opened(s) && s.RestoreData(backup.path()) ? 0 : 1;
       }},
      {"整理数据",
       [&] {
         MRecordBase s;
         return opened(s) && s.CompactDb() == 5 ? 0 : 1;
       }},
      {"删除案例数据",
       [&] {
         MRecordBase s;
         if (!opened(s)) return 1;
         s.ClearData();
         return 0;
       }},
  };
  auto start = [&] {
    MRecordBase s;
    return s.OpenBase(p->db, true, p->app) == 0 ? 0 : 1;
  };
  for (const Op& op : ops) {
    SCOPED_TRACE(op.name);
    lay(pristine.path());
    Restart(*p);
    const std::string before = Dump(p->db);
    lay(pristine.path());
    ASSERT_EQ(RunInChild(op.run), 0);
    Restart(*p);
    const std::string after = Dump(p->db);
    int chains = 0, recoverySteps = 0;
    const int steps = faultsteps::KillLoop(
        8, [&] { lay(pristine.path()); }, op.run, [&](int k) {
          fs::remove_all(killed.path());
          fs::copy(p->app, killed.path(), fs::copy_options::recursive);
          const int n = faultsteps::CountSteps(start);
          recoverySteps = std::max(recoverySteps, n);
          for (int j : faultsteps::Spread(n, 6)) {
            SCOPED_TRACE("killed at step " + std::to_string(k) + ", the next start at its step " + std::to_string(j));
            lay(killed.path());
            EXPECT_EQ(faultsteps::RunKilledAt(j, start), faultsteps::kKilled);
            Restart(*p);
            ++chains;
            EXPECT_EQ(RawDb(p->db).One("PRAGMA integrity_check"), "ok");
            const std::string now = Dump(p->db);
            EXPECT_TRUE(now == before || now == after) << "neither the old values nor the new";
            EXPECT_EQ(StrayOrWrongRemarks(*p), "");
            EXPECT_EQ(OtherFilesOfDat(*p), "");
          }
        });
    std::printf("[ recovery kills ] %s: %d steps, 8 kills, at most %d steps of the next start, %d chains\n", op.name,
                steps, recoverySteps, chains);
  }
}
