// genzhirun: writes engine/zhiruntable.cpp, the 置闰 table of hour charts,
// from its rule and the calendar's solar terms.
//   genzhirun > engine/zhiruntable.cpp
#include <cstdio>

#include "calendar/yidateex.h"
#include "engine/zhiruntable.h"

int main() {
  MYiDateEx date;
  TZhiRunStats st;
  const std::vector<uint32_t> words = GenerateZhiRunTable1600(date, &st);
  const std::string src = ZhiRunTableSource(words);
  std::fwrite(src.data(), 1, src.size(), stdout);
  std::fprintf(stderr, "%d insertions: %d at 芒种, %d at 大雪; leads nearest 8 days: %.3f without, %.3f with\n",
               st.mangZhong + st.daXue, st.mangZhong, st.daXue, st.largestLeadWithout, st.smallestLeadWith);
  return 0;
}
