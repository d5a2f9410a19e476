// Whole casts through the casting core with the calendar: pillars, nine
// stars, month general, chart-number methods of every family, and their
// boundaries.
#include <random>

#include <gtest/gtest.h>

#include "cast_fixture.h"

namespace {

TPaiPanInfo Info(int y, int m, int d, int h, int mi, int family = kFamilyShi, int method = kJuChaiBu) {
  TPaiPanInfo info;
  ZeroRecord(info);
  info.family = static_cast<uint8_t>(family);
  info.year = static_cast<int16_t>(y);
  info.month = static_cast<int16_t>(m);
  info.day = static_cast<int16_t>(d);
  info.hour = static_cast<int16_t>(h);
  info.minute = static_cast<int16_t>(mi);
  info.juMethod = static_cast<uint8_t>(method);
  info.longitude = 120;
  info.latitude = 30;
  info.birthYear = 1978;
  return info;
}

TPaiPanInfo At(const TDateRec& t, int family = kFamilyShi, int method = kJuChaiBu) {
  return Info(t.Year, t.Month, t.Day, t.Hour, t.Minute, family, method);
}

// A moment n minutes after another.
TDateRec Plus(MYiDateEx& d, const TDateRec& t, int minutes) {
  TDateRec r{};
  d.JDToDate(d.DateToJD(t) + minutes / 1440.0, r);
  return r;
}

TEST(CastMethod, ChaiBuOfNewYearsDay2024) {
  MCastCore c;
  ASSERT_TRUE(c.Cast(Info(2024, 1, 1, 12, 0))) << c.ErrorText;
  const TPanData& p = c.Pan;
  EXPECT_EQ(p.pillars[0], 40);  // 癸卯 (before 立春)
  EXPECT_EQ(p.pillars[1], 1);   // 甲子
  EXPECT_EQ(p.pillars[2], 1);   // 甲子
  EXPECT_EQ(p.pillars[3], 7);   // 庚午
  EXPECT_EQ(p.pillars[4], 19);  // 壬午
  EXPECT_EQ(p.yang, 1);
  EXPECT_EQ(p.ju, 1);
  EXPECT_EQ(p.termYuan, MakeTermYuan(23, 0));  // 冬至 上元
  EXPECT_EQ(p.monthElement, 0);
  EXPECT_EQ(p.yueJiang, 2);  // 丑 after 冬至
  EXPECT_EQ(p.birthPillar, 55);
  // 紫白: 2023 四绿 year, 子 month 七赤, 甲子 day after 冬至 一白, 午 hour 七赤.
  EXPECT_EQ(c.NineStar[0][0], 4);
  EXPECT_EQ(c.NineStar[1][0], 7);
  EXPECT_EQ(c.NineStar[2][0], 1);
  EXPECT_EQ(c.NineStar[2][1], 1);
  EXPECT_EQ(c.NineStar[3][0], 7);
  EXPECT_EQ(c.NineStar[3][1], 1);
  EXPECT_EQ(c.LunarDate, (TDateRec{2023, 11, 20, 12, 0}));
  EXPECT_EQ(c.GongScore[0].count, -1);
}

TEST(CastMethod, DayTurnsAtElevenAndKeBranches) {
  MCastCore c;
  struct Case {
    int day, h, mi;
    int dayPillar, hourPillar, keBranch;
  };
  const Case cases[] = {
      {1, 22, 59, 1, 12, 0},   // 乙亥 hour of 甲子 day; its last ke 亥
      {1, 23, 0, 2, 13, 1},    // 乙丑 day from 23:00, 丙子 hour, ke 子
      {1, 23, 9, 2, 13, 1},
      {1, 23, 10, 2, 13, 2},
      {2, 0, 0, 2, 13, 7},     // ke 午 at 00:00..00:09
      {2, 0, 9, 2, 13, 7},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.day << " " << k.h << ":" << k.mi);
    ASSERT_TRUE(c.Cast(Info(2024, 1, k.day, k.h, k.mi))) << c.ErrorText;
    EXPECT_EQ(c.Pan.pillars[2], k.dayPillar);
    EXPECT_EQ(c.Pan.pillars[3], k.hourPillar);
    EXPECT_EQ(c.Pan.pillars[4] % 12, k.keBranch);
  }
  // The lunar date of 23:00 is the next day's.
  ASSERT_TRUE(c.Cast(Info(2024, 1, 1, 23, 0)));
  EXPECT_EQ(c.LunarDate.Day, 21);
}

TEST(CastMethod, TermMinuteBoundaries) {
  MCastCore c;
  TDateRec t{};
  // 立春 2024: the year and the month turn at the term's minute together.
  c.DateEx.GetJieQi(2024, 2, 1, t);
  ASSERT_TRUE(c.Cast(At(Plus(c.DateEx, t, -1))));
  EXPECT_EQ(c.Pan.pillars[0], 40);
  EXPECT_EQ(c.Pan.pillars[1], 2);  // 乙丑
  ASSERT_TRUE(c.Cast(At(t)));
  EXPECT_EQ(c.Pan.pillars[0], 41);
  EXPECT_EQ(c.Pan.pillars[1], 3);  // 丙寅
  EXPECT_EQ(c.Pan.termYuan & 0xFF, 2);  // 立春

  // 大寒 2024: the month general (iYueJiang 0) changes at the 中气's minute.
  c.DateEx.GetJieQi(2024, 1, 0, t);
  ASSERT_TRUE(c.Cast(At(Plus(c.DateEx, t, -1))));
  EXPECT_EQ(c.Pan.yueJiang, 2);  // the previous branch 子's general 丑
  EXPECT_EQ(c.Pan.termYuan & 0xFF, 0);  // 小寒
  ASSERT_TRUE(c.Cast(At(t)));
  EXPECT_EQ(c.Pan.yueJiang, 1);  // 子
  EXPECT_EQ(c.Pan.termYuan & 0xFF, 1);  // 大寒
  // With iYueJiang 1 the general follows the month branch alone.
  c.Setting.iYueJiang = 1;
  ASSERT_TRUE(c.Cast(At(Plus(c.DateEx, t, -1))));
  EXPECT_EQ(c.Pan.yueJiang, 1);
}

TEST(CastMethod, EveryTermBeginsAtItsMinute) {
  // The year, the month and the term of the chart number all change at the
  // minute the calendar gives for the term, never a minute later.
  MCastCore c;
  for (int year = 2020; year <= 2027; ++year)
    for (int month = 1; month <= 12; ++month)
      for (int flag = 0; flag <= 1; ++flag) {
        SCOPED_TRACE(testing::Message() << year << "-" << month << " " << (flag ? "节" : "中气"));
        TDateRec t{};
        c.DateEx.GetJieQi(year, month, flag, t);
        ASSERT_TRUE(c.Cast(At(Plus(c.DateEx, t, -1))));
        const TPanData before = c.Pan;
        ASSERT_TRUE(c.Cast(At(t)));
        const int term = (2 * month - 2 + (flag ? 0 : 1)) % 24;  // 小寒-first
        EXPECT_EQ(c.Pan.termYuan & 0xFF, term);
        EXPECT_NE(before.termYuan & 0xFF, term);
        if (flag) {
          EXPECT_EQ(c.Pan.pillars[1] % 12, (month + 1) % 12);
          EXPECT_EQ(before.pillars[1] % 12, month % 12);
        } else {
          EXPECT_EQ(c.Pan.pillars[1], before.pillars[1]);
        }
        EXPECT_EQ(c.Pan.pillars[0] != before.pillars[0], flag == 1 && month == 2);
      }
}

TEST(CastMethod, MonthsAgreeWithTheCalendarThroughTheWholeRange) {
  // Far from a term's minute the month branch is the calendar's, even where
  // the Julian calendar of antiquity has drifted a month from the terms.
  MCastCore c;
  MYiDateEx d;
  for (int year = -4712; year <= 9999; year += 131)
    for (int month = 1; month <= 12; ++month) {
      SCOPED_TRACE(testing::Message() << year << "-" << month);
      const TDateRec t{static_cast<int16_t>(year), static_cast<int16_t>(month), 5, 12, 0};
      ASSERT_TRUE(c.Cast(At(t))) << c.ErrorText;
      TDateRec a{}, b{}, e{};
      EXPECT_EQ(c.Pan.pillars[1] % 12, d.GetMonthJie(t, a, b, e));
      EXPECT_EQ(c.ZhongQiJD, d.DateToJD(b));
    }
}

TEST(CastMethod, XiaoHanOnTheLastDayOfTheYear) {
  // In 999 小寒 falls on 31 December: the solar month 丑 begins in the
  // Gregorian year before the one its 节 is named after.
  MCastCore c;
  TDateRec t{};
  c.DateEx.GetJieQi(1000, 1, 1, t);
  ASSERT_EQ(t.Year, 999);
  ASSERT_TRUE(c.Cast(At(Plus(c.DateEx, t, 5))));
  EXPECT_EQ(c.Pan.pillars[1] % 12, 2);
  EXPECT_EQ(c.Pan.termYuan & 0xFF, 0);  // 小寒
  EXPECT_EQ(c.Pan.yang, 1);
  ASSERT_TRUE(c.Cast(At(Plus(c.DateEx, t, 5), kFamilyShi, kJuMaoShan)));
  EXPECT_EQ(c.Pan.termYuan, MakeTermYuan(0, 0));
}

TEST(CastMethod, MaoShanYuanByWholeMinutes) {
  MCastCore c;
  TDateRec start{};
  c.DateEx.GetJieQi(2023, 12, 0, start);  // 冬至 2023
  const int cases[][2] = {{0, 1}, {7199, 1}, {7200, 7}, {7201, 7}, {14399, 7}, {14400, 4}, {14401, 4}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k[0]);
    ASSERT_TRUE(c.Cast(At(Plus(c.DateEx, start, k[0]), kFamilyShi, kJuMaoShan)));
    EXPECT_EQ(c.Pan.yang, 1);
    EXPECT_EQ(c.Pan.ju, k[1]);
    EXPECT_EQ(c.Pan.termYuan & 0xFF, 23);
  }
  // Before the 节 of the month: the term started at the previous 中气.
  TDateRec xiaoHan{};
  c.DateEx.GetJieQi(2024, 1, 1, xiaoHan);
  ASSERT_TRUE(c.Cast(At(Plus(c.DateEx, xiaoHan, 1), kFamilyShi, kJuMaoShan)));
  EXPECT_EQ(c.Pan.termYuan, MakeTermYuan(0, 0));  // 小寒 上元
  EXPECT_EQ(c.Pan.ju, 2);
}

TEST(CastMethod, ZhiRunAndItsRange) {
  MCastCore c;
  ASSERT_TRUE(c.Cast(Info(2024, 1, 1, 12, 0, kFamilyShi, kJuZhiRun))) << c.ErrorText;
  EXPECT_EQ(c.Pan.yang, 1);
  EXPECT_EQ(c.Pan.ju, 2);
  EXPECT_EQ(c.Pan.termYuan, MakeTermYuan(0, 0));  // 小寒 上元
  EXPECT_EQ(c.Pan.runFlag, 0);
  ASSERT_TRUE(c.Cast(Info(2024, 12, 12, 8, 0, kFamilyShi, kJuZhiRun)));
  EXPECT_EQ(c.Pan.runFlag, 1);
  EXPECT_EQ(c.Pan.termYuan, MakeTermYuan(22, 0));  // 大雪 上元, 闰
  EXPECT_EQ(c.Pan.yang, 0);
  EXPECT_EQ(c.Pan.ju, 4);

  for (int year : {1599, 2201}) {
    SCOPED_TRACE(year);
    EXPECT_FALSE(c.Cast(Info(year, 6, 1, 12, 0, kFamilyShi, kJuZhiRun)));
    EXPECT_EQ(c.ErrorText, "置闰法起局只能用于1600-2200年。");
    EXPECT_TRUE(c.Cast(Info(year, 6, 1, 12, 0, kFamilyShi, kJuChaiBu))) << c.ErrorText;
  }
  EXPECT_TRUE(c.Cast(Info(1600, 1, 1, 0, 0, kFamilyShi, kJuZhiRun)));
  EXPECT_TRUE(c.Cast(Info(2200, 12, 31, 23, 59, kFamilyShi, kJuZhiRun)));

  // The older table of the chart search and the custom viewer: the entry of
  // the same day, no term, refused outside 1900..2050.
  MCastCore old(TCastOptions{.zhiRun1900 = true});
  ASSERT_TRUE(old.Cast(Info(2024, 12, 12, 8, 0, kFamilyShi, kJuZhiRun)));
  EXPECT_EQ(old.Pan.ju, 4);
  EXPECT_EQ(old.Pan.termYuan, -1);
  EXPECT_EQ(old.Pan.runFlag, 0);
  EXPECT_FALSE(old.Cast(Info(2051, 1, 1, 0, 0, kFamilyShi, kJuZhiRun)));
  EXPECT_EQ(old.ErrorText, "置闰法起局只能用于1900-2050年。");
}

TEST(CastMethod, KeCharts) {
  MCastCore c;
  // 张氏分家: a 甲子 hour is 阳遁一局, a 庚午 hour (中元) 阴遁三局.
  ASSERT_TRUE(c.Cast(Info(2024, 1, 1, 0, 30, kFamilyKe)));
  EXPECT_EQ(c.Pan.pillars[3], 1);
  EXPECT_EQ(c.Pan.yang, 1);
  EXPECT_EQ(c.Pan.ju, 1);
  EXPECT_EQ(c.Pan.termYuan, -1);
  ASSERT_TRUE(c.Cast(Info(2024, 1, 1, 12, 0, kFamilyKe)));
  EXPECT_EQ(c.Pan.yang, 0);
  EXPECT_EQ(c.Pan.ju, 3);
  // The ke pillar governs the layout.
  EXPECT_EQ(c.Pan.xunHead, art::XunHead(c.Pan.pillars[4]));
  // 拆补刻家: the term of the clock (冬至), the yuan of the hour pillar.
  c.Setting.kejia = 1;
  ASSERT_TRUE(c.Cast(Info(2024, 1, 1, 12, 0, kFamilyKe)));
  EXPECT_EQ(c.Pan.yang, 1);
  EXPECT_EQ(c.Pan.ju, 7);
  EXPECT_EQ(c.Pan.termYuan, MakeTermYuan(23, 1));
}

TEST(CastMethod, YearAndMonthCharts) {
  MCastCore c;
  struct Case {
    TDateRec t;
    int family, ju;
  };
  const Case cases[] = {
      {{2024, 6, 1, 12, 0}, kFamilyNian, 7},   // 甲辰, 下元
      {{2024, 1, 15, 12, 0}, kFamilyNian, 7},  // before 立春: 2023, also 下元
      {{1983, 6, 1, 12, 0}, kFamilyNian, 4},   // 中元 ends 1983
      {{2044, 6, 1, 12, 0}, kFamilyNian, 1},
      {{2026, 6, 1, 12, 0}, kFamilyYue, 7},    // 丙午: back to 甲辰
      {{2024, 1, 1, 12, 0}, kFamilyYue, 4},    // 癸卯: back to 己亥
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.t.Year << "-" << k.t.Month);
    ASSERT_TRUE(c.Cast(At(k.t, k.family))) << c.ErrorText;
    EXPECT_EQ(c.Pan.yang, 0);
    EXPECT_EQ(c.Pan.ju, k.ju);
    EXPECT_EQ(c.Pan.termYuan, -1);
    EXPECT_EQ(c.Pan.jiGong, 0);
  }
  EXPECT_EQ(c.FuTouYear, 36);
  // The 180-year cycle holds where Y + 1016 is negative.
  for (int y : {-1017, -1016, -1100, -3000}) {
    SCOPED_TRACE(y);
    ASSERT_TRUE(c.Cast(Info(y, 6, 1, 12, 0, kFamilyNian)));
    const int ju = c.Pan.ju;
    ASSERT_TRUE(c.Cast(Info(y + 180, 6, 1, 12, 0, kFamilyNian)));
    EXPECT_EQ(c.Pan.ju, ju);
    ASSERT_TRUE(c.Cast(Info(y + 60, 6, 1, 12, 0, kFamilyNian)));
    EXPECT_EQ(c.Pan.ju, ju == 7 ? 1 : ju + 3);
  }
}

TEST(CastMethod, DayAndSmallFlyingCharts) {
  MCastCore c;
  // 甲子 day after 冬至: 太乙 in 艮 8, 休 in 坎 and clockwise.
  ASSERT_TRUE(c.Cast(Info(2024, 1, 1, 12, 0, kFamilyRi)));
  EXPECT_EQ(c.DayPanYang, 1);
  EXPECT_EQ(c.DayPan.star[CellOf(8)], 0);
  EXPECT_EQ(c.DayPan.door[CellOf(1)], 1);
  EXPECT_EQ(c.DayPan.door[CellOf(8)], 8);
  // Nothing of the palace records: they stay zero.
  EXPECT_EQ(c.Pan.ju, 0);
  EXPECT_EQ(c.Pan.yang, 0);
  for (const auto& g : c.Pan.gong) EXPECT_EQ(Describe(g), Describe(TGongData{}));
  EXPECT_EQ(c.Pan.yueJiang, 2);
  EXPECT_EQ(c.Pan.birthPillar, 55);
  // After 夏至 the day chart is 阴遁.
  ASSERT_TRUE(c.Cast(Info(2024, 7, 1, 12, 0, kFamilyRi)));
  EXPECT_EQ(c.DayPanYang, 0);

  ASSERT_TRUE(c.Cast(Info(2024, 1, 1, 0, 30, kFamilyFeiXiao)));
  EXPECT_EQ(c.XiaoPan[CellOf(1)].stem, 1);
  EXPECT_EQ(c.XiaoPan[CellOf(2)].door, 1);
  EXPECT_EQ(c.Pan.ju, 0);
}

TEST(CastMethod, DayChartAndHourStarFollowTheSolsticesThroughTheWholeRange) {
  // The day chart's 遁 and the hour star's direction change at the 冬至 and
  // the 夏至, where the 拆补 hour chart changes its 遁; in antiquity the
  // 冬至 named after a year falls in the next January or February.
  MCastCore c;
  for (int year = -4712; year <= 9999; year += 89)
    for (int month = 1; month <= 12; ++month)
      for (int day : {1, 16}) {
        SCOPED_TRACE(testing::Message() << year << "-" << month << "-" << day);
        const TDateRec t{static_cast<int16_t>(year), static_cast<int16_t>(month), static_cast<int16_t>(day), 12, 0};
        ASSERT_TRUE(c.Cast(At(t))) << c.ErrorText;
        const int yang = c.Pan.yang;
        EXPECT_EQ(c.NineStar[3][1], yang ? 1 : -1);
        ASSERT_TRUE(c.Cast(At(t, kFamilyRi))) << c.ErrorText;
        EXPECT_EQ(c.DayPanYang, yang);
      }
}

TEST(CastMethod, ModernSolsticeHalvesAreUnchanged) {
  // From 1583 on every 冬至 and 夏至 falls in the month it is named after:
  // the half-year is the one of the used year's two solstices, with or
  // without the solar-time correction, for moments anywhere in the year and
  // crowded round New Year and the solstices.
  MCastCore c;
  std::mt19937 rng(20240101);
  std::uniform_int_distribution<int> year(1583, 2999), month(1, 12), day(1, 28), hour(0, 23), minute(0, 59),
      mode(0, 2), lon(-180, 180);
  for (int i = 0; i < 3000; ++i) {
    TDateRec t{static_cast<int16_t>(year(rng)), static_cast<int16_t>(month(rng)), static_cast<int16_t>(day(rng)),
               static_cast<int16_t>(hour(rng)), static_cast<int16_t>(minute(rng))};
    if (i % 3 == 1) {  // the last and first days of the year
      t.Month = (i % 2) ? 12 : 1;
      t.Day = static_cast<int16_t>((i % 2) ? 31 - day(rng) % 3 : 1 + day(rng) % 3);
    } else if (i % 3 == 2) {  // within a day of a solstice
      TDateRec s{};
      c.DateEx.GetJieQi(t.Year, (i % 2) ? 6 : 12, 0, s);
      t = Plus(c.DateEx, s, (minute(rng) - 30) * 48);
    }
    SCOPED_TRACE(testing::Message() << t.Year << "-" << t.Month << "-" << t.Day << " " << t.Hour << ":" << t.Minute);
    c.Setting.idate = static_cast<uint8_t>(mode(rng));
    TPaiPanInfo info = At(t, kFamilyRi);
    info.longitude = static_cast<float>(lon(rng));
    ASSERT_TRUE(c.Cast(info)) << c.ErrorText;
    const int uy = c.UsedDate.Year;
    const bool yang = c.ClockJD < c.TermJD(uy, 6, 0) || c.ClockJD >= c.TermJD(uy, 12, 0);
    EXPECT_EQ(c.DayPanYang, yang ? 1 : 0);
    EXPECT_EQ(c.NineStar[3][1], yang ? 1 : -1);
  }
}

TEST(CastMethod, ManualCharts) {
  MCastCore c;
  TPaiPanInfo info = Info(2024, 1, 1, 12, 0, kFamilyManual);
  info.manualJu = 13;
  ASSERT_TRUE(c.Cast(info));
  EXPECT_EQ(c.Pan.yang, 1);
  EXPECT_EQ(c.Pan.ju, 3);
  EXPECT_EQ(c.PanInfo.family, kFamilyShi);
  EXPECT_EQ(info.family, kFamilyManual);
  info.manualJu = 7;
  ASSERT_TRUE(c.Cast(info));
  EXPECT_EQ(c.Pan.yang, 0);
  EXPECT_EQ(c.Pan.ju, 7);
  EXPECT_EQ(c.Pan.termYuan, -1);
}

TEST(CastMethod, SolarTimeMovesTheDayHourAndKe) {
  // 00:00 Beijing time at 90° E local mean time is 22:00 of the day before.
  MCastCore c;
  c.Setting.idate = 2;
  TPaiPanInfo info = Info(2024, 1, 2, 0, 0);
  info.longitude = 90;
  ASSERT_TRUE(c.Cast(info));
  EXPECT_EQ(c.UsedDate, (TDateRec{2024, 1, 1, 22, 0}));
  EXPECT_EQ(c.ClockDate, (TDateRec{2024, 1, 2, 0, 0}));
  EXPECT_EQ(c.Pan.pillars[2], 1);   // 甲子
  EXPECT_EQ(c.Pan.pillars[3], 12);  // 乙亥
  // The search's option: Beijing time whatever idate says.
  MCastCore s(TCastOptions{.solarTime = false});
  s.Setting.idate = 2;
  ASSERT_TRUE(s.Cast(info));
  EXPECT_EQ(s.Pan.pillars[2], 2);
  EXPECT_EQ(s.Pan.pillars[3], 13);
}

TEST(CastMethod, LunarInputAndLeapMonths) {
  MCastCore c;
  TPaiPanInfo info = Info(2024, 1, 1, 12, 0);
  info.lunar = 1;
  ASSERT_TRUE(c.Cast(info)) << c.ErrorText;
  EXPECT_EQ(c.ClockDate, (TDateRec{2024, 2, 10, 12, 0}));  // 春节 2024
  EXPECT_EQ(c.PanInfo.leap, 0);
  info = Info(2023, 2, 15, 12, 0);
  info.lunar = 1;
  info.leap = 1;  // 闰二月 2023
  ASSERT_TRUE(c.Cast(info)) << c.ErrorText;
  EXPECT_EQ(c.ClockDate, (TDateRec{2023, 4, 5, 12, 0}));
  EXPECT_EQ(c.PanInfo.leap, 1);
  // A Gregorian date in a leap month gets the leap flag it computed.
  ASSERT_TRUE(c.Cast(Info(2023, 4, 1, 12, 0)));
  EXPECT_EQ(c.PanInfo.leap, 1);
  EXPECT_EQ(c.LunarDate.Month, 2);
  EXPECT_EQ(c.LunarMonthDays, 29);
  info.leap = 0;
  info.month = 3;
  info.day = 30;  // 三月 of 2023 has 29 days
  EXPECT_FALSE(c.Cast(info));
  EXPECT_EQ(c.ErrorText, "不存在这个农历日期，无法转换到公历！");
}

TEST(CastMethod, DayOfficerBelongsToTheWholeDay) {
  // 立春 2024 falls at 16:27 of 2024-02-04 (a 戌 day): the whole day counts
  // in the 寅 month, repeating the officer of the day before (成).
  MCastCore c;
  int officer[3];
  const int hours[3][3] = {{3, 12, 0}, {4, 10, 0}, {4, 20, 0}};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(c.Cast(Info(2024, 2, hours[i][0], hours[i][1], hours[i][2])));
    officer[i] = c.Pan.jianChu;
  }
  EXPECT_EQ(officer[0], 9);  // 成
  EXPECT_EQ(officer[1], 9);
  EXPECT_EQ(officer[2], 9);
  // The day whose branch is the month's is 建: 2024-02-10 is a 寅 day... of
  // the 寅 month only when its branch is 寅.
  for (int day = 5; day <= 16; ++day) {
    ASSERT_TRUE(c.Cast(Info(2024, 2, day, 12, 0)));
    if (c.DateEx.DayGanZhi(c.ClockDate) % 12 == 3) {
      EXPECT_EQ(c.Pan.jianChu, 1) << day;
    }
  }
}

TEST(CastMethod, BirthYearAsTyped) {
  MCastCore c;
  struct Case {
    int typed, pillar;
  };
  // 1978 戊午; 1 AD 辛酉; 1 BC (typed -1, astronomical 0) 庚申; far back
  // the remainder stays non-negative (7000 BC, astronomical -6999: 辛巳).
  const Case cases[] = {{1978, 55}, {1, 58}, {-1, 57}, {-2, 56}, {-7000, 18}};
  for (const auto& k : cases) {
    TPaiPanInfo info = Info(2024, 1, 1, 12, 0);
    info.birthYear = k.typed;
    ASSERT_TRUE(c.Cast(info));
    EXPECT_EQ(c.Pan.birthPillar, k.pillar) << k.typed;
  }
}

}  // namespace
