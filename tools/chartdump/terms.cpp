// chartdump terms YEAR: the solar terms of a Gregorian year, in time order.
#include <cstdlib>
#include <string>

#include "calendar/yidateex.h"
#include "tools/chartdump/chartdump.h"

namespace {

bool ParseYear(const std::string& s, int& year) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0' || v < MYiDateEx::kMinYear || v > MYiDateEx::kMaxYear) return false;
  year = static_cast<int>(v);
  return true;
}

int Terms(const std::vector<std::string>& args) {
  int year;
  if (args.size() != 1 || !ParseYear(args[0], year)) {
    std::printf("{\"error\": %s}\n", JsonString("year must be -4712..9999").c_str());
    return 1;
  }
  MYiDateEx date;
  for (const TJieQiRec& r : date.GetYearJieQi(year)) {
    std::printf("{\"index\": %d, \"year\": %d, \"month\": %d, \"day\": %d, \"hour\": %d, \"minute\": %d}\n",
                r.Index, r.Year, r.Month, r.Day, r.Hour, r.Minute);
  }
  return 0;
}

const ChartDumpCommand kTerms("terms", "YEAR", Terms);

}  // namespace
