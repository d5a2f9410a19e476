#pragma once
// A fresh data folder like the program's for a window benchmark: dat/dili.ini
// and fonts/fonts.conf copied from the runtime files of the build.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

// The folder's path with a trailing '/'; the caller removes it.
inline std::string MakeBenchDataFolder() {
  namespace fs = std::filesystem;
  std::string tmpl = (fs::temp_directory_path() / "kavro-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    perror("mkdtemp");
    exit(1);
  }
  const fs::path dir(tmpl);
  const fs::path runtime(KAVRO_RUNTIME_DIR);
  fs::create_directories(dir / "dat");
  fs::create_directories(dir / "fonts");
  fs::copy_file(runtime / "fonts" / "fonts.conf", dir / "fonts" / "fonts.conf");
  fs::copy_file(runtime / "dat" / "dili.ini", dir / "dat" / "dili.ini");
  return dir.string() + "/";
}
