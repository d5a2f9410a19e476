// The Qt prompter and the dialog stacking on the offscreen platform: a box
// belongs to the window that asks and opens above a window that stays on top.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "platform/prompter.h"
#include "platform/qt/formplace.h"
#include "platform/qt/qtprompter.h"
#include "testutil.h"
#include "qtapp.h"

namespace {

struct Shown {
  QWidget* parent = nullptr;
  bool onTop = false;
};

// Asks one box and reports what it was shown with, closing it at once.
Shown AskOnce(Prompter& p) {
  Shown seen;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      seen.parent = box->parentWidget();
      seen.onTop = box->windowHandle() &&
                   (box->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
      box->done(QMessageBox::Ok);
    }
  });
  p.Message("完成", "", MsgIcon::None);
  return seen;
}

class QtPrompterOwner : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    KeepModalsAboveStayOnTop();
    window = std::make_unique<QWidget>();
    window->setGeometry(20, 20, 300, 200);
    window->show();
  }
  std::unique_ptr<QWidget> window;
};

}  // namespace

TEST_F(QtPrompterOwner, TheAskingWindowOwnsTheBox) {
  QtPrompter qt(window.get());
  QWidget calendar(window.get(), Qt::Window);
  calendar.show();
  // Without an asker the box belongs to the owner given.
  EXPECT_EQ(AskOnce(qt).parent, window.get());
  // A window's own prompter names it as the asker.
  WindowPrompter calendarPrompter(qt, &calendar);
  EXPECT_EQ(AskOnce(calendarPrompter).parent, &calendar);
  // A hidden window owns nothing.
  calendar.hide();
  EXPECT_EQ(AskOnce(calendarPrompter).parent, window.get());
  // A dialog handed the window's prompter keeps its own name as the asker.
  QDialog dialog(window.get());
  dialog.show();
  WindowPrompter dialogPrompter(calendarPrompter, &dialog);
  EXPECT_EQ(AskOnce(dialogPrompter).parent, &dialog);
}

TEST_F(QtPrompterOwner, ScriptedPrompterRecordsTheAsker) {
  ScriptedPrompter scripted;
  WindowPrompter inner(scripted, window.get());
  scripted.Plain("a");
  inner.Plain("b");
  ASSERT_EQ(scripted.asked().size(), 2u);
  EXPECT_EQ(scripted.asked()[0].owner, nullptr);
  EXPECT_EQ(scripted.asked()[1].owner, window.get());
  // The asker is the prompter's again once the request is over.
  EXPECT_EQ(scripted.Asker(), nullptr);
}

TEST_F(QtPrompterOwner, ModalsOpenAboveAWindowThatStaysOnTop) {
  QtPrompter qt(window.get());
  // Nothing stays on top: neither does the box nor a modal dialog.
  EXPECT_FALSE(AskOnce(qt).onTop);
  {
    QDialog dlg(window.get());
    dlg.setModal(true);
    dlg.show();
    EXPECT_FALSE(dlg.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  }
  QWidget viewer(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
  viewer.show();
  const Shown box = AskOnce(qt);
  EXPECT_EQ(box.parent, window.get());
  EXPECT_TRUE(box.onTop);
  QDialog dlg(window.get());
  dlg.setModal(true);
  dlg.show();
  EXPECT_TRUE(dlg.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  // A window that is not modal keeps its place below the viewer.
  QWidget plain(window.get(), Qt::Window);
  plain.show();
  EXPECT_FALSE(plain.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
}
