// Rotating and flying plates, year and month charts, the day chart and the
// small flying-palace chart, laid from given pillars and chart numbers.
#include <gtest/gtest.h>

#include "cast_fixture.h"

namespace {

struct ZhuanCase {
  const char* what;
  bool yang;
  int ju;
  int hour;   // sexagenary number of the governing hour
  int iWuJi;
  int zhiFuStar, zhiShiDoor, zhiFuGong, zhiShiGong, fuFanYin;
  const char* palaces;  // by palace number 1..9: star, heaven stem, door, spirit
};

const ZhuanCase kZhuanCases[] = {
    {"甲子 hour of 阳遁一局: nothing moves", true, 1, 1, 0, 1, 1, 1, 1, 1,
     "蓬戊休符 芮己死玄 冲庚伤阴 辅辛杜合 禽壬中常 心癸开天 柱丁惊地 任丙生蛇 英乙景虎"},
    {"丙寅 hour of 阳遁一局", true, 1, 3, 0, 1, 1, 8, 3, 0,
     "心癸惊天 英乙杜虎 任丙休蛇 冲庚生阴 禽壬中常 柱丁死地 芮己景玄 蓬戊开符 辅辛伤合"},
    {"己卯 hour of 阴遁三局: the hour stem is the 旬's own", false, 3, 16, 0, 2, 2, 2, 6, 1,
     "蓬庚惊玄 芮己杜符 冲戊休合 辅乙生阴 禽丙中常 心丁死地 柱癸景天 任壬开虎 英辛伤蛇"},
    {"壬申 hour of 阳遁一局: the hour stem lies in the centre", true, 1, 9, 0, 1, 1, 5, 9, 0,
     "辅辛景合 蓬戊生符 芮己惊玄 柱丁开地 禽壬中常 冲庚杜阴 任丙伤蛇 英乙死虎 心癸休天"},
    {"甲辰 hour of 阳遁一局: the 旬's 仪 lies in the centre, lodged in 坤", true, 1, 41, 0, 5, 2, 5, 5, 1,
     "蓬戊休合 芮己死符 冲庚伤玄 辅辛杜地 禽壬中常 心癸开阴 柱丁惊蛇 任丙生虎 英乙景天"},
    {"甲辰 hour of 阳遁一局 lodged in 艮", true, 1, 41, 1, 5, 8, 5, 5, 1,
     "蓬戊休天 芮己死虎 冲庚伤蛇 辅辛杜阴 禽壬中常 心癸开地 柱丁惊玄 任丙生符 英乙景合"},
};

TEST(CastLayout, RotatingPlateCases) {
  for (const auto& k : kZhuanCases) {
    SCOPED_TRACE(k.what);
    MCastCore c;
    c.Setting.iWuJi = static_cast<uint8_t>(k.iWuJi);
    LayZhuan(c, k.hour, k.yang, k.ju);
    EXPECT_EQ(c.Pan.zhiFuStar, k.zhiFuStar);
    EXPECT_EQ(c.Pan.zhiShiDoor, k.zhiShiDoor);
    EXPECT_EQ(c.Pan.zhiFuGong, k.zhiFuGong);
    EXPECT_EQ(c.Pan.zhiShiGong, k.zhiShiGong);
    EXPECT_EQ(c.Pan.fuFanYin, k.fuFanYin);
    EXPECT_EQ(DescribeByNumber(c.Pan), k.palaces);
    // Earth stems never move; homes equal the cells' own.
    for (int cell = 0; cell < 9; ++cell) EXPECT_EQ(c.Pan.gong[cell].home, art::GridToGongIdx[cell]);
  }
}

TEST(CastLayout, XunHeadAndLodging) {
  MCastCore c;
  LayZhuan(c, 3, true, 1);
  EXPECT_EQ(c.Pan.xunHead, 1);
  EXPECT_EQ(c.Pan.jiGong, 2);
  LayZhuan(c, 0, false, 9);  // 癸亥 counts as 60: 旬 甲寅
  EXPECT_EQ(c.Pan.xunHead, 51);
  // iWuJi 1: 艮 for 阳遁, 坤 for 阴遁; 2 the other way round.
  c.Setting.iWuJi = 1;
  LayZhuan(c, 3, true, 1);
  EXPECT_EQ(c.Pan.jiGong, 8);
  LayZhuan(c, 3, false, 1);
  EXPECT_EQ(c.Pan.jiGong, 2);
  c.Setting.iWuJi = 2;
  LayZhuan(c, 3, true, 1);
  EXPECT_EQ(c.Pan.jiGong, 2);
  LayZhuan(c, 3, false, 1);
  EXPECT_EQ(c.Pan.jiGong, 8);
  // The search's option: always 坤.
  c.Options.lodgingBySetting = false;
  LayZhuan(c, 3, true, 1);
  EXPECT_EQ(c.Pan.jiGong, 2);
}

TEST(CastLayout, HourStemInTheCentreLodgedInGen) {
  // 阴遁九局, 壬申 hour: 戊 (the 旬's 仪) in 离, 壬 in the centre.
  MCastCore c;
  c.Setting.iWuJi = 2;  // 阴遁 lodges in 艮
  LayZhuan(c, 9, false, 9);
  EXPECT_EQ(c.Pan.jiGong, 8);
  EXPECT_EQ(c.Pan.zhiFuGong, 5);
  EXPECT_EQ(c.Pan.gong[CellOf(8)].star, 0);  // 英, the duty star, stands in 艮
  EXPECT_EQ(c.Pan.gong[CellOf(8)].spirit, 0);
  EXPECT_EQ(c.Pan.zhiShiGong, 1);
  EXPECT_EQ(c.Pan.gong[CellOf(1)].door, 0);  // 景 in 坎
}

TEST(CastLayout, DutyDoorOfPalaceFiveGoesToTheLodgingPalace) {
  // 阳遁一局, 戊辰 hour: four steps from 坎 reach palace 5.
  MCastCore c;
  LayZhuan(c, 5, true, 1);
  EXPECT_EQ(c.Pan.zhiShiGong, 5);
  EXPECT_EQ(c.Pan.gong[CellOf(2)].door, 1);  // 休 in 坤
  c.Setting.iWuJi = 1;
  LayZhuan(c, 5, true, 1);
  EXPECT_EQ(c.Pan.zhiShiGong, 5);
  EXPECT_EQ(c.Pan.gong[CellOf(8)].door, 1);  // 休 in 艮
}

TEST(CastLayout, FanYinWhenTheStarsFaceTheirHomes) {
  MCastCore c;
  LayZhuan(c, 2, true, 1);  // 乙丑: 蓬 carries 戊 onto 离
  EXPECT_EQ(c.Pan.fuFanYin, 2);
}

TEST(CastLayout, TianYiRelaysOnlyTheHeavenStems) {
  MCastCore a, b;
  b.Setting.tianyi = 1;
  LayZhuan(a, 3, true, 1);
  LayZhuan(b, 3, true, 1);
  int xin = -1;
  for (int cell = 0; cell < 9; ++cell) {
    const TGongData &x = a.Pan.gong[cell], &y = b.Pan.gong[cell];
    EXPECT_EQ(x.star, y.star);
    EXPECT_EQ(x.door, y.door);
    EXPECT_EQ(x.spirit, y.spirit);
    EXPECT_EQ(x.earthStem, y.earthStem);
    if (y.star == 6) xin = cell;
  }
  ASSERT_EQ(xin, CellOf(1));
  // 戊 from 天心's palace 坎, then forward through the numbers.
  EXPECT_EQ(StemsByNumber(b.Pan, [](const TGongData& g) { return g.heavenStem; }), "戊己庚辛壬癸丁丙乙");
}

TEST(CastLayout, AnGanByBothMethods) {
  MCastCore c;
  c.Setting.angan = 1;
  LayZhuan(c, 3, true, 1);  // 丙寅: 丙 (in 艮) turned onto the duty door's 震
  EXPECT_EQ(c.Pan.anGanStart, 10);
  EXPECT_EQ(StemsByNumber(c.Pan, [](const TGongData& g) { return g.anGan[0]; }), "癸乙丙庚　丁己戊辛");
  EXPECT_EQ(c.Pan.gong[CellOf(7)].anGan[1], 9);  // 兑 receives 坤's and the centre's stems
  EXPECT_EQ(c.Pan.gong[CellOf(3)].anGan[1], 10);

  c.Setting.angan = 2;
  LayZhuan(c, 3, true, 1);
  EXPECT_EQ(c.Pan.anGanStart, 0);
  EXPECT_EQ(StemsByNumber(c.Pan, [](const TGongData& g) { return g.anGan[0]; }), "癸丁丙乙戊己庚辛壬");

  // 伏吟 with the 仪 on both plates of the duty palace: from the centre.
  c.Setting.angan = 1;
  LayZhuan(c, 1, true, 1);
  EXPECT_EQ(c.Pan.anGanStart, 5);
  EXPECT_EQ(StemsByNumber(c.Pan, [](const TGongData& g) { return g.anGan[0]; }), "癸丁丙乙戊己庚辛壬");

  c.Setting.angan = 0;
  LayZhuan(c, 3, true, 1);
  EXPECT_EQ(c.Pan.anGanStart, 0);
  for (const auto& g : c.Pan.gong) EXPECT_EQ(g.anGan[0] + g.anGan[1], 0);
}

TEST(CastLayout, MarksOfTheRotatingPlate) {
  MCastCore c;
  c.Pan.yueJiang = 0;
  LayZhuan(c, 3, true, 1);  // 丙寅 hour, 甲子 旬, month 丑
  const TPanData& p = c.Pan;
  auto G = [&](int n) -> const TGongData& { return p.gong[CellOf(n)]; };
  // 空亡 戌 亥 in 乾; 驿马 申 in 坤's second slot.
  EXPECT_EQ(G(6).kong[0], 1);
  EXPECT_EQ(G(6).kong[1], 1);
  EXPECT_EQ(p.maBranch, 9);
  EXPECT_EQ(G(2).ma[1], 1);
  EXPECT_EQ(G(2).ma[0], 0);
  // Hour gods from 青龙 on 寅.
  EXPECT_EQ(G(8).hourGod[1], 0);
  EXPECT_EQ(G(8).hourGod[0], 100);
  EXPECT_EQ(G(3).hourGod[0], 1);
  EXPECT_EQ(G(9).hourGod[0], 4);
  EXPECT_EQ(G(2).hourGod[0], 5);
  EXPECT_EQ(G(7).hourGod[0], 7);
  EXPECT_EQ(G(1).hourGod[0], 10);
  EXPECT_EQ(G(5).hourGod[0], 100);
  // 击刑: 辛 of 离 on the heaven plate; 己 of 坤 (which holds the lodged
  // centre) on the earth plate, its own stem.
  EXPECT_EQ(G(9).xingHeaven, 1);
  EXPECT_EQ(G(2).xingEarth, 1);
  EXPECT_EQ(G(2).xingEarthOwn, 1);
  EXPECT_EQ(G(2).xingEarthLodged, 0);
  EXPECT_EQ(G(4).muEarth, 1);  // 辛 in 巽
  // 门迫: 杜 in 坤, 景 in 兑.
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(G(n).menPo, (n == 2 || n == 7) ? 1 : 0) << n;
  // 四害.
  EXPECT_EQ(G(9).siHaiMark[0], 1);
  EXPECT_EQ(G(9).siHaiMark[2], 1);  // 暗干 辛 in 离
  EXPECT_EQ(G(2).siHaiMark[1], 1);
  EXPECT_EQ(G(4).siHaiMark[1], 2);
  EXPECT_EQ(G(2).siHaiMark[4], 3);
  EXPECT_EQ(G(7).siHaiMark[4], 3);
  // 天三门 with the general 亥 on 寅: 卯 over 午 (离), 未 over 戌 (乾), 酉
  // over 子 (坎).
  EXPECT_EQ(G(9).sanMen[0], 4);
  EXPECT_EQ(G(6).sanMen[0], 8);
  EXPECT_EQ(G(1).sanMen[0], 10);
  // 地四户, the month 丑 on the hour 寅: 子 over 丑 开, 卯 over 辰 除, 午
  // over 未 定, 酉 over 戌 危.
  EXPECT_EQ(G(8).siHu[0], 11);
  EXPECT_EQ(G(4).siHu[0], 2);
  EXPECT_EQ(G(2).siHu[0], 5);
  EXPECT_EQ(G(6).siHu[0], 8);
  EXPECT_EQ(G(9).siHu[0], 0);
  // 长生 of 戊 (heaven of 艮) at 丑 and 寅; strengths in a 土 month.
  EXPECT_EQ(G(8).csHeaven[0], 11);
  EXPECT_EQ(G(8).csHeaven[1], 0);
  EXPECT_EQ(G(8).starState, 3);  // 蓬 水 overcome by the month: 囚
  EXPECT_EQ(G(8).doorState, 1);  // 开 金 generated by the month: 相
  EXPECT_EQ(G(8).gongState, 1);  // 艮 土, the month's own element: 相
}

TEST(CastLayout, VoidOfTheLastPillarAndNoAnGanMarks) {
  // 癸亥 (0) belongs to the 旬 甲寅: void 子 丑.
  MCastCore c;
  c.Setting.angan = 0;
  LayZhuan(c, 0, false, 9);
  EXPECT_EQ(c.Pan.gong[CellOf(1)].kong[0], 1);
  EXPECT_EQ(c.Pan.gong[CellOf(8)].kong[0], 1);
  EXPECT_EQ(c.Pan.gong[CellOf(6)].kong[0] + c.Pan.gong[CellOf(6)].kong[1], 0);
  // Without 暗干 its bytes are 0, which must not read as 癸 (击刑 in 巽).
  for (const auto& g : c.Pan.gong) {
    EXPECT_EQ(g.siHaiMark[2], 0);
    EXPECT_EQ(g.siHaiMark[3], 0);
  }
}

TEST(CastLayout, XingAndMuMarksOfSingleStems) {
  // 戊 in 震 suffers 击刑; in 乾 it enters its tomb (2); 壬 in 巽 both (4).
  MCastCore c;
  LayZhuan(c, 1, true, 1);
  c.Pan.gong[CellOf(3)].heavenStem = 5;
  c.Pan.gong[CellOf(6)].heavenStem = 5;
  c.Pan.gong[CellOf(4)].heavenStem = 9;
  for (int n : {3, 6, 4}) c.CalcXingMuMenPo(CellOf(n));
  c.CalcSiHai();
  EXPECT_EQ(c.Pan.gong[CellOf(3)].xingHeaven, 1);
  EXPECT_EQ(c.Pan.gong[CellOf(3)].siHaiMark[0], 1);
  EXPECT_EQ(c.Pan.gong[CellOf(6)].muHeaven, 1);
  EXPECT_EQ(c.Pan.gong[CellOf(6)].siHaiMark[0], 2);
  EXPECT_EQ(c.Pan.gong[CellOf(4)].xingHeaven, 1);
  EXPECT_EQ(c.Pan.gong[CellOf(4)].muHeaven, 1);
  EXPECT_EQ(c.Pan.gong[CellOf(4)].siHaiMark[0], 4);
  // 丙子 hour: 驿马 寅 in 艮's second slot.
  LayZhuan(c, 13, true, 1);
  EXPECT_EQ(c.Pan.maBranch, 3);
  EXPECT_EQ(c.Pan.gong[CellOf(8)].ma[1], 1);
}

TEST(CastLayout, LodgedCentreStemsAreMarkedWhereTheyStand) {
  // 阳遁一局, 丁卯 hour: 芮 carries the centre's 壬 into 巽, where 壬
  // suffers 击刑 and enters its tomb; 巽's own 己 does neither.
  MCastCore c;
  LayZhuan(c, 4, true, 1);
  const TGongData& xun = c.Pan.gong[CellOf(4)];
  ASSERT_EQ(xun.star, 2);
  EXPECT_TRUE(c.CarriesLodgedHeaven(CellOf(4)));
  EXPECT_EQ(xun.heavenStem, 6);
  EXPECT_EQ(xun.xingHeaven, 1);
  EXPECT_EQ(xun.xingHeavenOwn, 0);
  EXPECT_EQ(xun.xingHeavenLodged, 1);
  EXPECT_EQ(xun.muHeaven, 1);
  EXPECT_EQ(xun.muHeavenLodged, 1);
  EXPECT_EQ(xun.siHaiMark[0], 0);
  EXPECT_EQ(c.Pan.gong[4].siHaiMark[0], 4);  // the centre cell keeps the lodged stem's marks
  // 坤 holds the lodged earth stem 壬 beside its own 己 (击刑 of the own stem).
  const TGongData& kun = c.Pan.gong[CellOf(2)];
  EXPECT_TRUE(c.HoldsLodgedEarth(CellOf(2)));
  EXPECT_EQ(kun.xingEarthOwn, 1);
  EXPECT_EQ(kun.xingEarthLodged, 0);
  EXPECT_EQ(kun.csEarthLodged[0], art::ChangSheng(9, 8));
  EXPECT_EQ(xun.csHeavenLodged[1], art::ChangSheng(9, 6));
  EXPECT_EQ(xun.elHeavenLodged, 0);
}

TEST(CastLayout, KeChartsFollowTheKePillar) {
  // A 刻家 chart of ke pillar K lays and marks its palaces as an hour chart
  // of hour pillar K; only 黄道 keeps the chart's own hour.
  MCastCore ke, hour;
  ke.Pan.yueJiang = hour.Pan.yueJiang = 3;
  LayZhuan(ke, 3, false, 4, kFamilyKe, 27);
  LayZhuan(hour, 27, false, 4);
  for (int cell = 0; cell < 9; ++cell) {
    SCOPED_TRACE(cell);
    const TGongData &a = ke.Pan.gong[cell], &b = hour.Pan.gong[cell];
    EXPECT_EQ(Describe(a), Describe(b));
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(a.sanMen[k], b.sanMen[k]);
      EXPECT_EQ(a.siHu[k], b.siHu[k]);
      EXPECT_EQ(a.kong[k], b.kong[k]);
      EXPECT_EQ(a.ma[k], b.ma[k]);
      EXPECT_EQ(a.hourGod[k], b.hourGod[k]);
    }
  }
  EXPECT_EQ(ke.Pan.xunHead, 21);
  EXPECT_EQ(ke.Pan.maBranch, hour.Pan.maBranch);
}

TEST(CastLayout, SearchOptionsLeaveTheMarksOut) {
  MCastCore c;
  LayZhuan(c, 3, true, 1, kFamilyShi, 1, /*marks=*/false);
  EXPECT_EQ(DescribeByNumber(c.Pan), kZhuanCases[1].palaces);
  EXPECT_EQ(c.Pan.fuFanYin, 0);
  EXPECT_EQ(c.Pan.maBranch, 0);
  for (const auto& g : c.Pan.gong) {
    EXPECT_EQ(g.hourGod[0], 0);
    EXPECT_EQ(g.anGan[0], 0);
  }
}

TEST(CastLayout, FlyingPlate) {
  MCastCore c;
  ZeroRecord(c.Pan);
  c.Pan.pillars[3] = 1;  // 甲子 hour of 阳遁一局: nothing flies
  c.Pan.yang = 1;
  c.Pan.ju = 1;
  c.PanFeiGong();
  for (int n = 1; n <= 9; ++n) {
    const TGongData& g = c.Pan.gong[CellOf(n)];
    EXPECT_EQ(g.spirit, n - 1) << n;
    EXPECT_EQ(g.earthSpirit, n - 1) << n;
    EXPECT_EQ(g.star, n % 9) << n;
    EXPECT_EQ(g.door, n % 9) << n;
    EXPECT_EQ(g.heavenStem, g.earthStem) << n;
  }
  EXPECT_EQ(c.Pan.zhiFuGong, 1);
  EXPECT_EQ(c.Pan.zhiShiGong, 1);

  // 丙寅 hour: 蓬 with 戊 flies to 丙's palace 8; 休 to 1 + 2 = 3; the rest
  // follow forward through the numbers, the centre included.
  ZeroRecord(c.Pan);
  c.Pan.pillars[3] = 3;
  c.Pan.yang = 1;
  c.Pan.ju = 1;
  c.PanFeiGong();
  EXPECT_EQ(c.Pan.zhiFuGong, 8);
  EXPECT_EQ(c.Pan.zhiShiGong, 3);
  EXPECT_EQ(StemsByNumber(c.Pan, [](const TGongData& g) { return g.heavenStem; }), "庚辛壬癸丁丙乙戊己");
  const TGongData& gen = c.Pan.gong[CellOf(8)];
  EXPECT_EQ(gen.star, 1);
  EXPECT_EQ(gen.spirit, 0);
  EXPECT_EQ(c.Pan.gong[CellOf(9)].star, 2);  // 芮 follows 蓬
  EXPECT_EQ(c.Pan.gong[CellOf(3)].door, 1);
  EXPECT_EQ(c.Pan.gong[CellOf(4)].door, 2);  // 死 follows 休
  EXPECT_EQ(c.Pan.gong[CellOf(1)].earthSpirit, 0);

  // 阴遁: backward.
  ZeroRecord(c.Pan);
  c.Pan.pillars[3] = 3;
  c.Pan.yang = 0;
  c.Pan.ju = 9;  // 戊 in 离, 丙 in 2
  c.PanFeiGong();
  EXPECT_EQ(c.Pan.zhiFuGong, 2);
  EXPECT_EQ(c.Pan.zhiShiGong, 7);
  EXPECT_EQ(c.Pan.gong[CellOf(2)].star, 0);  // 英
  EXPECT_EQ(c.Pan.gong[CellOf(1)].star, 8);  // 任 one palace back
}

TEST(CastLayout, YearAndMonthCharts) {
  // 2024, 甲辰 year, 阴遁七局: the 旬 head itself governs, 壬 in 震.
  MCastCore c;
  ZeroRecord(c.Pan);
  c.Pan.pillars[0] = 41;
  c.Pan.ju = 7;
  c.PanYear();
  EXPECT_EQ(c.Pan.yang, 0);
  EXPECT_EQ(c.Pan.jiGong, 0);
  EXPECT_EQ(c.Pan.xunHead, 41);
  EXPECT_EQ(c.Pan.zhiFuStar, 3);
  EXPECT_EQ(c.Pan.zhiShiDoor, 3);
  EXPECT_EQ(c.Pan.zhiFuGong, 3);
  EXPECT_EQ(c.Pan.zhiShiGong, 3);
  EXPECT_EQ(c.Pan.gong[CellOf(3)].spirit, 0);
  EXPECT_EQ(c.Pan.gong[CellOf(8)].spirit, 1);  // 阴遁: 螣蛇 one palace counter-clockwise

  // A month pillar whose stem lies in the centre: the stars turn as onto 坤.
  ZeroRecord(c.Pan);
  c.Pan.pillars[1] = 10;  // 癸酉 month; 阴遁一局 puts 癸 in the centre
  c.Pan.ju = 1;
  c.PanMonth();
  EXPECT_EQ(c.Pan.zhiFuGong, 5);
  EXPECT_EQ(c.Pan.gong[CellOf(2)].star, 1);  // 蓬 in 坤
  EXPECT_EQ(c.Pan.jiGong, 0);
  EXPECT_EQ(c.Pan.anGanStart, 0);
  EXPECT_EQ(c.Pan.fuFanYin, 0);
}

TEST(CastLayout, SmallFlyingPalaceChart) {
  MCastCore c;
  TXiaoGong x[9];
  // 子 hour: the stems start with 甲 in 坎, the doors with 休 in 坤.
  ZeroRecord(c.Pan);
  c.Pan.pillars[3] = 1;
  c.PanFeiGongXiao(x);
  EXPECT_EQ(x[CellOf(1)].stem, 1);
  EXPECT_EQ(x[CellOf(2)].stem, 2);
  EXPECT_EQ(x[4].god1, 5);  // the centre's stems: 戊 at position 4, 癸 at 9
  EXPECT_EQ(x[4].god2, 0);
  EXPECT_EQ(x[CellOf(6)].stem, 6);
  EXPECT_EQ(x[CellOf(9)].stem, 9);
  EXPECT_EQ(x[CellOf(2)].door, 1);
  EXPECT_EQ(x[CellOf(7)].door, 8);  // 生 clockwise after 休
  EXPECT_EQ(x[CellOf(1)].god1, 0);  // 青龙 on 子
  EXPECT_EQ(x[CellOf(8)].god2, 1);  // 明堂 on 丑, 艮's second slot here
  // Officers from 申 (建) for a 子 hour.
  EXPECT_EQ(x[CellOf(2)].officer2, 0);
  EXPECT_EQ(x[CellOf(7)].officer1, 1);
  // 午 hour: after 离 9 comes 坎 1.
  c.Pan.pillars[3] = 7;
  c.PanFeiGongXiao(x);
  EXPECT_EQ(x[CellOf(9)].stem, 1);
  EXPECT_EQ(x[CellOf(1)].door, 1);
  // 巽 4: the door start skips the centre.
  c.Pan.pillars[3] = 6;  // 己巳
  c.PanFeiGongXiao(x);
  EXPECT_EQ(x[CellOf(6)].door, 1);
}

}  // namespace
