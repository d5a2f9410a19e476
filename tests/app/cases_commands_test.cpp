// The case commands of the main window on the offscreen platform: saving,
// opening, deleting and moving cases, the views, the searches, the case
// loader and the data menu, every message answered by a ScriptedPrompter.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTextDocument>
#include <QMenu>
#include <QMouseEvent>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>
#include <unistd.h>

#include "app/untmain.h"
#include "app/untmain_cases.h"
#include "cases/recordbase.h"
#include "cases/remarkfile.h"
#include "cases/storefiles.h"
#include "cases/ui/casetreeview.h"
#include "cases/ui/untexportclass.h"
#include "cases/ui/untflei.h"
#include "cases/ui/untsamename.h"
#include "common/appdir.h"
#include "mainwindowsteps.h"
#include "platform/prompter.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/richtextbridge.h"
#include "platform/qt/uifont.h"
#include "storefill.h"
#include "testutil.h"
#include "programfolder.h"
#include "qtapp.h"
#include "child.h"

namespace fs = std::filesystem;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// A stored hour case of the given class; year other than 2024 when given.
TRecordData Case(const std::string& name, const std::string& cls, int year = 2024) {
  TRecordData r = HourCase(name, cls, "库里的评语" + name, name + "_file");
  r.year = static_cast<int16_t>(year);
  return r;
}

class CaseCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    MakeProgramFolder(dir, true);
    db = dir.File("dat/Kavro.db");
  }
  // Cases stored before the window starts.
  void Store(const std::vector<TRecordData>& cases, bool files = true) {
    MRecordBase s;
    ASSERT_EQ(s.OpenBase(db, false, dir.path()), 0);
    for (TRecordData r : cases) {
      s.AddRecord(r);
      if (files) WriteRemarkText(dir.File("Kavro_f/" + r.remarkFile + ".rtf"), "文件里的评语" + r.name.Str(), false);
    }
  }
  // classView: the tree by class (else the list). keepMessages: what the
  // start-up said stays in the prompter.
  std::unique_ptr<TFrmMain> Start(bool classView = false, bool keepMessages = false) {
    WriteFileBytes(dir.File("dat/kvinit.ini"), classView ? "[tree]\r\nshowStyle=0\r\n" : "[tree]\r\nshowStyle=1\r\n");
    auto w = std::make_unique<TFrmMain>(TMainContext{&prompter, &uiFont, &store, AppDir()});
    w->show();
    TFrmMain::TCaseState& st = w->CaseState();
    st.RunDialog = [this](QDialog& d) {
      d.show();
      int r = dialogs.empty() ? QDialog::Rejected : dialogs.front()(d);
      if (!dialogs.empty()) dialogs.erase(dialogs.begin());
      d.hide();
      return r;
    };
    st.EndProgram = [] {};
    st.OpenFolder = [this](const std::string& f) {
      opened = f;
      return folderOpens;
    };
    if (!keepMessages) prompter.Clear();
    return w;
  }
  // A chart of the family shown, cast from the input panel at 2024-03-05 10:30.
  static void Cast(TFrmMain& w) {
    PutMoment(w, "2024", 3, 5, 10, 30);
    w.BtnPaiClick();
  }
  // Answers the class dialog with a class (through its combo and OK).
  void PlanClass(const std::string& cls) {
    dialogs.push_back([cls](QDialog& d) {
      auto& f = static_cast<TFrmFenLei&>(d);
      f.CboFenLei->setEditText(Q(cls));
      f.BtnokClick();
      return f.result();
    });
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& a : prompter.asked()) out.push_back(a.text);
    return out;
  }
  // The node texts of the tree, top down (class nodes with a leading '#').
  static std::vector<std::string> Nodes(const TFrmMain& w) {
    std::vector<std::string> out;
    for (QTreeWidgetItemIterator it(Child<QTreeWidget>(w, "Tree")); *it; ++it)
      out.push_back(((*it)->parent() || TCaseTree::GetNodeCaseId(*it) >= 0 ? "" : "#") +
                    S((*it)->text(0)).substr(0, S((*it)->text(0)).find(' ')));
    return out;
  }
  static void Select(TFrmMain& w, int id) {
    QTreeWidgetItem* n = w.CaseTree->FindCaseNode(id);
    ASSERT_NE(n, nullptr) << id;
    Child<QTreeWidget>(w, "Tree")->setCurrentItem(n);
  }
  void Exec(const std::string& sql) {
    sqlite3* h = nullptr;
    sqlite3_open(db.c_str(), &h);
    ASSERT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);
  }
  std::string One(const std::string& sql) {
    sqlite3* h = nullptr;
    sqlite3_open(db.c_str(), &h);
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
        sqlite3_column_text(st, 0))
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
  }

  TempDir dir;
  std::string db;
  ScriptedPrompter prompter;
  MUiFont uiFont{0, false};
  MRecordBase store;
  std::vector<std::function<int(QDialog&)>> dialogs;
  std::string opened;
  bool folderOpens = true;  // whether the desktop opens the folder
};

}  // namespace

// The chart text's coloured header copied into the remark keeps its colours,
// bold and sizes there, in the remark file the save writes, and when the
// case is opened again.
TEST_F(CaseCommands, ChartHeaderPastedIntoTheRemarkKeepsItsLook) {
  auto w = Start(true);
  Cast(*w);
  ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
  const RichDocument chart = ReadRichDocument(Child<QTextEdit>(*w, "RedtKavro"));
  const long box = chart.Find("┌", 0);
  ASSERT_GT(box, 0);
  QTextCursor sel(Child<QTextEdit>(*w, "RedtKavro")->document());
  sel.setPosition(static_cast<int>(box), QTextCursor::KeepAnchor);
  Child<QTextEdit>(*w, "RedtKavro")->setTextCursor(sel);
  Child<QTextEdit>(*w, "RedtKavro")->copy();
  Child<QTextEdit>(*w, "RedtPingYu")->clear();
  w->MenuItem4Click();  // 粘帖

  // Each character as the chart text shows it: its colour, weight and size.
  struct Look {
    uint32_t colour;
    bool bold;
    int size;
    bool operator==(const Look&) const = default;
  };
  auto look = [](const RichDocument& d, size_t i) {
    const RichAttr a = d.AttrAt(i);
    return Look{a.colour, a.bold, a.size > 0 ? a.size : d.DefaultSize()};
  };
  auto sameAsChart = [&](const RichDocument& remark) {
    EXPECT_EQ(remark.PlainText(), chart.TextRange(0, static_cast<size_t>(box)));
    std::set<uint32_t> colours;
    long differs = -1;  // the first character that looks otherwise
    for (size_t i = 0; i < static_cast<size_t>(box) && i < remark.Length(); ++i) {
      if (chart.Chars()[i] == '\n') continue;
      colours.insert(look(chart, i).colour);
      if (differs < 0 && !(look(remark, i) == look(chart, i))) differs = static_cast<long>(i);
    }
    EXPECT_EQ(differs, -1) << chart.TextRange(0, static_cast<size_t>(box));
    EXPECT_GE(colours.size(), 2u);  // the header is coloured
  };
  sameAsChart(ReadRichDocument(Child<QTextEdit>(*w, "RedtPingYu")));

  PlanClass("出行");
  w->SaveCase();
  ASSERT_EQ(w->Session().CurCaseId(), 1) << prompter.LastText();
  RichDocument saved;
  saved.SetDefaultFont(S(Child<QTextEdit>(*w, "RedtPingYu")->font().family()),
                       Child<QTextEdit>(*w, "RedtPingYu")->font().pointSize());
  ASSERT_TRUE(ReadRemarkFile(dir.File("Kavro_f/某人_202403051030.rtf"), saved));
  sameAsChart(saved);
  Child<QTextEdit>(*w, "RedtPingYu")->setPlainText(U("别的"));
  Child<QTextEdit>(*w, "RedtPingYu")->document()->setModified(false);
  Select(*w, 1);
  w->pop_ming_paiClick();
  sameAsChart(ReadRichDocument(Child<QTextEdit>(*w, "RedtPingYu")));

  // A paste too tall for the remark editor is not made, and it says why.
  const QString before = Child<QTextEdit>(*w, "RedtPingYu")->toPlainText();
  prompter.Clear();
  QApplication::clipboard()->setText(QString::fromUtf8("字\n").repeated(600000));
  w->MenuItem4Click();
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText(), before);
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "粘贴的内容太长（600000个字，600001段），评语框显示不了，没有粘贴。"}));
}

TEST_F(CaseCommands, SavingANewCaseThenOverwritingIt) {
  auto w = Start(true);
  w->SaveCase();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"请先排一个正确的盘后再保存"}));
  Cast(*w);
  ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
  prompter.Clear();
  // Cancelled class dialog: nothing stored, no remark file.
  w->SaveCase();
  EXPECT_EQ(store.GetMaxId(), 0);
  EXPECT_TRUE(fs::is_empty(dir.File("Kavro_f")));
  EXPECT_FALSE(w->Session().CurCaseStored());
  // A class not in the list is refused and the dialog stays open.
  dialogs.push_back([](QDialog& d) {
    auto& f = static_cast<TFrmFenLei&>(d);
    f.CboFenLei->setEditText(U("没有的类"));
    f.BtnokClick();
    EXPECT_TRUE(f.isVisible());
    f.CboFenLei->setEditText(U("出行"));
    f.BtnokClick();
    return f.result();
  });
  Child<QTextEdit>(*w, "RedtPingYu")->setPlainText(U("我的评语 it's"));
  w->SaveCase();
  ASSERT_EQ(w->Session().CurCaseId(), 1);
  EXPECT_TRUE(w->Session().CurCaseStored());
  EXPECT_EQ(Child<QToolButton>(*w, "SbtoSave")->text(), U("存旧"));
  EXPECT_EQ(w->CaseCount, 1);
  EXPECT_EQ(Nodes(*w), (std::vector<std::string>{"#出行", "某人"}));
  EXPECT_EQ(One("SELECT remarkText || '|' || className || '|' || remarkFile FROM case_data"),
            "我的评语 its|出行|某人_202403051030");
  RichDocument saved;
  ASSERT_TRUE(ReadRemarkFile(dir.File("Kavro_f/某人_202403051030.rtf"), saved));
  EXPECT_EQ(saved.PlainText(), "我的评语 it's");  // the file keeps the apostrophe
  EXPECT_EQ(Texts().back(), "请输入已经存在的类别名！如果要增加一个新的类别，请到案例列表上按鼠标右键-编辑类别！");

  // Overwriting asks with the saved name; No changes nothing.
  prompter.Clear();
  Child<QTextEdit>(*w, "RedtPingYu")->setPlainText(U("改过的评语"));
  prompter.PlanResult(MsgResult::No);
  w->SaveCase();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"要修改“某人”这条记录吗？"}));
  EXPECT_EQ(One("SELECT remarkText FROM case_data"), "我的评语 its");
  prompter.PlanResult(MsgResult::Yes);
  w->SaveCase();
  EXPECT_EQ(prompter.LastText(), "已保存编辑后的案例。");
  EXPECT_EQ(One("SELECT remarkText FROM case_data"), "改过的评语");
  EXPECT_EQ(store.GetMaxId(), 1);
  // Not in the tree (after a refresh with other cases): stored silently.
  w->LoadTree({});
  prompter.Clear();
  prompter.PlanResult(MsgResult::Yes);
  w->SaveCase();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"要修改“某人”这条记录吗？"}));

  // 新建: the next save stores a new case.
  prompter.PlanResult(MsgResult::Yes);
  w->BtoNewClick();
  EXPECT_FALSE(w->Session().CurCaseStored());
  EXPECT_EQ(Child<QToolButton>(*w, "SbtoSave")->text(), U("存新"));
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText(), U("输入自己的评语："));
  EXPECT_FALSE(w->Session().PanValid());
  // A class that has no node yet gets a root node.
  Cast(*w);
  PlanClass("天气");
  w->SaveCase();
  EXPECT_EQ(w->Session().CurCaseId(), 2);
  EXPECT_EQ(Nodes(*w), (std::vector<std::string>{"#天气", "某人"}));
  EXPECT_EQ(One("SELECT remarkFile FROM case_data WHERE id = 2"), "某人_202403051030_0");
}

// A save the store refuses says why and leaves no remark file of its own;
// a store whose ids are used up says so before the class is asked for.
TEST_F(CaseCommands, FailedSavesSayWhyAndLeaveNoRemarkFile) {
  Store({Case("甲", "出行")});
  store.SetBusyTimeout(50);
  auto w = Start(true);
  Cast(*w);
  ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
  const auto files = [this] {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir.File("Kavro_f"))) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::vector<std::string> before = files();
  // Another program writing: the store reads, and refuses writes.
  sqlite3* other = nullptr;
  sqlite3_open(db.c_str(), &other);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  prompter.Clear();
  PlanClass("出行");
  w->SaveCase();
  EXPECT_EQ(prompter.LastText(), "无法保存案例！（数据库正被其他程序使用）");
  EXPECT_EQ(files(), before);
  EXPECT_FALSE(w->Session().CurCaseStored());
  EXPECT_EQ(Child<QToolButton>(*w, "SbtoSave")->text(), U("存新"));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);

  // 存旧 of a stored case, refused: its remark file stays as it was.
  Select(*w, 1);
  w->pop_ming_paiClick();
  ASSERT_TRUE(w->Session().CurCaseStored());
  const std::string remark = ReadFileBytes(dir.File("Kavro_f/甲_file.rtf"));
  Child<QTextEdit>(*w, "RedtPingYu")->setPlainText(U("改过的评语"));
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  prompter.Clear();
  prompter.PlanResult(MsgResult::Yes);
  w->SaveCase();
  EXPECT_EQ(prompter.LastText(), "无法修改案例！（数据库正被其他程序使用）");
  EXPECT_EQ(ReadFileBytes(dir.File("Kavro_f/甲_file.rtf")), remark);
  EXPECT_EQ(files(), before);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // The highest valid id is taken.
  Exec("UPDATE case_data SET id = 2147483646");
  Exec("UPDATE case_extra SET primaryId = 2147483646");
  prompter.PlanResult(MsgResult::Yes);
  w->BtoNewClick();
  Cast(*w);
  prompter.Clear();
  PlanClass("出行");
  w->SaveCase();
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "案例编号已经用到最大的 2147483646，无法再保存新案例！请先用“整理数据”给案例重新编号（从 1 开始），再保存。"}));
  EXPECT_EQ(dialogs.size(), 1u);  // the class was never asked for
  EXPECT_EQ(files(), before);
  EXPECT_EQ(One("SELECT group_concat(id) FROM case_data"), "2147483646");
}

TEST_F(CaseCommands, OpeningACaseFillsThePanelAndCasts) {
  TRecordData old = Case("古人", "出行", -100);
  old.birthYear = -120;
  old.lunar = 0;
  TRecordData manual = Case("手工", "出行");
  manual.family = kFamilyManual;
  manual.manualJu = 13;
  TRecordData bad = Case("坏局", "出行");
  bad.family = kFamilyManual;
  bad.manualJu = 25;
  Store({old, manual, bad});
  fs::remove(dir.File("Kavro_f/手工_file.rtf"));
  auto w = Start();
  Select(*w, 1);
  w->pop_ming_paiClick();
  EXPECT_TRUE(w->Session().CurCaseStored());
  EXPECT_EQ(w->Session().CurCaseId(), 1);
  EXPECT_EQ(Child<QLineEdit>(*w, "EdtYear")->text(), U("-101"));
  EXPECT_EQ(Child<QLineEdit>(*w, "LedtShengNian")->text(), U("-120"));  // reads back as typed
  EXPECT_EQ(Child<QLineEdit>(*w, "EdtName")->text(), U("古人"));
  EXPECT_EQ(Child<QComboBox>(*w, "cbos")->currentIndex(), 10);
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText(), U("文件里的评语古人"));
  EXPECT_TRUE(w->Session().PanValid()) << prompter.LastText();
  EXPECT_EQ(Child<QToolButton>(*w, "SbtoSave")->text(), U("存旧"));
  EXPECT_EQ(w->Session().CurRemarkPath(), dir.File("Kavro_f/古人_file.rtf"));

  // An edited remark of the shown case is offered for saving first; No drops it.
  Child<QTextEdit>(*w, "RedtPingYu")->setPlainText(U("改了"));
  Child<QTextEdit>(*w, "RedtPingYu")->document()->setModified(true);  // as typing would
  Select(*w, 2);
  prompter.Clear();
  prompter.PlanResult(MsgResult::No);
  w->pop_ming_paiClick();
  ASSERT_FALSE(prompter.asked().empty());
  EXPECT_EQ(Texts().front(), "当前记录文本已改变，要保存吗？");
  EXPECT_EQ(One("SELECT remarkText FROM case_data WHERE id = 1"), "库里的评语古人");
  // A missing remark file: the text kept in the store.
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText(), U("库里的评语手工"));
  EXPECT_EQ(Child<QComboBox>(*w, "CboPanShi")->currentIndex(), Child<QComboBox>(*w, "CboPanShi")->count() - 1);
  EXPECT_EQ(Child<QComboBox>(*w, "CboCustom")->currentIndex(), 13);
  // A manual number above 20 leaves the list as it was.
  Select(*w, 3);
  w->pop_ming_paiClick();
  EXPECT_EQ(Child<QComboBox>(*w, "CboCustom")->currentIndex(), 13);
  // Nothing selected: nothing happens.
  Child<QTreeWidget>(*w, "Tree")->clearSelection();
  prompter.Clear();
  w->pop_ming_paiClick();
  EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(CaseCommands, DeletingCases) {
  Store({Case("甲", "出行"), Case("乙", "出行"), Case("丙", "疾病")});
  auto w = Start();
  Child<QTreeWidget>(*w, "Tree")->clearSelection();
  w->pop_ming_deleteClick();
  EXPECT_EQ(prompter.LastText(), "请先选择一个案例！");
  Select(*w, 2);
  prompter.PlanResult(MsgResult::No);
  w->pop_ming_deleteClick();
  EXPECT_EQ(prompter.asked().back().text, "确定要删除“乙”这个案例吗？");
  EXPECT_EQ(prompter.asked().back().defaultButton, MsgResult::No);
  EXPECT_EQ(One("SELECT count(*) FROM case_data"), "3");
  prompter.PlanResult(MsgResult::Yes);
  w->pop_ming_deleteClick();
  EXPECT_EQ(One("SELECT group_concat(id) FROM case_data"), "1,3");
  EXPECT_FALSE(fs::exists(dir.File("Kavro_f/乙_file.rtf")));
  EXPECT_EQ(Nodes(*w), (std::vector<std::string>{"丙", "甲"}));
  EXPECT_EQ(w->CaseCount, 2);

  // The case shown: a second question, then the chart goes.
  Select(*w, 3);
  w->pop_ming_paiClick();
  ASSERT_TRUE(w->Session().PanValid());
  prompter.Clear();
  prompter.PlanResult(MsgResult::Yes);
  prompter.PlanResult(MsgResult::Yes);
  w->pop_ming_deleteClick();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"确定要删除“丙”这个案例吗？", "确定要删除当前正在查看的案例吗？"}));
  EXPECT_FALSE(w->Session().CurCaseStored());
  EXPECT_FALSE(w->Session().PanValid());
  EXPECT_TRUE(Child<QTextEdit>(*w, "RedtKavro")->toPlainText().isEmpty());
  EXPECT_EQ(Child<QToolButton>(*w, "SbtoSave")->text(), U("存新"));
  EXPECT_FALSE(fs::exists(dir.File("Kavro_f/丙_file.rtf")));

  // A store that refuses the deletion keeps the case, its file, its node,
  // and the case shown stays the stored one.
  Exec("CREATE TRIGGER refuse BEFORE DELETE ON case_data BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  Select(*w, 1);
  w->pop_ming_paiClick();
  prompter.Clear();
  prompter.PlanResult(MsgResult::Yes);
  prompter.PlanResult(MsgResult::Yes);
  w->pop_ming_deleteClick();
  EXPECT_EQ(prompter.LastText(), "无法删除案例！（数据与数据库的约束不符）");
  EXPECT_EQ(One("SELECT count(*) FROM case_data"), "1");
  EXPECT_TRUE(fs::exists(dir.File("Kavro_f/甲_file.rtf")));
  EXPECT_EQ(Nodes(*w), (std::vector<std::string>{"甲"}));
  EXPECT_TRUE(w->Session().CurCaseStored());
  EXPECT_TRUE(w->Session().PanValid());
}

// A delete whose remark file cannot be removed has still taken the case
// away: its node goes, and the case shown becomes an unsaved one.
TEST_F(CaseCommands, ADeleteThatLeavesTheRemarkFileDropsTheNode) {
  Store({Case("甲", "出行"), Case("乙", "出行")});
  auto w = Start();
  Select(*w, 2);
  w->pop_ming_paiClick();
  ASSERT_TRUE(w->Session().CurCaseStored() && w->Session().PanValid());
  prompter.Clear();
  prompter.PlanResult(MsgResult::Yes);
  prompter.PlanResult(MsgResult::Yes);
  storefiles::SetFaultHook([](const char* step, const std::string& path) {
    if (std::string(step) != "remove" || path.size() < 4 || path.compare(path.size() - 4, 4, ".rtf") != 0)
      return false;
    errno = EACCES;
    return true;
  });
  w->pop_ming_deleteClick();
  storefiles::SetFaultHook(nullptr);
  const std::string file = dir.File("Kavro_f/乙_file.rtf");
  EXPECT_EQ(prompter.LastText(), "案例已经删除，但无法删除它的评语文件：" + file + "（没有权限）下次启动时会删除它。");
  EXPECT_EQ(One("SELECT group_concat(id) FROM case_data"), "1");
  EXPECT_EQ(Nodes(*w), (std::vector<std::string>{"甲"}));
  EXPECT_EQ(w->CaseCount, 1);
  EXPECT_FALSE(w->Session().CurCaseStored());
  EXPECT_FALSE(w->Session().PanValid());
  EXPECT_TRUE(Child<QTextEdit>(*w, "RedtKavro")->toPlainText().isEmpty());
  EXPECT_EQ(Child<QToolButton>(*w, "SbtoSave")->text(), U("存新"));
}

TEST_F(CaseCommands, MovingACaseToAnotherClass) {
  Store({Case("甲", "出行"), Case("乙", "疾病")});
  auto w = Start(true);
  EXPECT_EQ(Nodes(*w), (std::vector<std::string>{"#出行", "甲", "#疾病", "乙"}));
  Select(*w, 1);
  w->pop_ming_paiClick();
  w->TreeMouseDown(Qt::RightButton);
  ASSERT_EQ(Child<QMenu>(*w, "pop_ming_move")->actions().size(), 1);  // not its own class
  QAction* to = Child<QMenu>(*w, "pop_ming_move")->actions().front();
  EXPECT_EQ(to->text(), U("疾病"));
  EXPECT_EQ(to->property("Tag").toInt(), 1);
  prompter.Clear();
  to->trigger();
  EXPECT_TRUE(prompter.asked().empty());
  EXPECT_EQ(Nodes(*w), (std::vector<std::string>{"#出行", "#疾病", "乙", "甲"}));
  EXPECT_EQ(One("SELECT className FROM case_data WHERE id = 1"), "疾病");
  // The case shown keeps its new class when saved again.
  prompter.PlanResult(MsgResult::Yes);
  w->SaveCase();
  EXPECT_EQ(One("SELECT className FROM case_data WHERE id = 1"), "疾病");
  // In the list view the submenu stays empty.
  w->Action("N26")->trigger();
  Select(*w, 1);
  w->TreeMouseDown(Qt::RightButton);
  EXPECT_TRUE(Child<QMenu>(*w, "pop_ming_move")->actions().isEmpty());
}

// An old store may hold class names over several lines or with a tab: the
// tree and 移动到 show them on one line, and every command files cases under
// the name as stored.
TEST_F(CaseCommands, ClassesOfAnOldStoreShowOnOneLineAndKeepTheirNames) {
  Store({Case("甲", "a\nb"), Case("乙", "\t出行"), Case("丙", "疾病")});
  {
    MRecordBase s;
    ASSERT_EQ(s.OpenBase(db, false, dir.path()), 0);
    ASSERT_TRUE(s.SetClassList({"a\nb", "\t出行", "疾病"}));
  }
  auto w = Start(true);
  auto classTexts = [&w] {
    std::vector<std::string> out;
    for (int i = 0; i < Child<QTreeWidget>(*w, "Tree")->topLevelItemCount(); ++i)
      out.push_back(S(Child<QTreeWidget>(*w, "Tree")->topLevelItem(i)->text(0)));
    return out;
  };
  EXPECT_EQ(classTexts(), (std::vector<std::string>{"a b", " 出行", "疾病"}));
  // The lookups the commands use go by the stored name.
  std::vector<std::string> names;
  std::vector<QTreeWidgetItem*> nodes;
  w->CaseTree->GetClassNodes(names, nodes);
  EXPECT_EQ(names, (std::vector<std::string>{"a\nb", "\t出行", "疾病"}));
  EXPECT_EQ(w->CaseTree->FindClassNode("\t出行"), Child<QTreeWidget>(*w, "Tree")->topLevelItem(1));
  EXPECT_EQ(w->CaseTree->FindClassNode(" 出行"), nullptr);

  // 移动到 offers the other classes on one line and moves under the stored name.
  Select(*w, 3);
  w->TreeMouseDown(Qt::RightButton);
  ASSERT_EQ(Child<QMenu>(*w, "pop_ming_move")->actions().size(), 2);
  EXPECT_EQ(Child<QMenu>(*w, "pop_ming_move")->actions()[0]->text(), U("a b"));
  EXPECT_EQ(Child<QMenu>(*w, "pop_ming_move")->actions()[1]->text(), U(" 出行"));
  prompter.Clear();
  Child<QMenu>(*w, "pop_ming_move")->actions()[1]->trigger();
  EXPECT_TRUE(prompter.asked().empty());
  EXPECT_EQ(One("SELECT className FROM case_data WHERE id = 3"), "\t出行");
  EXPECT_EQ(Nodes(*w), (std::vector<std::string>{"#a", "甲", "#", "乙", "丙", "#疾病"}));
  // From a class over two lines to another: its own class is not offered.
  Select(*w, 1);
  w->TreeMouseDown(Qt::RightButton);
  ASSERT_EQ(Child<QMenu>(*w, "pop_ming_move")->actions().size(), 2);
  EXPECT_EQ(Child<QMenu>(*w, "pop_ming_move")->actions()[0]->text(), U(" 出行"));
  Child<QMenu>(*w, "pop_ming_move")->actions()[0]->trigger();
  EXPECT_EQ(One("SELECT className FROM case_data WHERE id = 1"), "\t出行");
  // A refresh files them under the same node.
  w->pop_node_kaiClick();
  EXPECT_EQ(classTexts(), (std::vector<std::string>{" 出行"}));
  EXPECT_EQ(Child<QTreeWidget>(*w, "Tree")->topLevelItem(0)->childCount(), 3);

  // A new case saved into such a class joins its node.
  Cast(*w);
  PlanClass("出行");
  w->SaveCase();
  EXPECT_EQ(One("SELECT className FROM case_data WHERE id = 4"), "\t出行");
  EXPECT_EQ(classTexts(), (std::vector<std::string>{" 出行"}));
  EXPECT_EQ(Child<QTreeWidget>(*w, "Tree")->topLevelItem(0)->childCount(), 4);
}

// A right click on the tree opens its popup for the node already
// selected: it does not select the node under the mouse.
TEST_F(CaseCommands, RightClickKeepsTheSelection) {
  Store({Case("甲", "出行"), Case("乙", "疾病")});
  auto w = Start(true);
  Child<QTreeWidget>(*w, "Tree")->expandAll();
  Select(*w, 1);
  QTreeWidgetItem* other = w->CaseTree->FindCaseNode(2);
  ASSERT_NE(other, nullptr);
  ASSERT_FALSE(Child<QTreeWidget>(*w, "Tree")->visualItemRect(other).isEmpty());
  const QPoint at = Child<QTreeWidget>(*w, "Tree")->visualItemRect(other).center();
  const QPoint global = Child<QTreeWidget>(*w, "Tree")->viewport()->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(Child<QTreeWidget>(*w, "Tree")->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(Child<QTreeWidget>(*w, "Tree")->viewport(), &release);
  EXPECT_EQ(w->GetSelectedCaseId(), 1);
  // The popup still comes, for the selected case: 移动到 offers the class
  // of the other case.
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, global);
  QApplication::sendEvent(Child<QTreeWidget>(*w, "Tree")->viewport(), &menu);
  ASSERT_EQ(Child<QMenu>(*w, "pop_ming_move")->actions().size(), 1);
  EXPECT_EQ(Child<QMenu>(*w, "pop_ming_move")->actions().front()->text(), U("疾病"));
  Child<QMenu>(*w, "PopShiLi")->hide();
  // The left button still selects.
  QMouseEvent left(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Child<QTreeWidget>(*w, "Tree")->viewport(), &left);
  QMouseEvent leftUp(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(Child<QTreeWidget>(*w, "Tree")->viewport(), &leftUp);
  EXPECT_EQ(w->GetSelectedCaseId(), 2);
}

TEST_F(CaseCommands, ViewsAndOrdersKeepTheShownCases) {
  Store({Case("张三", "出行", 2020), Case("李四", "疾病", 2021), Case("赵一", "出行", 2019)});
  auto w = Start(true);
  w->LoadTree({3, 1});
  EXPECT_EQ(Nodes(*w), (std::vector<std::string>{"#出行", "赵一", "张三"}));
  w->Action("N26")->trigger();  // the list view
  EXPECT_EQ(w->TreeShowStyle, 1);
  EXPECT_EQ(Nodes(*w), (std::vector<std::string>{"赵一", "张三"}));
  w->Action("N28")->trigger();  // time descending
  EXPECT_EQ(w->TreeSort, 1);
  EXPECT_EQ(Nodes(*w), (std::vector<std::string>{"张三", "赵一"}));
  w->Action("N30")->trigger();
  EXPECT_EQ(w->TreeSort, 0);
  w->pop_node_kaiClick();
  EXPECT_EQ(Nodes(*w), (std::vector<std::string>{"张三", "赵一"}));
  // While the tree is busy the clicked item keeps its old mark.
  w->CaseTree->SetBusy(true);
  w->Action("N25")->trigger();
  EXPECT_EQ(prompter.LastText(), "请等待案例加载完毕！");
  EXPECT_TRUE(w->Action("N26")->isChecked());
  EXPECT_EQ(w->TreeShowStyle, 1);
}

TEST_F(CaseCommands, KeywordSearchAddsTheChosenCase) {
  Store({Case("张三", "出行", 2008), Case("李四", "疾病", 2008), Case("张五", "天气", 2009)});
  auto w = Start();
  w->LoadTree({2});
  {
    std::vector<std::string> k;
    TFrmMain::SplitKeywords("  张 　2008  年 ", k);
    EXPECT_EQ(k, (std::vector<std::string>{"张", "　2008", "年"}));
  }
  prompter.PlanText("   ");
  w->N31Click();
  EXPECT_EQ(prompter.asked().size(), 1u);  // only the query: nothing found, nothing said
  prompter.PlanText("王");
  w->N31Click();
  EXPECT_EQ(prompter.LastText(), "没有符合的案例！");
  // Both boxes off: the chosen case joins the shown ones, and opens.
  std::vector<std::string> lines;
  dialogs.push_back([&lines](QDialog& d) {
    auto& f = static_cast<TFrmSameName&>(d);
    for (int i = 0; i < f.LstRecord->count(); ++i) lines.push_back(S(f.LstRecord->item(i)->text()));
    EXPECT_EQ(f.windowTitle(), U("1个案例"));
    f.BtnSeeClick();
    return f.result();
  });
  prompter.PlanText(" 张  2008年 ");
  w->N31Click();
  EXPECT_EQ(lines, (std::vector<std::string>{"张三     2008-03-05 出行"}));
  EXPECT_EQ(Nodes(*w), (std::vector<std::string>{"李四", "张三"}));
  EXPECT_EQ(w->Session().CurCaseId(), 1);
  EXPECT_TRUE(w->Session().PanValid());
  // Both boxes on: only the found cases.
  dialogs.push_back([](QDialog& d) {
    auto& f = static_cast<TFrmSameName&>(d);
    f.ChkShow->setChecked(true);
    f.ChkClear->setChecked(true);
    f.LstRecord->setCurrentRow(1);
    f.BtnSeeClick();
    return f.result();
  });
  prompter.PlanText("张");
  w->N31Click();
  EXPECT_EQ(Nodes(*w), (std::vector<std::string>{"张三", "张五"}));
  EXPECT_EQ(w->Session().CurCaseId(), 3);
}

TEST_F(CaseCommands, ConditionalSearchKeepsItsCriteria) {
  Store({Case("张三", "出行", 2008), Case("李四", "疾病", 2008)});
  auto w = Start(true);
  w->LoadTree({});
  dialogs.push_back([](QDialog& d) {
    d.findChild<QLineEdit*>("EdtName")->setText(U("李"));
    d.findChild<QPushButton*>("BtnSearch")->click();
    return d.result();
  });
  dialogs.push_back([](QDialog& d) {
    static_cast<TFrmSameName&>(d).BtnSeeClick();
    return d.result();
  });
  w->pop_searchClick();
  EXPECT_EQ(Nodes(*w), (std::vector<std::string>{"#疾病", "李四"}));
  EXPECT_EQ(w->Session().CurCaseId(), 2);
  EXPECT_EQ(w->CaseSearchCond.name, "李");
  EXPECT_EQ(w->CaseSearchCond.nameMode, kCaseMatchContains);
  // The next dialog shows them again.
  dialogs.push_back([](QDialog& d) {
    EXPECT_EQ(d.findChild<QLineEdit*>("EdtName")->text(), U("李"));
    return QDialog::Rejected;
  });
  w->pop_searchClick();
}

TEST_F(CaseCommands, LoaderFillsTheTreeWithEveryCase) {
  auto w0 = Start();
  w0->pop_s_fullClick();
  EXPECT_EQ(prompter.LastText(), "没有记录，无从查找。");
  EXPECT_FALSE(w0->CaseState().Loading);
  w0.reset();

  std::string why;
  ASSERT_TRUE(FillCaseStore(db, 1200, why)) << why;
  auto w = Start();
  ASSERT_EQ(w->CaseCount, 1000);
  w->pop_s_fullClick();
  EXPECT_TRUE(w->CaseState().Loading);
  EXPECT_EQ(w->windowTitle(), U("加载....."));
  // While it loads, every case command refuses.
  prompter.Clear();
  w->pop_s_fullClick();
  w->SaveCase();
  w->pop_ming_paiClick();
  w->pop_ming_deleteClick();
  prompter.PlanText("甲");
  w->N31Click();
  w->N2Click();
  EXPECT_EQ(Texts(), std::vector<std::string>(6, "请等待案例加载完毕！"));
  // The hand-over comes through the event loop: waited for however long the
  // loader takes (some two minutes' cap only keeps a stuck loader from hanging).
  for (int i = 0; i < 120000 && w->CaseState().Loading; ++i) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(w->CaseState().Loading);
  EXPECT_EQ(w->CaseCount, 1200);
  EXPECT_EQ(Child<QTreeWidget>(*w, "Tree")->topLevelItemCount(), 1200);
  EXPECT_EQ(Child<QTreeWidget>(*w, "Tree")->topLevelItem(0)->text(0).left(5), U("甲1199"));
  EXPECT_EQ(w->windowTitle(), U("墨衡奇门遁甲 2.9"));
  EXPECT_FALSE(w->CaseTree->Busy());
  EXPECT_EQ(w->PendingWindowState, -1);
}

TEST_F(CaseCommands, ClosingWhileLoadingAsksToStop) {
  std::string why;
  ASSERT_TRUE(FillCaseStore(db, 1500, why)) << why;
  auto w = Start();
  w->pop_s_fullClick();
  prompter.PlanResult(MsgResult::No);
  EXPECT_FALSE(w->close());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"是否停止显示案例？", "请等待案例加载完毕！"}));
  EXPECT_EQ(prompter.asked().front().caption, "显示案例");
  EXPECT_TRUE(w->CaseState().Loading);
  // Yes: the loader ends first, the tree is not filled, closing goes on.
  prompter.Clear();
  prompter.PlanResult(MsgResult::Yes);
  prompter.PlanResult(MsgResult::No);  // "确定要关闭软件吗？"
  EXPECT_FALSE(w->close());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"是否停止显示案例？", "确定要关闭软件吗？"}));
  EXPECT_FALSE(w->CaseState().Loading);
  EXPECT_FALSE(w->CaseState().LoadThread->Running());
  for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(w->CaseCount, 1000);
  EXPECT_FALSE(w->CaseTree->Busy());
}

TEST_F(CaseCommands, ClassEditorChangesReloadTheTree) {
  Store({Case("甲", "出行"), Case("乙", "疾病")});
  auto w = Start(true);
  Select(*w, 2);
  w->pop_ming_paiClick();
  dialogs.push_back([this](QDialog& d) {
    auto* list = d.findChild<QListWidget*>("LstClass");
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text().startsWith(U("疾病"))) list->setCurrentRow(i);
    prompter.PlanResult(MsgResult::Yes);
    d.findChild<QPushButton*>("BtoDelete")->click();
    d.close();
    return QDialog::Rejected;
  });
  w->N24Click();
  EXPECT_EQ(Nodes(*w), (std::vector<std::string>{"#出行", "甲"}));
  // The case shown went with its class: the next save stores it anew.
  EXPECT_FALSE(w->Session().CurCaseStored());
  EXPECT_EQ(Child<QToolButton>(*w, "SbtoSave")->text(), U("存新"));
}

TEST_F(CaseCommands, DataMenu) {
  Store({Case("甲", "出行"), Case("乙", "疾病"), Case("丙", "天气")});
  auto w = Start();
  TFrmMain::TCaseState& st = w->CaseState();
  // Compaction needs 500 ids.
  w->N32Click();
  EXPECT_EQ(prompter.LastText(), "案例数据过少，无需整理！");

  // Backup, twice in one second.
  TempDir target;
  st.Clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2)); };
  prompter.PlanText(target.path());
  w->N2Click();
  const std::string folder = target.path() + "/墨衡奇门遁甲_备份_2024年3月5日9时7分2秒/";
  EXPECT_EQ(prompter.LastText(), "成功备份，已保存到" + folder + "目录下");
  EXPECT_TRUE(fs::exists(folder + "Kavro.db"));
  prompter.PlanText(target.path());
  w->N2Click();
  EXPECT_EQ(prompter.LastText(), "当前时间的文件夹已经存在，请稍后再备份！");

  // Export: every class, also a case whose class is not listed.
  TRecordData odd = Case("丁", "无名");
  store.AddRecord(odd);
  dialogs.push_back([](QDialog& d) {
    static_cast<TFrmExportClass&>(d).BitBtn1Click();
    return d.result();
  });
  Child<QTextEdit>(*w, "RedtPingYu")->setPlainText(U("当前的评语"));
  prompter.PlanText(target.path());
  prompter.PlanResult(MsgResult::Yes);
  w->db2Click();
  const std::string exported = target.path() + "/墨衡奇门遁甲_2024年3月5日9时7分2秒.db";
  EXPECT_EQ(prompter.LastText(), " 4 个案例文件已经保存到：" + exported + "，要打开所在文件夹吗？");
  EXPECT_EQ(opened, target.path() + "/");
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText(),
            U("当前的评语"));  // the remark is back after the progress
  EXPECT_FALSE(st.ProgramEnded);

  // A desktop that cannot open the folder: said so, not left silent.
  st.Clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)); };
  folderOpens = false;
  dialogs.push_back([](QDialog& d) {
    static_cast<TFrmExportClass&>(d).BitBtn1Click();
    return d.result();
  });
  prompter.PlanText(target.path());
  prompter.PlanResult(MsgResult::Yes);
  w->db2Click();
  EXPECT_EQ(prompter.LastText(), "无法打开文件夹 " + target.path() + "/");

  // Restore from a folder without remark folder: nothing changes.
  TempDir half;
  fs::copy_file(folder + "Kavro.db", half.File("Kavro.db"));
  prompter.PlanResult(MsgResult::Yes);
  prompter.PlanText(half.path());
  w->N1Click();
  EXPECT_EQ(prompter.LastText(), "没有要还原的评语文件夹！");
  EXPECT_EQ(One("SELECT count(*) FROM case_data"), "4");

  // A wrong deletion code deletes nothing; the right one everything.
  st.DeletionCode = [] { return std::string("0815"); };
  prompter.PlanResult(MsgResult::Yes);
  prompter.PlanText("0815 ");
  w->N7Click();
  EXPECT_EQ(prompter.LastText(), "删除码错误，无法删除！");
  EXPECT_EQ(prompter.asked()[prompter.asked().size() - 2].caption, "删除码：0815 ");
  EXPECT_TRUE(fs::exists(db));
  prompter.PlanResult(MsgResult::Yes);
  prompter.PlanText("0815");
  w->N7Click();
  EXPECT_EQ(prompter.LastText(), "成功删除所有记录，请重新打开软件！");
  EXPECT_FALSE(fs::exists(db));
  EXPECT_TRUE(st.ProgramEnded);
}

// A folder that holds files in place of a remark file is not the store's to
// empty: delete-all removes every case and names the folder it left.
TEST_F(CaseCommands, DeleteAllNamesAFolderItLeftInPlaceOfARemarkFile) {
  TRecordData kept = Case("甲", "出行");
  Store({kept, Case("乙", "疾病")}, false);
  fs::create_directories(dir.File("Kavro_f/" + kept.remarkFile + ".rtf"));
  WriteFileBytes(dir.File("Kavro_f/" + kept.remarkFile + ".rtf/用户的文件.txt"), "x");
  auto w = Start();
  TFrmMain::TCaseState& st = w->CaseState();
  st.DeletionCode = [] { return std::string("0815"); };
  prompter.PlanResult(MsgResult::Yes);
  prompter.PlanText("0815");
  w->N7Click();
  EXPECT_EQ(prompter.LastText(), "成功删除所有记录，请重新打开软件！");
  const auto& asked = prompter.asked();
  ASSERT_GE(asked.size(), 2u);
  EXPECT_NE(asked[asked.size() - 2].text.find(kept.remarkFile + ".rtf"), std::string::npos) << asked[asked.size() - 2].text;
  EXPECT_FALSE(fs::exists(db));
  EXPECT_TRUE(fs::exists(dir.File("Kavro_f/" + kept.remarkFile + ".rtf/用户的文件.txt")));
}

TEST_F(CaseCommands, RestoreAndImportEndTheProgramOnSuccessOnly) {
  Store({Case("甲", "出行"), Case("乙", "疾病")});
  TempDir backup;
  {
    MRecordBase s;
    s.OpenBase(db, false, dir.path());
    ASSERT_TRUE(s.BackupData(backup.path()));
  }
  Store({Case("后", "出行")});
  auto w = Start();
  TFrmMain::TCaseState& st = w->CaseState();
  // Import: a missing file, then a real store.
  prompter.PlanText(dir.File("none.db"));
  w->db1Click();
  EXPECT_EQ(prompter.LastText(), "不存在这个数据库文件，无法导入！");
  prompter.PlanText(backup.File("Kavro.db"));
  w->db1Click();
  EXPECT_EQ(prompter.LastText(), "共导入 2 个案例！请重启软件！");
  EXPECT_TRUE(st.ProgramEnded);
  EXPECT_EQ(One("SELECT count(*) FROM case_data"), "5");

  st.ProgramEnded = false;
  prompter.PlanResult(MsgResult::Yes);
  prompter.PlanText(backup.path());
  w->N1Click();
  EXPECT_EQ(prompter.LastText(), "成功还原，请重新打开软件！");
  EXPECT_TRUE(st.ProgramEnded);
  EXPECT_EQ(One("SELECT group_concat(name) FROM case_data"), "甲,乙");
  // The old remark folder goes on the store's worker, while the store is
  // still open.
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(dir.File("Kavro_f.old")); }))
      << "the old remark folder is still there while the store is open";
}

// 添加db文件 and 还原案例数据 end the program; at the next start their
// dialogs open where they were used: the import in the database's folder,
// the restore in the folder that holds the backup.
TEST_F(CaseCommands, ImportAndRestoreStartWhereTheyWereUsedBeforeTheRestart) {
  Store({Case("甲", "出行")});
  const std::string backups = dir.File("备份 文件夹");
  const std::string backup = backups + "/第一次";
  fs::create_directories(backup);
  {
    MRecordBase s;
    s.OpenBase(db, false, dir.path());
    ASSERT_TRUE(s.BackupData(backup));
  }
  auto started = [this](const char* kind) {
    for (auto it = prompter.asked().rbegin(); it != prompter.asked().rend(); ++it)
      if (it->kind == kind) return it->initialDir;
    ADD_FAILURE() << "no " << kind << " dialog";
    return std::string("?");
  };
  auto w = Start();
  prompter.PlanText(backup + "/Kavro.db");
  w->db1Click();
  ASSERT_TRUE(w->CaseState().ProgramEnded) << prompter.LastText();
  w.reset();
  w = Start();
  prompter.PlanResult(MsgResult::Yes);
  prompter.PlanText(backup);
  w->N1Click();
  ASSERT_TRUE(w->CaseState().ProgramEnded) << prompter.LastText();
  w.reset();
  w = Start();
  prompter.PlanCancel();
  w->db1Click();
  EXPECT_EQ(started("open"), backup);
  prompter.PlanResult(MsgResult::Yes);
  prompter.PlanCancel();
  w->N1Click();
  EXPECT_EQ(started("folder"), backups);
}

// A restore whose remark files could not all be written stands, and says
// which are missing until the next start writes them.
TEST_F(CaseCommands, RestoreSaysTheRemarkFilesItCouldNotWrite) {
  TRecordData lacking = Case("乙", "疾病");
  Store({Case("甲", "出行"), lacking});
  TempDir backup;
  {
    MRecordBase s;
    s.OpenBase(db, false, dir.path());
    ASSERT_TRUE(s.BackupData(backup.path()));
  }
  fs::remove(backup.File("Kavro_f/" + lacking.remarkFile + ".rtf"));
  auto w = Start();
  storefiles::SetFaultHook([](const char* step, const std::string& path) {
    if (std::string(step) != "write" || path.find("乙_file") == std::string::npos) return false;
    errno = ENOSPC;
    return true;
  });
  prompter.PlanResult(MsgResult::Yes);
  prompter.PlanText(backup.path());
  w->N1Click();
  storefiles::SetFaultHook(nullptr);
  EXPECT_EQ(prompter.LastText(), "成功还原，请重新打开软件！");
  const auto& asked = prompter.asked();
  ASSERT_GE(asked.size(), 2u);
  EXPECT_NE(asked[asked.size() - 2].text.find("共有 1 个案例的评语文件没有写入。下次启动时会再写入。"), std::string::npos)
      << asked[asked.size() - 2].text;
  EXPECT_TRUE(w->CaseState().ProgramEnded);
}

TEST_F(CaseCommands, CompactionFromFiveHundredIds) {
  std::string why;
  ASSERT_TRUE(FillCaseStore(db, 500, why)) << why;
  Exec("DELETE FROM case_data WHERE id % 2 = 0");
  auto w = Start();
  prompter.PlanResult(MsgResult::No);
  w->N32Click();
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "只有数据库案例较多，并且经过频繁删除、修改等操作，才需要整理数据。确定要整理吗？"}));
  EXPECT_EQ(prompter.asked().back().defaultButton, MsgResult::No);
  EXPECT_FALSE(w->CaseState().ProgramEnded);
  prompter.PlanResult(MsgResult::Yes);
  w->N32Click();
  EXPECT_EQ(prompter.LastText(), " 250 个案例已经整理出来！");
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText(), U("整理进度：100％"));
  EXPECT_TRUE(w->CaseState().ProgramEnded);
  EXPECT_EQ(One("SELECT max(id) || '/' || count(*) FROM case_data"), "250/250");
}

// A program folder where no case was ever saved has no remark folder: the
// import makes it.
TEST_F(CaseCommands, ImportIntoAFolderWithoutRemarkFolder) {
  TempDir other;
  {
    MRecordBase s;
    ASSERT_EQ(s.OpenBase(other.File("all.db"), false, other.path()), 0);
    for (TRecordData r : {Case("甲", "出行"), Case("乙", "疾病")}) s.AddRecord(r);
  }
  fs::remove_all(dir.File("Kavro_f"));
  auto w = Start();
  prompter.PlanText(other.File("all.db"));
  w->db1Click();
  EXPECT_EQ(prompter.LastText(), "共导入 2 个案例！请重启软件！");
  EXPECT_EQ(One("SELECT count(*) FROM case_data"), "2");
  std::string text;
  ASSERT_TRUE(ReadRemarkPlainText(dir.File("Kavro_f/甲_file.rtf"), text));
  EXPECT_EQ(text, "库里的评语甲");
}

// An import that left cases behind (rows whose ids are damaged) says how
// many beside the count of the cases it added.
TEST_F(CaseCommands, ImportSaysWhatItLeftBehind) {
  TempDir other;
  {
    MRecordBase s;
    ASSERT_EQ(s.OpenBase(other.File("all.db"), false, other.path()), 0);
    for (TRecordData r : {Case("甲", "出行"), Case("乙", "疾病")}) s.AddRecord(r);
  }
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(other.File("all.db").c_str(), &h), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(h, "INSERT INTO case_data (id, name) VALUES (2147483647, '坏'), (0, '坏')", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(h);
  auto w = Start();
  prompter.PlanText(other.File("all.db"));
  w->db1Click();
  EXPECT_EQ(prompter.LastText(),
            "共导入 2 个案例！导入的数据库中另有 2 个案例的编号已经损坏（超出 1 到 2147483646），没有导入。请重启软件！");
}

// A stored remark name too long for a file name (a store from elsewhere)
// and a remark file that a killed write left empty: the case opens with the
// stored text, and saving keeps that text.
TEST_F(CaseCommands, OpeningACaseWhoseRemarkFileCannotServe) {
  TRecordData longName = Case("长名", "出行");
  longName.remarkFile = std::string(300, 'x');
  TRecordData empty = Case("空文件", "出行");
  Store({longName, empty}, false);
  WriteFileBytes(dir.File("Kavro_f/空文件_file.rtf"), "");
  auto w = Start();
  for (int id : {1, 2}) {
    SCOPED_TRACE(id);
    Select(*w, id);
    prompter.Clear();
    w->pop_ming_paiClick();
    EXPECT_TRUE(w->Session().CurCaseStored());
    const std::string name = id == 1 ? "长名" : "空文件";
    EXPECT_EQ(S(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText()), "库里的评语" + name);
    // 存旧: the stored text stays, and the case gets a remark file holding it.
    prompter.PlanResult(MsgResult::Yes);
    w->SaveCase();
    EXPECT_EQ(One("SELECT remarkText FROM case_data WHERE id = " + std::to_string(id)), "库里的评语" + name);
    const std::string file = One("SELECT remarkFile FROM case_data WHERE id = " + std::to_string(id));
    EXPECT_LE(file.size() + 4, 255u);
    std::string text;
    ASSERT_TRUE(ReadRemarkPlainText(dir.File("Kavro_f/" + file + ".rtf"), text));
    EXPECT_EQ(text, "库里的评语" + name);
  }
}

// A row under the id 2^31 - 1 is a damaged row: the start says so once, the
// real cases are in the tree, saving goes on and the searches end.
TEST_F(CaseCommands, ADamagedIdIsReportedOnceAndSkipped) {
  Store({Case("甲", "出行"), Case("乙", "出行"), Case("丙", "疾病")});
  Exec("INSERT INTO case_data (id, name, className) VALUES (2147483647, '坏', '出行');"
       "UPDATE case_extra SET primaryId = 2147483647");
  auto w = Start(false, true);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0],
            "案例数据库中有 1 个案例的编号已经损坏（超出 1 到 2147483646），这些案例无法打开，已经跳过；"
            "整理数据可以给它们新的编号。");
  EXPECT_EQ(Nodes(*w), (std::vector<std::string>{"丙", "乙", "甲"}));
  prompter.Clear();
  Cast(*w);
  PlanClass("出行");
  w->SaveCase();
  EXPECT_EQ(w->Session().CurCaseId(), 4) << prompter.LastText();
  EXPECT_EQ(One("SELECT group_concat(id) FROM case_data"), "1,2,3,4,2147483647");
  std::vector<int> ids;
  ASSERT_TRUE(store.FindText({"出行"}, ids));
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 4}));
}

// A store whose pages are damaged is refused at the start and by a backup,
// which leaves neither a copy nor an empty backup folder.
TEST_F(CaseCommands, ADamagedStoreIsRefusedAndNotBackedUp) {
  std::vector<TRecordData> cases;
  for (int i = 0; i < 30; ++i) {
    cases.push_back(Case("例" + std::to_string(i), "出行"));
    cases.back().remarkText = std::string(300, static_cast<char>('a' + i % 26));
  }
  Store(cases);
  std::string bytes = ReadFileBytes(db);
  bytes.resize(bytes.size() - 2920);
  WriteFileBytes(db, bytes);
  ASSERT_NE(One("PRAGMA quick_check"), "ok");
  const std::string refused = "案例数据库文件已经损坏，程序没有改动它，请用备份还原！";
  auto w = Start(false, true);
  EXPECT_EQ(Texts(), (std::vector<std::string>{refused}));
  // No case node: the tree says why.
  std::vector<int> shown;
  w->GetShownCaseIds(shown);
  EXPECT_TRUE(shown.empty());
  ASSERT_EQ(Child<QTreeWidget>(*w, "Tree")->topLevelItemCount(), 3);
  EXPECT_EQ(S(Child<QTreeWidget>(*w, "Tree")->topLevelItem(1)->text(0)), refused);
  TempDir target;
  prompter.PlanText(target.path());
  w->N2Click();
  EXPECT_EQ(prompter.LastText(), refused);
  EXPECT_TRUE(fs::is_empty(target.path()));
  EXPECT_EQ(ReadFileBytes(db), bytes);
}

// A store damaged as a failing disk or a cut copy leaves it: each page
// zeroed or overwritten with random bytes, each pair of pages swapped (the
// table list, case_extra's page and the case pages among them). Each shape
// is refused with the reason, at the opening or by the check of every page
// that follows it, and never shown as a smaller store; 存新 is refused; the
// file stays byte for byte as it was.
TEST_F(CaseCommands, ADamagedStoreSaysSoAndIsNeverWritten) {
  std::vector<TRecordData> cases;
  for (int i = 0; i < 30; ++i) {
    cases.push_back(Case("例" + std::to_string(i), "出行"));
    cases.back().remarkText = std::string(300, static_cast<char>('a' + i % 26));
  }
  Store(cases);
  const std::string good = ReadFileBytes(db);
  constexpr size_t kPage = 4096;  // bytes, SQLite's default page
  const size_t pages = good.size() / kPage;
  ASSERT_GE(pages, 5u);
  struct Shape {
    std::string name, bytes;
  };
  std::vector<Shape> shapes;
  unsigned seed = 12345;
  for (size_t a = 0; a < pages; ++a) {
    std::string zeroed = good, random = good;
    for (size_t i = a * kPage; i < (a + 1) * kPage; ++i) {
      zeroed[i] = 0;
      seed = seed * 1103515245u + 12345u;
      random[i] = static_cast<char>(seed >> 16);
    }
    shapes.push_back({"page " + std::to_string(a + 1) + " zeroed", zeroed});
    shapes.push_back({"page " + std::to_string(a + 1) + " random", random});
    for (size_t b = a + 1; b < pages; ++b) {
      std::string swapped = good;
      std::copy_n(good.begin() + static_cast<long>(a * kPage), kPage, swapped.begin() + static_cast<long>(b * kPage));
      std::copy_n(good.begin() + static_cast<long>(b * kPage), kPage, swapped.begin() + static_cast<long>(a * kPage));
      shapes.push_back({"pages " + std::to_string(a + 1) + " and " + std::to_string(b + 1) + " swapped", swapped});
    }
  }
  int refused = 0;
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    WriteFileBytes(db, shape.bytes);
    const bool damaged = One("PRAGMA quick_check") != "ok";
    WriteFileBytes(db, shape.bytes);  // as it was before the look
    prompter.Clear();
    auto w = Start(false, true);
    // The check's verdict comes through the event loop, however long the
    // check takes (the minute's cap only keeps a stuck check from hanging).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!w->StoreCheckTaken() && std::chrono::steady_clock::now() < deadline) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(w->StoreCheckTaken());
    std::vector<int> shown;
    w->GetShownCaseIds(shown);
    const std::vector<std::string> said = Texts();
    const bool toldDamaged = std::any_of(said.begin(), said.end(),
                                         [](const std::string& t) { return t.find("损坏") != std::string::npos; });
    if (damaged) {
      ++refused;
      EXPECT_TRUE(toldDamaged) << (said.empty() ? "nothing said" : said[0]);
      EXPECT_TRUE(shown.empty()) << shown.size() << " cases shown";
      ASSERT_GT(Child<QTreeWidget>(*w, "Tree")->topLevelItemCount(), 0);
      EXPECT_TRUE(TCaseTree::IsNoticeNode(Child<QTreeWidget>(*w, "Tree")->topLevelItem(0)));
      // 存新: refused with the reason, before the class is asked for.
      prompter.Clear();
      Cast(*w);
      ASSERT_TRUE(w->Session().PanValid());
      EXPECT_EQ(w->SaveCase(), TFrmMain::TSaveResult::Failed);
      EXPECT_NE(prompter.LastText().find("损坏"), std::string::npos) << prompter.LastText();
    } else {
      EXPECT_FALSE(toldDamaged);
      EXPECT_EQ(shown.size(), 30u);
    }
    w.reset();
    EXPECT_TRUE(ReadFileBytes(db) == shape.bytes) << "the file was written";
    EXPECT_FALSE(fs::exists(db + "-journal"));
  }
  EXPECT_GT(refused, 0);
}

// The progress lines of an import are shown together, at most every quarter
// of a second by the window's clock, not one repaint a case; the editor
// ends with every line all the same.
TEST_F(CaseCommands, ImportProgressIsShownAFewTimesASecondAndEndsWhole) {
  TempDir source;
  std::string why;
  ASSERT_TRUE(FillCaseStore(source.File("other.db"), 50, why)) << why;
  std::string expected;
  for (int p = 10; p <= 100; p += 10) expected += std::string(expected.empty() ? "" : "\n") + "导入进度：" + std::to_string(p) + "％";
  struct Row {
    const char* clock;
    long long stepMs;  // how far the clock moves at each reading
    int mostEdits;
  } rows[] = {{"stands still", 0, 2}, {"a second a reading", 1000, 10}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.clock);
    Store({});
    auto w = Start();
    TFrmMain::TCaseState& st = w->CaseState();
    long long now = 0;
    st.ProgressClock = [&] { return now += r.stepMs; };
    Child<QTextEdit>(*w, "RedtPingYu")->clear();
    int edits = 0;
    QObject::connect(Child<QTextEdit>(*w, "RedtPingYu")->document(), &QTextDocument::contentsChanged, [&] { ++edits; });
    prompter.PlanText(source.File("other.db"));
    w->db1Click();
    EXPECT_EQ(prompter.LastText(), "共导入 50 个案例！请重启软件！");
    EXPECT_LE(edits, r.mostEdits);
    EXPECT_EQ(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText(), U(expected.c_str()));
  }
}
