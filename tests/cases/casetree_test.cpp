/*
 * Tests how cases become tree lines and in what order they are read: the captions from
 * GetCaseCaption, the surname keys from SurnameKey, and ReadTreeItems reading a store under sort
 * codes 0 to 4. The Tree fixture opens a fresh store in a temporary folder for each test, and
 * Names cuts each read item down to the name at the front of its caption. The last test checks
 * that SortTreeItems gives the same order as calling InsertTreeItem once per item.
 */
#include "cases/casetree.h"

#include <gtest/gtest.h>

#include <random>

#include "testutil.h"

namespace {

// Builds a Gregorian case with matter "问事". Each date field is narrowed to int16_t, and the class
// defaults to "出行".
TRecordData Case(const std::string& name, int y, int mo, int d, int h, int mi, const std::string& cls = "出行") {
  TRecordData r;
  r.name = name;
  r.year = static_cast<int16_t>(y);
  r.month = static_cast<int16_t>(mo);
  r.day = static_cast<int16_t>(d);
  r.hour = static_cast<int16_t>(h);
  r.minute = static_cast<int16_t>(mi);
  r.matter = "问事";
  r.className = cls;
  return r;
}

class Tree : public ::testing::Test {
 protected:
  // OpenBase gives 0 on success; a failure stops the test before any case is added.
  void SetUp() override { ASSERT_EQ(store.OpenBase(dir.File("Kavro.db"), false, dir.path()), 0); }
  int Add(TRecordData r) { return store.AddRecord(r); }
  std::vector<std::string> Names(const std::vector<int>& ids, int sort) {
    std::vector<TCusTreeItem> items;
    std::vector<std::string> classes;
    EXPECT_TRUE(ReadTreeItems(store, ids, sort, GetBaiJiaXing(), items, classes));
    std::vector<std::string> out;
    // The name ends at the first space because captions pad the name with spaces. With no space,
    // find gives npos and the whole caption is kept.
    for (auto& i : items) out.push_back(i.caption.substr(0, i.caption.find(' ')));
    return out;
  }
  TempDir dir;
  MRecordBase store;
};

using V = std::vector<std::string>;

}  // namespace

TEST(CaseCaption, Layout) {
  // Both names fill nine columns: "ab" plus seven spaces, and four wide characters of two columns
  // each plus one space.
  EXPECT_EQ(GetCaseCaption(Case("ab", 2024, 3, 5, 8, 7)), "ab       公2024-03-05 08:07 问事");
  EXPECT_EQ(GetCaseCaption(Case("一二三四", 2024, 3, 5, 8, 7)), "一二三四 公2024-03-05 08:07 问事");
  TRecordData r = Case("甲", -100, 4, 5, 6, 7);
  r.lunar = 1;
  r.leap = 1;
  EXPECT_EQ(GetCaseCaption(r), "甲       农闰-101-04-05 06:07 问事");
  r.leap = 0;
  r.year = 5;
  // A lunar year of 5 is zero-padded to four digits, and with leap cleared the "闰" mark is gone.
  EXPECT_EQ(GetCaseCaption(r), "甲       农0005-04-05 06:07 问事");
}

// A stored name or matter over several lines, or with control characters
// (a store from elsewhere), gives a node of one line, padded as the name
// shows.
TEST(CaseCaption, OneLine) {
  struct Row {
    const char* name;
    const char* matter;
    const char* caption;
  } rows[] = {
      {"李\n四", "问\r\n财\t运", "李 四    公2024-03-05 08:07 问 财 运"},
      {"\x1b[31m红", "问\x01\x7f事", "[31m红   公2024-03-05 08:07 问事"},
      {"甲\r乙", "一\xe2\x80\xa8二\xc2\x85三", "甲 乙    公2024-03-05 08:07 一 二 三"},
  };
  for (const Row& row : rows) {
    TRecordData r = Case(row.name, 2024, 3, 5, 8, 7);
    r.matter = row.matter;
    // Streaming row.name labels a failure with the row it came from.
    EXPECT_EQ(GetCaseCaption(r), row.caption) << row.name;
  }
}

TEST(SurnameKeys, Values) {
  ImCode c;
  SurnameIndex s(GetBaiJiaXing());
  // A key is the reading's first letter times 1000 plus the surname's place in the table, so 赵
  // gives 90000 + 1 = 90001.
  EXPECT_EQ(SurnameKey("赵一", c, s), 'Z' * 1000 + 1);
  EXPECT_EQ(SurnameKey("张三", c, s), 'Z' * 1000 + 24);
  EXPECT_EQ(SurnameKey("郑甲", c, s), 'Z' * 1000 + 7);
  EXPECT_EQ(SurnameKey("尹", c, s), 'Y' * 1000 + 100);  // listed twice: the first place counts
  EXPECT_EQ(SurnameKey("辛", c, s), 'X' * 1000 + 254);
  EXPECT_EQ(SurnameKey("中山", c, s), 'Z' * 1000);       // not a surname of the table
  // A Latin letter keeps its case, so 'A' gives 65000 and 'a' gives 97000, with no table place
  // added.
  EXPECT_EQ(SurnameKey("Abc", c, s), 65000);
  EXPECT_EQ(SurnameKey("abc", c, s), 97000);
  EXPECT_EQ(SurnameKey("7", c, s), '7' * 1000);
  // "#x" gives the same 32000 as "、", which has no reading.
  EXPECT_EQ(SurnameKey("#x", c, s), 32000);
  EXPECT_EQ(SurnameKey("、", c, s), 32000);  // no reading
  EXPECT_EQ(SurnameKey("ａ", c, s), 'A' * 1000);  // a full-width letter is upper-cased
  EXPECT_EQ(SurnameKey("", c, s), 0);
}

TEST_F(Tree, EmptyListAndListOrder) {
  // items and classes start non-empty, so the test shows that ReadTreeItems clears both before
  // filling them.
  std::vector<TCusTreeItem> items{{}};
  std::vector<std::string> classes{"x"};
  ASSERT_TRUE(ReadTreeItems(store, {}, 1, GetBaiJiaXing(), items, classes));
  EXPECT_TRUE(items.empty());
  EXPECT_TRUE(classes.empty());
  int a = Add(Case("甲", 2020, 1, 1, 10, 0));
  int b = Add(Case("乙", 2021, 1, 1, 10, 0));
  int c = Add(Case("丙", 2019, 1, 1, 10, 0));
  // Id 99 is not in the store and is left out. Sort 0 keeps the order of the given ids.
  EXPECT_EQ(Names({b, 99, c, a}, 0), (V{"乙", "丙", "甲"}));
  ASSERT_TRUE(ReadTreeItems(store, {a}, 0, GetBaiJiaXing(), items, classes));
  // Under sort 0 neither key is filled in; both stay 0.
  EXPECT_EQ(items[0].timeKey, 0);
  EXPECT_EQ(items[0].surnameKey, 0);
  EXPECT_EQ(items[0].image, 1);
  EXPECT_EQ(items[0].id, a);
  EXPECT_EQ(items[0].className, "出行");
}

TEST_F(Tree, TimeOrders) {
  std::vector<int> ids{Add(Case("二〇", 2020, 1, 1, 10, 0)), Add(Case("二一", 2021, 5, 5, 8, 0)),
                       Add(Case("一九", 2019, 3, 3, 12, 0))};
  // Sort 1 is newest first and sort 2 is oldest first.
  EXPECT_EQ(Names(ids, 1), (V{"二一", "二〇", "一九"}));
  EXPECT_EQ(Names(ids, 2), (V{"一九", "二〇", "二一"}));
  // Equal times: surname key ascending (L before Z).
  std::vector<int> same{Add(Case("张三", 2022, 1, 1, 1, 1)), Add(Case("李四", 2022, 1, 1, 1, 1))};
  EXPECT_EQ(Names(same, 1), (V{"李四", "张三"}));
  EXPECT_EQ(Names(same, 2), (V{"李四", "张三"}));
}

TEST_F(Tree, SurnameOrders) {
  int older = Add(Case("张三", 2000, 1, 1, 0, 0));
  int newer = Add(Case("张三", 2010, 1, 1, 0, 0));
  TRecordData newerCase;
  store.GetRecord(newer, newerCase);
  std::vector<TCusTreeItem> items;
  std::vector<std::string> classes;
  ASSERT_TRUE(ReadTreeItems(store, {older, newer}, 3, GetBaiJiaXing(), items, classes));
  // Under both surname sorts, equal keys put the newer case first.
  EXPECT_EQ(items[0].id, newer);  // equal surname keys: newest first
  ASSERT_TRUE(ReadTreeItems(store, {older, newer}, 4, GetBaiJiaXing(), items, classes));
  EXPECT_EQ(items[0].id, newer);

  std::vector<int> ids{Add(Case("abc", 2000, 1, 1, 0, 0)), Add(Case("张四", 1999, 1, 1, 0, 0)),
                       Add(Case("郑甲", 2000, 1, 1, 0, 0)), Add(Case("Abc", 2000, 1, 1, 0, 0)),
                       Add(Case("赵一", 2000, 1, 1, 0, 0))};
  // The keys ascend: "Abc" 65000, 赵 90001, 郑 90007, 张 90024, "abc" 97000. Sort 4 reverses this.
  EXPECT_EQ(Names(ids, 3), (V{"Abc", "赵一", "郑甲", "张四", "abc"}));
  EXPECT_EQ(Names(ids, 4), (V{"abc", "张四", "郑甲", "赵一", "Abc"}));
}

TEST_F(Tree, LunarCaseWithoutGregorianDay) {
  TRecordData r = Case("闰", 2024, 1, 5, 0, 0);
  r.lunar = 1;
  r.leap = 1;  // 2024 has no leap first month
  int bad = Add(r);
  TRecordData ok = Case("农", 2024, 1, 5, 0, 0);
  ok.lunar = 1;
  int good = Add(ok);
  // A time sort leaves out a lunar case that has no Gregorian day, while sort 0 still lists it.
  EXPECT_EQ(Names({bad, good}, 1), (V{"农"}));
  EXPECT_EQ(Names({bad, good}, 0), (V{"闰", "农"}));
  // The lunar case sorts by its Gregorian day (2024-02-14).
  int feb = Add(Case("公", 2024, 2, 13, 0, 0));
  // Sort 2 puts 2024-02-13 before the lunar case, whose Gregorian day is 2024-02-14.
  EXPECT_EQ(Names({feb, good}, 2), (V{"公", "农"}));
}

TEST_F(Tree, ClassesThatHoldCases) {
  // "出行" is listed twice so the test can check that each class comes out only once.
  store.SetClassList({"出行", "VIP", "疾病", "出行"});
  std::vector<int> ids{Add(Case("a", 2000, 1, 1, 0, 0, "疾病")), Add(Case("b", 2000, 1, 1, 0, 0, "vip")),
                       Add(Case("c", 2000, 1, 1, 0, 0, "出行")), Add(Case("d", 2000, 1, 1, 0, 0, "我的"))};
  std::vector<TCusTreeItem> items;
  std::vector<std::string> classes;
  ASSERT_TRUE(ReadTreeItems(store, ids, 0, GetBaiJiaXing(), items, classes));
  // In the list's order, once each; class names compare exactly, so "vip"
  // does not count for "VIP".
  EXPECT_EQ(classes, (V{"出行", "疾病"}));
  EXPECT_EQ(items.size(), 4u);
}

TEST_F(Tree, StopEndsTheReading) {
  std::vector<int> ids{Add(Case("a", 2000, 1, 1, 0, 0)), Add(Case("b", 2000, 1, 1, 0, 0))};
  // stop is true before reading begins. The read then fails, leaves items empty and ends with the
  // store closed.
  std::atomic<bool> stop{true};
  std::vector<TCusTreeItem> items;
  std::vector<std::string> classes;
  EXPECT_FALSE(ReadTreeItems(store, ids, 1, GetBaiJiaXing(), items, classes, &stop));
  EXPECT_TRUE(items.empty());
  EXPECT_FALSE(store.IsOpen());
}

// The stable sort gives exactly the order of inserting the items one by one
// as they are read.
TEST(TreeOrder, StableSortEqualsSortedInsert) {
  // A fixed seed makes every round repeatable.
  std::mt19937 rng(42);
  for (int sort = 1; sort <= 4; ++sort) {
    for (int round = 0; round < 50; ++round) {
      std::vector<TCusTreeItem> read;
      int n = static_cast<int>(rng() % 60);
      for (int i = 0; i < n; ++i) {
        TCusTreeItem it;
        it.id = i + 1;
        // Six time values and nine surname keys over up to 59 items force many ties, and ties are
        // where the two orders could differ.
        it.timeKey = 2450000.5 + static_cast<double>(rng() % 6);
        it.surnameKey = static_cast<int32_t>((65 + rng() % 3) * 1000 + rng() % 3);
        read.push_back(it);
      }
      std::vector<TCusTreeItem> inserted;
      for (auto& it : read) InsertTreeItem(it, inserted, sort);
      std::vector<TCusTreeItem> sorted = read;
      SortTreeItems(sorted, sort);
      ASSERT_EQ(sorted.size(), inserted.size());
      // Comparing ids, not keys, checks how tied items are ordered.
      for (size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i].id, inserted[i].id) << "sort " << sort;
    }
  }
}
