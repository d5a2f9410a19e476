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
