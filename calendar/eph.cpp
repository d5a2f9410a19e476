#include "calendar/eph.h"

#include <algorithm>
#include <cmath>

#include "calendar/eph_tables.h"

namespace eph {

namespace {

// Nutation in longitude: argument P + Q t + R t^2 (radians), amplitude A in
// 0.01 arc-second; the first row's amplitude also drifts by -1.742 t.
constexpr double kNutation[10][4] = {
    {kNodePhase, -kNodeRate, 0.000036, -1720}, {3.5069, 1256.66393, 0.000011, -132},
    {1.3375, 16799.4182, -0.000051, -23}, {4.3649, -67.5141, 0.000072, 21},
    {0.04, -628.302, 0, -14},             {2.36, 8328.691, 0, 7},
    {3.46, 1884.966, 0, -5},              {5.44, 16833.175, 0, -4},
    {3.69, 25128.11, 0, -3},              {3.55, 628.362, 0, 2},
};

// Short periodic terms of the Moon's longitude speed: amplitude (radians
// per century), phase, rate.
constexpr double kMoonSpeedTerms[11][3] = {
    {179, 2.543, 15542.7543}, {160, 0.1874, 7214.0629}, {62, 3.14, 16657.3828},
    {34, 4.827, 16866.9323},  {22, 4.9, 23871.4457},    {12, 2.59, 14914.4523},
    {7, 0.23, 6585.7609},     {5, 0.9, 25195.624},      {5, 2.32, -7700.3895},
    {5, 3.88, 8956.9934},     {5, 0.49, 7771.3771},
};

// cos(x) for the series terms, |x| below 1e9: the argument reduced by a
// three-part pi/2 (Cody and Waite) and Taylor polynomials on [-pi/4, pi/4],
// good to a few units in the last place. Free of branches and library
// calls, so the compiler can run several terms at once; the series spend
// nearly all their time here.
inline double SeriesCos(double x) {
  constexpr double kTwoOverPi = 0.63661977236758134308;
  constexpr double kP1 = 1.5707963267341256e+00;  // pi/2 in three parts
  constexpr double kP2 = 6.0771005065061922e-11;
  constexpr double kP3 = 2.0222662487959506e-21;
  constexpr double kRound = 6755399441055744.0;  // 1.5 * 2^52: rounds to an integer
  double kf = (x * kTwoOverPi + kRound) - kRound;
  double r = ((x - kf * kP1) - kf * kP2) - kf * kP3;
  double r2 = r * r;
  double c = 1 + r2 * (-1.0 / 2 + r2 * (1.0 / 24 + r2 * (-1.0 / 720 + r2 * (1.0 / 40320 +
             r2 * (-1.0 / 3628800 + r2 * (1.0 / 479001600 + r2 * (-1.0 / 87178291200 +
             r2 * (1.0 / 20922789888000.0))))))));
  double sn = r * (1 + r2 * (-1.0 / 6 + r2 * (1.0 / 120 + r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 +
              r2 * (-1.0 / 39916800 + r2 * (1.0 / 6227020800.0 + r2 * (-1.0 / 1307674368000.0))))))));
  long long q = static_cast<long long>(kf) & 3;
  double v = (q & 1) ? sn : c;
  return (q == 1 || q == 2) ? -v : v;
}

// Number of terms to use from a sub-series when `numbers` numbers are asked
// for: every term that begins within them.
inline int TermsWithin(int numbers, int width) { return (numbers + width - 1) / width; }

}  // namespace

double MeanObliquity(double t) {
  double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
  return (84381.406 - 46.836769 * t - 0.0001831 * t2 + 0.0020034 * t3 - 0.000000576 * t4 -
          0.0000000434 * t5) /
         kRad;
}

double NutationLon(double t) {
  double t2 = t * t, dL = 0;
  for (int i = 0; i < 10; ++i) {
    const double* r = kNutation[i];
    double c = (i == 0) ? -1.742 * t : 0;
    dL += (r[3] + c) * std::sin(r[0] + r[1] * t + r[2] * t2);
  }
  return dL / 100 / kRad;
}

double EarthSeries(double t, int n) {
  const double tau = t / 10;
  const int n0 = EarthLonSeries[0].count;
  double v = 0, tn = 1;
  for (int i = 0; i < 6; ++i, tn *= tau) {
    const SeriesTable& s = EarthLonSeries[i];
    int numbers = s.count;
    if (n >= 0) {
      numbers = static_cast<int>(std::floor(3.0 * n * s.count / n0 + 0.5));
      if (i > 0) numbers += 3;
      numbers = std::min(numbers, s.count);
    }
    int terms = TermsWithin(numbers, 3);
    double c = 0;
    for (int j = 0; j < terms; ++j) {
      const double* a = s.data + 3 * j;
      c += a[0] * SeriesCos(a[1] + a[2] * tau);
    }
    v += c * tn;
  }
  v /= 1e10;
  double tau2 = tau * tau;
  // Correction to the FK5 frame and the truncation bias of the series.
  v += (-0.0728 - 2.7702 * tau - 1.1019 * tau2 - 0.0996 * tau2 * tau) / kRad;
  return v;
}

double MoonSeries(double t, int n) {
  double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
  // Mean longitude W1 (radians, turned to arc-seconds) plus the general
  // precession, so the result is referred to the mean equinox of date.
  double v = (3.81034409 + 8399.684730072 * t - 0.00003319 * t2 + 0.0000000311 * t3 -
              0.0000000002033 * t4) *
                 kRad +
             5028.792262 * t + 1.1124406 * t2 + 0.00007699 * t3 - 0.000023479 * t4 -
             0.0000000178 * t5;
  if (t > 10) {
    double dt = t - 10;
    v += -0.866 + 1.43 * dt + 0.054 * dt * dt;
  }
  const int len0 = MoonLonSeries[0].count;
  int numbers0 = (n < 0) ? len0 : n * 6;
  double tn = 1;
  const double t2e = t2 / 1e4, t3e = t3 / 1e8, t4e = t4 / 1e8;
  for (int i = 0; i < 4; ++i, tn *= t) {
    const SeriesTable& s = MoonLonSeries[i];
    int numbers = static_cast<int>(std::floor(static_cast<double>(numbers0) * s.count / len0 + 0.5));
    if (i > 0) numbers += 6;
    numbers = std::min(numbers, s.count);
    int terms = TermsWithin(numbers, 6);
    double c = 0;
    for (int j = 0; j < terms; ++j) {
      const double* a = s.data + 6 * j;
      c += a[0] * SeriesCos(a[1] + a[2] * t + a[3] * t2e + a[4] * t3e + a[5] * t4e);
    }
    v += c * tn;
  }
  return v / kRad;
}

double SunAberration(double t) {
  double t2 = t * t;
  double v = -0.043126 + 628.301955 * t - 0.000002732 * t2;
  double e = 0.016708634 - 0.000042037 * t - 0.0000001267 * t2;
  return -20.49552 * (1 + e * std::cos(v)) / kRad;
}

double MoonAberration() { return -0.0000034; }

double EarthLon(double t, int n) { return EarthSeries(t, n); }
double MoonLon(double t, int n) { return MoonSeries(t, n); }

double EarthSpeed(double t) {
  double f = kEarthAnomalyRate * t;
  return kSunSpeedMean + 21 * std::sin(1.527 + f) + 0.44 * std::sin(1.48 + f * 2) +
         0.129 * std::sin(5.82 + f) * t + 0.00055 * std::sin(4.21 + f) * t * t;
}

double MoonSpeed(double t) {
  double v = 8399.71 - 914 * std::sin(0.7848 + 8328.691425 * t + 0.0001523 * t * t);
  for (const auto& r : kMoonSpeedTerms) v -= r[0] * std::sin(r[1] + r[2] * t);
  return v;
}

double SunApparentLon(double t, int n) {
  return EarthLon(t, n) + NutationLon(t) + SunAberration(t) + kPi;
}

double MoonSunElongation(double t, int moonN, int sunN) {
  return MoonLon(t, moonN) + MoonAberration() - (EarthLon(t, sunN) + SunAberration(t) + kPi);
}

double SunLongitudeTime(double w) {
  double v = kSunMeanMotion;
  double t = (w - kEarthLonJ2000 - kPi) / v;
  v = EarthSpeed(t);
  t += (w - SunApparentLon(t, 10)) / v;
  v = EarthSpeed(t);
  t += (w - SunApparentLon(t, -1)) / v;
  return t;
}

double MoonSunElongationTime(double w) {
  double v = kMoonSunMeanMotion;
  double t = (w - kElongationJ2000) / v;
  t += (w - MoonSunElongation(t, 3, 3)) / v;
  v = MoonSpeed(t) - EarthSpeed(t);
  t += (w - MoonSunElongation(t, 20, 10)) / v;
  t += (w - MoonSunElongation(t, -1, 60)) / v;
  return t;
}

double SunLongitudeTimeFast(double w) {
  double v = kSunMeanMotion;
  double t = (w - kEarthLonJ2000 - kPi) / v;
  t -= (0.000005297 * t * t + 0.0334166 * std::cos(4.669257 + kEarthAnomalyRate * t) +
        0.0002061 * std::cos(2.67823 + kEarthAnomalyRate * t) * t) /
       v;
  t += (w - EarthLon(t, 8) - kPi + (20.5 + 17.2 * std::sin(kNodePhase - kNodeRate * t)) / kRad) / v;
  return t;
}

double MoonSunElongationTimeFast(double w) {
  double v = kMoonSunMeanMotion;
  double t = (w - kElongationJ2000) / v;
  double t2 = t * t;
  t -= (-0.00003309 * t2 + 0.10976 * std::cos(0.784758 + 8328.6914246 * t + 0.000152292 * t2) +
        0.02224 * std::cos(0.1874 + 7214.0628654 * t - 0.00021848 * t2) -
        0.03342 * std::cos(4.669257 + kEarthAnomalyRate * t)) /
       v;
  t2 = t * t;
  double l = MoonLon(t, 20) -
             (4.8950632 + kSunMeanMotion * t + 0.000005297 * t2 +
              0.0334166 * std::cos(4.669257 + kEarthAnomalyRate * t) +
              0.0002061 * std::cos(2.67823 + kEarthAnomalyRate * t) * t +
              0.000349 * std::cos(4.6261 + 1256.61517 * t) - 20.5 / kRad);
  v = 7771.38 - 914 * std::sin(0.7848 + 8328.691425 * t + 0.0001523 * t2) -
      179 * std::sin(2.543 + 15542.7543 * t) - 160 * std::sin(0.1874 + 7214.0629 * t);
  t += (w - l) / v;
  return t;
}

double EquationOfTimeT(double t) {
  double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
  // The Sun's mean longitude in 1e-9 rad: kEarthLonJ2000 to more digits,
  // and kSunMeanMotion in these units.
  double l = (1753470142 + 628331965331.8 * t + 5296.74 * t2 + 0.432 * t3 - 0.1124 * t4 -
              0.00009 * t5) /
                 1e9 +
             kPi - 20.5 / kRad;
  double dpsi = -17.2 * std::sin(kNodePhase - kNodeRate * t) / kRad;
  double deps = 9.2 * std::cos(kNodePhase - kNodeRate * t) / kRad;
  double e = MeanObliquity(t) + deps;
  double lon = EarthLon(t, 50) + kPi + SunAberration(t) + dpsi;
  double lat = -(2796 * std::cos(3.1987 + 8433.46616 * t) + 1016 * std::cos(5.4225 + 550.75532 * t) +
                 804 * std::cos(3.88 + 522.3694 * t)) /
               1e9;
  std::array<double, 3> equ = EclToEqu({lon, lat, 1}, e);
  double ra = equ[0] - dpsi * std::cos(e);
  return NormRadPm(l - ra) / kPi2;
}

}  // namespace eph
