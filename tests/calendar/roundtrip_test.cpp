// Gregorian -> lunar -> Gregorian for every day 1900..2100, and every lunar
// date of those years converts back exactly when it exists.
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

}  // namespace
