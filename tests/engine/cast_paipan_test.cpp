// MKavroEx::PaiPan: settings re-read at every cast, the state a cast leaves,
// and the refusal of every bad input (the previous chart stays whole).
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "cast_fixture.h"
#include "engine/kavroex.h"
#include "platform/inifile.h"
#include "platform/richdocument.h"
#include "testutil.h"

namespace {

// Only date, time, place and birth year are set here; family, juMethod, zhuanFei, lunar, leap and
// manualJu keep what ZeroRecord leaves, so each case below sets just the field it varies.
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
  info.birthYear = 1978;
  return info;
}

// Each test gets its own temporary directory, and the engine reads set.ini from it; the file does
// not exist until Set writes it, so a test's first cast runs on the defaults.
class PaiPanTest : public testing::Test {
 protected:
  // The engine is built on doc, which is declared before engine and so is already constructed
  // here; swapping the two members would hand the engine a document that is not yet built.
  PaiPanTest() : engine(doc) { engine.SettingsFile = dir.File("set.ini"); }
  // Writes one integer under the kavro section; the engine sees it only at its next PaiPan, which
  // reads the settings file again.
  void Set(const char* key, int value) { IniFile(dir.File("set.ini")).WriteInteger("kavro", key, value); }
  TempDir dir;
  RichDocument doc;
  MKavroEx engine;
};

TEST_F(PaiPanTest, DefaultsAndStateAfterACast) {
  // Non-default view state set before the cast, so the expectations below show that a successful
  // PaiPan resets each of these.
  engine.SelGong = 3;
  engine.KongMode = 1;
  engine.FanMode = 2;
  engine.Pan.yiXing = 4;
  TPaiPanInfo info = Info(2024, 1, 1, 12, 0);
  ASSERT_TRUE(engine.PaiPan(&info)) << engine.ErrorText;
  EXPECT_TRUE(engine.IsZhuanPan());
  EXPECT_EQ(engine.SelGong, -1);
  EXPECT_EQ(engine.KongMode, 0);
  EXPECT_EQ(engine.FanMode, 0);
  EXPECT_EQ(engine.Pan.yiXing, 0);
  // After a successful cast the saved copy equals the chart byte for byte.
  EXPECT_EQ(std::memcmp(&engine.SavedPan, &engine.Pan, sizeof engine.Pan), 0);
  // No settings file: 暗干 by the rotating method, lodged in 坤, 天三门
  // shown, the reference text on.
  EXPECT_EQ(engine.Setting.angan, 1);
  EXPECT_EQ(engine.Pan.jiGong, 2);
  EXPECT_EQ(engine.Setting.bTianDi, 1);
  EXPECT_EQ(engine.Setting.baojian, 1);
  EXPECT_EQ(engine.Setting.siHai, 1);
  TDateRec t{};
  // GetPanTime returns the clock Julian day and fills t with the typed moment.
  EXPECT_EQ(engine.GetPanTime(t), engine.ClockJD);
  EXPECT_EQ(t, (TDateRec{2024, 1, 1, 12, 0}));

  // The settings are read again by the next cast.
  Set("iWuJi", 1);
  ASSERT_TRUE(engine.PaiPan(&info));
  EXPECT_EQ(engine.Pan.jiGong, 8);
  // Both non-default angan values leave anGanStart at 0 for this chart.
  Set("angan", 2);
  ASSERT_TRUE(engine.PaiPan(&info));
  EXPECT_EQ(engine.Pan.anGanStart, 0);
  Set("angan", 0);
  ASSERT_TRUE(engine.PaiPan(&info));
  EXPECT_EQ(engine.Pan.anGanStart, 0);

  // A flying-plate chart has no picture.
  info.zhuanFei = 1;
  // zhuanFei 1 selects the flying plate, which IsZhuanPan reports as false.
  ASSERT_TRUE(engine.PaiPan(&info));
  EXPECT_FALSE(engine.IsZhuanPan());
}

TEST_F(PaiPanTest, BadInputIsRefusedAndThePreviousChartStays) {
  // A good chart is cast first, and Pan, PanInfo and Setting are copied so that every refusal
  // below can be checked to leave all three unchanged.
  TPaiPanInfo good = Info(2024, 1, 1, 12, 0);
  ASSERT_TRUE(engine.PaiPan(&good));
  const TPanData pan = engine.Pan;
  const TPaiPanInfo kept = engine.PanInfo;
  const TPanSetting setting = engine.Setting;
  // Written after the snapshot: a refused cast that applied the re-read settings would change
  // Setting, and the Setting comparison in the loop would catch it.
  Set("iWuJi", 2);  // a changed file must not leak into the kept chart

  // Each case has a trace name, a function that spoils one field of a valid record, and the exact
  // ErrorText expected, or nullptr when only a non-empty message is checked.
  struct Bad {
    const char* what;
    void (*spoil)(TPaiPanInfo&);
    const char* error;  // nullptr: any message
  };
  const Bad bad[] = {
      {"unknown family", [](TPaiPanInfo& i) { i.family = 7; }, nullptr},
      {"manual code 10", [](TPaiPanInfo& i) { i.family = kFamilyManual; i.manualJu = 10; }, nullptr},
      {"manual code 0", [](TPaiPanInfo& i) { i.family = kFamilyManual; i.manualJu = 0; }, nullptr},
      {"manual code 20", [](TPaiPanInfo& i) { i.family = kFamilyManual; i.manualJu = 20; }, nullptr},
      {"method 3", [](TPaiPanInfo& i) { i.juMethod = 3; }, nullptr},
      {"plate 2", [](TPaiPanInfo& i) { i.zhuanFei = 2; }, nullptr},
      {"month 13", [](TPaiPanInfo& i) { i.month = 13; }, "不存在这个日期"},
      {"month 0", [](TPaiPanInfo& i) { i.month = 0; }, "不存在这个日期"},
      {"day 0", [](TPaiPanInfo& i) { i.day = 0; }, "不存在这个日期"},
      {"day 32", [](TPaiPanInfo& i) { i.day = 32; }, "不存在这个日期"},
      {"29 February 2023", [](TPaiPanInfo& i) { i.year = 2023; i.month = 2; i.day = 29; }, "不存在这个日期"},
      {"1582-10-10", [](TPaiPanInfo& i) { i.year = 1582; i.month = 10; i.day = 10; }, "不存在这个日期"},
      {"lunar day 31", [](TPaiPanInfo& i) { i.lunar = 1; i.day = 31; }, "不存在这个农历日期，无法转换到公历！"},
      {"hour 24", [](TPaiPanInfo& i) { i.hour = 24; }, nullptr},
      {"hour -1", [](TPaiPanInfo& i) { i.hour = -1; }, nullptr},
      {"minute 60", [](TPaiPanInfo& i) { i.minute = 60; }, nullptr},
      {"year 10000", [](TPaiPanInfo& i) { i.year = 10000; }, "公、农历正常转换年份在-4713 到 9999之间"},
      {"year -4713", [](TPaiPanInfo& i) { i.year = -4713; }, "公、农历正常转换年份在-4713 到 9999之间"},
      {"lunar year 10000", [](TPaiPanInfo& i) { i.lunar = 1; i.year = 10000; }, "时间越界，年份在-4713 到 9999之间"},
      {"lunar year -4713", [](TPaiPanInfo& i) { i.lunar = 1; i.year = -4713; }, "时间越界，年份在-4713 到 9999之间"},
      {"lunar year -4714", [](TPaiPanInfo& i) { i.lunar = 1; i.year = -4714; }, "时间越界，年份在-4713 到 9999之间"},
      // 十月廿一 of lunar -4713 is -4713-12-31, also at 23:00.
      {"lunar -4713-10-21 23:00",
       [](TPaiPanInfo& i) { i.lunar = 1; i.year = -4713; i.month = 10; i.day = 21; i.hour = 23; },
       "时间越界，年份在-4713 到 9999之间"},
      {"-4713-12-31 22:59", [](TPaiPanInfo& i) { i.year = -4713; i.month = 12; i.day = 31; i.hour = 22; i.minute = 59; },
       "公、农历正常转换年份在-4713 到 9999之间"},
      {"-4713-02-29 23:00", [](TPaiPanInfo& i) { i.year = -4713; i.month = 2; i.day = 29; i.hour = 23; },
       "不存在这个日期"},
      {"year -4714 23:00", [](TPaiPanInfo& i) { i.year = -4714; i.month = 12; i.day = 31; i.hour = 23; },
       "公、农历正常转换年份在-4713 到 9999之间"},
      // 十二月 of lunar 9999 (29 days) begins on 9999-12-30.
      {"lunar 9999-12-20, in 10000", [](TPaiPanInfo& i) { i.lunar = 1; i.year = 9999; i.month = 12; i.day = 20; },
       "时间越界，年份在-4713 到 9999之间"},
      {"lunar 9999-12-30", [](TPaiPanInfo& i) { i.lunar = 1; i.year = 9999; i.month = 12; i.day = 30; },
       "不存在这个农历日期，无法转换到公历！"},
      {"lunar 9999 leap 12", [](TPaiPanInfo& i) { i.lunar = 1; i.leap = 1; i.year = 9999; i.month = 12; i.day = 20; },
       "不存在这个农历日期，无法转换到公历！"},
      {"the last day's 23:00", [](TPaiPanInfo& i) { i.year = 9999; i.month = 12; i.day = 31; i.hour = 23; },
       "公、农历正常转换年份在-4713 到 9999之间"},
      {"longitude NaN", [](TPaiPanInfo& i) { i.longitude = std::numeric_limits<float>::quiet_NaN(); }, nullptr},
      {"longitude 200", [](TPaiPanInfo& i) { i.longitude = 200; }, nullptr},
      {"latitude -91", [](TPaiPanInfo& i) { i.latitude = -91; }, nullptr},
      {"置闰 in 2201", [](TPaiPanInfo& i) { i.year = 2201; i.juMethod = kJuZhiRun; }, "置闰法起局只能用于1600-2200年。"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.what);
    // Each case starts from a fresh valid 2023-06-01 08:00 record, so exactly the one spoiled
    // field makes the cast fail.
    TPaiPanInfo info = Info(2023, 6, 1, 8, 0);
    b.spoil(info);
    EXPECT_FALSE(engine.PaiPan(&info));
    EXPECT_FALSE(engine.ErrorText.empty());
    if (b.error) {
      EXPECT_EQ(engine.ErrorText, b.error);
    }
    EXPECT_EQ(std::memcmp(&engine.Pan, &pan, sizeof pan), 0);
    EXPECT_EQ(std::memcmp(&engine.PanInfo, &kept, sizeof kept), 0);
    EXPECT_EQ(std::memcmp(&engine.Setting, &setting, sizeof setting), 0);
  }
  // A null record is refused as well.
  EXPECT_FALSE(engine.PaiPan(nullptr));

  // The edges of the range still cast.
  TPaiPanInfo first = Info(-4712, 1, 1, 12, 0), last = Info(9999, 12, 31, 22, 59);
  // The range runs from -4712-01-01 to 9999-12-31 22:59; 23:00 on that last day already belongs to
  // the next day and is refused, as the case list shows.
  EXPECT_TRUE(engine.PaiPan(&first)) << engine.ErrorText;
  EXPECT_TRUE(engine.PaiPan(&last)) << engine.ErrorText;
  // 十二月 of lunar 9999 begins on 9999-12-30, so its 2nd day is 12-30 plus one day, 9999-12-31, the
  // last day that casts; day 20 falls in 10000 and is refused above.
  TPaiPanInfo lastLunar = Info(9999, 12, 2, 12, 0);
  lastLunar.lunar = 1;
  EXPECT_TRUE(engine.PaiPan(&lastLunar)) << engine.ErrorText;
  EXPECT_EQ(engine.ClockDate, (TDateRec{9999, 12, 31, 12, 0}));
}

// The first chart day, -4712-01-01, is also reached from the year before:
// through its lunar date (十月廿二 of lunar -4713, which the header shows)
// and through the last hour of -4713-12-31, which belongs to the next day.
TEST_F(PaiPanTest, TheFirstChartDayCastsFromTheYearBefore) {
  TPaiPanInfo first = Info(-4712, 1, 1, 12, 0);
  ASSERT_TRUE(engine.PaiPan(&first)) << engine.ErrorText;
  EXPECT_EQ(engine.LunarDate, (TDateRec{-4713, 10, 22, 12, 0}));
  // The noon chart is the reference for the lunar input, and the midnight chart below supplies the
  // 子 hour pillars for the late-hour cases.
  const TPanData noon = engine.Pan;
  TPaiPanInfo midnight = Info(-4712, 1, 1, 0, 0);
  ASSERT_TRUE(engine.PaiPan(&midnight)) << engine.ErrorText;
  const TPanData ziHour = engine.Pan;

  struct Case {
    const char* what;
    TPaiPanInfo info;
    int idate;  // 2: local mean solar time
    TDateRec clock, used;
    // Points at the chart this case must match byte for byte; when it is nullptr, only the year,
    // month and hour pillars are compared with the midnight chart.
    const TPanData* same;  // the chart it must equal, or nullptr
  };
  TPaiPanInfo lunarNoon = Info(-4713, 10, 22, 12, 0);
  lunarNoon.lunar = 1;
  TPaiPanInfo west = Info(-4712, 1, 1, 0, 30);
  // 110° E is 10° west of 120° E; at 4 minutes per degree that is 40 minutes, so 00:30 becomes
  // 23:50 of -4713-12-31, the used date expected below.
  west.longitude = 110;  // 40 minutes behind Beijing
  const Case cases[] = {
      {"lunar -4713-10-22 12:00", lunarNoon, 0, {-4712, 1, 1, 12, 0}, {-4712, 1, 1, 12, 0}, &noon},
      {"-4713-12-31 23:00", Info(-4713, 12, 31, 23, 0), 0, {-4713, 12, 31, 23, 0}, {-4713, 12, 31, 23, 0}, nullptr},
      {"-4713-12-31 23:59", Info(-4713, 12, 31, 23, 59), 0, {-4713, 12, 31, 23, 59}, {-4713, 12, 31, 23, 59},
       nullptr},
      {"-4712-01-01 00:30 at 110 E", west, 2, {-4712, 1, 1, 0, 30}, {-4713, 12, 31, 23, 50}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written before each cast because every PaiPan reads the settings again; in the idate 0 cases
    // the used date equals the clock date.
    Set("idate", c.idate);
    TPaiPanInfo info = c.info;
    ASSERT_TRUE(engine.PaiPan(&info)) << engine.ErrorText;
    EXPECT_EQ(engine.ClockDate, c.clock);
    EXPECT_EQ(engine.UsedDate, c.used);
    // The chart day is -4712-01-01 (甲子 is 1: Julian day 0 is 癸丑, 50).
    EXPECT_EQ(engine.LunarDate.Year, -4713);
    EXPECT_EQ(engine.LunarDate.Month, 10);
    EXPECT_EQ(engine.LunarDate.Day, 22);
    // All four inputs land on the same chart day, so they share its day pillar, 50.
    EXPECT_EQ(engine.Pan.pillars[2], 50);
    if (c.same) {
      EXPECT_EQ(std::memcmp(&engine.Pan, c.same, sizeof engine.Pan), 0);
    } else {
      // The 子 hour of that day, as at its midnight.
      EXPECT_EQ(engine.Pan.pillars[3], ziHour.pillars[3]);
      EXPECT_EQ(engine.Pan.pillars[0], ziHour.pillars[0]);
      EXPECT_EQ(engine.Pan.pillars[1], ziHour.pillars[1]);
    }
  }
}

// A cross product of 7 families, 3 methods, 2 plates and 2 moments, 84 casts in all, checking only
// the shape of each result.
TEST_F(PaiPanTest, EveryFamilyMethodAndPlateCasts) {
  const uint8_t families[] = {kFamilyShi, kFamilyRi, kFamilyYue, kFamilyNian, kFamilyFeiXiao, kFamilyKe, kFamilyManual};
  // A moment of today and the last hour before the range, whose chart day
  // is the first of the range.
  for (const TPaiPanInfo& at : {Info(1988, 8, 8, 8, 8), Info(-4713, 12, 31, 23, 0)})
  for (uint8_t f : families)
    for (uint8_t method = 0; method < 3; ++method)
      for (uint8_t plate = 0; plate < 2; ++plate) {
        SCOPED_TRACE(testing::Message() << at.year << " " << int(f) << " " << int(method) << " " << int(plate));
        TPaiPanInfo info = at;
        info.family = f;
        // A manual code the engine accepts (0, 10 and 20 are refused above); the other families do
        // not use it.
        info.manualJu = 14;
        info.juMethod = method;
        info.zhuanFei = plate;
        // The only failure allowed is 置闰 outside its table years, which here is the -4713 moment.
        if (!engine.PaiPan(&info)) {
          // 置闰 has its table years only.
          EXPECT_TRUE(method == kJuZhiRun && at.year < 1600) << engine.ErrorText;
          EXPECT_EQ(engine.ErrorText.rfind("置闰法起局只能用于", 0), 0u) << engine.ErrorText;
          continue;
        }
        // These families fill in a palace chart; 日 and 飞小 charts leave ju at 0, as
        // DayAndSmallFlyingCharts also checks.
        const bool hasJu = f == kFamilyShi || f == kFamilyKe || f == kFamilyManual || f == kFamilyNian || f == kFamilyYue;
        if (hasJu) {
          EXPECT_GE(engine.Pan.ju, 1);
          EXPECT_LE(engine.Pan.ju, 9);
          EXPECT_GE(engine.Pan.zhiFuGong, 1);
          EXPECT_LE(engine.Pan.zhiShiGong, 9);
        } else {
          EXPECT_EQ(engine.Pan.ju, 0);
        }
        // A picture exists only for the rotating plate (zhuanFei 0) of the hour, ke and manual
        // families.
        EXPECT_EQ(engine.IsZhuanPan(), (f == kFamilyShi || f == kFamilyKe || f == kFamilyManual) && plate == 0);
      }
}

}  // namespace
