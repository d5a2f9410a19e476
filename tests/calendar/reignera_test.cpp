// Reign eras in force in a year.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "calendar/reignera.h"

namespace {

TEST(ReignEra, TableShape) {
  ASSERT_EQ(ReignEraCount, 529);
  const TReignEra& first = ReignEraTable[0];
  EXPECT_EQ(first.start, -2069);
  EXPECT_EQ(first.years, 45);
  EXPECT_STREQ(first.dynasty, "夏");
  EXPECT_STREQ(first.era, "禹");
  const TReignEra& last = ReignEraTable[ReignEraCount - 1];
  EXPECT_EQ(last.start, 1949);
  EXPECT_EQ(last.years, 9999);
  EXPECT_EQ(last.base, 1948);
  EXPECT_STREQ(last.person, "");
  // Exactly six rows carry a count over from an earlier ruler.
  int based = 0;
  for (int i = 0; i < ReignEraCount; ++i) {
    based += ReignEraTable[i].base != 0;
    EXPECT_GT(ReignEraTable[i].years, 0) << i;
  }
  EXPECT_EQ(based, 6);
}

TEST(ReignEra, NamesOfAYear) {
  obb_class obb;
  struct Case {
    int year;
    const char* text;
  } cases[] = {
      {2024, "[当代] 中国  公历纪元2024年"},
      {1949, "[当代] 中国  公历纪元1949年"},
      {1912, "[近、现代] 中华民国  民国1年"},
      {1911, "[清] 无朝 溥仪 宣统3年"},
      {-139, "[西汉] 武帝 刘彻 建元1年"},
      {-2069, "[夏] 禹 姒文命 禹1年"},
      {906, "[唐] 昭宣帝 李柷 天佑3年"},
      {1271, "[南宋] 度宗 赵禥 咸淳7年；[元] 世祖 忽必烈 至元8年"},
      {942, "[五代/晋] 高祖 石敬瑭 天福7年；[五代/晋] 出帝 石重贵 天福7年"},
      {960, "[五代/周] 恭帝 柴宗训 显德7年；[北宋] 太祖 赵匡胤 建隆1年"},
      {914, "[五代/梁] 末帝 朱友贞 乾化4年"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(obb.GetNianHao(c.year), c.text) << c.year;
    EXPECT_EQ(obb.Text, c.text);
  }
  EXPECT_EQ(obb.GetNianHao(-2070), "");
  EXPECT_EQ(obb.GetNianHao(-5000), "");
}

TEST(ReignEra, DividedRuleListsEveryRowInTableOrder) {
  obb_class obb;
  // 560: 陈, 后梁, two rulers of 北齐 and 北周 at once.
  std::string t = obb.GetNianHao(560);
  EXPECT_EQ(t,
            "[南朝/陈] 文帝 陈蒨 天嘉1年；[南朝/后梁] 宣帝 萧詧 大定6年；[北朝/北齐] 废帝 高殷 乾明1年；"
            "[北朝/北齐] 孝昭帝 高演 皇建1年；[北朝/北周] 明帝 宇文毓 武成2年");
  // Every year from 1949 on has exactly one era, numbered by the year.
  for (int y : {1950, 2000, 9999}) EXPECT_EQ(obb.GetNianHao(y), "[当代] 中国  公历纪元" + std::to_string(y) + "年");
}

}  // namespace
