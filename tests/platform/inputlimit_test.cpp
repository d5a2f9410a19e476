// The input limit of a line edit: every way in keeps what fits; typing and
// the program's own filling say nothing, a paste, a drop or an input-method
// commit that was cut says what was left out, once.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <functional>
#include <string>
#include <vector>

#include "platform/prompter.h"
#include "platform/qt/inputlimit.h"
#include "qtapp.h"
#include "testutil.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

void Press(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

void Type(QWidget* w, const QString& text) {
  for (QChar ch : text) Press(w, 0, Qt::NoModifier, QString(ch));
}

void Drop(QLineEdit* edit, const QString& text) {
  QMimeData data;
  data.setText(text);
  const QPointF at(edit->width() - 2, edit->height() / 2);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(edit, &enter);
  QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(edit, &move);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(edit, &drop);
}

void Commit(QWidget* w, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(w, &event);
}

struct Way {
  const char* name;
  std::function<void(QLineEdit*, QWidget* focus, const QString&)> enter;
  bool tells;
};

const std::vector<Way>& Ways() {
  static const std::vector<Way> ways = {
      {"typed", [](QLineEdit*, QWidget* f, const QString& t) { Type(f, t); }, false},
      {"set by the program", [](QLineEdit* e, QWidget*, const QString& t) { e->setText(e->text() + t); },
       false},
      {"pasted", [](QLineEdit* e, QWidget*, const QString& t) {
         QApplication::clipboard()->setText(t);
         e->paste();
       }, true},
      {"pasted with Ctrl+V", [](QLineEdit*, QWidget* f, const QString& t) {
         QApplication::clipboard()->setText(t);
         Press(f, Qt::Key_V, Qt::ControlModifier, U("\x16"));
       }, true},
      {"dropped", [](QLineEdit* e, QWidget*, const QString& t) { Drop(e, t); }, true},
      {"committed by an input method", [](QLineEdit*, QWidget* f, const QString& t) { Commit(f, t); },
       true},
  };
  return ways;
}

class InputLimit : public ::testing::Test {
 protected:
  void SetUp() override { App(); }
  // Enters "国家人民" after "ab" into an edit limited to 6 GBK bytes.
  void Check(QLineEdit* edit, QWidget* focus) {
    std::vector<std::string> told;
    auto* limit = new TInputLimit(edit, 6, TInputLimit::Unit::GbkBytes, "姓名");
    limit->OnLeftOut = [&](const std::string& m) { told.push_back(m); };
    edit->setValidator(limit);
    for (const Way& way : Ways()) {
      edit->setText(U("ab"));
      edit->setFocus();
      edit->end(false);
      told.clear();
      way.enter(edit, focus, U("国家人民"));
      QCoreApplication::sendPostedEvents();
      EXPECT_EQ(edit->text(), U("ab国家")) << way.name;
      if (way.tells) {
        ASSERT_EQ(told.size(), 1u) << way.name;
        EXPECT_NE(told[0].find("姓名最长6个字节"), std::string::npos) << told[0];
        EXPECT_NE(told[0].find("超出的2个字“人民”没有加入"), std::string::npos) << told[0];
      } else {
        EXPECT_TRUE(told.empty()) << way.name << ": " << (told.empty() ? "" : told[0]);
      }
    }
  }
};

}  // namespace

TEST_F(InputLimit, OnlyACutPasteDropOrCommitIsTold) {
  QLineEdit edit;
  edit.resize(200, 24);
  edit.show();
  Check(&edit, &edit);
}

// The line edit of a combo box gets its keys through the combo box.
TEST_F(InputLimit, TheEditOfAComboBoxTellsTheSame) {
  QComboBox combo;
  combo.setEditable(true);
  combo.resize(200, 24);
  combo.show();
  Check(combo.lineEdit(), &combo);
}

// A typed key that does not fit is simply not taken, at every key.
TEST_F(InputLimit, TypingAtTheLimitSaysNothing) {
  ScriptedPrompter prompter;
  QLineEdit edit;
  LimitInput(&edit, 5, TInputLimit::Unit::Chars, "年份", prompter);
  edit.setFocus();
  Type(&edit, U("-12345678"));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(edit.text(), U("-1234"));
  EXPECT_TRUE(prompter.asked().empty());
  // A character without a GBK form typed into a byte-limited field is left out too.
  QLineEdit name;
  LimitInput(&name, 20, TInputLimit::Unit::GbkBytes, "姓名", prompter);
  Type(&name, U("张"));
  Commit(&name, U("😀"));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(name.text(), U("张"));
  ASSERT_EQ(prompter.asked().size(), 1u);
  EXPECT_EQ(prompter.asked()[0].caption, "提示");
  EXPECT_NE(prompter.LastText().find("GBK"), std::string::npos);
}
