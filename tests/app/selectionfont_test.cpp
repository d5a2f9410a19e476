// 设置选中文本 and 设置选中文字 through the program's real font dialog,
// driven by a hand: everything chosen, colour included, reaches the
// selection; a remark so set is saved with the case, kept in its RTF file
// and shown so when the case is opened again.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include <gtest/gtest.h>

#include "app/untmain.h"
#include "app/untmain_cases.h"
#include "cases/recordbase.h"
#include "cases/ui/casetreeview.h"
#include "cases/ui/untflei.h"
#include "common/appdir.h"
#include "platform/prompter.h"
#include "platform/qt/qtprompter.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/uifont.h"
#include "mainwindowsteps.h"
#include "programfolder.h"
#include "qtapp.h"
#include "testutil.h"
#include "child.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Every box and dialog scripted but the font dialog: that one is the
// program's own, shown for real, and the hand works it once it is up and
// the active window, so that no activation moves the focus behind the
// hand's back (a dialog the hand leaves open is cancelled; past a minute's
// worth of polls the hand acts anyway).
class RealFontPrompter : public ScriptedPrompter {
 public:
  std::function<void(QDialog&)> hand;
  std::optional<FontChoice> ChooseFont(const FontChoice& initial) override {
    QTimer poll;
    bool acted = false;
    int waited = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!d) return;
      if (acted || !hand) {
        d->reject();
        return;
      }
      if (!d->isActiveWindow() && ++waited < 6000) return;
      acted = true;
      hand(*d);
    });
    poll.start(10);
    QtPrompter real;
    AskedBy asking(real, Asker());
    return real.ChooseFont(initial);
  }
};

void Key(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

// The hand that chooses a style and a colour by their names and confirms.
std::function<void(QDialog&)> Choose(const char* style, const char* colour) {
  return [style, colour](QDialog& d) {
    auto* styles = d.findChild<QListWidget*>("LstStyle");
    auto* colours = d.findChild<QComboBox*>("CboColour");
    auto* ok = d.findChild<QPushButton*>("BtnOk");
    ASSERT_TRUE(styles && colours && ok) << "no style list, colour list or 确定";
    const auto found = styles->findItems(U(style), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    styles->setCurrentItem(found.front());
    colours->setFocus();
    Key(colours, Qt::Key_Home);
    for (int i = 0; i < colours->count() && colours->currentText() != U(colour); ++i) Key(colours, Qt::Key_Down);
    ASSERT_EQ(colours->currentText(), U(colour));
    ok->click();
  };
}

// The hand that chooses a style alone and confirms.
std::function<void(QDialog&)> ChooseStyle(const char* style) {
  return [style](QDialog& d) {
    auto* styles = d.findChild<QListWidget*>("LstStyle");
    auto* ok = d.findChild<QPushButton*>("BtnOk");
    ASSERT_TRUE(styles && ok) << "no style list or 确定";
    const auto found = styles->findItems(U(style), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    styles->setCurrentItem(found.front());
    ok->click();
  };
}

// The attributes of the character after position pos.
QTextCharFormat At(QTextEdit* e, int pos) {
  QTextCursor c(e->document());
  c.setPosition(pos + 1);
  return c.charFormat();
}

void SelectBlock(QTextEdit* e, int block) {
  const QTextBlock b = e->document()->findBlockByNumber(block);
  QTextCursor c(e->document());
  c.setPosition(b.position());
  c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
  e->setTextCursor(c);
}

class SelectionFont : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    MakeProgramFolder(dir, true);
  }
  std::unique_ptr<TFrmMain> Start() {
    WriteFileBytes(dir.File("dat/kvinit.ini"), "[tree]\r\nshowStyle=1\r\n");
    auto w = ShowMainWindow(prompter, uiFont, store);
    TFrmMain::TCaseState& st = w->CaseState();
    // The class dialog answers 出行.
    st.RunDialog = [](QDialog& d) {
      auto& f = static_cast<TFrmFenLei&>(d);
      f.CboFenLei->setEditText(U("出行"));
      f.BtnokClick();
      return f.result();
    };
    st.EndProgram = [] {};
    prompter.Clear();
    return w;
  }
  static void ExpectRedBoldItalic(QTextEdit* e, int pos, bool so) {
    const QTextCharFormat f = At(e, pos);
    EXPECT_EQ(f.fontWeight() >= QFont::Bold, so) << pos;
    EXPECT_EQ(f.fontItalic(), so) << pos;
    EXPECT_EQ(f.foreground().color() == QColor(Qt::red), so) << pos;
  }

  TempDir dir;
  RealFontPrompter prompter;
  MUiFont uiFont{0, false};
  MRecordBase store;
};

}  // namespace

TEST_F(SelectionFont, RemarkLineInRedBoldItalicIsSavedReopenedAndShownSo) {
  auto w = Start();
  Cast(*w);
  ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
  Child<QTextEdit>(*w, "RedtPingYu")->setPlainText(U("平常的一行\n红字粗斜的一行"));
  SelectBlock(Child<QTextEdit>(*w, "RedtPingYu"), 1);
  prompter.hand = Choose("粗偏斜体", "红色");
  w->MenuItem29Click();
  const int second = Child<QTextEdit>(*w, "RedtPingYu")->document()->findBlockByNumber(1).position();
  ExpectRedBoldItalic(Child<QTextEdit>(*w, "RedtPingYu"), second, true);
  ExpectRedBoldItalic(Child<QTextEdit>(*w, "RedtPingYu"), second + 6, true);
  ExpectRedBoldItalic(Child<QTextEdit>(*w, "RedtPingYu"), 0, false);

  w->SaveCase();
  ASSERT_TRUE(w->Session().CurCaseStored()) << prompter.LastText();
  const std::string path = w->Session().CurRemarkPath();
  // The file holds the style and a red entry of its colour table for the
  // second line.
  const std::string rtf = ReadFileBytes(path);
  const size_t table = rtf.find("{\\colortbl ;");
  ASSERT_NE(table, std::string::npos) << rtf;
  const std::string colours = rtf.substr(table, rtf.find('}', table) - table);
  int red = 0;
  size_t at = colours.find(';');
  for (int n = 1; at != std::string::npos; ++n) {
    if (colours.compare(at + 1, 21, "\\red255\\green0\\blue0;") == 0) red = n;
    at = colours.find(';', at + 1);
  }
  ASSERT_GT(red, 0) << colours;
  const size_t line = rtf.find("\\par");
  ASSERT_NE(line, std::string::npos);
  const std::string after = rtf.substr(line);
  for (const std::string& word : std::vector<std::string>{"\\b", "\\i", "\\cf" + std::to_string(red)})
    EXPECT_TRUE(after.find(word + "\\") != std::string::npos || after.find(word + " ") != std::string::npos)
        << word << " in " << after;
  prompter.PlanResult(MsgResult::Yes);
  w->close();
  w.reset();

  // Opened again in a new window: shown as it was set.
  w = Start();
  QTreeWidgetItem* node = w->CaseTree->FindCaseNode(1);
  ASSERT_NE(node, nullptr);
  Child<QTreeWidget>(*w, "Tree")->setCurrentItem(node);
  w->pop_ming_paiClick();
  ASSERT_EQ(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText(), U("平常的一行\n红字粗斜的一行"));
  ExpectRedBoldItalic(Child<QTextEdit>(*w, "RedtPingYu"), second, true);
  ExpectRedBoldItalic(Child<QTextEdit>(*w, "RedtPingYu"), second + 6, true);
  ExpectRedBoldItalic(Child<QTextEdit>(*w, "RedtPingYu"), 0, false);
  prompter.PlanResult(MsgResult::Yes);
  w->close();
}

TEST_F(SelectionFont, ChartTextSelectionTakesTheChosenColourAndStyle) {
  auto w = Start();
  Cast(*w);
  ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
  QTextCursor c(Child<QTextEdit>(*w, "RedtKavro")->document());
  c.setPosition(0);
  c.setPosition(4, QTextCursor::KeepAnchor);
  Child<QTextEdit>(*w, "RedtKavro")->setTextCursor(c);
  const QTextCharFormat before = At(Child<QTextEdit>(*w, "RedtKavro"), 6);
  prompter.hand = Choose("粗偏斜体", "红色");
  w->RdtsetFClick();
  for (int pos : {0, 3}) ExpectRedBoldItalic(Child<QTextEdit>(*w, "RedtKavro"), pos, true);
  // Past the selection nothing changed.
  EXPECT_EQ(At(Child<QTextEdit>(*w, "RedtKavro"), 6).foreground().color(), before.foreground().color());
  EXPECT_EQ(At(Child<QTextEdit>(*w, "RedtKavro"), 6).fontWeight(), before.fontWeight());
  prompter.PlanResult(MsgResult::Yes);
  w->close();
}

TEST_F(SelectionFont, RemarkTextOfNoColourKeepsNoneWhenOnlyItsStyleIsChosen) {
  auto w = Start();
  Cast(*w);
  ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
  Child<QTextEdit>(*w, "RedtPingYu")->setPlainText(U("平常的一行\n粗体的一行"));
  SelectBlock(Child<QTextEdit>(*w, "RedtPingYu"), 1);
  prompter.hand = ChooseStyle("粗体");
  w->MenuItem29Click();
  const int second = Child<QTextEdit>(*w, "RedtPingYu")->document()->findBlockByNumber(1).position();
  const QTextCharFormat f = At(Child<QTextEdit>(*w, "RedtPingYu"), second);
  EXPECT_GE(f.fontWeight(), QFont::Bold);
  // Still drawn in the editor's text colour, whatever the palette.
  EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush)) << f.foreground().color().name().toStdString();
  // A colour chosen on such text is taken.
  SelectBlock(Child<QTextEdit>(*w, "RedtPingYu"), 0);
  prompter.hand = Choose("常规", "红色");
  w->MenuItem29Click();
  EXPECT_EQ(At(Child<QTextEdit>(*w, "RedtPingYu"), 0).foreground().color(), QColor(Qt::red));
  prompter.PlanResult(MsgResult::Yes);
  w->close();
}
