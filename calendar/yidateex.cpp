#include "calendar/yidateex.h"

// Placeholder bodies while the lunar year is being built: every operation
// refuses or returns an empty result.

MYiDateEx::MYiDateEx() {}

double MYiDateEx::DateToJD(const TDateRec&) { return 0; }
void MYiDateEx::JDToDate(double, TDateRec& date) { date = TDateRec{}; }
bool MYiDateEx::SolarToLunar(const TDateRec&, TDateRec& lunar, int16_t& monthDays) {
  lunar = TDateRec{};
  monthDays = 0;
  return false;
}
bool MYiDateEx::GetLunarDate(const TDateRec&, TDateRec& lunar) {
  lunar = TDateRec{};
  return false;
}
bool MYiDateEx::LunarToSolar(const TDateRec&, TDateRec&, bool, std::string& message) {
  ErrorText = kNoSuchLunarDate;
  message = ErrorText;
  return false;
}
bool MYiDateEx::LunarToSolar(const TDateRec& lunar, TDateRec& solar, bool leap) {
  std::string m;
  return LunarToSolar(lunar, solar, leap, m);
}
bool MYiDateEx::IsValidDate(const TDateRec&) { return false; }
void MYiDateEx::NextDay(TDateRec&) {}
int MYiDateEx::ToSolarTime(float, TDateRec&, int) { return 0; }
double MYiDateEx::EquationOfTime(const TDateRec&) { return 0; }
int MYiDateEx::WeekDay(const TDateRec&) { return 0; }
int MYiDateEx::DayGanZhi(const TDateRec&) { return 0; }
int16_t MYiDateEx::GanZhiIndex(int, int) { return 0; }
void MYiDateEx::GetJieQi(int, int, int, TDateRec& out) { out = TDateRec{}; }
int MYiDateEx::GetMonthJie(const TDateRec&, TDateRec& jie, TDateRec& zhongQi, TDateRec& nextJie) {
  jie = zhongQi = nextJie = TDateRec{};
  return 0;
}
bool MYiDateEx::GetJieQiAfter(const TDateRec&, int, int, TJieQiRec&) { return false; }
int MYiDateEx::GetYearJieQi(int, TJieQiRec* list, int capacity) {
  if (capacity > 0) list[0] = TJieQiRec{kJieQiListEnd, 0, 0, 0, 0, 0, 0};
  return 0;
}
std::vector<TJieQiRec> MYiDateEx::GetYearJieQi(int) { return {}; }
std::string MYiDateEx::NumToChinese(int) { return {}; }
double MYiDateEx::RoundDigits(double x, int) { return x; }
