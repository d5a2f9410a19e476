// The good-day search: its charts (the engine's, palace by palace), the
// step loop and summary, both modes, the exclusions, patterns and the hit
// text.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "common/names.h"
#include "engine/kavroex.h"
#include "platform/inifile.h"
#include "platform/richdocument.h"
#include "search/findday.h"
#include "search_fixture.h"
#include "testutil.h"

using namespace findcond;

namespace {

class FindDayTest : public ::testing::Test {
 protected:
  FindDayTest() {
    f.SettingsFile = ini;
    cond.Clear();
    cond.longitude = 120;
    cond.latitude = 30;
    Range({2024, 2, 10}, {2024, 2, 12});
  }
  void Range(TDayDate a, TDayDate b) {
    cond.start = a;
    cond.end = b;
  }
  bool Run() { return f.FindDays(cond, list, &progress); }
  // The chart of every step as FindDays casts it, for the rules below.
  void EachStep(const std::function<void(MFindDay&)>& fn) {
    MFindDay g;
    g.SettingsFile = ini;
    g.ReadSetting();
    g.Cond = cond;
    const int days = 2;
    for (const TDateRec& m : StepMoments({cond.start.year, cond.start.month, cond.start.day, 0, 0}, days * 12)) {
      ZeroRecord(g.PanInfo);
      g.PanInfo.year = m.Year, g.PanInfo.month = m.Month, g.PanInfo.day = m.Day, g.PanInfo.hour = m.Hour;
      g.PanInfo.juMethod = cond.method;
      g.PanInfo.longitude = cond.longitude;
      g.PanInfo.latitude = cond.latitude;
      ASSERT_TRUE(g.CastChart());
      g.GetGongItems();
      fn(g);
    }
  }
  size_t Count(const std::function<bool(MFindDay&)>& rule) {
    size_t n = 0;
    EachStep([&](MFindDay& g) { n += rule(g); });
    return n;
  }
  size_t HitCount() const { return list.size() - 1; }

  TempDir dir;
  std::string ini = dir.File("set.ini");
  MFindDay f;
  TFindDayCond cond;
  std::vector<std::string> list;
  RecordingProgress progress;
};

TEST_F(FindDayTest, EmptyConditionListsEveryStep) {
  ASSERT_TRUE(Run());
  ASSERT_EQ(list.size(), 25u);
  EXPECT_EQ(list[0], "共计算24个奇门盘，符合条件的有24个，占比100.00％");
  EXPECT_EQ(list[1], "1：2024-2-10 0:0(正月初一日子时)星期六");
  EXPECT_EQ(list[5], "5：2024-2-10 8:0(正月初一日辰时)星期六");
  EXPECT_EQ(list[24], "24：2024-2-11 22:0(正月初二日亥时)星期日");
  EXPECT_EQ(progress.maximum, 24);
  EXPECT_EQ(progress.position, 24);
}

TEST_F(FindDayTest, PumpsAndMovesTheBarOnTheClock) {
  // Ten days, 120 steps; a step takes a millisecond.
  Range({2024, 2, 10}, {2024, 2, 20});
  StepClock clock;
  f.SetClock(clock.Clock());
  std::vector<int> pumps;  // the bar's position at each pump
  f.SetPump([&] { pumps.push_back(progress.position); });
  ASSERT_TRUE(Run());
  // After the first step, then after every fiftieth.
  EXPECT_EQ(pumps, (std::vector<int>{1, 51, 101}));
  EXPECT_EQ(progress.moves, 5);  // 0, the three pumps, the end
  EXPECT_EQ(progress.position, 120);
  EXPECT_EQ(HitCount(), 120u);
}

TEST_F(FindDayTest, FormatsLeapMonthsTenthDaysAndYearsBeforeOurEra) {
  struct Case {
    TDayDate day;
    const char* text;
  } cases[] = {
      {{2023, 3, 31}, "1：2023-3-31 0:0(闰二月初十日子时)星期五"},
      {{2023, 12, 13}, "1：2023-12-13 0:0(十一月初一日子时)星期三"},
      {{2024, 1, 31}, "1：2024-1-31 0:0(十二月廿一日子时)星期三"},
  };
  for (const Case& c : cases) {
    Range(c.day, {c.day.year, c.day.month, static_cast<int16_t>(c.day.day + 1)});
    ASSERT_TRUE(Run());
    EXPECT_EQ(list[1], c.text);
  }
  Range({-119, 3, 1}, {-119, 3, 2});  // 120 BC
  ASSERT_TRUE(Run());
  EXPECT_EQ(list[1].rfind("1：-120-3-1 0:0(", 0), 0u) << list[1];
}

TEST_F(FindDayTest, WuBuYuStepsAreSkippedButCounted) {
  cond.noWuBuYu = 1;
  const size_t wuBuYu = Count([](MFindDay& g) {
    return (art::StemOf(g.Core.Pan.pillars[2]) + 6) % 10 == art::StemOf(g.Core.Pan.pillars[3]);
  });
  ASSERT_GT(wuBuYu, 0u);
  ASSERT_TRUE(Run());
  EXPECT_EQ(HitCount(), 24 - wuBuYu);
  EXPECT_EQ(list[0].rfind("共计算24个奇门盘，符合条件的有" + std::to_string(24 - wuBuYu) + "个", 0), 0u);
  // 2024-02-10 is a 甲 day: its 庚午 hour (12:00) is missing.
  for (const auto& l : list) EXPECT_EQ(l.find("2024-2-10 12:0("), std::string::npos);
}

// The step's chart equals the main window's chart of the same moment,
// method and place, palace by palace, with the same settings.
TEST_F(FindDayTest, ChartEqualsTheEngineChart) {
  IniFile set(ini);
  set.WriteInteger("kavro", "idate", 1);
  set.WriteInteger("kavro", "iWuJi", 2);
  set.WriteInteger("kavro", "angan", 2);
  RichDocument doc;
  MKavroEx engine(doc);
  engine.SettingsFile = ini;
  engine.EndInfoFile = dir.File("none.txt");
  for (int method : {0, 1, 2}) {
    for (const TDateRec& m : StepMoments({2019, 6, 21, 0, 0}, 30)) {
      TPaiPanInfo info{};
      info.year = m.Year, info.month = m.Month, info.day = m.Day, info.hour = m.Hour, info.minute = m.Minute;
      info.juMethod = static_cast<uint8_t>(method);
      info.longitude = 87.6f;
      info.latitude = 43.8f;
      f.PanInfo = info;
      ASSERT_TRUE(f.PaiPan()) << f.ErrorText;
      ASSERT_TRUE(engine.PaiPan(&info)) << engine.ErrorText;
      ASSERT_EQ(std::memcmp(&f.Core.Pan, &engine.Pan, sizeof(TPanData)), 0);
      ASSERT_EQ(std::memcmp(f.Core.GongScore, engine.GongScore, sizeof engine.GongScore), 0);
    }
  }
}

TEST_F(FindDayTest, LocalMeanTimeMovesTheDayAndHourPillars) {
  IniFile(ini).WriteInteger("kavro", "idate", 2);
  f.PanInfo = TPaiPanInfo{};
  f.PanInfo.year = 2024, f.PanInfo.month = 3, f.PanInfo.day = 5, f.PanInfo.longitude = 90;
  ASSERT_TRUE(f.PaiPan());
  const TPanData at90 = f.Core.Pan;
  IniFile(ini).WriteInteger("kavro", "idate", 0);
  f.PanInfo.day = 4;
  f.PanInfo.hour = 22;
  ASSERT_TRUE(f.PaiPan());
  EXPECT_EQ(at90.pillars[2], f.Core.Pan.pillars[2]);
  EXPECT_EQ(at90.pillars[3], f.Core.Pan.pillars[3]);
}

TEST_F(FindDayTest, ZhiRunOutsideItsTableFailsOnTheFirstStep) {
  cond.method = 1;
  Range({1599, 5, 1}, {1599, 5, 3});
  EXPECT_FALSE(Run());
  EXPECT_EQ(f.ErrorText, "置闰法起局只能用于1600-2200年。");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], "共计算0个奇门盘，符合条件的有0个，占比0.00％");
  // A range that runs out of the table keeps the hits found before.
  Range({2200, 12, 31}, {2201, 1, 2});
  EXPECT_FALSE(Run());
  EXPECT_EQ(list.size(), 13u);
  EXPECT_EQ(list[0], "共计算12个奇门盘，符合条件的有12个，占比100.00％");
}

TEST_F(FindDayTest, ApartModeLimitsEachItemToItsPalaces) {
  // 天蓬 in 坎 or 坤.
  TPlaceSet& peng = *cond.ApartSet(kXing, 0);
  AddToSet(peng, 7);
  AddToSet(peng, 2);
  auto pengIn = [](MFindDay& g, std::initializer_list<int> cells) {
    for (int c = 0; c < 9; ++c)
      if (c != 4 && g.Core.Pan.gong[c].star == 1) return std::find(cells.begin(), cells.end(), c) != cells.end();
    return false;
  };
  size_t want = Count([&](MFindDay& g) { return pengIn(g, {7, 2}); });
  ASSERT_GT(want, 0u);
  ASSERT_LT(want, 24u);
  ASSERT_TRUE(Run());
  EXPECT_EQ(HitCount(), want);

  // With 门迫 excluded, no palace of any set may carry it.
  cond.noMenPo = 1;
  want = Count([&](MFindDay& g) {
    return pengIn(g, {7, 2}) && g.Core.Pan.gong[7].siHaiMark[4] == 0 && g.Core.Pan.gong[2].siHaiMark[4] == 0;
  });
  ASSERT_TRUE(Run());
  EXPECT_EQ(HitCount(), want);
  cond.noMenPo = 0;

  // The duty star: only the last star with palaces counts, "any" before it.
  ZeroRecord(peng);
  AddToSet(*cond.ApartSet(kFu, 0), 7);  // 天蓬 as duty star, in 坎
  want = Count([](MFindDay& g) { return g.Core.Pan.zhiFuStar == 1 && g.Core.Pan.zhiFuGong == 1; });
  ASSERT_TRUE(Run());
  EXPECT_EQ(HitCount(), want);
  AddToSet(*cond.ApartSet(kFu, kAnyFu), 1);  // any duty star in 离
  want = Count([](MFindDay& g) {
    for (int c = 0; c < 9; ++c)
      if (c != 4 && g.GetStarItems(c).duty != kNone) return c == 1;
    return false;
  });
  ASSERT_TRUE(Run());
  EXPECT_EQ(HitCount(), want);
}

TEST_F(FindDayTest, ApartModeDayAndHourStems) {
  // The day stem (甲 read as its 仪) only in 坎 or 离.
  AddToSet(cond.dayStemPalaces, 7);
  AddToSet(cond.dayStemPalaces, 1);
  const size_t want = Count([](MFindDay& g) {
    for (int c = 0; c < 9; ++c) {
      if (c == 4 || c == 7 || c == 1) continue;
      auto h = g.GetStemItems(c, true), e = g.GetStemItems(c, false);
      for (int s : {h.stem[0], h.stem[1], e.stem[0], e.stem[1]})
        if (s == g.DayStem) return false;
    }
    return true;
  });
  ASSERT_GT(want, 0u);
  ASSERT_LT(want, 24u);
  ASSERT_TRUE(Run());
  EXPECT_EQ(HitCount(), want);
}

TEST_F(FindDayTest, SameModeNeedsOneCommonPalace) {
  cond.sameGong = 1;
  // No common palace: nothing passes.
  ASSERT_TRUE(Run());
  EXPECT_EQ(HitCount(), 0u);
  // 天蓬 or 天心 in 坎.
  AddToSet(cond.sameItems[kXing], 0);
  AddToSet(cond.sameItems[kXing], 5);
  AddToSet(cond.commonPalaces, 7);
  size_t want = Count([](MFindDay& g) {
    const auto st = g.GetStarItems(7);
    for (int k = 0; k < st.count; ++k)
      if (st.item[k] != 0 && st.item[k] != 5) return false;
    // The duty star may not lie in the common palace unless one is asked.
    return st.duty == kNone;
  });
  ASSERT_GT(want, 0u);
  ASSERT_TRUE(Run());
  EXPECT_EQ(HitCount(), want);
  // 天芮 alone never passes: its palace also holds 禽; with 天禽 it always can.
  ZeroRecord(cond.sameItems[kXing]);
  AddToSet(cond.sameItems[kXing], 1);
  for (int c : {0, 1, 2, 3, 5, 6, 8}) AddToSet(cond.commonPalaces, c);
  ASSERT_TRUE(Run());
  EXPECT_EQ(HitCount(), 0u);
  AddToSet(cond.sameItems[kXing], 4);
  ASSERT_TRUE(Run());
  EXPECT_EQ(HitCount(), 24u);
  // "任意直符" asks for the duty star in the common palace.
  AddToSet(cond.sameItems[kFu], kAnyFu);
  want = Count([](MFindDay& g) {
    for (int c = 0; c < 9; ++c)
      if (c != 4 && g.Core.CarriesLodgedHeaven(c)) return g.GetStarItems(c).duty != kNone;
    return false;
  });
  ASSERT_GT(want, 0u);
  ASSERT_LT(want, 24u);
  ASSERT_TRUE(Run());
  EXPECT_EQ(HitCount(), want);
  ZeroRecord(cond.sameItems[kFu]);
  // The day stem in the common palace.
  cond.dayStemIn = 1;
  want = Count([](MFindDay& g) {
    for (int c = 0; c < 9; ++c) {
      if (c == 4 || !g.Core.CarriesLodgedHeaven(c)) continue;
      auto h = g.GetStemItems(c, true), e = g.GetStemItems(c, false);
      for (int s : {h.stem[0], h.stem[1], e.stem[0], e.stem[1]})
        if (s == g.DayStem) return true;
    }
    return false;
  });
  ASSERT_TRUE(Run());
  EXPECT_EQ(HitCount(), want);
}

TEST_F(FindDayTest, PatternLists) {
  auto occurs = [](MFindDay& g, int id) {
    for (int c = 0; c < 9; ++c)
      for (int i = 0; c != 4 && i < g.Core.GongScore[c].count; ++i)
        if (g.Core.GongScore[c].ids[i] == id) return true;
    return false;
  };
  // Good: 乙奇逢犬 or 飞鸟跌穴 somewhere; bad: none of 时格, 六仪击刑.
  cond.goodPatterns[0] = 1;
  cond.goodPatterns[1] = 19;
  cond.goodCount = 2;
  size_t want = Count([&](MFindDay& g) { return occurs(g, 1) || occurs(g, 19); });
  ASSERT_TRUE(Run());
  EXPECT_EQ(HitCount(), want);
  cond.goodCount = 0;
  cond.badPatterns[0] = 10;
  cond.badPatterns[1] = 15;
  cond.badCount = 2;
  want = Count([&](MFindDay& g) { return !occurs(g, 10010) && !occurs(g, 10015); });
  ASSERT_GT(want, 0u);
  ASSERT_LT(want, 24u);
  ASSERT_TRUE(Run());
  EXPECT_EQ(HitCount(), want);
}

TEST(FindCondTest, SetsAndSeeding) {
  TPlaceSet s{};
  for (int v : {3, 1, 3, 7}) AddToSet(s, v);
  EXPECT_EQ(s.count, 3);
  EXPECT_TRUE(RemoveFromSet(s, 1));
  EXPECT_EQ(std::vector<int>(s.entry, s.entry + s.count), (std::vector<int>{3, 7}));
  for (int v = 0; v < 10; ++v) AddToSet(s, v);
  EXPECT_EQ(s.count, 9);  // the tenth has no room
  EXPECT_FALSE(InSet(s, 9));
  s.count = 200;  // a damaged count reads as full
  EXPECT_EQ(SetCount(s), 9);

  TFindDayCond c;
  std::memset(&c, 0xFF, sizeof c);
  SeedFindDayCond(c, 2, {2024, 3, 15});
  EXPECT_EQ(c.method, 2);
  EXPECT_EQ(c.start.year, 2024);
  EXPECT_EQ(c.end.year, 2025);
  EXPECT_EQ(c.end.month, 3);
  EXPECT_EQ(c.end.day, 1);
  EXPECT_EQ(c.sameGong, 0);
  EXPECT_EQ(c.apartSets[78].count, 0);
  RefreshFindDayCond(c, 1, 87.5f, 43.5f);
  EXPECT_EQ(c.method, 1);
  EXPECT_EQ(c.longitude, 87.5f);
  EXPECT_EQ(c.start.month, 3);

  EXPECT_EQ(ItemName(kXing, 0), "天蓬");
  EXPECT_EQ(ItemName(kMen, 7), "景门");
  EXPECT_EQ(ItemName(kFu, 9), "任意直符");
  EXPECT_EQ(ItemName(kShi, 8), "任意直使");
  EXPECT_EQ(ItemName(kTianShen, 4), "白虎");
  EXPECT_EQ(ItemName(kAnGan, 8), "癸");
  EXPECT_EQ(ItemName(kMen, 8), "");
}

}  // namespace
