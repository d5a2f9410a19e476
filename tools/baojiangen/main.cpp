// baojiangen OUT.txt: writes the reference texts of every hour chart in the
// string-table format (see tools/embedtexts).
// baojiangen --moments: lists the moment each pair of texts was read from.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "tools/baojiangen/baojian.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: baojiangen OUT.txt | --moments\n";
    return 2;
  }
  if (std::string(argv[1]) == "--moments") {
    for (const baojian::Entry& e : baojian::Generate()) {
      if (e.id % 2) continue;
      std::printf("%d %s %d-%02d-%02d %02d:00 day %d hour %d\n", e.id, e.yang ? "yang" : "yin ", e.year, e.month,
                  e.day, e.hour, e.dayPillar, e.hourPillar);
    }
    return 0;
  }
  std::string text;
  try {
    text = baojian::FileText(baojian::Generate());
  } catch (const std::exception& e) {
    std::cerr << "baojiangen: " << e.what() << "\n";
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::cerr << argv[1] << ": cannot write\n";
    return 1;
  }
  return 0;
}
