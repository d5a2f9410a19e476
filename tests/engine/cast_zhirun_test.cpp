// The 置闰 table: regenerated from its rule it equals the committed source,
// and its telling rows and counts hold.
#include <gtest/gtest.h>

#include "calendar/yidateex.h"
#include "common/names.h"
#include "engine/zhiruntable.h"
#include "testutil.h"

namespace {

// The entry whose five days hold the date.
uint32_t EntryOf(MYiDateEx& d, TDateRec day) {
  const double first = d.DateToJD(TDateRec{1599, 12, 30, 0, 0});
  const int k = static_cast<int>(d.DateToJD(day) - first + 1.0 / 480) / 5;
  return ZhiRunEntry(k);
}

// Date on which entry k begins.
TDateRec StartOf(MYiDateEx& d, int k) {
  TDateRec r{};
  d.JDToDate(d.DateToJD(TDateRec{1599, 12, 30, 0, 0}) + 5.0 * k, r);
  return r;
}

TEST(CastZhiRun, RegeneratedTableEqualsTheCommittedSource) {
  MYiDateEx d;
  TZhiRunStats st;
  const std::vector<uint32_t> words = GenerateZhiRunTable1600(d, &st);
  ASSERT_EQ(words.size(), static_cast<size_t>(kZhiRunWords));
  int differing = 0;
  for (int i = 0; i < kZhiRunWords; ++i)
    if (words[i] != ZhiRunTable1600[i] && differing++ < 5)
      ADD_FAILURE() << "word " << i << ": committed " << std::hex << ZhiRunTable1600[i] << ", rule gives "
                    << words[i];
  EXPECT_EQ(differing, 0) << "regenerate with genzhirun > engine/zhiruntable.cpp";
  EXPECT_EQ(ReadFileBytes(SourceDir() + "/engine/zhiruntable.cpp"), ZhiRunTableSource(words));

  EXPECT_EQ(st.mangZhong, 76);
  EXPECT_EQ(st.daXue, 137);
  EXPECT_NEAR(st.largestLeadWithout, 7.98, 0.005);
  EXPECT_NEAR(st.smallestLeadWith, 8.03, 0.005);
}

TEST(CastZhiRun, TellingRows) {
  MYiDateEx d;
  struct Row {
    TDateRec day;
    int term;  // 冬至-first
    int yuan, ju, yang, run;
  };
  const Row rows[] = {
      {{1599, 12, 30, 0, 0}, 0, 2, 4, 1, 0},   // entry 0: 冬至 下元
      {{2024, 1, 1, 0, 0}, 1, 0, 2, 1, 0},     // 小寒 上元 阳遁二局
      {{2024, 1, 31, 0, 0}, 3, 0, 8, 1, 0},    // 立春 上元 阳遁八局
      {{1601, 6, 12, 0, 0}, 11, 0, 6, 1, 1},   // the first 闰: 芒种 上元
      {{2015, 12, 14, 0, 0}, 23, 0, 4, 0, 1},  // 大雪 闰
      {{2018, 12, 13, 0, 0}, 23, 0, 4, 0, 1},
      {{2021, 12, 12, 0, 0}, 23, 0, 4, 0, 1},
      {{2024, 12, 11, 0, 0}, 23, 0, 4, 0, 1},
      {{2030, 6, 13, 0, 0}, 11, 0, 6, 1, 1},   // 芒种 闰
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.day.Year << "-" << r.day.Month << "-" << r.day.Day);
    const uint32_t e = EntryOf(d, r.day);
    EXPECT_EQ(ZhiRunCode(e), r.term * 3 + r.yuan);
    EXPECT_EQ(ZhiRunJu(e), r.ju);
    EXPECT_EQ(ZhiRunYang(e), r.yang);
    EXPECT_EQ(ZhiRunRun(e), r.run);
  }
  // Every entry begins on a 甲 or 己 day.
  EXPECT_EQ(d.DayGanZhi(TDateRec{2024, 1, 1, 0, 0}), 1);
  // The first 闰 entries: nothing before 1601-06-12 is 闰.
  int firstRun = -1, entries = 0, runStarts = 0;
  for (int k = 0; k < kZhiRunEntries + 2; ++k) {
    const uint32_t e = ZhiRunEntry(k);
    if (e != 0) ++entries;
    if (ZhiRunRun(e) && firstRun < 0) firstRun = k;
    if (ZhiRunRun(e) && ZhiRunCode(e) % 3 == 0) ++runStarts;
  }
  EXPECT_EQ(StartOf(d, firstRun), (TDateRec{1601, 6, 12, 0, 0}));
  EXPECT_EQ(entries, 44560);
  EXPECT_EQ(runStarts, 213);
  EXPECT_EQ(StartOf(d, kZhiRunEntries - 1), (TDateRec{2209, 12, 27, 0, 0}));
  EXPECT_EQ(ZhiRunTable1600[kZhiRunWords - 1], 0u);
  // Out of the table: nothing.
  EXPECT_EQ(ZhiRunEntry(-1), 0u);
  EXPECT_EQ(ZhiRunEntry(2 * kZhiRunWords), 0u);
}

TEST(CastZhiRun, EveryEntryObeysTheChaiBuRule) {
  for (int k = 0; k < kZhiRunEntries; ++k) {
    const uint32_t e = ZhiRunEntry(k);
    const int term = ZhiRunCode(e) / 3, yuan = ZhiRunCode(e) % 3;
    ASSERT_LT(term, 24) << k;
    ASSERT_EQ(ZhiRunJu(e), ChaiBuJuOf(term, yuan)) << k;
    ASSERT_EQ(ZhiRunYang(e), ChaiBuYangOf(term) ? 1 : 0) << k;
  }
  // 阳遁 冬至 一七四, 小寒 二八五, 立春 八五二; 阴遁 夏至 九三六, 小暑 八二五.
  const int expect[][4] = {{0, 1, 7, 4}, {1, 2, 8, 5}, {3, 8, 5, 2}, {12, 9, 3, 6}, {13, 8, 2, 5}};
  for (const auto& x : expect)
    for (int y = 0; y < 3; ++y) EXPECT_EQ(ChaiBuJuOf(x[0], y), x[1 + y]) << x[0] << " " << y;
}

}  // namespace
