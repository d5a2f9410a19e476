/*
 * Points fontconfig at the font file shipped beside the program, and builds the Song face that
 * forms are designed in.
 */
#include "platform/qt/fontsetup.h"

#include <QFont>
#include <QString>

#include <cstdlib>
#include <filesystem>

bool UseProgramFontConfig(const std::string& programDir) {
  std::filesystem::path conf = std::filesystem::path(programDir) / "fonts" / "fonts.conf";
  std::error_code ec;
  // A missing file, or one that cannot be checked, leaves fontconfig's usual configuration in
  // place.
  if (!std::filesystem::exists(conf, ec)) return false;
  setenv("FONTCONFIG_FILE", conf.c_str(), 1);
  return true;
}

QFont SongFont(int points) {
  QFont f(QString::fromUtf8(kSongFamily));
  f.setPointSize(points);
  return f;
}
