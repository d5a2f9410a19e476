#include "app/kavromain.h"

#include <QTimer>

#include "app/instancelock.h"
#include "app/kavroapp.h"
#include "app/untmain.h"
#include "cases/recordbase.h"
#include "common/appdir.h"
#include "platform/qt/controls.h"
#include "platform/qt/fontsetup.h"
#include "platform/qt/formplace.h"
#include "platform/qt/windowstack.h"
#include "platform/qt/qtprompter.h"
#include "platform/qt/uifont.h"

int KavroMain(int argc, char** argv, const std::string& programDir,
              const std::function<void(TFrmMain&)>& onShown) {
  // Before the application object: fontconfig reads its file once.
  UseProgramFontConfig(programDir);
  SetAppDir(programDir);
  MRecordBase recordBase;
  MUiFont uiFont(AppDir() + "dat/set.ini");

  MDesktopCheck desktopCheck;
  TKavroApplication app(argc, argv);
  desktopCheck.Done();
  QApplication::setApplicationName(QString::fromUtf8(TFrmMain::kTitle));
  KeepModalsAboveStayOnTop();
  KeepWindowsOnScreen();
  InstallControlBehaviour();
  QtPrompter qtPrompter;
  Prompter& prompter = qtPrompter;
  app.SetPrompter(&prompter);

  MInstanceLock lock;
  if (lock.Acquire(AppDir() + "dat") == MInstanceLock::Result::InUse) {
    prompter.Message(InstanceInUseText(AppDir() + "dat"), TFrmMain::kTitle, MsgIcon::Warning);
    return 1;
  }

  int rc = 0;
  try {
    TMainContext ctx;
    ctx.prompter = &prompter;
    ctx.uiFont = &uiFont;
    ctx.recordBase = &recordBase;
    ctx.appDir = AppDir();
    TFrmMain frmMain(ctx);
    qtPrompter.SetOwner(&frmMain);
    frmMain.show();
    if (onShown) QTimer::singleShot(0, &frmMain, [&] { onShown(frmMain); });
    rc = app.exec();
    qtPrompter.SetOwner(nullptr);
    app.SetPrompter(nullptr);
  } catch (const std::exception& e) {
    prompter.Message(e.what(), TFrmMain::kTitle, MsgIcon::Error);
  } catch (...) {
    prompter.Message("", TFrmMain::kTitle, MsgIcon::Error);
  }
  return rc;
}
