// The ephemeris: series tables, calendar dates and Julian days, delta T.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "calendar/eph.h"
#include "calendar/eph_tables.h"

namespace {

using eph::EarthLonSeries;
using eph::MoonLonSeries;

// A published sample term and the number of decimals each value is given to.
struct SampleTerm {
  const eph::SeriesTable* series;
  int width;
  int term;
  std::vector<double> values;
  std::vector<int> decimals;
};

TEST(Ephemeris, TablesReproduceTheSampleTerms) {
  const SampleTerm samples[] = {
      {&EarthLonSeries[0], 3, 0, {17534704567, 0, 0}, {0, 0, 0}},
      {&EarthLonSeries[0], 3, 1, {334165646, 4.669256804, 6283.075849991}, {0, 9, 9}},
      {&EarthLonSeries[0], 3, 2, {3489428, 4.6261024, 12566.1517}, {0, 7, 4}},
      {&EarthLonSeries[0], 3, 3, {349706, 2.744118, 5753.384885}, {0, 6, 6}},
      {&EarthLonSeries[1], 3, 0, {62833196674749, 0, 0}, {0, 0, 0}},
      {&MoonLonSeries[0], 6, 0, {22639.586, 0.78475822, 8328.691424623, 1.5229241, 25.0719, -0.123598},
       {3, 8, 9, 7, 4, 6}},
      {&MoonLonSeries[0], 6, 1, {4586.438, 0.1873974, 7214.06286536, -2.184756, -18.86, 0.0828},
       {3, 7, 8, 6, 2, 4}},
      {&MoonLonSeries[1], 6, 0, {1.6768, 4.66926, 628.301955, -0.0266, 0.1, -0.005}, {4, 5, 6, 4, 1, 3}},
  };
  for (const SampleTerm& s : samples) {
    for (size_t i = 0; i < s.values.size(); ++i) {
      double got = s.series->data[s.term * s.width + i];
      // Half a unit of the last decimal shown, and a hair for binary rounding.
      double tol = 0.5 * std::pow(10.0, -s.decimals[i]) * (1 + 1e-9) + 1e-12 * std::fabs(got);
      EXPECT_NEAR(got, s.values[i], tol) << "term " << s.term << " value " << i;
    }
  }
}

TEST(Ephemeris, TablesHoldTheirCountsLargestFirst) {
  const int earth[6] = {186, 114, 60, 8, 4, 4};
  const int moon[4] = {442, 149, 34, 2};
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(EarthLonSeries[i].count, earth[i] * 3) << "L" << i;
    for (int j = 1; j < earth[i]; ++j)
      EXPECT_GE(std::fabs(EarthLonSeries[i].data[3 * (j - 1)]), std::fabs(EarthLonSeries[i].data[3 * j]));
  }
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(MoonLonSeries[i].count, moon[i] * 6) << "ML" << i;
    for (int j = 1; j < moon[i]; ++j)
      EXPECT_GE(std::fabs(MoonLonSeries[i].data[6 * (j - 1)]), std::fabs(MoonLonSeries[i].data[6 * j]));
  }
}

TEST(Ephemeris, JulianDaysOfTheCalendarReform) {
  EXPECT_DOUBLE_EQ(TJDate::JD(1582, 10, 15), 2299160.5);
  EXPECT_DOUBLE_EQ(TJDate::JD(1582, 10, 4), 2299159.5);
  EXPECT_DOUBLE_EQ(TJDate::JD(2000, 1, 1.5), 2451545.0);  // J2000.0
  EXPECT_DOUBLE_EQ(TJDate::JD(-4712, 1, 1.5), 0.0);

  TJDate d;
  d.FromJD(2299160.5);
  EXPECT_EQ(d.Y, 1582);
  EXPECT_EQ(d.M, 10);
  EXPECT_EQ(d.D, 15);
  d.FromJD(2299159.5);
  EXPECT_EQ(d.D, 4);
  d.FromJD(2451545.0);
  EXPECT_EQ(d.Y, 2000);
  EXPECT_EQ(d.M, 1);
  EXPECT_EQ(d.D, 1);
  EXPECT_EQ(d.h, 12);

  TJDate fresh;
  EXPECT_DOUBLE_EQ(fresh.ToJD(), 2451545.0);
}

TEST(Ephemeris, RoundingToTheMinute) {
  struct Case {
    int y, mo, d, h, mi;
    double sec;
    TDateRec want;
  } cases[] = {
      {2024, 3, 5, 10, 20, 30.4, {2024, 3, 5, 10, 20}},  // 30 s keeps the minute
      {2024, 3, 5, 10, 20, 31.4, {2024, 3, 5, 10, 21}},  // 31 s rounds up
      {2023, 12, 31, 23, 59, 31.4, {2024, 1, 1, 0, 0}},  // carries into the year
      {2024, 2, 28, 23, 59, 45, {2024, 2, 29, 0, 0}},    // leap day
      {2023, 2, 28, 23, 59, 45, {2023, 3, 1, 0, 0}},
      {1582, 10, 4, 23, 59, 50, {1582, 10, 15, 0, 0}},   // across the reform
      {2024, 3, 5, 10, 59, 59, {2024, 3, 5, 11, 0}},
  };
  TJDate j;
  for (const Case& c : cases) {
    double jd = TJDate::JD(c.y, c.mo, c.d + (c.h + (c.mi + c.sec / 60) / 60) / 24);
    TDateRec got = j.ToDateHM(jd);
    EXPECT_EQ(got, c.want) << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.sec;
  }
}

TEST(Ephemeris, DeltaT) {
  EXPECT_NEAR(eph::DeltaTYear(2015), 69, 1e-9);
  EXPECT_NEAR(eph::DeltaTYear(1900), -2.3, 1e-9);  // a row's start gives its a
  EXPECT_NEAR(eph::DeltaTYear(2000), 63.87, 1e-9);
  // Continuous where the blend meets the parabola, which holds beyond.
  EXPECT_NEAR(eph::DeltaTYear(2115 - 1e-7), eph::DeltaTYear(2115 + 1e-7), 1e-4);
  EXPECT_NEAR(eph::DeltaTYear(2115), eph::DeltaTExtrap(2115, 31), 1e-9);
  EXPECT_DOUBLE_EQ(eph::DeltaTYear(2500), eph::DeltaTExtrap(2500, 31));
  // Before -4000 the first row's cubic goes on: u = 10 (-5000 + 4000) / 3500.
  double u = -20.0 / 7;
  EXPECT_NEAR(eph::DeltaTYear(-5000), 108371.7 - 13036.8 * u + 392.0 * u * u, 1e-6);
  EXPECT_NEAR(eph::DeltaTDays(0), eph::DeltaTYear(2000) / 86400, 1e-15);
}

TEST(Ephemeris, AngleReduction) {
  EXPECT_DOUBLE_EQ(eph::NormRadPm(-eph::kPi), eph::kPi);
  EXPECT_DOUBLE_EQ(eph::NormRadPm(eph::kPi), eph::kPi);
  EXPECT_NEAR(eph::NormRadPm(3 * eph::kPi2 + 0.25), 0.25, 1e-12);
  EXPECT_NEAR(eph::NormRad(-0.25), eph::kPi2 - 0.25, 1e-12);
  EXPECT_NEAR(eph::NormRad(-3 * eph::kPi2 - 0.25), eph::kPi2 - 0.25, 1e-12);
  EXPECT_EQ(eph::FloorInt(-0.5), -1);
  EXPECT_EQ(eph::FloorInt(2.999), 2);
}

TEST(Ephemeris, EquationOfTimeThroughTheYear) {
  // Apparent minus mean time: about -14.2 min in mid-February, +16.4 min in
  // early November, near zero mid-April and mid-June (t at 2024, TT).
  struct Case {
    double jd, minutes, tol;
  } cases[] = {
      {TJDate::JD(2024, 2, 11.5), -14.2, 0.2},
      {TJDate::JD(2024, 11, 3.5), 16.4, 0.2},
      {TJDate::JD(2024, 4, 15.5), 0.0, 0.5},
      {TJDate::JD(2024, 6, 13.5), 0.0, 0.5},
  };
  for (const Case& c : cases) {
    double t = (c.jd - 2451545) / 36525;
    EXPECT_NEAR(eph::EquationOfTimeT(t) * 1440, c.minutes, c.tol) << c.jd;
  }
}

TEST(Ephemeris, FastSolversAgreeWithThePreciseOnes) {
  // Within a few minutes, which is why the precise form is needed only near
  // midnight.
  for (int k = -300; k <= 300; k += 7) {
    double ws = k * eph::kPi / 12;
    EXPECT_NEAR(eph::SunLongitudeTimeFast(ws) * 36525, eph::SunLongitudeTime(ws) * 36525, 10.0 / 1440) << k;
    double wm = k * eph::kPi2;
    EXPECT_NEAR(eph::MoonSunElongationTimeFast(wm) * 36525, eph::MoonSunElongationTime(wm) * 36525,
                10.0 / 1440)
        << k;
  }
}

}  // namespace
