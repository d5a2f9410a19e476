#pragma once
// MYiDateEx: the date service the rest of the program talks to.
//
// Every moment handed in and out is Beijing civil time (UTC+8) to the minute
// unless a function says otherwise; years are astronomical (1 BC = 0);
// Gregorian dates from 1582-10-15 on, Julian before. The supported years are
// kMinYear..kMaxYear: IsValidDate refuses any other year and LunarToSolar
// refuses lunar dates outside them; the other operations expect a moment
// that IsValidDate accepted and never crash on one it refused (the result is
// then meaningless).
//
// Every operation overwrites the instance's scratch state, so every owner
// keeps an instance of its own and never shares it between threads. Solar
// terms, new moons and lunar years are remembered per instance; that never
// changes a result. Instances may be copied.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "calendar/daterec.h"
#include "calendar/eph0.h"
#include "calendar/lunar.h"

// One month of a lunar year as the calendar lists it.
struct TLunarMonth {
  int16_t Month = 0;   // 1..12 (13, or a second 10, in the old calendars of -721..-104)
  bool Leap = false;   // the leap month of that number
  int16_t Days = 0;    // 29 or 30 (28 for the 十二月 of 236, before the mean new moons of 237)
  TDateRec Start{};    // its first day (Gregorian, Julian before 1582-10-15), 00:00
};

class MYiDateEx {
 public:
  static constexpr int kMinYear = -4712;
  static constexpr int kMaxYear = 9999;

  // The message LunarToSolar gives for a lunar date that does not exist.
  static constexpr const char* kNoSuchLunarDate = "不存在这个农历日期，无法转换到公历！";

  // Expands the correction texts; the scratch date is 2000-01-01 12:00:00.
  MYiDateEx();

  // Julian day of a Beijing civil moment with the seconds set to 1, so it
  // lies strictly inside its minute: JDToDate gives the same minute back,
  // and the floor of a day's value at 12:00 is that day's Julian day
  // number. No delta T and no time-zone shift: the result counts Beijing
  // civil time.
  double DateToJD(const TDateRec& date);

  // The moment of a Julian day (Beijing civil time) rounded to the minute
  // (30 s keeps the minute, 31 s rounds up).
  void JDToDate(double jd, TDateRec& date);

  // Gregorian date -> lunar date. lunar gets the lunar year (changing on the
  // first day of month 1), month 1..12, day 1..30 and the hour and minute of
  // the input; monthDays the length of that lunar month (29 or 30).
  // Result: true when the lunar month is a leap month. In the old calendars
  // of -721..-104 a month may be numbered 13 (or a second 10) and is never
  // leap.
  bool SolarToLunar(const TDateRec& solar, TDateRec& lunar, int16_t& monthDays);
  // The same without the month length.
  bool GetLunarDate(const TDateRec& solar, TDateRec& lunar);

  // The months of lunar year `year` (the year SolarToLunar gives their
  // days) in order, from the first day of its 正月 to the day before the
  // next year's. The months of consecutive years join day to day. Empty
  // for a year outside kMinYear..kMaxYear; the last months of kMaxYear may
  // run past its end.
  std::vector<TLunarMonth> LunarYearMonths(int year);

  // Lunar date (with leap = true for the leap month of that number) ->
  // Gregorian moment with the lunar input's hour and minute. False when the
  // lunar date does not exist (a day 30 of a 29-day month, a leap month the
  // year does not have) or its Gregorian date lies outside kMinYear..kMaxYear
  // (the lunar year kMinYear - 1 is taken for its months in January of
  // kMinYear): message and ErrorText get kNoSuchLunarDate, solar holds no
  // usable date, and LunarOutsideRange tells the second case.
  bool LunarToSolar(const TDateRec& lunar, TDateRec& solar, bool leap, std::string& message);
  // The same, the reason kept in ErrorText only.
  bool LunarToSolar(const TDateRec& lunar, TDateRec& solar, bool leap);

  // True when the date exists: year kMinYear..kMaxYear, month 1..12, day
  // from 1 to the month's length; 1582-10-05..1582-10-14 do not exist.
  // Hour and minute are not looked at.
  bool IsValidDate(const TDateRec& date);

  // The same clock time one day later (1582-10-04 -> 1582-10-15).
  void NextDay(TDateRec& date);

  // Beijing time -> solar time at a longitude (degrees east). mode 1: true
  // solar time (the equation of time, truncated to whole seconds, is
  // applied); mode 2: local mean solar time (4 minutes per degree west of
  // 120 E, the offset floored to whole seconds). date is changed in place
  // and rounded to the minute. Result: the equation of time applied, in
  // whole seconds (0 in mode 2). Any other mode is treated as mode 2.
  int ToSolarTime(float longitude, TDateRec& date, int mode);

  // Equation of time (apparent minus mean solar time) at a Beijing moment,
  // in seconds, positive when the apparent Sun is ahead of the mean Sun;
  // within about -15..+17 minutes.
  double EquationOfTime(const TDateRec& date);

  // Day of the week of the date (hour and minute ignored): 0 Sunday .. 6
  // Saturday.
  int WeekDay(const TDateRec& date);
  // Sexagenary number of the civil day (1 甲子 .. 59 壬戌, 0 癸亥); the day
  // turns at midnight (the chart engine moves 23:00 to the next day itself).
  int DayGanZhi(const TDateRec& date);
  // Sexagenary number 0..59 of a stem (0 癸, 1 甲 .. 9 壬) and a branch
  // (0 亥, 1 子 .. 11 戌) of the same parity.
  static int16_t GanZhiIndex(int stem, int branch);

  // The moment (Beijing time, to the minute) of the solar term of Gregorian
  // year `year`, month `month` (1..12): flag 1 the 节 (January 小寒,
  // February 立春 .. December 大雪), flag 0 the 中气 (January 大寒 ..
  // December 冬至).
  void GetJieQi(int year, int month, int flag, TDateRec& out);

  // The solar month holding a moment: jie gets the 节 that opens it (at or
  // before the moment), zhongQi its 中气 and nextJie the 节 that opens the
  // next month (after the moment), all Beijing time to the minute. A moment
  // at the very minute of a 节 belongs to the month it opens.
  // Result: branch number of the month (1 子 .. 11 戌, 0 亥): the month
  // opened by 小寒 is 丑 (2), by 立春 寅 (3), by 大雪 子 (1).
  int GetMonthJie(const TDateRec& date, TDateRec& jie, TDateRec& zhongQi, TDateRec& nextJie);

  // A term counted from the solar month of a moment: k = 0 and flag 1 give
  // the 节 that opens that month, flag 0 its 中气; k moves k solar months
  // on (negative k back). out gets the moment (Year..Minute) and Index the
  // solar month of that term (1 = the month opened by 小寒 .. 12 = the
  // month opened by 大雪). k is limited to -1200..1200 (a century either
  // way); returns false, out untouched, beyond that.
  bool GetJieQiAfter(const TDateRec& date, int flag, int k, TJieQiRec& out);

  // Every solar term whose moment falls in Gregorian year `year`, in time
  // order, Index 0 小寒 .. 23 冬至, followed by an end entry whose Year is
  // kJieQiListEnd. At most `capacity` entries are written, the end entry
  // included (26 is always enough). Result: the number of terms written.
  // A year outside kMinYear..kMaxYear gives only the end entry.
  int GetYearJieQi(int year, TJieQiRec* list, int capacity);
  // The same as a vector of the terms alone (no end entry).
  std::vector<TJieQiRec> GetYearJieQi(int year);

  // A number in Chinese numerals: 1..30 as days and months are written
  // (十, 十一, 二十, 廿一 .. 三十); anything else digit by digit (2024
  // 二○二四, 0 ○○○○, 31 三一), negative numbers after 前 (-10 前一○).
  // Values beyond -9999..9999 are clamped to that range.
  static std::string NumToChinese(int v);

  // x rounded to n decimals, an exact half going down (2.5 -> 2).
  static double RoundDigits(double x, int n);

  // Day number (days from J2000) of the last Gregorian-to-lunar conversion.
  int32_t LastDay = 0;
  // Why the last failing operation failed.
  std::string ErrorText;
  // Set by every LunarToSolar: true when it failed on a lunar date that
  // exists but whose day lies outside kMinYear..kMaxYear (a caller may say
  // so instead of kNoSuchLunarDate).
  bool LunarOutsideRange = false;

 private:
  // Lunar date of day number d (days from J2000) into lunar (Year, Month,
  // Day), the month length, the leap flag. Leaves hour and minute alone.
  bool LunarOfDay(int32_t d, TDateRec& lunar, int16_t& monthDays);
  // LunarYearMonths for any year (kMinYear - 1 holds only the months from
  // the one that holds the first supported day).
  std::vector<TLunarMonth> MonthsOfLunarYear(int year);
  // A solar term's moment: its Julian day (Beijing civil time), the moment
  // rounded to the minute, and that minute's Julian day one second past it
  // (as DateToJD gives it).
  struct TTermMoment {
    double jd;
    TDateRec minute;
    double minuteJD;
  };
  // The solar term at n degrees from the 冬至 of year - 1 plus 90 (n = -75
  // is 小寒 of `year`): the longitude 2 pi (year - 1999 + n / 360).
  const TTermMoment& Term(int year, int n);
  // A moment at a term's minute belongs to the month the term opens.
  double TermMinuteJD(int year, int n);
  // Beijing Julian day of the 节 that opens the solar month holding jd;
  // n is the term's degree count relative to `year`.
  int FindMonthJie(double jd, int year, int& n);

  SSQ_class SSQ;
  TJDate JDate;
  // Solar-term moments by degree count from the 1999 equinox.
  std::unordered_map<int64_t, TTermMoment> termJDMemo_;
};
