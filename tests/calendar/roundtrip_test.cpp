// Gregorian -> lunar -> Gregorian for every day 1900..2100 and 619..1959,
// and every lunar date of 1900..2100 converts back exactly when it exists.
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "calendar/yidateex.h"

namespace {

TEST(RoundTrip, EveryDay1900To2100) {
  MYiDateEx date;
  std::set<std::tuple<int, int, int, bool>> seen;
  TDateRec d{1900, 1, 1, 8, 30};
  int days = 0, leapDays = 0;
  while (d.Year <= 2100) {
    TDateRec lunar, back;
    int16_t len;
    bool leap = date.SolarToLunar(d, lunar, len);
    ASSERT_GE(lunar.Day, 1);
    ASSERT_LE(lunar.Day, len);
    ASSERT_TRUE(date.LunarToSolar(lunar, back, leap))
        << d.Year << "-" << d.Month << "-" << d.Day << " lunar " << lunar.Year << "-" << lunar.Month << "-"
        << lunar.Day << (leap ? " leap" : "");
    ASSERT_EQ(back, d) << "lunar " << lunar.Year << "-" << lunar.Month << "-" << lunar.Day;
    seen.emplace(lunar.Year, lunar.Month, lunar.Day, leap);
    leapDays += leap;
    ++days;
    date.NextDay(d);
  }
  EXPECT_EQ(days, 73414);
  EXPECT_GT(leapDays, 70 * 29);

  // The lunar dates that may not exist (day 30, any leap month) of every
  // whole lunar year in the range: they convert exactly when some day had
  // them.
  for (int y = 1901; y <= 2099; ++y) {
    for (int m = 1; m <= 12; ++m) {
      for (auto [day, leap] : {std::pair{30, false}, std::pair{1, true}, std::pair{30, true}}) {
        TDateRec lunar{static_cast<int16_t>(y), static_cast<int16_t>(m), static_cast<int16_t>(day), 0, 0}, back;
        bool exists = seen.count({y, m, day, leap}) > 0;
        EXPECT_EQ(date.LunarToSolar(lunar, back, leap), exists) << y << "-" << m << "-" << day << leap;
      }
    }
  }
}

// The centuries whose days come from the corrected low-precision series
// (Julian dates before 1582-10-15). Two spans are left out of the round
// trip: the 武周 calendar (689-12-18 to 700) named the 子 month 正月 and
// the 寅 month 一月, and 761-12-02 to 762 counted from the 子 month and
// went back to the old count at the 巳 month; there two months of one
// lunar year share a number, so a lunar date can name two days. Their
// months still have 29 or 30 days.
TEST(RoundTrip, EveryDay619To1959) {
  MYiDateEx date;
  const double wuZhou = date.DateToJD({689, 12, 18, 8, 30}), wuZhouEnd = date.DateToJD({701, 1, 1, 8, 30});
  const double suZong = date.DateToJD({761, 12, 2, 8, 30}), suZongEnd = date.DateToJD({762, 6, 1, 8, 30});
  TDateRec d{619, 1, 1, 8, 30};
  int days = 0, checked = 0;
  while (d.Year <= 1959) {
    TDateRec lunar, back;
    int16_t len;
    bool leap = date.SolarToLunar(d, lunar, len);
    ASSERT_TRUE(len == 29 || len == 30) << d.Year << "-" << d.Month << "-" << d.Day;
    ASSERT_GE(lunar.Day, 1);
    ASSERT_LE(lunar.Day, len);
    const double jd = date.DateToJD(d);
    if ((jd < wuZhou || jd >= wuZhouEnd) && (jd < suZong || jd >= suZongEnd)) {
      ASSERT_TRUE(date.LunarToSolar(lunar, back, leap))
          << d.Year << "-" << d.Month << "-" << d.Day << " lunar " << lunar.Year << "-" << lunar.Month << "-"
          << lunar.Day << (leap ? " leap" : "");
      ASSERT_EQ(back, d) << "lunar " << lunar.Year << "-" << lunar.Month << "-" << lunar.Day;
      ++checked;
    }
    ++days;
    date.NextDay(d);
  }
  // Julian 619-01-01 to Gregorian 1959-12-31, the ten days of 1582 left out.
  EXPECT_EQ(days, 489787);
  EXPECT_EQ(checked, days - 4032 - 181);
}

}  // namespace
