// The lunar year as the date service names its days and lists its months:
// the edges of the old calendars in 722 BC and of the 武周 calendar
// (689..700), and a walk over every month from -721 to 9999.
#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "calendar/yidateex.h"

// Failures show dates as Y-M-D h:m.
void PrintTo(const TDateRec& d, std::ostream* os) {
  *os << d.Year << "-" << d.Month << "-" << d.Day << " " << d.Hour << ":" << d.Minute;
}

namespace {

TDateRec D(int y, int m, int d, int h = 12, int mi = 0) {
  return TDateRec{static_cast<int16_t>(y), static_cast<int16_t>(m), static_cast<int16_t>(d),
                  static_cast<int16_t>(h), static_cast<int16_t>(mi)};
}

std::string Text(const TDateRec& d) {
  return std::to_string(d.Year) + "-" + std::to_string(d.Month) + "-" + std::to_string(d.Day);
}

struct LunarRow {
  TDateRec solar;  // Julian calendar
  int year, month, day;
  bool leap;
};

// The first month of the old calendars (周正, counted from -721) holds the
// winter solstice of -722 and is 正月 of -721 on every day, before the
// solstice too. Under 武周 the year begins at 正月, the 子 month, and holds
// 腊月 (the 丑 month, numbered 12) and 一月 (the 寅 month, numbered 1)
// after it; 700 goes back to the old count after its 十月, so it ends with
// 十一月 and 十二月 and 701 begins at the 寅 month.
const LunarRow kEdges[] = {
    {D(-722, 12, 16), -722, 10, 29, false}, {D(-722, 12, 17), -721, 1, 1, false},
    {D(-722, 12, 27), -721, 1, 11, false},  {D(-722, 12, 28), -721, 1, 12, false},
    {D(-721, 1, 16), -721, 2, 1, false},    {D(689, 12, 17), 689, 10, 30, false},
    {D(689, 12, 18), 690, 1, 1, false},     {D(690, 1, 16), 690, 12, 1, false},
    {D(690, 2, 15), 690, 1, 1, false},      {D(690, 12, 5), 690, 10, 29, false},
    {D(690, 12, 6), 691, 1, 1, false},      {D(690, 12, 17), 691, 1, 12, false},
    {D(690, 12, 18), 691, 1, 13, false},    {D(691, 1, 5), 691, 12, 1, false},
    {D(691, 2, 4), 691, 1, 1, false},       {D(698, 1, 18), 698, 12, 1, true},
    {D(699, 11, 27), 700, 1, 1, false},     {D(700, 1, 26), 700, 1, 1, false},
    {D(700, 11, 15), 700, 10, 1, false},    {D(700, 12, 15), 700, 11, 1, false},
    {D(701, 1, 14), 700, 12, 1, false},     {D(701, 2, 13), 701, 1, 1, false},
};

TEST(LunarYear, DaysAtTheEdgesOf722BCAndOfWuZhou) {
  MYiDateEx date;
  for (const LunarRow& r : kEdges) {
    TDateRec lunar;
    int16_t days;
    const bool leap = date.SolarToLunar(r.solar, lunar, days);
    EXPECT_EQ(lunar, D(r.year, r.month, r.day)) << Text(r.solar) << " gives " << Text(lunar);
    EXPECT_EQ(leap, r.leap) << Text(r.solar);
  }
  // The days of 正月 before the solstice of -722 are entered as -721.
  for (int day = 1; day <= 11; ++day) {
    TDateRec solar;
    ASSERT_TRUE(date.LunarToSolar(D(-721, 1, day), solar, false)) << day;
    EXPECT_EQ(solar, D(-722, 12, 16 + day)) << day;
  }
  // 天授二年 begins on 690-12-06 and its days stay in 691 through 腊月.
  TDateRec solar;
  ASSERT_TRUE(date.LunarToSolar(D(691, 1, 1), solar, false));
  EXPECT_EQ(solar, D(690, 12, 6));
  ASSERT_TRUE(date.LunarToSolar(D(691, 12, 30), solar, false));
  EXPECT_EQ(solar, D(691, 2, 3));
}

TEST(LunarYear, ListingsAtTheEdges) {
  MYiDateEx date;
  struct Row {
    int month;
    bool leap;
    int days;
    TDateRec start;
  };
  auto expect = [&](int year, size_t at, const Row& want) {
    std::vector<TLunarMonth> months = date.LunarYearMonths(year);
    const size_t i = at == SIZE_MAX ? months.size() - 1 : at;
    ASSERT_LT(i, months.size()) << year;
    const TLunarMonth& m = months[i];
    EXPECT_EQ(m.Month, want.month) << year << " #" << i;
    EXPECT_EQ(m.Leap, want.leap) << year << " #" << i;
    EXPECT_EQ(m.Days, want.days) << year << " #" << i;
    EXPECT_EQ(m.Start, want.start) << year << " #" << i << " starts " << Text(m.Start);
  };
  expect(-722, SIZE_MAX, {10, false, 29, D(-722, 11, 18, 0)});
  expect(-721, 0, {1, false, 30, D(-722, 12, 17, 0)});
  expect(689, SIZE_MAX, {10, false, 30, D(689, 11, 18, 0)});
  expect(690, 0, {1, false, 29, D(689, 12, 18, 0)});
  expect(690, 1, {12, false, 30, D(690, 1, 16, 0)});
  expect(690, SIZE_MAX, {10, false, 29, D(690, 11, 7, 0)});
  expect(691, 0, {1, false, 30, D(690, 12, 6, 0)});
  expect(691, 1, {12, false, 30, D(691, 1, 5, 0)});
  expect(691, 2, {1, false, 30, D(691, 2, 4, 0)});
  expect(698, 2, {12, true, 29, D(698, 1, 18, 0)});
  expect(700, 0, {1, false, 30, D(699, 11, 27, 0)});
  expect(700, SIZE_MAX, {12, false, 30, D(701, 1, 14, 0)});
  expect(701, 0, {1, false, 29, D(701, 2, 13, 0)});
  EXPECT_EQ(date.LunarYearMonths(700).size(), 15u);  // 正 腊 一 .. 七 闰七 八 九 十 十一 十二
  EXPECT_TRUE(date.LunarYearMonths(MYiDateEx::kMinYear - 1).empty());
  EXPECT_TRUE(date.LunarYearMonths(MYiDateEx::kMaxYear + 1).empty());
}

// Years whose listing holds two months of one number (and leap flag): the
// program's numbering of the old calendars from the -220 era on (a second 10,
// and 10 and 11 again where that era begins), the second 十二月 of 23 and
// 239, 武周's 正月 and 一月 and the two 十二月 of 700, and 762's 四月 and
// 五月 before and after the 巳 month.
bool MayRepeatAMonth(int year) {
  return (year >= -221 && year <= -104) || year == 23 || year == 239 || (year >= 690 && year <= 700) ||
         year == 762;
}

// Every month of every lunar year from -721 to 9999: the listings join day
// to day, every day of a listed month has that month's lunar date, and its
// first, middle and last day are entered back to the same day (a lunar date
// that two months of one year share is entered to one of them).
TEST(LunarYear, EveryMonthFromMinus721To9999) {
  MYiDateEx date;
  // Julian day numbers: the Julian day of the day's noon.
  auto dayNumber = [&](const TDateRec& d) {
    return static_cast<int64_t>(std::floor(date.DateToJD(D(d.Year, d.Month, d.Day))));
  };
  const int64_t lastDay = dayNumber(D(MYiDateEx::kMaxYear, 12, 31));
  int64_t nextDay = 0;  // first day after the previous year's listing
  int months = 0, days = 0, entered = 0, shared = 0;
  for (int year = -721; year <= MYiDateEx::kMaxYear; ++year) {
    const std::vector<TLunarMonth> list = date.LunarYearMonths(year);
    // Years of a changed year start are short (761: ten months) or long
    // (700: fifteen).
    ASSERT_GE(list.size(), 10u) << year;
    ASSERT_LE(list.size(), 15u) << year;
    std::map<std::pair<int, bool>, int> named;
    for (const TLunarMonth& m : list) ++named[{m.Month, m.Leap}];
    for (const TLunarMonth& m : list) {
      const int64_t startDay = dayNumber(m.Start);
      if (year > -721) {
        ASSERT_EQ(startDay, nextDay) << year << " month " << m.Month << " starts " << Text(m.Start);
      }
      // The mean new moons change fit rows on 237-02-12, where the 景初
      // calendar began: the month before has 28 days.
      const bool shortMonth = year == 236 && m.Month == 12;
      ASSERT_TRUE(m.Days == 29 || m.Days == 30 || (shortMonth && m.Days == 28)) << year << " month " << m.Month;
      const bool twin = named[{m.Month, m.Leap}] > 1;
      if (twin) {
        ASSERT_TRUE(MayRepeatAMonth(year)) << year << " repeats month " << m.Month;
      }
      for (int k = 1; k <= m.Days; ++k) {
        TDateRec solar;
        date.JDToDate(static_cast<double>(startDay + k - 1) + 1.0 / 86400, solar);
        TDateRec lunar;
        int16_t len;
        const bool leap = date.SolarToLunar(solar, lunar, len);
        ASSERT_EQ(lunar, D(year, m.Month, k)) << Text(solar) << " reads " << Text(lunar);
        ASSERT_EQ(leap, m.Leap) << Text(solar);
        ASSERT_EQ(len, m.Days) << Text(solar);
        ++days;
        if ((k != 1 && k != 15 && k != m.Days) || startDay + k - 1 > lastDay) continue;
        TDateRec back;
        ASSERT_TRUE(date.LunarToSolar(lunar, back, leap)) << Text(solar) << " as " << Text(lunar);
        if (twin) {
          TDateRec again;
          ASSERT_EQ(date.GetLunarDate(back, again), leap);
          ASSERT_EQ(again, lunar) << Text(solar) << " entered as " << Text(back);
          ++shared;
        } else {
          ASSERT_EQ(back, solar) << Text(lunar) << (leap ? " leap" : "");
        }
        ++entered;
      }
      nextDay = startDay + m.Days;
      ++months;
    }
  }
  // The listings cover the days -722-12-17 (Julian) .. 10000-01-27
  // (Gregorian) whole.
  EXPECT_EQ(months, 132602);
  EXPECT_EQ(days, 3915814);
  EXPECT_GT(entered, 3 * months - 100);
  EXPECT_GT(shared, 0);
}

}  // namespace
