// Pattern detection and scoring of palaces, and the whole-chart verdict.
#include "engine/judge.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "judge_fixture.h"

using namespace fixture;

namespace {

std::vector<int> Ids(const TGongScore& s) { return std::vector<int>(s.ids, s.ids + s.count); }

int CellOf(int home) { return art::GongIdxToGrid[home]; }

TGongScore Judge(const TPanData& pan, int home, const judge::JudgeOptions& opt) {
  TGongScore s;
  judge::JudgeGong(pan, home, pan.gong[CellOf(home)], s, opt);
  return s;
}

judge::JudgeOptions Lodged(int lodge) {
  judge::JudgeOptions o;
  o.lodge = lodge;
  return o;
}

}  // namespace

TEST(JudgeVerdict, Boundaries) {
  struct Case {
    int sum;
    const char* text;
  } cases[] = {{-30, "大凶。"}, {-15, "大凶。"}, {-14, "凶。"}, {-5, "凶。"},  {-4, "平平。"},
               {0, "平平。"},   {5, "平平。"},   {6, "吉。"},   {14, "吉。"}, {15, "大吉。"}};
  for (const Case& c : cases) EXPECT_STREQ(judge::VerdictText(c.sum), c.text) << c.sum;
}

TEST(JudgeVerdict, WuBuYuLowersTheSumAndHeadsTheBadList) {
  // 甲 day with a 庚 hour, 癸 day with a 己 hour; 甲 with 甲 is not.
  EXPECT_TRUE(judge::IsWuBuYu(1, 7));
  EXPECT_TRUE(judge::IsWuBuYu(10, 6));
  EXPECT_FALSE(judge::IsWuBuYu(1, 1));

  TPanData pan = YangOneJiaZi();
  TGongScore scores[9];
  for (auto& s : scores) ZeroRecord(s);
  scores[0].score = -4;
  judge::ChartVerdict plain = judge::SumUpChart(pan, scores, true);
  EXPECT_EQ(plain.sum, -4);
  EXPECT_FALSE(plain.wuBuYu);
  EXPECT_EQ(plain.verdictLine.substr(plain.verdictLine.size() - 9), "平平。");

  pan.pillars[3] = 7;  // 庚午 hour on a 甲 day
  judge::ChartVerdict v = judge::SumUpChart(pan, scores, true);
  EXPECT_TRUE(v.wuBuYu);
  EXPECT_EQ(v.sum, -5);
  EXPECT_EQ(v.verdictLine,
            "※综合分析整个遁甲盘，考量了吉、凶格局，每宫的星、门、神、奇仪的组合关系，判断此盘：凶。");
  EXPECT_EQ(v.badList, "凶格：五不遇时,\r\n");
  // Year and month charts have no 五不遇时 step.
  EXPECT_EQ(judge::SumUpChart(pan, scores, false).sum, -4);
}

TEST(JudgeVerdict, ListsEveryPatternByCellWithItsPalaceNumber) {
  TPanData pan = YangOneJiaZi();
  TGongScore scores[9];
  for (auto& s : scores) ZeroRecord(s);
  judge::AppendPattern(scores[7], 10020);  // 坎
  judge::AppendPattern(scores[5], 21);     // 兑
  judge::AppendPattern(scores[2], 10015);  // 坤
  judge::AppendPattern(scores[4], 0);      // the centre is never listed
  judge::ChartVerdict v = judge::SumUpChart(pan, scores, true);
  EXPECT_EQ(v.goodList, "吉格：三奇升殿(7宫),");
  EXPECT_EQ(v.badList, "凶格：六仪击刑(2宫),九星伏吟(1宫),\r\n");
}

TEST(JudgeGong, ManualYangOneJiaZiHour) {
  const TPanData pan = YangOneJiaZi();
  TGongScore scores[9];
  judge::JudgeGongs(pan, scores, Lodged(2));

  const TGongScore& kan = scores[CellOf(1)];
  EXPECT_EQ(Ids(kan), (std::vector<int>{10020, 10021, 10022}));
  // 蓬 over 休 -1, 戊 over 戊 -1, 休 in 坎 (same element) 0, three bad -6.
  EXPECT_EQ(kan.score, -8);
  EXPECT_EQ(kan.goodCount, 0);
  EXPECT_EQ(kan.badCount, 3);

  // 坤 carries the lodged centre (芮 with 壬) and lodges it (壬 on its earth
  // plate): 芮 over 死 -2, 天禽 on the 天辅 row -1, four pairs -4, 己 in 坤.
  const TGongScore& kun = scores[CellOf(2)];
  EXPECT_EQ(Ids(kun), (std::vector<int>{10015}));
  EXPECT_EQ(kun.score, -9);

  // 丁 at home in 兑 is 三奇升殿.
  EXPECT_EQ(Ids(scores[CellOf(7)]), (std::vector<int>{21}));
  // Only the duty palace 坎 shows 伏吟.
  for (int c = 0; c < 9; ++c) {
    if (c == 4 || c == CellOf(1)) continue;
    for (int id : Ids(scores[c])) EXPECT_TRUE(id < 10020 || id > 10025) << "cell " << c << " id " << id;
  }
}

TEST(JudgeGong, DutyPalaceInTheCentreReadsTheLodgingPalace) {
  // 阳遁五局 at a 甲子 hour: 戊 sits in the centre, the duty star is 禽 and
  // both duty palaces read 5.
  // Lodged in 艮 (spirits turned one palace, 直符 onto 艮): the duty door is 生.
  static constexpr int kSpiritsGen[9] = {2, 3, 5, 1, 4, 6, 0, 8, 7};
  const TPanData gen = FuYinJiaZi(5, 8, kSpiritsGen);
  ASSERT_EQ(gen.zhiFuGong, 5);
  ASSERT_EQ(gen.zhiShiDoor, 8);
  TGongScore g = Judge(gen, 8, Lodged(8));
  // 艮 carries and lodges the centre: 辛 and 戊 on both plates, so 辛 over 戊
  // clashes as well.
  EXPECT_EQ(Ids(g), (std::vector<int>{10020, 10021, 10022, 10025}));
  // 任 over 生 -1, 天禽 on the 天辅 row +2, four pairs -4, four bad -8.
  EXPECT_EQ(g.score, -11);
  EXPECT_TRUE(Ids(Judge(gen, 2, Lodged(8))).empty());

  // Lodged in 坤 (spirits turned five palaces, 直符 onto 坤): the duty door is 死.
  static constexpr int kSpiritsKun[9] = {7, 8, 0, 6, 4, 1, 5, 3, 2};
  const TPanData kun = FuYinJiaZi(5, 2, kSpiritsKun);
  TGongScore k = Judge(kun, 2, Lodged(2));
  // 死 is the duty door and 丁 its earth stem: 玉女守门.
  EXPECT_EQ(Ids(k), (std::vector<int>{6, 10020, 10021, 10022}));
  EXPECT_EQ(k.score, -7);
  EXPECT_EQ(k.goodCount, 1);
  EXPECT_EQ(k.badCount, 3);
  for (int id : Ids(Judge(kun, 8, Lodged(2)))) EXPECT_TRUE(id < 10020 || id > 10025) << id;
}

TEST(JudgeGong, PatternHitByTwoStemPairsIsListedAndScoredOnce) {
  TPanData pan = YangOneJiaZi();
  pan.gong[4].heavenStem = Yi;  // the centre: 乙 over 辛
  pan.gong[4].earthStem = Xin;
  TGongData& kun = pan.gong[CellOf(2)];
  kun.heavenStem = Yi;
  kun.earthStem = Xin;
  kun.door = 1;  // 休
  kun.spirit = 4;
  TGongScore s = Judge(pan, 2, Lodged(2));
  // All four pairs read 乙 over 辛: 乙奇逢马, 云遁 (休) and 青龙逃走, once each.
  EXPECT_EQ(Ids(s), (std::vector<int>{0, 17, 10013}));
  EXPECT_EQ(s.goodCount, 2);
  EXPECT_EQ(s.badCount, 1);
  // 芮 over 休 +2, 天禽 on the 天辅 row +2, four pairs -4, 休 in 坤 0, +2 +2 -2.
  EXPECT_EQ(s.score, 2);
}

TEST(JudgeGong, PalaceWithoutPatternsScoresTheBaseOnly) {
  TPanData pan = YangOneJiaZi();
  // 离 with 英 over 景 and 乙 over 乙: -1, GanGan -1, 景 in 离 0.
  TGongScore s = Judge(pan, 0, Lodged(2));
  EXPECT_EQ(s.count, 0);
  EXPECT_EQ(s.score, -2);
  // A door generating the palace adds one, one overcoming it takes one.
  pan.gong[CellOf(0)].door = 3;  // 伤 (木) in 离 (火)
  EXPECT_EQ(Judge(pan, 0, Lodged(2)).score, -1 + -1 + 1);
  pan.gong[CellOf(0)].door = 1;  // 休 (水) in 离
  EXPECT_EQ(Judge(pan, 0, Lodged(2)).score, -1 + -1 - 1);
}

TEST(JudgeGong, SearchSwitchesGateTestsAndBaseScore) {
  const TPanData pan = YangOneJiaZi();
  judge::JudgeOptions bad = Lodged(2);
  bad.goodTests = false;
  bad.baseScore = false;
  bad.kindCounts = false;
  TGongScore kan = Judge(pan, 1, bad);
  EXPECT_EQ(Ids(kan), (std::vector<int>{10020, 10021, 10022}));
  EXPECT_EQ(kan.score, -6);
  EXPECT_EQ(kan.badCount, 0);
  EXPECT_TRUE(Ids(Judge(pan, 7, bad)).empty());

  judge::JudgeOptions good = Lodged(2);
  good.badTests = false;
  good.baseScore = false;
  EXPECT_EQ(Ids(Judge(pan, 7, good)), (std::vector<int>{21}));
  EXPECT_TRUE(Ids(Judge(pan, 1, good)).empty());

  // The centre may be judged on its own stems; it carries nothing lodged.
  TGongScore centre = Judge(pan, 5, bad);
  EXPECT_TRUE(Ids(centre).empty());
}

TEST(JudgeGong, PatternListNeverPassesThirtyIds) {
  TGongScore s;
  ZeroRecord(s);
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(judge::AppendPattern(s, i));
  s.ids[29] = 29;
  EXPECT_FALSE(judge::AppendPattern(s, 10028));
  EXPECT_EQ(s.count, 30);
  EXPECT_EQ(s.ids[29], 29);
  // A record marked "no judgement" takes no id either.
  TGongScore none;
  ZeroRecord(none);
  none.count = -1;
  EXPECT_FALSE(judge::AppendPattern(none, 0));
  EXPECT_EQ(none.count, -1);
}

TEST(JudgeGong, BadPatternsOfPillarStemsAndDutyStar) {
  // A plain palace (震, cell 3) with chosen stems over a 伏吟 chart whose
  // duty star 蓬 is in 坎.
  struct Case {
    int heaven, earth, door, spirit;
    std::vector<int> expect;
  } cases[] = {
      // 庚 over the year stem 癸: 大格 and 戏格.
      {Geng, Gui, 3, 4, {10005, 10008}},
      // 丙 over 庚: 丙奇逢鼠 and 荧惑入白.
      {Bing, Geng, 3, 4, {3, 10018}},
      // 戊 in 震 over 丙: 青龙返首, 六仪击刑.
      {Wu, Bing, 3, 4, {20, 10015}},
      // 丙 over 戊 with 生 and 九天: 丙奇逢鼠, 神遁, 飞鸟跌穴.
      {Bing, Wu, 8, 8, {2, 13, 19}},
      // 乙 in 震 with 开 and 六合: 休诈, 三奇升殿.
      {Yi, Ren, 6, 3, {9, 21}},
  };
  for (const Case& c : cases) {
    TPanData pan = YangOneJiaZi();
    TGongData& zhen = pan.gong[CellOf(3)];
    zhen.heavenStem = static_cast<uint8_t>(c.heaven);
    zhen.earthStem = static_cast<uint8_t>(c.earth);
    zhen.door = static_cast<uint8_t>(c.door);
    zhen.spirit = static_cast<uint8_t>(c.spirit);
    zhen.star = 0;  // 英, away from home
    EXPECT_EQ(Ids(Judge(pan, 3, Lodged(2))), c.expect) << c.heaven << " over " << c.earth;
  }
}
