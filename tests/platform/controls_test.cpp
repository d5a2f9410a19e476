// The behaviour every control of every window gets (platform/qt/controls.h),
// one table row at a time, on controls made after the application installed
// it as the program does.
#include <QComboBox>
#include <QInputDialog>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "platform/prompter.h"
#include "platform/qt/controls.h"
#include "platform/qt/inputlimit.h"
#include "qtapp.h"
#include "testutil.h"
#include "userinput.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class Controls : public ::testing::Test {
 protected:
  void SetUp() override { App(); }
};

// A form of a button, the control and another button.
struct Between {
  explicit Between(QWidget* control) : middle(control) {
    auto* l = new QVBoxLayout(&form);
    l->addWidget(before);
    l->addWidget(control);
    l->addWidget(after);
    form.show();
    form.activateWindow();
    QApplication::processEvents();
  }
  QWidget form;
  QPushButton* before = new QPushButton("before");
  QWidget* middle;
  QPushButton* after = new QPushButton("after");
};

}  // namespace

// Memo, rich edit and text viewer: Tab and Shift+Tab move on and back and
// never type a tab.
TEST_F(Controls, MemosAndRichEditsPassTabOn) {
  struct Kind {
    const char* name;
    std::function<QWidget*()> make;
    std::function<QString(QWidget*)> text;
  };
  const std::vector<Kind> kinds = {
      {"memo", [] { return new QPlainTextEdit(U("读")); },
       [](QWidget* w) { return static_cast<QPlainTextEdit*>(w)->toPlainText(); }},
      {"rich edit", [] { return new QTextEdit(U("读")); },
       [](QWidget* w) { return static_cast<QTextEdit*>(w)->toPlainText(); }},
      {"read-only memo",
       [] {
         auto* m = new QPlainTextEdit(U("读"));
         m->setReadOnly(true);
         return m;
       },
       [](QWidget* w) { return static_cast<QPlainTextEdit*>(w)->toPlainText(); }},
      {"text viewer",
       [] {
         auto* m = new QTextEdit(U("读"));
         m->setReadOnly(true);
         return m;
       },
       [](QWidget* w) { return static_cast<QTextEdit*>(w)->toPlainText(); }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    Between f(kind.make());
    f.middle->setFocus(Qt::TabFocusReason);
    PressTab();
    EXPECT_EQ(QApplication::focusWidget(), f.after);
    f.middle->setFocus(Qt::TabFocusReason);
    PressTab(true);
    EXPECT_EQ(QApplication::focusWidget(), f.before);
    EXPECT_EQ(kind.text(f.middle), U("读"));
  }
}

// Every one-line edit (a plain edit, the edit of a combo box, the edit of an
// input query) holds one line of what the user puts in, however it comes
// (a typed control key types nothing in any edit), and of what the program
// puts in.
TEST_F(Controls, OneLineEditsHoldOneLine) {
  struct Case {
    const char* in;
    const char* out;
  };
  const std::vector<Case> cases = {
      {"李\r\n四\n王五", "李 四 王五"},
      {"\x1b[31m红", "[31m红"},
      {"\t类", " 类"},
      {"a\rb\x7f\u0085c\u2028d\u2029", "a b c d "},
  };
  struct Way {
    const char* name;
    std::function<void(QLineEdit*, QWidget* focus, const QString&)> enter;
  };
  const std::vector<Way> ways = {
      {"pasted", [](QLineEdit*, QWidget* f, const QString& t) { PasteKeys(f, t); }},
      {"dropped", [](QLineEdit* e, QWidget*, const QString& t) { DropText(e, t); }},
      {"committed by an input method", [](QLineEdit*, QWidget* f, const QString& t) { CommitText(f, t); }},
  };
  QLineEdit plain;
  QComboBox combo;
  combo.setEditable(true);
  QInputDialog query;
  query.setInputMode(QInputDialog::TextInput);
  for (QWidget* w : std::vector<QWidget*>{&plain, &combo, &query}) {
    w->resize(240, w->sizeHint().height());
    w->show();
  }
  QApplication::processEvents();
  struct Field {
    const char* name;
    QLineEdit* edit;
    QWidget* focus;
  };
  QLineEdit* queryEdit = query.findChild<QLineEdit*>();
  ASSERT_NE(queryEdit, nullptr);
  const std::vector<Field> fields = {
      {"edit", &plain, &plain}, {"combo box", combo.lineEdit(), &combo}, {"input query", queryEdit, queryEdit}};
  for (const Field& field : fields) {
    for (const Way& way : ways) {
      for (const Case& c : cases) {
        field.edit->clear();
        field.focus->setFocus();
        way.enter(field.edit, field.focus, U(c.in));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(field.edit->text(), U(c.out)) << field.name << ", " << way.name << ": " << c.in;
      }
    }
    field.edit->setText(U("a\nb\tc\x01" "d"));
    EXPECT_EQ(field.edit->text(), U("a b cd")) << field.name << ": set by the program";
  }
}

// What the program puts in is one line too, whenever it comes: set before the
// edit was first shown, picked from a combo box's list, or filled into a
// field with a length limit, which still keeps it whole.
TEST_F(Controls, WhatTheProgramPutsInIsOneLineAndWhole) {
  QInputDialog query;
  query.setInputMode(QInputDialog::TextInput);
  query.setTextValue(U("李\r\n四\x1b"));
  query.show();
  QApplication::processEvents();
  ASSERT_NE(query.findChild<QLineEdit*>(), nullptr);
  EXPECT_EQ(query.findChild<QLineEdit*>()->text(), U("李 四"));
  EXPECT_EQ(query.textValue(), U("李 四"));

  QComboBox combo;
  combo.setEditable(true);
  combo.addItems({U("甲"), U("一二\n三\x7f")});
  combo.show();
  QApplication::processEvents();
  combo.setCurrentIndex(1);
  EXPECT_EQ(combo.currentText(), U("一二 三"));
  EXPECT_EQ(combo.currentIndex(), 1);

  ScriptedPrompter prompter;
  QLineEdit limited;
  limited.setText(U("甲\t乙"));
  LimitInput(&limited, 6, TInputLimit::Unit::GbkBytes, "姓名", prompter);
  limited.show();
  QApplication::processEvents();
  EXPECT_EQ(limited.text(), U("甲 乙"));
  TInputLimit::Fill(&limited, U("一二三四\n五六七"));
  EXPECT_EQ(limited.text(), U("一二三四 五六七"));
  EXPECT_TRUE(prompter.asked().empty());
}

// A field that checks its text with a validator of its own keeps it.
TEST_F(Controls, ANumberFieldKeepsItsOwnValidator) {
  QLineEdit number;
  auto* digits = new QIntValidator(0, 999, &number);
  number.setValidator(digits);
  number.show();
  QApplication::processEvents();
  EXPECT_EQ(number.validator(), digits);
}
