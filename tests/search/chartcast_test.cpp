// The chart search's own charts: the engine's arithmetic on Beijing time with
// the centre lodged in 坤, the gated pattern tests and the short chart text.
#include <gtest/gtest.h>

#include "common/names.h"
#include "engine/castcore.h"
#include "engine/judge.h"
#include "platform/gbk.h"
#include "platform/inifile.h"
#include "search/kavrosearch.h"
#include "search_fixture.h"
#include "testutil.h"

using namespace kvcond;

namespace {

class ChartCastTest : public ::testing::Test {
 protected:
  ChartCastTest() { s.SettingsFile = ini; }
  void Set(const char* key, int v) {
    IniFile(ini).WriteInteger("kavro", key, v);
    s.ReadSetting();
  }
  // A moment found by scanning two-hour steps from start.
  template <class F>
  TDateRec Find(const TDateRec& start, F want) {
    for (const TDateRec& m : StepMoments(start, 2000)) {
      EXPECT_TRUE(s.CastStep(m));
      if (want(s.Pan())) return m;
    }
    ADD_FAILURE() << "no such moment";
    return start;
  }

  TempDir dir;
  std::string ini = dir.File("set.ini");
  MKavroSearch s;
};

// Worked by hand: 2024-02-10 08:00 is 甲辰年 丙寅月 甲辰日 戊辰时, 立春 下元,
// 阳遁二局; the hour stem is the 旬's own 戊, so stars and heaven stems stay
// at home, 直符 goes to 坤 and 死门 to 乾.
TEST_F(ChartCastTest, ChartTextWorkedByHand) {
  s.ReadSetting();
  ASSERT_TRUE(s.CastStep({2024, 2, 10, 8, 0}));
  const std::string expected =
      "公历:2024年2月10日8时0分\r\n"
      "干支:甲辰年 丙寅月 甲辰日 戊辰时\r\n"
      "※阳遁二局,旬首:甲子(戊)。\r\n"
      "★直符天芮落2宫,直使死门落6宫。\r\n"
      "┌──────┬──────┬──────┐\r\n"
      "│九地　　　　│九天　　　　│直符　　　　│\r\n"
      "│天辅　庚　　│天英　丙　　│芮禽　戊┄辛│\r\n"
      "│生门　　　　│伤门　　　　│杜门　　　　│\r\n"
      "│巽４　庚　　│离９　丙　　│坤２　戊┄辛│\r\n"
      "├──────┼──────┼──────┤\r\n"
      "│玄武　　　　│　　　　　　│螣蛇　　　　│\r\n"
      "│天冲　己　　│　　　　　　│天柱　癸　　│\r\n"
      "│休门　　　　│　　　　　　│景门　　　　│\r\n"
      "│震３　己　　│　　　　　辛│兑７　癸　　│\r\n"
      "├──────┼──────┼──────┤\r\n"
      "│白虎　　　　│六合　　　　│太阴　　　　│\r\n"
      "│天任　丁　　│天蓬　乙　　│天心　壬　　│\r\n"
      "│开门　　　　│惊门　　　　│死门　　　　│\r\n"
      "│艮８　丁　　│坎１　乙　　│乾６　壬　　│\r\n"
      "└──────┴──────┴──────┘\r\n"
      "\r\n";
  EXPECT_EQ(s.ShowZhuanPan(), expected);
  // Every box line is 22 characters wide and has a GBK form.
  for (const std::string& l : SplitLines(expected)) {
    if (l.rfind("│", 0) == 0 || l.rfind("┌", 0) == 0 || l.rfind("├", 0) == 0 || l.rfind("└", 0) == 0) {
      EXPECT_EQ(Utf8Length(l), 22u) << l;
      EXPECT_EQ(GbkByteLength(l), 44u) << l;
    }
  }
  EXPECT_TRUE(IsGbkEncodable(expected));
}

TEST_F(ChartCastTest, SpiritNamesAndTheEarthLine) {
  Set("shen", 1);
  Set("dishen", 1);
  ASSERT_TRUE(s.CastStep({2024, 2, 10, 8, 0}));  // 阳遁: 勾陈 and 朱雀
  std::string t = s.ShowZhuanPan();
  EXPECT_NE(t.find("│九地　　　　│九天　　　　│直符　　　　│"), std::string::npos);
  EXPECT_NE(t.find("│朱雀　　　　│　　　　　　│螣蛇　　　　│"), std::string::npos);
  EXPECT_NE(t.find("│勾陈　　　　│六合　　　　│太阴　　　　│"), std::string::npos);
  // Earth spirits follow the heaven plate's: 坎 holds 六合, 艮 勾陈.
  EXPECT_NE(t.find("│勾　　丁　　│合　　乙　　│阴　　壬　　│"), std::string::npos);
  EXPECT_NE(t.find("│地　　庚　　│天　　丙　　│符　　戊┄辛│"), std::string::npos);
  // A 阴遁 chart keeps 白虎 and 玄武.
  ASSERT_TRUE(s.CastStep({2024, 8, 10, 8, 0}));
  ASSERT_EQ(s.Pan().yang, 0);
  t = s.ShowZhuanPan();
  EXPECT_EQ(t.find("勾陈"), std::string::npos);
  EXPECT_EQ(t.find("朱雀"), std::string::npos);
}

// The search's chart is the engine core's with Beijing time, 坤 lodging and
// no marks, whatever idate and iWuJi say.
TEST_F(ChartCastTest, SameArithmeticAsTheEngineCore) {
  Set("idate", 2);
  Set("iWuJi", 1);
  MCastCore core;  // the engine's options, its settings at their defaults (Beijing time, 坤)
  for (int method : {0, 1, 2}) {
    s.Method = method;
    for (const TDateRec& m : StepMoments({2003, 11, 20, 1, 30}, 400)) {
      ASSERT_TRUE(s.CastStep(m));
      TPaiPanInfo info{};
      info.year = m.Year, info.month = m.Month, info.day = m.Day, info.hour = m.Hour, info.minute = m.Minute;
      info.longitude = 90;
      info.juMethod = static_cast<uint8_t>(method);
      ASSERT_TRUE(core.Cast(info));
      const TPanData& a = s.Pan();
      const TPanData& b = core.Pan;
      ASSERT_EQ(std::vector<int16_t>(a.pillars, a.pillars + 4), std::vector<int16_t>(b.pillars, b.pillars + 4));
      ASSERT_EQ(a.yang, b.yang);
      ASSERT_EQ(a.ju, b.ju);
      ASSERT_EQ(a.xunHead, b.xunHead);
      ASSERT_EQ(a.zhiFuStar, b.zhiFuStar);
      ASSERT_EQ(a.zhiShiDoor, b.zhiShiDoor);
      ASSERT_EQ(a.zhiFuGong, b.zhiFuGong);
      ASSERT_EQ(a.zhiShiGong, b.zhiShiGong);
      EXPECT_EQ(a.jiGong, 2);
      if (method == 1) EXPECT_EQ(a.termYuan, kTermYuanNone);
      else EXPECT_EQ(a.termYuan, b.termYuan);
      for (int c = 0; c < 9; ++c) {
        const TGongData &x = a.gong[c], &y = b.gong[c];
        ASSERT_EQ(x.spirit, y.spirit);
        ASSERT_EQ(x.heavenStem, y.heavenStem);
        ASSERT_EQ(x.star, y.star);
        ASSERT_EQ(x.door, y.door);
        ASSERT_EQ(x.earthStem, y.earthStem);
        ASSERT_EQ(x.home, y.home);
        ASSERT_EQ(x.earthSpirit, y.earthSpirit);
        // No marks.
        EXPECT_EQ(x.menPo, 0);
        EXPECT_EQ(x.anGan[0], 0);
        EXPECT_EQ(x.siHaiMark[0], 0);
      }
    }
  }
}

TEST_F(ChartCastTest, JiaHourWithTheHiddenStemInTheCentre) {
  s.ReadSetting();
  const TDateRec m = Find({2020, 1, 1, 0, 0}, [](const TPanData& p) {
    return p.pillars[3] == p.xunHead && p.gong[4].earthStem == art::XunYi(p.xunHead);
  });
  ASSERT_TRUE(s.CastStep(m));
  EXPECT_EQ(s.Pan().zhiFuStar, 5);
  EXPECT_NE(s.ShowZhuanPan().find("★直符天禽落5宫,直使死门落5宫。\r\n"), std::string::npos);
}

TEST_F(ChartCastTest, HourStemInTheCentre) {
  s.ReadSetting();
  const TDateRec m = Find({2020, 1, 1, 0, 0}, [](const TPanData& p) {
    return p.pillars[3] != p.xunHead && p.gong[4].earthStem == art::StemOf(p.pillars[3]);
  });
  ASSERT_TRUE(s.CastStep(m));
  EXPECT_EQ(s.Pan().zhiFuGong, 5);
  // The duty star was turned onto 坤.
  EXPECT_EQ(s.Pan().gong[2].star, s.Pan().zhiFuStar);
}

TEST_F(ChartCastTest, TianYiLaysTheHeavenStemsFromXin) {
  Set("tianyi", 1);
  for (const TDateRec& m : StepMoments({2021, 3, 1, 0, 0}, 48)) {
    ASSERT_TRUE(s.CastStep(m));
    const TPanData& p = s.Pan();
    int xin = -1;
    for (int c = 0; c < 9; ++c)
      if (c != 4 && p.gong[c].star == 6) xin = c;
    ASSERT_GE(xin, 0);
    EXPECT_EQ(p.gong[xin].heavenStem, 5);  // 戊
    // 己 in the next palace number (阳遁 forward, 阴遁 backward).
    const int n = art::GridToGongNum[xin];
    const int next = art::Mod(n - 1 + (p.yang ? 1 : -1), 9) + 1;
    EXPECT_EQ(p.gong[art::GongNumToGrid[next - 1]].heavenStem, 6);
  }
}

TEST_F(ChartCastTest, PatternRulesRunOnlyWhenAsked) {
  s.ReadSetting();
  ASSERT_TRUE(s.CastStep({2024, 2, 10, 8, 0}));
  const TPanData& p = s.Pan();
  auto ids = [&](int home, const TGongData& g) {
    TGongScore sc;
    s.JudgeGong(home, g, sc);
    EXPECT_EQ(sc.goodCount, 0);
    EXPECT_EQ(sc.badCount, 0);
    return std::vector<int16_t>(sc.ids, sc.ids + sc.count);
  };
  // A fresh search has chosen nothing: no rule runs.
  for (int c = 0; c < 9; ++c) EXPECT_TRUE(ids(art::GridToGongIdx[c], p.gong[c]).empty());
  // A search that chose bad patterns runs the bad rules only, scoring ±2 each.
  TKvCond cond;
  cond.Clear();
  cond[kXiongGe + 20] = 1;
  cond[kXiongCount] = 1;
  ASSERT_TRUE(s.Search({2024, 2, 10, 8, 0}, {2024, 2, 10, 8, 0}, cond, 0, 0));
  // 伏吟 stars: 九星伏吟 in the duty star's palace 坤.
  TGongScore sc;
  s.JudgeGong(2, p.gong[2], sc);
  ASSERT_GT(sc.count, 0);
  for (int i = 0; i < sc.count; ++i) EXPECT_GE(sc.ids[i], 10000);
  EXPECT_NE(std::find(sc.ids, sc.ids + sc.count, 10020), sc.ids + sc.count);
  EXPECT_EQ(sc.score, -2 * sc.count);
  // The centre may be judged.
  s.JudgeGong(5, p.gong[4], sc);
  for (int i = 0; i < sc.count; ++i) EXPECT_GE(sc.ids[i], 10000);
}

}  // namespace
