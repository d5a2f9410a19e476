#pragma once
// The program folder of a main-window test: dat/ with the shipped place list
// (and, when asked, the remark folder), made the program's folder.
#include <filesystem>

#include "common/appdir.h"
#include "testutil.h"

inline void MakeProgramFolder(const TempDir& dir, bool remarkFolder = false) {
  namespace fs = std::filesystem;
  fs::create_directories(dir.File("dat"));
  if (remarkFolder) fs::create_directories(dir.File("Kavro_f"));
  fs::copy_file(SourceDir() + "/resources/dat/dili.ini", dir.File("dat/dili.ini"));
  SetAppDir(dir.path());
}
