#pragma once
// The constants the calendar's units share, each named once with its unit
// and where it comes from. Named here are the units of time, the epochs
// and the mean motions that recur across the ephemeris, the solar terms and
// new moons and the date service. The coefficients of single terms of a
// series (amplitudes, phases, rates that belong to one formula) stay in
// that formula, as its source writes them.
//
// Every value is written exactly as the formulas used it before it was
// named, so naming it changes no result by a single bit.

namespace eph {

// --- pi ---------------------------------------------------------------

// pi as the calendar takes it. Every angle reduction, every "+ pi" of the
// solar longitude, the derived kRad and kPi2, and the longitude arguments
// k pi / 12 (terms) and 2 k pi (new moons) of the full ephemeris use it.
// It is part of the results: the days of the terms and new moons from 1960
// on and before the mean fits, and every term moment and equation of time,
// are computed with this value.
inline constexpr double kPi = 3.14159265;

// pi to double precision (truncated above by about 3.6e-9). Used in one
// place only: the longitude arguments k pi / 12 and 2 k pi handed to the
// low-precision series (SSQ_class::SolarTermLow and NewMoonLow) in the
// range where the day-correction texts (NewMoonFix, TermFix) turn their
// days into the historical ones: new moons from 619, terms from 1645, both
// to the end of 1959. Those texts were derived from
// the days these series give with the full value. There the new-moon
// count k reaches 17000 lunations before 2000 and the term count 8500
// half-months, so the truncated value would move a new moon by up to a
// minute and a term by up to 13 seconds. Seven new moons of that range lie
// within that minute of Beijing midnight and would fall a day off, leaving
// months of 31 and 28 days; no term lies that close to midnight, so the
// terms are the same with either value.
inline constexpr double kPiFull = 3.141592653589793;

// Two pi, from the calendar's pi: angle reduction, whole turns of the term
// and new-moon counts, and the equation of time as a fraction of a day.
inline constexpr double kPi2 = 2.0 * kPi;
// Arc-seconds per radian (648000 arc-seconds in pi radians), from the
// calendar's pi: the series amplitudes are in arc-seconds.
inline constexpr double kRad = 648000.0 / kPi;

// --- time ---------------------------------------------------------------

// Seconds in a day (SI day of 86400 s; delta T is given in seconds).
inline constexpr double kSecondsPerDay = 86400;
// Days in a Julian century: the unit t of every series, t = days / 36525.
inline constexpr double kDaysPerCentury = 36525;
// Julian day of the epoch J2000.0 (2000-01-01 12:00 TT, IAU 1976): day
// counts and t are counted from it.
inline constexpr double kJ2000 = 2451545;
// Beijing time is UTC+8: eight hours, in days.
inline constexpr double kBeijingOffset = 8.0 / 24;

// Mean tropical year in days (365.2422, the classical value of the Chinese
// calendars): steps of the winter-solstice estimate and of the term count,
// and the lunar year number.
inline constexpr double kTropicalYear = 365.2422;
// Mean Gregorian year in days: the decimal year at which delta T is taken.
inline constexpr double kGregorianYear = 365.2425;
// Mean synodic month in days (29.5306, rounded from 29.530589): steps of
// the new-moon count.
inline constexpr double kSynodicMonth = 29.5306;

// --- mean motions and epochs of the longitudes ---------------------------

// The Sun's mean motion in longitude referred to the mean equinox of date,
// radians per Julian century (about 129602771 arc-seconds per century: the
// sidereal motion of VSOP87 plus the general precession). First step of
// every solar-longitude solver, and the rate of the mean longitude of the
// equation of time.
inline constexpr double kSunMeanMotion = 628.3319653318;
// The same rounded to 628.332: the mean term of the Earth's longitude
// speed and the last step of the low-precision term series.
inline constexpr double kSunSpeedMean = 628.332;
// The Earth's mean anomaly rate, radians per Julian century: the rate of
// the largest periodic term of VSOP87 L0 (6283.075849991 rad per Julian
// millennium, rounded); the equation of centre of the short series.
inline constexpr double kEarthAnomalyRate = 628.307585;
// The Moon's mean elongation from the Sun, radians per Julian century: the
// Moon's mean longitude rate of date (the ELP/MPP02 rate of W1,
// 8399.684730072, plus the precession of 5028.792262 arc-seconds per
// century) less kSunMeanMotion. First step of every new-moon solver.
inline constexpr double kMoonSunMeanMotion = 7771.37714500204;

// The Earth's heliocentric mean longitude at J2000.0, radians (the
// constant term of VSOP87 L0, 1.7534704567, to five decimals); plus pi it
// is the Sun's, 0 being the March equinox of 2000.
inline constexpr double kEarthLonJ2000 = 1.75347;
// The Moon's mean elongation at J2000.0 (297.85 degrees) less one turn,
// radians: the elongation count is 0 at the new moon of 2000-01-06 UT (01-07 in Beijing).
inline constexpr double kElongationJ2000 = -1.08472;

// The argument of the Moon's ascending node, kNodePhase - kNodeRate t
// radians (125.04 degrees at J2000.0, one turn in 18.6 years): nutation
// and the short series.
inline constexpr double kNodePhase = 2.1824;
inline constexpr double kNodeRate = 33.75705;

}  // namespace eph
