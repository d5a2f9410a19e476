// The schema check of the case store: which files the opening takes as a
// case store (or makes one of), and which it refuses without writing a
// byte; and the same check on the source of a restore and of an import,
// before anything of the live store is replaced.
#include <gtest/gtest.h>

#include "cases/recordbase.h"
#include "faultsteps.h"
#include "storetestutil.h"

namespace fs = std::filesystem;
using namespace storetest;

namespace {

const bool kInstalled = (faultsteps::Install(), true);

constexpr char kCreateData[] =
    "CREATE TABLE case_data (id integer primary key, name char(20), sex integer, "
    "className char(20), dateY integer, dateNum char(30), dateStyle char(5), addrInd char(30), "
    "addrName varchar(150), addrNum char(40), remarkFile char(50), tag1 varchar(100), "
    "tag2 varchar(100), selPanel varchar(10), event varchar(150), juMode varchar(30), "
    "remarkText text)";
constexpr char kCreateExtra[] = "CREATE TABLE case_extra (PlatformId, verCode, primaryId, className, baseType)";
constexpr char kExtraRow[] = "INSERT INTO case_extra VALUES (0, 1000, 1, '出行', 'KavroData')";
constexpr char kCaseRow[] =
    "INSERT INTO case_data (id, name, className, remarkFile, remarkText) VALUES (1, '甲', '出行', '甲_1', '评')";

// The shape of case_data with one column left out.
std::string DataWithout(const std::string& column) {
  std::string cols;
  for (const char* c : MRecordBase::kColumnNames) {
    if (c == column) continue;
    if (!cols.empty()) cols += ", ";
    cols += c;
  }
  return "CREATE TABLE case_data (" + cols + ")";
}

// Files that hold tables of some other program, or ours in another shape.
struct Foreign {
  const char* what;
  std::vector<std::string> sql;
};

const std::vector<Foreign>& ForeignShapes() {
  static const std::vector<Foreign> shapes = {
      {"case_data of two columns", {"CREATE TABLE case_data (id integer primary key, name char(20))",
                                    "INSERT INTO case_data VALUES (5, 'x')"}},
      {"case_data without an id", {"CREATE TABLE case_data (a, b)", "INSERT INTO case_data VALUES (1, 2)"}},
      {"case_data without remarkText beside case_extra",
       {DataWithout("remarkText"), kCreateExtra, kExtraRow}},
      {"only case_extra", {kCreateExtra, kExtraRow}},
      {"case_extra without primaryId", {kCreateData, kCaseRow, "CREATE TABLE case_extra (className, baseType)",
                                        "INSERT INTO case_extra VALUES ('出行', 'KavroData')"}},
      {"only case_extra of another shape", {"CREATE TABLE case_extra (x)", "INSERT INTO case_extra VALUES (1)"}},
      {"other tables", {"CREATE TABLE photos (id integer primary key, data blob)",
                        "INSERT INTO photos VALUES (1, X'0102')"}},
      {"a view named case_data", {"CREATE VIEW case_data AS SELECT 1 AS id"}},
      {"an index and no table of ours", {"CREATE TABLE t (a)", "CREATE INDEX case_extra ON t (a)"}},
      // No table at all, but another program's mark on the file.
      {"no table, another program's user_version", {"PRAGMA user_version = 7"}},
      {"no table, another program's application_id", {"PRAGMA application_id = 1234567"}},
  };
  return shapes;
}

// An SQLite file made by running sql.
void MakeDb(const std::string& path, const std::vector<std::string>& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
  for (const std::string& s : sql)
    EXPECT_EQ(sqlite3_exec(db, s.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << s;
  sqlite3_close(db);
}

// 2,000 cases in one transaction, each with its remark file.
void AddTwoThousand(Program& p) {
  ASSERT_TRUE(p.store.OpenDb());
  ASSERT_TRUE(p.store.BeginTransaction());
  for (int i = 0; i < 2000; ++i) {
    TRecordData r = Sample("案" + std::to_string(i));
    ASSERT_GT(p.store.AddRecordNoOpen(r), 0) << p.store.ErrorText;
    p.WriteRemark(r.remarkFile, r.remarkText);
  }
  ASSERT_TRUE(p.store.CommitTransaction());
  p.store.CloseDb();
}

}  // namespace

// A foreign file put where the program looks for its store is refused,
// and not one byte of it changes: no table, class or row is added, not by
// the opening and not by any operation after it.
TEST(StoreSchema, ForeignFilesAreRefusedByteIdentical) {
  for (const Foreign& f : ForeignShapes()) {
    SCOPED_TRACE(f.what);
    Program p;
    fs::remove(p.db);
    MakeDb(p.db, f.sql);
    const std::string bytes = ReadFileBytes(p.db);
    const auto files = Files(p.app);
    MRecordBase b;
    EXPECT_EQ(b.OpenBase(p.db, true, p.app), -1);
    EXPECT_EQ(b.ErrorText, "这不是案例数据库（数据库的结构与案例数据库的不符），程序没有改动它！");
    TRecordData r = Sample("新");
    EXPECT_EQ(b.AddRecord(r), -1);
    EXPECT_FALSE(b.SetClassList({"出行"}));
    EXPECT_TRUE(ReadFileBytes(p.db) == bytes);
    EXPECT_TRUE(Files(p.app) == files);  // no journal, no remark folder content, nothing else
  }
}

// What the opening does take: a missing or empty file, or an SQLite file
// without any table and without another program's mark, becomes a new
// store; a case table of our shape
// without its extra table gets that table, with the cases kept; a store
// whose tables carry more than our columns is ours.
TEST(StoreSchema, NewFilesAndOurShapesAreOpened) {
  struct Case {
    const char* what;
    int bytes;  // -1: no file; 0: an empty file; 1: an SQLite file from sql
    std::vector<std::string> sql;
    int maxId;
  } cases[] = {
      {"no file", -1, {}, 0},
      {"an empty file", 0, {}, 0},
      {"an SQLite file without tables", 1, {"CREATE TABLE gone (a)", "DROP TABLE gone"}, 0},
      {"case_data of our shape alone", 1, {kCreateData, kCaseRow}, 1},
      {"our tables with a column more", 1,
       {kCreateData, "ALTER TABLE case_data ADD COLUMN later text", kCreateExtra, kExtraRow, kCaseRow}, 1},
      {"column names in another letter case", 1,
       {"CREATE TABLE case_data (ID integer primary key, NAME, SEX, CLASSNAME, DATEY, DATENUM, DATESTYLE, ADDRIND, "
        "ADDRNAME, ADDRNUM, REMARKFILE, TAG1, TAG2, SELPANEL, EVENT, JUMODE, REMARKTEXT)",
        "CREATE TABLE case_extra (platformid, VERCODE, PRIMARYID, CLASSNAME, BASETYPE)", kExtraRow, kCaseRow},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program p;
    fs::remove(p.db);
    if (c.bytes == 0) WriteFileBytes(p.db, "");
    if (c.bytes == 1) MakeDb(p.db, c.sql);
    MRecordBase b;
    ASSERT_EQ(b.OpenBase(p.db, true, p.app), 0) << b.ErrorText;
    EXPECT_EQ(b.GetMaxId(), c.maxId);
    std::vector<std::string> classes;
    EXPECT_TRUE(b.GetClassList(classes));
    EXPECT_TRUE(b.CheckBaseType(kCaseStoreType));
    TRecordData r = Sample("新");
    EXPECT_EQ(b.AddRecord(r), c.maxId + 1) << b.ErrorText;
  }
}

// A backup folder whose Kavro.db is not a case store of our shape is
// refused before anything is replaced: the 2,000 cases and their remark
// files stay as they were.
TEST(StoreSchema, RestoreRefusesABackupOfAnotherShape) {
  Program p;
  AddTwoThousand(p);
  const Snapshot before = p.Take();
  ASSERT_EQ(RawDb(p.db).One("SELECT COUNT(*) FROM case_data"), "2000");
  for (const Foreign& f : ForeignShapes()) {
    SCOPED_TRACE(f.what);
    TempDir backup;
    fs::create_directories(backup.File("Kavro_f"));
    MakeDb(backup.File("Kavro.db"), f.sql);
    WriteFileBytes(backup.File("Kavro_f/甲_1.rtf"), "{\\rtf1 a}");
    WriteFileBytes(backup.File("Kavro_f/save.txt"), "save\r\n");
    const auto backupFiles = Files(backup.path());
    EXPECT_FALSE(p.store.RestoreData(backup.path()));
    EXPECT_EQ(p.store.ErrorText, "备份里的数据库文件不是案例数据库（数据库的结构与案例数据库的不符），无法还原！");
    EXPECT_TRUE(p.Take() == before) << f.what;
    EXPECT_TRUE(Files(backup.path()) == backupFiles);
  }
  EXPECT_EQ(RawDb(p.db).One("SELECT COUNT(*) FROM case_data"), "2000");
  // A whole backup of the store still restores.
  TempDir good;
  ASSERT_TRUE(p.store.BackupData(good.path()));
  ASSERT_TRUE(p.store.RestoreData(good.path())) << p.store.ErrorText;
  EXPECT_EQ(Dump(p.db), before.values);
}

// The same check before an import: nothing is added, and the source is
// not written either.
TEST(StoreSchema, ImportRefusesASourceOfAnotherShape) {
  Program p;
  for (int i = 0; i < 5; ++i) p.Add(Sample("人" + std::to_string(i)));
  const Snapshot before = p.Take();
  TempDir t;
  for (const Foreign& f : ForeignShapes()) {
    SCOPED_TRACE(f.what);
    const std::string src = t.File(std::to_string(&f - ForeignShapes().data()) + ".db");
    MakeDb(src, f.sql);
    const std::string bytes = ReadFileBytes(src);
    EXPECT_EQ(p.store.ImportDb(src), 0);
    EXPECT_EQ(p.store.ErrorText, "导入的数据库文件不是案例数据库（数据库的结构与案例数据库的不符），无法导入！");
    EXPECT_TRUE(p.Take() == before);
    EXPECT_TRUE(ReadFileBytes(src) == bytes);
  }
}
