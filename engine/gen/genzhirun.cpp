// genzhirun: writes engine/zhiruntable.cpp, the 置闰 table of hour charts,
// from its rule and the calendar's solar terms.
//   genzhirun > engine/zhiruntable.cpp
#include <cstdio>

#include "calendar/yidateex.h"
#include "engine/zhiruntable.h"

int main() {
  MYiDateEx date;
  int mang = 0, da = 0;
  const std::vector<uint32_t> words = GenerateZhiRunTable1600(date, &mang, &da);
  const std::string src = ZhiRunTableSource(words);
  std::fwrite(src.data(), 1, src.size(), stdout);
  std::fprintf(stderr, "%d insertions: %d at 芒种, %d at 大雪\n", mang + da, mang, da);
  return 0;
}
