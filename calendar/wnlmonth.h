#pragma once
// The perpetual calendar's month page (万年历): the 7 x 7 grid of one
// Gregorian month (Julian before 1582-10-15) with each day's lunar date and
// solar term, the month's terms, and the four pillars, reign eras and zodiac
// animal of a selected moment. The window only paints what MakePage gives.
//
// Years: the calendar's year field holds a shown year (BC negative, no year
// 0, -4713..9999); everything here takes astronomical years (1 BC = 0)
// unless a name says "shown". Moments are Beijing civil time.
#include <cstdint>
#include <string>
#include <vector>

#include "calendar/daterec.h"
#include "calendar/reignera.h"
#include "calendar/yidateex.h"

inline constexpr int kWnlMinShownYear = -4713;
inline constexpr int kWnlMaxShownYear = 9999;
// The year field shows a year outside the range as it was typed; a field
// that holds no number at all is read as this year.
inline constexpr int kWnlDefaultShownYear = 1900;

constexpr int AstroYearOfShown(int shown) { return shown < 0 ? shown + 1 : shown; }
constexpr int ShownYearOfAstro(int astro) { return astro <= 0 ? astro - 1 : astro; }
constexpr bool IsShownYearInRange(int shown) {
  return shown != 0 && shown >= kWnlMinShownYear && shown <= kWnlMaxShownYear;
}
// A whole number with an optional sign and blanks around it; false for
// anything else (an empty text included) or a number beyond +-99999.
bool ParseShownYear(const std::string& text, int& shown);

// One day of the grid.
struct TWnlDay {
  int16_t Day = 0;    // day of the month as dated (15..31 after the gap of October 1582)
  int Cell = 0;       // 0..41, row by row from the first cell below the header row
  bool Term = false;  // a solar term falls on this day
  bool Selected = false;
  std::string Upper;  // "%d月" on the 1st, "%d" otherwise, " <term>" added on a term day
  std::string Lunar;  // "闰" for a leap month, the month (正月, 二月 ..), the day (初一 .. 三十)
  bool LunarLong = false;  // the lunar text is longer than ten GBK bytes (five characters)
};

// The four pillars of a moment, as sexagenary numbers (1 甲子 .. 59 壬戌,
// 0 癸亥). The year pillar turns at 立春 and the month pillar at each 节;
// the day pillar turns at 23:00 and the hour pillar follows it.
struct TWnlPillars {
  int Year = 0;
  int Month = 0;
  int Day = 0;
  int Hour = 0;
  int PillarYear = 0;  // astronomical year the year pillar belongs to
};

struct TWnlPage {
  TDateRec Selected{};  // astronomical year
  int FirstColumn = 0;  // column of the 1st, 0 = Monday
  int MonthLength = 0;  // days in the grid (21 in October 1582)
  std::vector<TWnlDay> Days;
  // The month's solar terms in time order (up to three: in the Julian
  // centuries a 31-day month can hold three).
  std::vector<TJieQiRec> Terms;
  std::string TermText;  // "<term>:%d日%d时%d分" per term, each followed by a blank line
  TWnlPillars Pillars;
  std::string Heading;     // "%d年%d月" with the shown year
  std::string Title;       // reign eras of the pillar year, then "  【<animal>年】"
  std::string GanZhiText;  // "<pillar>年", "<pillar>月", "<pillar>日", "<pillar>时" on four lines
};

// The calendar's own date service and reign-era table, with the solar
// terms of the year last drawn.
class MWnlCalendar {
 public:
  // Days in the month of date when date's day exists (the day, less 10
  // after the 14th in October 1582, fits the month), else 0; 1582-10-05 ..
  // 1582-10-14 give 0. The month is 1..12; any year the date service takes.
  int DaysInMonth(const TDateRec& date);

  // Fills the year's solar-term list (astronomical year). MakePage loads
  // the selected year itself when another year is held.
  void LoadYearJieQi(int year);
  int LoadedYear() const { return termYear_; }

  // The page of the selected moment's month; false (page untouched) when
  // the day does not exist in that month.
  bool MakePage(const TDateRec& selected, TWnlPage& page);

  // The four pillars of a moment (astronomical year, valid date).
  TWnlPillars GanZhi(const TDateRec& moment);

  // Day of the month in a grid cell (row * 7 + column, 0..41 below the
  // header), 0 for an empty cell.
  static int DayOfCell(const TWnlPage& page, int cell);

  // The lunar date as the grid writes it: "闰" for a leap month, 正月 or the
  // month in Chinese numerals and 月, then 初一 .. 初十, 十一 .. 二十, 廿一 ..,
  // 三十.
  static std::string LunarText(const TDateRec& lunar, bool leap);
  // Stem and branch of a sexagenary number ("甲子").
  static std::string PillarName(int sexagenary);

 private:
  MYiDateEx date_;
  obb_class obb_;
  int termYear_ = INT32_MIN;
  std::vector<TJieQiRec> yearTerms_;
};
