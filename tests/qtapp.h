#pragma once
// The one application object of a window test (the offscreen platform comes
// from the test's environment).
#include <QApplication>

inline QApplication* App() {
  static int argc = 1;
  static char arg0[] = "kavro_test";
  static char* argv[] = {arg0, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return app;
}
