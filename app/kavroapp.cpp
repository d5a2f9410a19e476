#include "app/kavroapp.h"

#include <QIcon>
#include <QtGlobal>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>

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

namespace {

// What Qt said while the application object was being made, kept back so
// that, should no window system start, the plain words come first and Qt's
// own follow as the detail; otherwise it is passed on as it would have been.
struct THeldMessage {
  QtMsgType type;
  std::string category;
  QString text;
};

QtMessageHandler g_previousHandler = nullptr;
bool g_checking = false;
std::vector<THeldMessage> g_held;

void PassOn(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (g_previousHandler) g_previousHandler(type, context, text);
  else std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, text).toLocal8Bit().constData());
}

void DesktopCheckHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // Qt's own fatal words (reinstalling the application) would send the
    // user the wrong way; what it said before says which display it tried.
    std::string out = MDesktopCheck::NoDesktopText();
    for (const THeldMessage& m : g_held) {
      out += "\nQt: ";
      if (!m.category.empty() && m.category != "default") out += m.category + ": ";
      out += m.text.toStdString();
    }
    out += "\n";
    std::fputs(out.c_str(), stderr);
    std::fflush(stderr);
    // Nothing is made yet that would need ending: no lock, no store open.
    _exit(1);
  }
  // A warning made fatal by the environment ends the process as soon as
  // this returns: it is not kept back.
  if (qEnvironmentVariableIntValue("QT_FATAL_WARNINGS") || qEnvironmentVariableIntValue("QT_FATAL_CRITICALS")) {
    PassOn(type, context, text);
    return;
  }
  g_held.push_back({type, context.category ? context.category : "", text});
}

}  // namespace

MDesktopCheck::MDesktopCheck() {
  g_held.clear();
  g_checking = true;
  g_previousHandler = qInstallMessageHandler(DesktopCheckHandler);
}

void MDesktopCheck::Done() {
  if (!g_checking) return;
  g_checking = false;
  qInstallMessageHandler(g_previousHandler);
  for (const THeldMessage& m : std::exchange(g_held, {})) {
    QMessageLogContext context(nullptr, 0, nullptr, m.category.empty() ? nullptr : m.category.c_str());
    PassOn(m.type, context, m.text);
  }
  g_previousHandler = nullptr;
}

std::string MDesktopCheck::NoDesktopText() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  auto value = [](const char* name, const char* v, const char* unset) {
    return std::string(name) + (v && *v ? std::string("=") + v : std::string(unset));
  };
  std::string zh = value("DISPLAY", display, " 未设置") + "，" + value("WAYLAND_DISPLAY", wayland, " 未设置");
  std::string en = value("DISPLAY", display, " not set") + ", " + value("WAYLAND_DISPLAY", wayland, " not set");
  if (platform && *platform) {
    zh += "，" + value("QT_QPA_PLATFORM", platform, "");
    en += ", " + value("QT_QPA_PLATFORM", platform, "");
  }
  return "墨衡奇门遁甲是桌面程序，需要在 X11 或 Wayland 桌面会话里运行；这里连接不到可以显示窗口的桌面（" + zh +
         "）。请在桌面会话里启动它，或者让 DISPLAY 指向一个正在运行的 X 服务器。\n"
         "墨衡奇门遁甲 is a desktop program: it needs a desktop (an X11 or Wayland session), and no display to "
         "show its window on could be reached (" +
         en + "). Start it in a desktop session, or point DISPLAY at a running X server.";
}
