#include "calendar/yidateex.h"

#include <algorithm>
#include <cmath>

#include "calendar/eph.h"

using namespace eph;

namespace {

inline bool YearInRange(int y) { return y >= MYiDateEx::kMinYear && y <= MYiDateEx::kMaxYear; }

inline int PosMod(int64_t v, int m) { return static_cast<int>(((v % m) + m) % m); }

// Julian day number of a civil date: the Julian day of its 12:00:01, floored.
inline int64_t DayNumberJD(int y, int m, int d) {
  return static_cast<int64_t>(std::floor(TJDate::JD(y, m, d + (12 + (1 / 60.0) / 60.0) / 24.0)));
}

// Key that orders lunar dates (and tells which way to walk): about the day
// count of the date, a leap month just after the month of its number.
inline int LunarKey(int y, int m, int d, bool leap) {
  return static_cast<int>(std::floor(29.5 * m)) + 354 * y + d + (leap ? 30 : 0);
}

}  // namespace

MYiDateEx::MYiDateEx() { SSQ.Init(); }

double MYiDateEx::DateToJD(const TDateRec& date) {
  JDate.Y = date.Year;
  JDate.M = date.Month;
  JDate.D = date.Day;
  JDate.h = date.Hour;
  JDate.m = date.Minute;
  JDate.s = 1;
  return JDate.ToJD();
}

void MYiDateEx::JDToDate(double jd, TDateRec& date) { date = JDate.ToDateHM(jd); }

bool MYiDateEx::LunarOfDay(int32_t d, TDateRec& lunar, int16_t& monthDays) {
  SSQ.CalcYear(d);
  const int32_t* nm = SSQ.NewMoonDay;
  int b = static_cast<int>(std::floor((d - nm[0]) / 30.0));
  // The layout starts at or before the day and spans more than 13 months,
  // so b stays within 0..13; the bounds only guard against nonsense input.
  if (b < 0) b = 0;
  if (b > 13) b = 13;
  if (b < 13 && d >= nm[b + 1]) ++b;
  lunar.Day = static_cast<int16_t>(d - nm[b] + 1);
  lunar.Month = static_cast<int16_t>(SSQ.MonthNo[b]);
  monthDays = static_cast<int16_t>(SSQ.MonthLen[b]);
  bool leap = SSQ.Leap != 0 && b == SSQ.Leap;

  // The lunar year changes on the first day of the month that opens it
  // (正月; a leap month 1 does not count, nor 武周's 一月).
  int32_t s = nm[2];
  for (int i = 0; i < 14; ++i) {
    if (!SSQ.OpensYear[i]) continue;
    s = nm[i];
    if (d < s) {
      s -= 365;
      break;
    }
  }
  // Day -5810 is the first day of lunar year 1984.
  lunar.Year = static_cast<int16_t>(std::floor((s + 5810) / kTropicalYear + 0.5) + 1984);
  return leap;
}

bool MYiDateEx::SolarToLunar(const TDateRec& solar, TDateRec& lunar, int16_t& monthDays) {
  int32_t d = static_cast<int32_t>(DayNumberJD(solar.Year, solar.Month, solar.Day) - kJ2000);
  LastDay = d;
  TDateRec r = solar;
  bool leap = LunarOfDay(d, r, monthDays);
  r.Hour = solar.Hour;
  r.Minute = solar.Minute;
  lunar = r;
  return leap;
}

bool MYiDateEx::GetLunarDate(const TDateRec& solar, TDateRec& lunar) {
  int16_t len;
  return SolarToLunar(solar, lunar, len);
}

std::vector<TLunarMonth> MYiDateEx::LunarYearMonths(int year) {
  if (!YearInRange(year)) return {};
  return MonthsOfLunarYear(year);
}

std::vector<TLunarMonth> MYiDateEx::MonthsOfLunarYear(int year) {
  std::vector<TLunarMonth> months;
  // No lunar year begins before the November of the Gregorian year before
  // it, so the walk starts in the lunar year before; it never starts
  // before the first supported day (which lies in lunar year kMinYear - 1).
  const int64_t from = std::max(DayNumberJD(year - 1, 6, 1), DayNumberJD(kMinYear, 1, 1));
  int32_t d = static_cast<int32_t>(from - static_cast<int64_t>(kJ2000));
  for (;;) {
    TDateRec lunar{};
    int16_t days = 0;
    const bool leap = LunarOfDay(d, lunar, days);
    const int32_t first = d - lunar.Day + 1;
    if (lunar.Year > year) break;
    if (lunar.Year == year) {
      TLunarMonth m;
      m.Month = lunar.Month;
      m.Leap = leap;
      m.Days = days;
      JDToDate(first + kJ2000 + 1 / kSecondsPerDay, m.Start);
      m.Start.Hour = 0;
      m.Start.Minute = 0;
      months.push_back(m);
    }
    d = first + days;
  }
  return months;
}

bool MYiDateEx::LunarToSolar(const TDateRec& lunar, TDateRec& solar, bool leap, std::string& message) {
  bool ok = LunarToSolar(lunar, solar, leap);
  if (!ok) message = ErrorText;
  return ok;
}

bool MYiDateEx::LunarToSolar(const TDateRec& lunar, TDateRec& solar, bool leap) {
  LunarOutsideRange = false;
  // A month or day no lunar month has exists nowhere. The lunar year may be
  // the one before kMinYear: its last months fall in January of kMinYear.
  if (lunar.Year < kMinYear - 1 || lunar.Year > kMaxYear || lunar.Month < 1 || lunar.Month > 13 ||
      lunar.Day < 1 || lunar.Day > 30) {
    ErrorText = kNoSuchLunarDate;
    return false;
  }
  // Guess: the lunar numbers read as a Gregorian date; the lunar date lies
  // within half a year of it.
  int gd = lunar.Day;
  if (lunar.Month == 2 && gd > 28) gd = 28;
  // Month 13 (the old calendars' closing month) reads as January of the
  // next year.
  int64_t j = DayNumberJD(lunar.Year, lunar.Month, gd);

  TDateRec g{};
  int16_t len;
  bool gl = LunarOfDay(static_cast<int32_t>(j - kJ2000), g, len);
  LastDay = static_cast<int32_t>(j - kJ2000);
  int step = LunarKey(lunar.Year, lunar.Month, lunar.Day, leap) < LunarKey(g.Year, g.Month, g.Day, gl) ? -1 : 1;

  // The day of a Julian day number (its noon, 12:00:01) with the lunar
  // input's clock time, when it lies in the supported years.
  auto found = [&](int64_t dayNumber) {
    TDateRec day;
    JDToDate(static_cast<double>(dayNumber) + 1 / kSecondsPerDay, day);
    if (!YearInRange(day.Year)) {
      LunarOutsideRange = true;
      return false;
    }
    solar = day;
    solar.Hour = lunar.Hour;
    solar.Minute = lunar.Minute;
    return true;
  };
  for (int n = 0; n < 181; ++n, j += step) {
    TDateRec c{};
    bool cl = LunarOfDay(static_cast<int32_t>(j - kJ2000), c, len);
    if (c.Year == lunar.Year && c.Month == lunar.Month && c.Day == lunar.Day && cl == leap) {
      if (found(j)) return true;
      break;
    }
  }
  // The walk goes one way from the guess for half a year. It misses a date
  // that exists where the key sends it the wrong way (a guess in a leap
  // month, which the key puts after the next month's first days) or where
  // the month lies far from its number's place in the Gregorian year (腊月
  // of the 武周 years opens the year in January): look the month up in
  // the list of its year's months.
  if (!LunarOutsideRange) {
    for (const TLunarMonth& m : MonthsOfLunarYear(lunar.Year)) {
      if (m.Month != lunar.Month || m.Leap != leap || lunar.Day > m.Days) continue;
      if (found(DayNumberJD(m.Start.Year, m.Start.Month, m.Start.Day) + lunar.Day - 1)) return true;
      break;
    }
  }
  solar = g;
  ErrorText = kNoSuchLunarDate;
  return false;
}

bool MYiDateEx::IsValidDate(const TDateRec& date) {
  if (!YearInRange(date.Year) || date.Month < 1 || date.Month > 12 || date.Day < 1) return false;
  if (date.Year == 1582 && date.Month == 10 && date.Day >= 5 && date.Day <= 14) return false;
  int ny = date.Year, nm = date.Month + 1;
  if (nm > 12) {
    nm = 1;
    ++ny;
  }
  const double noonPlus = (12 + (1 + 1 / 60.0) / 60.0) / 24.0;  // 12:01:01
  double len = std::round(TJDate::JD(ny, nm, 1 + noonPlus) - TJDate::JD(date.Year, date.Month, 1 + noonPlus));
  int day = date.Day;
  // October 1582 lost ten days: its days after the 14th count from the 5th.
  if (date.Year == 1582 && date.Month == 10 && day > 14) day -= 10;
  return day <= len;
}

void MYiDateEx::NextDay(TDateRec& date) { JDToDate(DateToJD(date) + 1, date); }

double MYiDateEx::EquationOfTime(const TDateRec& date) {
  double x = TJDate::JD(date.Year, date.Month, date.Day + (date.Hour + date.Minute / 60.0) / 24) -
             kBeijingOffset - kJ2000;
  return EquationOfTimeT((x + DeltaTDays(x)) / kDaysPerCentury) * kSecondsPerDay;
}

int MYiDateEx::ToSolarTime(float longitude, TDateRec& date, int mode) {
  double j = DateToJD(date);
  int e = 0;
  if (mode == 1) e = static_cast<int>(std::trunc(EquationOfTime(date)));
  // Four minutes of time per degree west of the Beijing meridian (120 E).
  double c = std::floor((120 - static_cast<double>(longitude)) * 4 * 60);
  JDToDate(j + (e - c) / kSecondsPerDay, date);
  return e;
}

int MYiDateEx::WeekDay(const TDateRec& date) {
  return PosMod(DayNumberJD(date.Year, date.Month, date.Day) + 1, 7);
}

int MYiDateEx::DayGanZhi(const TDateRec& date) {
  return PosMod(DayNumberJD(date.Year, date.Month, date.Day) + 50, 60);
}

int16_t MYiDateEx::GanZhiIndex(int stem, int branch) {
  int c = stem - branch;
  if (c < 0) c += 12;
  return static_cast<int16_t>(stem + 10 * (c / 2));
}

const MYiDateEx::TTermMoment& MYiDateEx::Term(int year, int n) {
  // Degrees of solar longitude counted from the 冬至 of 1998 plus 90, that
  // is from the March equinox of 1999 minus one turn: n = -75 of `year` is
  // its 小寒.
  int64_t deg = static_cast<int64_t>(year - 1999) * 360 + n;
  auto it = termJDMemo_.find(deg);
  if (it != termJDMemo_.end()) return it->second;
  double t = SunLongitudeTime(kPi2 * (static_cast<double>(deg) / 360));
  double d = t * kDaysPerCentury;
  TTermMoment m;
  m.jd = d + kJ2000 + kBeijingOffset - DeltaTDays(d);
  JDToDate(m.jd, m.minute);
  m.minuteJD = DateToJD(m.minute);
  if (termJDMemo_.size() >= 200000) termJDMemo_.clear();
  return termJDMemo_.emplace(deg, m).first->second;
}

double MYiDateEx::TermMinuteJD(int year, int n) { return Term(year, n).minuteJD; }

void MYiDateEx::GetJieQi(int year, int month, int flag, TDateRec& out) {
  int n = (2 * month - 2 + (flag ? 0 : 1)) * 15 - 75;
  out = Term(year, n).minute;
}

int MYiDateEx::FindMonthJie(double jd, int year, int& n) {
  // Each step moves one solar month; a valid moment needs one or two, the
  // bound only stops a nonsense input from looping long.
  for (int i = 0; i < 1000; ++i) {
    double t1 = TermMinuteJD(year, n), t2 = TermMinuteJD(year, n + 30);
    if (jd < t1) {
      n -= 30;
    } else if (t2 <= jd) {
      n += 30;
    } else {
      break;
    }
  }
  return n;
}

namespace {
// Solar-month number 0..11 (0 = opened by 小寒) of a 节 n degrees from the
// reference of TermJD; n any integer.
inline int SolarMonthOf(int n) {
  int r = PosMod(n, 360);
  return ((r < 285) ? r + 75 : r - 285) / 30;
}
}  // namespace

int MYiDateEx::GetMonthJie(const TDateRec& date, TDateRec& jie, TDateRec& zhongQi, TDateRec& nextJie) {
  double j = DateToJD(date);
  int n = 30 * date.Month - 105;
  FindMonthJie(j, date.Year, n);
  jie = Term(date.Year, n).minute;
  zhongQi = Term(date.Year, n + 15).minute;
  nextJie = Term(date.Year, n + 30).minute;
  // The month opened by 小寒 is 丑 (2).
  return (SolarMonthOf(n) + 2) % 12;
}

bool MYiDateEx::GetJieQiAfter(const TDateRec& date, int flag, int k, TJieQiRec& out) {
  if (k < -1200 || k > 1200) {
    ErrorText = "节气序号超出范围";
    return false;
  }
  double j = DateToJD(date);
  int n = 30 * date.Month - 105;
  FindMonthJie(j, date.Year, n);
  n += (flag ? 0 : 15) + 30 * k;
  TDateRec m = Term(date.Year, n).minute;
  out.Year = m.Year;
  out.Month = m.Month;
  out.Day = m.Day;
  out.Hour = m.Hour;
  out.Minute = m.Minute;
  out.Index = static_cast<int16_t>(SolarMonthOf(n) + 1);
  return true;
}

int MYiDateEx::GetYearJieQi(int year, TJieQiRec* list, int capacity) {
  if (capacity <= 0 || list == nullptr) return 0;
  int count = 0;
  if (YearInRange(year)) {
    TDateRec m;
    int n = -75;
    for (;;) {
      m = Term(year, n).minute;
      if (m.Year != year || m.Year < -4713) break;
      n -= 15;
    }
    for (n += 15; count < capacity - 1; n += 15) {
      m = Term(year, n).minute;
      if (m.Year != year || m.Year > kMaxYear) break;
      int r = PosMod(n, 360);
      list[count++] = TJieQiRec{m.Year, m.Month, m.Day, m.Hour, m.Minute, 0,
                                static_cast<int16_t>(((r < 285 ? r + 75 : r - 285) / 15) % 24)};
    }
  }
  list[count] = TJieQiRec{kJieQiListEnd, 0, 0, 0, 0, 0, 0};
  return count;
}

std::vector<TJieQiRec> MYiDateEx::GetYearJieQi(int year) {
  TJieQiRec buf[32];
  int n = GetYearJieQi(year, buf, 32);
  return std::vector<TJieQiRec>(buf, buf + n);
}

std::string MYiDateEx::NumToChinese(int v) {
  static const char* const kDigits[10] = {"○", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  if (v > 9999) v = 9999;
  if (v < -9999) v = -9999;
  if (v >= 1 && v <= 9) return kDigits[v];
  if (v == 10) return "十";
  if (v >= 11 && v <= 19) return std::string("十") + kDigits[v % 10];
  if (v == 20) return "二十";
  if (v >= 21 && v <= 29) return std::string("廿") + kDigits[v % 10];
  if (v == 30) return "三十";
  std::string s;
  if (v < 0) {
    s = "前";
    v = -v;
  }
  // 0 falls to the thousands too, so it is written ○○○○.
  int place = (v >= 1 && v <= 9) ? 1 : (v >= 10 && v <= 99) ? 10 : (v >= 100 && v <= 999) ? 100 : 1000;
  for (; place >= 1; place /= 10) s += kDigits[(v / place) % 10];
  return s;
}

double MYiDateEx::RoundDigits(double x, int n) {
  double p = std::pow(10.0, n);
  double y = x * p;
  double c = std::ceil(y), f = std::floor(y);
  return (c - y >= y - f) ? f / p : c / p;
}
