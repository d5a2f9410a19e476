// The calendar's truncated series against an independent high-precision
// reference (astronomy-engine, see tools/calfixture): every solar term and
// new moon of 1900..2100.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calendar/eph.h"
#include "calendar/lunar.h"
#include "calendar/yidateex.h"
#include "testutil.h"

namespace {

struct RefTerm {
  int year, index;
  double jd;  // Beijing civil time
};

struct Reference {
  std::vector<RefTerm> terms;
  std::vector<double> moons;
};

Reference LoadReference() {
  Reference r;
  std::ifstream in(SourceDir() + "/tests/calendar/data/astro_1900_2100.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    std::string kind;
    ss >> kind;
    if (kind == "T") {
      RefTerm t;
      ss >> t.year >> t.index >> t.jd;
      r.terms.push_back(t);
    } else if (kind == "M") {
      double jd;
      ss >> jd;
      r.moons.push_back(jd);
    }
  }
  return r;
}

const Reference& Ref() {
  static const Reference r = LoadReference();
  return r;
}

constexpr double kMinute = 1.0 / 1440;

// Minutes from the nearest Beijing midnight.
double MinutesFromMidnight(double jd) {
  double f = jd + 0.5 - std::floor(jd + 0.5);
  return std::min(f, 1 - f) * 1440;
}

// Day number (days from J2000) of the civil date holding a Beijing moment.
int DayNumber(double jd) { return static_cast<int>(std::floor(jd + 0.5)) - 2451545; }

std::string Show(double jd) {
  TJDate d;
  d.FromJD(jd);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d-%02d-%02d %02d:%02d:%02d", d.Y, d.M, d.D, d.h, d.m, d.s);
  return buf;
}

TEST(Accuracy, FixtureIsComplete) {
  EXPECT_EQ(Ref().terms.size(), 201u * 24);
  EXPECT_GT(Ref().moons.size(), 2480u);
}

// Every solar term of a year: the moment of the series lies within one
// minute of the reference, and the minute the date service reports is the
// reference's own minute or its neighbour, with the same term number.
TEST(Accuracy, SolarTermMomentsWithinOneMinute) {
  MYiDateEx date;
  TJDate scratch;
  size_t next = 0;
  int checked = 0;
  for (int y = 1900; y <= 2100; ++y) {
    std::vector<TJieQiRec> list = date.GetYearJieQi(y);
    ASSERT_EQ(list.size(), 24u) << y;
    for (const TJieQiRec& t : list) {
      ASSERT_LT(next, Ref().terms.size());
      const RefTerm& r = Ref().terms[next++];
      ASSERT_EQ(r.year, y);
      ASSERT_EQ(r.index, t.Index) << y;

      // The series: longitude 285 + 15 index degrees of year y.
      double w = eph::kPi2 * ((y - 1999) + (-75 + 15 * r.index) / 360.0);
      double d = eph::SunLongitudeTime(w) * 36525;
      double jd = d - eph::DeltaTDays(d) + 8.0 / 24 + 2451545;
      EXPECT_LE(std::fabs(jd - r.jd), kMinute)
          << "term " << r.index << " of " << y << ": reference " << Show(r.jd) << ", computed " << Show(jd)
          << ", difference " << (jd - r.jd) * 86400 << " s";

      TDateRec shown{t.Year, t.Month, t.Day, t.Hour, t.Minute};
      TDateRec refShown = scratch.ToDateHM(r.jd);
      double minutes = (date.DateToJD(shown) - date.DateToJD(refShown)) * 1440;
      EXPECT_LE(std::fabs(minutes), 1.0 + 1e-6)
          << "term " << r.index << " of " << y << ": reference " << Show(r.jd) << ", listed " << t.Hour << ":"
          << t.Minute;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 201 * 24);
}

// From 1960 on the civil days of the lunar calendar come from the full
// ephemeris: each term and new moon falls on the reference's day unless the
// moment lies within two minutes of midnight.
TEST(Accuracy, CivilDaysOfTermsAndNewMoonsFrom1960) {
  SSQ_class ssq;
  ssq.Init();
  int checked = 0;
  for (const RefTerm& r : Ref().terms) {
    if (r.year < 1960 || MinutesFromMidnight(r.jd) < 2) continue;
    int day = ssq.Calc(r.jd - 2451545, "气");
    EXPECT_EQ(day, DayNumber(r.jd)) << "term " << r.index << " of " << r.year << " at " << Show(r.jd);
    ++checked;
  }
  for (double jd : Ref().moons) {
    if (jd < 2436935 || MinutesFromMidnight(jd) < 2) continue;
    int day = ssq.Calc(jd - 2451545, "朔");
    EXPECT_EQ(day, DayNumber(jd)) << "new moon at " << Show(jd);
    ++checked;
  }
  EXPECT_GT(checked, 201 * 24 / 2);
}

// The new-moon moments themselves (the precise solver) within one minute.
TEST(Accuracy, NewMoonMomentsWithinOneMinute) {
  for (double ref : Ref().moons) {
    // Lunation count from the new moon of 2000-01-06 (Beijing 01-07).
    double k = std::round((ref - 2451550.6) / 29.530589);
    double t = eph::MoonSunElongationTime(k * eph::kPi2);
    double d = t * 36525;
    double jd = d - eph::DeltaTDays(d) + 8.0 / 24 + 2451545;
    EXPECT_LE(std::fabs(jd - ref), kMinute) << "new moon: reference " << Show(ref) << ", computed " << Show(jd)
                                            << ", difference " << (jd - ref) * 86400 << " s";
  }
}

}  // namespace
