#include "cases/recordbase.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

#include "cases/recordsql.h"
#include "cases/remarkfile.h"
#include "cases/storefiles.h"
#include "cases/storetxn.h"
#include "faultsteps.h"
#include "testutil.h"

namespace {

// A raw connection, for looking at and tampering with a store behind the
// store object's back.
class RawDb {
 public:
  explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~RawDb() { sqlite3_close(db_); }
  bool Exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
  // The first column of every row, as text ("NULL" for SQL NULL).
  std::vector<std::string> Column(const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return {"ERROR"};
    while (sqlite3_step(s) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(s, 0);
      out.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
    }
    sqlite3_finalize(s);
    return out;
  }
  std::string One(const std::string& sql) {
    auto c = Column(sql);
    return c.empty() ? "" : c[0];
  }
  // Every stored value of every case, in id order: equal texts mean equal stores.
  std::string Dump() {
    std::string out;
    for (const std::string& row :
         Column("SELECT id || '|' || quote(name) || quote(className) || quote(dateNum) || "
                "quote(remarkText) FROM case_data ORDER BY id"))
      out += row + "\n";
    return out + One("SELECT primaryId FROM case_extra");
  }

 private:
  sqlite3* db_ = nullptr;
};

TRecordData Sample(const std::string& name = "张三") {
  TRecordData r;
  r.family = kFamilyShi;
  r.year = 2024;
  r.month = 3;
  r.day = 5;
  r.hour = 8;
  r.minute = 7;
  r.name = name;
  r.matter = "问财运";
  r.place = "福建省-福州";
  r.province = 0;
  r.city = 1;
  r.longitude = 119.3f;
  r.latitude = 26.08f;
  r.birthYear = 1980;
  r.className = "经营求财";
  r.remarkText = "评语";
  r.remarkFile = name + "_202403050807";
  return r;
}

// Runs fn in a child process and returns its exit status (fn's result).
// unprivileged: as root the child gives up its privileges first, so file
// permissions hold for it.
int RunInChild(const std::function<int()>& fn, bool unprivileged = true) {
  pid_t pid = fork();
  if (pid == 0) {
    if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    _exit(fn());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

class Store : public ::testing::Test {
 protected:
  void SetUp() override { path = dir.File("Kavro.db"); }
  int Open(MRecordBase& b) { return b.OpenBase(path, false, dir.path()); }
  TempDir dir;
  std::string path;
};

}  // namespace

TEST_F(Store, NewStore) {
  MRecordBase b;
  ASSERT_EQ(Open(b), 0) << b.ErrorText;
  EXPECT_EQ(b.GetMaxId(), 0);
  {
    RawDb raw(path);
    EXPECT_EQ(raw.One("SELECT count(*) FROM case_extra"), "1");
    EXPECT_EQ(raw.One("SELECT PlatformId || ',' || verCode || ',' || primaryId || ',' || baseType FROM case_extra"),
              "0,1000,0,KavroData");
    EXPECT_EQ(raw.One("SELECT className FROM case_extra"),
              "经营求财 事业工作 股票证券 出行 疾病 开业 住宅 婚姻 考学 考公 购物 天气 博彩 风水 临时保存");
    EXPECT_EQ(raw.Column("SELECT name || ':' || lower(type) FROM pragma_table_info('case_data')"),
              (std::vector<std::string>{"id:integer", "name:char(20)", "sex:integer", "className:char(20)",
                                        "dateY:integer", "dateNum:char(30)", "dateStyle:char(5)",
                                        "addrInd:char(30)", "addrName:varchar(150)", "addrNum:char(40)",
                                        "remarkFile:char(50)", "tag1:varchar(100)", "tag2:varchar(100)",
                                        "selPanel:varchar(10)", "event:varchar(150)", "juMode:varchar(30)",
                                        "remarkText:text"}));
    EXPECT_EQ(raw.Column("SELECT name || ':' || type FROM pragma_table_info('case_extra')"),
              (std::vector<std::string>{"PlatformId:", "verCode:", "primaryId:", "className:", "baseType:"}));
  }
  std::vector<std::string> classes;
  ASSERT_TRUE(b.GetClassList(classes));
  EXPECT_EQ(classes, DefaultClassList());
  TRecordData r = Sample();
  EXPECT_EQ(b.AddRecord(r), 1);
  EXPECT_EQ(r.id, 1);
  // The rollback journal, never WAL: bytes 18 and 19 of the header are 1.
  std::string head = ReadFileBytes(path).substr(0, 20);
  EXPECT_EQ(head[18], 1);
  EXPECT_EQ(head[19], 1);
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
  EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
}

TEST_F(Store, IdsAreNeverReused) {
  MRecordBase b;
  ASSERT_EQ(Open(b), 0);
  for (int want = 1; want <= 3; ++want) {
    TRecordData r = Sample();
    EXPECT_EQ(b.AddRecord(r), want);
  }
  ASSERT_TRUE(b.DeleteRecord(3));
  TRecordData r = Sample();
  EXPECT_EQ(b.AddRecord(r), 4);
  EXPECT_TRUE(b.DeleteRecord(99));  // no such case: the statement still ran
  MRecordBase again;
  ASSERT_EQ(Open(again), 0);
  EXPECT_EQ(again.GetMaxId(), 4);
}

TEST_F(Store, RecordsRoundTrip) {
  MRecordBase b;
  ASSERT_EQ(Open(b), 0);
  TRecordData r = Sample("O'Neil");
  r.family = kFamilyManual;
  r.manualJu = 13;
  r.lunar = 1;
  r.leap = 1;
  r.year = -100;
  r.juMethod = 2;
  r.zhuanFei = 1;
  r.birthYear = -5;
  r.className = "it's";
  r.remarkText = "a 'quoted'; DROP TABLE case_data; --\r\n第二行";
  r.extra = {5, 7, -1, 9, 9};  // written up to the first -1
  r.longitude = 119.1234567f;
  r.latitude = -26.5f;
  int id = b.AddRecord(r);
  ASSERT_GT(id, 0);
  {
    RawDb raw(path);
    EXPECT_EQ(raw.One("SELECT addrInd FROM case_data"), "0 1 5 7");
    EXPECT_EQ(raw.One("SELECT addrNum FROM case_data"), "119.123459 -26.500000 8");
    EXPECT_EQ(raw.One("SELECT dateNum || '|' || dateStyle || '|' || selPanel || '|' || juMode FROM case_data"),
              "3 5 8 7|1 1|100 13|2 1 -5");
    EXPECT_EQ(raw.One("SELECT typeof(id) || typeof(sex) || typeof(dateY) || typeof(dateNum) FROM case_data"),
              "integerintegerintegertext");
    EXPECT_EQ(raw.One("SELECT sex || tag1 || tag2 FROM case_data"), "1  ");
  }
  TRecordData back;
  ASSERT_TRUE(b.GetRecord(id, back));
  EXPECT_EQ(back.id, id);
  EXPECT_EQ(back.name.Str(), "O'Neil");
  EXPECT_EQ(back.className, "it's");
  EXPECT_EQ(back.remarkText, r.remarkText);
  EXPECT_EQ(back.family, kFamilyManual);
  EXPECT_EQ(back.manualJu, 13);
  EXPECT_EQ(back.lunar, 1);
  EXPECT_EQ(back.leap, 1);
  EXPECT_EQ(back.year, -100);
  EXPECT_EQ(back.month, 3);
  EXPECT_EQ(back.day, 5);
  EXPECT_EQ(back.hour, 8);
  EXPECT_EQ(back.minute, 7);
  EXPECT_EQ(back.juMethod, 2);
  EXPECT_EQ(back.zhuanFei, 1);
  EXPECT_EQ(back.birthYear, -5);
  EXPECT_EQ(back.extra, (std::array<int32_t, 5>{5, 7, -1, -1, -1}));
  EXPECT_FLOAT_EQ(back.longitude, 119.123459f);
  EXPECT_FLOAT_EQ(back.latitude, -26.5f);
  EXPECT_EQ(back.place.Str(), "福建省-福州");
  EXPECT_EQ(back.matter.Str(), "问财运");
  EXPECT_EQ(back.remarkFile, r.remarkFile);

  // Modify keeps the id and changes the rest; a missing id adds nothing.
  TRecordData m = Sample("李四");
  m.id = 777;
  ASSERT_TRUE(b.ModifyRecord(id, m));
  ASSERT_TRUE(b.GetRecord(id, back));
  EXPECT_EQ(back.id, id);
  EXPECT_EQ(back.name.Str(), "李四");
  EXPECT_EQ(back.manualJu, 13);  // not a manual chart: the record's own value stays
  EXPECT_TRUE(b.ModifyRecord(555, m));
  EXPECT_EQ(RawDb(path).One("SELECT count(*) FROM case_data"), "1");

  // A deleted case reads as missing, and the record and ErrorText stay.
  ASSERT_TRUE(b.DeleteRecord(id));
  b.ErrorText = "before";
  TRecordData keep = Sample("王五");
  EXPECT_FALSE(b.GetRecord(id, keep));
  EXPECT_EQ(keep.name.Str(), "王五");
  EXPECT_EQ(b.ErrorText, "before");
}

TEST_F(Store, EmptyFieldsReadAsDefaults) {
  MRecordBase b;
  ASSERT_EQ(Open(b), 0);
  TRecordData r = Sample();
  r.className.clear();
  r.remarkFile.clear();
  r.remarkText.clear();
  r.matter.Clear();
  r.family = 100;
  r.manualJu = 0;
  int id = b.AddRecord(r);
  TRecordData back;
  ASSERT_TRUE(b.GetRecord(id, back));
  EXPECT_EQ(back.className, "临时保存");
  EXPECT_EQ(back.remarkFile, " ");
  EXPECT_EQ(back.matter.Str(), "要问的事情。");
  EXPECT_EQ(back.remarkText, "输入自己的评语：");
  EXPECT_EQ(back.manualJu, 0);
  r.className = " \t";  // a blank class could not be shown or chosen
  ASSERT_TRUE(b.ModifyRecord(id, r));
  ASSERT_TRUE(b.GetRecord(id, back));
  EXPECT_EQ(back.className, "临时保存");
}

TEST(StoreColumns, TextsThatDoNotParseReadAsDefaults) {
  std::string badUtf8 = "张\xff三";
  struct Case {
    int column;
    std::string text;
    std::function<void(const TRecordData&)> check;
  } cases[] = {
      {4, "", [](auto& r) { EXPECT_EQ(r.year, 1900); }},
      {4, "20x4", [](auto& r) { EXPECT_EQ(r.year, 1900); }},
      {4, " 2024", [](auto& r) { EXPECT_EQ(r.year, 1900); }},           // leading blank
      {4, "99999999999999", [](auto& r) { EXPECT_EQ(r.year, 1900); }},  // over-long
      {4, "40000", [](auto& r) { EXPECT_EQ(r.year, 1900); }},           // outside the field
      {4, "-4712", [](auto& r) { EXPECT_EQ(r.year, -4712); }},
      {0, "abc", [](auto& r) { EXPECT_EQ(r.id, 0); }},
      {5, "", [](auto& r) { EXPECT_EQ(r.month * 1000 + r.day * 100 + r.hour * 10 + r.minute, 1111); }},
      {5, "12 x 23", [](auto& r) { EXPECT_EQ(r.month * 1000 + r.day * 100 + r.hour * 10 + r.minute, 12000 + 100 + 230 + 1); }},
      {5, " 12 5 6 7", [](auto& r) { EXPECT_EQ(r.month, 1); }},  // one piece that is no number
      {5, "12  5 6 7", [](auto& r) { EXPECT_EQ(r.month * 10 + r.day, 121); }},  // two blanks end the pieces
      {6, "", [](auto& r) { EXPECT_EQ(r.lunar + r.leap, 0); }},
      {6, "1", [](auto& r) { EXPECT_EQ(r.lunar * 10 + r.leap, 10); }},  // one piece: the lunar flag only
      {6, "x 0", [](auto& r) { EXPECT_EQ(r.lunar * 10 + r.leap, 10); }},  // no number reads as 1
      {6, "0 2", [](auto& r) { EXPECT_EQ(r.lunar * 10 + r.leap, 0); }},
      {7, "3 x 5 y 7", [](auto& r) {
         EXPECT_EQ(r.province, 3);
         EXPECT_EQ(r.city, 0);
         EXPECT_EQ(r.extra, (std::array<int32_t, 5>{5, -1, 7, -1, -1}));
       }},
      {9, "", [](auto& r) { EXPECT_EQ(r.longitude * 100 + r.latitude, 12030); }},
      {9, "abc 31.5", [](auto& r) { EXPECT_EQ(r.longitude * 100 + r.latitude, 12031.5f); }},
      {9, "inf nan", [](auto& r) { EXPECT_EQ(r.longitude * 100 + r.latitude, 12030); }},
      {9, "1e999 1,5", [](auto& r) { EXPECT_EQ(r.longitude * 100 + r.latitude, 12030); }},  // C locale only
      {9, "110.5", [](auto& r) { EXPECT_EQ(r.longitude * 100 + r.latitude, 11080); }},
      {13, "", [](auto& r) { EXPECT_EQ(r.family * 100 + r.manualJu, 0); }},
      {13, "100 13", [](auto& r) { EXPECT_EQ(r.manualJu, 13); }},
      {13, "100 x", [](auto& r) { EXPECT_EQ(r.manualJu, 1); }},
      {13, "100", [](auto& r) { EXPECT_EQ(r.manualJu, 42); }},      // keeps the record's value
      {13, "100 1 2", [](auto& r) { EXPECT_EQ(r.manualJu, 42); }},  // not exactly two pieces
      {13, "5 13", [](auto& r) { EXPECT_EQ(r.family * 100 + r.manualJu, 542); }},
      {13, "junk", [](auto& r) { EXPECT_EQ(r.family, 0); }},
      {15, "", [](auto& r) { EXPECT_EQ(r.birthYear, 1978); }},
      {15, "1 x", [](auto& r) { EXPECT_EQ(r.juMethod * 10000 + r.zhuanFei * 1000 + r.birthYear, 10000 + 1978); }},
      {1, std::string(60, 'a'), [](auto& r) { EXPECT_EQ(r.name.Str(), std::string(10, 'a')); }},  // cut to the field
      {1, badUtf8, [](auto& r) { EXPECT_EQ(r.name.Str(), "张\uFFFD三"); }},
      {16, badUtf8, [](auto& r) { EXPECT_EQ(r.remarkText, "张\uFFFD三"); }},
  };
  for (const Case& c : cases) {
    std::array<std::string_view, MRecordBase::kColumns> cols{};
    cols[static_cast<size_t>(c.column)] = c.text;
    TRecordData r;
    r.manualJu = 42;
    MRecordBase::ColumnsToRecord(cols, r);
    SCOPED_TRACE(std::string(MRecordBase::kColumnNames[c.column]) + " = \"" + c.text + "\"");
    c.check(r);
  }
}

TEST_F(Store, NullAndForeignValuesInARow) {
  MRecordBase b;
  ASSERT_EQ(Open(b), 0);
  {
    RawDb raw(path);
    ASSERT_TRUE(raw.Exec("INSERT INTO case_data (id, dateY, addrNum) VALUES (7, 2.5, X'00FF')"));
  }
  TRecordData r;
  ASSERT_TRUE(b.GetRecord(7, r));
  EXPECT_EQ(r.id, 7);
  EXPECT_EQ(r.year, 1900);
  EXPECT_EQ(r.name.Str(), "");
  EXPECT_EQ(r.className, "临时保存");
  EXPECT_EQ(r.longitude, 120.0f);
  EXPECT_EQ(r.remarkFile, " ");
}

// Older stores and imported ones hold NULL in text columns: a row of them
// reads as the defaults by its id, with the columns the tree and the
// searches read, in a scan and from an import's source store alike.
TEST_F(Store, RowsOfNullTextsReadAsTheDefaultsEveryWay) {
  MRecordBase b;
  ASSERT_EQ(Open(b), 0);
  {
    std::string nulls;
    for (int c = 1; c < MRecordBase::kColumns; ++c)
      nulls += std::string(c > 1 ? ", " : "") + MRecordBase::kColumnNames[c] + " = NULL";
    RawDb raw(path);
    ASSERT_TRUE(raw.Exec("INSERT INTO case_data (id, name) VALUES (3, 'x')"));
    ASSERT_TRUE(raw.Exec("UPDATE case_data SET " + nulls + " WHERE id = 3"));
    ASSERT_EQ(raw.One("SELECT count(*) FROM case_data WHERE coalesce(name, className, addrName, event, "
                      "remarkFile, remarkText) IS NOT NULL"),
              "0");
    ASSERT_TRUE(raw.Exec("UPDATE case_extra SET primaryId = 3"));
  }
  auto expectDefaults = [](const TRecordData& r) {
    EXPECT_EQ(r.id, 3);
    EXPECT_EQ(r.name.Str(), "");
    EXPECT_EQ(r.place.Str(), "");
    EXPECT_EQ(r.matter.Str(), "要问的事情。");
    EXPECT_EQ(r.className, "临时保存");
    EXPECT_EQ(r.remarkFile, " ");
    EXPECT_EQ(r.remarkText, "输入自己的评语：");
    EXPECT_EQ(r.year, 1900);
    EXPECT_EQ(r.month * 1000 + r.day * 100 + r.hour * 10 + r.minute, 1111);
    EXPECT_EQ(r.longitude * 100 + r.latitude, 12030);
    EXPECT_EQ(r.birthYear, 1978);
  };
  const MRecordBase::ColumnMask all = (MRecordBase::ColumnMask{1} << MRecordBase::kColumns) - 1;
  {
    SCOPED_TRACE("by id");
    TRecordData r;
    ASSERT_TRUE(b.GetRecord(3, r)) << b.ErrorText;
    expectDefaults(r);
  }
  b.OpenDb();
  {
    SCOPED_TRACE("some columns");
    TRecordData r;
    ASSERT_TRUE(b.GetFieldsNoOpen(3, all, r)) << b.ErrorText;
    expectDefaults(r);
  }
  {
    SCOPED_TRACE("a scan");
    int seen = 0;
    EXPECT_TRUE(b.ScanCasesNoOpen(all, "", [](sqlite3_stmt*) {}, [&](int, const TRecordData& r) {
      ++seen;
      expectDefaults(r);
      return true;
    })) << b.ErrorText;
    EXPECT_EQ(seen, 1);
  }
  b.CloseDb();
  {
    SCOPED_TRACE("an import's source");
    MRecordBase src;
    ASSERT_EQ(src.OpenSource(path, dir.path()), 0) << src.ErrorText;
    TRecordData r;
    ASSERT_TRUE(src.GetRecord(3, r)) << src.ErrorText;
    expectDefaults(r);
  }
}

TEST(StoreColumns, SplitText) {
  std::vector<std::string> l{"old"};
  MRecordBase::SplitText("a b  c", l);
  EXPECT_EQ(l, (std::vector<std::string>{"a", "b", " c"}));
  MRecordBase::SplitText(" 经营求财 出行", l);
  EXPECT_EQ(l, (std::vector<std::string>{" 经营求财 出行"}));
  MRecordBase::SplitText("a ", l);
  EXPECT_EQ(l, (std::vector<std::string>{"a"}));
  MRecordBase::SplitText("", l);
  EXPECT_TRUE(l.empty());
}

TEST_F(Store, ClassList) {
  MRecordBase b;
  ASSERT_EQ(Open(b), 0);
  ASSERT_TRUE(b.SetClassList({"出行", "it's", "我的"}));
  std::vector<std::string> l;
  ASSERT_TRUE(b.GetClassList(l));
  EXPECT_EQ(l, (std::vector<std::string>{"出行", "it's", "我的"}));
  // Blank names are never written, and a list that holds some (left by an
  // older program) reads back as its real names.
  ASSERT_TRUE(b.SetClassList({"出行", "", "我的", " ", "\t"}));
  EXPECT_EQ(RawDb(path).One("SELECT className FROM case_extra"), "出行 我的");
  for (const char* stored : {" 出行 我的", "出行  我的", "出行 我的 ", "  出行   我的  "}) {
    SCOPED_TRACE(stored);
    RawDb(path).Exec(std::string("UPDATE case_extra SET className = '") + stored + "'");
    ASSERT_TRUE(b.GetClassList(l));
    EXPECT_EQ(l, (std::vector<std::string>{"出行", "我的"}));
  }
  EXPECT_TRUE(b.CheckBaseType("KavroData"));
  EXPECT_FALSE(b.CheckBaseType("kavrodata"));
  RawDb(path).Exec("DELETE FROM case_extra");
  EXPECT_FALSE(b.GetClassList(l));
  EXPECT_FALSE(b.ErrorText.empty());
}

TEST_F(Store, LowPrimaryIdIsRepairedAtOpen) {
  {
    MRecordBase b;
    ASSERT_EQ(Open(b), 0);
    for (int i = 0; i < 3; ++i) {
      TRecordData r = Sample();
      b.AddRecord(r);
    }
  }
  // What an older program left after a crash between its two statements.
  RawDb(path).Exec("UPDATE case_extra SET primaryId = 1");
  MRecordBase b;
  ASSERT_EQ(Open(b), 0);
  EXPECT_EQ(b.GetMaxId(), 3);
  EXPECT_EQ(RawDb(path).One("SELECT primaryId FROM case_extra"), "3");
  TRecordData r = Sample();
  EXPECT_EQ(b.AddRecord(r), 4);

}

// A primaryId that is no whole number costs the store nothing: it is
// repaired from the stored rows, as an out-of-range one is.
TEST_F(Store, DamagedPrimaryIdIsRepairedAtOpen) {
  {
    MRecordBase b;
    ASSERT_EQ(Open(b), 0);
    for (int i = 0; i < 3; ++i) {
      TRecordData r = Sample("例" + std::to_string(i));
      b.AddRecord(r);
    }
  }
  for (const char* value : {"NULL", "'abc'", "' 30'", "30.5", "''", "-7", "2147483647"}) {
    SCOPED_TRACE(value);
    ASSERT_TRUE(RawDb(path).Exec(std::string("UPDATE case_extra SET primaryId = ") + value));
    MRecordBase b;
    ASSERT_EQ(Open(b), 0) << b.ErrorText;
    EXPECT_EQ(b.GetMaxId(), 3);
    EXPECT_EQ(RawDb(path).One("SELECT quote(primaryId) FROM case_extra"), "3");
    TRecordData r;
    EXPECT_TRUE(b.GetRecord(3, r));
    // Also when the value is damaged again behind the open store's back.
    ASSERT_TRUE(RawDb(path).Exec(std::string("UPDATE case_extra SET primaryId = ") + value));
    TRecordData n = Sample("新");
    EXPECT_EQ(b.AddRecord(n), 4) << b.ErrorText;
    ASSERT_TRUE(b.DeleteRecord(4));
    ASSERT_TRUE(RawDb(path).Exec("UPDATE case_extra SET primaryId = 3"));
  }
  // A source store of an import reads the same way.
  ASSERT_TRUE(RawDb(path).Exec("UPDATE case_extra SET primaryId = 'abc'"));
  MRecordBase src;
  ASSERT_EQ(src.OpenSource(path, dir.path()), 0) << src.ErrorText;
  EXPECT_EQ(src.GetMaxId(), 3);
}

TEST_F(Store, MissingTablesAreMade) {
  {
    // Our columns in another order.
    std::string cols;
    for (int c = MRecordBase::kColumns - 1; c >= 0; --c)
      cols += std::string(MRecordBase::kColumnNames[c]) + (c == 0 ? " integer primary key" : ", ");
    RawDb raw(path);
    ASSERT_TRUE(raw.Exec("CREATE TABLE case_data (" + cols + ")"));
    ASSERT_TRUE(raw.Exec("INSERT INTO case_data (id, name) VALUES (5, 'x')"));
  }
  MRecordBase b;
  ASSERT_EQ(Open(b), 0) << b.ErrorText;
  EXPECT_EQ(b.GetMaxId(), 5);
  TRecordData r;
  ASSERT_TRUE(b.GetRecord(5, r));  // by column name; the columns without a value read as empty texts
  EXPECT_EQ(r.name.Str(), "x");
  EXPECT_EQ(r.matter.Str(), "要问的事情。");
  // An empty file is a new store.
  std::string empty = dir.File("empty.db");
  WriteFileBytes(empty, "");
  MRecordBase e;
  EXPECT_EQ(e.OpenBase(empty, false, dir.path()), 0) << e.ErrorText;
}

TEST_F(Store, FilesThatAreNoStoreAreRefusedUntouched) {
  std::vector<std::pair<std::string, std::string>> files;
  files.emplace_back("text.db", "这不是数据库\r\n just text, long enough to fill a header ......................");
  files.emplace_back("zeros.db", std::string(4096, '\0'));
  {
    std::string other = dir.File("other.db");
    RawDb raw(other);
    raw.Exec("CREATE TABLE photos (id integer primary key, data blob)");
    raw.Exec("INSERT INTO photos VALUES (1, X'0102')");
  }
  files.emplace_back("other.db", ReadFileBytes(dir.File("other.db")));
  // A real store, damaged three ways.
  {
    MRecordBase b;
    ASSERT_EQ(Open(b), 0);
    for (int i = 0; i < 50; ++i) {
      TRecordData r = Sample("例" + std::to_string(i));
      r.remarkText = std::string(500, 'r');
      b.AddRecord(r);
    }
  }
  std::string good = ReadFileBytes(path);
  std::string badHeader = good;
  badHeader.replace(0, 16, "Not SQLite at 1\0", 16);
  files.emplace_back("header.db", badHeader);
  std::string badSchema = good;
  for (size_t i = 100; i < 400; ++i) badSchema[i] = static_cast<char>(0xA5);
  files.emplace_back("schema.db", badSchema);
  files.emplace_back("truncated.db", good.substr(0, good.size() / 3));

  for (auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    std::string p = dir.File(name);
    WriteFileBytes(p, bytes);
    MRecordBase b;
    int rc = b.OpenBase(p, false, dir.path());
    if (rc == 0) {
      // Damage the opening did not see must show in the first reads.
      bool allRead = true;
      TRecordData r;
      for (int id = 1; id <= b.GetMaxId(); ++id) allRead = b.GetRecord(id, r) && allRead;
      EXPECT_FALSE(allRead && b.GetMaxId() == 50);
    } else {
      EXPECT_EQ(rc, -1);
      EXPECT_FALSE(b.ErrorText.empty());
    }
    EXPECT_EQ(ReadFileBytes(p), bytes);
    EXPECT_FALSE(std::filesystem::exists(p + "-journal"));
  }
}

TEST_F(Store, LockedStore) {
  MRecordBase b;
  ASSERT_EQ(Open(b), 0);
  TRecordData r = Sample();
  ASSERT_EQ(b.AddRecord(r), 1);
  b.SetBusyTimeout(50);
  std::string before = ReadFileBytes(path);
  {
    RawDb other(path);
    ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));
    MRecordBase c;
    c.SetBusyTimeout(50);
    EXPECT_EQ(Open(c), -1);
    EXPECT_NE(c.ErrorText.find("数据库正被其他程序使用"), std::string::npos) << c.ErrorText;
    TRecordData n = Sample();
    EXPECT_EQ(b.AddRecord(n), -1);
    EXPECT_EQ(b.ErrorText, "无法保存案例！（数据库正被其他程序使用）");
    EXPECT_FALSE(b.ModifyRecord(1, n));
    EXPECT_EQ(b.ErrorText, "无法修改案例！（数据库正被其他程序使用）");
    EXPECT_FALSE(b.DeleteRecord(1));
    EXPECT_EQ(b.ErrorText, "无法删除案例！（数据库正被其他程序使用）");
    EXPECT_EQ(b.GetMaxId(), 1);
    EXPECT_EQ(ReadFileBytes(path), before);
    other.Exec("ROLLBACK");
  }
  TRecordData n = Sample();
  EXPECT_EQ(b.AddRecord(n), 2);
}

TEST_F(Store, ReadOnlyFolder) {
  std::string ro = dir.File("ro");
  ASSERT_EQ(mkdir(ro.c_str(), 0755), 0);
  std::string db = ro + "/Kavro.db";
  {
    MRecordBase b;
    ASSERT_EQ(b.OpenBase(db, false, ro), 0);
    TRecordData r = Sample();
    ASSERT_EQ(b.AddRecord(r), 1);
  }
  chmod(dir.path().c_str(), 0755);
  chown(db.c_str(), 65534, 65534);  // as root: the child may write the file, not the folder
  chmod(ro.c_str(), 0555);
  std::string before = ReadFileBytes(db);
  int status = RunInChild([&] {
    MRecordBase b;
    if (b.OpenBase(db, false, ro) != 0) return 1;  // reading needs no write
    TRecordData r;
    if (!b.GetRecord(1, r)) return 2;
    TRecordData n = Sample();
    if (b.AddRecord(n) != -1) return 3;
    if (b.ErrorText != "无法保存案例！（案例数据库所在的文件夹不能写入）") {
      std::fprintf(stderr, "%s\n", b.ErrorText.c_str());
      return 7;
    }
    if (b.GetMaxId() != 1) return 4;
    MRecordBase fresh;
    if (fresh.OpenBase(ro + "/New.db", false, ro) != -1 || fresh.ErrorText.empty()) return 5;
    if (access((ro + "/New.db").c_str(), F_OK) == 0) return 6;
    return 0;
  });
  chmod(ro.c_str(), 0755);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFileBytes(db), before);
}

// A statement that fails (a trigger raising an error stands in for a full
// disk or an I/O error) leaves the store as it was, and says which step failed.
TEST_F(Store, FailedStatementsLeaveTheStoreUnchanged) {
  MRecordBase b;
  ASSERT_EQ(Open(b), 0);
  TRecordData r = Sample();
  ASSERT_EQ(b.AddRecord(r), 1);
  struct Fault {
    const char* trigger;
    const char* error;
  } faults[] = {
      {"CREATE TRIGGER f BEFORE INSERT ON case_data BEGIN SELECT RAISE(ABORT, 'disk full'); END",
       "无法保存案例！（数据与数据库的约束不符）"},
      {"CREATE TRIGGER f BEFORE UPDATE ON case_extra BEGIN SELECT RAISE(ABORT, 'disk full'); END",
       "无法更新主键id！（数据与数据库的约束不符）"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.trigger);
    RawDb raw(path);
    ASSERT_TRUE(raw.Exec(f.trigger));
    std::string before = raw.Dump();
    TRecordData n = Sample("新");
    EXPECT_EQ(b.AddRecord(n), -1);
    EXPECT_EQ(b.ErrorText, f.error);
    EXPECT_EQ(n.id, 2);  // the record keeps the id it was to get
    EXPECT_EQ(b.GetMaxId(), 1);
    EXPECT_EQ(raw.Dump(), before);
    ASSERT_TRUE(raw.Exec("DROP TRIGGER f"));
  }
  TRecordData n = Sample();
  EXPECT_EQ(b.AddRecord(n), 2);
}

// The process dies at any step while adding cases: afterwards every case is
// stored whole and once, the ids run without a gap, primaryId is the highest
// id, and the next add works.
TEST_F(Store, KilledWhileAdding) {
  auto reset = [&] {
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-journal");
    MRecordBase b;
    ASSERT_EQ(Open(b), 0);
  };
  faultsteps::KillLoop(
      30, reset,
      [&] {
        MRecordBase b;
        if (Open(b) != 0) return 1;
        for (int k = 0; k < 4; ++k) {
          TRecordData r = Sample("k" + std::to_string(k));
          r.remarkText = "whole:" + r.name.Str();
          if (b.AddRecord(r) < 0) return 2;
        }
        return 0;
      },
      [&](int) {
        {
          RawDb raw(path);
          ASSERT_EQ(raw.One("PRAGMA integrity_check"), "ok");
          std::vector<std::string> ids = raw.Column("SELECT id FROM case_data ORDER BY id");
          for (size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(ids[i], std::to_string(i + 1));
          EXPECT_EQ(raw.One("SELECT count(DISTINCT name) = count(*) FROM case_data"), "1");
          EXPECT_EQ(raw.One("SELECT count(*) FROM case_data WHERE remarkText <> 'whole:' || name"), "0");
          EXPECT_EQ(raw.One("SELECT primaryId FROM case_extra"), std::to_string(ids.size()));
        }
        MRecordBase b;
        ASSERT_EQ(Open(b), 0);
        const int before = b.GetMaxId();
        TRecordData r = Sample();
        EXPECT_EQ(b.AddRecord(r), before + 1);
      });
}

TEST_F(Store, BracketsShareOneConnection) {
  MRecordBase b;
  ASSERT_EQ(Open(b), 0);
  ASSERT_TRUE(b.OpenDb());
  for (int i = 1; i <= 5; ++i) {
    TRecordData r = Sample("b" + std::to_string(i));
    EXPECT_EQ(b.AddRecordNoOpen(r), i);
  }
  TRecordData r;
  EXPECT_TRUE(b.GetRecordNoOpen(3, r));
  EXPECT_EQ(r.name.Str(), "b3");
  EXPECT_TRUE(b.DeleteRecordNoOpen(3));
  EXPECT_FALSE(b.GetRecordNoOpen(3, r));
  EXPECT_TRUE(b.ModifyRecordNoOpen(4, Sample("m")));
  b.CloseDb();
  EXPECT_FALSE(b.IsOpen());
  ASSERT_TRUE(b.GetRecord(4, r));
  EXPECT_EQ(r.name.Str(), "m");
  // A transaction over a bracket keeps all of its adds or none.
  ASSERT_TRUE(b.OpenDb());
  ASSERT_TRUE(b.BeginTransaction());
  for (int i = 0; i < 3; ++i) {
    TRecordData t = Sample("t");
    EXPECT_GT(b.AddRecordNoOpen(t), 0);
  }
  b.RollbackTransaction();
  b.CloseDb();
  EXPECT_EQ(RawDb(path).One("SELECT count(*) FROM case_data WHERE name = 't'"), "0");
  EXPECT_EQ(b.GetMaxId(), 5);  // the ids handed out inside were rolled back too
  // Two store objects on one file hand out distinct ids.
  MRecordBase other;
  ASSERT_EQ(Open(other), 0);
  TRecordData a = Sample(), c = Sample();
  EXPECT_EQ(other.AddRecord(a), 6);
  EXPECT_EQ(b.AddRecord(c), 7);
}

// ---------------------------------------------------------------------------
// Remark files

TEST_F(Store, RemarkFileNames) {
  MRecordBase b;
  ASSERT_EQ(Open(b), 0);
  TRecordData r = Sample("张三");
  std::string name;
  std::string folder = dir.File("Kavro_f/");
  EXPECT_EQ(b.MakeRemarkFileName(r, name), folder + "张三_202403050807.rtf");
  EXPECT_EQ(name, "张三_202403050807");
  EXPECT_TRUE(std::filesystem::exists(folder + name + ".rtf"));  // taken at once
  b.MakeRemarkFileName(r, name);
  EXPECT_EQ(name, "张三_202403050807_0");
  b.MakeRemarkFileName(r, name);
  EXPECT_EQ(name, "张三_202403050807_1");
  r.year = -100;
  b.MakeRemarkFileName(r, name);
  EXPECT_EQ(name, "张三_-10003050807");
  r.year = -5;
  b.MakeRemarkFileName(r, name);
  EXPECT_EQ(name, "张三_-00503050807");
  r.name = "../a/b\\c";
  b.MakeRemarkFileName(r, name);
  EXPECT_EQ(name, "..abc_-00503050807");
  EXPECT_TRUE(std::filesystem::exists(folder + "..abc_-00503050807.rtf"));
  r.name = "\x1b[31m红\t\x7f";  // a name from an imported store
  b.MakeRemarkFileName(r, name);
  EXPECT_EQ(name, "[31m红_-00503050807");

  std::string p;
  EXPECT_TRUE(b.RemarkPath("张三_1", p));
  EXPECT_EQ(p, folder + "张三_1.rtf");
  for (const char* bad : {"", "../../etc/x", "a/b", "..\\x", "/abs"}) EXPECT_FALSE(b.RemarkPath(bad, p)) << bad;
  EXPECT_TRUE(b.RemarkPath("..", p));  // "...rtf" is a file inside the folder

  // A name with a control character (a store from elsewhere) names its file
  // while it exists, and no file to be made; one with a line break none.
  for (const char* name : {"乙\x01丙_1", "\x1b[31m红_1", "甲\t_1", "甲\x7f_1", "甲\n_1", "甲\r_1"}) {
    const bool lineBreak = std::string(name).find_first_of("\r\n") != std::string::npos;
    p = "unchanged";
    EXPECT_FALSE(b.RemarkPath(name, p)) << name;
    EXPECT_EQ(p, "unchanged");
    WriteFileBytes(folder + name + ".rtf", "{\\rtf1 x}");
    EXPECT_EQ(b.RemarkPath(name, p), !lineBreak) << name;
    if (!lineBreak) {
      EXPECT_EQ(p, folder + name + ".rtf");
    }
  }
}

TEST_F(Store, RebuildWritesOnlyMissingFilesInsideTheFolder) {
  MRecordBase b;
  ASSERT_EQ(Open(b), 0);
  std::string folder = dir.File("Kavro_f/");
  TRecordData has = Sample("有");
  has.remarkFile = "有文件";
  has.remarkText = "数据库里的评语";
  TRecordData missing = Sample("无");
  missing.remarkFile = "无文件";
  missing.remarkText = "第一行\r\n第二行 😀";
  TRecordData evil = Sample("坏");
  evil.remarkFile = "../evil";
  TRecordData control = Sample("乙");  // a store from elsewhere
  control.remarkFile = "乙\x01丙";
  b.AddRecord(has);
  b.AddRecord(missing);
  b.AddRecord(evil);
  b.AddRecord(control);
  std::filesystem::create_directory(folder);
  WriteFileBytes(folder + "有文件.rtf", "{\\rtf1 kept}");
  ASSERT_TRUE(b.RebuildRemarkFiles());
  EXPECT_EQ(ReadFileBytes(folder + "有文件.rtf"), "{\\rtf1 kept}");
  std::string text;
  ASSERT_TRUE(ReadRemarkPlainText(folder + "无文件.rtf", text));
  EXPECT_EQ(text, "第一行\r\n第二行 😀");
  EXPECT_FALSE(std::filesystem::exists(dir.File("evil.rtf")));
  EXPECT_FALSE(std::filesystem::exists(folder + "乙\x01丙.rtf"));  // no such name is made
}

TEST(RemarkFile, PlainTextAndFallbacks) {
  TempDir dir;
  RichDocument d;
  d.Append("it's 'mine'\r\n第二行");
  EXPECT_EQ(RemarkPlainText(d), "its mine\r\n第二行");
  std::string p = dir.File("r.rtf");
  ASSERT_TRUE(WriteRemarkFile(p, d, true));
  EXPECT_FALSE(WriteRemarkFile(p, d, true));  // exclusive: never overwrites
  RichDocument back;
  ASSERT_TRUE(ReadRemarkFile(p, back));
  EXPECT_EQ(back.PlainText(), "it's 'mine'\r\n第二行");  // the file keeps the apostrophes
  // A remark file that is plain text, in GBK, loads as text.
  WriteFileBytes(p, "\xd6\xd0\xce\xc4 plain");
  ASSERT_TRUE(ReadRemarkFile(p, back));
  EXPECT_EQ(back.PlainText(), "中文 plain");
}

// ---------------------------------------------------------------------------
// Reasons, used-up ids, and a case together with its remark file

namespace {

// A message the user reads holds no Latin letters but those of "id".
bool ChineseOnly(std::string text) {
  for (size_t p; (p = text.find("id")) != std::string::npos;) text.erase(p, 2);
  for (char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return false;
  return true;
}

// Writes plain text as the remark file, as the save command writes the
// remark editor's document; counts its calls.
struct Writer {
  int calls = 0;
  MRecordBase::RemarkWriter Get(const std::string& text = "新的评语") {
    return [this, text](const std::string& path, std::string& error) {
      ++calls;
      return WriteRemarkText(path, text, false, &error);
    };
  }
};

// The remark folder's file names, ".rtf" left off.
std::set<std::string> RemarkNames(const std::string& folder) {
  std::set<std::string> out;
  for (const std::string& n : storefiles::ListFiles(folder, ".rtf")) out.insert(n.substr(0, n.size() - 4));
  return out;
}

// The remark file names the cases of a store name.
std::set<std::string> NamedRemarks(const std::string& db) {
  RawDb raw(db);
  auto c = raw.Column("SELECT remarkFile FROM case_data");
  return std::set<std::string>(c.begin(), c.end());
}

void ChownTree(const std::string& root, uid_t uid) {
  ASSERT_EQ(chown(root.c_str(), uid, uid), 0);
  for (auto& e : std::filesystem::recursive_directory_iterator(root))
    ASSERT_EQ(lchown(e.path().c_str(), uid, uid), 0);
}

}  // namespace

TEST(StoreReasons, SqliteResultCodesReadAsChineseReasons) {
  struct Case {
    int rc, err;
    const char* reason;
  } cases[] = {
      {SQLITE_FULL, 0, "磁盘已满"},
      {SQLITE_IOERR_WRITE, ENOSPC, "读写磁盘时出错：磁盘已满"},
      {SQLITE_IOERR_READ, EIO, "读写磁盘时出错：读写磁盘时出错"},
      {SQLITE_READONLY, 0, "案例数据库文件是只读的，或者它所在的文件夹不能写入"},
      {SQLITE_READONLY_DIRECTORY, 0, "案例数据库所在的文件夹不能写入"},
      {SQLITE_CANTOPEN, ENOENT, "无法打开数据库文件：文件夹不存在"},
      {SQLITE_CANTOPEN, EACCES, "无法打开数据库文件：没有读写的权限"},
      {SQLITE_CANTOPEN, 0, "无法打开数据库文件：文件夹不存在，或者没有读写的权限"},
      {SQLITE_BUSY, 0, "数据库正被其他程序使用"},
      {SQLITE_LOCKED, 0, "数据库正被其他程序使用"},
      {SQLITE_NOTADB, 0, "这不是案例数据库文件"},
      {SQLITE_CORRUPT, 0, "数据库文件已经损坏"},
      {SQLITE_ERROR, 0, "数据库的结构与案例数据库的不符"},
      {SQLITE_PERM, 0, "没有访问数据库文件的权限"},
      {SQLITE_NOMEM, 0, "内存不足"},
      {SQLITE_INTERRUPT, 0, "数据库出错（错误码 9）"},
      {SQLITE_OK, 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(recordsql::SqlReason(c.rc, c.err), c.reason) << c.rc;
}

// What SQLite says in English reaches the user as a Chinese reason.
TEST_F(Store, RefusalsGiveTheirReasonInChinese) {
  std::vector<std::string> seen;
  {
    MRecordBase b;
    EXPECT_EQ(b.OpenBase(dir.File("no/such/folder/Kavro.db"), false, dir.path()), -1);
    EXPECT_EQ(b.ErrorText, "无法创建或者打开数据库！（无法打开数据库文件：文件夹不存在）");
    seen.push_back(b.ErrorText);
  }
  {
    WriteFileBytes(dir.File("text.db"), "this is not a database, only text, long enough for a header");
    MRecordBase b;
    EXPECT_EQ(b.OpenBase(dir.File("text.db"), false, dir.path()), -1);
    EXPECT_EQ(b.ErrorText, "这不是案例数据库，或者数据库文件已经损坏！");
    seen.push_back(b.ErrorText);
    EXPECT_FALSE(b.AddRecord(*std::make_unique<TRecordData>(Sample())) > 0);
    seen.push_back(b.ErrorText);
    MRecordBase src;
    EXPECT_EQ(src.OpenSource(dir.File("text.db"), dir.path()), -1);
    seen.push_back(src.ErrorText);
  }
  {
    std::string v = dir.File("view.db");
    ASSERT_TRUE(RawDb(v).Exec("CREATE VIEW case_data AS SELECT 1 AS id"));
    MRecordBase b;
    EXPECT_EQ(b.OpenBase(v, false, dir.path()), -1);
    EXPECT_EQ(b.ErrorText, "这不是案例数据库（数据库的结构与案例数据库的不符），程序没有改动它！");
    seen.push_back(b.ErrorText);
  }
  {
    MRecordBase b;
    ASSERT_EQ(Open(b), 0);
    ASSERT_TRUE(RawDb(path).Exec("DROP TABLE case_data"));
    TRecordData r = Sample();
    EXPECT_EQ(b.AddRecord(r), -1);
    EXPECT_EQ(b.ErrorText, "无法保存案例！（数据库的结构与案例数据库的不符）");
    seen.push_back(b.ErrorText);
    EXPECT_FALSE(b.GetRecord(1, r));
    seen.push_back(b.ErrorText);
    std::vector<int> ids;
    EXPECT_FALSE(b.ReadCaseIds(ids));
    seen.push_back(b.ErrorText);
  }
  for (const std::string& t : seen) EXPECT_TRUE(ChineseOnly(t)) << t;
}

// A store whose highest id is the highest valid one opens without a word,
// and says at the add what the user can do; no id of a stored case moves.
TEST_F(Store, UsedUpIdsAreSaidAtTheAddWithWhatToDo) {
  {
    MRecordBase b;
    ASSERT_EQ(Open(b), 0);
    TRecordData r = Sample("第一");
    Writer w;
    std::string p;
    ASSERT_EQ(b.AddCase(r, w.Get(), p), 1);
  }
  ASSERT_TRUE(RawDb(path).Exec(
      "INSERT INTO case_data SELECT 2147483646, name, sex, className, dateY, dateNum, dateStyle, addrInd, "
      "addrName, addrNum, remarkFile, tag1, tag2, selPanel, event, juMode, remarkText FROM case_data"));
  ASSERT_TRUE(RawDb(path).Exec("UPDATE case_extra SET primaryId = 2147483646"));
  const std::string before = RawDb(path).Dump();
  const std::string usedUp =
      "案例编号已经用到最大的 2147483646，无法再保存新案例！请先用“整理数据”给案例重新编号（从 1 开始），再保存。";
  MRecordBase b;
  ASSERT_EQ(Open(b), 0);
  EXPECT_EQ(b.OpenNotice, "");
  EXPECT_FALSE(b.CanAddCase());
  EXPECT_EQ(b.ErrorText, usedUp);
  TRecordData r = Sample("新");
  EXPECT_EQ(b.AddRecord(r), -1);
  EXPECT_EQ(b.ErrorText, usedUp);
  Writer w;
  std::string p;
  EXPECT_EQ(b.AddCase(r, w.Get(), p), -1);
  EXPECT_EQ(b.ErrorText, usedUp);
  EXPECT_EQ(w.calls, 0);
  EXPECT_EQ(RemarkNames(b.RemarkFolder()), std::set<std::string>{"第一_202403050807"});
  EXPECT_EQ(RawDb(path).Dump(), before);
  // 整理数据 gives the cases new ids, and the next case gets one.
  EXPECT_EQ(b.CompactDb(), 2);
  EXPECT_TRUE(b.CanAddCase());
  EXPECT_EQ(b.AddCase(r, w.Get(), p), 3);
}

// A save the store refuses takes back the remark file it wrote and says why.
TEST_F(Store, FailedSaveRemovesItsRemarkFileAndSaysWhy) {
  std::string firstPath;
  {
    MRecordBase b;
    ASSERT_EQ(Open(b), 0);
    TRecordData r = Sample("第一");
    Writer w;
    ASSERT_EQ(b.AddCase(r, w.Get(), firstPath), 1);
  }
  const std::string folder = dir.File("Kavro_f/");
  const std::set<std::string> names = RemarkNames(folder);
  // A remark that cannot be written.
  {
    MRecordBase b;
    ASSERT_EQ(Open(b), 0);
    TRecordData r = Sample("新");
    std::string p;
    auto failing = [](const std::string&, std::string& error) {
      error = "无法写入评语文件";
      return false;
    };
    EXPECT_EQ(b.AddCase(r, failing, p), -1);
    EXPECT_EQ(b.ErrorText, "无法写入评语文件");
    EXPECT_EQ(RemarkNames(folder), names);
  }
  // The store file read-only in a writable folder, and a store another
  // program holds.
  chmod(dir.path().c_str(), 0755);
  if (geteuid() == 0) ChownTree(dir.path(), 65534);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  const std::string before = RawDb(path).Dump();
  const int status = RunInChild([&] {
    MRecordBase b;
    if (b.OpenBase(path, false, dir.path()) != 0) return 1;
    const std::string why = "（案例数据库文件是只读的，或者它所在的文件夹不能写入）";
    Writer w;
    TRecordData r = Sample("新");
    std::string p;
    if (b.AddCase(r, w.Get(), p) != -1 || w.calls != 1) return 2;
    if (b.ErrorText != "无法保存案例！" + why) return 3;
    if (RemarkNames(folder) != names) return 4;
    // 存旧: the stored case keeps its remark file as it was.
    const std::string old = ReadFileBytes(firstPath);
    TRecordData m = Sample("第一");
    std::string mp = firstPath;
    if (b.ModifyCase(1, m, w.Get("改过"), mp) || b.ErrorText != "无法修改案例！" + why) return 5;
    if (ReadFileBytes(firstPath) != old) return 6;
    // 存旧 of a case whose stored name could not be used: the new name goes again.
    mp.clear();
    if (b.ModifyCase(1, m, w.Get("改过"), mp) || !mp.empty() || RemarkNames(folder) != names) return 7;
    if (b.DeleteCase(1, firstPath) || b.ErrorText != "无法删除案例！" + why) return 8;
    if (ReadFileBytes(firstPath) != old) return 9;
    return 0;
  });
  chmod(path.c_str(), 0644);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(RawDb(path).Dump(), before);
  EXPECT_EQ(RemarkNames(folder), names);
}

namespace {

// A program folder with a store of three cases, each with its remark file,
// laid out afresh for every kill.
class KilledCase : public ::testing::Test {
 protected:
  void SetUp() override { path = dir.File("dat/Kavro.db"); }
  void Reset() {
    std::filesystem::remove_all(dir.File("dat"));
    std::filesystem::remove_all(dir.File("Kavro_f"));
    std::filesystem::create_directory(dir.File("dat"));
    MRecordBase b;
    ASSERT_EQ(b.OpenBase(path, false, dir.path()), 0);
    for (const char* n : {"甲", "乙", "丙"}) {
      TRecordData r = Sample(n);
      r.remarkText = std::string("评语") + n;
      Writer w;
      std::string p;
      ASSERT_GT(b.AddCase(r, w.Get(r.remarkText), p), 0);
    }
    // A file no case names, which is no add's or delete's to take.
    WriteFileBytes(dir.File("Kavro_f/用户自己的.rtf"), "{\\rtf1 mine}");
  }
  // The next start, then: every remark file but the user's own is named by
  // a case, and every case's file holds its text.
  void CheckAfterRestart() {
    MRecordBase b;
    ASSERT_EQ(b.OpenBase(path, true, dir.path()), 0) << b.ErrorText;
    std::set<std::string> files = RemarkNames(b.RemarkFolder());
    EXPECT_EQ(files.erase("用户自己的"), 1u);
    EXPECT_EQ(files, NamedRemarks(path));
    RawDb raw(path);
    for (const std::string& id : raw.Column("SELECT id FROM case_data")) {
      TRecordData r;
      ASSERT_TRUE(b.GetRecord(std::stoi(id), r));
      std::string p, text;
      ASSERT_TRUE(b.RemarkPath(r.remarkFile, p));
      EXPECT_TRUE(ReadRemarkPlainText(p, text) && text == r.remarkText) << r.remarkFile;
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".case"));
  }
  TempDir dir;
  std::string path;
};

}  // namespace

// 存新 killed at any step: the next start leaves the new case with its whole
// remark file, or neither; the remark name is free again for the next save.
TEST_F(KilledCase, AddLeavesNoRemarkFileThatNoCaseNames) {
  faultsteps::KillLoop(
      30, [&] { Reset(); },
      [&] {
        MRecordBase b;
        if (b.OpenBase(path, false, dir.path()) != 0) return 1;
        TRecordData r = Sample("新");
        r.remarkText = "新的评语";
        Writer w;
        std::string p;
        return b.AddCase(r, w.Get(r.remarkText), p) == 4 ? 0 : 2;
      },
      [&](int) {
        CheckAfterRestart();
        // Unstored: the name is free again (a kill after the commit is the
        // next test's).
        const bool added = RawDb(path).One("SELECT count(*) FROM case_data WHERE name = '新'") == "1";
        if (!added) {
          MRecordBase b;
          ASSERT_EQ(b.OpenBase(path, false, dir.path()), 0);
          TRecordData r = Sample("新");
          Writer w;
          std::string p;
          ASSERT_EQ(b.AddCase(r, w.Get(), p), 4);
          EXPECT_EQ(r.remarkFile, "新_202403050807");
        }
      });
}

// What the notes of an add or a delete killed after the store's commit
// name: a file a case names stays, one no case names goes, and a file the
// notes do not name is never touched.
TEST_F(KilledCase, NotesRemoveOnlyFilesNoCaseNames) {
  Reset();
  WriteFileBytes(dir.File("Kavro_f/丢下的_202403050807.rtf"), "");
  const std::string f = dir.File("Kavro_f/");
  for (const char* made : {"+ ", "- "}) {
    SCOPED_TRACE(made);
    WriteFileBytes(dir.File("Kavro_f/丢下的_202403050807.rtf"), "");
    const std::string m = made;
    WriteFileBytes(path + ".case", "named\n" + m + f + "乙_202403050807.rtf\n" + m + f + "丢下的_202403050807.rtf\n" +
                                       m + f + "../dat/Kavro.db\n" + m + path + "\n");
    CheckAfterRestart();
    EXPECT_FALSE(std::filesystem::exists(dir.File("Kavro_f/丢下的_202403050807.rtf")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("Kavro_f/乙_202403050807.rtf")));
    EXPECT_TRUE(std::filesystem::exists(path));
  }
}

// A delete killed at any step: the case is kept with its file, or both go.
TEST_F(KilledCase, DeleteLeavesNoRemarkFileOfAGoneCase) {
  int deleted = 0, kept = 0;
  faultsteps::KillLoop(
      30, [&] { Reset(); },
      [&] {
        MRecordBase b;
        if (b.OpenBase(path, false, dir.path()) != 0) return 1;
        TRecordData r;
        std::string p;
        if (!b.GetRecord(2, r) || !b.RemarkPath(r.remarkFile, p)) return 2;
        return b.DeleteCase(2, p) ? 0 : 3;
      },
      [&](int) {
        CheckAfterRestart();
        (RawDb(path).One("SELECT count(*) FROM case_data WHERE id = 2") == "0" ? deleted : kept)++;
      });
  EXPECT_GT(deleted, 0);
  EXPECT_GT(kept, 0);
}

namespace {

// 存旧 of case 2 with a new remark text; 0 when it is stored.
int ModifySecond(const std::string& path, const std::string& programDir, std::string* error = nullptr) {
  MRecordBase b;
  if (b.OpenBase(path, false, programDir) != 0) return 1;
  TRecordData r;
  std::string p;
  if (!b.GetRecord(2, r) || !b.RemarkPath(r.remarkFile, p)) return 2;
  r.remarkText = "改过的评语";
  r.matter = "改过的事情";
  Writer w;
  const bool ok = b.ModifyCase(2, r, w.Get(r.remarkText), p);
  if (error) *error = b.ErrorText;
  return ok ? 0 : 3;
}

}  // namespace

// 存旧 killed at any step: after the next start case 2 holds its old text
// with its old file, or its new text with the new file, never a mix.
TEST_F(KilledCase, ModifyKeepsTheCaseAndItsRemarkFileTogether) {
  int changed = 0, kept = 0;
  faultsteps::KillLoop(
      40, [&] { Reset(); }, [&] { return ModifySecond(path, dir.path()); },
      [&](int) {
        CheckAfterRestart();
        (RawDb(path).One("SELECT remarkText FROM case_data WHERE id = 2") == "改过的评语" ? changed : kept)++;
        for (auto& e : std::filesystem::directory_iterator(dir.File("Kavro_f")))
          EXPECT_EQ(e.path().string().find(".new"), std::string::npos) << e.path();
      });
  EXPECT_GT(changed, 0);
  EXPECT_GT(kept, 0);
}

// 存旧 whose Nth step fails (a full disk): it is stored with its new file,
// or it says why and the case and its file are as they were.
TEST_F(KilledCase, ModifyThatFailsLeavesTheCaseWithItsOldFile) {
  faultsteps::Install();
  faultsteps::FailErrno() = ENOSPC;
  int failed = 0;
  for (int n = 1; n < 400; ++n) {
    SCOPED_TRACE("step " + std::to_string(n));
    Reset();
    const std::string before = RawDb(path).One("SELECT remarkText FROM case_data WHERE id = 2");
    std::string error;
    faultsteps::Arm(n);
    const int rc = ModifySecond(path, dir.path(), &error);
    faultsteps::Disarm();
    if (!faultsteps::HasFired()) {
      EXPECT_EQ(rc, 0);
      break;
    }
    if (rc == 3) {  // 1, 2: the step failed in the opening or reading before it
      ++failed;
      // Every failure says why: a full disk where a write failed.
      EXPECT_NE(error.find("（"), std::string::npos) << error;
      if (error.find("评语文件") != std::string::npos) {
        EXPECT_NE(error.find("磁盘已满"), std::string::npos) << error;
      }
      // Nothing changed, unless only moving the new file in failed: then
      // the note is left for the next start, which moves it in.
      if (RawDb(path).One("SELECT remarkText FROM case_data WHERE id = 2") != before) {
        EXPECT_TRUE(std::filesystem::exists(path + ".case"));
      }
    }
    CheckAfterRestart();
    if (HasFatalFailure()) break;
  }
  faultsteps::FailErrno() = 0;
  EXPECT_GT(failed, 0);
}

// A delete whose remark file cannot be removed says so and leaves its note:
// the next start removes the file no case names.
TEST_F(KilledCase, DeleteWhoseFileStaysSaysSoAndTheNextStartRemovesIt) {
  Reset();
  MRecordBase b;
  ASSERT_EQ(b.OpenBase(path, false, dir.path()), 0);
  TRecordData r;
  std::string p;
  ASSERT_TRUE(b.GetRecord(2, r) && b.RemarkPath(r.remarkFile, p));
  {
    faultsteps::FailFileStep fail("remove", ".rtf", EACCES);
    EXPECT_FALSE(b.DeleteCase(2, p));
  }
  EXPECT_EQ(b.ErrorText, "案例已经删除，但无法删除它的评语文件：" + p + "（没有权限）下次启动时会删除它。");
  EXPECT_EQ(RawDb(path).One("SELECT count(*) FROM case_data WHERE id = 2"), "0");
  EXPECT_TRUE(std::filesystem::exists(p));
  // A save of the same run does not take the note's place before its file
  // is gone.
  TRecordData n = Sample("新");
  Writer w;
  std::string np;
  ASSERT_GT(b.AddCase(n, w.Get(n.remarkText), np), 0) << b.ErrorText;
  CheckAfterRestart();
  EXPECT_FALSE(std::filesystem::exists(p));
}

// Whatever has a case's remark file name goes with the case when it is
// deleted, by its name only: a FIFO, an empty folder, a link (what it leads
// to stays). A folder that holds anything stays, and the delete says so.
TEST_F(KilledCase, ThingsInPlaceOfARemarkFileGoWithTheirCase) {
  TempDir outside;
  const std::string target = outside.File("别处.rtf");
  struct Row {
    const char* what;
    std::function<void(const std::string&)> make;
    bool goes;
  };
  const std::vector<Row> rows = {
      {"fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, true},
      {"empty folder", [](const std::string& p) { std::filesystem::create_directory(p); }, true},
      {"link", [&](const std::string& p) { std::filesystem::create_symlink(target, p); }, true},
      {"dangling link", [](const std::string& p) { std::filesystem::create_symlink("/nonexistent/x", p); }, true},
      {"folder with a file",
       [](const std::string& p) {
         std::filesystem::create_directory(p);
         WriteFileBytes(p + "/用户的.txt", "mine");
       },
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    WriteFileBytes(target, "not the store's");
    MRecordBase b;
    ASSERT_EQ(b.OpenBase(path, false, dir.path()), 0);
    TRecordData r;
    std::string p;
    ASSERT_TRUE(b.GetRecord(2, r) && b.RemarkPath(r.remarkFile, p));
    std::filesystem::remove(p);
    row.make(p);
    bool gone = false;
    EXPECT_EQ(b.DeleteCase(2, p, &gone), row.goes) << b.ErrorText;
    EXPECT_TRUE(gone);
    EXPECT_EQ(RawDb(path).One("SELECT count(*) FROM case_data WHERE id = 2"), "0");
    EXPECT_EQ(storefiles::Exists(p), !row.goes);
    if (!row.goes) {
      EXPECT_EQ(b.ErrorText, "案例已经删除，但它的评语文件的位置上是一个不空的文件夹，程序没有删除它：" + p);
      EXPECT_EQ(ReadFileBytes(p + "/用户的.txt"), "mine");
    }
    EXPECT_EQ(ReadFileBytes(target), "not the store's");
    EXPECT_FALSE(std::filesystem::exists(path + ".case"));
  }
  // The note of a delete cut short before it removed a FIFO or an empty
  // folder: the next start removes it.
  for (bool fifo : {true, false}) {
    Reset();
    const std::string p = dir.File("Kavro_f/丢下的_202403050807.rtf");
    if (fifo) ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
    else std::filesystem::create_directory(p);
    WriteFileBytes(path + ".case", "named\n- " + p + "\n");
    CheckAfterRestart();
    EXPECT_FALSE(storefiles::Exists(p));
  }
}

// What a transaction notes, read back by the same unit: every kind of
// entry in the order it was made, and the notes a kill or another program
// leaves, which hold no entry or are not ours.
TEST(StoreNote, WhatATransactionNotesReadsBack) {
  using E = StoreTxn::Entry;
  TempDir dir;
  const std::string note = dir.File("op.note");
  {
    StoreTxn t(note, StoreTxn::kMarked);
    ASSERT_TRUE(t.Marker(dir.File("f/save.txt")));
    ASSERT_TRUE(t.MakeDir(dir.File("f")));
    ASSERT_TRUE(t.Write(dir.File("f/a.rtf"), "a"));
    WriteFileBytes(dir.File("f/b.rtf"), "taken");
    EXPECT_FALSE(t.Write(dir.File("f/b.rtf"), "b"));
    ASSERT_TRUE(t.Claim(dir.File("f/x.db")));
    EXPECT_EQ(t.Stage(dir.File("f/c d.rtf"), 7, "评语"), dir.File("f/c d.rtf.new"));
    ASSERT_TRUE(t.RemoveAfter(dir.File("old")));
    ASSERT_TRUE(t.Moves({{dir.File("f"), dir.File("g")}}));
    StoreTxn::NoteText text;
    ASSERT_EQ(StoreTxn::ReadNote(note, text), StoreTxn::NoteFound::kRead);
    EXPECT_EQ(text.rule, StoreTxn::kMarked);
    std::vector<std::pair<E::Kind, std::string>> got;
    for (const E& e : text.entries) got.emplace_back(e.kind, e.path + (e.to.empty() ? "" : " > " + e.to));
    const std::vector<std::pair<E::Kind, std::string>> wanted = {
        {E::kMarker, dir.File("f/save.txt")},    {E::kFolder, dir.File("f")},
        {E::kMade, dir.File("f/a.rtf")},         {E::kMade, dir.File("f/b.rtf")},
        {E::kNotOurs, dir.File("f/b.rtf")},      {E::kMade, dir.File("f/x.db")},
        {E::kStaged, dir.File("f/c d.rtf")},     {E::kRemoveAfter, dir.File("old")},
        {E::kMove, dir.File("f") + " > " + dir.File("g")},
    };
    EXPECT_EQ(got, wanted);
    EXPECT_EQ(text.entries[6].caseId, 7);
    EXPECT_EQ(text.entries[6].hash, StoreTxn::TextHash("评语"));
    t.GiveUp();
  }
  EXPECT_FALSE(std::filesystem::exists(note));
  struct Row {
    std::string bytes;
    StoreTxn::NoteFound found;
    size_t entries;
  };
  const std::vector<Row> rows = {
      {"", StoreTxn::NoteFound::kEmpty, 0},
      {"after", StoreTxn::NoteFound::kEmpty, 0},  // the first line cut short
      {"after 12\n+ /a\n+ /b", StoreTxn::NoteFound::kRead, 1},
      {"after x\n", StoreTxn::NoteFound::kForeign, 0},
      {"after -1\n", StoreTxn::NoteFound::kForeign, 0},
      {"somebody else's\n+ /a\n", StoreTxn::NoteFound::kForeign, 0},
      // Moves whose count did not get written were never made.
      {"marked\n! /m\n> /a\n< /b\n> /c\n", StoreTxn::NoteFound::kRead, 1},
      {"marked\n> /a\n< /b\n= 2\n", StoreTxn::NoteFound::kRead, 0},
      {"marked\n> /a\n< /b\n= 1\n", StoreTxn::NoteFound::kRead, 1},
      {"named\n~ 3 abc\n? /x\n+\n", StoreTxn::NoteFound::kRead, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bytes);
    WriteFileBytes(note, row.bytes);
    StoreTxn::NoteText text;
    EXPECT_EQ(StoreTxn::ReadNote(note, text), row.found);
    EXPECT_EQ(text.entries.size(), row.entries);
    if (row.bytes.rfind("after 12", 0) == 0) {
      EXPECT_EQ(text.rule, StoreTxn::kAfterId);
      EXPECT_EQ(text.afterId, 12);
    }
  }
  std::filesystem::remove(note);
  StoreTxn::NoteText text;
  EXPECT_EQ(StoreTxn::ReadNote(note, text), StoreTxn::NoteFound::kNone);
}

// A remark file that is plain text holding NUL characters (not RTF): its
// text, stored and written back as a remark file, reads back the same.
TEST(RemarkFile, NulCharactersOfAPlainTextRemarkSurviveTheWriteBack) {
  TempDir dir;
  const std::string p = dir.File("plain.rtf");
  for (const std::string& bytes : {std::string("a\0b\0\0c", 6), std::string("\xd6\xd0\0\xce\xc4", 5)}) {
    WriteFileBytes(p, bytes);
    std::string text;
    ASSERT_TRUE(ReadRemarkPlainText(p, text));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\0'), std::count(bytes.begin(), bytes.end(), '\0'));
    const std::string q = dir.File("back.rtf");
    std::filesystem::remove(q);
    ASSERT_TRUE(WriteRemarkText(q, text, true));
    std::string again;
    ASSERT_TRUE(ReadRemarkPlainText(q, again));
    EXPECT_EQ(again, text);
    WriteFileBytes(q, RemarkTextFile(text));
    ASSERT_TRUE(ReadRemarkPlainText(q, again));
    EXPECT_EQ(again, text);
  }
}

// A save whose note cannot be written stops before it writes anything: a
// file made without its note could be left where no start finds it.
TEST_F(KilledCase, SavesStopWhenTheirNoteCannotBeWritten) {
  Reset();
  const std::string before = RawDb(path).Dump();
  const std::set<std::string> names = RemarkNames(dir.File("Kavro_f/"));
  std::filesystem::create_directory(path + ".case");  // no file can take the note's name
  MRecordBase b;
  ASSERT_EQ(b.OpenBase(path, false, dir.path()), 0);
  Writer w;
  TRecordData r = Sample("新");
  std::string p;
  EXPECT_EQ(b.AddCase(r, w.Get(), p), -1);
  EXPECT_EQ(b.ErrorText, "无法保存案例！（这是一个文件夹）");
  TRecordData m;
  ASSERT_TRUE(b.GetRecord(2, m));
  std::string mp;
  ASSERT_TRUE(b.RemarkPath(m.remarkFile, mp));
  m.remarkText = "改过";
  EXPECT_FALSE(b.ModifyCase(2, m, w.Get("改过"), mp));
  EXPECT_EQ(b.ErrorText, "无法修改案例！（这是一个文件夹）");
  EXPECT_EQ(w.calls, 0);
  EXPECT_EQ(RawDb(path).Dump(), before);
  EXPECT_EQ(RemarkNames(dir.File("Kavro_f/")), names);
  std::filesystem::remove(path + ".case");
}

// The note of a 存旧 cut short after its new file was written: the next
// start moves the new file in when the case holds the new text, and
// removes it when the case still holds the old one.
TEST_F(KilledCase, TheNextStartFinishesOrUndoesAModifyByTheStoredText) {
  for (bool stored : {true, false}) {
    SCOPED_TRACE(stored);
    Reset();
    const std::string file = dir.File("Kavro_f/乙_202403050807.rtf");
    const std::string old = ReadFileBytes(file);
    WriteFileBytes(file + ".new", RemarkTextFile("改过的评语"));
    if (stored) {
      ASSERT_TRUE(RawDb(path).Exec("UPDATE case_data SET remarkText = '改过的评语' WHERE id = 2"));
    }
    WriteFileBytes(path + ".case", "named\n~ 2 " + StoreTxn::TextHash("改过的评语") + " " + file + "\n");
    CheckAfterRestart();
    EXPECT_FALSE(std::filesystem::exists(file + ".new"));
    EXPECT_EQ(ReadFileBytes(file) == old, !stored);
  }
}

// A program folder the user may not write into (installed by another
// user): without a store, the reason is the missing right, not a missing
// folder. As root the opening runs in a child that has become "nobody", for
// whom the folder's permissions hold as for any user.
TEST(StoreOpening, AFolderWithoutTheRightToWriteSaysSo) {
  TempDir dir;
  const std::string app = dir.path() + "/程序 folder";
  std::filesystem::create_directories(app + "/dat");
  chmod(dir.path().c_str(), 0755);
  chmod(app.c_str(), 0755);
  chmod((app + "/dat").c_str(), 0555);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    MRecordBase b;
    const int rc = b.OpenBase(app + "/dat/Kavro.db", false, app + "/");
    const std::string said = b.ErrorText;
    if (write(fds[1], said.data(), said.size()) < 0) _exit(3);
    _exit(rc == -1 ? 0 : 1);
  }
  close(fds[1]);
  std::string said;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  chmod((app + "/dat").c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(said, "无法创建或者打开数据库！（无法创建数据库文件：文件夹“" + app + "/dat”是只读的，没有在里面写入的权限）");
  EXPECT_FALSE(std::filesystem::exists(app + "/dat/Kavro.db"));
}
