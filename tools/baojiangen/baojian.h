#pragma once
// The reference texts (御定奇门宝鉴) of the hour charts, ids 100..2259 of the
// long-text table: for every day-stem group, hour branch, 阴遁/阳遁 and 局
// one chart is cast at a real moment that has them, judged, and read.
//
// The even text of a pair names the patterns of the eight palaces (乾 坎 艮
// 震 巽 离 坤 兑) and closes with a "断曰：" paragraph; the odd text holds the
// topic paragraphs, from "兵事：" to "鹊噪：", each composed by the rules of
// topics.cpp from what stands where the topic looks.
#include <string>
#include <vector>

namespace baojian {

struct Entry {
  int id = 0;
  std::string text;  // UTF-8, lines separated by CR LF
  // The chart the pair was read from (the same for both texts of a pair).
  int dayPillar = 0, hourPillar = 0, yang = 0, ju = 0;
  int year = 0, month = 0, day = 0, hour = 0;  // the moment cast (Beijing time)
};

// All 2,160 texts in id order.
std::vector<Entry> Generate();

// The table file: a comment header, then one "id<TAB>text" line per entry
// with CR LF written as \r\n.
std::string FileText(const std::vector<Entry>& entries);

// Where the file lives in the source tree.
inline constexpr const char* kFilePath = "resources/texts/0100_baojian.txt";

}  // namespace baojian
