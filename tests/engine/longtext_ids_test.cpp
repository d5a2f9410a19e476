// Id formulas of the long-text table and the text service.
#include "engine/longtext.h"

#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "common/names.h"
#include "judge_fixture.h"

using namespace longtext;

TEST(LongTextIds, BaoJianExamples) {
  // 甲己 day (甲子), 子 hour (甲子), 阴遁一局.
  EXPECT_EQ(BaoJianId(1, 1, 0, 1), 100);
  // 戊癸 day (癸亥), 亥 hour (癸亥), 阳遁九局.
  EXPECT_EQ(BaoJianId(0, 0, 1, 9), 2258);
  // 己 days group with 甲; 戊 with 癸.
  EXPECT_EQ(BaoJianId(art::Sexagenary(6, 6), 1, 0, 1), 100);
  EXPECT_EQ(BaoJianId(art::Sexagenary(5, 11), 0, 1, 9), 2258);
  // 甲子 in the day's place and 丙寅 in the hour's (a 刻家 chart): group 1,
  // branch 寅 (3).
  EXPECT_EQ(BaoJianId(1, 3, 0, 1), 100 + 2 * (2 * 18));
  EXPECT_EQ(BaoJianId(1, 1, 0, 0), -1);
  EXPECT_EQ(BaoJianId(1, 1, 0, 10), -1);
}

TEST(LongTextIds, AllCombinationsMapOneToOneOntoTheReferenceRange) {
  std::set<int> seen;
  // Every day stem, every hour branch, both 遁 and every 局.
  std::set<std::tuple<int, int, int, int>> groups;
  for (int stem = 0; stem < 10; ++stem)
    for (int branch = 0; branch < 12; ++branch)
      for (int yang = 0; yang < 2; ++yang)
        for (int ju = 1; ju <= 9; ++ju) {
          int day = art::Sexagenary(stem, stem % 2 == 0 ? 0 : 1);  // any pillar of that stem
          int hour = art::Sexagenary(branch % 2 == 0 ? 0 : 1, branch);  // any pillar of that branch
          int id = BaoJianId(day, hour, yang, ju);
          ASSERT_GE(id, kBaoJianFirst);
          ASSERT_LE(id + 1, kBaoJianLast);
          ASSERT_EQ(id % 2, 0);
          int group = stem > 4 ? stem - 5 : stem;
          if (groups.insert({group, branch, yang, ju}).second) {
            EXPECT_TRUE(seen.insert(id).second) << "id " << id << " taken twice";
          } else {
            EXPECT_TRUE(seen.count(id)) << "stems of one group give different ids";
          }
        }
  EXPECT_EQ(seen.size(), 1080u);
  EXPECT_EQ(*seen.begin(), 100);
  EXPECT_EQ(*seen.rbegin(), 2258);
}

TEST(LongTextIds, PlainFormulas) {
  EXPECT_EQ(StemPairId(2, 4), 2324);  // 乙加丁
  EXPECT_EQ(StemPairId(9, 9), 2399);
  EXPECT_EQ(DoorInGongId(0, 0), 2400);    // 景 in 离
  EXPECT_EQ(DoorInGongId(8, 8), 2548);    // 生 in 艮
  EXPECT_EQ(DoorOverStemId(6, 2), 2512);  // 开 (door′ 5) over 乙
  EXPECT_EQ(DoorOverStemId(8, 9), 2559);
  EXPECT_EQ(DoorInGongId(5, 1), -1);
  EXPECT_EQ(QiInGongId(0, 2), 2602);
  EXPECT_EQ(QiInGongId(8, 4), 2684);
  EXPECT_EQ(SpiritDescId(5, false), 2725);
  EXPECT_EQ(SpiritDescId(5, true), 2735);
  EXPECT_EQ(SpiritDescId(0, true), 2720);
  EXPECT_EQ(SpiritStateId(6, true), 2836);
  EXPECT_EQ(PatternTextId(26), 2926);
  EXPECT_EQ(PatternTextId(10027), 3027);
  EXPECT_EQ(MatterGuideId(6), 3112);
  EXPECT_EQ(ChuXingVerseId(27), 3227);

  std::set<int> door, star;
  for (int d = 0; d < 9; ++d)
    for (int h = 0; h < 9; ++h)
      if (d != 5 && h != 5) door.insert(DoorResponseId(d, h));
  EXPECT_EQ(door.size(), 64u);
  EXPECT_EQ(*door.begin(), 3300);
  EXPECT_EQ(*door.rbegin(), 3377);
  for (int s = 0; s < 9; ++s)
    for (int b = 0; b < 12; ++b) star.insert(StarResponseId(s, b));
  EXPECT_EQ(star.size(), 108u);
  EXPECT_EQ(*star.begin(), 3500);   // 天蓬 at 子
  EXPECT_EQ(*star.rbegin(), 3671);  // 天英 at 亥
  EXPECT_EQ(StarResponseId(1, 1), 3500);
  EXPECT_EQ(StarResponseId(0, 0), 3671);
}

TEST(LongTextService, StatePartsAndMissingTexts) {
  fixture::TaggedTable t;
  t.Put(2810, "旺甲；相乙；；囚丁；死戊；");
  t.Put(2811, "旺甲；相乙");
  LongTexts texts(t.Table());
  EXPECT_EQ(texts.StatePart(2810, 1), "旺甲");
  EXPECT_EQ(texts.StatePart(2810, 2), "相乙");
  EXPECT_EQ(texts.StatePart(2810, 3), "");
  EXPECT_EQ(texts.StatePart(2810, 5), "死戊");
  EXPECT_EQ(texts.StatePart(2811, 2), "相乙");
  EXPECT_EQ(texts.StatePart(2811, 4), "");
  EXPECT_EQ(texts.StatePart(2811, 0), "");
  // A missing id is an empty text, not a failure.
  EXPECT_EQ(texts.Text(4000), "");
  EXPECT_EQ(texts.Text(-1), "");
  EXPECT_EQ(texts.StatePart(4000, 1), "");
  // Absence by GBK bytes.
  t.Put(2900, " ");
  t.Put(2901, "乙丙丁");
  LongTexts again(t.Table());
  EXPECT_EQ(again.Optional(2900, 5), "");
  EXPECT_EQ(again.Optional(2901, 5), "乙丙丁");
  EXPECT_EQ(again.Optional(2901, 6), "");
}

TEST(LongTextService, BuiltinReferenceTextsHaveTheirShape) {
  const LongTexts& b = LongTexts::Builtin();
  for (int id : {100, 101, 1178, 1179, 2258, 2259}) {
    std::string_view t = b.Text(id);
    if (id % 2 == 0) {
      EXPECT_EQ(t.substr(0, 6), "乾：") << id;
      EXPECT_NE(t.find("\r\n断曰："), std::string_view::npos) << id;
    } else {
      EXPECT_EQ(t.substr(0, 9), "兵事：") << id;
      EXPECT_NE(t.find("\r\n附占\r\n胜败："), std::string_view::npos) << id;
      EXPECT_EQ(t.substr(t.size() - 2), "\r\n") << id;
    }
  }
}
