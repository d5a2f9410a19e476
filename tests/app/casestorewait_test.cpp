// The main window while another program holds the case store, and a remark
// save that fails at closing: the window stays with the edit in it and the
// next try stores it; a store wait shows the busy cursor, keeps painting
// and lets no close in; a store that could not be opened at start says so
// in the tree and opens on 刷新显示.
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "app/untmain.h"
#include "app/untmain_cases.h"
#include "cases/recordbase.h"
#include "cases/remarkfile.h"
#include "cases/storefiles.h"
#include "cases/ui/casetreeview.h"
#include "common/appdir.h"
#include "mainwindowsteps.h"
#include "platform/prompter.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/uifont.h"
#include "programfolder.h"
#include "qtapp.h"
#include "testutil.h"
#include "child.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// The default SQLite file system with its sleep counted: every wait of a
// busy connection sleeps through it, the program's busy pump between pumps
// and SQLite's own busy timeout without any. `onSleep` runs before each
// sleep; the shim is the default while it lives.
class CountedSleeps {
 public:
  CountedSleeps() {
    base_ = sqlite3_vfs_find(nullptr);
    // The file system's own data (pAppData) stays: its methods read it.
    shim_ = *base_;
    shim_.zName = "kavro_counted_sleeps";
    shim_.xSleep = [](sqlite3_vfs* vfs, int us) {
      if (live_->onSleep) live_->onSleep();
      return live_->base_->xSleep(vfs, us);
    };
    live_ = this;
    sqlite3_vfs_register(&shim_, 1);
  }
  ~CountedSleeps() {
    sqlite3_vfs_unregister(&shim_);
    sqlite3_vfs_register(base_, 1);
    live_ = nullptr;
  }
  CountedSleeps(const CountedSleeps&) = delete;
  CountedSleeps& operator=(const CountedSleeps&) = delete;
  std::function<void()> onSleep;

 private:
  sqlite3_vfs* base_;
  sqlite3_vfs shim_;
  static inline CountedSleeps* live_ = nullptr;
};

// Counts the paint events of a widget.
class PaintCount : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

class StoreWait : public ::testing::Test {
 public:
  void SetUp() override {
    App();
    MakeProgramFolder(dir, true);
    db = dir.File("dat/Kavro.db");
    MRecordBase s;
    ASSERT_EQ(s.OpenBase(db, false, dir.path()), 0);
    TRecordData r = HourCase("甲", "出行", "库里的评语", "甲_file");
    ASSERT_EQ(s.AddRecord(r), 1);
    WriteRemarkText(dir.File("Kavro_f/甲_file.rtf"), "库里的评语", false);
  }
  void TearDown() override {
    storefiles::SetFaultHook(nullptr);
    if (other) {
      sqlite3_close(other);
      other = nullptr;
    }
  }
  std::unique_ptr<TFrmMain> Start() {
    WriteFileBytes(dir.File("dat/kvinit.ini"), "[tree]\r\nshowStyle=1\r\n");
    auto w = ShowMainWindow(prompter, uiFont, store);
    return w;
  }
  // Opens case 1 and edits its remark.
  void OpenAndEdit(TFrmMain& w, const char* remark) {
    prompter.Clear();
    Child<QTreeWidget>(w, "Tree")->setCurrentItem(w.CaseTree->FindCaseNode(1));
    w.pop_ming_paiClick();
    ASSERT_TRUE(w.Session().CurCaseStored());
    Child<QTextEdit>(w, "RedtPingYu")->selectAll();
    Child<QTextEdit>(w, "RedtPingYu")->insertPlainText(U(remark));  // as typed
    ASSERT_TRUE(Child<QTextEdit>(w, "RedtPingYu")->document()->isModified());
  }
  // Another program's connection running sql (and keeping what it began).
  void Hold(const char* sql) {
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  }
  void Release() {
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    other = nullptr;
  }
  std::string StoredRemark() {
    MRecordBase s;
    EXPECT_EQ(s.OpenBase(db, false, dir.path()), 0);
    TRecordData r;
    EXPECT_TRUE(s.GetRecord(1, r));
    return r.remarkText;
  }
  // 是 to closing, to saving the remark and to overwriting the case.
  void CloseSaving(TFrmMain& w) {
    prompter.Clear();
    for (int i = 0; i < 3; ++i) prompter.PlanResult(MsgResult::Yes);
    w.close();
  }

  TempDir dir;
  std::string db;
  ScriptedPrompter prompter;
  MUiFont uiFont{0, false};
  MRecordBase store;
  sqlite3* other = nullptr;
};

}  // namespace

// For each cause a save at closing fails by, the window stays with the edit
// in the remark editor and says why; closing again once the cause is gone
// stores the edit and ends.
TEST_F(StoreWait, AFailedSaveAtClosingKeepsTheWindowAndTheEdit) {
  struct Cause {
    const char* name;
    std::function<void(StoreWait&)> on;
    std::function<void(StoreWait&)> off;
    const char* reason;  // part of the message
  };
  const auto failWrites = [](int err) {
    return [err](StoreWait&) {
      storefiles::SetFaultHook([err](const char* step, const std::string&) {
        if (std::strcmp(step, "write") != 0) return false;
        errno = err;
        return true;
      });
    };
  };
  const auto noFault = [](StoreWait&) { storefiles::SetFaultHook(nullptr); };
  const Cause causes[] = {
      {"busy", [](StoreWait& t) { t.Hold("BEGIN; SELECT count(*) FROM case_data;"); },
       [](StoreWait& t) { t.Release(); }, "数据库正被其他程序使用"},
      {"full disk", failWrites(ENOSPC), noFault, "磁盘已满"},
      {"read-only folder", failWrites(EACCES), noFault, "没有权限"},
  };
  for (const Cause& c : causes) {
    SCOPED_TRACE(c.name);
    store.SetBusyTimeout(50);
    auto w = Start();
    OpenAndEdit(*w, "新的评语");
    c.on(*this);
    CloseSaving(*w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(S(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText()), "新的评语");
    EXPECT_TRUE(Child<QTextEdit>(*w, "RedtPingYu")->document()->isModified());
    EXPECT_NE(prompter.LastText().find(c.reason), std::string::npos) << prompter.LastText();
    EXPECT_NE(prompter.LastText().find("软件没有关闭"), std::string::npos) << prompter.LastText();
    EXPECT_EQ(StoredRemark(), "库里的评语");
    // Once the cause is gone the next close stores the remark and ends.
    c.off(*this);
    CloseSaving(*w);
    EXPECT_FALSE(w->isVisible()) << prompter.LastText();
    EXPECT_EQ(StoredRemark(), "新的评语");
    RichDocument file;
    ASSERT_TRUE(ReadRemarkFile(dir.File("Kavro_f/甲_file.rtf"), file));
    EXPECT_EQ(file.PlainText(), "新的评语");
    w.reset();
    // The next round starts from the stored text again.
    MRecordBase s;
    ASSERT_EQ(s.OpenBase(db, false, dir.path()), 0);
    TRecordData r;
    ASSERT_TRUE(s.GetRecord(1, r));
    r.remarkText = "库里的评语";
    ASSERT_TRUE(s.ModifyRecord(1, r));
  }
}

// After a failed save a close may end without saving, after its question.
TEST_F(StoreWait, ASecondCloseMayEndWithoutSaving) {
  store.SetBusyTimeout(50);
  auto w = Start();
  OpenAndEdit(*w, "新的评语");
  Hold("BEGIN; SELECT count(*) FROM case_data;");
  CloseSaving(*w);
  ASSERT_TRUE(w->isVisible());
  prompter.Clear();
  prompter.PlanResult(MsgResult::Yes);
  prompter.PlanResult(MsgResult::No);
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(MessageTexts(prompter), (std::vector<std::string>{"确定要关闭软件吗？", "当前评语文本已改变，要保存吗？"}));
  Release();
  EXPECT_EQ(StoredRemark(), "库里的评语");
}

// 新建 and opening another case keep the edit when the save asked for fails.
TEST_F(StoreWait, NewAndOpenKeepTheEditWhenItsSaveFails) {
  store.SetBusyTimeout(50);
  auto w = Start();
  OpenAndEdit(*w, "新的评语");
  Hold("BEGIN; SELECT count(*) FROM case_data;");
  prompter.Clear();
  for (int i = 0; i < 3; ++i) prompter.PlanResult(MsgResult::Yes);
  w->BtoNewClick();
  EXPECT_TRUE(w->Session().CurCaseStored());
  EXPECT_EQ(S(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText()), "新的评语");
  prompter.Clear();
  prompter.PlanResult(MsgResult::Yes);
  prompter.PlanResult(MsgResult::Yes);
  w->pop_ming_paiClick();
  EXPECT_EQ(S(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText()), "新的评语");
  EXPECT_TRUE(Child<QTextEdit>(*w, "RedtPingYu")->document()->isModified());
  Release();
  prompter.Clear();
  prompter.PlanResult(MsgResult::Yes);
  prompter.PlanResult(MsgResult::Yes);
  w->pop_ming_paiClick();
  EXPECT_EQ(StoredRemark(), "新的评语");
}

// While a save waits for another program the busy cursor is up, the window
// paints, and a close is refused without a question; the save then ends
// when the other program lets go, and the cursor comes back. The other
// program lets go at once should the wait sleep three times in a row with
// no pump between, or pump 100 times with no paint: a wait that shows
// nothing fails in a moment instead of at the busy timeout.
TEST_F(StoreWait, AStoreWaitShowsTheBusyCursorAndPaints) {
  store.SetBusyTimeout(10 * 60 * 1000);  // only a safety net: the lock goes long before
  CountedSleeps sleeps;
  auto w = Start();
  OpenAndEdit(*w, "新的评语");
  PaintCount count;
  Child<QTreeWidget>(*w, "Tree")->viewport()->installEventFilter(&count);
  Hold("BEGIN IMMEDIATE");
  bool cursorSeen = false, closeRefused = false;
  int steps = 0, sleepsUnpumped = 0, mostUnpumped = 0, pumpsUnpainted = 0;
  size_t askedBefore = 0;
  sleeps.onSleep = [&] {
    mostUnpumped = std::max(mostUnpumped, ++sleepsUnpumped);
    if (other && sleepsUnpumped >= 3) Release();
  };
  w->CaseState().OnStoreWait = [&] {
    ++steps;
    sleepsUnpumped = 0;
    if (steps == 1) {
      cursorSeen = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
      askedBefore = prompter.asked().size();
      w->close();
      closeRefused = w->isVisible() && prompter.asked().size() == askedBefore;
      Child<QTreeWidget>(*w, "Tree")->viewport()->update();
      count.paints = 0;
      return;
    }
    if (other && (count.paints > 0 || ++pumpsUnpainted >= 100)) Release();
  };
  prompter.Clear();
  prompter.PlanResult(MsgResult::Yes);
  EXPECT_EQ(w->SaveCase(), TFrmMain::TSaveResult::Saved);
  sleeps.onSleep = nullptr;
  EXPECT_LT(mostUnpumped, 3) << "the store waited without pumping the window";
  EXPECT_LT(pumpsUnpainted, 100) << "the window did not paint while the store waited";
  EXPECT_GT(count.paints, 0);
  EXPECT_TRUE(cursorSeen);
  EXPECT_TRUE(closeRefused);
  EXPECT_GE(steps, 2);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(StoredRemark(), "新的评语");
  w->CaseState().OnStoreWait = nullptr;
}

// A start while another program holds the store locked: the tree says the
// store is not open (no case looks deleted); 刷新显示 opens it once the
// lock is gone, and a store command does the same.
TEST_F(StoreWait, AStoreLockedAtStartOpensOnRefresh) {
  store.SetBusyTimeout(50);
  Hold("BEGIN EXCLUSIVE");
  auto w = Start();
  ASSERT_EQ(Child<QTreeWidget>(*w, "Tree")->topLevelItemCount(), 3);
  EXPECT_EQ(S(Child<QTreeWidget>(*w, "Tree")->topLevelItem(0)->text(0)), TCaseTree::kNotOpened);
  const std::string first = S(Child<QTreeWidget>(*w, "Tree")->topLevelItem(1)->text(0));
  EXPECT_EQ(first, "数据库正被其他程序使用，请稍后再试！");
  EXPECT_EQ(S(Child<QTreeWidget>(*w, "Tree")->topLevelItem(2)->text(0)), TCaseTree::kTryAgain);
  std::vector<int> ids;
  w->GetShownCaseIds(ids);
  EXPECT_TRUE(ids.empty());
  Child<QTreeWidget>(*w, "Tree")->setCurrentItem(Child<QTreeWidget>(*w, "Tree")->topLevelItem(0));
  EXPECT_EQ(w->GetSelectedCaseId(), -1);

  // Still locked: 刷新显示 and a change of view say why and the tree keeps
  // saying so.
  prompter.Clear();
  w->pop_node_kaiClick();
  EXPECT_EQ(MessageTexts(prompter), (std::vector<std::string>{"数据库正被其他程序使用，请稍后再试！"}));
  EXPECT_EQ(S(Child<QTreeWidget>(*w, "Tree")->topLevelItem(1)->text(0)), first);
  prompter.Clear();
  w->ShowStyleClick(w->Action("N28"));
  EXPECT_EQ(MessageTexts(prompter), (std::vector<std::string>{"数据库正被其他程序使用，请稍后再试！"}));
  ASSERT_EQ(Child<QTreeWidget>(*w, "Tree")->topLevelItemCount(), 3);
  EXPECT_EQ(S(Child<QTreeWidget>(*w, "Tree")->topLevelItem(1)->text(0)), first);

  Release();
  prompter.Clear();
  w->pop_node_kaiClick();
  EXPECT_TRUE(MessageTexts(prompter).empty()) << prompter.LastText();
  w->GetShownCaseIds(ids);
  EXPECT_EQ(ids, (std::vector<int>{1}));
  EXPECT_EQ(w->CaseCount, 1);
  w.reset();

  // The next store command opens it too: 模糊查找 finds the case.
  Hold("BEGIN EXCLUSIVE");
  w = Start();
  Release();
  prompter.Clear();
  prompter.PlanText("甲");
  w->CaseState().RunDialog = [](QDialog&) { return int(QDialog::Rejected); };
  w->N31Click();
  w->GetShownCaseIds(ids);
  EXPECT_EQ(ids, (std::vector<int>{1}));
  EXPECT_FALSE(TCaseTree::IsNoticeNode(Child<QTreeWidget>(*w, "Tree")->topLevelItem(0)));
}
