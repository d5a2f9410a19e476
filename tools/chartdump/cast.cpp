// chartdump cast: casts one chart through the chart engine and prints every
// computed record as one JSON object (fields named as the record fields).
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "analysis/kavroanalysis.h"
#include "common/pansetting.h"
#include "engine/kavroex.h"
#include "platform/inifile.h"
#include "platform/richdocument.h"
#include "tools/chartdump/chartdump.h"

namespace {

// Serves both as the usage text in error messages and as the usage registered with the command at
// the bottom.
constexpr const char* kUsage =
    "[--lunar] [--leap] --date Y-M-D --time H:M [--family N] [--manual N] [--method N] [--plate N] "
    "[--lon X --lat Y] [--birth Y] [--set key=value]... [--text] [--readings]";

// Succeeds only for a non-empty string that strtol consumes entirely in base 10 and whose value
// lies in [lo, hi]; "12x" fails on the leftover character, and an overflowing string fails the
// range check because strtol clamps it.
bool ParseInt(const std::string& s, long lo, long hi, long& v) {
  char* end = nullptr;
  v = std::strtol(s.c_str(), &end, 10);
  return !s.empty() && *end == '\0' && v >= lo && v <= hi;
}

// "Y-M-D" with an optional leading minus on the year (astronomical).
bool ParseDate(const std::string& s, long& y, long& m, long& d) {
  // Splitting from the right lets a negative year keep its minus: for "-500-3-1", p2 is 6 and p1
  // is 4, giving year "-500", month "3" and day "1".
  const size_t p2 = s.rfind('-');
  if (p2 == std::string::npos || p2 == 0) return false;
  const size_t p1 = s.rfind('-', p2 - 1);
  if (p1 == std::string::npos || p1 == 0) return false;
  // Each part is checked only against the int16_t range of the fields it is stored into; month and
  // day are not checked against calendar limits here.
  return ParseInt(s.substr(0, p1), -32768, 32767, y) && ParseInt(s.substr(p1 + 1, p2 - p1 - 1), -32768, 32767, m) &&
         ParseInt(s.substr(p2 + 1), -32768, 32767, d);
}

// Splits at the first colon, so "12:30:00" fails because the minute part "30:00" is not a whole
// number.
bool ParseTime(const std::string& s, long& h, long& m) {
  const size_t p = s.find(':');
  return p != std::string::npos && ParseInt(s.substr(0, p), -32768, 32767, h) &&
         ParseInt(s.substr(p + 1), -32768, 32767, m);
}

// The error goes to stdout as a JSON object, like a normal result, and the returned 1 lets each
// caller in Cast return it directly.
int Fail(const std::string& message) {
  std::printf("{\"error\": %s}\n", JsonString(message).c_str());
  return 1;
}

// std::to_string widens each byte to an int, so the values print as numbers, not characters.
std::string Arr(const uint8_t* v, int n) {
  std::string s = "[";
  for (int i = 0; i < n; ++i) s += (i ? ", " : "") + std::to_string(v[i]);
  return s + "]";
}

std::string Arr(const int16_t* v, int n) {
  std::string s = "[";
  for (int i = 0; i < n; ++i) s += (i ? ", " : "") + std::to_string(v[i]);
  return s + "]";
}

// The lambdas put a separator before every entry except the first, which they detect because s
// still holds only "{".
std::string GongJson(const TGongData& g) {
  std::string s = "{";
  auto num = [&](const char* name, int v) {
    if (s.size() > 1) s += ", ";
    s += std::string("\"") + name + "\": " + std::to_string(v);
  };
  auto arr = [&](const char* name, const uint8_t* v, int n) {
    if (s.size() > 1) s += ", ";
    s += std::string("\"") + name + "\": " + Arr(v, n);
  };
  num("spirit", g.spirit);
  num("heavenStem", g.heavenStem);
  num("star", g.star);
  num("door", g.door);
  num("earthStem", g.earthStem);
  num("home", g.home);
  num("earthSpirit", g.earthSpirit);
  arr("sanMen", g.sanMen, 2);
  arr("siHu", g.siHu, 2);
  num("xingHeaven", g.xingHeaven);
  num("xingEarth", g.xingEarth);
  num("xingHeavenOwn", g.xingHeavenOwn);
  num("xingHeavenLodged", g.xingHeavenLodged);
  num("xingEarthOwn", g.xingEarthOwn);
  num("xingEarthLodged", g.xingEarthLodged);
  num("muHeaven", g.muHeaven);
  num("muEarth", g.muEarth);
  num("muHeavenOwn", g.muHeavenOwn);
  num("muHeavenLodged", g.muHeavenLodged);
  num("muEarthOwn", g.muEarthOwn);
  num("muEarthLodged", g.muEarthLodged);
  num("menPo", g.menPo);
  arr("kong", g.kong, 2);
  arr("ma", g.ma, 2);
  arr("anGan", g.anGan, 2);
  arr("hourGod", g.hourGod, 2);
  arr("siHaiMark", g.siHaiMark, 5);
  arr("csHeaven", g.csHeaven, 2);
  arr("csHeavenLodged", g.csHeavenLodged, 2);
  num("starState", g.starState);
  num("doorState", g.doorState);
  arr("csEarth", g.csEarth, 2);
  arr("csEarthLodged", g.csEarthLodged, 2);
  num("gongState", g.gongState);
  arr("csAnGan1", g.csAnGan1, 2);
  arr("csAnGan2", g.csAnGan2, 2);
  num("elSpirit", g.elSpirit);
  num("elHeaven", g.elHeaven);
  num("elHeavenLodged", g.elHeavenLodged);
  num("elStar", g.elStar);
  num("elDoor", g.elDoor);
  num("elEarth", g.elEarth);
  num("elEarthLodged", g.elEarthLodged);
  num("elHome", g.elHome);
  arr("elAnGan", g.elAnGan, 2);
  num("elEarthSpirit", g.elEarthSpirit);
  num("elGong", g.elGong);
  return s + "}";
}

std::string ScoreJson(const TGongScore& sc) {
  // ids is read for at most 30 entries, and not at all when count is zero, negative or above 30,
  // while count itself is printed unchanged: a count of 40 gives "ids": [] with "count": 40.
  const int n = sc.count > 0 && sc.count <= 30 ? sc.count : 0;
  return "{\"ids\": " + Arr(sc.ids, n) + ", \"count\": " + std::to_string(sc.count) +
         ", \"goodCount\": " + std::to_string(sc.goodCount) + ", \"badCount\": " + std::to_string(sc.badCount) +
         ", \"score\": " + std::to_string(sc.score) + "}";
}

std::string DateJson(const TDateRec& d) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "{\"year\": %d, \"month\": %d, \"day\": %d, \"hour\": %d, \"minute\": %d}", d.Year,
                d.Month, d.Day, d.Hour, d.Minute);
  return buf;
}

// A settings file for this run: the program's own (when there is one) with
// the --set keys written over it.
class RunSettings {
 public:
  // Removes the temporary directory and its copied settings file; errors are collected in ec and
  // ignored so the destructor never throws.
  ~RunSettings() {
    if (!dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
  }
  // With no --set keys, path stays the program's own settings path and no directory is made;
  // otherwise mkdtemp fills in the XXXXXX part in place and creates the directory. If the original
  // file is missing or the copy fails, the keys are written into a new file. path changes only
  // when every key is written, and a failure partway still leaves dir_ set for the destructor.
  bool Make(const std::vector<std::pair<std::string, std::string>>& keys, std::string& path) {
    path = SetIniPath();
    if (keys.empty()) return true;
    std::string tmpl = (std::filesystem::temp_directory_path() / "chartdump-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return false;
    dir_ = tmpl;
    const std::string copy = dir_ + "/set.ini";
    std::error_code ec;
    if (std::filesystem::exists(path)) std::filesystem::copy_file(path, copy, ec);
    IniFile ini(copy);
    for (const auto& [k, v] : keys)
      if (!ini.WriteString("kavro", k, v)) return false;
    path = copy;
    return true;
  }

 private:
  // Empty when Make made no directory, so the destructor removes nothing.
  std::string dir_;
};

int Cast(const std::vector<std::string>& args) {
  // Zeroed first so every field the options leave unset starts at zero; the lines below then set
  // the default place and birth year.
  TPaiPanInfo info;
  ZeroRecord(info);
  info.longitude = 120;
  info.latitude = 30;
  info.province = 34;
  info.birthYear = 1978;
  bool haveDate = false, haveTime = false, text = false, readings = false;
  std::vector<std::pair<std::string, std::string>> keys;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the option and moves i past it, so the loop does not read the value
    // as an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    long n = 0, y = 0, m = 0, d = 0;
    if (a == "--lunar") {
      info.lunar = 1;
    } else if (a == "--leap") {
      info.leap = 1;
    } else if (a == "--text") {
      text = true;
    } else if (a == "--readings") {
      readings = true;
    } else if (a == "--date") {
      if (!value(v) || !ParseDate(v, y, m, d)) return Fail("--date needs Y-M-D");
      info.year = static_cast<int16_t>(y);
      info.month = static_cast<int16_t>(m);
      info.day = static_cast<int16_t>(d);
      haveDate = true;
    } else if (a == "--time") {
      if (!value(v) || !ParseTime(v, y, m)) return Fail("--time needs H:M");
      info.hour = static_cast<int16_t>(y);
      info.minute = static_cast<int16_t>(m);
      haveTime = true;
    } else if (a == "--family" || a == "--manual" || a == "--method" || a == "--plate") {
      if (!value(v) || !ParseInt(v, 0, 255, n)) return Fail(a + " needs a number 0..255");
      // Picks which byte of info this option writes, so one parse and one range check serve all
      // four options.
      uint8_t& field = a == "--family" ? info.family : a == "--manual" ? info.manualJu
                       : a == "--method" ? info.juMethod : info.zhuanFei;
      field = static_cast<uint8_t>(n);
      // --manual implies the manual family only when no family is set yet, so the order matters:
      // "--manual 3 --family 2" ends with family 2, and "--family 2 --manual 3" keeps family 2 as
      // well.
      if (a == "--manual" && info.family == 0) info.family = kFamilyManual;
    } else if (a == "--lon" || a == "--lat") {
      if (!value(v)) return Fail(a + " needs a number");
      char* end = nullptr;
      const double x = std::strtod(v.c_str(), &end);
      // Same whole-string test as ParseInt, but with no range limit on the coordinate.
      if (v.empty() || *end != '\0') return Fail(a + " needs a number");
      (a == "--lon" ? info.longitude : info.latitude) = static_cast<float>(x);
    } else if (a == "--birth") {
      if (!value(v) || !ParseInt(v, -99999, 99999, n)) return Fail("--birth needs a year");
      info.birthYear = static_cast<int32_t>(n);
    } else if (a == "--set") {
      // A missing value counts the same as a value with no '='. The key must not be empty, while
      // the value may be; "a=b=c" gives key "a" and value "b=c".
      const size_t eq = value(v) ? v.find('=') : std::string::npos;
      if (eq == std::string::npos || eq == 0) return Fail("--set needs key=value");
      keys.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else {
      return Fail("unknown argument " + a + "; usage: chartdump cast " + kUsage);
    }
  }
  // Date and time are the only required options; every other field keeps its default.
  if (!haveDate || !haveTime) return Fail(std::string("usage: chartdump cast ") + kUsage);

  // Declared before the engine so it is destroyed after it, and the temporary settings file stays
  // on disk for as long as the engine exists.
  RunSettings settings;
  std::string iniPath;
  if (!settings.Make(keys, iniPath)) return Fail("cannot write the settings of this run");
  RichDocument doc;
  // The engine writes into doc, which is declared first and so outlives it.
  MKavroEx engine(doc);
  engine.SettingsFile = iniPath;
  // On failure only the engine's error text is printed, and no partial chart is output.
  if (!engine.PaiPan(&info)) return Fail(engine.ErrorText);

  const TPanData& p = engine.Pan;
  std::string s = "{";
  // Each top-level field after the first goes on a new line, which keeps the object readable while
  // it stays valid JSON.
  auto field = [&](const std::string& name, const std::string& value) {
    if (s.size() > 1) s += ",\n ";
    s += "\"" + name + "\": " + value;
  };
  auto num = [&](const char* name, long v) { field(name, std::to_string(v)); };
  field("pillars", Arr(p.pillars, 5));
  num("monthElement", p.monthElement);
  num("xunHead", p.xunHead);
  num("yang", p.yang);
  num("ju", p.ju);
  num("zhiFuStar", p.zhiFuStar);
  num("zhiShiDoor", p.zhiShiDoor);
  num("zhiFuGong", p.zhiFuGong);
  num("zhiShiGong", p.zhiShiGong);
  num("termYuan", p.termYuan);
  num("runFlag", p.runFlag);
  num("yueJiang", p.yueJiang);
  num("fuFanYin", p.fuFanYin);
  num("anGanStart", p.anGanStart);
  num("birthPillar", p.birthPillar);
  num("maBranch", p.maBranch);
  num("jianChu", p.jianChu);
  num("huangDao", p.huangDao);
  num("yiXing", p.yiXing);
  num("jiGong", p.jiGong);
  {
    std::string g = "[";
    // Prints the nine palace records in array order, each on its own indented line.
    for (int c = 0; c < 9; ++c) g += (c ? ",\n   " : "\n   ") + GongJson(p.gong[c]);
    field("gong", g + "]");
  }
  {
    std::string g = "[";
    // One score per palace, in the same order as the gong array.
    for (int c = 0; c < 9; ++c) g += (c ? ",\n   " : "\n   ") + ScoreJson(engine.GongScore[c]);
    field("score", g + "]");
  }
  // Besides the chart record: the moments, the nine flying stars and the
  // layouts that the day and small flying-palace charts keep apart.
  field("family", std::to_string(engine.PanInfo.family));
  field("leap", std::to_string(engine.PanInfo.leap));
  field("clockDate", DateJson(engine.ClockDate));
  field("usedDate", DateJson(engine.UsedDate));
  field("lunarDate", DateJson(engine.LunarDate));
  num("lunarMonthDays", engine.LunarMonthDays);
  {
    std::string ns = "[";
    // Prints four pairs taken from NineStar's two columns.
    for (int i = 0; i < 4; ++i)
      ns += std::string(i ? ", " : "") + "[" + std::to_string(engine.NineStar[i][0]) + ", " +
            std::to_string(engine.NineStar[i][1]) + "]";
    field("nineStar", ns + "]");
  }
  // These fields appear only for the matching family, so the set of keys in the output depends on
  // the chart type.
  if (engine.PanInfo.family == kFamilyRi) {
    field("dayPan", "{\"yang\": " + std::to_string(engine.DayPanYang) + ", \"star\": " + Arr(engine.DayPan.star, 9) +
                        ", \"door\": " + Arr(engine.DayPan.door, 9) + ", \"home\": " + Arr(engine.DayPan.home, 9) +
                        "}");
  }
  if (engine.PanInfo.family == kFamilyFeiXiao) {
    std::string x = "[";
    for (int c = 0; c < 9; ++c) {
      const TXiaoGong& g = engine.XiaoPan[c];
      // Each small palace prints as six numbers in this fixed order.
      const uint8_t v[6] = {g.god1, g.officer1, g.god2, g.officer2, g.door, g.stem};
      x += std::string(c ? ", " : "") + Arr(v, 6);
    }
    field("xiaoPan", x + "]");
  }
  if (engine.PanInfo.family == kFamilyYue) num("fuTouYear", engine.FuTouYear);
  // The document text is JSON-escaped because it may hold quotes and newlines.
  if (text) field("text", JsonString(doc.PlainText("\n")));
  if (readings) {
    // As the main window shows them: only a rotating-plate hour or ke chart
    // has readings.
    std::string r = "[";
    // For any other chart, readings is still printed, as an empty array.
    if (engine.IsZhuanPan()) {
      MKavroAnalysis analysis;
      // Take and then Prepare run before any Analyse call, and one reading is produced for each
      // matter index.
      analysis.Take(engine);
      analysis.Prepare();
      for (int m = 0; m < MKavroAnalysis::kMatterCount; ++m)
        r += std::string(m ? ",\n   " : "\n   ") + JsonString(analysis.Analyse(m));
    }
    field("readings", r + "]");
  }
  // The object is printed only after every field has been built, so a failure earlier in Cast
  // never leaves half an object on stdout.
  std::printf("%s}\n", s.c_str());
  return 0;
}

// A namespace-scope object, so the command is registered during static initialization, before main
// runs.
const ChartDumpCommand kCast("cast", kUsage, Cast);

}  // namespace
