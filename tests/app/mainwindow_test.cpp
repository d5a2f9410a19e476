// The main window on the offscreen platform: start-up, settings, close and
// the cast road, with every message answered by a ScriptedPrompter.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QWindow>

#include <filesystem>

#include "analysis/kavroanalysis.h"
#include "app/untmain.h"
#include "app/untmain_widgets.h"
#include "cases/recordbase.h"
#include "cases/ui/casetreeview.h"
#include "common/appdir.h"
#include "engine/kavroduan.h"
#include "engine/kavroex.h"
#include "platform/inifile.h"
#include "platform/prompter.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/uifont.h"
#include "platform/qt/updown.h"
#include "platform/richdocument.h"
#include "storefill.h"
#include "testutil.h"
#include "mainwindowsteps.h"
#include "programfolder.h"
#include "qtapp.h"
#include "child.h"

namespace fs = std::filesystem;

namespace {

// Wraps a UTF-8 literal as a QString so expectations compare by content with the text Qt controls
// report; every Chinese expectation on widget text goes through it.
QString U(const char* s) { return QString::fromUtf8(s); }

// A text as a plain-text control holds it (CR LF as one break).
std::string Lf(std::string s) {
  // Drops every '\r', not only those before '\n', so a text such as "a\r\nb" becomes "a\nb" and
  // compares equal to what a QPlainTextEdit returns; a lone '\r' would vanish too.
  std::erase(s, '\r');
  return s;
}

// Fixture for each test: a temporary program folder, a prompter that records and answers every
// message, a UI font and an empty record base. Windows are locals in the test bodies and are
// destroyed before these members.
class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program folder is laid out in dir before any window is built; the settings file and the
    // dat/ files that tests write all live under it.
    App();
    MakeProgramFolder(dir);
  }

  std::unique_ptr<TFrmMain> Make() {
    // The context holds pointers to the fixture's prompter, uiFont and store, so a change made to
    // uiFont before this call (as FontStepScalesTheWindowButNotThePicture does) is what the new
    // window sees.
    return std::make_unique<TFrmMain>(TMainContext{&prompter, &uiFont, &store, AppDir()});
  }
  std::unique_ptr<TFrmMain> Start() {
    // Showing the window is what the start-up geometry and first-message checks observe;
    // HasTheNamedControlsAndTitle needs only Make.
    auto w = Make();
    w->show();
    return w;
  }
  // Closes the window answering Yes to every question.
  void CloseYes(TFrmMain& w) {
    // Only one answer is queued here; tests that expect more than the close question plan those
    // answers themselves before calling close.
    prompter.PlanResult(MsgResult::Yes);
    // close() returns true only when the window accepted the close event, so a refused close would
    // fail here.
    EXPECT_TRUE(w.close());
  }
  std::vector<std::string> Texts() const {
    // Message texts in the order they were asked, so a whole sequence of questions can be compared
    // as one vector.
    std::vector<std::string> out;
    for (const auto& a : prompter.asked()) out.push_back(a.text);
    return out;
  }
  // Tests write this file before Start to feed stored values and read it back after a close.
  std::string KvInitPath() const { return dir.File("dat/kvinit.ini"); }

  TempDir dir;
  ScriptedPrompter prompter;
  // Built with 0 and false; a test may change iFontSizeVar before calling Make or Start.
  MUiFont uiFont{0, false};
  MRecordBase store;
};

}  // namespace

TEST_F(MainWindow, HasTheNamedControlsAndTitle) {
  auto w = Make();
  EXPECT_EQ(w->windowTitle(), U("墨衡奇门遁甲 2.9"));
  // Each control is looked up by object name, and the name is printed with any failure so the
  // missing one is named.
  for (const char* name :
       {"PanInput", "BtoNew", "SbtoNow", "EdtYear", "UpDyear", "cbom", "cbod", "cbos", "cbomin",
        "Rdogl", "Rdonl", "Chkrun", "EdtName", "LedtShengNian", "LedtEvent", "cbodiZ",
        "SpeedButton2", "cbodiC", "CboPanShi", "CboZhuanFei", "CboPanJu", "SbtoCustomPan",
        "SbtoSave", "BtnPai", "CboCustom", "BtoCustom", "PanMatter", "MeoInfo", "RedtKavro",
        "RedtPingYu", "ImgKavro", "Page1", "Tree", "ToolBar1", "ToolBar2", "TbtoOne1",
        "TbtoTwo2_T", "Button1", "Button2", "PanPicPan", "PanFast", "LstSelTime", "MeoSelText",
        "PanProcess", "ProBar1", "BtoSearchCan", "PanSearchIn", "SbtoNow1", "CboY1", "CboMin2",
        "BtoSearch", "BtoChuXing"})
    EXPECT_NE(w->findChild<QWidget*>(name), nullptr) << name;
  // Ten matter buttons, BtoMatter0 to BtoMatter9, each carrying its own index in the "Tag"
  // property.
  for (int i = 0; i < 10; ++i) {
    auto* b = w->findChild<QPushButton*>(("BtoMatter" + std::to_string(i)).c_str());
    ASSERT_NE(b, nullptr) << i;
    EXPECT_EQ(b->property("Tag").toInt(), i);
  }
  // Button 1 is the 求财 button, the reading that CastShowsTheChartTextInTheChartFont finds shown
  // after a cast.
  EXPECT_EQ(w->findChild<QPushButton*>("BtoMatter1")->text(), U("求财"));
  for (const char* name : {"mnuF_save", "N6", "mnuT_dili", "mnuT_wnl", "N14", "N20", "N8",
                           "Omnusetcan", "Osetmo", "N22", "N23", "mnuH_help", "ppyundo", "Rpyprt",
                           "MenuItem21", "MenuItem33", "MenuItem5", "pop_ming_pai", "N25", "N26",
                           "N28", "N30", "az1", "za1", "pop_s_full", "N1", "db2"})
    EXPECT_NE(w->Action(name), nullptr) << name;
  EXPECT_EQ(Child<QTabWidget>(*w, "Page1")->tabText(0), U("奇门图形盘"));
  EXPECT_EQ(Child<QTabWidget>(*w, "Page1")->tabText(1), U("奇门文字盘"));
  EXPECT_EQ(Child<QTabWidget>(*w, "Page1")->tabText(2), U("奇门选择"));
  // Twenty-one rows: rows 1 and 19 hold named ju and row 10 is empty; ManualChartNeedsANumber
  // shows that rows 0, 10 and 20 count as no choice.
  EXPECT_EQ(Child<QComboBox>(*w, "CboCustom")->count(), 21);
  EXPECT_EQ(Child<QComboBox>(*w, "CboCustom")->itemText(1), U("阴遁一局"));
  EXPECT_EQ(Child<QComboBox>(*w, "CboCustom")->itemText(19), U("阳遁九局"));
  EXPECT_TRUE(Child<QComboBox>(*w, "CboCustom")->itemText(10).isEmpty());
}

TEST_F(MainWindow, FirstStartTakesTheDefaults) {
  auto w = Start();
  // With no settings file and no case store, a start asks nothing; LastText is printed only to
  // explain a failure.
  EXPECT_TRUE(prompter.asked().empty()) << prompter.LastText();
  // No size kept yet: the size the layout wants, within the work area,
  // centred on it.
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // The four size checks bound the window between 400 pixels and the screen's work area.
  EXPECT_LE(w->width(), area.width());
  EXPECT_LE(w->height(), area.height());
  EXPECT_GT(w->width(), 400);
  EXPECT_GT(w->height(), 400);
  // One pixel of slack on each axis allows for rounding when an odd difference between sizes is
  // halved.
  EXPECT_LE(std::abs(w->geometry().center().x() - area.center().x()), 1);
  EXPECT_LE(std::abs(w->geometry().center().y() - area.center().y()), 1);
  EXPECT_EQ(Child<QComboBox>(*w, "CboPanShi")->currentIndex(), 1);  // 日家奇门
  EXPECT_EQ(Child<QComboBox>(*w, "CboPanJu")->currentIndex(), 0);   // 拆补
  EXPECT_EQ(Child<QComboBox>(*w, "CboZhuanFei")->currentIndex(), 0);
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->font().family(), U("宋体"));
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->font().pointSize(), 12);
  // The same colour is written back on close as bcolor 12635344, which is 0xC0CCD0: red 0xD0 in
  // the low byte, blue 0xC0 in the high byte.
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->palette().color(QPalette::Base), QColor(0xD0, 0xCC, 0xC0));
  // Style 1 is the list view of the case tree; SmallStoreHasNoCountNote stores showStyle=0 and
  // gets the class view instead.
  EXPECT_EQ(w->TreeShowStyle, 1);
  EXPECT_EQ(w->TreeSort, 0);
  // N26 is checked with style 1 here, and N25 with style 0 in SmallStoreHasNoCountNote.
  EXPECT_TRUE(w->Action("N26")->isChecked());
  EXPECT_TRUE(w->Action("N30")->isChecked());
  EXPECT_EQ(Child<QComboBox>(*w, "cbodiZ")->currentIndex(), 34);  // 未知地
  EXPECT_EQ(Child<QComboBox>(*w, "cbodiC")->currentText(), U("未知地"));
  // The hour list runs 0 to 23, each hour with its branch, so hour 0 and hour 23 both read 子.
  EXPECT_EQ(Child<QComboBox>(*w, "cbos")->itemText(0), U("0时子"));
  EXPECT_EQ(Child<QComboBox>(*w, "cbos")->itemText(1), U("1时丑"));
  EXPECT_EQ(Child<QComboBox>(*w, "cbos")->itemText(23), U("23时子"));
  EXPECT_EQ(Child<QComboBox>(*w, "CboY1")->itemText(0), U("1900"));
  // Only the count of the second year list is checked: 151 entries.
  EXPECT_EQ(Child<QComboBox>(*w, "CboY2")->count(), 151);
  // The good-day condition is seeded: today to the first of the month a year on.
  EXPECT_EQ(w->FindDayCond.start.year, QDate::currentDate().year());
  EXPECT_EQ(w->FindDayCond.start.day, QDate::currentDate().day());
  EXPECT_EQ(w->FindDayCond.end.year, QDate::currentDate().year() + 1);
  EXPECT_EQ(w->FindDayCond.end.day, 1);
  // The first start writes nothing until the window is closed.
  EXPECT_FALSE(fs::exists(KvInitPath()));
}

TEST_F(MainWindow, StoredValuesOutOfRangeAreClamped) {
  // Every value here lies outside its range: family 9, tree width 5, remark height 1, province 99,
  // city 500, font size -3 and tree sort 7.
  WriteFileBytes(KvInitPath(),
                 "[set]\r\npanshi=9\r\n[winpos]\r\ntreewid=5\r\npinghei=1\r\n"
                 "[minggao]\r\nsheng=99\r\nshi=500\r\nfsize=-3\r\n[tree]\r\nsort=7\r\n");
  auto w = Start();
  // The family that results from panshi=9 is row 2, and the later checks of this test follow from
  // that row.
  EXPECT_EQ(Child<QComboBox>(*w, "CboPanShi")->currentIndex(), 2);  // 月家奇门
  // Kept at 30; on screen the tree column is as narrow as the matter
  // buttons' labels let it be.
  EXPECT_EQ(w->KvInit.treewid, 30);
  // The width actually shown is the tree column's minimum, under 180 pixels, rather than the
  // stored 30.
  EXPECT_EQ(Child<QWidget>(*w, "PanTreeCol")->width(), Child<QWidget>(*w, "PanTreeCol")->minimumWidth());
  EXPECT_LT(Child<QWidget>(*w, "PanTreeCol")->width(), 180);
  EXPECT_GE(Child<QTextEdit>(*w, "RedtPingYu")->height(), 20);
  // Province 99 and city 500 both fall back to row 0 of their lists.
  EXPECT_EQ(Child<QComboBox>(*w, "cbodiZ")->currentIndex(), 0);  // a row past the list: the first
  EXPECT_EQ(Child<QComboBox>(*w, "cbodiC")->currentIndex(), 0);
  EXPECT_GE(Child<QTextEdit>(*w, "RedtKavro")->font().pointSize(), TKvInit::kMinFontSize);
  EXPECT_EQ(w->TreeSort, 0);
  // The family's dependent controls follow.
  EXPECT_FALSE(Child<QComboBox>(*w, "CboPanJu")->isEnabled());
  EXPECT_FALSE(Child<QComboBox>(*w, "CboCustom")->isEnabled());
  EXPECT_EQ(w->StepMode, 1);
  EXPECT_EQ(Child<QToolButton>(*w, "TbtoOne1")->toolTip(), U("　上一年　"));
}

TEST_F(MainWindow, AnsweringNoToCloseKeepsTheWindowAndWritesNothing) {
  auto w = Start();
  // One No is queued, so the single close question is refused and close() returns false.
  prompter.PlanResult(MsgResult::No);
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->isVisible());
  ASSERT_EQ(prompter.asked().size(), 1u);
  EXPECT_EQ(prompter.asked()[0].text, "确定要关闭软件吗？");
  EXPECT_EQ(prompter.asked()[0].caption, "关闭");
  EXPECT_EQ(prompter.asked()[0].buttons, MsgButtons::YesNo);
  // A refused close leaves the settings file unwritten.
  EXPECT_FALSE(fs::exists(KvInitPath()));
  // The window is closed with Yes before it is destroyed, which also writes the settings.
  CloseYes(*w);
}

TEST_F(MainWindow, ClosingAStoredCaseWithAnEditedRemarkOffersToSaveIt) {
  auto w = Start();
  // No stored case: no question about the remark.
  Child<QTextEdit>(*w, "RedtPingYu")->document()->setModified(true);
  prompter.PlanResult(MsgResult::No);
  EXPECT_FALSE(w->close());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"确定要关闭软件吗？"}));

  // A stored case whose remark changed: asked after the close is confirmed.
  TRecordData stored;
  stored.name = std::string("某人");
  // Makes the session hold a stored case named 某人; the cast that follows gives it a chart, so the
  // edited remark now belongs to a case.
  w->Session().TakeStoredCase(0, stored, "");
  w->BtnPaiClick();
  // Clear drops whatever the cast asked, so Texts holds only the close sequence.
  prompter.Clear();
  prompter.PlanResult(MsgResult::Yes);  // "确定要关闭软件吗？"
  prompter.PlanResult(MsgResult::Yes);  // save the remark
  prompter.PlanResult(MsgResult::No);   // the case's own question: keep it unchanged
  EXPECT_TRUE(w->close());
  // The order is fixed: close confirmation, then the remark question, then the record's own
  // question, each using one planned answer in turn.
  ASSERT_EQ(Texts(), (std::vector<std::string>{"确定要关闭软件吗？", "当前评语文本已改变，要保存吗？",
                                                "要修改“某人”这条记录吗？"}));
  EXPECT_EQ(prompter.asked()[1].caption, "提示");
  EXPECT_EQ(prompter.asked()[1].icon, MsgIcon::Warning);
  EXPECT_EQ(prompter.asked()[1].buttons, MsgButtons::YesNo);
  // The settings are written all the same.
  EXPECT_TRUE(fs::exists(KvInitPath()));
}

TEST_F(MainWindow, CloseWritesTheSettingsAndTheNextStartRestoresThem) {
  {
    auto w = Start();
    Child<QComboBox>(*w, "CboPanShi")->setCurrentIndex(5);
    // The click handler is called after each list change because setCurrentIndex alone does not
    // run the window's handler in these tests.
    w->CboPanShiClick();
    Child<QComboBox>(*w, "CboPanJu")->setCurrentIndex(2);
    // The province is set and its handler run before the city, since that handler refills the city
    // list and would undo a city chosen earlier.
    Child<QComboBox>(*w, "cbodiZ")->setCurrentIndex(1);
    w->cbodiZClick();
    Child<QComboBox>(*w, "cbodiC")->setCurrentIndex(3);
    w->move(40, 50);
    w->resize(900, 700);
    CloseYes(*w);
  }
  IniFile ini(KvInitPath());
  EXPECT_EQ(ini.ReadInteger("set", "panshi", -1), 5);
  // The ju row is written under panSet/iJu even though row 5 disables that list; a disabled combo
  // still keeps its index.
  EXPECT_EQ(ini.ReadInteger("panSet", "iJu", -1), 2);
  EXPECT_EQ(ini.ReadInteger("minggao", "sheng", -1), 1);
  EXPECT_EQ(ini.ReadInteger("minggao", "shi", -1), 3);
  EXPECT_EQ(ini.ReadInteger("winpos", "width", -1), 900);
  EXPECT_EQ(ini.ReadInteger("winpos", "left", -1), 40);
  EXPECT_EQ(ini.ReadString("minggao", "fname", ""), "宋体");
  EXPECT_EQ(ini.ReadInteger("minggao", "bcolor", -1), 12635344);
  // These layout values depend on the screen, so only their presence is checked here; two of them
  // are compared with the restored widgets below.
  for (const char* key : {"leftwid", "treewid", "selhei", "pinghei", "state"})
    EXPECT_TRUE(ini.ValueExists("winpos", key)) << key;
  const int treewid = ini.ReadInteger("winpos", "treewid", -1);
  const int pinghei = ini.ReadInteger("winpos", "pinghei", -1);

  prompter.Clear();
  // A second window on the same folder reads back what the first one wrote.
  auto w = Start();
  EXPECT_EQ(Child<QComboBox>(*w, "CboPanShi")->currentIndex(), 5);
  EXPECT_EQ(Child<QComboBox>(*w, "CboPanJu")->currentIndex(), 2);
  EXPECT_EQ(Child<QComboBox>(*w, "cbodiZ")->currentIndex(), 1);
  EXPECT_EQ(Child<QComboBox>(*w, "cbodiC")->currentIndex(), 3);
  EXPECT_EQ(w->pos(), QPoint(40, 50));
  // (Grown where the layout needs more, so the picture shows whole.)
  EXPECT_EQ(w->width(), 900);
  EXPECT_GE(w->height(), 700);
  // The tree column width and the remark height come back exactly as stored.
  EXPECT_EQ(Child<QWidget>(*w, "PanTreeCol")->width(), treewid);
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtPingYu")->height(), pinghei);
  CloseYes(*w);
}

TEST_F(MainWindow, MaximisedAtCloseKeepsTheNormalPlace) {
  // The normal place is 20,30 and 640×480, and the window is maximised without being moved.
  WriteFileBytes(KvInitPath(), "[winpos]\r\nleft=20\r\ntop=30\r\nwidth=640\r\nheight=480\r\n");
  auto w = Start();
  w->setWindowState(Qt::WindowMaximized);
  CloseYes(*w);
  IniFile ini(KvInitPath());
  // State 2 marks a maximised window, while left, top, width and height still hold the normal
  // place read at start.
  EXPECT_EQ(ini.ReadInteger("winpos", "state", -1), 2);
  EXPECT_EQ(ini.ReadInteger("winpos", "left", -1), 20);
  EXPECT_EQ(ini.ReadInteger("winpos", "top", -1), 30);
  EXPECT_EQ(ini.ReadInteger("winpos", "width", -1), 640);
  EXPECT_EQ(ini.ReadInteger("winpos", "height", -1), 480);
  prompter.Clear();
  auto again = Start();
  // The restarted window comes back maximised from state 2.
  EXPECT_TRUE(again->windowState() & Qt::WindowMaximized);
  CloseYes(*again);
}

TEST_F(MainWindow, TheFramesCornerIsSavedAndRestoredAndNeverAboveTheScreen) {
  // A top above the screen (where a window that climbed at every start was
  // left) comes down to the screen's top edge; start after start keeps it.
  // (A client wide enough for the panes at their least.)
  WriteFileBytes(KvInitPath(), "[winpos]\r\nleft=60\r\ntop=-25\r\nwidth=800\r\nheight=480\r\n");
  const int screenTop = QGuiApplication::primaryScreen()->availableGeometry().top();
  // Reads back the corner that the last close wrote.
  auto saved = [&] {
    IniFile ini(KvInitPath());
    return QPoint(ini.ReadInteger("winpos", "left", -1), ini.ReadInteger("winpos", "top", -1));
  };
  // Three cycles in a row: the saved corner is the frame's corner, so a start that put the
  // client's corner there would push the frame down by its border each time, and the check would
  // see it drift.
  for (int cycle = 0; cycle < 3; ++cycle) {
    auto w = Start();
    const QRect frame = w->windowHandle()->frameGeometry();
    EXPECT_EQ(frame.topLeft(), QPoint(60, screenTop)) << cycle;
    // The frame has a border here, so the client's corner lies inside it.
    EXPECT_GT(w->geometry().top(), frame.top()) << cycle;
    EXPECT_EQ(w->width(), 800);
    EXPECT_GE(w->height(), 480);  // grown to what the layout needs
    CloseYes(*w);
    EXPECT_EQ(saved(), QPoint(60, screenTop)) << cycle;
    prompter.Clear();
  }
  // A window moved by the user comes back with its frame where it was left.
  for (int cycle = 0; cycle < 2; ++cycle) {
    auto w = Start();
    // Only the first cycle moves the frame; the second checks that the moved corner was saved and
    // restored.
    if (cycle == 0) w->windowHandle()->setFramePosition(QPoint(130, 95));
    EXPECT_EQ(w->windowHandle()->frameGeometry().topLeft(), QPoint(130, 95)) << cycle;
    CloseYes(*w);
    EXPECT_EQ(saved(), QPoint(130, 95)) << cycle;
    prompter.Clear();
  }
}

TEST_F(MainWindow, FailingCaseStoreShowsItsMessageAndTheWindowOpens) {
  // A text file where the case store should be makes opening the store fail.
  WriteFileBytes(dir.File("dat/Kavro.db"), "this is not a database, only text");
  auto w = Start();
  EXPECT_TRUE(w->isVisible());
  // Exactly one message, and the window still shows with the cast button enabled.
  ASSERT_EQ(prompter.asked().size(), 1u);
  // The reason in Chinese, without SQLite's English.
  EXPECT_EQ(prompter.asked()[0].text, "这不是案例数据库，或者数据库文件已经损坏！");
  EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::None);
  EXPECT_TRUE(Child<QPushButton>(*w, "BtnPai")->isEnabled());
  // The tree says why it shows no case.
  ASSERT_EQ(Child<QTreeWidget>(*w, "Tree")->topLevelItemCount(), 3);
  EXPECT_EQ(S(Child<QTreeWidget>(*w, "Tree")->topLevelItem(0)->text(0)), TCaseTree::kNotOpened);
  EXPECT_EQ(S(Child<QTreeWidget>(*w, "Tree")->topLevelItem(1)->text(0)), "这不是案例数据库，或者数据库文件已经损坏！");
  EXPECT_EQ(w->CaseCount, 0);
  EXPECT_EQ(w->windowTitle(), U("墨衡奇门遁甲 2.9"));
  CloseYes(*w);
}

void FillStore(const std::string& path, int n) {
  std::string why;
  // A fatal assertion inside a helper leaves only the helper, so a failed fill marks the test
  // failed while the caller goes on.
  ASSERT_TRUE(FillCaseStore(path, n, why)) << why;
}

TEST_F(MainWindow, StartShowsTheThousandNewestCasesAndTheCountNote) {
  // Fills 1500 cases, more than the thousand the list shows at start.
  FillStore(dir.File("dat/Kavro.db"), 1500);
  auto w = Start();
  EXPECT_TRUE(prompter.asked().empty()) << prompter.LastText();
  // Newest first: row 0 is 甲1499 and row 999 is 甲500, which is the 1000 cases from 1499 down to
  // 500.
  ASSERT_EQ(Child<QTreeWidget>(*w, "Tree")->topLevelItemCount(), 1000);  // list view, no order: newest first
  // left(5) takes "甲1499" and left(4) takes "甲500", so longer names with the same start still
  // pass.
  EXPECT_EQ(Child<QTreeWidget>(*w, "Tree")->topLevelItem(0)->text(0).left(5), U("甲1499"));
  EXPECT_EQ(Child<QTreeWidget>(*w, "Tree")->topLevelItem(999)->text(0).left(4), U("甲500"));
  EXPECT_EQ(w->CaseCount, 1000);
  // The record menu's title shows the number of cases listed, not the total.
  EXPECT_EQ(w->Action("pMenuRecord")->text(), U("【 1000 条案例】"));
  // The note about the total (1500) is added at the end of the remark only when the store holds
  // more cases than are listed.
  EXPECT_TRUE(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText().endsWith(
      U("案例总数大致：1500个，可以在树表上按鼠标右键，点击“显示全部案例“")));
  EXPECT_EQ(w->windowTitle(), U("墨衡奇门遁甲 2.9"));
  CloseYes(*w);
}

TEST_F(MainWindow, SmallStoreHasNoCountNote) {
  FillStore(dir.File("dat/Kavro.db"), 3);
  // showStyle=0 asks for the class view of the tree.
  WriteFileBytes(KvInitPath(), "[tree]\r\nshowStyle=0\r\n");
  auto w = Start();
  // All three cases share one class, so the tree has one top-level row with three children.
  ASSERT_EQ(Child<QTreeWidget>(*w, "Tree")->topLevelItemCount(), 1);  // class view: the one class
  EXPECT_EQ(Child<QTreeWidget>(*w, "Tree")->topLevelItem(0)->childCount(), 3);
  EXPECT_TRUE(w->Action("N25")->isChecked());
  // With only three cases, the remark holds the bare prompt and no count note.
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText(), U("输入自己的评语："));
  CloseYes(*w);
}

TEST_F(MainWindow, YearInputRules) {
  auto w = Start();
  // There is no year 0, so 120 BC is typed as -120 and kept as -119: -120 + 1.
  PutMoment(*w, "-120", 3, 5, 10, 30);
  w->BtnPaiClick();
  EXPECT_EQ(w->Session().CurRecord().year, -119);
  EXPECT_EQ(Child<TUpDown>(*w, "UpDyear")->Position(), -119);
  // The year box shows the typed form again, -120, from position -119.
  w->UpDyearClick();
  EXPECT_EQ(Child<QLineEdit>(*w, "EdtYear")->text(), U("-120"));

  // Each of these is refused with one warning and no chart; -4714 is refused here because the
  // moment left in the other fields, 5 March 10:30, lies before the first chart day.
  for (const char* bad : {"0", "-4714", "10000", "abc", ""}) {
    prompter.Clear();
    Child<QLineEdit>(*w, "EdtYear")->setText(U(bad));
    w->BtnPaiClick();
    ASSERT_EQ(prompter.asked().size(), 1u) << bad;
    EXPECT_EQ(prompter.asked()[0].text,
              "年份必须在-4713到9999年之间，并且没有公元0年\n"
              "注意：公元前用负数，比如公元前120年，就输入-120")
        << bad;
    EXPECT_EQ(prompter.asked()[0].caption, "年份错误");
    EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::Warning);
    EXPECT_FALSE(w->Session().PanValid());
  }
  prompter.Clear();
  Child<QLineEdit>(*w, "EdtYear")->setText("2024");
  // The birth year has its own message; only the text up to the first line break is compared.
  Child<QLineEdit>(*w, "LedtShengNian")->setText("0");
  w->BtnPaiClick();
  ASSERT_EQ(prompter.asked().size(), 1u);
  EXPECT_EQ(prompter.asked()[0].text.substr(0, prompter.asked()[0].text.find('\n')),
            "求测人生年必须在-4713到9999年之间，并且没有公元0年");
  Child<QLineEdit>(*w, "LedtShengNian")->setText("-4713");
  prompter.Clear();
  w->BtnPaiClick();
  // Unlike the year of the moment, the birth year is not shifted by one for BC.
  EXPECT_EQ(w->Session().CurRecord().birthYear, -4713);  // the birth year stays as typed

  // Position 0 is shown as -1, i.e. 1 BC, the same one-year shift as -119 being shown as -120.
  Child<TUpDown>(*w, "UpDyear")->SetPosition(0);
  w->UpDyearClick();
  EXPECT_EQ(Child<QLineEdit>(*w, "EdtYear")->text(), U("-1"));
  CloseYes(*w);
}

// 4714 BC reaches the first chart day, 1 January 4713 BC: through the lunar
// date its header shows (十月廿二 of 4714 BC) and through the last hour of
// 4714 BC's last day. Its other moments are refused.
TEST_F(MainWindow, TheYearBeforeTheRangeCastsTheFirstChartDay) {
  auto w = Start();
  // yearBox is declared before cases so the pointer taken by c_str() stays valid for the whole
  // loop.
  const std::string yearBox =
      "年份必须在-4713到9999年之间，并且没有公元0年\n注意：公元前用负数，比如公元前120年，就输入-120";
  struct Case {
    const char* what;
    bool lunar;
    int month, day, hour;
    const char* error;  // nullptr: the chart is cast
  };
  // Two moments on each side of the edge: the lunar ones meet the engine's range message, the
  // Gregorian 22:00 one meets the year box's message.
  const Case cases[] = {
      {"lunar 十月廿二 12:00", true, 10, 22, 12, nullptr},
      {"12-31 23:00", false, 12, 31, 23, nullptr},
      {"lunar 十月廿一 12:00", true, 10, 21, 12, "时间越界，年份在-4713 到 9999之间"},
      {"12-31 22:00", false, 12, 31, 22, yearBox.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutMoment(*w, "-4714", c.month, c.day, c.hour, 0);
    // Lunar input is chosen by radio button, and the month and day lists are zero-based, so month
    // 10 is row 9 and day 22 is row 21.
    if (c.lunar) {
      Child<QRadioButton>(*w, "Rdonl")->setChecked(true);
      Child<QComboBox>(*w, "cbom")->setCurrentIndex(c.month - 1);
      Child<QComboBox>(*w, "cbod")->setCurrentIndex(c.day - 1);
    }
    prompter.Clear();
    w->BtnPaiClick();
    if (c.error) {
      EXPECT_FALSE(w->Session().PanValid());
      EXPECT_EQ(prompter.LastText(), c.error);
      // A refused case skips the chart checks below.
      continue;
    }
    ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
    EXPECT_TRUE(Child<QTextEdit>(*w, "RedtKavro")->toPlainText().contains(U("农历:前四七一四年 十月 廿二日")))
        << c.what;
    // Both cast cases report lunar year -4713, which is 4714 BC counted without a year 0.
    EXPECT_EQ(w->Session().KavroEx()->LunarDate.Year, -4713);
  }
  CloseYes(*w);
}

TEST_F(MainWindow, NamesAndMattersAreCleaned) {
  auto w = Start();
  PutMoment(*w, "2024", 3, 5, 10, 30);
  Child<QLineEdit>(*w, "EdtName")->setText(U("a*b"));
  w->BtnPaiClick();
  // At least one message is required, not exactly one, since cleaning may be followed by other
  // messages.
  ASSERT_FALSE(prompter.asked().empty());
  EXPECT_EQ(prompter.asked()[0].text,
            "姓名中包含：\"、*、<、>、?、\\、/、|、'、：等字符。已经处理为合适的文本！");
  // The forbidden '*' is removed, so "a*b" becomes "ab" in both the box and the record.
  EXPECT_EQ(Child<QLineEdit>(*w, "EdtName")->text(), U("ab"));
  EXPECT_EQ(w->Session().CurRecord().name.Str(), "ab");

  prompter.Clear();
  Child<QLineEdit>(*w, "EdtName")->setText(U("   "));
  w->BtnPaiClick();
  ASSERT_FALSE(prompter.asked().empty());
  // 15 bytes are the five characters of 姓名中包含 at three UTF-8 bytes each.
  EXPECT_EQ(prompter.asked()[0].text.substr(0, 15), "姓名中包含");
  // A name that is only spaces becomes the default name 甲.
  EXPECT_EQ(Child<QLineEdit>(*w, "EdtName")->text(), U("甲"));
  EXPECT_EQ(w->Session().CurRecord().name.Str(), "甲");

  prompter.Clear();
  Child<QLineEdit>(*w, "LedtEvent")->setText(U("问<财>"));
  w->BtnPaiClick();
  ASSERT_FALSE(prompter.asked().empty());
  // 21 bytes are the seven characters of 占问事宜中包含 at three bytes each; the event's '<' and '>' are
  // removed.
  EXPECT_EQ(prompter.asked()[0].text.substr(0, 21), "占问事宜中包含");
  EXPECT_EQ(Child<QLineEdit>(*w, "LedtEvent")->text(), U("问财"));
  CloseYes(*w);
}

TEST_F(MainWindow, ManualChartNeedsANumber) {
  auto w = Start();
  // Row 6 is the manual family, the only row that enables the custom list.
  Child<QComboBox>(*w, "CboPanShi")->setCurrentIndex(6);
  w->CboPanShiClick();
  EXPECT_TRUE(Child<QComboBox>(*w, "CboCustom")->isEnabled());
  // The blank rows 0, 10 and 20 are each refused with one message and no chart.
  for (int blank : {0, 10, 20}) {
    prompter.Clear();
    Child<QComboBox>(*w, "CboCustom")->setCurrentIndex(blank);
    w->BtnPaiClick();
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text, "手工定局，要选择局数");
    EXPECT_FALSE(w->Session().PanValid());
  }
  prompter.Clear();
  // The list was left on row 20 by the loop, so its own handler reports no choice.
  w->CboCustomClick();
  EXPECT_EQ(prompter.LastText(), "未选择！");
  prompter.Clear();
  PutMoment(*w, "2024", 3, 5, 10, 30);
  Child<QComboBox>(*w, "CboCustom")->setCurrentIndex(13);
  // Choosing row 13 and running the handler casts at once; the record keeps the row number 13 as
  // manualJu.
  w->CboCustomClick();
  EXPECT_TRUE(w->Session().PanValid()) << prompter.LastText();
  EXPECT_EQ(w->Session().CurRecord().family, kFamilyManual);
  EXPECT_EQ(w->Session().CurRecord().manualJu, 13);
  CloseYes(*w);
}

TEST_F(MainWindow, CastShowsTheChartTextInTheChartFont) {
  auto w = Start();
  // Row 0 is a rotating-plate family, which the analysis checks below require.
  Child<QComboBox>(*w, "CboPanShi")->setCurrentIndex(0);
  w->CboPanShiClick();
  Child<QComboBox>(*w, "cbodiZ")->setCurrentIndex(0);
  w->cbodiZClick();
  PutMoment(*w, "2024", 3, 5, 10, 30);
  w->BtnPaiClick();
  ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
  EXPECT_TRUE(prompter.asked().empty()) << prompter.LastText();
  // The chart document's plain text, joined with "\n", is what the chart control shows.
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->toPlainText().toStdString(), w->Session().ChartDoc().PlainText("\n"));
  // QFontInfo reports the font actually matched, so this checks the resolved family rather than
  // the one requested.
  EXPECT_TRUE(QFontInfo(Child<QTextEdit>(*w, "RedtKavro")->document()->defaultFont()).family().contains("UMing"));
  // Province row 0 of the program folder's place list gives the place 福建省-福州市.
  EXPECT_EQ(w->Session().CurRecord().place.Str(), "福建省-福州市");
  // The good-day condition follows the cast's place.
  EXPECT_FLOAT_EQ(w->FindDayCond.longitude, w->Session().CurRecord().longitude);
  EXPECT_FLOAT_EQ(w->FindDayCond.latitude, w->Session().CurRecord().latitude);
  EXPECT_NEAR(w->Session().CurRecord().longitude, 119.3f, 1e-4);
  // The latitude 26°5′ is 26 + 5/60, about 26.0833 degrees.
  EXPECT_NEAR(w->Session().CurRecord().latitude, 26.0 + 5 / 60.0, 1e-4);
  // A rotating-plate hour chart shows the 求财 reading; the buttons switch it.
  ASSERT_TRUE(w->Session().KavroEx()->IsZhuanPan());
  // The 求财 reading, number 1, is shown first; Lf makes the engine's text comparable with the
  // control's.
  EXPECT_EQ(Child<QPlainTextEdit>(*w, "MeoInfo")->toPlainText().toStdString(), Lf(w->Session().Analysis().Analyse(1)));
  EXPECT_FALSE(Child<QPlainTextEdit>(*w, "MeoInfo")->toPlainText().isEmpty());
  w->findChild<QPushButton*>("BtoMatter0")->click();
  EXPECT_EQ(Child<QPlainTextEdit>(*w, "MeoInfo")->toPlainText().toStdString(), Lf(w->Session().Analysis().Analyse(0)));
  // The matter guides read the same chart.
  w->Action("N14")->trigger();
  std::string guide;
  ASSERT_TRUE(w->Session().Duan().Duan(0, guide)) << w->Session().Duan().ErrorText;
  EXPECT_EQ(Child<QPlainTextEdit>(*w, "MeoInfo")->toPlainText().toStdString(), Lf(guide));
  EXPECT_TRUE(prompter.asked().empty()) << prompter.LastText();
  CloseYes(*w);
}

TEST_F(MainWindow, RefusedCastShowsTheEnginesMessage) {
  auto w = Start();
  // 30 February 2023 is not a date, and the engine refuses it.
  PutMoment(*w, "2023", 2, 30, 10, 0);
  w->BtnPaiClick();
  EXPECT_FALSE(w->Session().PanValid());
  ASSERT_EQ(prompter.asked().size(), 1u);
  // The message is the engine's own error text, under caption 错误 with the error icon.
  EXPECT_EQ(prompter.asked()[0].text, w->Session().KavroEx()->ErrorText);
  EXPECT_EQ(prompter.asked()[0].caption, "错误");
  EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::Error);
  // The matter guides then have no chart.
  prompter.Clear();
  // With the refused cast no chart is valid, so the guide asks for one first.
  w->ShowDuan(0);
  EXPECT_EQ(prompter.LastText(), "请先排一个正确的奇门盘");
  CloseYes(*w);
}

TEST_F(MainWindow, FamilyListSetsTheDependentControls) {
  auto w = Start();
  struct Case {
    int row;
    bool ju, plate, custom;
    int mode;
    const char* hint1;
  } cases[] = {
      {0, true, true, false, 2, "　上一日　"},  {1, false, false, false, 2, "　上一日　"},
      {2, false, false, false, 1, "　上一年　"}, {3, false, false, false, 1, "　上一年　"},
      {4, false, false, false, 2, "　上一日　"}, {5, false, true, false, 3, "　上一时　"},
      {6, false, false, true, 3, "　上一时　"},
  };
  for (const Case& c : cases) {
    Child<QComboBox>(*w, "CboPanShi")->setCurrentIndex(c.row);
    w->CboPanShiClick();
    EXPECT_EQ(Child<QComboBox>(*w, "CboPanJu")->isEnabled(), c.ju) << c.row;
    EXPECT_EQ(Child<QComboBox>(*w, "CboZhuanFei")->isEnabled(), c.plate) << c.row;
    EXPECT_EQ(Child<QComboBox>(*w, "CboCustom")->isEnabled(), c.custom) << c.row;
    EXPECT_EQ(w->StepMode, c.mode) << c.row;
    // The step button shows the same hint as its text and as its tooltip.
    EXPECT_EQ(Child<QToolButton>(*w, "TbtoOne1_T")->toolTip(), U(c.hint1)) << c.row;
    EXPECT_EQ(Child<QToolButton>(*w, "TbtoOne1_T")->text(), U(c.hint1)) << c.row;
  }
  // The matter buttons: five a row, two rows.
  auto* b0 = w->findChild<QPushButton*>("BtoMatter0");
  auto* b4 = w->findChild<QPushButton*>("BtoMatter4");
  auto* b5 = w->findChild<QPushButton*>("BtoMatter5");
  // Buttons 0 and 4 share a row, and button 5 starts the second row under button 0.
  EXPECT_EQ(b0->y(), b4->y());
  EXPECT_GT(b4->x(), b0->x());
  EXPECT_EQ(b5->x(), b0->x());
  EXPECT_GT(b5->y(), b0->y());
  CloseYes(*w);
}

TEST_F(MainWindow, FontStepScalesTheWindowButNotThePicture) {
  // Set before Start, so the window is built with a font step of 2.
  uiFont.iFontSizeVar = 2;
  auto w = Start();
  EXPECT_EQ(w->font().pointSize(), 11);
  EXPECT_EQ(Child<QLineEdit>(*w, "EdtYear")->font().pointSize(), 11);
  // The picture keeps the engine's pixel size, whatever the font step.
  EXPECT_EQ(Child<TImageView>(*w, "ImgKavro")->size(),
            QSize(w->Session().KavroEx()->PicWidth, w->Session().KavroEx()->PicHeight));
  // The chart text takes its own font from the settings afterwards.
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->font().pointSize(), 12);
  CloseYes(*w);
}

TEST_F(MainWindow, FailedSettingsWriteIsReportedAndTheWindowCloses) {
  // A directory at the file's path makes the settings write fail.
  fs::create_directories(KvInitPath());  // a folder where the file should be
  auto w = Start();
  prompter.PlanResult(MsgResult::Yes);
  // Only one answer is planned: the close still succeeds after the failed write.
  EXPECT_TRUE(w->close());
  ASSERT_EQ(prompter.asked().size(), 2u);
  EXPECT_EQ(prompter.asked()[1].caption, "错误");
  // rfind with position 0 only matches at the start, so this is a starts-with check on the error
  // text.
  EXPECT_EQ(prompter.asked()[1].text.rfind("窗口设置没有保存", 0), 0u);
}

TEST_F(MainWindow, DayChartShowsTheTextTabAndTheMatterButtonsDoNothing) {
  auto w = Start();
  // The picture tab is current and the picture is painted black, so a change of tab and a white
  // pixel show what the cast did.
  Child<QTabWidget>(*w, "Page1")->setCurrentIndex(0);
  Child<TImageView>(*w, "ImgKavro")->Image().fill(Qt::black);
  Child<QComboBox>(*w, "CboPanShi")->setCurrentIndex(1);
  w->CboPanShiClick();
  PutMoment(*w, "2024", 3, 5, 10, 30);
  w->BtnPaiClick();
  ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
  // Row 1 is a day chart: the cast switches to the text tab and leaves the picture white.
  EXPECT_EQ(Child<QTabWidget>(*w, "Page1")->currentIndex(), 1);
  EXPECT_EQ(Child<TImageView>(*w, "ImgKavro")->Image().pixelColor(5, 5), QColor(Qt::white));
  Child<QPlainTextEdit>(*w, "MeoInfo")->setPlainText("keep");
  // Every matter button is clicked; with a day chart none of them changes the info text.
  for (int i = 0; i < 10; ++i) w->findChild<QPushButton*>(("BtoMatter" + std::to_string(i)).c_str())->click();
  EXPECT_EQ(Child<QPlainTextEdit>(*w, "MeoInfo")->toPlainText(), U("keep"));
  CloseYes(*w);
}

TEST_F(MainWindow, MatterGuidesNeedAChart) {
  auto w = Start();
  // No cast has been made, so the guide refuses with an information message.
  w->ShowDuan(0);
  ASSERT_EQ(prompter.asked().size(), 1u);
  EXPECT_EQ(prompter.asked()[0].text, "请先排一个正确的奇门盘");
  EXPECT_EQ(prompter.asked()[0].caption, "先排盘");
  EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::Information);
  CloseYes(*w);
}

TEST_F(MainWindow, CustomChartButtonChecks) {
  auto w = Start();
  Child<QComboBox>(*w, "CboPanShi")->setCurrentIndex(1);
  // The family is set without running its handler; the button reads the list itself and only row
  // 0, the hour rotating-plate family, is allowed.
  w->SbtoCustomPanClick();
  EXPECT_EQ(prompter.LastText(), "只能使用时家转盘法排自定义盘");
  EXPECT_EQ(prompter.asked().back().caption, "选择盘式");
  prompter.Clear();
  Child<QComboBox>(*w, "CboPanShi")->setCurrentIndex(0);
  Child<QLineEdit>(*w, "LedtEvent")->setText("");
  w->SbtoCustomPanClick();
  EXPECT_EQ(prompter.LastText(), "占问事宜不能为空");
  EXPECT_EQ(prompter.asked().back().caption, "提示");
  prompter.Clear();
  Child<QLineEdit>(*w, "EdtName")->setText("");
  // The event is still empty from above, yet the name message is shown, so the name is checked
  // before the event.
  w->SbtoCustomPanClick();
  EXPECT_EQ(prompter.LastText(), "姓名不能为空");
  CloseYes(*w);
}

TEST_F(MainWindow, PlacesComeFromThePlaceList) {
  // The file is created empty, and the IniFile below is scoped so it is gone before the window
  // reads the file.
  WriteFileBytes(dir.File("dat/dili.ini"), "");
  {
    IniFile ini(dir.File("dat/dili.ini"));
    // Values are degrees:minutes for longitude, then '*', then degrees:minutes for latitude:
    // 116:30 is 116.5 and 40:0 is 40.0.
    ini.WriteString("北京市", "甲", "116:30*40:0");
    ini.WriteString("北京市", "乙", "bad");
  }
  auto w = Start();
  // Row 1 is the province written above, with its two places.
  Child<QComboBox>(*w, "cbodiZ")->setCurrentIndex(1);
  w->cbodiZClick();
  ASSERT_EQ(Child<QComboBox>(*w, "cbodiC")->count(), 2);
  EXPECT_FLOAT_EQ(w->CityLon[0], 116.5f);
  EXPECT_FLOAT_EQ(w->CityLat[0], 40.0f);
  EXPECT_FLOAT_EQ(w->CityLon[1], 120.0f);  // a malformed value reads as 120:0*30:0
  EXPECT_FLOAT_EQ(w->CityLat[1], 30.0f);
  // A province without places, and 未知地, give the one place 未知地.
  for (int p : {0, 34}) {
    Child<QComboBox>(*w, "cbodiZ")->setCurrentIndex(p);
    w->cbodiZClick();
    ASSERT_EQ(Child<QComboBox>(*w, "cbodiC")->count(), 1);
    EXPECT_EQ(Child<QComboBox>(*w, "cbodiC")->currentText(), U("未知地"));
    EXPECT_FLOAT_EQ(w->CityLon[0], 120.0f);
    EXPECT_FLOAT_EQ(w->CityLat[0], 30.0f);
  }
  CloseYes(*w);
}

TEST_F(MainWindow, NowButtonPutsTheCurrentMomentIn) {
  auto w = Start();
  // Lunar input and the Chkrun box are set first, so the button's resetting of both is seen.
  Child<QRadioButton>(*w, "Rdonl")->setChecked(true);
  Child<QCheckBox>(*w, "Chkrun")->setChecked(true);
  Child<QLineEdit>(*w, "EdtYear")->setText("1");
  w->SbtoNowClick();
  EXPECT_TRUE(Child<QRadioButton>(*w, "Rdogl")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(*w, "Chkrun")->isChecked());
  // Year, year spinner and month all follow the current date; the month row is the month minus
  // one.
  EXPECT_EQ(Child<QLineEdit>(*w, "EdtYear")->text().toInt(), QDate::currentDate().year());
  EXPECT_EQ(Child<TUpDown>(*w, "UpDyear")->Position(), QDate::currentDate().year());
  EXPECT_EQ(Child<QComboBox>(*w, "cbom")->currentIndex(), QDate::currentDate().month() - 1);
  CloseYes(*w);
}
