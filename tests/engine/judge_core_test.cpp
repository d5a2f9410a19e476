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

namespace {

// One palace of a chart whose pillars are 癸卯 乙丑 戊辰 己巳 (no pillar stem
// is 甲), duty star 蓬 and duty door 休 in 坎, the centre lodged in 坤 with 甲
// on both plates. The palace judged holds 甲 over 甲 (over 乙 in 坎, where
// one stem over itself is 直符伏吟), 螣蛇, 死 and a star away from home and
// from the duty star, so it shows no pattern until a case sets its items.
struct PatternCase {
  const char* what;
  int id;
  bool hit;
  int home;
  void (*set)(TPanData& pan, TGongData& g, TGongData& mid);
};

TPanData NeutralPalace(int home) {
  TPanData pan = YangOneJiaZi();
  pan.pillars[0] = 40;  // 癸卯
  pan.pillars[1] = 2;   // 乙丑
  pan.pillars[2] = 5;   // 戊辰
  pan.pillars[3] = 6;   // 己巳
  TGongData& mid = pan.gong[4];
  mid.heavenStem = mid.earthStem = Jia;
  TGongData& g = pan.gong[art::GongIdxToGrid[home]];
  g.heavenStem = Jia;
  g.earthStem = static_cast<uint8_t>(home == 1 ? Yi : Jia);
  g.star = static_cast<uint8_t>(home == 3 || home == 7 ? 0 : 3);  // 英 or 冲
  g.door = 2;    // 死
  g.spirit = 1;  // 螣蛇
  return pan;
}

void Stems(TGongData& g, int heaven, int earth) {
  g.heavenStem = static_cast<uint8_t>(heaven);
  g.earthStem = static_cast<uint8_t>(earth);
}

// Door and spirit of a palace.
void DoorSpirit(TGongData& g, int door, int spirit) {
  g.door = static_cast<uint8_t>(door);
  g.spirit = static_cast<uint8_t>(spirit);
}

// Door indexes 0 景 1 休 2 死 3 伤 4 杜 6 开 7 惊 8 生; spirits 2 太阴 3 六合
// 7 九地 8 九天; homes 0 离 1 坎 2 坤 3 震 4 巽 6 乾 7 兑 8 艮.
const PatternCase kPatternCases[] = {
    {"neutral 震", 10000, false, 3, [](TPanData&, TGongData&, TGongData&) {}},
    // Good patterns.
    {"乙 over 辛", 0, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Yi, Xin); }},
    {"辛 over 乙", 0, false, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Xin, Yi); }},
    {"lodged 乙 over own 辛", 0, true, 0,
     [](TPanData&, TGongData& g, TGongData& mid) {
       g.star = 2;  // 芮 carries the centre
       mid.heavenStem = Yi;
       g.earthStem = Xin;
     }},
    {"own 乙 over lodged 辛", 0, true, 2,
     [](TPanData&, TGongData& g, TGongData& mid) {
       g.heavenStem = Yi;
       mid.earthStem = Xin;
     }},
    {"lodged 乙 over lodged 辛", 0, true, 2,
     [](TPanData&, TGongData& g, TGongData& mid) {
       g.star = 2;
       mid.heavenStem = Yi;
       mid.earthStem = Xin;
     }},
    {"lodged 乙 elsewhere than 芮", 0, false, 0,
     [](TPanData&, TGongData& g, TGongData& mid) {
       mid.heavenStem = Yi;
       g.earthStem = Xin;
     }},
    {"乙 over 己", 1, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Yi, Ji); }},
    {"丙 over 戊", 2, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Bing, Wu); }},
    {"丙 over 庚", 3, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Bing, Geng); }},
    {"丁 over 壬", 4, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Ding, Ren); }},
    {"丁 over 癸", 5, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Ding, Gui); }},
    {"duty door over 丁", 6, true, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       g.door = 1;
       g.earthStem = Ding;
     }},
    {"duty door over lodged 丁", 6, true, 2,
     [](TPanData&, TGongData& g, TGongData& mid) {
       g.door = 1;
       mid.earthStem = Ding;
     }},
    {"other door over 丁", 6, false, 3, [](TPanData&, TGongData& g, TGongData&) { g.earthStem = Ding; }},
    {"丙 开 太阴", 7, true, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       g.heavenStem = Bing;
       DoorSpirit(g, 6, 2);
     }},
    {"lodged 丁 生 太阴", 7, true, 0,
     [](TPanData&, TGongData& g, TGongData& mid) {
       g.star = 2;
       mid.heavenStem = Ding;
       DoorSpirit(g, 8, 2);
     }},
    {"丙 景 太阴", 7, false, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       g.heavenStem = Bing;
       DoorSpirit(g, 0, 2);
     }},
    {"乙 休 九地", 8, true, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       g.heavenStem = Yi;
       DoorSpirit(g, 1, 7);
     }},
    {"丁 生 六合", 9, true, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       g.heavenStem = Ding;
       DoorSpirit(g, 8, 3);
     }},
    {"庚 生 六合", 9, false, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       g.heavenStem = Geng;
       DoorSpirit(g, 8, 3);
     }},
    {"丙 over 丁 生", 10, true, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       Stems(g, Bing, Ding);
       g.door = 8;
     }},
    {"丙 over 丁 开", 10, false, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       Stems(g, Bing, Ding);
       g.door = 6;
     }},
    {"乙 over 己 开", 11, true, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       Stems(g, Yi, Ji);
       g.door = 6;
     }},
    {"乙 over 己 休", 11, false, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       Stems(g, Yi, Ji);
       g.door = 1;
     }},
    {"丁 休 太阴", 12, true, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       g.heavenStem = Ding;
       DoorSpirit(g, 1, 2);
     }},
    {"丙 生 九天", 13, true, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       g.heavenStem = Bing;
       DoorSpirit(g, 8, 8);
     }},
    {"丁 杜 九地", 14, true, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       g.heavenStem = Ding;
       DoorSpirit(g, 4, 7);
     }},
    {"乙 over 癸 休", 15, true, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       Stems(g, Yi, Gui);
       g.door = 1;
     }},
    {"乙 in 坎 开", 15, true, 1,
     [](TPanData&, TGongData& g, TGongData&) {
       g.heavenStem = Yi;
       g.door = 6;
     }},
    {"乙 over 甲 休 in 震", 15, false, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       g.heavenStem = Yi;
       g.door = 1;
     }},
    {"乙 in 巽 生", 16, true, 4,
     [](TPanData&, TGongData& g, TGongData&) {
       g.heavenStem = Yi;
       g.door = 8;
     }},
    {"乙 in 震 生", 16, false, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       g.heavenStem = Yi;
       g.door = 8;
     }},
    {"乙 over 辛 开", 17, true, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       Stems(g, Yi, Xin);
       g.door = 6;
     }},
    {"乙 over 辛 死", 17, false, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Yi, Xin); }},
    {"乙 over 辛 休 in 艮", 18, true, 8,
     [](TPanData&, TGongData& g, TGongData&) {
       Stems(g, Yi, Xin);
       g.door = 1;
     }},
    {"乙 over 辛 开 in 艮", 18, false, 8,
     [](TPanData&, TGongData& g, TGongData&) {
       Stems(g, Yi, Xin);
       g.door = 6;
     }},
    {"丙 over 戊: 飞鸟跌穴", 19, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Bing, Wu); }},
    {"戊 over 丙", 20, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Wu, Bing); }},
    {"丙 over 戊: no 青龙返首", 20, false, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Bing, Wu); }},
    {"乙 in 震", 21, true, 3, [](TPanData&, TGongData& g, TGongData&) { g.heavenStem = Yi; }},
    {"丙 in 离", 21, true, 0, [](TPanData&, TGongData& g, TGongData&) { g.heavenStem = Bing; }},
    {"丁 in 兑", 21, true, 7, [](TPanData&, TGongData& g, TGongData&) { g.heavenStem = Ding; }},
    {"乙 in 离", 21, false, 0, [](TPanData&, TGongData& g, TGongData&) { g.heavenStem = Yi; }},
    {"丙 景 九天", 22, true, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       g.heavenStem = Bing;
       DoorSpirit(g, 0, 8);
     }},
    {"己 杜 九天", 23, true, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       g.heavenStem = Ji;
       DoorSpirit(g, 4, 8);
     }},
    {"癸 杜 太阴", 23, true, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       g.heavenStem = Gui;
       DoorSpirit(g, 4, 2);
     }},
    {"丁 杜 六合", 23, true, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       g.heavenStem = Ding;
       DoorSpirit(g, 4, 3);
     }},
    {"己 杜 九地", 23, false, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       g.heavenStem = Ji;
       DoorSpirit(g, 4, 7);
     }},
    {"壬 惊 九天", 24, true, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       g.heavenStem = Ren;
       DoorSpirit(g, 7, 8);
     }},
    {"己 伤 九地", 25, true, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       g.heavenStem = Ji;
       DoorSpirit(g, 3, 7);
     }},
    {"癸 死 九地", 26, true, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       g.heavenStem = Gui;
       DoorSpirit(g, 2, 7);
     }},
    {"乙 死 九地", 26, false, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       g.heavenStem = Yi;
       DoorSpirit(g, 2, 7);
     }},
    // Bad patterns.
    {"duty star 蓬 over 丙", 10000, true, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       g.star = 1;
       g.earthStem = Bing;
     }},
    {"lodged duty star 禽 over 丙", 10000, true, 0,
     [](TPanData& pan, TGongData& g, TGongData&) {
       pan.zhiFuStar = 5;
       g.star = 2;
       g.earthStem = Bing;
     }},
    {"duty star 蓬 over lodged 丙", 10000, true, 2,
     [](TPanData&, TGongData& g, TGongData& mid) {
       g.star = 1;
       mid.earthStem = Bing;
     }},
    {"丙 over the day stem 戊", 10000, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Bing, Wu); }},
    {"丙 over the month stem 乙", 10000, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Bing, Yi); }},
    {"丙 over 辛", 10000, false, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Bing, Xin); }},
    {"丙 in the duty star's home", 10000, true, 3,
     [](TPanData& pan, TGongData& g, TGongData&) {
       pan.zhiFuStar = 3;
       g.heavenStem = Bing;
     }},
    {"丙 in the lodging palace, duty star 禽", 10000, true, 2,
     [](TPanData& pan, TGongData& g, TGongData&) {
       pan.zhiFuStar = 5;
       g.heavenStem = Bing;
     }},
    {"丙 away from the duty star's home", 10000, false, 3,
     [](TPanData& pan, TGongData& g, TGongData&) {
       pan.zhiFuStar = 5;
       g.heavenStem = Bing;
     }},
    {"庚 over the day stem", 10001, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Geng, Wu); }},
    {"the day stem over 庚", 10001, false, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Wu, Geng); }},
    {"the day stem over 庚: 飞干格", 10002, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Wu, Geng); }},
    {"庚 in the duty star's home", 10003, true, 3,
     [](TPanData& pan, TGongData& g, TGongData&) {
       pan.zhiFuStar = 3;
       g.heavenStem = Geng;
     }},
    {"lodged 庚 in the lodging palace, duty star 禽", 10003, true, 2,
     [](TPanData& pan, TGongData& g, TGongData& mid) {
       pan.zhiFuStar = 5;
       g.star = 2;
       mid.heavenStem = Geng;
     }},
    {"庚 in 离, duty star 冲", 10003, false, 0,
     [](TPanData& pan, TGongData& g, TGongData&) {
       pan.zhiFuStar = 3;
       g.star = 0;
       g.heavenStem = Geng;
     }},
    {"duty star over 庚", 10004, true, 3,
     [](TPanData&, TGongData& g, TGongData&) {
       g.star = 1;
       g.earthStem = Geng;
     }},
    {"lodged duty star 禽 over 庚", 10004, true, 0,
     [](TPanData& pan, TGongData& g, TGongData&) {
       pan.zhiFuStar = 5;
       g.star = 2;
       g.earthStem = Geng;
     }},
    {"another star over 庚", 10004, false, 3, [](TPanData&, TGongData& g, TGongData&) { g.earthStem = Geng; }},
    {"庚 over 癸", 10005, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Geng, Gui); }},
    {"庚 over 己", 10006, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Geng, Ji); }},
    {"庚 over 壬", 10007, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Geng, Ren); }},
    {"庚 over the year stem 癸", 10008, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Geng, Gui); }},
    {"庚 over 辛", 10008, false, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Geng, Xin); }},
    {"庚 over the month stem 乙", 10009, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Geng, Yi); }},
    {"庚 over the hour stem 己", 10010, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Geng, Ji); }},
    {"庚 over 辛: no 时格", 10010, false, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Geng, Xin); }},
    {"癸 over 丁", 10011, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Gui, Ding); }},
    {"丁 over 癸", 10012, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Ding, Gui); }},
    {"乙 over 辛: 青龙逃走", 10013, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Yi, Xin); }},
    {"辛 over 乙", 10014, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Xin, Yi); }},
    {"戊 in 震", 10015, true, 3, [](TPanData&, TGongData& g, TGongData&) { g.heavenStem = Wu; }},
    {"lodged 戊 in 震", 10015, true, 3,
     [](TPanData&, TGongData& g, TGongData& mid) {
       g.star = 2;
       mid.heavenStem = Wu;
     }},
    {"己 in 坤", 10015, true, 2, [](TPanData&, TGongData& g, TGongData&) { g.heavenStem = Ji; }},
    {"庚 in 艮", 10015, true, 8, [](TPanData&, TGongData& g, TGongData&) { g.heavenStem = Geng; }},
    {"辛 in 离", 10015, true, 0, [](TPanData&, TGongData& g, TGongData&) { g.heavenStem = Xin; }},
    {"壬 in 巽", 10015, true, 4, [](TPanData&, TGongData& g, TGongData&) { g.heavenStem = Ren; }},
    {"癸 in 巽", 10015, true, 4, [](TPanData&, TGongData& g, TGongData&) { g.heavenStem = Gui; }},
    {"戊 in 离", 10015, false, 0, [](TPanData&, TGongData& g, TGongData&) { g.heavenStem = Wu; }},
    {"乙 in 乾", 10016, true, 6, [](TPanData&, TGongData& g, TGongData&) { g.heavenStem = Yi; }},
    {"丙 in 乾", 10016, true, 6, [](TPanData&, TGongData& g, TGongData&) { g.heavenStem = Bing; }},
    {"丁 in 艮", 10016, true, 8, [](TPanData&, TGongData& g, TGongData&) { g.heavenStem = Ding; }},
    {"丁 in 乾", 10016, false, 6, [](TPanData&, TGongData& g, TGongData&) { g.heavenStem = Ding; }},
    {"癸 in 坤 at 癸未", 10017, true, 2,
     [](TPanData& pan, TGongData& g, TGongData&) {
       pan.pillars[3] = 20;
       g.heavenStem = Gui;
     }},
    {"丙 in 乾 at 丙戌", 10017, true, 6,
     [](TPanData& pan, TGongData& g, TGongData&) {
       pan.pillars[3] = 23;
       g.heavenStem = Bing;
     }},
    {"戊 in 乾 at 戊戌", 10017, true, 6,
     [](TPanData& pan, TGongData& g, TGongData&) {
       pan.pillars[3] = 35;
       g.heavenStem = Wu;
     }},
    {"丁 in 艮 at 丁丑", 10017, true, 8,
     [](TPanData& pan, TGongData& g, TGongData&) {
       pan.pillars[3] = 14;
       g.heavenStem = Ding;
     }},
    {"壬 in 巽 at 壬辰", 10017, true, 4,
     [](TPanData& pan, TGongData& g, TGongData&) {
       pan.pillars[3] = 29;
       g.heavenStem = Ren;
     }},
    {"癸 in 坤 at 己巳", 10017, false, 2, [](TPanData&, TGongData& g, TGongData&) { g.heavenStem = Gui; }},
    {"丙 over 庚", 10018, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Bing, Geng); }},
    {"lodged 丙 over own 庚", 10018, true, 0,
     [](TPanData&, TGongData& g, TGongData& mid) {
       g.star = 2;
       mid.heavenStem = Bing;
       g.earthStem = Geng;
     }},
    {"丙 over the lodged 庚 only", 10018, false, 2,
     [](TPanData&, TGongData& g, TGongData& mid) {
       g.heavenStem = Bing;
       mid.earthStem = Geng;
     }},
    {"庚 over 丙", 10019, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Geng, Bing); }},
    {"庚 over the lodged 丙 only", 10019, false, 2,
     [](TPanData&, TGongData& g, TGongData& mid) {
       g.heavenStem = Geng;
       mid.earthStem = Bing;
     }},
    {"蓬 at home in the duty palace", 10020, true, 1,
     [](TPanData&, TGongData& g, TGongData&) {
       g.star = 1;
       Stems(g, Yi, Bing);
     }},
    {"冲 at home in 震", 10020, false, 3, [](TPanData&, TGongData& g, TGongData&) { g.star = 3; }},
    {"戊 over 戊 in the duty palace", 10021, true, 1, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Wu, Wu); }},
    {"丙 over 丙 in the duty palace", 10021, false, 1,
     [](TPanData&, TGongData& g, TGongData&) { Stems(g, Bing, Bing); }},
    {"戊 over 戊 in 震", 10021, false, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Wu, Wu); }},
    {"休 at home in the duty door's palace", 10022, true, 1,
     [](TPanData&, TGongData& g, TGongData&) {
       g.door = 1;
       Stems(g, Yi, Bing);
     }},
    {"伤 at home in 震", 10022, false, 3, [](TPanData&, TGongData& g, TGongData&) { g.door = 3; }},
    {"英 opposite its home in the duty palace", 10023, true, 1,
     [](TPanData&, TGongData& g, TGongData&) {
       g.star = 0;
       Stems(g, Yi, Bing);
     }},
    {"柱 opposite its home in 震", 10023, false, 3, [](TPanData&, TGongData& g, TGongData&) { g.star = 7; }},
    {"景 opposite its home in the duty door's palace", 10024, true, 1,
     [](TPanData&, TGongData& g, TGongData&) {
       g.door = 0;
       Stems(g, Yi, Bing);
     }},
    {"惊 opposite its home in 震", 10024, false, 3, [](TPanData&, TGongData& g, TGongData&) { g.door = 7; }},
    {"戊 over 辛 in the duty palace", 10025, true, 1, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Wu, Xin); }},
    {"壬 over 己 in the duty palace", 10025, true, 1, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Ren, Ji); }},
    {"庚 over 癸 in the duty palace", 10025, true, 1,
     [](TPanData&, TGongData& g, TGongData&) { Stems(g, Geng, Gui); }},
    {"丙 over 庚 in the duty palace", 10025, false, 1,
     [](TPanData&, TGongData& g, TGongData&) { Stems(g, Bing, Geng); }},
    {"戊 over 辛 in 震", 10025, false, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Wu, Xin); }},
    {"癸 over the hour stem", 10026, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Gui, Ji); }},
    {"癸 over the day stem", 10026, false, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Gui, Wu); }},
    {"壬 over the hour stem", 10027, true, 3, [](TPanData&, TGongData& g, TGongData&) { Stems(g, Ren, Ji); }},
};

}  // namespace

TEST(JudgeGong, EveryPatternTest) {
  for (const PatternCase& c : kPatternCases) {
    TPanData pan = NeutralPalace(c.home);
    c.set(pan, pan.gong[CellOf(c.home)], pan.gong[4]);
    const std::vector<int> ids = Ids(Judge(pan, c.home, Lodged(2)));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), c.id), c.hit ? 1 : 0) << c.what << ": id " << c.id;
  }
  // The neutral palaces show nothing at all.
  for (int home : {0, 1, 2, 3, 4, 6, 7, 8}) {
    const TPanData pan = NeutralPalace(home);
    EXPECT_TRUE(Ids(Judge(pan, home, Lodged(2))).empty()) << "home " << home;
  }
}
