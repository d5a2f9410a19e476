#include "common/pansetting.h"

#include "common/appdir.h"
#include "platform/inifile.h"

namespace {

constexpr const char* kKavro = "kavro";
constexpr const char* kSet = "set";
constexpr const char* kChart = "chart";

// An integer key that holds one of 0..maxValue; anything else is its default.
uint8_t ReadChoice(const IniFile& ini, const char* key, int def, int maxValue) {
  int v = ini.ReadInteger(kKavro, key, def);
  return static_cast<uint8_t>(v >= 0 && v <= maxValue ? v : def);
}

uint8_t ReadSwitch(const IniFile& ini, const char* section, const char* key, bool def) {
  return ini.ReadBool(section, key, def) ? 1 : 0;
}

}  // namespace

std::string SetIniPath() { return DataPath("set.ini"); }

void ReadPanSetting(const IniFile& ini, TPanSetting& s) {
  s.shen = ReadChoice(ini, "shen", 0, 1);
  s.tianyi = ReadChoice(ini, "tianyi", 0, 1);
  s.jiugong = ReadSwitch(ini, kKavro, "jiugong", false);
  s.idate = ReadChoice(ini, "idate", 0, 2);
  s.endinfo = ReadSwitch(ini, kKavro, "endinfo", false);
  {
    int v = ini.ReadInteger(kKavro, "ileft", 0);
    s.ileft = static_cast<int16_t>(v >= 0 && v <= 999 ? v : 0);
  }
  s.baojian = ReadSwitch(ini, kKavro, "baojian", true);
  s.angan = ReadChoice(ini, "angan", 1, 2);
  s.selyue = ReadChoice(ini, "selyue", 0, 1);
  s.kejia = ReadChoice(ini, "kejia", 0, 1);
  s.dishen = ReadSwitch(ini, kKavro, "dishen", false);
  s.iDiHu = ReadChoice(ini, "iDiHu", 0, 2);
  s.bTianDi = ReadSwitch(ini, kKavro, "bTianDi", true);
  s.iYueJiang = ReadChoice(ini, "iYueJiang", 0, 1);
  s.Dao12 = ReadSwitch(ini, kKavro, "Dao12", false);
  s.iWuJi = ReadChoice(ini, "iWuJi", 0, 2);
  s.bWordTilt = ReadSwitch(ini, kKavro, "bWordTilt", false);

  s.bPreSymbol = ReadSwitch(ini, kSet, "bPreSymbol", true);
  s.bExplainNeutral = ReadSwitch(ini, kSet, "bExplainNeutral", true);
  s.bExplainGood = ReadSwitch(ini, kSet, "bExplainGood", true);
  s.bExplainBad = ReadSwitch(ini, kSet, "bExplainBad", true);
}

void ReadPanSetting(const std::string& path, TPanSetting& s) {
  IniFile ini(path);
  ReadPanSetting(ini, s);
}

int ReadChartFontSize(const IniFile& ini) {
  int v = ini.ReadInteger(kChart, "fontSize", kChartFontDefault);
  if (v < kChartFontMin) return kChartFontMin;
  if (v > kChartFontMax) return kChartFontMax;
  return v;
}

bool SaveChartFontSize(IniFile& ini, int size) { return ini.WriteInteger(kChart, "fontSize", size); }
