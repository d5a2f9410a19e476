#pragma once
// Helpers of the chart-text tests: a chart input, the default settings, the
// text steps of a cast in the engine's order (without the judgement, whose
// text is not the writers'), a dump of a document with its attribute runs,
// and a checker of box geometry.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/names.h"
#include "common/pansetting.h"
#include "common/records.h"
#include "engine/kavroex.h"
#include "platform/gbk.h"
#include "platform/inifile.h"
#include "platform/richdocument.h"

namespace texttest {

inline constexpr uint32_t kRed = 0x0000FF;
inline constexpr uint32_t kBlue = 0xFF0000;

inline TPaiPanInfo Info(int family, int y, int m, int d, int h, int mi) {
  TPaiPanInfo p;
  ZeroRecord(p);
  p.family = static_cast<uint8_t>(family);
  p.year = static_cast<int16_t>(y);
  p.month = static_cast<int16_t>(m);
  p.day = static_cast<int16_t>(d);
  p.hour = static_cast<int16_t>(h);
  p.minute = static_cast<int16_t>(mi);
  p.name.Set("张三");
  p.matter.Set("求财");
  p.place.Set("北京市-北京");
  p.province = 1;
  p.longitude = 116.4f;
  p.latitude = 39.9f;
  p.birthYear = 1980;
  return p;
}

// The settings of a cast with no settings file.
inline TPanSetting Defaults() {
  TPanSetting s;
  ZeroRecord(s);
  ReadPanSetting(IniFile(""), s);
  s.siHai = 1;
  return s;
}

// Casts info with setting and writes the chart text as a cast does; false
// when the cast is refused.
inline bool CastText(MKavroEx& e, const TPaiPanInfo& info, const TPanSetting& setting) {
  e.Setting = setting;
  if (!e.Cast(info)) return false;
  switch (e.PanInfo.family) {
    case kFamilyNian:
      e.ShowPanHead();
      e.ShowYearPan((e.Pan.ju - 1) / 3);
      e.MarkZhiFuYear();
      break;
    case kFamilyYue:
      e.ShowPanHead();
      e.ShowMonthPan((e.Pan.ju - 1) / 3, e.FuTouYear);
      e.MarkZhiFuMonth();
      break;
    case kFamilyRi:
      e.ShowPanHead();
      e.ShowDayPan();
      e.MarkZhiFuDay();
      break;
    case kFamilyFeiXiao:
      e.ShowPanHead();
      e.ShowFeiGongXiaoPan();
      e.MarkZhiFuFeiGongXiao();
      break;
    default:
      e.ShowPanHead();
      if (e.Setting.zhuanFei == kPlateFei) {
        e.ShowFeiGongPan();
        e.MarkZhiFuFeiGong();
      } else {
        e.ShowZhuanPan();
        e.MarkZhiFuZhuan();
      }
      break;
  }
  return true;
}

// Plain text (lines joined by "\n"), then one line per attribute run:
// start, length, colour (BBGGRR hex) and the style and size when set, and
// the first-line indent of the paragraphs.
inline std::string Dump(const RichDocument& doc) {
  std::string out = doc.PlainText("\n");
  out += "\n==== runs ====\n";
  char buf[96];
  for (const RichSpan& s : doc.Spans()) {
    std::snprintf(buf, sizeof buf, "%zu %zu %06X%s", s.start, s.length, s.attr.colour,
                  s.attr.bold ? " bold" : "");
    out += buf;
    if (s.attr.size) out += " size " + std::to_string(s.attr.size);
    out += "\n";
  }
  std::snprintf(buf, sizeof buf, "indent %d\n", doc.ParaFormat().firstIndent);
  out += buf;
  return out;
}

inline std::vector<std::u32string> Lines(const RichDocument& doc) {
  std::vector<std::u32string> lines(1);
  for (char32_t c : doc.Chars()) {
    if (c == U'\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

inline std::string U8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) Utf8Append(out, c);
  return out;
}

inline bool FullWidth(char32_t c) {
  std::string u;
  Utf8Append(u, c);
  std::string g;
  return Utf8ToGbk(u, g) && g.size() == 2;
}

// Checks the box of the chart text: every line from the top edge to the
// bottom edge is as wide as the top edge, every character of it is full
// width, the bars stand in the columns of the top edge's corners and
// junctions, and every cell is cellWidth characters wide. When border is
// set, a line may carry one side piece after its last bar, and the line
// before the top edge and the line after the bottom edge hold full-width
// characters only and are one character narrower than the box.
// Returns "" when sound, else what is wrong.
inline std::string CheckBox(const RichDocument& doc, int cellWidth, bool border = false) {
  const std::vector<std::u32string> lines = Lines(doc);
  size_t top = lines.size(), bottom = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (top == lines.size() && lines[i].find(U'┌') != std::u32string::npos) top = i;
    if (top != lines.size() && lines[i].find(U'┘') != std::u32string::npos) {
      bottom = i;
      break;
    }
  }
  if (bottom == lines.size()) return "no box";
  const std::u32string& edge = lines[top];
  std::vector<size_t> bars;
  for (size_t i = 0; i < edge.size(); ++i)
    if (edge[i] == U'┌' || edge[i] == U'┬' || edge[i] == U'┐') bars.push_back(i);
  if (bars.size() != 4) return "top edge without four corners: " + U8(edge);
  for (size_t k = 1; k < bars.size(); ++k)
    if (bars[k] - bars[k - 1] != static_cast<size_t>(cellWidth) + 1) return "cell width on the top edge";
  const std::u32string kVertical = U"│┌┬┐├┼┤└┴┘";
  for (size_t i = top; i <= bottom; ++i) {
    const std::u32string& l = lines[i];
    const std::string shown = "line " + std::to_string(i - top) + ": " + U8(l);
    // With a border, the spirit and earth lines end in a side piece one
    // character beyond the box.
    if (l.size() != edge.size() && !(border && l.size() == edge.size() + 1)) return "width differs, " + shown;
    for (size_t j = 0; j < l.size(); ++j) {
      if (!FullWidth(l[j])) return "not full width, " + shown;
      const bool isBar = kVertical.find(l[j]) != std::u32string::npos;
      const bool barColumn = std::find(bars.begin(), bars.end(), j) != bars.end();
      if (isBar != barColumn) return "bar out of its column, " + shown;
    }
  }
  if (border) {
    if (top == 0 || bottom + 1 >= lines.size()) return "no border lines";
    for (size_t i : {top - 1, bottom + 1}) {
      const std::u32string& l = lines[i];
      if (l.size() + 1 != edge.size()) return "border width, " + U8(l);
      for (char32_t c : l)
        if (!FullWidth(c)) return "border not full width, " + U8(l);
    }
  }
  return "";
}

// Text of the red runs that start at or after pos.
inline std::vector<std::string> RedRuns(const RichDocument& doc, size_t from, size_t to = SIZE_MAX) {
  std::vector<std::string> out;
  for (const RichSpan& s : doc.Spans())
    if (s.attr.colour == kRed && s.start >= from && s.start < to) out.push_back(doc.TextRange(s.start, s.length));
  return out;
}

}  // namespace texttest
