#pragma once
// Truncated solar and lunar series and what the calendar needs of them:
// apparent longitudes, the moments at which a longitude or elongation is
// reached, and the equation of time. Pure functions of their arguments and
// the constant tables (calendar/eph_tables.h); nothing caches, nothing fails.
//
// t is Julian centuries of dynamical time (TT) from J2000.0; angles are
// radians; longitudes handed to and returned by the solvers are cumulative
// (not reduced to one turn).
#include "calendar/eph0.h"

namespace eph {

// Mean obliquity of the ecliptic (IAU 2006 polynomial), radians.
double MeanObliquity(double t);
// Nutation in longitude from a ten-term series, radians.
double NutationLon(double t);

// Earth's heliocentric ecliptic longitude (VSOP87D, truncated), radians,
// not reduced. n is the number of L0 terms to use (the higher powers get a
// proportional share plus one term); n < 0 uses every stored term.
double EarthSeries(double t, int n);
// Moon's geocentric ecliptic longitude (ELP/MPP02 fitted to DE405,
// truncated), radians, not reduced, referred to the mean equinox of date.
// n is the number of ML0 terms to use; n < 0 uses every stored term.
double MoonSeries(double t, int n);

// Annual aberration of the Sun in longitude, radians (about -20.5").
double SunAberration(double t);
// Aberration of the Moon in longitude: the constant -0.0000034 rad.
double MoonAberration();

double EarthLon(double t, int n);
double MoonLon(double t, int n);
// Approximate longitude speeds, radians per Julian century.
double EarthSpeed(double t);
double MoonSpeed(double t);

// Apparent geocentric longitude of the Sun with n Earth terms, radians.
double SunApparentLon(double t, int n);
// Apparent Moon longitude minus apparent Sun longitude (nutation cancels),
// radians, with moonN and sunN terms.
double MoonSunElongation(double t, int moonN, int sunN);

// t (TT centuries) at which the apparent solar longitude reaches the
// cumulative angle w (radians; 0 at the March equinox of 2000). The precise
// form evaluates the full Earth series; the fast form one short series.
double SunLongitudeTime(double w);
double SunLongitudeTimeFast(double w);
// t (TT centuries) at which the Moon-Sun elongation reaches the cumulative
// angle w (radians; w = 2 pi k is the k-th new moon after that of
// 2000-01-06).
double MoonSunElongationTime(double w);
double MoonSunElongationTimeFast(double w);

// Apparent minus mean solar time at t, as a fraction of a day.
double EquationOfTimeT(double t);

}  // namespace eph
