// The date service: validity, conversions, terms, pillars, numerals.
#include <string>

#include <gtest/gtest.h>

#include "calendar/yidateex.h"

namespace {

class DateService : public ::testing::Test {
 protected:
  MYiDateEx date;
};

TDateRec D(int y, int m, int d, int h = 12, int mi = 0) {
  return TDateRec{static_cast<int16_t>(y), static_cast<int16_t>(m), static_cast<int16_t>(d),
                  static_cast<int16_t>(h), static_cast<int16_t>(mi)};
}

TEST_F(DateService, WeekdayAndDayPillarOfJ2000) {
  EXPECT_EQ(date.WeekDay(D(2000, 1, 1)), 6);     // Saturday
  EXPECT_EQ(date.DayGanZhi(D(2000, 1, 1)), 55);  // 戊午
  EXPECT_EQ(date.DayGanZhi(D(2000, 1, 1, 23, 30)), 55);  // turns at midnight
  EXPECT_EQ(date.DayGanZhi(D(2000, 1, 6)), 0);   // 癸亥
  EXPECT_EQ(date.DayGanZhi(D(2000, 1, 7)), 1);   // 甲子
  EXPECT_EQ(date.WeekDay(D(1582, 10, 4)), 4);    // Thursday, followed by
  EXPECT_EQ(date.WeekDay(D(1582, 10, 15)), 5);   // Friday
  EXPECT_EQ(date.DayGanZhi(D(-4712, 1, 1)), 50); // Julian day 0
}

TEST_F(DateService, GanZhiIndexOfEveryPair) {
  for (int n = 0; n < 60; ++n) EXPECT_EQ(MYiDateEx::GanZhiIndex(n % 10, n % 12), n) << n;
}

TEST_F(DateService, ValidDates) {
  struct Case {
    TDateRec d;
    bool valid;
  } cases[] = {
      {D(1582, 10, 4), true},   {D(1582, 10, 5), false},  {D(1582, 10, 10), false},
      {D(1582, 10, 14), false}, {D(1582, 10, 15), true},  {D(1582, 10, 31), true},
      {D(1582, 10, 32), false}, {D(2023, 2, 31), false},  {D(2023, 2, 29), false},
      {D(2024, 2, 29), true},   {D(2024, 2, 30), false},  {D(1900, 2, 29), false},  // Gregorian
      {D(1500, 2, 29), true},   // Julian
      {D(2023, 4, 30), true},   {D(2023, 4, 31), false},  {D(2023, 12, 31), true},
      {D(-4712, 1, 1), true},   {D(-4713, 12, 31), false}, {D(9999, 12, 31), true},
      {D(10000, 1, 1), false},  {D(2023, 0, 1), false},   {D(2023, 13, 1), false},
      {D(2023, 1, 0), false},   {D(2023, 1, -3), false},  {D(0, 2, 29), true},  // 1 BC, Julian leap
  };
  for (const Case& c : cases)
    EXPECT_EQ(date.IsValidDate(c.d), c.valid) << c.d.Year << "-" << c.d.Month << "-" << c.d.Day;
}

TEST_F(DateService, JulianDayRoundTrip) {
  for (TDateRec d : {D(2000, 1, 1, 12, 0), D(1582, 10, 4, 23, 59), D(1582, 10, 15, 0, 0), D(-4712, 1, 1, 0, 0),
                     D(9999, 12, 31, 23, 59), D(2024, 2, 29, 13, 7), D(1, 1, 1, 0, 1)}) {
    TDateRec back;
    date.JDToDate(date.DateToJD(d), back);
    EXPECT_EQ(back, d) << d.Year << "-" << d.Month << "-" << d.Day;
  }
  // The day's Julian day number is the floor of its noon.
  EXPECT_EQ(static_cast<long>(date.DateToJD(D(2000, 1, 1, 12, 0))), 2451545);
}

TEST_F(DateService, NextDay) {
  TDateRec d = D(2000, 2, 28, 10, 5);
  date.NextDay(d);
  EXPECT_EQ(d, D(2000, 2, 29, 10, 5));
  d = D(1582, 10, 4, 8, 0);
  date.NextDay(d);
  EXPECT_EQ(d, D(1582, 10, 15, 8, 0));
  d = D(2023, 12, 31, 23, 59);
  date.NextDay(d);
  EXPECT_EQ(d, D(2024, 1, 1, 23, 59));
}

TEST_F(DateService, KnownLunarDates) {
  struct Case {
    TDateRec solar;
    TDateRec lunar;
    bool leap;
    int days;
  } cases[] = {
      {D(2024, 2, 10, 9, 30), D(2024, 1, 1, 9, 30), false, 29},  // 春节 2024
      {D(2024, 2, 9), D(2023, 12, 30), false, 30},              // still the old year
      {D(2024, 1, 15), D(2023, 12, 5), false, 30},              // month 12 before month 1
      {D(2023, 3, 22), D(2023, 2, 1), true, 29},                // 闰二月
      {D(2023, 4, 20), D(2023, 3, 1), false, 29},
      {D(2033, 12, 22), D(2033, 11, 1), true, 29},              // 闰十一月
      {D(2000, 2, 5), D(2000, 1, 1), false, 30},
      {D(1985, 2, 20), D(1985, 1, 1), false, 0},
      {D(1949, 1, 29), D(1949, 1, 1), false, 30},
      {D(1912, 2, 18), D(1912, 1, 1), false, 30},
      {D(1900, 9, 24), D(1900, 8, 1), true, 29},                // 闰八月
      {D(23, 12, 2), D(23, 12, 1), false, 0},                   // 新: renamed month
      {D(239, 12, 13), D(239, 12, 1), false, 0},                // 魏 景初
  };
  for (const Case& c : cases) {
    TDateRec lunar;
    int16_t days = 0;
    bool leap = date.SolarToLunar(c.solar, lunar, days);
    EXPECT_EQ(lunar, c.lunar) << c.solar.Year << "-" << c.solar.Month << "-" << c.solar.Day;
    EXPECT_EQ(leap, c.leap) << c.solar.Year << "-" << c.solar.Month << "-" << c.solar.Day;
    if (c.days) {
      EXPECT_EQ(days, c.days) << c.solar.Year << "-" << c.solar.Month << "-" << c.solar.Day;
    }
    TDateRec again;
    EXPECT_EQ(date.GetLunarDate(c.solar, again), c.leap);
    EXPECT_EQ(again, c.lunar);
  }
  TDateRec lunar;
  int16_t days;
  date.SolarToLunar(D(2000, 1, 1), lunar, days);
  EXPECT_EQ(date.LastDay, 0);
}

TEST_F(DateService, LunarToSolar) {
  TDateRec solar;
  std::string msg;
  ASSERT_TRUE(date.LunarToSolar(D(2024, 1, 1, 9, 30), solar, false, msg));
  EXPECT_EQ(solar, D(2024, 2, 10, 9, 30));
  ASSERT_TRUE(date.LunarToSolar(D(2023, 2, 29, 0, 0), solar, true, msg));  // last day of 闰二月
  EXPECT_EQ(solar, D(2023, 4, 19, 0, 0));
  ASSERT_TRUE(date.LunarToSolar(D(2023, 12, 30), solar, false, msg));
  EXPECT_EQ(solar, D(2024, 2, 9));

  // Lunar dates whose numbers, read as a Gregorian date, give a day whose
  // order key sends the walk the wrong way: a day of the leap month before
  // them (the key puts a leap month after the next month's first days), or
  // a day whose key equals theirs. Found all the same.
  struct Case {
    TDateRec lunar, solar;
  } late[] = {
      {D(10, 11, 1), D(10, 11, 25)},   // 10-11-01 reads 闰十月初六
      {D(15, 12, 30), D(15, 12, 29)},  // 15-12-30 is 正月初一 of 16: equal keys
      {D(238, 12, 1), D(238, 12, 24)}, // 238-12-01 reads 闰十一月初八
  };
  for (const Case& c : late) {
    ASSERT_TRUE(date.LunarToSolar(c.lunar, solar, false, msg)) << c.lunar.Year << "-" << c.lunar.Month;
    EXPECT_EQ(solar, c.solar) << c.lunar.Year << "-" << c.lunar.Month << "-" << c.lunar.Day;
  }
}

TEST_F(DateService, EndsOfTheRange) {
  // Every day of the first and the last year converts to a lunar date and
  // back, the first days of -4712 lying in lunar year -4713.
  for (int y : {MYiDateEx::kMinYear, MYiDateEx::kMaxYear}) {
    TDateRec d = D(y, 1, 1);
    int days = 0;
    while (d.Year == y) {
      TDateRec lunar, back;
      bool leap = date.GetLunarDate(d, lunar);
      ASSERT_TRUE(date.LunarToSolar(lunar, back, leap)) << d.Year << "-" << d.Month << "-" << d.Day;
      EXPECT_EQ(back, d);
      date.NextDay(d);
      ++days;
    }
    EXPECT_GE(days, 365);
  }
  TDateRec lunar;
  date.GetLunarDate(D(-4712, 1, 1), lunar);
  EXPECT_EQ(lunar.Year, -4713);
}

TEST_F(DateService, LunarDatesThatDoNotExist) {
  const std::string kMsg = "不存在这个农历日期，无法转换到公历！";
  struct Case {
    TDateRec lunar;
    bool leap;
    bool outside;  // the date exists, its day lies outside -4712..9999
  } cases[] = {
      {D(2024, 1, 30), false, false},   // 正月 2024 has 29 days
      {D(2023, 3, 1), true, false},     // 2023 repeats month 2, not 3
      {D(2024, 6, 1), true, false},     // 2024 has no leap month
      {D(2024, 0, 1), false, false},    {D(2024, 14, 1), false, false}, {D(2024, 1, 31), false, false},
      {D(2024, 1, 0), false, false},    {D(10000, 1, 1), false, false}, {D(-4713, 6, 1), false, true},
      {D(-4713, 10, 21), false, true},  // -4713-12-31, the day before -4712-01-01
      {D(-4714, 12, 1), false, false},  {D(9999, 12, 29), false, true},  // Gregorian 10000
  };
  for (const Case& c : cases) {
    TDateRec solar;
    std::string msg;
    EXPECT_FALSE(date.LunarToSolar(c.lunar, solar, c.leap, msg)) << c.lunar.Year << "-" << c.lunar.Month;
    EXPECT_EQ(msg, kMsg);
    EXPECT_EQ(date.ErrorText, kMsg);
    EXPECT_EQ(date.LunarOutsideRange, c.outside) << c.lunar.Year << "-" << c.lunar.Month << "-" << c.lunar.Day;
  }
  // A conversion that succeeds clears the flag: the lunar day of
  // -4712-01-01 lies in the year before the range.
  TDateRec solar;
  ASSERT_TRUE(date.LunarToSolar(D(-4713, 10, 22, 12, 0), solar, false));
  EXPECT_EQ(solar, D(-4712, 1, 1, 12, 0));
  EXPECT_FALSE(date.LunarOutsideRange);
}

TEST_F(DateService, SolarTime) {
  TDateRec d = D(2024, 5, 1, 12, 0);
  EXPECT_EQ(date.ToSolarTime(120.0f, d, 2), 0);
  EXPECT_EQ(d, D(2024, 5, 1, 12, 0));
  d = D(2024, 5, 1, 0, 30);
  date.ToSolarTime(105.0f, d, 2);
  EXPECT_EQ(d, D(2024, 4, 30, 23, 30));  // exactly one hour earlier
  d = D(2024, 5, 1, 12, 0);
  date.ToSolarTime(135.0f, d, 2);
  EXPECT_EQ(d, D(2024, 5, 1, 13, 0));

  // True solar time: the equation of time in early November is about +16
  // minutes, in mid-February about -14.
  d = D(2024, 11, 3, 12, 0);
  int e = date.ToSolarTime(120.0f, d, 1);
  EXPECT_NEAR(e, 16.4 * 60, 15);
  EXPECT_EQ(d.Hour, 12);
  EXPECT_EQ(d.Minute, 16);
  EXPECT_EQ(e, static_cast<int>(date.EquationOfTime(D(2024, 11, 3, 12, 0))));
  d = D(2024, 2, 11, 12, 0);
  e = date.ToSolarTime(120.0f, d, 1);
  EXPECT_NEAR(e, -14.2 * 60, 15);
  EXPECT_EQ(d, D(2024, 2, 11, 11, 46));
}

TEST_F(DateService, RoundDigits) {
  EXPECT_EQ(MYiDateEx::RoundDigits(2.5, 0), 2);
  EXPECT_EQ(MYiDateEx::RoundDigits(2.51, 0), 3);
  EXPECT_EQ(MYiDateEx::RoundDigits(-2.5, 0), -3);
  EXPECT_NEAR(MYiDateEx::RoundDigits(116.4049, 2), 116.40, 1e-12);
  EXPECT_NEAR(MYiDateEx::RoundDigits(116.4051, 2), 116.41, 1e-12);
}

TEST_F(DateService, SolarTermsOfAMonth) {
  TDateRec t;
  date.GetJieQi(2024, 2, 1, t);  // 立春 2024
  EXPECT_EQ(t, D(2024, 2, 4, 16, 27));
  date.GetJieQi(2024, 12, 0, t);  // 冬至 2024
  EXPECT_EQ(t, D(2024, 12, 21, 17, 20));
  date.GetJieQi(2024, 1, 1, t);  // 小寒
  EXPECT_EQ(t, D(2024, 1, 6, 4, 49));
}

TEST_F(DateService, MonthOfTheSolarYear) {
  TDateRec lichun;
  date.GetJieQi(2024, 2, 1, lichun);
  TDateRec before = lichun, after = lichun;
  before.Minute -= 1;
  after.Minute += 1;
  TDateRec jie, zhong, next;
  EXPECT_EQ(date.GetMonthJie(before, jie, zhong, next), 2);  // still 丑
  EXPECT_EQ(next, lichun);
  TDateRec xiaohan;
  date.GetJieQi(2024, 1, 1, xiaohan);
  EXPECT_EQ(jie, xiaohan);
  TDateRec dahan;
  date.GetJieQi(2024, 1, 0, dahan);
  EXPECT_EQ(zhong, dahan);

  EXPECT_EQ(date.GetMonthJie(after, jie, zhong, next), 3);  // 寅
  EXPECT_EQ(jie, lichun);
  EXPECT_EQ(date.GetMonthJie(lichun, jie, zhong, next), 3);  // from its own minute
  EXPECT_EQ(jie, lichun);
  // The same at every 节 of a few years, and one minute before each.
  for (int y : {1900, 1987, 2024, 2100}) {
    for (int mo = 1; mo <= 12; ++mo) {
      TDateRec t, prev;
      date.GetJieQi(y, mo, 1, t);
      date.JDToDate(date.DateToJD(t) - 1.0 / 1440, prev);
      int at = date.GetMonthJie(t, jie, zhong, next);
      EXPECT_EQ(jie, t) << y << "-" << mo;
      EXPECT_EQ(date.GetMonthJie(prev, jie, zhong, next), (at + 11) % 12) << y << "-" << mo;
      EXPECT_EQ(next, t) << y << "-" << mo;
    }
  }
  // 大雪 opens 子 (1), 立冬 亥 (0); early January before 小寒 is still 子.
  EXPECT_EQ(date.GetMonthJie(D(2024, 12, 15), jie, zhong, next), 1);
  EXPECT_EQ(date.GetMonthJie(D(2024, 11, 15), jie, zhong, next), 0);
  EXPECT_EQ(date.GetMonthJie(D(2024, 1, 2), jie, zhong, next), 1);
  EXPECT_EQ(jie.Year, 2023);
  EXPECT_EQ(jie.Month, 12);
}

TEST_F(DateService, TermsCountedFromAMoment) {
  TDateRec m = D(2024, 3, 1, 8, 0);  // in the 寅 month (立春 .. 惊蛰)
  TDateRec jie, zhong, next;
  date.GetMonthJie(m, jie, zhong, next);
  TJieQiRec r{};
  ASSERT_TRUE(date.GetJieQiAfter(m, 1, 0, r));
  EXPECT_EQ((TDateRec{r.Year, r.Month, r.Day, r.Hour, r.Minute}), jie);
  EXPECT_EQ(r.Index, 2);
  ASSERT_TRUE(date.GetJieQiAfter(m, 0, 0, r));
  EXPECT_EQ((TDateRec{r.Year, r.Month, r.Day, r.Hour, r.Minute}), zhong);
  EXPECT_EQ(r.Index, 2);
  ASSERT_TRUE(date.GetJieQiAfter(m, 1, 1, r));
  EXPECT_EQ((TDateRec{r.Year, r.Month, r.Day, r.Hour, r.Minute}), next);
  EXPECT_EQ(r.Index, 3);
  ASSERT_TRUE(date.GetJieQiAfter(m, 1, -2, r));  // 小寒 .. 大寒: month 1
  EXPECT_EQ(r.Index, 12);                        // no: two back is 大雪 2023
  EXPECT_EQ(r.Month, 12);
  ASSERT_TRUE(date.GetJieQiAfter(m, 1, -1, r));
  EXPECT_EQ(r.Index, 1);
  ASSERT_TRUE(date.GetJieQiAfter(m, 1, 12, r));  // the same term a year on
  EXPECT_EQ(r.Year, 2025);
  EXPECT_EQ(r.Index, 2);
  // Far counts keep the month number within 1..12.
  for (int k : {100, 500, 1000, 1200, -1200, -777}) {
    ASSERT_TRUE(date.GetJieQiAfter(m, k % 2, k, r)) << k;
    EXPECT_GE(r.Index, 1) << k;
    EXPECT_LE(r.Index, 12) << k;
    EXPECT_EQ(r.Index, ((2 - 1 + k) % 12 + 12) % 12 + 1) << k;
  }
  TJieQiRec untouched{1, 2, 3, 4, 5, 6, 7};
  EXPECT_FALSE(date.GetJieQiAfter(m, 1, 5000, untouched));
  EXPECT_EQ(untouched.Year, 1);
}

TEST_F(DateService, TermsOfAYear) {
  TJieQiRec list[26];
  int n = date.GetYearJieQi(2024, list, 26);
  ASSERT_EQ(n, 24);
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(list[i].Index, i);
    EXPECT_EQ(list[i].Year, 2024);
  }
  EXPECT_EQ(list[24].Year, kJieQiListEnd);
  EXPECT_EQ(list[0].Month, 1);
  EXPECT_EQ(list[0].Day, 6);
  EXPECT_EQ(list[23].Month, 12);
  EXPECT_EQ(list[23].Day, 21);
  std::vector<TJieQiRec> v = date.GetYearJieQi(2024);
  ASSERT_EQ(v.size(), 24u);
  EXPECT_EQ(v[5].Day, list[5].Day);

  // A short list keeps room for the end mark.
  TJieQiRec small[5];
  EXPECT_EQ(date.GetYearJieQi(2024, small, 5), 4);
  EXPECT_EQ(small[4].Year, kJieQiListEnd);
  // Out of range: only the end mark.
  EXPECT_EQ(date.GetYearJieQi(10000, list, 26), 0);
  EXPECT_EQ(list[0].Year, kJieQiListEnd);
  // The ends of the range.
  EXPECT_EQ(date.GetYearJieQi(-4712).size(), 24u);
  EXPECT_EQ(date.GetYearJieQi(9999).size(), 24u);
}

TEST_F(DateService, ChineseNumerals) {
  struct Case {
    int v;
    const char* text;
  } cases[] = {
      {1, "一"},       {9, "九"},           {10, "十"},         {11, "十一"},     {19, "十九"},
      {20, "二十"},    {21, "廿一"},        {29, "廿九"},       {30, "三十"},     {31, "三一"},
      {0, "○○○○"},     {100, "一○○"},       {2024, "二○二四"},  {-10, "前一○"},   {-5, "前五"},
      {-2024, "前二○二四"}, {9999, "九九九九"}, {12345, "九九九九"}, {-32768, "前九九九九"},
  };
  for (const Case& c : cases) EXPECT_EQ(MYiDateEx::NumToChinese(c.v), c.text) << c.v;
}

TEST_F(DateService, CopiesAreIndependent) {
  TDateRec lunar;
  date.GetLunarDate(D(2024, 2, 10), lunar);
  MYiDateEx copy = date;
  TDateRec a, b;
  copy.GetLunarDate(D(1800, 6, 1), a);
  date.GetLunarDate(D(1800, 6, 1), b);
  EXPECT_EQ(a, b);
}

}  // namespace
