#include "calendar/wnlmonth.h"

#include <cstdio>

#include "common/names.h"

namespace {

// Zodiac animals by branch (0 亥 .. 11 戌).
constexpr const char* kAnimalNames[12] = {"猪", "鼠", "牛", "虎", "兔", "龙",
                                          "蛇", "马", "羊", "猴", "鸡", "狗"};

bool InGregorianGap(int year, int month, int day) {
  return year == 1582 && month == 10 && day >= 5 && day <= 14;
}

// Days dropped before a day of October 1582 (the ten days of the reform).
int GapShift(int year, int month, int day) {
  return year == 1582 && month == 10 && day > 14 ? 10 : 0;
}

// The grid shows the dated day of the j-th day of the month (1-based).
int16_t DatedDay(int year, int month, int j) {
  return static_cast<int16_t>(year == 1582 && month == 10 && j > 4 ? j + 10 : j);
}

// GBK bytes of a UTF-8 text: two for every character beyond ASCII.
size_t GbkLength(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) {
    if (c < 0x80) ++n;
    else if ((c & 0xC0) != 0x80) n += 2;
  }
  return n;
}

std::string Format(const char* fmt, int a) {
  char buf[32];
  std::snprintf(buf, sizeof buf, fmt, a);
  return buf;
}

}  // namespace

bool ParseShownYear(const std::string& text, int& shown) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const size_t digitsFrom = i;
  long v = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    v = v * 10 + (text[i++] - '0');
    if (v > 99999) return false;
  }
  if (i == digitsFrom) return false;
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i != n) return false;
  shown = static_cast<int>(negative ? -v : v);
  return true;
}

int MWnlCalendar::DaysInMonth(const TDateRec& date) {
  if (InGregorianGap(date.Year, date.Month, date.Day)) return 0;
  // Whole days between the firsts of this and the next month, taken at
  // noon so that the floors are the two days' Julian day numbers.
  TDateRec first{date.Year, date.Month, 1, 12, 0};
  TDateRec next = first;
  if (date.Month >= 12) {
    next.Year = static_cast<int16_t>(date.Year + 1);
    next.Month = 1;
  } else {
    next.Month = static_cast<int16_t>(date.Month + 1);
  }
  const long a = static_cast<long>(date_.DateToJD(first));
  const long b = static_cast<long>(date_.DateToJD(next));
  const int length = static_cast<int>(b - a);
  const int day = date.Day - GapShift(date.Year, date.Month, date.Day);
  return day >= 1 && day <= length ? length : 0;
}

void MWnlCalendar::LoadYearJieQi(int year) {
  yearTerms_ = date_.GetYearJieQi(year);
  termYear_ = year;
}

std::string MWnlCalendar::LunarText(const TDateRec& lunar, bool leap) {
  std::string s = leap ? "闰" : "";
  s += lunar.Month == 1 ? std::string("正") : MYiDateEx::NumToChinese(lunar.Month);
  s += "月";
  if (lunar.Day >= 1 && lunar.Day <= 10) s += "初";
  s += MYiDateEx::NumToChinese(lunar.Day);
  return s;
}

std::string MWnlCalendar::PillarName(int sexagenary) {
  return std::string(art::GanNames[art::StemOf(sexagenary)]) +
         art::ZhiNames[art::BranchOf(sexagenary)];
}

TWnlPillars MWnlCalendar::GanZhi(const TDateRec& moment) {
  TWnlPillars p;
  // The year turns at 立春, the 节 of February.
  TDateRec liChun{};
  date_.GetJieQi(moment.Year, 2, 1, liChun);
  const double jd = date_.DateToJD(moment);
  p.PillarYear = jd < date_.DateToJD(liChun) ? moment.Year - 1 : moment.Year;
  p.Year = art::Mod(p.PillarYear + 6897, 60);

  // The month: counted from 寅; its stem follows the year stem (甲己之年丙作首).
  TDateRec jie{}, zhongQi{}, nextJie{};
  const int branch = date_.GetMonthJie(moment, jie, zhongQi, nextJie);
  const int fromYin = branch > 2 ? branch - 3 : branch + 9;
  int yearStem = p.Year % 10;
  if (yearStem == 0) yearStem = 10;
  const int firstStem = ((yearStem < 6 ? yearStem : yearStem - 5) * 2 + 1) % 10;
  p.Month = MYiDateEx::GanZhiIndex((firstStem + fromYin) % 10, (fromYin + 3) % 12);

  // The day turns at 23:00.
  p.Day = date_.DayGanZhi(moment);
  if (moment.Hour == 23) p.Day = (p.Day + 1) % 60;

  // The hour: its stem follows the day stem (甲己还加甲).
  const int t = moment.Hour % 2 == 1 ? (moment.Hour + 1) % 24 : moment.Hour;
  int dayStem = p.Day % 10;
  if (dayStem == 0) dayStem = 5;
  p.Hour = MYiDateEx::GanZhiIndex((2 * dayStem + t / 2 - 1) % 10, (t / 2 + 1) % 12);
  return p;
}

bool MWnlCalendar::MakePage(const TDateRec& selected, TWnlPage& page) {
  const int length = DaysInMonth(selected);
  if (length == 0) return false;
  if (termYear_ != selected.Year) LoadYearJieQi(selected.Year);

  TWnlPage out;
  out.Selected = selected;
  out.MonthLength = length;
  const int year = selected.Year;
  const int month = selected.Month;

  for (const TJieQiRec& t : yearTerms_) {
    if (t.Month != month) continue;
    out.Terms.push_back(t);
    char line[64];
    std::snprintf(line, sizeof line, "%s:%d日%d时%d分\n\n", art::JieQiNames[art::Mod(t.Index, 24)],
                  t.Day, t.Hour, t.Minute);
    out.TermText += line;
  }

  // WeekDay counts from Sunday; the grid from Monday.
  out.FirstColumn = (date_.WeekDay(TDateRec{selected.Year, selected.Month, 1, 0, 0}) + 6) % 7;
  for (int j = 1; j <= length; ++j) {
    TWnlDay d;
    d.Day = DatedDay(year, month, j);
    d.Cell = out.FirstColumn + j - 1;
    d.Selected = d.Day == selected.Day;
    d.Upper = j == 1 ? Format("%d月", month) : Format("%d", d.Day);
    for (const TJieQiRec& t : out.Terms) {
      if (t.Day != d.Day) continue;
      d.Term = true;
      d.Upper += " ";
      d.Upper += art::JieQiNames[art::Mod(t.Index, 24)];
      break;
    }
    TDateRec lunar{};
    const bool leap = date_.GetLunarDate(TDateRec{selected.Year, selected.Month, d.Day, 12, 0}, lunar);
    d.Lunar = LunarText(lunar, leap);
    d.LunarLong = GbkLength(d.Lunar) > 10;
    out.Days.push_back(std::move(d));
  }

  out.Pillars = GanZhi(selected);
  const TWnlPillars& p = out.Pillars;
  char heading[48];
  std::snprintf(heading, sizeof heading, "%d年%d月", ShownYearOfAstro(year), month);
  out.Heading = heading;
  out.Title = obb_.GetNianHao(p.PillarYear) + "  【" + kAnimalNames[p.Year % 12] + "年】";
  out.GanZhiText = PillarName(p.Year) + "年\n" + PillarName(p.Month) + "月\n" + PillarName(p.Day) +
                   "日\n" + PillarName(p.Hour) + "时";
  page = std::move(out);
  return true;
}

int MWnlCalendar::DayOfCell(const TWnlPage& page, int cell) {
  if (cell < page.FirstColumn || cell >= page.FirstColumn + page.MonthLength) return 0;
  return DatedDay(page.Selected.Year, page.Selected.Month, cell - page.FirstColumn + 1);
}
