#pragma once
// Civil days of solar terms and new moons, and the layout of the lunar year
// around a day, including the historical calendars of the first millennium
// BC and the renamed months of a few early dynasties.
//
// Day numbers count whole days from J2000: day d is the civil date whose
// Julian day at noon is 2451545 + d, in Beijing time (UTC+8).
#include <cstdint>
#include <string>
#include <unordered_map>

class SSQ_class {
 public:
  // Expanded correction texts, one character '0', '1' or '2' per lunation
  // (new moons) or per half-month (solar terms), counted from the end of
  // the corresponding fit table. Filled by Init.
  std::string NewMoonFix;
  std::string TermFix;

  // The lunar year of the last CalcYear: 14 months from the month that
  // holds the winter solstice at or before the day laid out.
  int32_t Leap = 0;            // 1..13: position of the leap month; 0 none
  int32_t MonthNo[14] = {};    // month numbers 1..12 (13 or 10 in the old eras)
  int32_t TermDay[25] = {};    // day numbers of 25 terms from that winter solstice
  int32_t NewMoonDay[15] = {}; // day numbers of 15 new moons, the first at or before TermDay[0]
  int32_t MonthLen[14] = {};   // NewMoonDay[i + 1] - NewMoonDay[i], 29 or 30
  // True for a month that opens a lunar year: 正月, the month numbered 1
  // that is not the leap month. Under 武周 (689..700) the 寅 month is
  // numbered 1 (一月) as well but opens none; the year begins at 正月, the
  // 子 month.
  bool OpensYear[14] = {};

  // Expands the packed correction texts. Run once by the owner.
  void Init();
  // Expands a packed correction text (letters stand for runs of digits).
  static std::string Unpack(const std::string& packed);

  // Day number of the solar term (kind "气") or new moon (any other kind,
  // callers pass "朔") nearest the day count `day` (days from J2000).
  int32_t Calc(double day, const std::string& kind);
  // Lays out the lunar year around day number `day` into the fields above.
  // The fields are results: when the day belongs to the year they already
  // describe they are left as they are, so callers never write them.
  void CalcYear(int32_t day);

  // Moments, in days from J2000 Beijing time, of the cumulative solar
  // longitude w (radians) and of the cumulative Moon-Sun elongation w, by a
  // short analytic series with a built-in delta T.
  static double SolarTermLow(double w);
  static double NewMoonLow(double w);
  // The same with the full ephemeris; the precise solver is used only near
  // Beijing midnight, where the fast one could fall on the wrong day.
  static double SolarTermHigh(double w);
  static double NewMoonHigh(double w);

  // Drops every remembered result (they are recomputed on demand).
  void ClearMemo();

 private:
  int32_t CalcTerm(double jd);
  int32_t CalcNewMoon(double jd);
  void LayOut(double w);

  // An era of the old calendars (-721..-104): the day number its first
  // month begins, the number of its long thirteenth month and the offset
  // of its month count in the month-number table.
  struct OldEra {
    double start;
    int longMonth;
    int offset;
  };
  // The era that begins in old-calendar year yy (the -721 rule carried
  // back for the year before it).
  OldEra OldEraOf(int yy);
  static int NumberInEra(int32_t newMoonDay, const OldEra& era);

  struct YearLayout {
    int32_t Leap;
    int32_t MonthNo[14];
    int32_t TermDay[25];
    int32_t NewMoonDay[15];
    int32_t MonthLen[14];
    bool OpensYear[14];
  };
  // Memos keyed by what alone determines the result: the longitude count k
  // of a full-ephemeris term or new moon, and the exact bits of the
  // winter-solstice estimate a year is laid out from.
  std::unordered_map<int64_t, int32_t> termMemo_;
  std::unordered_map<int64_t, int32_t> moonMemo_;
  std::unordered_map<uint64_t, YearLayout> yearMemo_;
  // The winter-solstice probe of the last year index asked for, and which
  // layout the fields hold now.
  bool haveProbe_ = false;
  double probeYear_ = 0;
  double probeW_ = 0;
  int32_t probeSolstice_ = 0;
  bool haveFields_ = false;
  uint64_t fieldsKey_ = 0;
};
