#pragma once
// The one application object of a window test (the offscreen platform comes
// from the test's environment), whose controls behave as the program's do.
#include <QApplication>
#include <QByteArray>

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/qt/controls.h"

// Asks for the offscreen platform with the screens of the JSON file `file`
// (a path of any bytes). Qt reads the platform's arguments as Latin-1, so a
// folder name in UTF-8 beyond ASCII would name a file that is not there;
// the file is opened here and handed to Qt by its descriptor's name under
// /proc/self/fd, which is ASCII whatever the folder is called. The file
// stays open for the life of the test program. False when it cannot be
// opened.
inline bool UseScreenFile(const std::string& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=/proc/self/fd/" + QByteArray::number(fd));
  return true;
}

// The application object. A test entry whose environment names a screen
// file in KAVRO_SCREEN_FILE runs on those screens.
inline QApplication* App() {
  static int argc = 1;
  static char arg0[] = "kavro_test";
  static char* argv[] = {arg0, nullptr};
  static QApplication* app = [] {
    if (const char* screens = std::getenv("KAVRO_SCREEN_FILE")) {
      if (!UseScreenFile(screens)) {
        std::fprintf(stderr, "cannot open the screen file %s\n", screens);
        std::abort();
      }
    }
    auto* a = new QApplication(argc, argv);
    InstallControlBehaviour();
    return a;
  }();
  return app;
}

// The application object on one offscreen screen of the given geometry
// (logical pixels at 96 dpi), for tests of what fits a screen. The first
// call of a test program decides the screen; the screen file lives in dir,
// which must outlive the application.
inline QApplication* AppOnScreen(const std::string& dir, const char* name, int x, int y, int width, int height) {
  static const bool set = [&] {
    const std::string file = dir + "/screen.json";
    const std::string json = std::string("{\"screens\": [{\"name\": \"") + name + "\", \"x\": " +
                             std::to_string(x) + ", \"y\": " + std::to_string(y) + ", \"width\": " +
                             std::to_string(width) + ", \"height\": " + std::to_string(height) +
                             ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
      std::fwrite(json.data(), 1, json.size(), f);
      std::fclose(f);
    }
    return UseScreenFile(file);
  }();
  if (!set) {
    std::fprintf(stderr, "cannot write the screen file in %s\n", dir.c_str());
    std::abort();
  }
  return App();
}
