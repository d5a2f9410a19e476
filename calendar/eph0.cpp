#include "calendar/eph0.h"

#include <cmath>

namespace eph {

int FloorInt(double x) { return static_cast<int>(std::floor(x)); }

double NormRad(double a) {
  double q = std::trunc(a / kPi2);
  a -= q * kPi2;
  if (a < 0) a += kPi2;
  return a;
}

double NormRadPm(double a) {
  double q = std::trunc(a / kPi2);
  a -= q * kPi2;
  if (a <= -kPi) {
    a += kPi2;
  } else if (a > kPi) {
    a -= kPi2;
  }
  return a;
}

std::array<double, 3> EclToEqu(const std::array<double, 3>& ecl, double e) {
  double lon = ecl[0], lat = ecl[1];
  double ra = std::atan2(std::sin(lon) * std::cos(e) - std::tan(lat) * std::sin(e), std::cos(lon));
  double dec = std::asin(std::cos(e) * std::sin(lat) + std::sin(e) * std::cos(lat) * std::sin(lon));
  return {NormRad(ra), dec, ecl[2]};
}

namespace {

// Delta T by cubics per interval: start year, then a, b, c, d of
// a + b u + c u^2 + d u^3 seconds with u = 10 (y - start) / (next start -
// start). The closing pair (2015, 69) ends the table.
constexpr double kDeltaT[] = {
    -4000, 108371.7, -13036.8, 392.0,  0,       -500, 17201.0, -627.82, 16.17,  -0.3413,
    -150,  12200.6,  -346.41,  5.403,  -0.1593, 150,  9113.8,  -328.13, -1.647, 0.0377,
    500,   5707.5,   -391.41,  0.915,  0.3145,  900,  2203.4,  -283.45, 13.034, -0.1778,
    1300,  490.1,    -57.35,   2.085,  -0.0072, 1600, 120.0,   -9.81,   -1.532, 0.1403,
    1700,  10.2,     -0.91,    0.51,   -0.037,  1800, 13.4,    -0.72,   0.202,  -0.0193,
    1830,  7.8,      -1.81,    0.416,  -0.0247, 1860, 8.3,     -0.13,   -0.406, 0.0292,
    1880,  -5.4,     0.32,     -0.183, 0.0173,  1900, -2.3,    2.06,    0.169,  -0.0135,
    1920,  21.2,     1.69,     -0.304, 0.0167,  1940, 24.2,    1.22,    -0.064, 0.0031,
    1960,  33.2,     0.51,     0.231,  -0.0109, 1980, 51.0,    1.29,    -0.026, 0.0032,
    2000,  63.87,    0.1,      0,      0,       2005, 64.7,    0.4,     0,      0,
    2015,  69,
};
constexpr int kDeltaTRows = 20;

}  // namespace

double DeltaTExtrap(double y, double k) {
  double dy = (y - 1820) / 100;
  return -20 + k * dy * dy;
}

double DeltaTYear(double y) {
  const double y0 = kDeltaT[kDeltaTRows * 5];   // 2015
  const double t0 = kDeltaT[kDeltaTRows * 5 + 1];  // 69 s
  if (y >= y0) {
    double jsd = 31;  // seconds per century squared of the parabola
    if (y > y0 + 100) return DeltaTExtrap(y, jsd);
    return DeltaTExtrap(y, jsd) - (DeltaTExtrap(y0, jsd) - t0) * (y0 + 100 - y) / 100;
  }
  int i = 0;
  while (i + 1 < kDeltaTRows && y >= kDeltaT[(i + 1) * 5]) ++i;
  const double* r = &kDeltaT[i * 5];
  double u = (y - r[0]) / (r[5] - r[0]) * 10;
  return r[1] + r[2] * u + r[3] * u * u + r[4] * u * u * u;
}

double DeltaTDays(double d) { return DeltaTYear(d / kGregorianYear + 2000) / kSecondsPerDay; }

}  // namespace eph

TJDate::TJDate() : Y(2000), M(1), D(1), h(12), m(0), s(0) {}

double TJDate::JD(double y, int m, double d) {
  bool gregorian = 372 * y + 31 * m + std::floor(d) >= 588829;
  if (m <= 2) {
    m += 12;
    y -= 1;
  }
  double n = 0;
  if (gregorian) {
    // Integer quotients of the year, as the Gregorian correction counts
    // whole centuries.
    double c = std::trunc(y / 100);
    n = 2 - c + std::trunc(c / 4);
  }
  return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + d + n - 1524.5;
}

void TJDate::FromJD(double jd) {
  double dd = std::floor(jd + 0.5);
  double f = jd + 0.5 - dd;
  if (dd >= 2299161) {
    double c = std::floor((dd - 1867216.25) / 36524.25);
    dd += 1 + c - std::floor(c / 4);
  }
  dd += 1524;
  double y = std::floor((dd - 122.1) / 365.25);
  dd -= std::floor(365.25 * y);
  double mo = std::floor(dd / 30.601);
  dd -= std::floor(30.601 * mo);
  D = static_cast<int32_t>(dd);
  if (mo > 13) {
    M = static_cast<int32_t>(mo - 13);
    Y = static_cast<int32_t>(y - 4715);
  } else {
    M = static_cast<int32_t>(mo - 1);
    Y = static_cast<int32_t>(y - 4716);
  }
  f *= 24;
  h = static_cast<int32_t>(std::floor(f));
  f -= h;
  f *= 60;
  m = static_cast<int32_t>(std::floor(f));
  f -= m;
  f *= 60;
  s = static_cast<int32_t>(std::trunc(f));
}

double TJDate::ToJD() const { return JD(Y, M, D + ((s / 60.0 + m) / 60.0 + h) / 24.0); }

TDateRec TJDate::ToDateHM(double jd) {
  FromJD(jd);
  if (s > 30) FromJD(jd - s / eph::kSecondsPerDay + 60 / eph::kSecondsPerDay + 5 / eph::kSecondsPerDay);
  return TDateRec{static_cast<int16_t>(Y), static_cast<int16_t>(M), static_cast<int16_t>(D),
                  static_cast<int16_t>(h), static_cast<int16_t>(m)};
}
