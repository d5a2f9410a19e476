// A handler that throws is reported and the message loop goes on.
#include <gtest/gtest.h>

#include <QDialog>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QObject>
#include <QTimer>
#include <filesystem>
#include <stdexcept>

#include "app/kavroapp.h"
#include "platform/prompter.h"

namespace {

class Thrower : public QObject {
 public:
  int seen = 0;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) {
      ++seen;
      throw std::filesystem::filesystem_error("File name too long", std::error_code());
    }
    return QObject::event(e);
  }
};

TEST(KavroApplication, AThrowingHandlerIsReportedAndTheLoopGoesOn) {
  int argc = 1;
  char arg0[] = "kavro_test";
  char* argv[] = {arg0, nullptr};
  TKavroApplication app(argc, argv);
  ScriptedPrompter prompter;
  prompter.PlanResult(MsgResult::Ok);
  prompter.PlanResult(MsgResult::Ok);
  app.SetPrompter(&prompter);

  Thrower thrower;
  bool after = false;
  QTimer::singleShot(0, &thrower, [&] { QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User)); });
  QTimer::singleShot(0, &thrower, [&] { QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User)); });
  // The loop ends once both throws were reported, however long that takes
  // (a minute's worth of polls only keeps a broken loop from hanging).
  QTimer poll;
  int polls = 0;
  QObject::connect(&poll, &QTimer::timeout, &app, [&] {
    if ((thrower.seen < 2 || prompter.asked().size() < 2) && ++polls < 60000) return;
    poll.stop();
    after = true;
    QCoreApplication::exit(7);
  });
  poll.start(1);
  EXPECT_EQ(app.exec(), 7);
  EXPECT_TRUE(after);
  EXPECT_EQ(thrower.seen, 2);
  ASSERT_EQ(prompter.asked().size(), 2u);
  EXPECT_EQ(prompter.asked()[0].kind, "message");
  EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::Error);
  EXPECT_EQ(prompter.asked()[0].text.rfind(TKavroApplication::FailureText(""), 0), 0u);
  EXPECT_NE(prompter.asked()[0].text.find("File name too long"), std::string::npos);
}

// Every window carries the program's own icon, drawn at each size a desktop
// asks for: an ink plate on paper with the cinnabar centre palace.
TEST(KavroApplication, EveryWindowCarriesTheProgramsIcon) {
  int argc = 1;
  char arg0[] = "kavro_test";
  char* argv[] = {arg0, nullptr};
  TKavroApplication app(argc, argv);
  const QIcon icon = QApplication::windowIcon();
  for (int s : {16, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(s);
    EXPECT_TRUE(icon.availableSizes().contains(QSize(s, s)));
    const QImage img = icon.pixmap(QSize(s, s)).toImage();
    ASSERT_EQ(img.size(), QSize(s, s));
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);  // round: the corners are clear
    const QColor centre = img.pixelColor(s / 2, s / 2);
    EXPECT_GT(centre.red(), centre.green() + 80);  // cinnabar
  }
  QWidget window;
  QDialog dialog(&window);
  QMessageBox box(&window);
  for (QWidget* w : {&window, static_cast<QWidget*>(&dialog), static_cast<QWidget*>(&box)})
    EXPECT_EQ(w->windowIcon().pixmap(32).toImage(), icon.pixmap(32).toImage());
}

}  // namespace
