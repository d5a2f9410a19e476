// The perpetual calendar's month page: grid, lunar texts, solar terms,
// pillars and eras, without a window.
#include <gtest/gtest.h>

#include "calendar/wnlmonth.h"

namespace {

// Hour defaults to 12 and minute to 0, so date-only cases fall at noon; each field is narrowed to
// int16_t to fit TDateRec.
TDateRec D(int y, int m, int d, int h = 12, int mi = 0) {
  return TDateRec{static_cast<int16_t>(y), static_cast<int16_t>(m), static_cast<int16_t>(d),
                  static_cast<int16_t>(h), static_cast<int16_t>(mi)};
}

// Searches page.Days in order for the entry with this day number. It returns nullptr when the page
// has no such day, for example day 10 of October 1582, so callers assert before dereferencing.
const TWnlDay* DayOf(const TWnlPage& page, int day) {
  for (const TWnlDay& d : page.Days)
    if (d.Day == day) return &d;
  return nullptr;
}

}  // namespace

// Shown years skip year 0, while astronomical years count it. Shown -1 is astronomical 0, shown
// -4713 is -4712, and positive years map to themselves. The shown range is -4713..9999 without 0.
TEST(WnlYear, ShownAndAstronomicalYears) {
  EXPECT_EQ(AstroYearOfShown(-1), 0);
  EXPECT_EQ(AstroYearOfShown(-4713), -4712);
  EXPECT_EQ(AstroYearOfShown(1), 1);
  EXPECT_EQ(ShownYearOfAstro(0), -1);
  EXPECT_EQ(ShownYearOfAstro(-4712), -4713);
  EXPECT_EQ(ShownYearOfAstro(2024), 2024);
  for (int y : {-4713, -1, 1, 9999}) EXPECT_TRUE(IsShownYearInRange(y)) << y;
  for (int y : {-4714, 0, 10000}) EXPECT_FALSE(IsShownYearInRange(y)) << y;

  // ParseShownYear only reads the text. It accepts surrounding spaces, a sign and up to five
  // digits, so "0" and "99999" parse and "100000" does not. Whether the year is in range is a
  // separate test, IsShownYearInRange.
  struct Case {
    const char* text;
    bool ok;
    int year;
  } cases[] = {{"2024", true, 2024}, {" -120 ", true, -120}, {"+5", true, 5}, {"0", true, 0},
               {"99999", true, 99999}, {"", false, 0},     {"-", false, 0},   {"12a", false, 0},
               {"1 2", false, 0},     {"100000", false, 0}, {"abc", false, 0}};
  for (const Case& c : cases) {
    // y starts at -7 so that a success which never writes the year shows up; on failure y is not
    // checked.
    int y = -7;
    EXPECT_EQ(ParseShownYear(c.text, y), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(y, c.year) << c.text;
    }
  }
}

// DaysInMonth returns 0 when the date's own day does not exist, otherwise the month's length.
// Years are astronomical: 1500 is Julian, so 1500-02-29 exists, and 0 is 1 BC. October 1582 counts
// 31 minus the ten skipped days, which is 21, and its days 5..14 give 0.
TEST(WnlMonth, DaysInMonth) {
  MWnlCalendar cal;
  struct Case {
    TDateRec date;
    int days;
  } cases[] = {
      {D(2024, 2, 29), 29}, {D(2023, 2, 29), 0},  {D(2023, 2, 28), 28},  {D(1900, 2, 29), 0},
      {D(1500, 2, 29), 29},  // Julian: every fourth year
      {D(0, 2, 29), 29},     // 1 BC is a Julian leap year
      {D(2024, 4, 31), 0},  {D(2024, 12, 31), 31}, {D(9999, 12, 31), 31}, {D(-4712, 1, 1), 31},
      {D(1582, 10, 4), 21}, {D(1582, 10, 5), 0},   {D(1582, 10, 14), 0},  {D(1582, 10, 15), 21},
      {D(1582, 10, 31), 21}, {D(1582, 9, 30), 30},  {D(1582, 11, 30), 30},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cal.DaysInMonth(c.date), c.days) << c.date.Year << "-" << c.date.Month << "-" << c.date.Day;
}

TEST(WnlMonth, October1582SkipsTheTenDays) {
  MWnlCalendar cal;
  TWnlPage page;
  ASSERT_TRUE(cal.MakePage(D(1582, 10, 15), page));
  EXPECT_EQ(page.MonthLength, 21);
  // Columns run Monday 0 to Sunday 6; February 2024 below starts on Thursday, column 3.
  EXPECT_EQ(page.FirstColumn, 0);  // 1582-10-01 (Julian) was a Monday
  ASSERT_EQ(page.Days.size(), 21u);
  std::vector<int> days;
  for (const TWnlDay& d : page.Days) days.push_back(d.Day);
  std::vector<int> want = {1, 2, 3, 4};
  for (int d = 15; d <= 31; ++d) want.push_back(d);
  EXPECT_EQ(days, want);
  // Days 1..4 fill indices 0..3, so index 4 holds the 15th. Its Cell is still 4: cells stay
  // contiguous even where the day number jumps by eleven.
  EXPECT_EQ(page.Days[4].Day, 15);
  EXPECT_EQ(page.Days[4].Cell, 4);  // the fifth cell
  EXPECT_TRUE(page.Days[4].Selected);
  // The first day's upper text names the month instead of the day number.
  EXPECT_EQ(page.Days[0].Upper, "10月");

  // Clicks map back to the dated day; cells before the 1st and after the
  // 31st hold none.
  EXPECT_EQ(MWnlCalendar::DayOfCell(page, 3), 4);
  // With FirstColumn 0 and 21 days, cells 0..20 hold days. Cell 21 and any negative cell give 0.
  EXPECT_EQ(MWnlCalendar::DayOfCell(page, 4), 15);
  EXPECT_EQ(MWnlCalendar::DayOfCell(page, 20), 31);
  EXPECT_EQ(MWnlCalendar::DayOfCell(page, 21), 0);
  EXPECT_EQ(MWnlCalendar::DayOfCell(page, -1), 0);

  // A day inside the gap makes MakePage fail and leaves the earlier page as it was.
  EXPECT_FALSE(cal.MakePage(D(1582, 10, 10), page));
  EXPECT_EQ(page.MonthLength, 21);  // untouched
}

TEST(WnlMonth, February2024) {
  MWnlCalendar cal;
  TWnlPage page;
  ASSERT_TRUE(cal.MakePage(D(2024, 2, 4, 16, 27), page));
  EXPECT_EQ(page.Heading, "2024年2月");
  EXPECT_EQ(page.FirstColumn, 3);  // Thursday
  EXPECT_EQ(page.MonthLength, 29);
  // Each term is written as name:day日hour时minute分, followed by an empty line.
  EXPECT_EQ(page.TermText, "立春:4日16时27分\n\n雨水:19日12时13分\n\n");
  ASSERT_EQ(page.Terms.size(), 2u);

  struct Want {
    int day;
    const char* upper;
    bool term;
    const char* lunar;
  } wants[] = {
      {1, "2月", false, "十二月廿二"},  {4, "4 立春", true, "十二月廿五"},
      {9, "9", false, "十二月三十"},    {10, "10", false, "正月初一"},
      {19, "19 雨水", true, "正月初十"}, {20, "20", false, "正月十一"},
      {29, "29", false, "正月二十"},
  };
  for (const Want& w : wants) {
    const TWnlDay* d = DayOf(page, w.day);
    ASSERT_NE(d, nullptr) << w.day;
    EXPECT_EQ(d->Upper, w.upper) << w.day;
    EXPECT_EQ(d->Term, w.term) << w.day;
    EXPECT_EQ(d->Lunar, w.lunar) << w.day;
    // Cell = FirstColumn + day - 1; for the 4th that is 3 + 4 - 1 = 6, the Sunday column.
    EXPECT_EQ(d->Cell, 3 + w.day - 1) << w.day;
    // Only the day of the date passed to MakePage is marked Selected.
    EXPECT_EQ(d->Selected, w.day == 4) << w.day;
  }
  // Cell 2 lies before the 1st, cell 31 is the 29th, and cell 32 lies past the month's end.
  EXPECT_EQ(MWnlCalendar::DayOfCell(page, 2), 0);
  EXPECT_EQ(MWnlCalendar::DayOfCell(page, 3 + 28), 29);
  EXPECT_EQ(MWnlCalendar::DayOfCell(page, 3 + 29), 0);
}

// A leap month is written with the 闰 prefix. LunarLong turns true only for the six-character text,
// twelve GBK bytes; the five-character texts stay false.
TEST(WnlMonth, LeapMonths) {
  MWnlCalendar cal;
  struct Case {
    TDateRec date;
    const char* lunar;
    bool longText;
  } cases[] = {
      {D(2023, 3, 22), "闰二月初一", false},
      {D(2262, 2, 20), "闰正月初一", false},
      {D(2033, 12, 22), "闰十一月初一", true},  // twelve GBK bytes: the small size
      {D(2033, 12, 21), "十一月三十", false},
  };
  for (const Case& c : cases) {
    TWnlPage page;
    ASSERT_TRUE(cal.MakePage(c.date, page));
    const TWnlDay* d = DayOf(page, c.date.Day);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Lunar, c.lunar) << c.date.Year;
    EXPECT_EQ(d->LunarLong, c.longText) << c.date.Year;
  }
}

TEST(WnlMonth, June1215EndsTheFifthMonthOnItsThirtiethDay) {
  // The sixth lunar month of 1215 began on 06-29 (Julian); the fifth has no
  // 31st day.
  MWnlCalendar cal;
  TWnlPage page;
  ASSERT_TRUE(cal.MakePage(D(1215, 6, 29), page));
  const TWnlDay* last = DayOf(page, 28);
  const TWnlDay* first = DayOf(page, 29);
  ASSERT_NE(last, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(last->Lunar, "五月三十");
  EXPECT_EQ(first->Lunar, "六月初一");
}

// The year and month pillars turn at the exact minute of 立春: 16:26 still gives 癸卯 and pillar year
// 2023. The day pillar turns at 23:00, not at midnight, so 23:00 on the 4th already carries the
// 5th's 己亥 day and the 甲子 hour.
TEST(WnlMonth, PillarsTurnAtLiChunAndAt23) {
  MWnlCalendar cal;
  struct Case {
    TDateRec moment;
    const char* text;
    int pillarYear;
  } cases[] = {
      {D(2024, 2, 4, 16, 27), "甲辰年\n丙寅月\n戊戌日\n庚申时", 2024},  // the minute of 立春
      {D(2024, 2, 4, 16, 26), "癸卯年\n乙丑月\n戊戌日\n庚申时", 2023},
      {D(2024, 2, 4, 22, 59), "甲辰年\n丙寅月\n戊戌日\n癸亥时", 2024},
      {D(2024, 2, 4, 23, 0), "甲辰年\n丙寅月\n己亥日\n甲子时", 2024},  // next day's 子 hour
      {D(2024, 2, 5, 0, 30), "甲辰年\n丙寅月\n己亥日\n甲子时", 2024},
      {D(2000, 1, 1, 12, 0), "己卯年\n丙子月\n戊午日\n戊午时", 1999},
  };
  // GanZhiText joins the year, month, day and hour pillars with newlines.
  for (const Case& c : cases) {
    TWnlPage page;
    ASSERT_TRUE(cal.MakePage(c.moment, page));
    EXPECT_EQ(page.GanZhiText, c.text) << c.moment.Day << " " << c.moment.Hour << ":" << c.moment.Minute;
    EXPECT_EQ(page.Pillars.PillarYear, c.pillarYear);
  }
}

TEST(WnlMonth, TitleNamesTheErasOfThePillarYear) {
  MWnlCalendar cal;
  TWnlPage page;
  // The title follows the pillar year rather than the calendar year: before 立春 it still shows 2023
  // and its animal, while Heading keeps 2024.
  ASSERT_TRUE(cal.MakePage(D(2024, 1, 20), page));  // before 立春: still 2023, 兔
  EXPECT_EQ(page.Title, "[当代] 中国  公历纪元2023年  【兔年】");
  EXPECT_EQ(page.Heading, "2024年1月");

  // Astronomical year 0 appears as -1 in Heading.
  ASSERT_TRUE(cal.MakePage(D(0, 6, 15), page));  // 1 BC, 庚申
  EXPECT_EQ(page.Heading, "-1年6月");
  EXPECT_EQ(page.Title, "[西汉] 哀帝 刘欣 元寿2年  【猴年】");
  EXPECT_EQ(page.GanZhiText.substr(0, std::string("庚申").size()), "庚申");

  // The first month of the range: no era yet, terms of its Julian January.
  ASSERT_TRUE(cal.MakePage(D(-4712, 1, 1, 0, 0), page));
  EXPECT_EQ(page.Heading, "-4713年1月");
  // With no era, Title begins directly with the animal part.
  EXPECT_EQ(page.Title.rfind("  【", 0), 0u);
  EXPECT_EQ(page.MonthLength, 31);
  EXPECT_FALSE(page.Terms.empty());

  ASSERT_TRUE(cal.MakePage(D(9999, 12, 31, 23, 59), page));
  EXPECT_EQ(page.Heading, "9999年12月");
  EXPECT_EQ(page.Days.back().Day, 31);
}

TEST(WnlMonth, TermsFollowTheSelectedYear) {
  // The term list is the selected year's even when another year was loaded.
  MWnlCalendar cal;
  // Loading 1900 first shows that MakePage replaces the loaded terms whenever the selected year
  // differs.
  cal.LoadYearJieQi(1900);
  TWnlPage page;
  ASSERT_TRUE(cal.MakePage(D(2024, 2, 1), page));
  EXPECT_EQ(cal.LoadedYear(), 2024);
  EXPECT_EQ(page.TermText, "立春:4日16时27分\n\n雨水:19日12时13分\n\n");
}
