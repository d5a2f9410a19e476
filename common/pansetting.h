#pragma once
// Cast settings of dat/set.ini: section [kavro] (how a chart is cast and
// shown), the four interpretation switches of [set] and [chart] fontSize.
// A missing file or key gives the default; a hand-edited value outside its
// listed range also gives the default, so no cast can index past a table.
#include <string>

#include "common/records.h"

class IniFile;

inline constexpr int kChartFontDefault = 14;
inline constexpr int kChartFontMin = 9;
inline constexpr int kChartFontMax = 25;

// The settings file's path: AppDir() + "dat/set.ini".
std::string SetIniPath();

// Reads the seventeen [kavro] keys and the four [set] switches into s. The
// plate and method bytes and the five picture switches are left as they are.
void ReadPanSetting(const IniFile& ini, TPanSetting& s);
// Opens the file at path and reads it (a missing file gives the defaults).
void ReadPanSetting(const std::string& path, TPanSetting& s);

// [chart] fontSize (default 14), clamped to 9..25.
int ReadChartFontSize(const IniFile& ini);
bool SaveChartFontSize(IniFile& ini, int size);
