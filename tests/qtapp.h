#pragma once
// The one application object of a window test (the offscreen platform comes
// from the test's environment), whose controls behave as the program's do.
#include <QApplication>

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
