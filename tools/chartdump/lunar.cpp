// chartdump lunar YEAR: the months of lunar year YEAR (the year the date
// service gives their days), in order from its 正月.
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
  for (const TLunarMonth& m : date.LunarYearMonths(static_cast<int>(year))) {
    std::printf("{\"month\": %d, \"leap\": %d, \"days\": %d, \"start\": \"%d-%d-%d\"}\n", m.Month,
                m.Leap ? 1 : 0, m.Days, m.Start.Year, m.Start.Month, m.Start.Day);
  }
  return 0;
}

const ChartDumpCommand kLunar("lunar", "YEAR", Lunar);

}  // namespace
