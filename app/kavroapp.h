#pragma once
// The program's application object: no exception thrown inside a window's
// handler may leave the message loop, where it would end the program without
// saving its settings.
#include <QApplication>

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
