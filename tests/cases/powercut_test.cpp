// Every operation on the case store under simulated power cuts: cut at
// steps spread over its whole run, once after it and once after a later
// commit of the store, with only what was synced left on the disk
// (powercut.h), the program's next start must find
// no case lost or doubled, every case's remark file holding its stored
// text, a sound SQLite file in rollback-journal mode, and the store
// still keeping a commit through the next power cut.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "cases/classmap.h"
#include "cases/recordbase.h"
#include "cases/remarkfile.h"
#include "platform/rtf.h"
#include "powercut.h"
#include "storetestutil.h"

namespace fs = std::filesystem;
using namespace storetest;

namespace {

const bool kInstalled = (faultsteps::Install(), true);

// Cut points per operation inside its run (besides the cuts after it).
constexpr int kTrials = 16;

// The program folder, which is the whole disk of the power cut, and a copy
// of the fixture to lay out afresh before every run.
struct Disk {
  TempDir root;
  std::string app = root.path() + "/";
  std::string db = app + "dat/Kavro.db";
  std::string remarks = app + "Kavro_f/";
  TempDir pristine;
  TempDir logs;
  // Remark files an operation leaves when no case names them any more.
  std::set<std::string> unnamedStay;

  Disk() {
    fs::create_directories(app + "dat");
    fs::create_directories(remarks);
  }
  // What is in folder from, in place of what is in folder to.
  static void CopyOver(const fs::path& from, const fs::path& to) {
    for (auto& e : fs::directory_iterator(to)) fs::remove_all(e.path());
    for (auto& e : fs::directory_iterator(from))
      fs::copy(e.path(), to / e.path().filename(), fs::copy_options::recursive);
  }
  void Keep() const { CopyOver(root.path(), pristine.path()); }
  void Reset() const { CopyOver(pristine.path(), root.path()); }
  void WriteRemark(const std::string& base, const std::string& text) const {
    RichDocument doc;
    doc.Append(text);
    WriteFileBytes(remarks + base + ".rtf", WriteRtf(doc));
  }
};

// The remark file of every case as the program writes one.
void AddCases(const Disk& d, const std::vector<TRecordData>& cases) {
  MRecordBase s;
  ASSERT_EQ(s.OpenBase(d.db, false, d.app), 0) << s.ErrorText;
  ASSERT_TRUE(s.OpenDb());
  ASSERT_TRUE(s.BeginTransaction());
  for (TRecordData r : cases) {
    ASSERT_GT(s.AddRecordNoOpen(r), 0);
    d.WriteRemark(r.remarkFile, r.remarkText);
  }
  ASSERT_TRUE(s.CommitTransaction());
  s.CloseDb();
}

// Eight cases in three classes, ids 1..8.
std::vector<TRecordData> EightCases() {
  const char* classes[] = {"出行", "疾病", "出行", "婚姻", "出行", "疾病", "天气", "出行"};
  std::vector<TRecordData> out;
  for (int i = 0; i < 8; ++i) {
    TRecordData r = Sample("人" + std::to_string(i), classes[i], 2010 + i);
    r.remarkText = "第" + std::to_string(i) + "个案例的评语，" + std::string(200 + 40 * i, 'a' + i);
    out.push_back(r);
  }
  return out;
}

// What every cut must leave, seen through the program's own opening: a
// sound store in rollback-journal mode, no case twice, and every case's
// remark file holding its stored text. The store's values afterwards.
std::string OpenAndCheck(const Disk& d, bool converts = false) {
  {
    MRecordBase s;
    const int r = s.OpenBase(d.db, true, d.app);
    EXPECT_TRUE(r == 0 || (converts && r == 1)) << r << " " << s.ErrorText;
  }
  RawDb raw(d.db);
  EXPECT_EQ(raw.One("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(raw.One("PRAGMA journal_mode"), "delete");
  const std::string head = ReadFileBytes(d.db).substr(0, 20);
  EXPECT_TRUE(head.size() == 20 && head[18] == 1 && head[19] == 1) << "not a rollback-journal file";
  EXPECT_FALSE(fs::exists(d.db + "-wal"));
  EXPECT_EQ(raw.One("SELECT count(*) = count(DISTINCT name || remarkFile) FROM case_data"), "1") << "a case twice";
  const auto files = raw.Column("SELECT remarkFile FROM case_data ORDER BY id");
  const auto texts = raw.Column("SELECT remarkText FROM case_data ORDER BY id");
  std::string wrong;
  for (size_t i = 0; i < files.size(); ++i) {
    std::string text;
    const std::string path = d.remarks + files[i] + ".rtf";
    if (!fs::exists(path)) wrong += " missing:" + files[i];
    else if (fs::file_size(path) == 0) wrong += " empty:" + files[i];
    else if (!ReadRemarkPlainText(path, text) || text != texts[i]) wrong += " different:" + files[i];
  }
  EXPECT_EQ(wrong, "") << "remark files of the stored cases";
  // What the user deleted stays deleted: no file is left that no case names.
  std::set<std::string> named;
  for (const std::string& f : files) named.insert(f + ".rtf");
  std::string strays;
  if (fs::is_directory(d.remarks))
    for (auto& e : fs::directory_iterator(d.remarks))
      if (!named.count(e.path().filename().string()) && !d.unnamedStay.count(e.path().filename().string()))
        strays += " " + e.path().filename().string();
  EXPECT_EQ(strays, "") << "remark files no case names";
  return Dump(d.db);
}

// Where two store values part, shortly (a whole dump is too long to read).
std::string Against(const std::string& now, const std::string& wanted) {
  size_t a = 0, line = 1;
  while (a < now.size() && a < wanted.size() && now[a] == wanted[a]) line += now[a++] == '\n';
  const size_t from = now.rfind('\n', a == 0 ? 0 : a - 1);
  const size_t start = from == std::string::npos ? 0 : from + 1;
  return "line " + std::to_string(line) + ": " + now.substr(start, 60) + " ... against " +
         wanted.substr(start, 60);
}

// A case added after the cut keeps through the next one: the store's
// commits still reach the disk.
void NextCommitSurvives(const Disk& d) {
  const std::string log = d.logs.File("next");
  const std::string before = RawDb(d.db).One("SELECT count(*) FROM case_data");
  const int status = powercut::RunCut(0, d.root.path(), log, [&] {
    MRecordBase s;
    if (s.OpenBase(d.db, false, d.app) != 0) return 1;
    TRecordData r = Sample("后来的");
    return s.AddRecord(r) > 0 ? 0 : 2;
  });
  ASSERT_EQ(status, 0);
  powercut::Durable durable;
  ASSERT_TRUE(powercut::ReadLog(log, durable));
  powercut::Rebuild(d.root.path(), durable, false);
  MRecordBase s;
  ASSERT_EQ(s.OpenBase(d.db, true, d.app), 0) << s.ErrorText;
  EXPECT_EQ(RawDb(d.db).One("SELECT count(*) FROM case_data"), std::to_string(std::stoi(before) + 1))
      << "a commit after the cut did not survive the next one";
}

// The values of the program's opening of the fixture untouched, and after a
// whole run of op.
struct States {
  std::string before, after;
};

States Outcomes(const Disk& d, const std::function<int()>& op, bool converts = false) {
  States s;
  d.Reset();
  s.before = OpenAndCheck(d, converts);
  d.Reset();
  EXPECT_EQ(RunInChild(op), 0);
  s.after = OpenAndCheck(d, converts);
  // A conversion is made by the opening itself.
  if (!converts) {
    EXPECT_TRUE(s.before != s.after);
  }
  return s;
}

// A later commit of the store, as the user's next save would make one (a
// class added to the list): it syncs the database's folder again.
std::function<int()> LaterCommit(const Disk& d) {
  return [&d] {
    MRecordBase s;
    std::vector<std::string> list;
    if (s.OpenBase(d.db, false, d.app) != 0 || !s.GetClassList(list)) return 11;
    list.push_back("后来的类别");
    return s.SetClassList(list) ? 0 : 12;
  };
}

// The values of the program's opening after a whole run of op and, when
// given, of then().
std::string ValuesAfter(const Disk& d, const std::function<int()>& op, const std::function<int()>& then = nullptr,
                        bool converts = false) {
  d.Reset();
  EXPECT_EQ(RunInChild([&] {
              const int rc = op();
              return rc != 0 || !then ? rc : then();
            }),
            0);
  return OpenAndCheck(d, converts);
}

// The next start, and a commit after it (the user's next save).
std::function<int()> NextStart(const Disk& d) {
  return [&d] {
    {
      MRecordBase s;
      const int rc = s.OpenBase(d.db, true, d.app);
      if (rc != 0 && rc != 1) return 21;
    }
    return LaterCommit(d)();
  };
}

struct Frame {
  bool converts = false;           // the operation is the opening's conversion
  std::function<int()> firstStep;  // the first of two commits, whose values may stand alone
  // Looks further at what a cut left, given the values after the opening.
  std::function<void(const powercut::Cut&, const std::string&)> more;
  int trials = kTrials;  // cut points inside the run
};

// The common frame: op cut all over; each cut leaves the old values or the
// new ones (the new ones when it came after the whole run), or those of
// the first step alone when op is two commits, and what OpenAndCheck asks.
// Reports how many cuts were made.
void CutEverywhere(const char* name, Disk& d, const std::function<int()>& op, const Frame& frame = Frame()) {
  const bool converts = frame.converts;
  const std::function<int()>& firstStep = frame.firstStep;
  d.Keep();
  const States s = Outcomes(d, op, converts);
  std::string between = s.before;
  if (firstStep) {
    d.Reset();
    EXPECT_EQ(RunInChild(firstStep), 0);
    between = OpenAndCheck(d);
  }
  const std::string later = ValuesAfter(d, op, LaterCommit(d), converts);
  int olds = 0, news = 0;
  const int runs = powercut::CutLoop(
      frame.trials, d.root.path(), [&] { d.Reset(); }, op,
      [&](const powercut::Cut& cut) {
        const std::string now = OpenAndCheck(d, converts);
        if (cut.recovered) return;  // the start and its commit: only what OpenAndCheck asks
        if (cut.later) {
          EXPECT_TRUE(now == later) << "a later commit lost what the operation left: " << Against(now, later);
          return;
        }
        olds += now == s.before;
        news += now == s.after;
        EXPECT_TRUE(now == s.before || now == s.after || now == between)
            << "values neither the old nor the new: " << Against(now, s.after);
        if (frame.more) frame.more(cut, now);
        if (cut.finished()) {
          EXPECT_TRUE(now == s.after) << "what the operation reported done did not last: " << Against(now, s.after);
          if (!cut.torn && !cut.later) NextCommitSurvives(d);
        }
      },
      LaterCommit(d), NextStart(d));
  std::printf("[ power cuts ] %s: %d cut runs; layouts with the old values %d, with the new %d\n", name, runs, olds,
              news);
  EXPECT_GT(news, 0);
}

MRecordBase::RemarkWriter Writer(const std::string& text) {
  return [text](const std::string& path, std::string& error) {
    RichDocument doc;
    doc.Append(text);
    return WriteRemarkFile(path, doc, false, &error);
  };
}

class PowerCut : public ::testing::Test {
 protected:
  void SetUp() override { AddCases(d, EightCases()); }
  Disk d;
};

}  // namespace

// ---------------------------------------------------------------------------
// Single cases

TEST_F(PowerCut, SaveNew) {
  CutEverywhere("存新", d, [&] {
    MRecordBase s;
    if (s.OpenBase(d.db, false, d.app) != 0) return 1;
    TRecordData r = Sample("新", "出行");
    r.remarkText = "新的评语";
    std::string path;
    return s.AddCase(r, Writer(r.remarkText), path) > 0 ? 0 : 2;
  });
}

// The first 存新 of a program folder that ships without its remark folder:
// the folder the save makes lasts with the case.
TEST(PowerCutFresh, FirstSaveNewMakesTheRemarkFolder) {
  Disk d;
  fs::remove_all(d.remarks);
  CutEverywhere("存新（无评语文件夹）", d, [&] {
    MRecordBase s;
    if (s.OpenBase(d.db, false, d.app) != 0) return 1;
    TRecordData r = Sample("新", "出行");
    r.remarkText = "新的评语";
    std::string path;
    return s.AddCase(r, Writer(r.remarkText), path) > 0 ? 0 : 2;
  });
}

TEST_F(PowerCut, SaveOld) {
  CutEverywhere("存旧", d, [&] {
    MRecordBase s;
    if (s.OpenBase(d.db, false, d.app) != 0) return 1;
    TRecordData r;
    std::string path;
    if (!s.GetRecord(2, r) || !s.RemarkPath(r.remarkFile, path)) return 2;
    r.matter = "改过的事";
    r.remarkText = "改过的评语";
    return s.ModifyCase(2, r, Writer(r.remarkText), path) ? 0 : 3;
  });
}

TEST_F(PowerCut, DeleteCase) {
  CutEverywhere("删除案例", d, [&] {
    MRecordBase s;
    if (s.OpenBase(d.db, false, d.app) != 0) return 1;
    TRecordData r;
    std::string path;
    if (!s.GetRecord(3, r) || !s.RemarkPath(r.remarkFile, path)) return 2;
    return s.DeleteCase(3, path) ? 0 : 3;
  }, {false, nullptr, nullptr, 1000});  // every step: the delete's commit and its removal are a few steps apart
}

// ---------------------------------------------------------------------------
// The class editor: a class renamed, a class deleted with its cases; the
// list is written when the editor closes.

// One command of the class editor on class cls (to target: a rename; none:
// a delete), then, when whole, the class list written as the editor writes
// it at its closing.
std::function<int()> ClassCommand(const Disk& d, const std::string& cls, const std::string& target, bool whole) {
  return [&d, cls, target, whole] {
    MRecordBase s;
    if (s.OpenBase(d.db, false, d.app) != 0) return 1;
    TClassMap map;
    std::vector<std::string> listed;
    if (!map.Load(s, listed)) return 2;
    if (!(target.empty() ? map.DeleteCases(s, cls) : map.MoveCases(s, cls, target)).empty()) return 3;
    if (!whole) return 0;
    std::vector<std::string> list;
    for (const std::string& c : listed)
      if (c != cls) list.push_back(c);
      else if (!target.empty()) list.push_back(target);
    return s.SetClassList(list) ? 0 : 4;
  };
}

TEST_F(PowerCut, ClassRename) {
  CutEverywhere("类别改名", d, ClassCommand(d, "出行", "远行", true), {false, ClassCommand(d, "出行", "远行", false), nullptr});
}

TEST_F(PowerCut, ClassDelete) {
  // The class editor deletes the rows of the class only.
  d.unnamedStay = {"人1_201103050807.rtf", "人5_201503050807.rtf"};
  CutEverywhere("类别删除", d, ClassCommand(d, "疾病", "", true), {false, ClassCommand(d, "疾病", "", false), nullptr});
}

// ---------------------------------------------------------------------------
// Whole-store operations

TEST_F(PowerCut, Import) {
  // The source: a store of its own beside the program folder's, one of its
  // names taken here already.
  const std::string src = d.app + "src/Kavro.db";
  fs::create_directories(d.app + "src");
  {
    MRecordBase s;
    ASSERT_EQ(s.OpenBase(src, false, d.app + "src/"), 0);
    for (int i = 0; i < 10; ++i) {
      TRecordData r = Sample(i == 0 ? "人1" : "导" + std::to_string(i), "我的", i == 0 ? 2011 : 2000 + i);
      r.remarkText = "导入的评语" + std::to_string(i);
      ASSERT_GT(s.AddRecord(r), 0);
    }
  }
  CutEverywhere("导入", d, [&] {
    MRecordBase s;
    if (s.OpenBase(d.db, false, d.app) != 0) return 1;
    return s.ImportDb(src) == 10 ? 0 : 2;
  });
}

// The older case file dat/Kavro.dat, converted by the program's opening.
TEST_F(PowerCut, OldFileConversion) {
  std::string data;
  for (int i = 0; i < 12; ++i) {
    std::string b(196, '\0');
    auto put = [&](size_t at, const std::string& s) { std::memcpy(b.data() + at, s.data(), s.size()); };
    auto put16 = [&](size_t at, int v) {
      b[at] = static_cast<char>(v & 0xFF);
      b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    // Every fourth name holds a blank, which the conversion cleans (and the
    // remark goes to the new name); every third record has no remark file.
    put(5, (i % 4 == 0 ? "old " : "old") + std::to_string(i));
    put(16, "chuxing");
    put16(30, 2008);
    put16(32, 8);
    put16(34, 1 + i);
    put16(36, 20);
    put16(38, 8);
    put(68, "beijing");
    put(119, "r" + std::to_string(i));
    put16(150, 1970);
    put(152, "matter");
    data += b;
    if (i % 3 != 0) d.WriteRemark("r" + std::to_string(i), "旧的评语" + std::to_string(i));
  }
  WriteFileBytes(d.app + "dat/Kavro.dat", data);
  CutEverywhere(
      "旧版数据转换", d,
      [&] {
        MRecordBase s;
        return s.OpenBase(d.db, true, d.app) == 1 ? 0 : 1;
      },
      {true, nullptr, nullptr});
}

// A backup into a folder that holds an older one: the live store never
// changes, and the folder holds the older backup as it was or the new one
// whole, never one that restore refuses, and nothing else of this one.
TEST_F(PowerCut, Backup) {
  const std::string target = d.app + "bk/";
  fs::create_directories(target);
  {
    MRecordBase s;
    ASSERT_EQ(s.OpenBase(d.db, false, d.app), 0);
    ASSERT_TRUE(s.BackupData(target));
  }
  // The store moves on after the older backup.
  AddCases(d, {Sample("后一", "出行", 2030), Sample("后二", "出行", 2031)});
  d.WriteRemark("人0_201003050807", "改过的评语");
  ASSERT_TRUE(RawDb(d.db).Exec("UPDATE case_data SET remarkText = '改过的评语' WHERE id = 1"));
  const std::string values = Dump(d.db);
  const std::string olderValues = Dump(target + "Kavro.db");
  const auto remarks = Files(d.remarks);
  const auto olderRemarks = Files(target + "Kavro_f");
  auto op = [&] {
    MRecordBase s;
    if (s.OpenBase(d.db, false, d.app) != 0) return 1;
    return s.BackupData(target) ? 0 : 2;
  };
  d.Keep();
  const std::string later = ValuesAfter(d, op, LaterCommit(d));
  int whole = 0, older = 0;
  const int runs = powercut::CutLoop(
      kTrials, d.root.path(), [&] { d.Reset(); }, op, [&](const powercut::Cut& cut) {
        EXPECT_TRUE(OpenAndCheck(d) == (cut.later ? later : values)) << "the store changed";
        std::string others;
        for (auto& e : fs::directory_iterator(target))
          if (e.path().filename() != "Kavro.db" && e.path().filename() != "Kavro_f") others += " " + e.path().filename().string();
        EXPECT_EQ(others, "") << "left in the backup folder";
        auto files = Files(target + "Kavro_f");
        const std::string v = Dump(target + "Kavro.db");
        const bool now = v == values && files == [&] {
          auto f = remarks;
          f["save.txt"] = "save\r\n";
          return f;
        }();
        const bool old = v == olderValues && files == olderRemarks;
        EXPECT_TRUE(now || old) << "neither the older backup nor the new one whole";
        whole += now;
        older += old;
        if (cut.finished()) {
          EXPECT_TRUE(now) << "the backup reported done did not last";
        }
      },
      LaterCommit(d));
  std::printf("[ power cuts ] 备份: %d cut runs (new backup %d, older %d)\n", runs, whole, older);
  EXPECT_GT(whole, 0);
  EXPECT_GT(older, 0);
}

// A backup in bk/ of the store as it is now, its remark files in bold (a
// file written anew from the plain text would differ), then the store
// moves on; missing: a remark file the backup lacks, for the restore to
// write from the stored text.
std::string BackupThenMoveOn(const Disk& d, const std::string& missing) {
  const std::string source = d.app + "bk/";
  fs::create_directories(source);
  {
    MRecordBase s;
    EXPECT_EQ(s.OpenBase(d.db, false, d.app), 0);
    EXPECT_TRUE(s.BackupData(source));
  }
  RawDb raw(source + "Kavro.db");
  const auto files = raw.Column("SELECT remarkFile FROM case_data ORDER BY id");
  const auto texts = raw.Column("SELECT remarkText FROM case_data ORDER BY id");
  for (size_t i = 0; i < files.size(); ++i) {
    RichDocument doc;
    doc.InsertAttr().bold = true;
    doc.Append(texts[i]);
    WriteFileBytes(source + "Kavro_f/" + files[i] + ".rtf", WriteRtf(doc));
  }
  if (!missing.empty()) fs::remove(source + "Kavro_f/" + missing + ".rtf");
  AddCases(d, {Sample("后一", "出行", 2030), Sample("后二", "出行", 2031)});
  d.WriteRemark("人0_201003050807", "改过的评语");
  EXPECT_TRUE(RawDb(d.db).Exec("UPDATE case_data SET remarkText = '改过的评语' WHERE id = 1"));
  return source;
}

void CutRestore(const char* name, Disk& d, const std::string& source) {
  const auto backed = Files(source + "Kavro_f");
  Frame frame;
  frame.more = [&](const powercut::Cut&, const std::string&) {
    // The backup's own files, not ones written anew, once it is restored.
    if (Dump(d.db) != Dump(source + "Kavro.db")) return;
    for (auto& [file, bytes] : backed)
      if (file != "save.txt") {
        EXPECT_EQ(ReadFileBytes(d.remarks + file), bytes) << file;
      }
  };
  CutEverywhere(
      name, d,
      [&] {
        MRecordBase s;
        if (s.OpenBase(d.db, false, d.app) != 0) return 1;
        return s.RestoreData(source) ? 0 : 2;
      },
      frame);
}

TEST_F(PowerCut, Restore) { CutRestore("还原", d, BackupThenMoveOn(d, "")); }

// A restore whose backup lacks a remark file writes it from the stored text.
TEST_F(PowerCut, RestoreWritingAMissingRemark) {
  CutRestore("还原（补写评语文件）", d, BackupThenMoveOn(d, "人4_201403050807"));
}

TEST_F(PowerCut, Compact) {
  {
    MRecordBase s;
    ASSERT_EQ(s.OpenBase(d.db, false, d.app), 0);
    ASSERT_TRUE(s.DeleteRecord(2));
    ASSERT_TRUE(s.DeleteRecord(5));
    fs::remove(d.remarks + "人1_201103050807.rtf");
    fs::remove(d.remarks + "人4_201403050807.rtf");
  }
  CutEverywhere("整理数据", d, [&] {
    MRecordBase s;
    if (s.OpenBase(d.db, false, d.app) != 0) return 1;
    return s.CompactDb() == 6 ? 0 : 2;
  });
}

// The export goes into a folder of the user's: the store never changes,
// and the file there is whole or not there at all.
TEST_F(PowerCut, Export) {
  const std::string out = d.app + "out/";
  fs::create_directories(out);
  const std::string file = out + "导出.db";
  const std::string values = Dump(d.db);
  auto op = [&] {
    MRecordBase s;
    if (s.OpenBase(d.db, false, d.app) != 0) return 1;
    return s.ExportDb(file, {"出行", "天气"}, false) == 5 ? 0 : 2;
  };
  d.Keep();
  d.Reset();
  ASSERT_EQ(RunInChild(op), 0);
  const std::string exported = Dump(file);
  const std::string later = ValuesAfter(d, op, LaterCommit(d));
  int made = 0, none = 0;
  const int runs = powercut::CutLoop(
      kTrials, d.root.path(), [&] { d.Reset(); }, op, [&](const powercut::Cut& cut) {
        EXPECT_TRUE(OpenAndCheck(d) == (cut.later ? later : values)) << "the store changed";
        if (fs::exists(file)) {
          ++made;
          EXPECT_EQ(RawDb(file).One("PRAGMA integrity_check"), "ok");
          EXPECT_TRUE(Dump(file) == exported) << Against(Dump(file), exported);
        } else {
          ++none;
          EXPECT_FALSE(cut.finished()) << "the export reported done did not last";
        }
      },
      LaterCommit(d));
  std::printf("[ power cuts ] 导出: %d cut runs (file whole %d, none %d)\n", runs, made, none);
  EXPECT_GT(made, 0);
}

TEST_F(PowerCut, DeleteAll) {
  CutEverywhere("删除案例数据", d, [&] {
    MRecordBase s;
    if (s.OpenBase(d.db, false, d.app) != 0) return 1;
    s.ClearData();
    return 0;
  });
}

// The rebuild of missing remark files that a restore or a conversion left
// to the next start (its note is there): the start writes them, also into
// a remark folder that is gone and that it makes anew.
TEST_F(PowerCut, RemarkRebuild) {
  TempDir whole;  // the eight cases with all their files, for each row to start from
  Disk::CopyOver(d.root.path(), whole.path());
  for (bool folderGone : {false, true}) {
    SCOPED_TRACE(folderGone ? "the remark folder gone" : "some remark files missing or empty");
    Disk::CopyOver(whole.path(), d.root.path());
    if (folderGone) {
      fs::remove_all(d.remarks);
    } else {
      fs::remove(d.remarks + "人1_201103050807.rtf");
      fs::remove(d.remarks + "人6_201603050807.rtf");
      WriteFileBytes(d.remarks + "人3_201303050807.rtf", "");
    }
    WriteFileBytes(d.db + ".rebuild", "rebuild\n");
    d.Keep();
    const std::string values = Dump(d.db);
    auto op = [&] {
      MRecordBase s;
      return s.OpenBase(d.db, true, d.app);
    };
    const std::string later = ValuesAfter(d, op, LaterCommit(d));
    const int runs = powercut::CutLoop(
        kTrials, d.root.path(), [&] { d.Reset(); }, op,
        [&](const powercut::Cut& cut) {
          const std::string now = OpenAndCheck(d);
          EXPECT_TRUE(now == (cut.later ? later : values)) << Against(now, cut.later ? later : values);
        },
        LaterCommit(d));
    std::printf("[ power cuts ] 评语重建（%s）: %d cut runs\n", folderGone ? "评语文件夹不在" : "缺评语文件",
                runs);
  }
}
