// 移星换斗, the void target and the 翻宫 chain.
#include <cstring>

#include <gtest/gtest.h>

#include "cast_fixture.h"
#include "engine/kavroex.h"
#include "platform/richdocument.h"
#include "testutil.h"

namespace {

TPaiPanInfo Info(int y, int m, int d, int h, int mi) {
  TPaiPanInfo info;
  ZeroRecord(info);
  info.year = static_cast<int16_t>(y);
  info.month = static_cast<int16_t>(m);
  info.day = static_cast<int16_t>(d);
  info.hour = static_cast<int16_t>(h);
  info.minute = static_cast<int16_t>(mi);
  info.longitude = 120;
  info.latitude = 30;
  return info;
}

class YiXingTest : public testing::Test {
 protected:
  YiXingTest() : engine(doc) { engine.SettingsFile = dir.File("set.ini"); }
  void Cast(int y, int m, int d, int h, int mi) {
    TPaiPanInfo info = Info(y, m, d, h, mi);
    ASSERT_TRUE(engine.PaiPan(&info)) << engine.ErrorText;
  }
  TempDir dir;
  RichDocument doc;
  MKavroEx engine;
};

TEST_F(YiXingTest, TurnsStartFromTheChartAsCast) {
  Cast(2024, 1, 1, 12, 0);
  const TPanData cast = engine.Pan;
  // Choice 0 gives the chart as cast, marks and all.
  ASSERT_TRUE(engine.YiXingHuanDou(0));
  EXPECT_EQ(std::memcmp(&engine.Pan, &cast, sizeof cast), 0);

  // 3 then 2 is 2 from the cast chart, not 5.
  ASSERT_TRUE(engine.YiXingHuanDou(2));
  const TPanData two = engine.Pan;
  ASSERT_TRUE(engine.YiXingHuanDou(3));
  ASSERT_TRUE(engine.YiXingHuanDou(2));
  EXPECT_EQ(std::memcmp(&engine.Pan, &two, sizeof two), 0);
  EXPECT_EQ(engine.Pan.yiXing, 2);

  // Clockwise by c: the contents of ring position j stand at j + c; the
  // centre and the marks of the positions stay.
  for (int c = 1; c <= 7; ++c) {
    SCOPED_TRACE(c);
    ASSERT_TRUE(engine.YiXingHuanDou(c));
    for (int j = 0; j < 8; ++j) {
      const TGongData& from = cast.gong[art::GongRing[j]];
      const TGongData& to = engine.Pan.gong[art::GongRing[(j + c) % 8]];
      EXPECT_EQ(Describe(to), Describe(from));
      EXPECT_EQ(to.earthStem, from.earthStem);
      EXPECT_EQ(to.home, from.home);
      EXPECT_EQ(to.anGan[0], from.anGan[0]);
      const TGongData& fixed = cast.gong[art::GongRing[(j + c) % 8]];
      EXPECT_EQ(std::memcmp(to.kong, fixed.kong, 2), 0);
      EXPECT_EQ(std::memcmp(to.sanMen, fixed.sanMen, 2), 0);
      EXPECT_EQ(std::memcmp(to.hourGod, fixed.hourGod, 2), 0);
    }
    const TGongData &centre = engine.Pan.gong[4], &castCentre = cast.gong[4];
    EXPECT_EQ(Describe(centre), Describe(castCentre));
    EXPECT_EQ(centre.earthStem, castCentre.earthStem);
    EXPECT_EQ(centre.anGan[0], castCentre.anGan[0]);
  }
  // Counter-clockwise by n is clockwise by 8 - n.
  ASSERT_TRUE(engine.YiXingHuanDou(7 + 3));
  EXPECT_EQ(engine.Pan.yiXing, -3);
  TPanData ccw = engine.Pan;
  ASSERT_TRUE(engine.YiXingHuanDou(5));
  ccw.yiXing = 5;
  EXPECT_EQ(std::memcmp(&engine.Pan, &ccw, sizeof ccw), 0);

  EXPECT_FALSE(engine.YiXingHuanDou(15));
  EXPECT_FALSE(engine.YiXingHuanDou(-1));
  // The next cast starts afresh.
  Cast(2024, 1, 1, 12, 0);
  EXPECT_EQ(engine.Pan.yiXing, 0);
}

TEST_F(YiXingTest, MarksFollowTheMovedContents) {
  Cast(2024, 1, 1, 12, 0);
  for (int c = 1; c <= 14; ++c) {
    ASSERT_TRUE(engine.YiXingHuanDou(c));
    // Every mark of a turned chart is what a fresh mark pass gives for it.
    MCastCore fresh;
    fresh.PanInfo = engine.PanInfo;
    fresh.Setting = engine.Setting;
    fresh.Pan = engine.Pan;
    for (int cell = 0; cell < 9; ++cell) fresh.CalcXingMuMenPo(cell);
    fresh.CalcSiHai();
    fresh.CalcChangSheng();
    EXPECT_EQ(std::memcmp(&fresh.Pan, &engine.Pan, sizeof fresh.Pan), 0) << c;
  }
}

TEST_F(YiXingTest, VoidTarget) {
  Cast(2024, 1, 1, 12, 0);
  engine.SelGong = 1;  // 离
  engine.KongMode = 1;
  engine.CalcKongGong();
  EXPECT_EQ(engine.KongTarget, 8);  // 乾
  engine.KongMode = 2;
  engine.CalcKongGong();
  EXPECT_EQ(engine.KongTarget, 3);  // 震
  engine.SelGong = 4;
  engine.CalcKongGong();
  EXPECT_EQ(engine.KongTarget, 100);
  engine.KongMode = 0;
  engine.KongTarget = 7;
  engine.CalcKongGong();
  EXPECT_EQ(engine.KongTarget, 7);
}

TEST_F(YiXingTest, FanChain) {
  // Over many charts: a chain starts at the selected palace, never repeats
  // one, holds at most four, and each link matches a stem of the previous
  // palace on one plate with one on the other.
  int longest = 0;
  for (int day = 1; day <= 20; ++day) {
    Cast(2024, 3, day, 2 * (day % 12), 0);
    for (int mode = 1; mode <= 2; ++mode)
      for (int sel = 0; sel < 9; ++sel) {
        engine.FanMode = mode;
        engine.SelGong = sel;
        engine.CalcFanGong();
        ASSERT_GE(engine.FanCount, 1);
        ASSERT_LE(engine.FanCount, 4);
        EXPECT_EQ(engine.FanChain[0], sel);
        for (int i = 1; i < engine.FanCount; ++i) {
          const int a = engine.FanChain[i - 1], b = engine.FanChain[i];
          EXPECT_NE(b, 4);
          for (int j = 0; j < i; ++j) EXPECT_NE(engine.FanChain[j], b);
          const TGongData &ga = engine.Pan.gong[a], &gb = engine.Pan.gong[b];
          const int from = mode == 1 ? ga.heavenStem : ga.earthStem;
          const int to = mode == 1 ? gb.earthStem : gb.heavenStem;
          const int cenFrom = mode == 1 ? engine.Pan.gong[4].heavenStem : engine.Pan.gong[4].earthStem;
          const int cenTo = mode == 1 ? engine.Pan.gong[4].earthStem : engine.Pan.gong[4].heavenStem;
          const bool aLodged = mode == 1 ? engine.CarriesLodgedHeaven(a) : engine.HoldsLodgedEarth(a);
          const bool bLodged = mode == 1 ? engine.HoldsLodgedEarth(b) : engine.CarriesLodgedHeaven(b);
          const bool match = from == to || (aLodged && cenFrom == to) || (bLodged && from == cenTo) ||
                             (aLodged && bLodged && cenFrom == cenTo);
          EXPECT_TRUE(match) << "chart " << day << " mode " << mode << " link " << a << "->" << b;
        }
        if (engine.FanCount > longest) longest = engine.FanCount;
      }
  }
  EXPECT_EQ(longest, 4);
  engine.FanMode = 0;
  engine.FanCount = 2;
  engine.CalcFanGong();
  EXPECT_EQ(engine.FanCount, 2);
}

TEST_F(YiXingTest, FanChainOfAKnownChart) {
  // 2024-01-01 12:00 (阳遁一局, 庚午 hour).
  Cast(2024, 1, 1, 12, 0);
  engine.FanMode = 1;
  engine.SelGong = 7;  // 坎: heaven 丁 over earth 戊
  engine.CalcFanGong();
  // 丁 is the earth stem of 兑 (cell 5); 兑's heaven 乙 is the earth stem
  // of 离 (cell 1); 离's heaven 庚 is the earth stem of 震 (cell 3).
  ASSERT_EQ(engine.FanCount, 4);
  EXPECT_EQ(engine.FanChain[1], 5);
  EXPECT_EQ(engine.FanChain[2], 1);
  EXPECT_EQ(engine.FanChain[3], 3);
}

}  // namespace
