#include "app/kavroapp.h"

#include <QIcon>

#include <cstdio>
#include <exception>
#include <string>

#include "app/untmain.h"
#include "platform/prompter.h"
#include "platform/qt/qtprompter.h"

// The program's own icon (a compass plate with the nine palaces), at every
// size the desktop asks for. (Not in an unnamed namespace: the resource's
// initialiser is declared where it is called.)
static QIcon ProgramIcon() {
  // The icons live in a static library: its resources are registered here,
  // where the program asks for them.
  Q_INIT_RESOURCE(kavro_icons);
  QIcon icon;
  for (int s : {16, 32, 48, 64, 128, 256}) icon.addFile(QStringLiteral(":/icons/kavro-%1.png").arg(s), QSize(s, s));
  return icon;
}

TKavroApplication::TKavroApplication(int& argc, char** argv) : QApplication(argc, argv) {
  QtPrompter::SpeakChinese();
  setWindowIcon(ProgramIcon());
}

bool TKavroApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    Report(e.what());
  } catch (...) {
    Report("");
  }
  return false;
}

std::string TKavroApplication::FailureText(const std::string& what) {
  std::string text = "这项操作出错，没有完成。";
  if (!what.empty()) text += "\r\n（" + what + "）";
  return text;
}

void TKavroApplication::Report(const std::string& what) {
  std::fprintf(stderr, "kavro: a window handler failed: %s\n", what.c_str());
  if (!prompter_ || reporting_) return;
  reporting_ = true;
  prompter_->Message(FailureText(what), TFrmMain::kTitle, MsgIcon::Error);
  reporting_ = false;
}
