// 墨衡奇门遁甲: program entry.
#include <QApplication>
#include <QMainWindow>

#include "common/appdir.h"
#include "platform/qt/fontsetup.h"

int main(int argc, char** argv) {
  const std::string dir = ProgramDir();
  UseProgramFontConfig(dir);
  QApplication app(argc, argv);
  SetAppDir(dir);
  QApplication::setApplicationName(QString::fromUtf8("墨衡奇门遁甲 2.9"));
  QMainWindow w;
  w.setWindowTitle(QString::fromUtf8("墨衡奇门遁甲 2.9"));
  w.resize(1024, 720);
  w.show();
  return app.exec();
}
