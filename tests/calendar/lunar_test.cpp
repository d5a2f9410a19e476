// Solar terms, new moons and the lunar year layout.
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "calendar/eph.h"
#include "calendar/eph0.h"
#include "calendar/lunar.h"

namespace {

class Lunar : public ::testing::Test {
 protected:
  void SetUp() override { ssq.Init(); }
  SSQ_class ssq;
};

constexpr double kJ2000 = 2451545;

// Day number (days from J2000) of a civil date, Julian before 1582-10-15.
int DayNo(int y, int m, int d) { return static_cast<int>(TJDate::JD(y, m, d + 0.5) - kJ2000); }

TEST_F(Lunar, CorrectionTextsExpand) {
  EXPECT_EQ(ssq.NewMoonFix.size(), 16598u);
  EXPECT_EQ(ssq.TermFix.size(), 7567u);
  for (const std::string* s : {&ssq.NewMoonFix, &ssq.TermFix})
    EXPECT_EQ(s->find_first_not_of("012"), std::string::npos);
  EXPECT_EQ(SSQ_class::Unpack("J1a"), "001" "0000000001");
  EXPECT_EQ(SSQ_class::Unpack("tjh2"), "02" "0101" "001001" "2");
  EXPECT_EQ(SSQ_class::Unpack("F"), std::string(10, '0'));
  EXPECT_EQ(SSQ_class::Unpack("A"), std::string(60, '0'));
}

TEST_F(Lunar, MeanNewMoonOfMinus103IsMovedOneDayLater) {
  // The fit row from JD 1683430.5093 gives 1683460.04 for the next month.
  EXPECT_EQ(ssq.Calc(1683460 - kJ2000, "朔"), 1683461 - kJ2000);
  EXPECT_EQ(ssq.Calc(1683460 - 30 - kJ2000, "朔"), 1683431 - kJ2000);
}

TEST_F(Lunar, MeanFitRowStartsAtItsOwnDay) {
  // jd + 14 exactly at the start of the row 1546082.512234: that row's own
  // first month, not the previous row's mean month.
  double jd = 1546082.512234 - 14;
  EXPECT_EQ(ssq.Calc(jd - kJ2000, "朔"), 1546083 - kJ2000);
  // The same for a term row (jd + 7 at 1683430.515601).
  EXPECT_EQ(ssq.Calc(1683430.515601 - 7 - kJ2000, "气"), 1683431 - kJ2000);
}

TEST_F(Lunar, RangesOfTheThreeMethods) {
  // Before the fits and from 1960 on: the full ephemeris.
  auto moonHigh = [](double jd) {
    double k = std::floor((jd + 14 - 2451551) / 29.5306);
    return static_cast<int>(std::floor(SSQ_class::NewMoonHigh(k * 2 * eph::kPi) + 0.5));
  };
  auto termHigh = [](double jd) {
    double k = std::floor((jd + 7 - 2451259) / 365.2422 * 24);
    return static_cast<int>(std::floor(SSQ_class::SolarTermHigh(k * eph::kPi / 12) + 0.5));
  };
  auto moonMean = [](double start, double len, double jd) {
    return static_cast<int>(std::floor(start + len * std::floor((jd + 14 - start) / len) + 0.5) - kJ2000);
  };
  for (double jd : {1457683.0, 1400000.0, 2436935.0, 2451545.0, 2500000.0}) {
    EXPECT_EQ(ssq.Calc(jd - kJ2000, "朔"), moonHigh(jd)) << jd;
  }
  for (double jd : {1640642.0, 1500000.0, 2436935.0, 2460000.0}) {
    EXPECT_EQ(ssq.Calc(jd - kJ2000, "气"), termHigh(jd)) << jd;
  }
  // From JD 1457684 (jd + 14 at the first row's start) the mean months.
  EXPECT_EQ(ssq.Calc(1457698.231017 - 14 - kJ2000, "朔"), moonMean(1457698.231017, 29.53067166, 1457684.231017));
  EXPECT_EQ(ssq.Calc(1500000 - kJ2000, "朔"), moonMean(1457698.231017, 29.53067166, 1500000));
  // The corrected low-precision values from the closing day to 1959.
  for (double jd : {1947168.0 - 14, 2000000.0, 2436934.0}) {
    double k = std::floor((jd + 14 - 2451551) / 29.5306);
    int low = static_cast<int>(std::floor(SSQ_class::NewMoonLow(k * 2 * eph::kPi) + 0.5));
    EXPECT_LE(std::abs(ssq.Calc(jd - kJ2000, "朔") - low), 1) << jd;
  }
}

TEST_F(Lunar, HistoricalDaysDifferFromAstronomyWhereTheCorrectionsSaySo) {
  // Every correction character is applied: the corrected range yields days
  // one away from the low-precision day exactly where the text holds 1 or 2.
  // The text belongs to the series' days with pi to double precision.
  int moved = 0;
  const double f2 = 1947168 - 14;
  for (size_t i = 0; i < 2000; ++i) {
    double jd = f2 + 29.5306 * i + 10;
    double k = std::floor((jd + 14 - 2451551) / 29.5306);
    int low = static_cast<int>(std::floor(SSQ_class::NewMoonLow(k * 2 * eph::kPiFull) + 0.5));
    char c = ssq.NewMoonFix[static_cast<size_t>(std::floor((jd - f2) / 29.5306))];
    int want = low + (c == '1' ? 1 : c == '2' ? -1 : 0);
    EXPECT_EQ(ssq.Calc(jd - kJ2000, "朔"), want) << jd;
    moved += (want != low);
  }
  EXPECT_GT(moved, 0);
}

// New moons of 619..1959 whose low-precision moment lies within a minute
// of Beijing midnight, on the day the calendars of their time began the
// month (Julian dates before 1582).
TEST_F(Lunar, NewMoonsNearMidnightOf619To1959FallOnTheHistoricalDay) {
  struct Case {
    int y, m, d;
  } cases[] = {{628, 12, 1},  {649, 1, 19},   {823, 11, 7},  {1007, 8, 16},
               {1215, 6, 29}, {1650, 11, 23}, {1771, 8, 10}};
  for (const Case& c : cases) {
    const int day = DayNo(c.y, c.m, c.d);
    EXPECT_EQ(ssq.Calc(day, "朔"), day) << c.y << "-" << c.m << "-" << c.d;
    ssq.CalcYear(day);
    bool starts = false;
    for (int i = 0; i < 15; ++i) starts |= ssq.NewMoonDay[i] == day;
    EXPECT_TRUE(starts) << c.y << "-" << c.m << "-" << c.d;
    // With the calendar's pi the corrected series would name another day.
    const double jd = day + kJ2000, f2 = 1947168 - 14;
    const double k = std::floor((jd + 14 - 2451551) / 29.5306);
    const char fix = ssq.NewMoonFix[static_cast<size_t>(std::floor((jd - f2) / 29.5306))];
    const int truncated = static_cast<int>(std::floor(SSQ_class::NewMoonLow(k * 2 * eph::kPi) + 0.5)) +
                          (fix == '1' ? 1 : fix == '2' ? -1 : 0);
    EXPECT_NE(truncated, day) << c.y << "-" << c.m << "-" << c.d;
  }
}

// Outside the corrected range the days come from the full ephemeris with
// the calendar's pi (3.14159265). These new moons and terms lie within a
// few minutes of Beijing midnight, where the longitude count k times the
// difference to pi at double precision (about 3.6e-9 rad per half turn)
// moves the moment across it: with the full value each would fall a day
// later or earlier. Before the mean fits (new moons before -721, terms
// before -221) and from 1960 to 9999.
TEST_F(Lunar, FullEphemerisDaysTakeTheCalendarsPi) {
  struct Case {
    const char* kind;
    int y, m, d;
  } cases[] = {
      {"朔", -4682, 2, 7},   {"朔", -3373, 10, 19}, {"朔", -1588, 7, 27},  {"朔", -742, 5, 7},
      {"朔", 3241, 10, 26},  {"朔", 5299, 11, 27},  {"朔", 8543, 3, 15},   {"朔", 9986, 10, 25},
      {"气", -4708, 2, 10},  {"气", -3706, 1, 3},   {"气", -2178, 10, 26}, {"气", -292, 7, 13},
      {"气", 2633, 1, 5},    {"气", 6177, 10, 19},  {"气", 8880, 1, 1},    {"气", 9999, 10, 14},
  };
  for (const Case& c : cases) {
    const bool moon = std::string(c.kind) == "朔";
    const int day = DayNo(c.y, c.m, c.d);
    const double jd = day + kJ2000;
    EXPECT_EQ(ssq.Calc(day, c.kind), day) << c.kind << " " << c.y << "-" << c.m << "-" << c.d;
    ssq.CalcYear(day);
    bool found = false;
    if (moon) {
      for (int i = 0; i < 15; ++i) found |= ssq.NewMoonDay[i] == day;
    } else {
      for (int i = 0; i < 25; ++i) found |= ssq.TermDay[i] == day;
    }
    EXPECT_TRUE(found) << c.kind << " " << c.y << "-" << c.m << "-" << c.d;
    // The same series with pi to double precision names another day.
    double full;
    if (moon) {
      const double k = std::floor((jd + 14 - 2451551) / 29.5306);
      full = SSQ_class::NewMoonHigh(k * 2 * eph::kPiFull);
    } else {
      const double k = std::floor((jd + 7 - 2451259) / 365.2422 * 24);
      full = SSQ_class::SolarTermHigh(k * eph::kPiFull / 12);
    }
    EXPECT_NE(static_cast<int>(std::floor(full + 0.5)), day) << c.kind << " " << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST_F(Lunar, EveryMonthOf619To1959HasTwentyNineOrThirtyDays) {
  const int first = DayNo(619, 1, 1), last = DayNo(1959, 12, 31);
  int months = 0;
  for (int d = first; d <= last; d += 120) {
    ssq.CalcYear(d);
    for (int i = 0; i < 14; ++i) {
      if (ssq.NewMoonDay[i] < first || ssq.NewMoonDay[i + 1] > last) continue;
      ASSERT_TRUE(ssq.MonthLen[i] == 29 || ssq.MonthLen[i] == 30)
          << "month from day " << ssq.NewMoonDay[i] << " has " << ssq.MonthLen[i] << " days";
      ++months;
    }
  }
  EXPECT_GT(months, 16000);
}

// The solar terms of the corrected range (1645..1959) lie far enough from
// Beijing midnight that the series' day is the same with the calendar's pi
// and with pi to double precision: every term, both ways.
TEST_F(Lunar, CorrectedTermsAreTheSameWithEitherPi) {
  const double f2 = 2322147.76 - 7;
  int checked = 0;
  for (double jd = f2; jd < 2436935; jd += 15.2184 / 4) {
    double k = std::floor((jd + 7 - 2451259) / 365.2422 * 24);
    size_t idx = static_cast<size_t>(std::floor((jd - f2) / 365.2422 * 24));
    ASSERT_LT(idx, ssq.TermFix.size());
    int fix = ssq.TermFix[idx] == '1' ? 1 : ssq.TermFix[idx] == '2' ? -1 : 0;
    int truncated = static_cast<int>(std::floor(SSQ_class::SolarTermLow(k * eph::kPi / 12) + 0.5)) + fix;
    int full = static_cast<int>(std::floor(SSQ_class::SolarTermLow(k * eph::kPiFull / 12) + 0.5)) + fix;
    EXPECT_EQ(truncated, full) << jd;
    EXPECT_EQ(ssq.Calc(jd - kJ2000, "气"), truncated) << jd;
    ++checked;
  }
  EXPECT_GT(checked, 7500 * 4);
}

TEST_F(Lunar, YearWithoutLeapMonth) {
  // Winter solstice 2023 to winter solstice 2024: twelve months.
  ssq.CalcYear((DayNo(2024, 6, 1)));
  EXPECT_EQ(ssq.Leap, 0);
  const int want[14] = {11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(ssq.MonthNo[i], want[i]) << i;
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(ssq.MonthLen[i], ssq.NewMoonDay[i + 1] - ssq.NewMoonDay[i]);
    EXPECT_TRUE(ssq.MonthLen[i] == 29 || ssq.MonthLen[i] == 30);
  }
  EXPECT_LE(ssq.NewMoonDay[0], ssq.TermDay[0]);
  EXPECT_GT(ssq.NewMoonDay[1], ssq.TermDay[0]);
}

TEST_F(Lunar, YearWithLeapMonth) {
  // 2023 has a leap second month (from 2023-03-22).
  ssq.CalcYear((DayNo(2023, 6, 1)));
  ASSERT_GT(ssq.Leap, 0);
  EXPECT_EQ(ssq.NewMoonDay[ssq.Leap] + kJ2000, DayNo(2023, 3, 22) + kJ2000);
  EXPECT_EQ(ssq.MonthNo[ssq.Leap], 2);
  EXPECT_EQ(ssq.MonthNo[ssq.Leap - 1], 2);
  EXPECT_EQ(ssq.MonthNo[ssq.Leap + 1], 3);
}

TEST_F(Lunar, OldErasNumberTheirLongMonthAndMarkNoLeap) {
  // Counted from -721 and -479 the long month closing a year is 13 (after
  // 12, before the next year's 1); counted from -220 it is a second 10
  // (before the next year's first month, also 10).
  bool saw13 = false, sawDoubleTen = false;
  for (int y = -721; y <= -104; ++y) {
    ssq.CalcYear(DayNo(y, 6, 1));
    EXPECT_EQ(ssq.Leap, 0) << y;
    for (int i = 0; i < 14; ++i) {
      ASSERT_GE(ssq.MonthNo[i], 1) << y;
      ASSERT_LE(ssq.MonthNo[i], 13) << y;
      if (ssq.MonthNo[i] == 13) {
        saw13 = true;
        EXPECT_LT(y, -219) << y;
        if (i > 0) {
          EXPECT_EQ(ssq.MonthNo[i - 1], 12) << y;
        }
        if (i < 13) {
          EXPECT_EQ(ssq.MonthNo[i + 1], 1) << y;
        }
      }
      if (i < 13 && ssq.MonthNo[i] == 10 && ssq.MonthNo[i + 1] == 10) {
        sawDoubleTen = true;
        EXPECT_GT(y, -222) << y;
      }
    }
  }
  EXPECT_TRUE(saw13);
  EXPECT_TRUE(sawDoubleTen);
}

TEST_F(Lunar, FirstOldEraYearCountsItsEarlyMonths) {
  // The months of early -721 lie before that year's era start; they are
  // counted by the same rule carried back a year and get sound numbers.
  for (int m = 1; m <= 12; ++m) {
    ssq.CalcYear((DayNo(-721, m, 1)));
    for (int i = 0; i < 14; ++i) {
      EXPECT_GE(ssq.MonthNo[i], 1) << m;
      EXPECT_LE(ssq.MonthNo[i], 13) << m;
    }
  }
}

TEST_F(Lunar, RenamedMonthsOf23And239) {
  // The months beginning 23-12-02 and 239-12-13 (Julian) are both 12.
  for (double jd : {1729794.0, 1808699.0}) {
    int d = static_cast<int>(jd - kJ2000);
    ssq.CalcYear(d);
    int b = 0;
    while (b < 13 && ssq.NewMoonDay[b + 1] <= d) ++b;
    EXPECT_EQ(ssq.NewMoonDay[b], d);
    EXPECT_EQ(ssq.MonthNo[b], 12) << jd;
  }
}

TEST_F(Lunar, MemoNeverChangesAResult) {
  // A warm instance laying out years in a scrambled order against a fresh
  // one for each year.
  for (int i = 0; i < 400; ++i) {
    int d = (DayNo(-800 + (i * 7919) % 3000, 1 + i % 12, 1 + i % 28));
    ssq.CalcYear(d);
    SSQ_class fresh;
    fresh.Init();
    fresh.CalcYear(d);
    ASSERT_EQ(ssq.Leap, fresh.Leap) << d;
    for (int j = 0; j < 14; ++j) ASSERT_EQ(ssq.MonthNo[j], fresh.MonthNo[j]) << d;
    for (int j = 0; j < 25; ++j) ASSERT_EQ(ssq.TermDay[j], fresh.TermDay[j]) << d;
    for (int j = 0; j < 15; ++j) ASSERT_EQ(ssq.NewMoonDay[j], fresh.NewMoonDay[j]) << d;
  }
}

}  // namespace
