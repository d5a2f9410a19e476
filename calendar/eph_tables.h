#pragma once
// The coefficient tables of the truncated Earth and Moon longitude series.
// The values are generated (calendar/eph_tables.cpp, by tools/ephgen).
namespace eph {

// One sub-series: count numbers, terms laid out one after another.
struct SeriesTable {
  const double* data;
  int count;
};

// Earth L0..L5: terms of three numbers (A, B, C), A 10^-10 rad, meaning
// A cos(B + C tau), tau in Julian millennia of TT from J2000. Largest
// amplitude first.
extern const SeriesTable EarthLonSeries[6];
// Moon ML0..ML3: terms of six numbers (A, B, C, D, E, F), A in arc-seconds,
// meaning A cos(B + C t + D t^2/1e4 + E t^3/1e8 + F t^4/1e8), t in Julian
// centuries of TT. Largest absolute amplitude first.
extern const SeriesTable MoonLonSeries[4];

}  // namespace eph
