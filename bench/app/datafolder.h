#pragma once
// What the window benchmarks share: a fresh data folder like the program's
// (dat/dili.ini and fonts/fonts.conf copied from the runtime files of the
// build), and the moment they cast.
#include <stdlib.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/untmain.h"
#include "tests/child.h"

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

// The input panel set to a Gregorian 2024-03-05 10:30 时家 chart.
inline void PutBenchMoment(TFrmMain& w) {
  Child<QLineEdit>(w, "EdtYear")->setText("2024");
  Child<QComboBox>(w, "cbom")->setCurrentIndex(2);
  Child<QComboBox>(w, "cbod")->setCurrentIndex(4);
  Child<QComboBox>(w, "cbos")->setCurrentIndex(10);
  Child<QComboBox>(w, "cbomin")->setCurrentIndex(30);
  Child<QRadioButton>(w, "Rdogl")->setChecked(true);
  Child<QComboBox>(w, "CboPanShi")->setCurrentIndex(0);
  w.CboPanShiClick();
}
