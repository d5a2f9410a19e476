#include "calendar/reignera.h"

#include <cstdio>

std::string obb_class::GetNianHao(int year) {
  Text.clear();
  for (int i = 0; i < ReignEraCount; ++i) {
    const TReignEra& r = ReignEraTable[i];
    if (year < r.start || year >= r.start + r.years) continue;
    char era[64], row[128];
    std::snprintf(era, sizeof era, "%s%d年", r.era, year + r.base - r.start + 1);
    std::snprintf(row, sizeof row, Text.empty() ? "[%s] %s %s " : "；[%s] %s %s ", r.dynasty, r.ruler, r.person);
    Text += row;
    Text += era;
  }
  return Text;
}
