#include "common/names.h"

#include <gtest/gtest.h>

#include <string>

using namespace art;

TEST(Names, SexagenaryNumbers) {
  struct Case {
    int n;
    const char* stem;
    const char* branch;
    int head;
    const char* yi;  // the stem hiding 甲 in that 旬
  } cases[] = {
      {1, "甲", "子", 1, "戊"},  {11, "甲", "戌", 11, "己"}, {21, "甲", "申", 21, "庚"},
      {31, "甲", "午", 31, "辛"}, {41, "甲", "辰", 41, "壬"}, {51, "甲", "寅", 51, "癸"},
      {0, "癸", "亥", 51, "癸"},  {59, "壬", "戌", 51, "癸"}, {10, "癸", "酉", 1, "戊"},
      {60, "癸", "亥", 51, "癸"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(GanNames[StemOf(c.n)], c.stem) << c.n;
    EXPECT_STREQ(ZhiNames[BranchOf(c.n)], c.branch) << c.n;
    EXPECT_EQ(XunHead(c.n), c.head) << c.n;
    EXPECT_STREQ(GanNames[XunYi(XunHead(c.n))], c.yi) << c.n;
    EXPECT_EQ(Sexagenary(StemOf(c.n), BranchOf(c.n)), c.n % 60) << c.n;
  }
  // 甲子旬 is void in 戌亥, 甲寅旬 (and 癸亥) in 子丑.
  EXPECT_STREQ(ZhiNames[KongFirst(1)], "戌");
  EXPECT_STREQ(ZhiNames[KongSecond(1)], "亥");
  EXPECT_STREQ(ZhiNames[KongFirst(0)], "子");
  EXPECT_STREQ(ZhiNames[KongSecond(0)], "丑");
}

TEST(Names, ChangShengOfYangAndYinStems) {
  // 甲 (yang) is born in 亥 and goes forward; 乙 (yin) is born in 午 and goes back.
  EXPECT_STREQ(ChangShengNames[ChangSheng(1, 0)], "生");
  EXPECT_STREQ(ChangShengNames[ChangSheng(1, 4)], "旺");
  EXPECT_STREQ(ChangShengNames[ChangSheng(1, 8)], "墓");
  EXPECT_STREQ(ChangShengNames[ChangSheng(2, 7)], "生");
  EXPECT_STREQ(ChangShengNames[ChangSheng(2, 6)], "沐");
  EXPECT_STREQ(ChangShengNames[ChangSheng(2, 11)], "墓");
  EXPECT_STREQ(ChangShengNames[ChangSheng(7, 6)], "生");  // 庚 born in 巳
  EXPECT_STREQ(ChangShengNames[ChangSheng(0, 4)], "生");  // 癸 born in 卯
}

TEST(Names, PalaceNumberingRoundTrips) {
  for (int cell = 0; cell < 9; ++cell) {
    int num = GridToGongNum[cell];
    EXPECT_EQ(GongNumToGrid[num - 1], cell);
    EXPECT_EQ(GridToGongIdx[cell], num % 9);
    EXPECT_EQ(GongIdxToGrid[GridToGongIdx[cell]], cell);
    EXPECT_EQ(GongNumOfIdx(GongIdxOfNum(num)), num);
    // Opposite palaces sum to ten.
    if (num != 5) {
      EXPECT_EQ(GongNumOfIdx(DuiGongIdx[num % 9]) + num, 10) << num;
    }
  }
  EXPECT_STREQ(GongNames[GridToGongIdx[0]], "巽");
  EXPECT_STREQ(GongNumNames[GridToGongIdx[1]], "离９");
  // Every branch lies in the palace of its direction.
  EXPECT_STREQ(GongNames[GridToGongIdx[ZhiToGrid[1]]], "坎");  // 子
  EXPECT_STREQ(GongNames[GridToGongIdx[ZhiToGrid[4]]], "震");  // 卯
  EXPECT_STREQ(GongNames[GridToGongIdx[ZhiToGrid[6]]], "巽");  // 巳
  EXPECT_STREQ(GongNames[GridToGongIdx[ZhiToGrid[0]]], "乾");  // 亥
}

TEST(Names, BranchSlots) {
  EXPECT_EQ(BranchSlot(5), 0);   // 辰 first in 巽
  EXPECT_EQ(BranchSlot(6), 1);   // 巳 second
  EXPECT_EQ(BranchSlot(8), 0);   // 未 first in 坤
  EXPECT_EQ(BranchSlot(9), 1);   // 申
  EXPECT_EQ(BranchSlot(11), 0);  // 戌 first in 乾
  EXPECT_EQ(BranchSlot(0), 1);   // 亥
  EXPECT_EQ(BranchSlot(2), 0);   // 丑 first in 艮
  EXPECT_EQ(BranchSlot(3), 1);   // 寅
}

TEST(Names, PatternsElementsAndStates) {
  EXPECT_STREQ(PatternName(10029), "年格");
  EXPECT_STREQ(PatternName(0), "乙奇逢马");
  EXPECT_STREQ(PatternName(2), PatternName(3));
  EXPECT_STREQ(PatternName(30), "");
  EXPECT_STREQ(PatternName(10030), "");
  // Water generates wood: wood against water reads "b generates a".
  EXPECT_EQ(ElementRelation(1, 0), 1);
  EXPECT_EQ(ElementRelation(0, 3), 2);  // earth overcomes water
  // Wood in a wood month is 旺, in a water month 相, in a metal month 死.
  EXPECT_STREQ(WangXiangNames[DoorStateIndex(1, 1)], "旺");
  EXPECT_STREQ(WangXiangNames[DoorStateIndex(1, 0)], "相");
  EXPECT_STREQ(WangXiangNames[DoorStateIndex(1, 4)], "死");
  EXPECT_STREQ(WangXiangNames[DoorStateIndex(1, 3)], "囚");
  EXPECT_STREQ(WangXiangNames[DoorStateIndex(1, 2)], "休");
  EXPECT_EQ(MonthElement(0), 0);
  EXPECT_EQ(MonthElement(8), 3);
  EXPECT_STREQ(ProvinceNames[kUnknownProvince], "未知地");
}
