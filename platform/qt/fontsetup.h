#pragma once
// The program's fonts: "宋体" (and "SimSun") resolve to Debian's AR PL UMing
// through the fontconfig file the program ships in fonts/ beside itself.
#include <string>

class QFont;

// Points fontconfig at <programDir>/fonts/fonts.conf. Must run before the Qt
// application object is made. Returns false when the file is missing.
bool UseProgramFontConfig(const std::string& programDir);

// The family name every form and the chart use.
inline constexpr const char* kSongFamily = "宋体";

// "宋体" at `points` points, the font a form is designed in.
QFont SongFont(int points);
