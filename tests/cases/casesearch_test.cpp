// The case search: the year rule of the dialog, the criteria, the keyword
// search, and both loops over a store.
#include "cases/casesearch.h"

#include <gtest/gtest.h>

#include "cases/recordbase.h"
#include "storetestutil.h"

using namespace storetest;

TEST(CaseSearch, YearRange) {
  struct Row {
    const char *from, *to;
    TYearRangeCheck check;
    int yearOn, yearFrom, yearTo;
  } rows[] = {
      {"", "", TYearRangeCheck::Ok, 0, 7, 7},
      {"2000", "1999", TYearRangeCheck::Reversed, 1, 7, 7},
      {"0", "10", TYearRangeCheck::OutOfRange, 1, 7, 7},
      {"-120", "-100", TYearRangeCheck::Ok, 1, -119, -99},
      {"2008", "", TYearRangeCheck::OutOfRange, 1, 7, 7},  // the empty one reads as -1000
      {"-851", "2000", TYearRangeCheck::OutOfRange, 1, 7, 7},
      {"-850", "2100", TYearRangeCheck::Ok, 1, -849, 2100},
      {"19x9", "2000", TYearRangeCheck::OutOfRange, 1, 7, 7},
      {" 2001 ", "2001", TYearRangeCheck::Ok, 1, 2001, 2001},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.from) + ".." + r.to);
    TCaseSearchCond c;
    c.yearFrom = c.yearTo = 7;
    EXPECT_EQ(ReadSearchYears(r.from, r.to, c), r.check);
    EXPECT_EQ(c.yearOn, r.yearOn);
    EXPECT_EQ(c.yearFrom, r.yearFrom);
    EXPECT_EQ(c.yearTo, r.yearTo);
  }
}

TEST(CaseSearch, CriteriaOfOneCase) {
  TRecordData zhang = Sample("张三", "出行", 2008);
  zhang.remarkText = "财运不错";
  zhang.province = 5;
  TCaseSearchCond c;
  EXPECT_TRUE(CaseMatches(c, zhang));  // every test off
  c.nameMode = kCaseMatchContains;
  c.name = "张";
  EXPECT_TRUE(CaseMatches(c, zhang));
  c.nameMode = kCaseMatchEquals;
  EXPECT_FALSE(CaseMatches(c, zhang));
  c.name = "张三";
  EXPECT_TRUE(CaseMatches(c, zhang));
  TRecordData ascii = Sample("Smith");
  c.name = "sMITH";
  EXPECT_TRUE(CaseMatches(c, ascii));
  c.nameMode = kCaseMatchOff;
  c.classMode = kCaseMatchContains;
  c.className = "出";
  EXPECT_TRUE(CaseMatches(c, zhang));
  c.remarkOn = 1;
  c.remark = "财运";
  EXPECT_TRUE(CaseMatches(c, zhang));
  c.remark = "运气";
  EXPECT_FALSE(CaseMatches(c, zhang));
  c.remarkOn = 0;
  c.yearOn = 1;
  c.yearFrom = 2008;
  c.yearTo = 2008;
  EXPECT_TRUE(CaseMatches(c, zhang));
  c.yearFrom = 2009;
  c.yearTo = 2010;
  EXPECT_FALSE(CaseMatches(c, zhang));
  c.yearOn = 0;
  c.province = 5;
  EXPECT_TRUE(CaseMatches(c, zhang));
  c.province = 4;
  EXPECT_FALSE(CaseMatches(c, zhang));
}

TEST(CaseSearch, EightTextsOneKeywordEach) {
  TRecordData r = Sample("张三", "出行", 2024);
  r.hour = 23;
  r.remarkText = "求财";
  auto texts = MRecordBase::RecordToTexts(r);
  EXPECT_EQ(texts, (std::array<std::string, 8>{"张三", "福建省-福州", "出行", "2024年", "3月", "5日", "子时", "求财"}));
  EXPECT_TRUE(TextsHoldKeywords(texts, {"张三", "2024年"}));
  EXPECT_FALSE(TextsHoldKeywords(texts, {"三", "张"}));  // both only in the name
  EXPECT_TRUE(TextsHoldKeywords(texts, {"子时", "福州", "求"}));
  EXPECT_TRUE(TextsHoldKeywords(texts, {}));
  EXPECT_FALSE(TextsHoldKeywords(texts, {"张三", "无"}));
  std::vector<std::string> nine(9, "");
  EXPECT_FALSE(TextsHoldKeywords(texts, nine));  // more than eight keywords find nothing
  EXPECT_STREQ(HourBranch(0), "子");
  EXPECT_STREQ(HourBranch(1), "丑");
  EXPECT_STREQ(HourBranch(22), "亥");
  EXPECT_STREQ(HourBranch(24), "");
}

TEST(CaseSearch, LoopsOverTheStore) {
  Program p;
  p.Add(Sample("张三", "出行", 2008), false);
  p.Add(Sample("小张", "疾病", 2009), false);
  p.Add(Sample("李四", "出行", 2008), false);
  p.Add(Sample("张", "天气", 2010), false);
  p.store.DeleteRecord(3);
  TCaseSearchCond c;
  c.nameMode = kCaseMatchContains;
  c.name = "张";
  std::vector<int> ids;
  ASSERT_TRUE(p.store.SearchRecords(c, ids));
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 4}));
  c.nameMode = kCaseMatchEquals;
  ASSERT_TRUE(p.store.SearchRecords(c, ids));
  EXPECT_EQ(ids, (std::vector<int>{4}));
  ASSERT_TRUE(p.store.FindText({"张", "2008年"}, ids));
  EXPECT_EQ(ids, (std::vector<int>{1}));
  ASSERT_TRUE(p.store.FindText({"出行"}, ids));
  EXPECT_EQ(ids, (std::vector<int>{1}));  // case 3 is deleted
  ASSERT_TRUE(p.store.FindText({}, ids));
  EXPECT_EQ(ids.size(), 3u);
}

// ---------------------------------------------------------------------------
// The searches and the tree read only some columns and leave what they can to
// SQLite: their answers are those of reading every case whole.

#include <sqlite3.h>

#include "calendar/yidateex.h"
#include "cases/casetree.h"

namespace {

// Reading every stored case whole, as the searches and the tree once did.
std::vector<int> SearchWhole(MRecordBase& s, const TCaseSearchCond& c) {
  std::vector<int> stored, ids;
  s.OpenDb();
  s.ReadCaseIds(stored);
  TRecordData rec;
  for (int id : stored)
    if (s.GetRecordNoOpen(id, rec) && CaseMatches(c, rec)) ids.push_back(id);
  s.CloseDb();
  return ids;
}

std::vector<int> FindWhole(MRecordBase& s, const std::vector<std::string>& keywords) {
  std::vector<int> stored, ids;
  s.OpenDb();
  s.ReadCaseIds(stored);
  TRecordData rec;
  for (int id : stored)
    if (s.GetRecordNoOpen(id, rec) && TextsHoldKeywords(MRecordBase::RecordToTexts(rec), keywords)) ids.push_back(id);
  s.CloseDb();
  return ids;
}

std::vector<TCusTreeItem> TreeWhole(MRecordBase& s, const std::vector<int>& ids, int sort) {
  MYiDateEx date;
  ImCode coder;
  SurnameIndex surnames(GetBaiJiaXing());
  std::vector<TCusTreeItem> items;
  TRecordData rec;
  for (int id : ids) {
    if (!s.GetRecord(id, rec)) continue;
    TCusTreeItem item;
    if (sort != kTreeSortNone) {
      TDateRec moment{rec.year, rec.month, rec.day, rec.hour, rec.minute};
      if (rec.lunar) {
        TDateRec solar{};
        if (!date.LunarToSolar(moment, solar, rec.leap != 0)) continue;
        moment = solar;
      }
      item.timeKey = date.DateToJD(moment);
      item.surnameKey = SurnameKey(rec.name.View(), coder, surnames);
    }
    item.caption = GetCaseCaption(rec);
    item.className = rec.className;
    item.id = id;
    items.push_back(item);
  }
  SortTreeItems(items, sort);
  return items;
}

std::string Lines(const std::vector<TCusTreeItem>& items) {
  std::string out;
  for (const TCusTreeItem& i : items)
    out += std::to_string(i.id) + "|" + i.caption + "|" + i.className + "|" + std::to_string(i.timeKey) + "|" +
           std::to_string(i.surnameKey) + "\n";
  return out;
}

// A store of cases of every kind the columns can hold: names that differ in
// letter case, long, damaged (a byte that is no UTF-8), with a NUL; empty,
// blank and numeric classes; years as text, real, NULL, beyond 16 bits;
// provinces a blank, a pair or no number; empty and damaged remarks; lunar
// and leap moments, hours 23 and 0. columnsReversed: the case table has its
// columns in the opposite order.
void MakeVaried(Program& p, bool columnsReversed) {
  const char* names[] = {"张三", "小张", "Tom", "TOM", "tom", "Tomás", "张", "李四王五赵六钱七孙八周九吴郑", "tOm"};
  const char* classes[] = {"出行", "疾病", "临时保存", "天气"};
  int n = 0;
  p.store.OpenDb();
  p.store.BeginTransaction();
  for (const char* name : names) {
    for (int k = 0; k < 3; ++k) {
      TRecordData r = Sample(name, classes[(n + k) % 4], 1975 + 5 * ((n + k) % 7));
      r.province = static_cast<int16_t>((n + k) % 6);
      r.hour = static_cast<int16_t>((n * 7 + k * 5) % 24);
      r.lunar = (n + k) % 4 == 0;
      r.leap = r.lunar && k == 2;
      r.remarkText = k == 1 ? "输入自己的评语：" : "评语 tom" + std::to_string(n);
      p.store.AddRecordNoOpen(r);
      ++n;
    }
  }
  p.store.CommitTransaction();
  p.store.CloseDb();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.db.c_str(), &db), SQLITE_OK);
  const char* odd[] = {
      "UPDATE case_data SET name = X'E5BCA0FF41' WHERE id = 2",
      "UPDATE case_data SET name = CAST(X'546F6D00414243' AS TEXT) WHERE id = 3",
      "UPDATE case_data SET name = 12 WHERE id = 4",
      "UPDATE case_data SET name = NULL WHERE id = 5",
      "UPDATE case_data SET className = NULL WHERE id = 6",
      "UPDATE case_data SET className = '  ' WHERE id = 7",
      "UPDATE case_data SET className = 5 WHERE id = 8",
      "UPDATE case_data SET className = X'E587BAFF' WHERE id = 9",
      "UPDATE case_data SET dateY = 'abc' WHERE id = 10",
      "UPDATE case_data SET dateY = 70000 WHERE id = 11",
      "UPDATE case_data SET dateY = NULL WHERE id = 12",
      "UPDATE case_data SET dateY = 1980.5 WHERE id = 13",
      "UPDATE case_data SET dateY = ' 1990' WHERE id = 14",
      "UPDATE case_data SET dateY = -32769 WHERE id = 15",
      "UPDATE case_data SET addrInd = ' 5' WHERE id = 16",
      "UPDATE case_data SET addrInd = '5 3' WHERE id = 17",
      "UPDATE case_data SET addrInd = 'x' WHERE id = 18",
      "UPDATE case_data SET addrInd = NULL WHERE id = 19",
      "UPDATE case_data SET remarkText = NULL WHERE id = 20",
      "UPDATE case_data SET remarkText = '' WHERE id = 21",
      "UPDATE case_data SET remarkText = X'E8AF84FFE8AFAD' WHERE id = 22",
      "UPDATE case_data SET dateNum = '3 x 23 5' WHERE id = 23",
      "UPDATE case_data SET dateNum = '12 31 0 0' WHERE id = 24",
      "UPDATE case_data SET event = NULL WHERE id = 25",
      "UPDATE case_data SET addrName = X'E7A68FFF' WHERE id = 26",
      "UPDATE case_data SET name = 'TOM' WHERE id = 27",
      "DELETE FROM case_data WHERE id = 1",
  };
  for (const char* sql : odd) ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  if (columnsReversed) {
    std::string cols, decl;
    for (int c = MRecordBase::kColumns - 1; c >= 0; --c) {
      cols += std::string(cols.empty() ? "" : ", ") + MRecordBase::kColumnNames[c];
      decl += std::string(decl.empty() ? "" : ", ") + MRecordBase::kColumnNames[c] + (c == 0 ? " integer primary key" : "");
    }
    const std::string sql = "CREATE TABLE t (" + decl + "); INSERT INTO t SELECT " + cols +
                            " FROM case_data; DROP TABLE case_data; ALTER TABLE t RENAME TO case_data;";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  }
  sqlite3_close(db);
}

}  // namespace

TEST(CaseSearch, SomeColumnsGiveWhatWholeCasesGive) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "columns reversed" : "columns in order");
    Program p;
    MakeVaried(p, reversed);
    MRecordBase s;
    ASSERT_EQ(s.OpenBase(p.db, false, p.app), 0) << s.ErrorText;
    std::vector<TCaseSearchCond> conds;
    auto add = [&](auto set) {
      TCaseSearchCond c;
      set(c);
      conds.push_back(c);
    };
    for (uint8_t mode : {kCaseMatchContains, kCaseMatchEquals}) {
      for (const char* t : {"张", "tom", "TOM", "Tom", "A", "\xEF\xBF\xBD", "", "12", "张\xEF\xBF\xBD", "李四王五赵六钱七孙八"}) {
        add([&](TCaseSearchCond& c) { c.nameMode = mode, c.name = t; });
      }
      for (const char* t : {"临时", "临时保存", "出行", "5", "出", "", "\xEF\xBF\xBD"})
        add([&](TCaseSearchCond& c) { c.classMode = mode, c.className = t; });
    }
    for (const char* t : {"评语", "输入", "自己", "tom", "\xEF\xBF\xBD", ""})
      add([&](TCaseSearchCond& c) { c.remarkOn = 1, c.remark = t; });
    for (auto [a, b] : {std::pair{1900, 1900}, {1980, 1990}, {-850, 2100}, {1990, 1990}, {2000, 1990}})
      add([&](TCaseSearchCond& c) { c.yearOn = 1, c.yearFrom = static_cast<int16_t>(a), c.yearTo = static_cast<int16_t>(b); });
    for (int prov : {0, 1, 5, 12}) add([&](TCaseSearchCond& c) { c.province = static_cast<int16_t>(prov); });
    add([&](TCaseSearchCond& c) {
      c.nameMode = kCaseMatchContains, c.name = "o", c.yearOn = 1, c.yearFrom = 1975, c.yearTo = 1990;
      c.classMode = kCaseMatchContains, c.className = "临时", c.remarkOn = 1, c.remark = "评语";
    });
    add([](TCaseSearchCond&) {});
    for (const TCaseSearchCond& c : conds) {
      SCOPED_TRACE("name " + std::to_string(c.nameMode) + " " + c.name + ", class " + std::to_string(c.classMode) +
                   " " + c.className + ", remark " + c.remark + ", years " + std::to_string(c.yearOn) + " " +
                   std::to_string(c.yearFrom) + ".." + std::to_string(c.yearTo) + ", province " +
                   std::to_string(c.province));
      std::vector<int> ids;
      ASSERT_TRUE(s.SearchRecords(c, ids)) << s.ErrorText;
      EXPECT_EQ(ids, SearchWhole(s, c));
    }
    const std::vector<std::vector<std::string>> keywordLists = {
        {"张"}, {"1980年"}, {"子时"}, {"临时"}, {"tom"}, {"Tom", "1975年"}, {"\xEF\xBF\xBD"}, {"福州", "3月"},
        {"5日"}, {"输入"}, {"12"}, {"-"}, {"评语", "tom"}, {"A"}, {}, {"年"}, {"亥时"}, {"福"}, {"出行", "三"}};
    for (const auto& keywords : keywordLists) {
      std::string trace;
      for (const std::string& k : keywords) trace += k + " ";
      SCOPED_TRACE("keywords " + trace);
      std::vector<int> ids;
      ASSERT_TRUE(s.FindText(keywords, ids)) << s.ErrorText;
      EXPECT_EQ(ids, FindWhole(s, keywords));
    }
    std::vector<int> all;
    s.ReadCaseIds(all, true);
    all.push_back(999);  // no such case
    all.push_back(all.front());
    for (int sort : {kTreeSortNone, kTreeSortTimeDesc, kTreeSortTimeAsc, kTreeSortSurnameAsc, kTreeSortSurnameDesc}) {
      SCOPED_TRACE("sort " + std::to_string(sort));
      std::vector<TCusTreeItem> items;
      std::vector<std::string> classes;
      ASSERT_TRUE(ReadTreeItems(s, all, sort, GetBaiJiaXing(), items, classes)) << s.ErrorText;
      EXPECT_EQ(Lines(items), Lines(TreeWhole(s, all, sort)));
      // Every case up to an id, newest first, in one pass.
      std::vector<int> upTo;
      for (int id = 20; id >= 1; --id) upTo.push_back(id);
      ASSERT_TRUE(ReadAllTreeItems(s, 20, sort, GetBaiJiaXing(), items, classes)) << s.ErrorText;
      EXPECT_EQ(Lines(items), Lines(TreeWhole(s, upTo, sort)));
    }
  }
}
