// The chart search: refusals, the step loop, the hit rules of both kinds of
// search, the cap, cancelling, the hit file and the 出行 verse.
#include <gtest/gtest.h>

#include <functional>

#include "common/names.h"
#include "engine/judge.h"
#include "engine/longtext.h"
#include "platform/prompter.h"
#include "search/kavrosearch.h"
#include "search_fixture.h"
#include "testutil.h"

using namespace kvcond;

namespace {

constexpr const char* kWritten = "\r\n已经把吉课日期导出到文本文件“吉利时辰.txt”，并保存到软件目录下！";

class SearchTest : public ::testing::Test {
 protected:
  SearchTest() {
    s.SettingsFile = dir.File("set.ini");
    s.ResultFile = dir.File("吉利时辰.txt");
    s.SetControls(&list, &progress);
    s.SetPrompter(&prompter);
    cond.Clear();
  }
  // Charts of the steps as the search casts them, by an instance of its own.
  std::vector<TPanData> Charts(const TDateRec& start, int n, int method = 0) {
    MKavroSearch other;
    other.SettingsFile = s.SettingsFile;
    other.Method = method;
    other.ReadSetting();
    std::vector<TPanData> v;
    for (const TDateRec& m : StepMoments(start, n)) {
      EXPECT_TRUE(other.CastStep(m));
      v.push_back(other.Pan());
    }
    return v;
  }
  std::string File() const { return ReadFileBytes(s.ResultFile); }

  TempDir dir;
  MKavroSearch s;
  RecordingList list;
  RecordingProgress progress;
  ScriptedPrompter prompter;
  TKvCond cond;
};

const TDateRec kDay{2008, 5, 12, 0, 0};
const TDateRec kNextDay{2008, 5, 13, 0, 0};

TEST_F(SearchTest, RefusesMomentsOutsideTheRangeAndAnEndBeforeTheStart) {
  list.lines = {"old"};
  struct Case {
    TDateRec start, end;
    const char* error;
  } cases[] = {
      {{1899, 12, 31, 0, 0}, kDay, "开始时间在1900－2050，请检查输入的时间是否正确！"},
      {kDay, {2051, 1, 1, 0, 0}, "结束时间在1900－2050，请检查输入的时间是否正确！"},
      {{2008, 2, 30, 0, 0}, kDay, "开始时间在1900－2050，请检查输入的时间是否正确！"},
      {kDay, {2008, 5, 11, 23, 59}, "结束时间必须大于或等于开始时间！"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(s.Search(c.start, c.end, cond, 0, 0));
    EXPECT_EQ(s.ErrorText, c.error);
  }
  EXPECT_EQ(list.clears, 0);
  EXPECT_EQ(list.lines.size(), 1u);
  EXPECT_TRUE(prompter.asked().empty());
  EXPECT_FALSE(std::filesystem::exists(s.ResultFile));
}

TEST_F(SearchTest, EmptyConditionMakesEveryStepAHitAndWritesTheFile) {
  ASSERT_TRUE(s.Search(kDay, kNextDay, cond, 0, 0));
  ASSERT_EQ(list.lines.size(), 12u);
  EXPECT_EQ(list.lines[0], "1:2008-05-12 00:00");
  EXPECT_EQ(list.lines[11], "12:2008-05-12 22:00");
  EXPECT_EQ(progress.maximum, 12);
  EXPECT_EQ(progress.position, 12);
  std::string expected;
  for (int h = 0; h < 24; h += 2) expected += std::to_string(h / 2 + 1) + ":2008-5-12 " + std::to_string(h) + ":0\r\n";
  EXPECT_EQ(File(), expected);
  ASSERT_EQ(prompter.asked().size(), 1u);
  EXPECT_EQ(prompter.asked()[0].text, std::string("查找完毕，共找到12个奇门盘。") + kWritten);
  EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::None);
}

TEST_F(SearchTest, StepsRunFromTheStartToTheLastStepBeforeTheEnd) {
  // An end equal to the start casts one chart; the steps keep the start's minute.
  ASSERT_TRUE(s.Search({2008, 5, 12, 13, 7}, {2008, 5, 12, 13, 7}, cond, 0, 0));
  EXPECT_EQ(list.lines, std::vector<std::string>{"1:2008-05-12 13:07"});
  ASSERT_TRUE(s.Search({2008, 5, 12, 13, 7}, {2008, 5, 12, 17, 8}, cond, 0, 0));
  EXPECT_EQ(list.lines, (std::vector<std::string>{"1:2008-05-12 13:07", "2:2008-05-12 15:07", "3:2008-05-12 17:07"}));
  ASSERT_TRUE(s.Search({2008, 5, 12, 13, 7}, {2008, 5, 12, 17, 7}, cond, 0, 0));
  EXPECT_EQ(list.lines.size(), 2u);
  EXPECT_EQ(list.clears, 3);
}

TEST_F(SearchTest, DutyStarPalaceAlone) {
  cond[kAll] = 1;
  cond[kFuGong] = 9;
  const TDateRec start{2008, 5, 1, 0, 0};
  ASSERT_TRUE(s.Search(start, {2008, 5, 6, 0, 0}, cond, 0, 0));
  std::vector<std::string> expected;
  const auto moments = StepMoments(start, 60);
  const auto charts = Charts(start, 60);
  for (int k = 0; k < 60; ++k)
    if (charts[k].zhiFuGong == 9) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%d:%d-%02d-%02d %02d:%02d", int(expected.size() + 1), moments[k].Year,
                    moments[k].Month, moments[k].Day, moments[k].Hour, moments[k].Minute);
      expected.push_back(buf);
    }
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(list.lines, expected);
}

// The chart's count of items in their chosen palaces, as the rules say.
TEST_F(SearchTest, ItemGroupsCountPalacesAndHonourTheirFlags) {
  // 直符 in 坎1, 天蓬 in 坎1, heaven-plate 戊 in 坎1, 休门 in 坎1.
  cond[kShen + 0] = 1;
  cond[kShenCount] = 1;
  cond[kXing + 1] = 1;
  cond[kXingCount] = 1;
  cond[kTianYi + 3] = 1;
  cond[kTianYiCount] = 1;
  cond[kMen + 1] = 1;
  cond[kMenCount] = 1;
  const TDateRec start{2010, 1, 1, 0, 0};
  const int n = 120;
  const auto charts = Charts(start, n);
  auto expectHits = [&](std::function<bool(const TPanData&)> rule) {
    ASSERT_TRUE(s.Search(start, {2010, 1, 11, 0, 0}, cond, 0, 0));
    std::vector<int> want, got;
    for (int k = 0; k < n; ++k)
      if (rule(charts[k])) want.push_back(k);
    for (const auto& l : list.lines) {
      int h = std::stoi(l.substr(l.find(' ') + 1, 2));
      int d = std::stoi(l.substr(l.find(' ') - 2, 2));
      got.push_back((d - 1) * 12 + h / 2);
    }
    EXPECT_EQ(got, want);
  };
  auto inKan = [](const TPanData& p) {
    const TGongData& kan = p.gong[7];
    return std::array<bool, 4>{kan.spirit == 0, kan.star == 1, kan.heavenStem == 5, kan.door == 1};
  };
  // Any mode: one group passing is enough.
  cond[kAll] = 0;
  expectHits([&](const TPanData& p) {
    auto a = inKan(p);
    return a[0] || a[1] || a[2] || a[3];
  });
  // All mode: every used group.
  cond[kAll] = 1;
  expectHits([&](const TPanData& p) {
    auto a = inKan(p);
    return a[0] && a[1] && a[2] && a[3];
  });
  // Two stars with the group's flag: both must be found.
  cond.Clear();
  cond[kXing + 1] = 1;  // 蓬 in 坎
  cond[kXing + 6] = 9;  // 心 in 离
  cond[kXingCount] = 2;
  cond[kXingAll] = 1;
  expectHits([](const TPanData& p) { return p.gong[7].star == 1 && p.gong[1].star == 6; });
  cond[kXingAll] = 0;
  expectHits([](const TPanData& p) { return p.gong[7].star == 1 || p.gong[1].star == 6; });
  // The centre counts for stars and stems: 禽 always stands in 5.
  cond.Clear();
  cond[kXing + 5] = 5;
  cond[kXingCount] = 1;
  expectHits([](const TPanData&) { return true; });
  // 符使: the checked duty star.
  cond.Clear();
  cond[kFuShi + 1] = 1;
  cond[kFuShiCount] = 1;
  expectHits([](const TPanData& p) { return p.zhiFuStar == 1; });
}

// Patterns of a chart by the full rules of the engine (every palace,
// centre included), for cross-checking the gated tests of the search.
std::vector<int> PatternsOf(const TPanData& p) {
  std::vector<int> ids;
  for (int c = 0; c < 9; ++c) {
    TGongScore sc;
    judge::JudgeOptions o;
    o.lodge = 2;
    judge::JudgeGong(p, art::GridToGongIdx[c], p.gong[c], sc, o);
    for (int i = 0; i < sc.count; ++i) ids.push_back(sc.ids[i]);
  }
  return ids;
}

TEST_F(SearchTest, PatternGroups) {
  const TDateRec start{2012, 3, 1, 0, 0};
  const int n = 240;
  const auto charts = Charts(start, n);
  auto has = [](const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  auto run = [&]() {
    EXPECT_TRUE(s.Search(start, {2012, 3, 21, 0, 0}, cond, 0, 0));
    return list.lines.size();
  };
  // Bad patterns 时格 and 六仪击刑: flag off passes unless both occur; on, only when neither does.
  cond[kXiongGe + 10] = 1;
  cond[kXiongGe + 15] = 1;
  cond[kXiongCount] = 2;
  size_t notBoth = 0, neither = 0;
  for (const auto& p : charts) {
    auto ids = PatternsOf(p);
    bool a = has(ids, 10010), b = has(ids, 10015);
    notBoth += !(a && b);
    neither += !a && !b;
  }
  ASSERT_LT(neither, notBoth);
  ASSERT_LT(notBoth, size_t(n));
  EXPECT_EQ(run(), notBoth);
  cond[kXiongAll] = 1;
  EXPECT_EQ(run(), neither);
  // Good patterns 青龙返首 and 飞鸟跌穴: at least one, or with the flag both.
  cond.Clear();
  cond[kJiGe + 19] = 1;
  cond[kJiGe + 20] = 1;
  cond[kJiCount] = 2;
  size_t one = 0, both = 0;
  for (const auto& p : charts) {
    auto ids = PatternsOf(p);
    bool a = has(ids, 19), b = has(ids, 20);
    one += a || b;
    both += a && b;
  }
  ASSERT_GT(one, both);
  EXPECT_EQ(run(), one);
  cond[kJiAll] = 1;
  EXPECT_EQ(run(), both);
}

TEST_F(SearchTest, AnyPalaceItemsMustShareAPalace) {
  const TDateRec start{2015, 6, 1, 0, 0};
  const TDateRec end{2015, 6, 11, 0, 0};
  const int n = 120;
  const auto charts = Charts(start, n);
  // 直符 (spirit) and 开门 in one outer palace.
  cond[kShen + 0] = 10;
  cond[kMen + 5] = 10;
  cond[kAll] = 1;
  size_t want = 0;
  for (const auto& p : charts)
    for (int c = 0; c < 9; ++c)
      if (c != 4 && p.gong[c].spirit == 0 && p.gong[c].door == 6) ++want;
  ASSERT_GT(want, 0u);
  ASSERT_TRUE(s.Search(start, end, cond, 0, 0));
  EXPECT_EQ(list.lines.size(), want);
  // This kind of search writes no file and says nothing about one.
  EXPECT_FALSE(std::filesystem::exists(s.ResultFile));
  EXPECT_EQ(prompter.LastText(), "查找完毕，共找到" + std::to_string(want) + "个奇门盘。");

  // A second spirit marked 10 is ignored; palace values 1..9 have no effect.
  cond[kShen + 3] = 10;
  cond[kXing + 2] = 4;
  ASSERT_TRUE(s.Search(start, end, cond, 0, 0));
  EXPECT_EQ(list.lines.size(), want);

  // The duty star's and duty door's palaces marked 10: they must coincide.
  cond.Clear();
  cond[kFuGong] = 10;
  cond[kShiGong] = 10;
  cond[kAll] = 1;
  size_t same = 0;
  for (const auto& p : charts) same += p.zhiFuGong == p.zhiShiGong;
  ASSERT_TRUE(s.Search(start, end, cond, 0, 0));
  EXPECT_EQ(list.lines.size(), same);

  // One single item marked 10: nothing is needed and nothing passes.
  cond.Clear();
  cond[kXing + 4] = 10;
  cond[kAll] = 1;
  ASSERT_TRUE(s.Search(start, end, cond, 0, 0));
  EXPECT_EQ(list.lines.size(), size_t(n));
  cond[kAll] = 0;
  ASSERT_TRUE(s.Search(start, end, cond, 0, 0));
  EXPECT_TRUE(list.lines.empty());
}

TEST_F(SearchTest, CancelStopsAfterTheStepAndStillWritesTheFile) {
  int steps = 0;
  // A whole pause passes at every step: every step pumps.
  int64_t now = 0;
  s.SetClock([&] { return now += kPumpIntervalMs; });
  s.SetPump([&] {
    if (++steps == 5) s.StopSearch();
  });
  ASSERT_TRUE(s.Search(kDay, kNextDay, cond, 0, 0));
  EXPECT_TRUE(s.Cancelled);
  EXPECT_EQ(list.lines.size(), 5u);
  EXPECT_EQ(SplitLines(File()).size(), 5u);
  EXPECT_EQ(prompter.LastText(), "\r\n搜索被手工中断！");
  // The next search starts afresh.
  s.SetPump(nullptr);
  ASSERT_TRUE(s.Search(kDay, kNextDay, cond, 0, 0));
  EXPECT_FALSE(s.Cancelled);
  EXPECT_EQ(list.lines.size(), 12u);
}

TEST_F(SearchTest, ShowsHitsAndProgressOnTheClockAndCancelKeepsTheHitsSoFar) {
  // Ten days, 120 steps, every one a hit; a step takes a millisecond.
  StepClock clock;
  s.SetClock(clock.Clock());
  struct Seen {
    int steps, lines, position;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> pumps;
  s.SetPump([&] { pumps.push_back({s.StepCount, static_cast<int>(list.lines.size()), progress.position}); });
  ASSERT_TRUE(s.Search(kDay, {2008, 5, 22, 0, 0}, cond, 0, 0));
  // Before the first step, then before every fiftieth; the list and the bar
  // show every step done.
  EXPECT_EQ(pumps, (std::vector<Seen>{{0, 0, 0}, {50, 50, 50}, {100, 100, 100}}));
  EXPECT_EQ(list.adds, 3);  // 50, 50 and the last 20 lines
  ASSERT_EQ(list.lines.size(), 120u);
  for (int i = 0; i < 120; ++i) EXPECT_EQ(list.lines[i].substr(0, list.lines[i].find(':')), std::to_string(i + 1));
  EXPECT_EQ(progress.position, 120);
  EXPECT_LE(progress.moves, 5);

  // 取消 at the third pump: the step in progress (101) is the last.
  pumps.clear();
  s.SetPump([&] {
    pumps.push_back({s.StepCount, static_cast<int>(list.lines.size()), progress.position});
    if (pumps.size() == 3) s.StopSearch();
  });
  ASSERT_TRUE(s.Search(kDay, {2008, 5, 22, 0, 0}, cond, 0, 0));
  EXPECT_TRUE(s.Cancelled);
  EXPECT_EQ(s.StepCount, 101);
  EXPECT_EQ(list.lines.size(), 101u);
  EXPECT_EQ(list.lines.back().substr(0, 4), "101:");
  EXPECT_EQ(progress.position, 101);
  EXPECT_EQ(SplitLines(File()).size(), 101u);
  EXPECT_EQ(prompter.LastText(), "\r\n搜索被手工中断！");
}

TEST_F(SearchTest, StopsAtThirtyThousandHits) {
  ASSERT_TRUE(s.Search({2000, 1, 1, 0, 0}, {2008, 1, 1, 0, 0}, cond, 0, 0));
  EXPECT_EQ(s.HitCount, MKavroSearch::kMaxHits);
  EXPECT_EQ(list.lines.size(), 30000u);
  EXPECT_EQ(list.lines.back().substr(0, 6), "30000:");
  EXPECT_EQ(progress.position, 30000);
  EXPECT_EQ(SplitLines(File()).size(), 30000u);
  EXPECT_EQ(prompter.LastText(), "\r\n查找到的奇门盘过多，显示不完，因此只显示一部分。");
}

TEST_F(SearchTest, NoHitKeepsTheEarlierFile) {
  WriteFileBytes(s.ResultFile, "1:2000-1-1 0:0\r\n");
  // 直符 and 螣蛇 both in 坎: never.
  cond[kShen + 0] = 1;
  cond[kShen + 1] = 1;
  cond[kShenCount] = 2;
  cond[kShenAll] = 1;
  ASSERT_TRUE(s.Search(kDay, {2008, 5, 12, 2, 0}, cond, 0, 0));
  EXPECT_TRUE(list.lines.empty());
  EXPECT_EQ(File(), "1:2000-1-1 0:0\r\n");
  EXPECT_EQ(prompter.LastText(), "查找完毕，共找到0个奇门盘。");
}

TEST_F(SearchTest, UnwritableFileIsReportedNotClaimed) {
  s.ResultFile = dir.File("missing/吉利时辰.txt");
  ASSERT_TRUE(s.Search(kDay, {2008, 5, 12, 2, 0}, cond, 0, 0));
  EXPECT_EQ(prompter.LastText(), "查找完毕，共找到1个奇门盘。\r\n无法把吉课日期写入文本文件“吉利时辰.txt”！");
}

TEST_F(SearchTest, ResultTextOfAListedLine) {
  ASSERT_TRUE(s.Search({2008, 5, 12, 14, 0}, {2008, 5, 12, 15, 0}, cond, 2, 0));
  ASSERT_EQ(list.lines.size(), 1u);
  std::string text;
  ASSERT_TRUE(s.GetResultText("12:2008-05-12 14:00", text));
  MKavroSearch other;
  other.SettingsFile = s.SettingsFile;
  other.Method = 2;
  ASSERT_TRUE(other.CastStep({2008, 5, 12, 14, 0}));
  EXPECT_EQ(text, "第12条:\r\n" + other.ShowZhuanPan());
  EXPECT_EQ(text.rfind("第12条:\r\n公历:2008年5月12日14时0分\r\n干支:", 0), 0u);

  // A line without a usable moment gives no chart.
  EXPECT_FALSE(s.GetResultText("no moment", text));
  EXPECT_FALSE(s.GetResultText("3:xxxx-05-12 14:00", text));
}

// 先天数 of the stems 癸 甲 .. 壬 and the branches 亥 子 .. 戌.
constexpr int kXianTianStem[10] = {5, 9, 8, 7, 6, 5, 9, 8, 7, 6};
constexpr int kXianTianBranch[12] = {4, 9, 8, 7, 6, 5, 4, 9, 8, 7, 6, 5};

TEST_F(SearchTest, ChuXingVerseOfAMoment) {
  std::string text;
  EXPECT_FALSE(s.GetChuXing({1899, 12, 31, 12, 0}, text));
  EXPECT_EQ(s.ErrorText, "出行时间在开始时间那里输入，范围在1900－2050年。");
  EXPECT_FALSE(s.GetChuXing({2051, 1, 1, 0, 0}, text));

  for (const TDateRec& m : StepMoments({2024, 2, 10, 8, 30}, 36)) {
    ASSERT_TRUE(s.GetChuXing(m, text));
    const auto charts = Charts(m, 1);
    const TPanData& p = charts[0];
    const int n = kXianTianStem[p.pillars[2] % 10] + kXianTianBranch[p.pillars[2] % 12] +
                  kXianTianBranch[p.pillars[3] % 12];
    ASSERT_GE(n, 13);
    ASSERT_LE(n, 27);
    auto name = [](int pillar) { return std::string(art::GanNames[pillar % 10]) + art::ZhiNames[pillar % 12]; };
    char head[96];
    std::snprintf(head, sizeof head, "出行公历:%d年%d月%d日%d时%d分\r\n", m.Year, m.Month, m.Day, m.Hour, m.Minute);
    const std::string expected = head + ("当日干支:" + name(p.pillars[0]) + "年 " + name(p.pillars[1]) + "月 " +
                                         name(p.pillars[2]) + "日 " + name(p.pillars[3]) + "时\r\n\r\n【出行密诀】\r\n") +
                                 std::string(LongTexts::Builtin().Text(3200 + n)) +
                                 "\r\n提示：每个数字都有它的出行方向与事物对应，要方向对碰见的事物对上才有效，吉者应吉，凶者应凶。";
    EXPECT_EQ(text, expected);
  }
  // 2024-02-10 08:00 is a 甲辰 day at a 戊辰 hour: 9 + 5 + 5.
  ASSERT_TRUE(s.GetChuXing({2024, 2, 10, 8, 0}, text));
  EXPECT_NE(text.find("甲辰日 戊辰时"), std::string::npos);
  EXPECT_NE(text.find(std::string(LongTexts::Builtin().Text(3219))), std::string::npos);
}

}  // namespace
