// chartdump lunar YEAR: the months of the lunar year whose 正月 begins in
// Gregorian year YEAR, in order.
#include <cstdlib>
#include <string>

#include "calendar/yidateex.h"
#include "tools/chartdump/chartdump.h"

namespace {

int Lunar(const std::vector<std::string>& args) {
  char* end = nullptr;
  long year = args.size() == 1 ? std::strtol(args[0].c_str(), &end, 10) : 0;
  if (args.size() != 1 || args[0].empty() || *end != '\0' || year < MYiDateEx::kMinYear ||
      year > MYiDateEx::kMaxYear) {
    std::printf("{\"error\": %s}\n", JsonString("year must be -4712..9999").c_str());
    return 1;
  }
  MYiDateEx date;
  TDateRec first{static_cast<int16_t>(year), 1, 1, 12, 0}, day;
  if (!date.LunarToSolar(first, day, false)) {
    std::printf("{\"error\": %s}\n", JsonString(date.ErrorText).c_str());
    return 1;
  }
  // Month by month from the first day of 正月 while the lunar year holds.
  for (;;) {
    TDateRec lunar;
    int16_t days;
    bool leap = date.SolarToLunar(day, lunar, days);
    if (lunar.Year != year) break;
    std::printf("{\"month\": %d, \"leap\": %d, \"days\": %d, \"start\": \"%d-%d-%d\"}\n", lunar.Month,
                leap ? 1 : 0, days, day.Year, day.Month, day.Day);
    date.JDToDate(date.DateToJD(day) + days, day);
  }
  return 0;
}

const ChartDumpCommand kLunar("lunar", "YEAR", Lunar);

}  // namespace
