#pragma once
// The one application object of a window test (the offscreen platform comes
// from the test's environment), whose controls behave as the program's do.
#include <QApplication>
#include <QByteArray>

#include <cstdio>
#include <string>

#include "platform/qt/controls.h"

inline QApplication* App() {
  static int argc = 1;
  static char arg0[] = "kavro_test";
  static char* argv[] = {arg0, nullptr};
  static QApplication* app = [] {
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
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + file.c_str());
    return true;
  }();
  (void)set;
  return App();
}
