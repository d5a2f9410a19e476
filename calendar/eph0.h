#pragma once
// The numeric floor of the calendar: angle reduction,
// delta T and calendar date <-> Julian day. Everything here is a pure
// function of its arguments; nothing caches and nothing fails.
//
// Conventions: t is Julian centuries of dynamical time (TT) from J2000.0,
// t = (JD - kJ2000) / kDaysPerCentury; angles are radians; "days from
// J2000" count from JD kJ2000 (calendar/astroconst.h).
#include <array>
#include <cstdint>

#include "calendar/astroconst.h"
#include "calendar/daterec.h"

namespace eph {

// floor(x) as a 32-bit int. x must lie within the int range.
int FloorInt(double x);

// a reduced to [0, 2 pi) by a remainder truncated toward zero.
double NormRad(double a);
// a reduced to (-pi, pi]; exactly -pi maps to +pi.
double NormRadPm(double a);

// Ecliptic (longitude, latitude, distance) to equatorial (right ascension
// in [0, 2 pi), declination, distance unchanged) for the obliquity e.
// Angles in radians; the distance is passed through in any unit.
std::array<double, 3> EclToEqu(const std::array<double, 3>& ecl, double e);

// The long-term parabola of delta T: -20 + k ((y - 1820) / 100)^2 seconds,
// y a decimal year.
double DeltaTExtrap(double y, double k);
// Delta T = TT - UT in seconds for a decimal year y: a cubic per table row
// before 2015, a blend into the parabola (k = 31) over 2015..2115, the
// parabola beyond. Continuous at 2015 (69 s) and at 2115.
double DeltaTYear(double y);
// Delta T in days for a moment d days from J2000 (d / 365.2425 + 2000 taken
// as the decimal year).
double DeltaTDays(double d);

}  // namespace eph

// A calendar moment of six fields, proleptic (astronomical) year. Gregorian
// from 1582-10-15 on, Julian before. Each date service owns one as scratch.
struct TJDate {
  int32_t Y;
  int32_t M;
  int32_t D;
  int32_t h;
  int32_t m;
  int32_t s;

  // 2000-01-01 12:00:00.
  TJDate();

  // Julian day of year y, month m (1..12), day d whose fraction is the time
  // of day. Gregorian when 372 y + 31 m + floor(d) >= 588829 (1582-10-15
  // on), Julian before. Any time scale: the result counts the same clock.
  static double JD(double y, int m, double d);
  // Sets the six fields from a Julian day (seconds truncated toward zero).
  void FromJD(double jd);
  // Julian day of the six fields.
  double ToJD() const;
  // The moment of a Julian day rounded to the minute: 30 seconds past a
  // minute keeps the minute, 31 rounds up (carrying into hour, day, month
  // and year). Overwrites the six fields.
  TDateRec ToDateHM(double jd);
};
