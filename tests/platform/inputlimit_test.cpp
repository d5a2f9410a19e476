// The input limit of a line edit: every way the user puts text in keeps what
// fits; typing says nothing, a paste, a drop or an input-method commit that
// was cut says what was left out, once; what the program or a combo box's
// list puts in is kept whole.
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <functional>
#include <string>
#include <vector>

#include "platform/prompter.h"
#include "platform/qt/inputlimit.h"
#include "qtapp.h"
#include "testutil.h"
#include "userinput.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

struct Way {
  const char* name;
  std::function<void(QLineEdit*, QWidget* focus, const QString&)> enter;
  bool byUser;  // else the program's own filling, kept whole
  bool tells;
};

const std::vector<Way>& Ways() {
  static const std::vector<Way> ways = {
      {"typed", [](QLineEdit*, QWidget* f, const QString& t) { TypeKeys(f, t); }, true, false},
      {"filled by the program", [](QLineEdit* e, QWidget*, const QString& t) { TInputLimit::Fill(e, e->text() + t); },
       false, false},
      {"pasted", [](QLineEdit* e, QWidget*, const QString& t) {
         QApplication::clipboard()->setText(t);
         e->paste();
       }, true, true},
      {"pasted with Ctrl+V", [](QLineEdit*, QWidget* f, const QString& t) { PasteKeys(f, t); }, true, true},
      {"dropped", [](QLineEdit* e, QWidget*, const QString& t) { DropText(e, t); }, true, true},
      {"committed by an input method", [](QLineEdit*, QWidget* f, const QString& t) { CommitText(f, t); },
       true, true},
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
      EXPECT_EQ(edit->text(), way.byUser ? U("ab国家") : U("ab国家人民")) << way.name;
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
  TypeKeys(&edit, U("-12345678"));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(edit.text(), U("-1234"));
  EXPECT_TRUE(prompter.asked().empty());
  // A character without a GBK form typed into a byte-limited field is left out too.
  QLineEdit name;
  LimitInput(&name, 20, TInputLimit::Unit::GbkBytes, "姓名", prompter);
  TypeKeys(&name, U("张"));
  CommitText(&name, U("😀"));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(name.text(), U("张"));
  ASSERT_EQ(prompter.asked().size(), 1u);
  EXPECT_EQ(prompter.asked()[0].caption, "提示");
  EXPECT_NE(prompter.LastText().find("GBK"), std::string::npos);
}

// A class of eight characters (16 bytes) in a 13-byte combo box: picked from
// the list, by the program or by the keyboard, completed from the list while
// its first characters are typed, or pasted whole, it stays whole, as an item
// of the list; a text of that length that is not listed is cut, and the
// program's own fill is kept whole.
TEST_F(InputLimit, WhatTheListPutsInIsKeptWhole) {
  ScriptedPrompter prompter;
  QComboBox combo;
  combo.setEditable(true);
  combo.setInsertPolicy(QComboBox::NoInsert);
  combo.addItems({U("甲"), U("一二三四五六七八")});
  LimitInput(combo.lineEdit(), 13, TInputLimit::Unit::GbkBytes, "类别", prompter);
  combo.resize(240, 24);
  combo.show();
  combo.setFocus();
  QApplication::processEvents();

  combo.setCurrentIndex(1);
  EXPECT_EQ(combo.currentText(), U("一二三四五六七八"));
  combo.setCurrentIndex(0);
  Press(&combo, Qt::Key_Down, Qt::NoModifier, QString());
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_EQ(combo.currentText(), U("一二三四五六七八"));

  combo.clearEditText();
  TypeKeys(&combo, U("一二"));
  QApplication::processEvents();
  EXPECT_EQ(combo.currentText(), U("一二三四五六七八")) << "the list's completion";

  combo.clearEditText();
  PasteKeys(&combo, U("一二三四五六七八"));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(combo.currentText(), U("一二三四五六七八")) << "a listed name pasted";
  EXPECT_TRUE(prompter.asked().empty()) << prompter.LastText();

  combo.clearEditText();
  PasteKeys(&combo, U("一二三四五六九十"));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(combo.currentText(), U("一二三四五六"));
  EXPECT_NE(prompter.LastText().find("超出的2个字“九十”没有加入"), std::string::npos) << prompter.LastText();

  prompter.Clear();
  TInputLimit::Fill(&combo, U("一二三四五六九十"));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(combo.currentText(), U("一二三四五六九十"));
  EXPECT_TRUE(prompter.asked().empty()) << prompter.LastText();
}

// Only the program's Fill is the program's: a text the program would put in
// by any other way is held as the user's, whatever the edit's undo history
// says. Filled past the limit, the field keeps the whole text; typing at its
// end adds nothing, and deleting from it works.
TEST_F(InputLimit, OnlyFillIsTheProgramsOwn) {
  ScriptedPrompter prompter;
  QLineEdit edit;
  LimitInput(&edit, 6, TInputLimit::Unit::GbkBytes, "姓名", prompter);
  edit.show();
  edit.setFocus();
  TInputLimit::Fill(&edit, U("张三李四"));
  EXPECT_EQ(edit.text(), U("张三李四"));
  edit.end(false);
  TypeKeys(&edit, U("王"));
  EXPECT_EQ(edit.text(), U("张三李四"));
  Press(&edit, Qt::Key_Backspace, Qt::NoModifier, QString());
  EXPECT_EQ(edit.text(), U("张三李"));
  // Put in by the edit's own insert (no undo history is cleared by it, nor
  // asked): held to the limit, and said.
  edit.clear();
  edit.insert(U("王五赵六"));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(edit.text(), U("王五赵"));
  EXPECT_NE(prompter.LastText().find("超出的1个字“六”没有加入"), std::string::npos) << prompter.LastText();
}

// What the user puts in is made one line before it is counted: a pasted line
// break is one blank, and the blank counts.
TEST_F(InputLimit, OneLineFirstThenTheLimit) {
  ScriptedPrompter prompter;
  QLineEdit edit(U("ab"));
  LimitInput(&edit, 6, TInputLimit::Unit::GbkBytes, "姓名", prompter);
  edit.show();
  edit.setFocus();
  edit.end(false);
  PasteKeys(&edit, U("国\r\n家\x1b人民"));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(edit.text(), U("ab国 "));
  EXPECT_NE(prompter.LastText().find("超出的3个字“家人民”没有加入"), std::string::npos) << prompter.LastText();
}
