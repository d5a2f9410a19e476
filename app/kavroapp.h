#pragma once
// The program's application object: no exception thrown inside a window's
// handler may leave the message loop, where it would end the program without
// saving its settings.
#include <QApplication>

#include <string>

class Prompter;

class TKavroApplication : public QApplication {
 public:
  // The program's standard dialogs speak Chinese from the start, and every
  // window carries the program's icon.
  TKavroApplication(int& argc, char** argv);

  // Where the failure of a handler is reported; none: it is only dropped.
  void SetPrompter(Prompter* prompter) { prompter_ = prompter; }

  bool notify(QObject* receiver, QEvent* event) override;

  // The message shown for a handler that failed with the given text.
  static std::string FailureText(const std::string& what);

 private:
  void Report(const std::string& what);

  Prompter* prompter_ = nullptr;
  bool reporting_ = false;  // a failure while its box is up is not shown again
};

// Qt ends the process (abort, status 134, with words about reinstalling)
// when the application object finds no window system to start on: no X or
// Wayland server at DISPLAY or WAYLAND_DISPLAY, or a QT_QPA_PLATFORM that
// cannot start. While an object of this class lives, that end says instead
// in plain words that the program needs a desktop, and the status is 1.
// Made just before the application object, and let go (Done) once it is
// made: any other fatal failure later is not a missing desktop.
class MDesktopCheck {
 public:
  MDesktopCheck();
  ~MDesktopCheck() { Done(); }
  MDesktopCheck(const MDesktopCheck&) = delete;
  MDesktopCheck& operator=(const MDesktopCheck&) = delete;
  void Done();

  // The words given without a desktop, in Chinese and English, naming the
  // display and platform variables as the environment has them.
  static std::string NoDesktopText();
};
