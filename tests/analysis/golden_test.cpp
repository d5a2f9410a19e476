// The ten readings of one real cast: the manual 阳遁一局 chart at the 甲子
// hour of 2000-01-07 00:30 (甲子 day of a 丁丑 month in a 己卯 year), with the
// default settings. The chart is 伏吟: every item at home, the centre (壬)
// lodged in 坤, void in 乾, 驿马 in 艮, the month general 丑 on the 子 hour.
//
// Worked out by hand from the rules:
//   patterns   兑 三奇升殿; 坤 六仪击刑; 坎 九星伏吟 直符伏吟 八门伏吟
//   palaces    巽 3 good/2 bad items, grade 2; 离 2/2 grade 2; 坤 1/6 grade 0
//              (击刑); 震 3/1 grade 2; 兑 4/2 grade 2; 艮 4/2 grade 2;
//              坎 3/1 grade 0; 乾 4/1 grade 2 (void)
//   strengths  (土 month) stars 英 旺, 芮 任 禽 相, 冲 辅 休, 蓬 囚, 心 柱 废;
//              doors 死 生 旺, 开 惊 相, 景 休, 伤 杜 囚, 休 死
//   天三门     太冲 艮, 小吉 离, 从魁 坤; 地四户 除 艮, 定 巽, 危 坤, 开 乾
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <random>
#include <string>

#include "analysis/kavroanalysis.h"
#include "engine/castcore.h"
#include "engine/judge.h"
#include "engine/kavroex.h"
#include "platform/richdocument.h"
#include "testutil.h"

namespace {

std::string Text(const char* header, std::initializer_list<const char*> neutral,
                 std::initializer_list<const char*> good, std::initializer_list<const char*> bad) {
  std::string t = header;
  for (const char* s : neutral) t += std::string("　●") + s + "\r\n\r\n";
  for (const char* s : good) t += std::string("　★") + s + "\r\n\r\n";
  for (const char* s : bad) t += std::string("　☆") + s + "\r\n\r\n";
  return t;
}

class FuYinGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    TPaiPanInfo info{};
    info.family = kFamilyManual;
    info.manualJu = 11;
    info.year = 2000;
    info.month = 1;
    info.day = 7;
    info.hour = 0;
    info.minute = 30;
    info.province = 34;
    info.longitude = 120;
    info.latitude = 30;
    info.birthYear = 1978;
    engine.SettingsFile = dir.File("set.ini");  // missing: the default settings
    ASSERT_TRUE(engine.PaiPan(&info)) << engine.ErrorText;
    ASSERT_TRUE(engine.IsZhuanPan());
    ASSERT_EQ(engine.Pan.fuFanYin, 1);
    ASSERT_GE(engine.GongScore[0].count, 0);  // the chart is judged
    analysis.Take(engine);
    analysis.Prepare();
  }

  TempDir dir;
  RichDocument doc;
  MKavroEx engine{doc};
  MKavroAnalysis analysis;
};

TEST_F(FuYinGolden, KaoShi) {
  EXPECT_EQ(analysis.AnalyseKaoShi(),
            Text("【考试】(天辅星代表主考官，丁奇代表文章，日干代表考生)\r\n\r\n", {},
                 {"值符为月干所生，此人也会高中。",
                  "景门、丁奇为朱雀所生，则此人会得到帘官的极力推荐。",
                  "九天和八门中的开门相遇，那么这个考生就会被皇帝钦点成为状元。"},
                 {"出现反吟、伏吟，则参加考试的童生因在考场上抄袭他人的旧文章而不会被录取。",
                  "丁奇逢惊门、伤门，则文卷被撕破。",
                  "岁干之宫与景门、丁奇之宫不是相生的关系，且又出现反吟、入墓之象，则此人一定不会考中。",
                  "六仪击刑，就预示可能会惊慌惶恐。",
                  "值使门迫、反吟格、伏吟格，就预示即使参加了考试也避免不了法律的制裁。"}));
}

TEST_F(FuYinGolden, QiuCai) {
  EXPECT_EQ(analysis.AnalyseQiuCai(),
            Text("【经营求财】(日干落宫代表货主，时干落宫代表货物，甲子戊落宫代表资本，生门落宫代表利息)\r\n\r\n",
                 {"买货的时候，值符处于休囚的状态，那么就应该尽快买进货物。",
                  "想要知道应该到哪里去追求财富，就需要观察飞干、伏干加临的宫位：正北方。",
                  "从时干落宫判断是什么货物，位于正北，象征险陷与衰极。预示水、月、乌云、弓弹、桎梏等，"
                  "关联流动性或潜在风险物品如液体、化学品或盗贼赃物。"},
                 {"天乙所落之宫以及值符之宫和六合之宫相生，则经纪人与货主一条心。",
                  "时干位居之宫与日干位居之宫之间是相比和的关系，则合作的双方讲求公平的原则，彼此不会产生猜疑之心。",
                  "出现九天和值符相生相合，那么一定能够顺利卖出货物。",
                  "值符就值使，那么就会白手起家，获取财富。",
                  "日干、时干相会并且处于生旺的状态，那么能够顺利求取财富。"},
                 {"天乙落宫没有吉格、与值符宫相克，货物滞销、甚至还可能丢失。",
                  "值符、生门落宫和时干落宫相克，就不会得到利息。",
                  "开门逢墓库，或者出现反吟之象以及逢空亡，则不会吉利。",
                  "朱雀、玄武损伤日干，那么就应该小心谨慎，避免丢失财物或者货物变质。",
                  "值使门迫、反吟格、伏吟格，表示很难出售手中的货物。",
                  "六仪击刑，就预示很难在此处获得财富。"}));
}

TEST_F(FuYinGolden, JiBing) {
  EXPECT_EQ(analysis.AnalyseJiBing(),
            Text("【疾病】(日干代表病人，天芮星代表病神，天心星、乙奇代表医生)\r\n\r\n",
                 {"占何病症：天芮断定，以天芮所落之官决之，以戴九履一之法论是何病？"
                  "落坤为腹，在内为胃、在病为蛊胀，在外为肌肤，又为右肩，右耳，在病为疮。",
                  "天心星、乙奇代表医生，衰弱或不得吉格，医生医术比较普通。",
                  "仲甲：在这里预示着中焦之病。值开，就是尝噎，病因在表。",
                  "疾病痊愈日期，可以看克制天芮的天干日期，逢庚、辛年月日时。"},
                 {"天三门、地四户没有收到伤害，身体健康。"},
                 {"天芮星逢死门，则病人恐怕不治而亡。",
                  "值使门迫、反吟格或伏吟格，就预示多次承受灾祸凶险。",
                  "朱雀、螣蛇克制值符，那么会因为家里的事情而产生忧郁的情绪。"}));
}

TEST_F(FuYinGolden, ShiWu) {
  EXPECT_EQ(analysis.AnalyseShiWu(),
            Text("【失物】(日干代表失主，时干、六合代表失物，天蓬、玄武为盗贼)\r\n\r\n",
                 {"看六合所在宫，巽预示丝绸、缎布等细软的东西，还预示彩色细长、成对的东西。",
                  "天蓬、玄武为盗主神，察二神所在宫看盗贼：坎预示即刚开始健壮的中男。坤预示家中的老妇人。",
                  "时干、六合在内盘，失物离自己比较近。"},
                 {"时干之宫和六合之宫都在内盘，则找到走失之物是一件很容易的事情。",
                  "六合之宫逢休囚之星，或得景门、死门、惊门、伤门这四门，走失的东西能被找到。"},
                 {"天蓬星、玄武神克制勾陈位居之宫，则对盗贼有利，追捕的人不敢将其捕获。",
                  "杜门无格，则盗贼依然逍遥法外。"}));
}

TEST_F(FuYinGolden, YinZhai) {
  EXPECT_EQ(analysis.AnalyseYinZhai(),
            Text("【阴宅】(占测坟墓，以死门落宫的地盘上的星代表死者，死门落宫的天盘上的星代表活人)\r\n\r\n",
                 {"日干和时干相生相合，那么就可以移动墓穴的位置。"},
                 {"天三门和地四户都为吉，那么墓穴的主人家业昌盛。"},
                 {"值符、值使处于休囚，就预示墓穴的位置不好。"}));
}

TEST_F(FuYinGolden, HunYin) {
  EXPECT_EQ(analysis.AnalyseHunYin(),
            Text("【婚姻】(占测婚姻，六乙代表女方，六庚代表男方，六合代表媒人)\r\n\r\n",
                 {"仲甲：在这里适合占卜次子和次女。遇到阳开，不会受到刑伤，就预示男方的家族昌盛。"},
                 {"乙、庚两干所落之宫之间是相生相合的关系，则两人的婚事一定能有所成。",
                  "乙奇所落之宫为庚所落之宫所生，则男家爱女家。",
                  "六庚带有吉神、吉星，则男子是一个性情浑厚的人。",
                  "日干、时干能够相生相合，那么夫妻关系一定和睦。"},
                 {"六仪击刑，就预示性情狂妄。",
                  "值使门迫、反吟格、伏吟格，就预示男方很可能会遇到灾祸。"}));
}

TEST_F(FuYinGolden, ChuXing) {
  EXPECT_EQ(analysis.AnalyseChuXing(),
            Text("【出行】(日干代表出行人，时干代表出行地点)\r\n\r\n",
                 {"从时干落宫推测出行方位：正北。"},
                 {"景门逢三奇，则吉利的是旱路。"},
                 {"九地和太阴相克相制，那么一定路途不明。",
                  "六仪击刑，就预示一定不要出门。",
                  "值使门迫、反吟格、伏吟格，就预示很可能陷入进退两难的困境。"}));
}

TEST_F(FuYinGolden, YunChan) {
  EXPECT_EQ(analysis.AnalyseYunChan(),
            Text("【孕产】(日干代表着孕妇，时干代表着婴儿)\r\n\r\n",
                 {"值使休门，在这里就是指胎儿出生的比较稳并且迟缓，生的是男孩。",
                  "仲甲：在这里预示着胎儿不稳，快要生产。不管值开还是值阖，一旦遇到刑冲，必定小产。"},
                 {"天三门、驿马同在为吉，那么生产的时候一定不会遇到什么危险。"},
                 {"六仪击刑，就预示会凶险灾祸。"}));
}

TEST_F(FuYinGolden, TianQi) {
  EXPECT_EQ(analysis.AnalyseTianQi(),
            Text("【天气】(天柱代表雨师，天冲代表雷神，天辅代表风伯，螣蛇代表电神光，天蓬代表水神，甲辰壬代表龙神)\r\n\r\n",
                 {"天禽星入旺相之境，下临甲辰壬，则天会降下大雨。",
                  "冬季天心星和天任星土宿，带壬癸下临地盘壬癸，或者下临玄武神、白虎神，"
                  "则是有雪的征兆，逢空亡、墓库，则会出现阴寒的天气。",
                  "值使处于休囚死绝的状态时，即使出现了风和雨，也会迅速停息。",
                  "值符阳星出现在阳宫，就预示是晴天。",
                  "值符在内四宫，值开，那么就预示先是晴天后是雨天。",
                  "天地盘出现了勾陈、勾陈，那么很可能会出现浓雾或者乌云。",
                  "三奇和阴门阴星相会，那么就很可能是不太好的阴天。"},
                 {},
                 {"反吟格或伏吟格，就必定是阴天晴天不断变化的坏天气。"}));
}

TEST_F(FuYinGolden, XingRen) {
  EXPECT_EQ(analysis.AnalyseXingRen(),
            Text("【行人】(观察日干、时干，测小孩看六合)\r\n\r\n",
                 {"如果占测的是走失的小孩，看天盘或地盘六合神，预示方位在：东南。",
                  "从六合在内外盘看，走失者在比较近的地方。",
                  "仲甲值开，就预示远行的人正在回家的路上。",
                  "六仪击刑，就预示远行的人受到阻碍所以无法回家。"},
                 {"驿马出现在艮宫，能够回家。"},
                 {"出现勾陈、白虎、朱雀、螣蛇克制值符，那么远行的人一定多次推迟回家的时间，并且因此而生出是非。",
                  "值符受到刑克，处于休囚的状态，那么远行的人一定很难回家。"}));
}

// The reading the main window shows after the cast is the 求财 one, and a
// second preparation of the same copy changes nothing.
TEST_F(FuYinGolden, PrepareAgainAndByMatter) {
  const std::string first = analysis.Analyse(1);
  analysis.Prepare();
  EXPECT_EQ(analysis.Analyse(1), first);
  EXPECT_EQ(analysis.Analyse(1), analysis.AnalyseQiuCai());
  EXPECT_EQ(analysis.Analyse(10), "");
}

// Over real casts (each lodging rule, with and without re-laying the heaven
// stems from 天心, 阳遁 and 阴遁, hour and ke charts) every item of the
// chart is found in an outer palace, and preparing again changes nothing.
TEST(RealCasts, EveryItemIsFoundAndPreparingIsStable) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> year(1950, 2050), month(1, 12), day(1, 28), hour(0, 23), minute(0, 59);
  MCastCore core;
  int charts = 0;
  for (int i = 0; i < 240; ++i) {
    core.Setting.iWuJi = static_cast<uint8_t>(i % 3);
    core.Setting.tianyi = static_cast<uint8_t>((i / 3) % 2);
    TPaiPanInfo info{};
    info.family = i % 4 == 3 ? kFamilyKe : kFamilyShi;
    info.year = static_cast<int16_t>(year(rng));
    info.month = static_cast<int16_t>(month(rng));
    info.day = static_cast<int16_t>(day(rng));
    info.hour = static_cast<int16_t>(hour(rng));
    info.minute = static_cast<int16_t>(minute(rng));
    info.longitude = 120;
    info.latitude = 30;
    if (!core.Cast(info)) continue;
    ++charts;
    judge::JudgeGongs(core.Pan, core.GongScore, judge::JudgeOptions{judge::LodgeOf(core.Pan)});
    MKavroAnalysis a;
    a.Prepare(core.PanInfo, core.Setting, core.Pan, core.GongScore);
    auto found = [&](const TAnaItem& it) { return it.cell != 4 && it.gong == core.Pan.gong[it.cell].home; };
    for (int s = 0; s < 9; ++s) {
      EXPECT_TRUE(found(a.XingItems[s])) << i << " star " << s;
      if (s != 4) {
        EXPECT_TRUE(found(a.ShenItems[s]) && found(a.DiShenItems[s])) << i << " spirit " << s;
      }
      if (s != 5) {
        EXPECT_TRUE(found(a.MenItems[s])) << i << " door " << s;
      }
    }
    for (int s = 0; s < 10; ++s) {
      if (s != 1) {
        EXPECT_TRUE(found(a.TianGanItems[s]) && found(a.DiGanItems[s])) << i << " stem " << s;
      }
    }
    std::string texts[MKavroAnalysis::kMatterCount];
    for (int m = 0; m < MKavroAnalysis::kMatterCount; ++m) texts[m] = a.Analyse(m);
    EXPECT_FALSE(texts[1].empty());
    a.Prepare();
    for (int m = 0; m < MKavroAnalysis::kMatterCount; ++m) EXPECT_EQ(a.Analyse(m), texts[m]) << i << " " << m;
  }
  EXPECT_GT(charts, 200);
}

}  // namespace
