// The controls of the program's windows behave as the controls of their
// forms: Tab goes on through the input panel past the reading box, a name
// pasted over several lines is one line in the field, the record, the chart
// text and the remark file's name, a class name is one line, and a limit
// never cuts what the program or a list puts in.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/untmain.h"
#include "app/untmain_cases.h"
#include "calendar/ui/untdili.h"
#include "cases/recordbase.h"
#include "cases/ui/casetreeview.h"
#include "cases/ui/unteditclass.h"
#include "cases/ui/untflei.h"
#include "common/appdir.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/uifont.h"
#include "mainwindowsteps.h"
#include "programfolder.h"
#include "qtapp.h"
#include "testutil.h"
#include "userinput.h"
#include "child.h"

namespace fs = std::filesystem;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class WindowControls : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    MakeProgramFolder(dir, true);
  }
  std::unique_ptr<TFrmMain> Start() {
    auto w = ShowMainWindow(prompter, uiFont, store);
    w->activateWindow();
    w->CaseState().RunDialog = [this](QDialog& d) {
      d.show();
      const int r = dialog ? dialog(d) : QDialog::Rejected;
      d.hide();
      return r;
    };
    QApplication::processEvents();
    prompter.Clear();
    return w;
  }
  // The lines of the chart text from its 求测人 line on.
  static QStringList FromQuerent(const TFrmMain& w) {
    QStringList lines = Child<QTextEdit>(w, "RedtKavro")->toPlainText().split(QChar('\n'));
    while (!lines.isEmpty() && !lines.front().startsWith(U("求测人:"))) lines.pop_front();
    return lines;
  }
  std::vector<std::string> Texts() const { return MessageTexts(prompter); }

  TempDir dir;
  ScriptedPrompter prompter;
  MUiFont uiFont{0, false};
  MRecordBase store;
  std::function<int(QDialog&)> dialog;  // answers the modal dialog a command opens
};

}  // namespace

// Tab from 排盘 goes round the window and through the reading box, which it
// leaves again; no Tab types a tab into the reading, the chart text or the
// remark, and Shift+Tab leaves the reading backwards.
TEST_F(WindowControls, TabGoesOnPastTheReadingBox) {
  auto w = Start();
  Cast(*w);
  ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
  const QString reading = Child<QPlainTextEdit>(*w, "MeoInfo")->toPlainText();
  ASSERT_FALSE(reading.isEmpty());
  const QString chart = Child<QTextEdit>(*w, "RedtKavro")->toPlainText();
  const QString remark = Child<QTextEdit>(*w, "RedtPingYu")->toPlainText();

  Child<QPushButton>(*w, "BtnPai")->setFocus(Qt::TabFocusReason);
  std::vector<QWidget*> visited;
  for (int i = 0; i < 200 && (visited.empty() || QApplication::focusWidget() != Child<QPushButton>(*w, "BtnPai"));
       ++i) {
    visited.push_back(QApplication::focusWidget());
    PressTab();
  }
  EXPECT_EQ(QApplication::focusWidget(), Child<QPushButton>(*w, "BtnPai")) << "Tab came back round to 排盘";
  for (QWidget* memo : std::vector<QWidget*>{Child<QPlainTextEdit>(*w, "MeoInfo"), Child<QTextEdit>(*w, "RedtKavro"),
                                             Child<QTextEdit>(*w, "RedtPingYu")}) {
    const auto at = std::find(visited.begin(), visited.end(), memo);
    ASSERT_NE(at, visited.end()) << S(memo->objectName());
    EXPECT_EQ(std::count(visited.begin(), visited.end(), memo), 1) << S(memo->objectName());
  }
  EXPECT_EQ(Child<QPlainTextEdit>(*w, "MeoInfo")->toPlainText(), reading);
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->toPlainText(), chart);
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText(), remark);

  Child<QPlainTextEdit>(*w, "MeoInfo")->setFocus(Qt::TabFocusReason);
  PressTab(true);
  EXPECT_NE(QApplication::focusWidget(), Child<QPlainTextEdit>(*w, "MeoInfo"));
  EXPECT_EQ(Child<QPlainTextEdit>(*w, "MeoInfo")->toPlainText(), reading);
}

// "李⏎四⏎王五" pasted into 姓名 is one line there; the cast cleans its blanks
// away, so the chart text keeps 求测人 on one line, and the case is saved
// under that name into a class of eight characters picked from the list of
// 分类保存, its remark file named after it.
TEST_F(WindowControls, APastedNameIsOneLineAndALongClassIsPickedWhole) {
  {
    MRecordBase s;
    ASSERT_EQ(s.OpenBase(dir.File("dat/Kavro.db"), false, dir.path()), 0);
    ASSERT_TRUE(s.SetClassList({"出行", "一二三四五六七八"}));
  }
  auto w = Start();
  Child<QLineEdit>(*w, "EdtName")->setFocus();
  Child<QLineEdit>(*w, "EdtName")->selectAll();
  PasteKeys(Child<QLineEdit>(*w, "EdtName"), U("李\r\n四\r\n王五"));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(Child<QLineEdit>(*w, "EdtName")->text(), U("李 四 王五"));
  Cast(*w);
  ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
  EXPECT_EQ(Child<QLineEdit>(*w, "EdtName")->text(), U("李四王五"));
  const QStringList lines = FromQuerent(*w);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines[0].startsWith(U("求测人:李四王五(1978年-"))) << S(lines[0]);

  dialog = [](QDialog& d) {
    auto& f = static_cast<TFrmFenLei&>(d);
    f.CboFenLei->setFocus();
    Press(f.CboFenLei, Qt::Key_Down, Qt::NoModifier, QString());
    f.BtnokClick();
    return f.result();
  };
  prompter.Clear();
  w->SaveCase();
  EXPECT_TRUE(Texts().empty()) << prompter.LastText();
  TRecordData r;
  ASSERT_TRUE(store.GetRecord(1, r));
  EXPECT_EQ(r.className, "一二三四五六七八");
  EXPECT_EQ(r.name.Str(), "李四王五");
  EXPECT_EQ(r.remarkFile, "李四王五_202403051030");
}

// 分类保存 shows the longest class name whole, in its field and its list.
TEST_F(WindowControls, TheClassChoiceShowsTheLongestClassWhole) {
  TFrmFenLei d(uiFont, prompter);
  d.SetClasses({"出行", "一二三四五六七八九十"});
  d.show();
  d.CboFenLei->setCurrentIndex(1);
  QLineEdit* edit = d.CboFenLei->lineEdit();
  EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), edit->contentsRect().width() - 4);
}

// A name the program itself puts into 姓名 (here one with a terminal's colour
// code, as an imported store may hold) loses its control character in the
// field, so it reaches neither the record nor the remark file's name.
TEST_F(WindowControls, ANameWithAControlCharacterNeverReachesTheRecord) {
  {
    MRecordBase s;
    ASSERT_EQ(s.OpenBase(dir.File("dat/Kavro.db"), false, dir.path()), 0);
    ASSERT_TRUE(s.SetClassList({"出行"}));
  }
  auto w = Start();
  Child<QLineEdit>(*w, "EdtName")->setText(U("\x1b[31m红"));
  EXPECT_EQ(Child<QLineEdit>(*w, "EdtName")->text(), U("[31m红"));
  Cast(*w);
  ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
  EXPECT_TRUE(Texts().empty()) << prompter.LastText();
  EXPECT_EQ(Child<QLineEdit>(*w, "EdtName")->text(), U("[31m红"));
  dialog = [](QDialog& d) {
    auto& f = static_cast<TFrmFenLei&>(d);
    f.BtnokClick();
    return f.result();
  };
  w->SaveCase();
  TRecordData r;
  ASSERT_TRUE(store.GetRecord(1, r));
  EXPECT_EQ(r.name.Str(), "[31m红");
  EXPECT_TRUE(fs::exists(dir.File("Kavro_f/[31m红_202403051030.rtf")));
}

// A class name typed into the class editor's input query with a line break
// or a tab is cleaned as every class name is, with the cleaning message.
TEST_F(WindowControls, AClassNameIsOneLine) {
  ASSERT_EQ(store.OpenBase(dir.File("dat/Kavro.db"), false, dir.path()), 0);
  TFrmEditClass d(uiFont, prompter, store);
  d.show();
  const std::string cleaned = "类别名中包含：\"、*、<、>、?、\\、/、|、'、：等字符。，已经处理为合适的文本！";
  for (const char* name : {"a\nb", "\t类"}) {
    prompter.Clear();
    prompter.PlanText(name);
    d.Button3Click();
    EXPECT_EQ(Texts(), (std::vector<std::string>{cleaned, "新增完成！"})) << name;
  }
  d.close();
  std::vector<std::string> classes;
  ASSERT_TRUE(store.GetClassList(classes));
  ASSERT_GE(classes.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(classes.end() - 2, classes.end()), (std::vector<std::string>{"ab", "类"}));
}

// A place of the list at 120°30′ west and 45° south shows its degrees whole
// in the 3- and 2-character fields and is rewritten as it was.
TEST_F(WindowControls, ThePlaceEditorShowsAStoredPlaceWhole) {
  std::string gbk;
  ASSERT_TRUE(Utf8ToGbk("[福建省]\r\n西镇=-120:30*-45:0\r\n", gbk));
  WriteFileBytes(dir.File("dat/dili.ini"), gbk);
  TFrmDiLi d(uiFont, prompter, dir.File("dat/dili.ini"));
  d.show();
  ASSERT_EQ(d.CboShi->currentText(), U("西镇"));
  EXPECT_EQ(d.LedtJingDu->text(), U("-120"));
  EXPECT_EQ(d.LedtJingFen->text(), U("30"));
  EXPECT_EQ(d.LedtWeiDu->text(), U("-45"));
  EXPECT_EQ(d.LedtWeiFen->text(), U("0"));
  d.BtoEditClick();
  EXPECT_EQ(prompter.LastText(), "完成");
  const std::string utf8 = GbkToUtf8(ReadFileBytes(dir.File("dat/dili.ini")));
  EXPECT_NE(utf8.find("西镇=-120:30*-45:0"), std::string::npos) << utf8;
}

// A stored case whose name, matter and place hold line breaks, a tab and
// control characters (as a store from elsewhere may) opens with each on one
// line: in its fields, in the chart text's header and in what a save stores.
// Opening alone leaves the stored case as it was.
TEST_F(WindowControls, AStoredCaseOverSeveralLinesOpensOnOneLine) {
  {
    MRecordBase s;
    ASSERT_EQ(s.OpenBase(dir.File("dat/Kavro.db"), false, dir.path()), 0);
    TRecordData r;
    r.name = "李\n四";
    r.matter = "问\r\n事\x01";
    r.place = "未知地-未\t知地";
    r.year = 2024;
    r.month = 3;
    r.day = 5;
    r.hour = 10;
    r.province = 34;
    r.birthYear = 1978;
    ASSERT_EQ(s.AddRecord(r), 1) << s.ErrorText;
  }
  auto w = Start();
  QTreeWidgetItem* node = w->CaseTree->FindCaseNode(1);
  ASSERT_NE(node, nullptr);
  Child<QTreeWidget>(*w, "Tree")->setCurrentItem(node);
  w->pop_ming_paiClick();
  ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
  EXPECT_EQ(Child<QLineEdit>(*w, "EdtName")->text(), U("李 四"));
  EXPECT_EQ(Child<QLineEdit>(*w, "LedtEvent")->text(), U("问 事"));
  const QString chart = Child<QTextEdit>(*w, "RedtKavro")->toPlainText();
  EXPECT_TRUE(chart.contains(U("占问事宜:问 事\n求测人:李 四(1978年-"))) << S(chart);
  const QStringList lines = FromQuerent(*w);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines[0].endsWith(U("地点:未知地-未 知地"))) << S(lines[0]);

  TRecordData r;
  ASSERT_TRUE(store.GetRecord(1, r));
  EXPECT_EQ(r.name.Str(), "李\n四") << "opening stores nothing";

  prompter.Clear();
  prompter.PlanResult(MsgResult::Yes);
  w->SaveCase();
  EXPECT_EQ(prompter.asked().front().text, "要修改“李 四”这条记录吗？");
  ASSERT_TRUE(store.GetRecord(1, r));
  EXPECT_EQ(r.name.Str(), "李 四");
  EXPECT_EQ(r.matter.Str(), "问 事");
  EXPECT_EQ(r.place.Str(), "未知地-未 知地");
}
