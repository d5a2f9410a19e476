// Preparation of the derived tables from the chart records.
#include <cstring>

#include <gtest/gtest.h>

#include "analysis/kavroanalysis.h"
#include "common/names.h"

namespace {

using namespace ana;

constexpr int kBranches[9][2] = {  // by grid cell, -1 none
    {5, 6}, {7, -1}, {8, 9}, {4, -1}, {-1, -1}, {10, -1}, {2, 3}, {1, -1}, {11, 0}};

// A hand-laid chart: 阳遁一局 at a 甲子 hour (伏吟, every item at home,
// centre lodged in 坤), in a month of the given pillar, with its marks laid
// as the rotating plate lays them.
struct Chart {
  TPaiPanInfo info{};
  TPanSetting setting{};
  TPanData pan{};
  TGongScore score[9]{};

  explicit Chart(int monthPillar = 27 /* 庚寅 */, int yueJiang = 0 /* 亥 */) {
    setting.bPreSymbol = setting.bExplainNeutral = setting.bExplainGood = setting.bExplainBad = 1;
    pan.pillars[0] = 3;  // 丙寅
    pan.pillars[1] = static_cast<int16_t>(monthPillar);
    pan.pillars[2] = 1;  // 甲子
    pan.pillars[3] = 1;  // 甲子
    pan.pillars[4] = 1;
    pan.yang = 1;
    pan.ju = 1;
    pan.xunHead = 1;
    pan.zhiFuStar = kStarPeng;
    pan.zhiShiDoor = kDoorXiu;
    pan.zhiFuGong = pan.zhiShiGong = 1;
    pan.jiGong = 2;
    pan.fuFanYin = 1;
    pan.yueJiang = static_cast<uint8_t>(yueJiang);
    const int month = art::BranchOf(monthPillar);
    pan.monthElement = static_cast<int16_t>(art::MonthElement(month));
    constexpr int kStemByCell[9] = {kXin, kYi, kJi, kGeng, kRen, kDing, kBing, kWu, kGui};
    constexpr int kSpiritByCell[9] = {3, 5, 6, 2, 4, 7, 1, 0, 8};
    for (int c = 0; c < 9; ++c) {
      TGongData& g = pan.gong[c];
      const int home = art::GridToGongIdx[c];
      g.spirit = g.earthSpirit = static_cast<uint8_t>(kSpiritByCell[c]);
      g.heavenStem = g.earthStem = static_cast<uint8_t>(kStemByCell[c]);
      g.star = g.door = g.home = static_cast<uint8_t>(home);
      g.hourGod[0] = g.hourGod[1] = 100;
      g.anGan[0] = g.anGan[1] = 10;
      g.elSpirit = g.elEarthSpirit = static_cast<uint8_t>(art::WuXingOfShenB[g.spirit]);
      g.elHeaven = g.elEarth = static_cast<uint8_t>(art::WuXingOfGan[g.heavenStem]);
      g.elStar = g.elDoor = g.elHome = g.elGong = static_cast<uint8_t>(art::WuXingOfGong[home]);
      const int r = art::ElementRelation(g.elStar, pan.monthElement);
      constexpr int kStarState[5] = {1, 4, 3, 2, 0};
      constexpr int kDoorState[5] = {0, 1, 4, 3, 2};
      g.starState = g.gongState = static_cast<uint8_t>(kStarState[r]);
      g.doorState = static_cast<uint8_t>(kDoorState[r]);
      for (int k = 0; k < 2; ++k) {
        if (kBranches[c][k] < 0) continue;
        g.csHeaven[k] = g.csEarth[k] = static_cast<uint8_t>(art::ChangSheng(g.heavenStem, kBranches[c][k]));
      }
    }
    // The lodged centre (壬) in 坤.
    TGongData& kun = pan.gong[2];
    kun.elHeavenLodged = kun.elEarthLodged = art::WuXingOfGan[kRen];
    for (int k = 0; k < 2; ++k)
      kun.csHeavenLodged[k] = kun.csEarthLodged[k] = static_cast<uint8_t>(art::ChangSheng(kRen, kBranches[2][k]));
    // 击刑: 己 in 坤 (own stems); 入墓: 辛 in 巽.
    kun.xingHeaven = kun.xingHeavenOwn = kun.xingEarth = kun.xingEarthOwn = 1;
    pan.gong[0].muHeaven = pan.gong[0].muEarth = 1;
    // 甲子 旬: 戌 亥 void in 乾; 子 hour: 驿马 寅 in 艮's second slot.
    pan.gong[8].kong[0] = pan.gong[8].kong[1] = 1;
    pan.gong[6].ma[1] = 1;
    pan.maBranch = 3;
    // 天三门 and 地四户 (the month branch placed on the hour).
    const int h = 1;
    for (int j = 0; j < 12; ++j) {
      const int earth = (h + j) % 12;
      TGongData& g = pan.gong[art::ZhiToGrid[earth]];
      const int heaven = (yueJiang + j) % 12;
      if (heaven == 4 || heaven == 8 || heaven == 10) g.sanMen[art::BranchSlot(earth)] = static_cast<uint8_t>(heaven);
      const int m = (month + j) % 12;
      const int officer = m == 1 ? 11 : m == 4 ? 2 : m == 7 ? 5 : m == 10 ? 8 : 0;
      if (officer) g.siHu[art::BranchSlot(earth)] = static_cast<uint8_t>(officer);
    }
  }

  void Add(int cell, int id) {
    TGongScore& s = score[cell];
    s.ids[s.count++] = static_cast<int16_t>(id);
    if (id < art::kBadPatternBase)
      ++s.goodCount;
    else
      ++s.badCount;
  }

  void PrepareInto(MKavroAnalysis& a) const { a.Prepare(info, setting, pan, score); }
};

TEST(Prepare, PalacesOfTheFuYinChart) {
  Chart c;
  MKavroAnalysis a;
  c.PrepareInto(a);
  // 坤 carries 芮 with the lodged 禽 and holds the centre's 壬 on both plates.
  EXPECT_EQ(a.Gong[kKun].star, kStarRui);
  EXPECT_EQ(a.Gong[kKun].star2, kStarQin);
  EXPECT_EQ(a.Gong[kKun].heavenStem2, kRen);
  EXPECT_EQ(a.Gong[kKun].earthStem2, kRen);
  EXPECT_EQ(a.Gong[kLi].star2, -1);
  EXPECT_EQ(a.Gong[kLi].heavenStem2, -1);
  EXPECT_EQ(a.Gong[kLi].earthStem2, -1);
  // 乙 in 离 on both plates; 丙 in 艮; 丁 in 兑.
  EXPECT_EQ(a.Gong[kLi].qiCount, 2);
  EXPECT_EQ(a.Gong[kGen].qiCount, 2);
  EXPECT_EQ(a.Gong[kKun].qiCount, 0);
  EXPECT_EQ(a.ZhiFuGong, kKan);
  EXPECT_EQ(a.ZhiShiGong, kKan);
  EXPECT_EQ(a.KongGong[0], kQian);
  EXPECT_EQ(a.KongGong[1], -1);
  EXPECT_EQ(a.MaGong, kGen);
  EXPECT_EQ(a.SeasonElem, kMu);
  EXPECT_EQ(a.DayStem, kWu);
  EXPECT_EQ(a.HourStem, kWu);
  EXPECT_EQ(a.WuBuYu, 0);
  EXPECT_EQ(a.MengZhongJi, 1);  // 甲子: 仲甲
  EXPECT_EQ(a.Gong[kQian].kong, 1);
  EXPECT_EQ(a.Gong[kKun].jiXing, 1);
  EXPECT_EQ(a.Gong[kXun].ruMu, 1);
  EXPECT_EQ(a.Gong[kKan].jiXing + a.Gong[kKan].ruMu + a.Gong[kKan].kong, 0);
}

TEST(Prepare, ItemsOfTheFuYinChart) {
  Chart c;
  MKavroAnalysis a;
  c.PrepareInto(a);
  // 禽 is found where 芮 carries it.
  EXPECT_EQ(a.XingItems[kStarQin].gong, kKun);
  EXPECT_EQ(a.XingItems[kStarQin].cell, 2);
  EXPECT_EQ(a.XingItems[kStarQin].yang, 1);
  EXPECT_EQ(a.XingItems[kStarRui].kind, 0);
  // The centre's 壬 is found in 坤 with the lodged fields: 壬 at 未 and 申.
  const TAnaItem& ren = a.TianGanItems[kRen];
  EXPECT_EQ(ren.gong, kKun);
  EXPECT_EQ(ren.element, kShui);
  EXPECT_EQ(ren.stage1, art::ChangSheng(kRen, 8));
  EXPECT_EQ(ren.stage2, art::ChangSheng(kRen, 9));
  EXPECT_EQ(ren.jiXing, 0);
  // 坤's own 己 suffers 击刑 through the own-stem flag.
  EXPECT_EQ(a.TianGanItems[kJi].jiXing, 1);
  EXPECT_EQ(a.DiGanItems[kJi].jiXing, 1);
  // One-branch palaces have no second stage.
  EXPECT_EQ(a.TianGanItems[kYi].stage2, -1);
  EXPECT_EQ(a.TianGanItems[kXin].ruMu, 1);
  // 寅 month (木): 乙 in 离 is 旺 (stems' rule: 旺 相 死 囚 休).
  EXPECT_EQ(a.TianGanItems[kYi].state, 0);
  EXPECT_EQ(a.TianGanItems[kYi].kind, 2);
  EXPECT_EQ(a.TianGanItems[kGeng].kind, 1);
  // Spirits: no strength, no grade.
  EXPECT_EQ(a.ShenItems[kShenZhiFu].gong, kKan);
  EXPECT_EQ(a.ShenItems[kShenZhiFu].state, -1);
  EXPECT_EQ(a.ShenItems[kShenZhiFu].grade, -1);
  EXPECT_EQ(a.ShenItems[kShenBaiHu].kind, 0);
  EXPECT_EQ(a.DiShenItems[kShenLiuHe].gong, kXun);
  // Doors: 休 and 伤 and 杜 and 生 are yang; 开 is not.
  EXPECT_EQ(a.MenItems[kDoorDu].yang, 1);
  EXPECT_EQ(a.MenItems[kDoorKai].yang, 0);
  EXPECT_EQ(a.MenItems[kDoorKai].kind, 2);
  EXPECT_EQ(a.MenItems[kDoorJing3].kind, 1);
  EXPECT_EQ(a.MenItems[kDoorJing1].kind, 0);
  // Void and 驿马 follow the palace.
  EXPECT_EQ(a.TianGanItems[kGui].kong, 1);
  EXPECT_EQ(a.TianGanItems[kBing].ma, 1);
  // Slots never written stay zero.
  EXPECT_EQ(a.TianGanItems[kJia].gong, 0);
  EXPECT_EQ(a.ShenItems[kShenTaiChang].kind, 0);
  EXPECT_EQ(a.MenItems[kDoorZhong].gong, 0);
}

TEST(Prepare, SanMenAndSiHu) {
  // 亥 general on the 子 hour: 卯 over 辰 (巽), 未 over 申 (坤), 酉 over 戌 (乾).
  // 寅 month on 子: 子 over 戌 (乾, 开), 卯 over 丑 (艮, 除), 午 over 辰
  // (巽, 定), 酉 over 未 (坤, 危).
  Chart c(27, 0);
  MKavroAnalysis a;
  c.PrepareInto(a);
  EXPECT_EQ(a.SanMenItems[0].gong, kXun);
  EXPECT_EQ(a.SanMenItems[1].gong, kKun);
  EXPECT_EQ(a.SanMenItems[2].gong, kQian);
  EXPECT_EQ(a.SiHuItems[0].gong, kGen);
  EXPECT_EQ(a.SiHuItems[1].gong, kXun);
  EXPECT_EQ(a.SiHuItems[2].gong, kKun);
  EXPECT_EQ(a.SiHuItems[3].gong, kQian);
  EXPECT_EQ(a.SiHuItems[3].elGong, kJin);
}

TEST(Prepare, LodgedStarAwayFromTheLodgingPalace) {
  // 芮 (with its stem and the centre's) moved to 离; the duty star is 禽.
  Chart c;
  std::swap(c.pan.gong[1].star, c.pan.gong[2].star);
  std::swap(c.pan.gong[1].heavenStem, c.pan.gong[2].heavenStem);
  c.pan.zhiFuStar = kStarQin;
  MKavroAnalysis a;
  c.PrepareInto(a);
  EXPECT_EQ(a.Gong[kLi].star2, kStarQin);
  EXPECT_EQ(a.Gong[kLi].heavenStem2, kRen);
  EXPECT_EQ(a.Gong[kKun].star2, -1);
  EXPECT_EQ(a.Gong[kKun].heavenStem2, -1);
  EXPECT_EQ(a.Gong[kKun].earthStem2, kRen);  // the lodging palace keeps the centre's earth stem
  EXPECT_EQ(a.ZhiFuGong, kLi);
  EXPECT_EQ(a.XingItems[kStarQin].gong, kLi);
  EXPECT_EQ(a.TianGanItems[kRen].gong, kLi);
  EXPECT_EQ(a.DiGanItems[kRen].gong, kKun);
}

TEST(Prepare, DayAndHourStemsAndWuBuYu) {
  struct Case {
    int day, hour, ke, family;
    int dayStem, hourStem, wuBuYu;
  };
  const Case cases[] = {
      {11, 1, 1, kFamilyShi, kJi, kWu, 0},     // 甲戌 day: 己; 甲子 hour: 戊
      {1, 7, 1, kFamilyShi, kWu, kGeng, 1},    // day 甲, hour 庚午: 五不遇时
      {10, 6, 1, kFamilyShi, kGui, kJi, 1},    // day 癸酉, hour 己巳: 五不遇时
      {41, 51, 3, kFamilyKe, kRen, kGui, 0},   // 刻家: the day and hour pillars, not the ke
      {1, 3, 7, kFamilyKe, kWu, kBing, 0},
  };
  for (const Case& k : cases) {
    Chart c;
    c.info.family = static_cast<uint8_t>(k.family);
    c.pan.pillars[2] = static_cast<int16_t>(k.day);
    c.pan.pillars[3] = static_cast<int16_t>(k.hour);
    c.pan.pillars[4] = static_cast<int16_t>(k.ke);
    MKavroAnalysis a;
    c.PrepareInto(a);
    EXPECT_EQ(a.DayStem, k.dayStem) << k.day;
    EXPECT_EQ(a.HourStem, k.hourStem) << k.hour;
    EXPECT_EQ(a.WuBuYu, k.wuBuYu) << k.day << " " << k.hour;
  }
}

TEST(Prepare, MengZhongJiByXunHead) {
  const int expected[6] = {1, 2, 0, 1, 2, 0};  // 甲子 甲戌 甲申 甲午 甲辰 甲寅
  for (int i = 0; i < 6; ++i) {
    Chart c;
    c.pan.xunHead = static_cast<int16_t>(1 + 10 * i);
    MKavroAnalysis a;
    c.PrepareInto(a);
    EXPECT_EQ(a.MengZhongJi, expected[i]) << c.pan.xunHead;
  }
}

TEST(Prepare, OuterPlate) {
  for (int d = 0; d < 9; ++d) {
    if (d == kZhong) continue;
    const bool yinOuter = d == kKan || d == kGen || d == kZhen || d == kXun;
    EXPECT_EQ(MKavroAnalysis::IsOuterPlate(d, 0), yinOuter ? 1 : 0) << d;
    EXPECT_EQ(MKavroAnalysis::IsOuterPlate(d, 1), yinOuter ? 0 : 1) << d;
  }
  Chart c;
  c.pan.yang = 0;
  MKavroAnalysis a;
  c.PrepareInto(a);
  EXPECT_EQ(a.XingItems[kStarPeng].outer, 1);  // 坎 on a 阴遁 chart
  EXPECT_EQ(a.XingItems[kStarYing].outer, 0);
}

TEST(Prepare, CalcGrade) {
  struct Case {
    int state, stage1, stage2;
    int grade, grade1, grade2;
  };
  const Case cases[] = {
      {0, 6, -1, 1, 1, -1},   // 旺, one branch at 病: (2 + 0) div 2
      {0, 0, 0, 1, 2, 1},     // 旺, 生 and 生: 4 div 2 = 2 and 2 div 2 = 1, average 1
      {1, -1, -1, 2, -1, -1}, // 相 alone
      {2, -1, -1, 1, -1, -1}, // 休 alone
      {4, -1, -1, 0, -1, -1}, // 死 alone
      {3, 0, 2, 1, 1, 1},     // 囚, 生 and 冠: 2 div 2 and 2 div 2
      {0, 4, 3, 1, 2, 1},
      {4, 8, 9, 0, 0, 0},     // 死, 墓 and 绝
      {-1, 0, 3, 2, 2, 2},    // stages only
      {-1, -1, -1, 0, -1, -1},
  };
  for (const Case& k : cases) {
    int16_t g1 = 99, g2 = 99;
    EXPECT_EQ(MKavroAnalysis::CalcGrade(k.state, k.stage1, k.stage2, g1, g2), k.grade)
        << k.state << " " << k.stage1 << " " << k.stage2;
    EXPECT_EQ(g1, k.grade1);
    EXPECT_EQ(g2, k.grade2);
  }
}

TEST(Prepare, ExtraPatterns) {
  // 离: heaven 丙 over earth 壬 alone gets nothing; the lodging 坤 with 丙
  // over 壬 and the centre's 戊 gets 丙奇得使.
  Chart c;
  c.pan.gong[1].heavenStem = kBing;
  c.pan.gong[1].earthStem = kRen;
  c.pan.gong[2].heavenStem = kBing;
  c.pan.gong[2].earthStem = kRen;
  c.pan.gong[4].earthStem = kWu;
  // 巽: 庚 over the year's stem 丙.
  c.pan.gong[0].heavenStem = kGeng;
  c.pan.gong[0].earthStem = kBing;
  // 乾: 癸 over 庚 gives 小格.
  c.pan.gong[8].earthStem = kGeng;
  c.Add(2, 10005);
  MKavroAnalysis a;
  c.PrepareInto(a);
  EXPECT_FALSE(a.HasGeJu("丙奇得使", kLi));
  EXPECT_TRUE(a.HasGeJu("丙奇得使", kKun));
  EXPECT_EQ(a.Score[kKun].count, 2);
  EXPECT_EQ(a.Score[kKun].goodCount, 1);
  EXPECT_EQ(a.Score[kKun].badCount, 1);
  EXPECT_TRUE(a.HasGeJu("年格", kXun));
  EXPECT_TRUE(a.HasGeJu("小格", kQian));
  EXPECT_EQ(a.Score[kQian].badCount, 1);
  EXPECT_EQ(a.Score[kQian].score, 0);  // scores are not changed
  // 艮: 丙 over 丙 gets nothing; 兑: 丁 over 丁 nothing.
  EXPECT_EQ(a.Score[kGen].count, 0);
  EXPECT_EQ(a.Score[kDui].count, 0);
}

TEST(Prepare, ExtraPatternWithLodgedEarthStem) {
  // 坤 holds the centre's earth stem: 丙 over the centre's 戊 is 丙奇得使.
  Chart c;
  c.pan.gong[2].heavenStem = kBing;
  c.pan.gong[4].earthStem = kWu;
  MKavroAnalysis a;
  c.PrepareInto(a);
  EXPECT_TRUE(a.HasGeJu("丙奇得使", kKun));
  // 乙 over 辛 in 巽 (both plates 辛 in the chart, so heaven changed).
  Chart d;
  d.pan.gong[0].heavenStem = kYi;
  MKavroAnalysis b;
  d.PrepareInto(b);
  EXPECT_TRUE(b.HasGeJu("乙奇得使", kXun));
}

TEST(Prepare, HasGeJu) {
  Chart c;
  c.Add(0, 10014);  // 白虎猖狂 in 巽
  c.Add(1, 10013);  // 青龙逃走 in 离
  c.Add(1, 3);      // 丙奇逢鼠 (the second of that name)
  MKavroAnalysis a;
  c.PrepareInto(a);
  EXPECT_TRUE(a.HasGeJu("白虎猖狂-青龙逃走", -1));
  EXPECT_FALSE(a.HasGeJu("白虎猖狂-青龙逃走", kXun));
  EXPECT_TRUE(a.HasGeJu("白虎猖狂", kXun));
  EXPECT_TRUE(a.HasGeJu("丙奇逢鼠", kLi));
  EXPECT_FALSE(a.HasGeJu("", -1));
  EXPECT_FALSE(a.HasGeJu("白虎猖狂-", -1));
  EXPECT_FALSE(a.HasGeJu("白虎", -1));
  EXPECT_FALSE(a.HasGeJu("白虎猖狂", kZhong));
  EXPECT_FALSE(a.HasGeJu("白虎猖狂", 12));
}

TEST(Prepare, RateGong) {
  // 坎: 直符 (good), 蓬 (bad), 休 (good), earth 直符 (good), 戊 twice (plain):
  // 3 good, 1 bad, so v = 2; no void, no 门迫, no 奇, no pattern: strong.
  // 乾: 九天, 心, 开 (good), earth 九天, 癸 (plain), void: 4 good, 1 bad, v = 3,
  // then −1 for the void: strong.
  // 巽: 六合, 辅 (good), 杜 (plain), earth 六合, 辛 入墓 on both plates: 3
  // good and 2 bad, v = 2; with three bad patterns −2: weak.
  Chart c;
  c.Add(0, 10000);
  c.Add(0, 10001);
  c.Add(0, 10002);
  MKavroAnalysis a;
  c.PrepareInto(a);
  EXPECT_EQ(a.Gong[kKan].goodItems, 3);
  EXPECT_EQ(a.Gong[kKan].badItems, 1);
  EXPECT_EQ(a.Gong[kKan].grade, 2);
  EXPECT_EQ(a.Gong[kQian].goodItems, 4);
  EXPECT_EQ(a.Gong[kQian].badItems, 1);
  EXPECT_EQ(a.Gong[kQian].grade, 2);
  EXPECT_EQ(a.Gong[kXun].goodItems, 3);
  EXPECT_EQ(a.Gong[kXun].badItems, 2);
  EXPECT_EQ(a.Gong[kXun].grade, 0);
}

// The derived tables as bytes, to compare two preparations.
std::string Tables(const MKavroAnalysis& a) {
  std::string s;
  auto add = [&](const void* p, size_t n) { s.append(static_cast<const char*>(p), n); };
  add(a.Gong, sizeof a.Gong);
  add(a.ShenItems, sizeof a.ShenItems);
  add(a.DiShenItems, sizeof a.DiShenItems);
  add(a.XingItems, sizeof a.XingItems);
  add(a.TianGanItems, sizeof a.TianGanItems);
  add(a.DiGanItems, sizeof a.DiGanItems);
  add(a.MenItems, sizeof a.MenItems);
  add(a.SanMenItems, sizeof a.SanMenItems);
  add(a.SiHuItems, sizeof a.SiHuItems);
  add(a.Score, sizeof a.Score);
  add(a.KongGong, sizeof a.KongGong);
  add(&a.MaGong, sizeof a.MaGong);
  for (uint8_t v : {a.SeasonElem, a.DayStem, a.HourStem, a.ZhiFuGong, a.ZhiShiGong, a.WuBuYu, a.MengZhongJi})
    s += static_cast<char>(v);
  return s;
}

TEST(Prepare, PreparingTwiceGivesTheSameTables) {
  Chart c;
  c.pan.gong[1].heavenStem = kBing;
  c.pan.gong[1].earthStem = kWu;  // 丙奇得使 in 离
  MKavroAnalysis a;
  c.PrepareInto(a);
  const std::string first = Tables(a);
  EXPECT_EQ(a.Score[kLi].count, 1);
  a.Prepare();
  EXPECT_EQ(Tables(a), first);
  c.PrepareInto(a);
  EXPECT_EQ(Tables(a), first);
  EXPECT_EQ(a.Score[kLi].count, 1);
}

TEST(Prepare, NothingOfThePreviousChartSurvives) {
  Chart marked;
  MKavroAnalysis a;
  marked.PrepareInto(a);
  ASSERT_EQ(a.Gong[kKun].jiXing, 1);
  ASSERT_EQ(a.Gong[kXun].ruMu, 1);

  Chart plain;
  TGongData& kun = plain.pan.gong[2];
  kun.xingHeaven = kun.xingHeavenOwn = kun.xingEarth = kun.xingEarthOwn = 0;
  plain.pan.gong[0].muHeaven = plain.pan.gong[0].muEarth = 0;
  plain.pan.gong[8].kong[0] = plain.pan.gong[8].kong[1] = 0;
  plain.pan.gong[6].ma[1] = 0;
  plain.pan.pillars[2] = 1;
  plain.pan.pillars[3] = 7;  // 庚午: 五不遇时 ...
  plain.PrepareInto(a);
  EXPECT_EQ(a.Gong[kKun].jiXing, 0);
  EXPECT_EQ(a.Gong[kXun].ruMu, 0);
  EXPECT_EQ(a.Gong[kQian].kong, 0);
  EXPECT_EQ(a.KongGong[0], -1);
  EXPECT_EQ(a.MaGong, -1);
  EXPECT_EQ(a.WuBuYu, 1);
  Chart again;
  again.PrepareInto(a);
  EXPECT_EQ(a.WuBuYu, 0);  // ... and cleared by the next chart
}

TEST(Prepare, ExtraPatternsNeverPassTheList) {
  Chart c;
  for (int i = 0; i < 30; ++i) c.Add(1, 10000 + i % 28);
  c.pan.gong[1].heavenStem = kBing;
  c.pan.gong[1].earthStem = kWu;  // 丙奇得使 would be the 31st
  MKavroAnalysis a;
  c.PrepareInto(a);
  EXPECT_EQ(a.Score[kLi].count, 30);
  EXPECT_EQ(a.Score[kLi].goodCount, 0);
  EXPECT_FALSE(a.HasGeJu("丙奇得使", kLi));
  EXPECT_EQ(a.Score[kLi].ids[29], 10000 + 29 % 28);
}

TEST(Prepare, ChartWithoutJudgement) {
  // Cell 0 (巽) counts -1 when the chart was not judged: read as no pattern.
  Chart c;
  c.score[0].count = -1;
  c.pan.gong[0].heavenStem = kYi;  // 乙 over 辛: 乙奇得使
  MKavroAnalysis a;
  c.PrepareInto(a);
  EXPECT_EQ(a.Score[kXun].count, 1);
  EXPECT_TRUE(a.HasGeJu("乙奇得使", kXun));
}

TEST(Prepare, ItemMissingFromTheChartKeepsAClearedRecord) {
  // No cell holds 开门 (a malformed chart): the lookup stops at the last cell.
  Chart c;
  c.pan.gong[8].door = kDoorSheng;
  MKavroAnalysis a;
  c.PrepareInto(a);
  const TAnaItem& kai = a.MenItems[kDoorKai];
  EXPECT_EQ(kai.gong, 0);
  EXPECT_EQ(kai.kind, 0);
  EXPECT_EQ(kai.cell, 0);
  EXPECT_EQ(a.MenItems[kDoorSheng].gong, kGen);  // first match in cell order: 艮 before 乾
  for (int m = 0; m < MKavroAnalysis::kMatterCount; ++m) EXPECT_FALSE(a.Analyse(m).empty());
}

}  // namespace
