// A damaged store at the level of the store: what the program's start reads
// (the opening, the newest ids, the tree's cases, the check of every page
// after it) either gives every case or says that the file is damaged, and
// nothing writes into the file, before or after the damage is known.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "cases/caseloader.h"
#include "cases/recordsql.h"
#include "cases/casetree.h"
#include "cases/storefiles.h"
#include "storetestutil.h"

using namespace storetest;
namespace fs = std::filesystem;

namespace {

constexpr size_t kPage = 4096;  // bytes, SQLite's default page
constexpr int kCases = 30;

// 30 cases with remarks long enough to fill several pages.
std::string ThirtyCases(Program& p) {
  for (int i = 0; i < kCases; ++i) {
    TRecordData r = Sample("案" + std::to_string(i));
    r.remarkText = std::string(300, static_cast<char>('a' + i % 26));
    p.Add(r, false);
  }
  return ReadFileBytes(p.db);
}

// The start's reads, as the window makes them. "" when every case came
// back, else the first text that said why not.
std::string StartReads(Program& p) {
  MRecordBase& s = p.store;
  if (s.OpenBase(p.db, true, p.app) != 0) return s.ErrorText;
  std::vector<int> ids;
  if (!s.ReadCaseIds(ids, true, 1000)) return s.ErrorText;
  std::vector<TCusTreeItem> items;
  std::vector<std::string> classes;
  if (!ReadTreeItems(s, ids, 0, GetBaiJiaXing(), items, classes)) return s.ErrorText;
  const TStoreCheckResult check = CheckWholeStore(p.db, p.app);
  if (check.damaged) {
    s.MarkDamaged();
    return check.error;
  }
  EXPECT_TRUE(check.checked) << check.error;
  return items.size() == static_cast<size_t>(kCases) ? std::string() : "only " + std::to_string(items.size());
}

// Every write of a store known to be damaged is refused with the reason.
void ExpectWritesRefused(Program& p) {
  MRecordBase& s = p.store;
  ASSERT_TRUE(s.Damaged());
  auto refused = [&](const char* what) {
    EXPECT_NE(s.ErrorText.find("损坏"), std::string::npos) << what << ": " << s.ErrorText;
  };
  TRecordData r = Sample("新");
  EXPECT_EQ(s.AddRecord(r), -1);
  refused("add");
  EXPECT_FALSE(s.CanAddCase());
  refused("can add");
  EXPECT_FALSE(s.ModifyRecord(1, r));
  refused("modify");
  EXPECT_FALSE(s.DeleteRecord(1));
  refused("delete");
  EXPECT_FALSE(s.SetClassList({"出行"}));
  refused("classes");
  std::string path;
  const auto write = [](const std::string&, std::string&) { return true; };
  EXPECT_EQ(s.AddCase(r, write, path), -1);
  refused("save new");
  EXPECT_FALSE(s.ModifyCase(1, r, write, path));
  refused("save old");
  EXPECT_FALSE(s.DeleteCase(1, ""));
  refused("delete case");
  EXPECT_EQ(s.CompactDb(), 0);
  refused("compact");
  EXPECT_EQ(s.ImportDb(p.app + "none.db"), 0);
  refused("import");
  TempDir backup;
  EXPECT_FALSE(s.BackupData(backup.path()));
  refused("backup");
}

}  // namespace

// Each page zeroed or overwritten with random bytes, each pair swapped.
TEST(DamagedStore, EveryPageShapeIsReadWholeOrSaidDamagedAndNeverWritten) {
  Program p;
  const std::string good = ThirtyCases(p);
  const size_t pages = good.size() / kPage;
  ASSERT_GE(pages, 5u);
  std::mt19937 rng(20240305);
  std::vector<std::pair<std::string, std::string>> shapes;
  for (size_t a = 0; a < pages; ++a) {
    std::string zeroed = good, random = good;
    for (size_t i = a * kPage; i < (a + 1) * kPage; ++i) {
      zeroed[i] = 0;
      random[i] = static_cast<char>(rng());
    }
    shapes.emplace_back("page " + std::to_string(a + 1) + " zeroed", zeroed);
    shapes.emplace_back("page " + std::to_string(a + 1) + " random", random);
    for (size_t b = a + 1; b < pages; ++b) {
      std::string swapped = good;
      std::copy_n(good.begin() + static_cast<long>(a * kPage), kPage, swapped.begin() + static_cast<long>(b * kPage));
      std::copy_n(good.begin() + static_cast<long>(b * kPage), kPage, swapped.begin() + static_cast<long>(a * kPage));
      shapes.emplace_back("pages " + std::to_string(a + 1) + " and " + std::to_string(b + 1) + " swapped", swapped);
    }
  }
  for (const auto& [name, bytes] : shapes) {
    SCOPED_TRACE(name);
    WriteFileBytes(p.db, bytes);
    const std::string why = StartReads(p);
    ASSERT_FALSE(why.empty()) << "shown as whole";
    EXPECT_NE(why.find("损坏"), std::string::npos) << why;
    if (p.store.Damaged()) ExpectWritesRefused(p);
    EXPECT_TRUE(ReadFileBytes(p.db) == bytes) << "the file was written";
    EXPECT_FALSE(fs::exists(p.db + "-journal"));
  }
}

// A start that has work which writes (a note of an operation cut short)
// checks every page first: a store whose flat reads pass is refused whole
// and the note waits.
TEST(DamagedStore, TheStartsOwnWritesWaitForTheCheck) {
  Program p;
  const std::string good = ThirtyCases(p);
  std::string swapped = good;  // two case pages: the table list and case_extra read well
  std::copy_n(good.begin() + 3 * kPage, kPage, swapped.begin() + 4 * kPage);
  std::copy_n(good.begin() + 4 * kPage, kPage, swapped.begin() + 3 * kPage);
  WriteFileBytes(p.db, swapped);
  MRecordBase flat;
  ASSERT_EQ(flat.OpenBase(p.db, false, p.app), 0) << flat.ErrorText;
  const std::string note = p.db + ".rebuild";
  storefiles::NoteBegin(note, "rebuild");
  MRecordBase s;
  EXPECT_EQ(s.OpenBase(p.db, true, p.app), -1);
  EXPECT_EQ(s.ErrorText, "案例数据库文件已经损坏，程序没有改动它，请用备份还原！");
  EXPECT_TRUE(fs::exists(note));
  EXPECT_TRUE(ReadFileBytes(p.db) == swapped);
}

// Bytes overwritten anywhere in the file, a few at a time.
TEST(DamagedStore, RandomMutationsAreReadWholeOrSaidDamagedAndNeverWritten) {
  Program p;
  const std::string good = ThirtyCases(p);
  std::mt19937 rng(7);
  int damaged = 0;
  for (int run = 0; run < 150; ++run) {
    std::string bytes = good;
    const size_t at = rng() % bytes.size();
    const size_t length = 1 + rng() % 64;
    for (size_t i = at; i < std::min(bytes.size(), at + length); ++i) bytes[i] = static_cast<char>(rng());
    SCOPED_TRACE("run " + std::to_string(run) + ": " + std::to_string(length) + " bytes at " + std::to_string(at));
    WriteFileBytes(p.db, bytes);
    const std::string why = StartReads(p);
    if (!why.empty()) {
      ++damaged;
      EXPECT_NE(why.find("损坏"), std::string::npos) << why;
      if (p.store.Damaged()) ExpectWritesRefused(p);
    }
    EXPECT_TRUE(ReadFileBytes(p.db) == bytes) << "the file was written";
  }
  EXPECT_GT(damaged, 0);
}

// Refusals name their reason beside the text they always had.
TEST(Refusals, SayWhy) {
  // A folder where the database file should be.
  {
    Program p;
    const std::string folder = p.app + "dat/Other.db";
    fs::create_directories(folder);
    MRecordBase s;
    EXPECT_EQ(s.OpenBase(folder, true, p.app), -1);
    EXPECT_EQ(s.ErrorText, "无法创建或者打开数据库！（数据库的路径是一个文件夹：" + folder + "）");
  }
  // Imports: a source without its case_extra row, and one whose rows with
  // damaged ids are left out (the store says how many).
  Program p;
  p.Add(Sample("甲"));
  Program src;
  src.Add(Sample("乙"));
  src.Add(Sample("丙"));
  const std::string whole = ReadFileBytes(src.db);
  ASSERT_TRUE(RawDb(src.db).Exec("DELETE FROM case_extra"));
  EXPECT_EQ(p.store.ImportDb(src.db), 0);
  EXPECT_EQ(p.store.ErrorText, "无法打开导入的数据库文件！（额外表 case_extra 中没有数据，找不到最后的案例编号）");
  WriteFileBytes(src.db, whole);
  ASSERT_TRUE(RawDb(src.db).Exec("INSERT INTO case_data (id, name) VALUES (2147483647, '坏'), (-3, '坏')"));
  EXPECT_EQ(p.store.ImportDb(src.db), 2) << p.store.ErrorText;
  EXPECT_EQ(p.store.ImportSkipped, 2);
  // A journal left beside a source opened for reading only.
  EXPECT_NE(recordsql::SqlReason(SQLITE_READONLY_ROLLBACK).find("-journal"), std::string::npos);
}
