// The shared pieces of the chart text's writers (engine/charttext.h), the
// entry of a box-drawn chart, whose box the red marks search, and the star
// and earth cells that the rotating, year and month boxes have in common.
#include "engine/charttext.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "engine/kavroex.h"
#include "engine/layout.h"
#include "platform/richdocument.h"

using art::Mod;
using namespace charttext;

namespace charttext {

void AddLine(RichDocument& doc, std::string_view text) {
  doc.Append(text);
  doc.Append("\r\n");
}

std::string Fmt(const char* fmt, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, fmt);
  const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return std::string(buf, n < 0 ? 0 : std::min<size_t>(static_cast<size_t>(n), sizeof buf - 1));
}

int FlyingStar(int n, int d, int cell) {
  constexpr int kStep[9] = {8, 4, 6, 7, 0, 2, 3, 5, 1};
  return Mod(d * kStep[cell] + n + 18, 9);
}

void AppendDoorLine(std::string& t, const TGongData* g, int r, bool jiugong, int n, int d) {
  for (int c = 3 * r; c < 3 * r + 3; ++c) {
    if (c == kCentre) {
      if (jiugong) {
        t += "│　　";
        t += Digit(n);
        t += "　　　";
      } else {
        t += "│　　　　　　";
      }
      continue;
    }
    t += "│";
    t += Men(g[c].door);
    t += "门";
    if (jiugong) {
      t += "　　";
      t += Digit(FlyingStar(n, d, c));
      t += "　";
    } else {
      t += "　　　　";
    }
  }
  t += "│\r\n";
}

}  // namespace charttext

void MKavroEx::AddBox(const std::string& text) {
  RichDocument& doc = ChartText;
  const size_t from = doc.Length();
  charttext::AddLine(doc, text);
  const long start = doc.Find("┌", from);
  const long end = start < 0 ? -1 : doc.Find("┘", static_cast<size_t>(start));
  if (start < 0 || end < 0) {
    TextBoxStart = TextBoxEnd = 0;
    return;
  }
  TextBoxStart = static_cast<size_t>(start);
  TextBoxEnd = static_cast<size_t>(end) + 1;
}

void MKavroEx::AppendStarCell(std::string& t, int c, bool lodgedInKun) const {
  const TGongData& x = Pan.gong[c];
  const bool lodged = lodgedInKun ? x.star == 2 : CarriesLodgedHeaven(c);  // 2: 天芮
  if (lodged) {
    t += "│";
    t += Xing(x.star);
    t += "禽　";
    t += Gan(x.heavenStem);
    t += "┄";
    t += Gan(Pan.gong[kCentre].heavenStem);
  } else {
    t += "│天";
    t += Xing(x.star);
    t += "　";
    t += Gan(x.heavenStem);
    t += "　　";
  }
}

void MKavroEx::AppendEarthCells(std::string& t, int r, bool lodgedInKun) const {
  const char* const* abbr = SpiritAbbr(Setting, Pan);
  const TGongData* g = Pan.gong;
  for (int c = 3 * r; c < 3 * r + 3; ++c) {
    const TGongData& x = g[c];
    if (c == kCentre) {
      t += "│　　　　　";
      t += Gan(g[kCentre].heavenStem);
      continue;
    }
    t += "│";
    if (Setting.dishen) {
      t += abbr[Mod(x.earthSpirit, 9)];
      t += "　　";
    } else {
      t += GongNum(c);
      t += "　";
    }
    t += Gan(x.earthStem);
    if (lodgedInKun ? c == layout::kCellKun : HoldsLodgedEarth(c)) {
      t += "┄";
      t += Gan(g[kCentre].earthStem);
    } else {
      t += "　　";
    }
  }
  t += "│";
}
