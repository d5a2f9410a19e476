// TFrmMain: the case commands of the tree and the input panel: saving,
// opening, deleting and moving cases, the views and orders of the tree,
// refreshing, the searches, the class editor and the case loader.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "app/untmain_cases.h"
#include "app/untmain_widgets.h"
#include "cases/casetree.h"
#include "cases/recordbase.h"
#include "cases/remarkfile.h"
#include "cases/ui/casetreeview.h"
#include "cases/ui/formutil.h"
#include "cases/ui/unteditclass.h"
#include "cases/ui/untflei.h"
#include "cases/ui/untsamename.h"
#include "cases/ui/untsearch.h"
#include "common/cleantext.h"
#include "engine/kavroex.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "platform/qt/inputlimit.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/readable.h"
#include "platform/qt/richtextbridge.h"
#include "platform/qt/updown.h"

namespace {

constexpr const char kBusy[] = "请等待案例加载完毕！";
constexpr const char kDefaultRemark[] = "输入自己的评语：";
// What the check of every page after the start says when it finds damage.
constexpr const char kFoundDamaged[] =
    "检查发现案例数据库文件已经损坏，树表上显示的案例可能不全。为了不让它损坏得更多，程序不再写入它："
    "不能保存、删除和移动案例，也不能编辑类别。请用“还原案例数据”从备份还原！";
// Heads of the refusals of a damaged store (the store adds the reason).
constexpr const char kSaveFailed[] = "无法保存案例！";
constexpr const char kDeleteFailed[] = "无法删除案例！";
constexpr const char kMoveFailed[] = "无法修改案例！";
constexpr const char kClassesFailed[] = "无法更新案例类别！";
constexpr const char kShowFailed[] = "无法显示案例！";
constexpr const char kFindFailed[] = "无法查找案例！";

// text, then why in full-width brackets (text alone when why is empty).
std::string WithReasonText(const char* text, const std::string& why) {
  return why.empty() ? std::string(text) : std::string(text) + "（" + why + "）";
}

// A year as the user types it: no year 0, 公元前 negative.
int TypedYear(int y) { return y <= 0 ? y - 1 : y; }

// The window's own events that the case commands need.
class TCaseHook : public QObject {
 public:
  explicit TCaseHook(TFrmMain* window) : window_(window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    // Installed on the window and on the tree's viewport alone.
    if (obj != window_) {
      // The right button works on the node already selected: it opens the
      // popup (through the context menu event) but selects nothing.
      if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
          e->type() == QEvent::MouseButtonDblClick) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) return true;
      }
      return false;
    }
    if (obj == window_) {
      if (e->type() == QEvent::Show && !window_->CaseState().Connected) {
        window_->ConnectCaseCommands();
      } else if (e->type() == QEvent::Close &&
                 (window_->CaseState().Pumping || !window_->CaseLoaderCloseQuery())) {
        // A close while a store wait lets messages run waits for its end.
        e->ignore();
        return true;
      }
    }
    return false;
  }

 private:
  TFrmMain* window_;
};

}  // namespace

TFrmMain::TCaseState::TCaseState(TFrmMain* window) : Hook(new TCaseHook(window)) {}

TFrmMain::TCaseState::~TCaseState() {
  // Nothing the loader reads may go before it ends.
  if (LoadThread) LoadThread->Stop();
}

TFrmMain::TCaseState* TFrmMain::MakeCaseState(TFrmMain* window) { return new TCaseState(window); }
void TFrmMain::FreeCaseState(TCaseState* state) { delete state; }
TCaseSearchCond& TFrmMain::CaseSearchCondOf(TCaseState& state) { return state.SearchCond; }

// ---------------------------------------------------------------------------
// Wiring

void TFrmMain::ConnectCaseCommands() {
  TCaseState& st = CaseState();
  if (st.Connected) return;
  st.Connected = true;
  auto wire = [this](const char* name, void (TFrmMain::*handler)()) {
    if (QAction* a = Action(name)) {
      a->setEnabled(true);
      connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    }
  };
  wire("mnuF_save", &TFrmMain::mnuF_saveClick);
  wire("pop_ming_pai", &TFrmMain::pop_ming_paiClick);
  wire("pop_ming_delete", &TFrmMain::pop_ming_deleteClick);
  wire("N24", &TFrmMain::N24Click);
  wire("N31", &TFrmMain::N31Click);
  wire("pop_search", &TFrmMain::pop_searchClick);
  wire("pop_s_full", &TFrmMain::pop_s_fullClick);
  wire("pop_node_kai", &TFrmMain::pop_node_kaiClick);
  wire("N1", &TFrmMain::N1Click);
  wire("N2", &TFrmMain::N2Click);
  wire("N7", &TFrmMain::N7Click);
  wire("N32", &TFrmMain::N32Click);
  wire("db1", &TFrmMain::db1Click);
  wire("db2", &TFrmMain::db2Click);
  if (QAction* count = Action("pMenuRecord")) count->setEnabled(true);
  if (pMenuShowStyle) {
    for (QAction* a : pMenuShowStyle->actions()) {
      if (a->isSeparator()) continue;
      a->setEnabled(true);
      connect(a, &QAction::triggered, this, [this, a] { ShowStyleClick(a); });
    }
  }
  if (SbtoSave) {
    SbtoSave->setEnabled(true);
    connect(SbtoSave, &QToolButton::clicked, this, [this] { SbtoSaveClick(); });
  }
  if (BtoNew) {
    BtoNew->setEnabled(true);
    connect(BtoNew, &QPushButton::clicked, this, [this] { BtoNewClick(); });
  }
  if (Tree) {
    Tree->viewport()->installEventFilter(st.Hook.get());
    connect(Tree, &QTreeWidget::itemDoubleClicked, this, [this] { pop_ming_paiClick(); });
    // The popup acts on the node already selected; 移动到 is filled for it.
    Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
      TreeMouseDown(Qt::RightButton);
      if (PopShiLi) PopShiLi->popup(Tree->viewport()->mapToGlobal(pos));
    });
  }
}

bool TFrmMain::RefuseWhileBusy() {
  if (!CaseTree || !ctx_.recordBase) return true;
  if (!CaseTree->Busy()) return false;
  prompter_.Plain(kBusy);
  return true;
}

bool TFrmMain::ReopenCaseStore() {
  TCaseState& st = CaseState();
  if (st.StoreOpen) return true;
  if (!CaseTree || !ctx_.recordBase) return false;
  MRecordBase& store = *ctx_.recordBase;
  const int opened = store.OpenBase(ctx_.appDir + "dat/" + std::string(DbBaseName) + ".db", true, ctx_.appDir);
  // On a failure ErrorText says why; on a success it says what the old case
  // file's conversion did.
  if (opened != 0) prompter_.Plain(store.ErrorText);
  if (opened < 0) {
    // An empty tree would look as if every case were gone.
    CaseTree->ShowNotOpened(store.ErrorText);
    return false;
  }
  st.StoreOpen = true;
  st.DamageShown = false;
  if (!store.OpenNotice.empty()) prompter_.Plain(store.OpenNotice);
  // What the opening did not read, off this thread: the window is usable
  // meanwhile.
  StartStoreCheck();
  // The newest cases, at most kStartCases, from the highest id down.
  std::vector<int> ids;
  if (store.GetMaxId() > 0 && !store.ReadCaseIds(ids, true, TCaseState::kStartCases)) {
    const std::string why = WithReasonText(kShowFailed, store.ErrorText);
    prompter_.Plain(why);
    if (store.Damaged()) {
      ShowStoreDamage();
      return false;
    }
    st.StoreOpen = false;
    CaseTree->ShowNotOpened(why);
    return false;
  }
  if (!LoadTree(ids)) {
    if (store.Damaged()) return false;  // the tree says so
    // Held again before its cases could be read.
    st.StoreOpen = false;
    CaseTree->ShowNotOpened(store.ErrorText);
    return false;
  }
  return true;
}

bool TFrmMain::RefuseStoreCommand() {
  if (RefuseWhileBusy() || !ReopenCaseStore()) return true;
  TakeStoreCheck();  // a verdict that came during a fill
  return false;
}

void TFrmMain::StartStoreCheck() {
  TCaseState& st = CaseState();
  const MRecordBase& store = *ctx_.recordBase;
  if (!st.Checker) st.Checker = std::make_unique<TStoreChecker>();
  st.CheckTaken = false;
  const int generation = ++st.CheckGeneration;
  st.Checker->Start(store.DbPath, store.ProgramDir, [this, generation] {
    // On the checker's thread: only the hand-over is queued to the window.
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
          if (generation == CaseState().CheckGeneration) TakeStoreCheck();
        },
        Qt::QueuedConnection);
  });
}

bool TFrmMain::StoreCheckTaken() const { return caseState_->CheckTaken; }

void TFrmMain::TakeStoreCheck() {
  TCaseState& st = CaseState();
  if (st.CheckTaken || !st.Checker || st.Checker->Running()) return;
  // A fill or a store wait lets messages run: the verdict waits for its
  // end (LoadTree and every command take it then).
  if (st.Pumping || (CaseTree && CaseTree->Busy() && !st.Loading)) return;
  st.CheckTaken = true;
  const TStoreCheckResult result = st.Checker->Wait();
  // A check that could not run says nothing: each read and write says what
  // it meets.
  if (!result.damaged) return;
  ctx_.recordBase->MarkDamaged();
  // The tree first: behind the message it no longer shows fewer cases.
  const bool said = st.DamageShown;
  ShowStoreDamage();
  if (!said) prompter_.Plain(kFoundDamaged);
}

bool TFrmMain::RefuseDamagedStore(const char* failText, bool waitForCheck) {
  TCaseState& st = CaseState();
  MRecordBase& store = *ctx_.recordBase;
  if (waitForCheck && !st.CheckTaken && st.Checker) {
    const bool damagedBefore = st.DamageShown;
    if (st.Checker->Running()) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      st.Checker->Wait();
      QApplication::restoreOverrideCursor();
    }
    TakeStoreCheck();
    // The verdict just said what is refused.
    if (!damagedBefore && st.DamageShown) return true;
  }
  if (!store.RefuseDamaged(failText)) return false;
  prompter_.Plain(store.ErrorText);
  ShowStoreDamage();
  return true;
}

void TFrmMain::ShowStoreDamage() {
  TCaseState& st = CaseState();
  if (!CaseTree || !ctx_.recordBase->Damaged()) return;
  if (st.Loading) StopCaseLoader();
  st.DamageShown = true;
  CaseTree->ShowDamaged();
}

void TFrmMain::StoreWaits(bool waiting) {
  TCaseState& st = CaseState();
  if (!waiting) {
    if (st.WaitCursor) QApplication::restoreOverrideCursor();
    st.WaitCursor = false;
    return;
  }
  if (!st.WaitCursor) QApplication::setOverrideCursor(Qt::WaitCursor);
  st.WaitCursor = true;
  if (st.Pumping) return;
  // Paints and the window system's messages run; what the user types or
  // clicks waits for the store, and a close is refused meanwhile.
  ++st.Pumping;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (st.OnStoreWait) st.OnStoreWait();
  --st.Pumping;
}

int TFrmMain::ExecCaseDialog(QDialog& dlg) {
  TCaseState& st = CaseState();
  return st.RunDialog ? st.RunDialog(dlg) : dlg.exec();
}

bool TFrmMain::LoadTree(const std::vector<int>& ids) {
  if (!CaseTree) return false;
  CaseTree->TreeShowStyle = TreeShowStyle;
  CaseTree->TreeSort = TreeSort;
  CaseTree->SurnameOrder = SurnameOrder.empty() ? GetBaiJiaXing() : SurnameOrder;
  if (RefuseDamagedStore(kShowFailed, false)) return false;
  // Cases that cannot be read now leave the tree as it was, and say why;
  // a damaged page met on the way puts the damage in the tree's place.
  const bool loaded = CaseTree->LoadTree(ids);
  if (!loaded) prompter_.Plain(ctx_.recordBase->ErrorText);
  ShowStoreDamage();
  TakeStoreCheck();
  return loaded && !ctx_.recordBase->Damaged();
}

void TFrmMain::GetShownCaseIds(std::vector<int>& ids) const {
  ids.clear();
  if (CaseTree) CaseTree->GetShownCaseIds(ids);
}

int TFrmMain::GetSelectedCaseId() const { return CaseTree ? CaseTree->GetSelectedCaseId() : -1; }

void TFrmMain::SetSaveButton(bool stored) {
  SbtoSave->setText(Q(stored ? "存旧" : "存新"));
  // A skin is a style sheet and sets the buttons' text colour over any
  // palette, so under a skin the button's own sheet (which comes before the
  // skin's) gives 存旧 its blue. Without a skin the palette alone colours
  // it: a sheet would draw the button by the style sheet's rules, a few
  // pixels taller, and move the whole input panel. The sheet goes first:
  // taking one off gives the button back the palette it had when the sheet
  // came on, which would undo a palette set before.
  const bool skinned = !qApp->styleSheet().isEmpty();
  SbtoSave->setStyleSheet(QString());
  // The face the skin or the desktop gives the button (a skin's background
  // reaches the palette as the button is polished): the blue is one that
  // reads on it, pure blue on a light face, a lighter blue on a dark one;
  // the black of 存新 turns white on a dark face without a skin.
  SbtoSave->ensurePolished();
  const QColor face = SbtoSave->palette().color(QPalette::Button);
  const QColor blue = ReadableAccent(QColor(0, 0, 255), face);
  if (stored && skinned) SbtoSave->setStyleSheet(QStringLiteral("QToolButton { color: %1; }").arg(blue.name()));
  QPalette p = SbtoSave->palette();
  p.setColor(QPalette::ButtonText, stored ? blue : ReadableText(QColor(0, 0, 0), face));
  SbtoSave->setPalette(p);
}

// ---------------------------------------------------------------------------
// Remarks

std::string TFrmMain::GetRemarkText() const { return RemarkPlainText(ReadRichDocument(RedtPingYu)); }

bool TFrmMain::SaveRemarkTo(const std::string& path, std::string& error) {
  return WriteRemarkFile(path, ReadRichDocument(RedtPingYu), false, &error);
}

// ---------------------------------------------------------------------------
// Saving, new, opening, deleting, moving

TFrmMain::TSaveResult TFrmMain::SaveCase(const char* failNote) {
  if (RefuseStoreCommand()) return TSaveResult::Failed;
  // The edit stays in the window; the note says what else it is kept for.
  if (RefuseDamagedStore(kSaveFailed, true)) return TSaveResult::Failed;
  MRecordBase& store = *ctx_.recordBase;
  const auto withNote = [failNote](const std::string& why) { return failNote ? why + "\n\n" + failNote : why; };
  const auto failed = [&](const std::string& why) {
    prompter_.Plain(withNote(why));
    return TSaveResult::Failed;
  };
  if (!session_.PanValid()) {
    prompter_.Message(withNote("请先排一个正确的盘后再保存"), "提示", MsgIcon::Information, MsgButtons::Ok);
    return TSaveResult::Failed;
  }
  const MRecordBase::RemarkWriter writeRemark = [this](const std::string& path, std::string& error) {
    return SaveRemarkTo(path, error);
  };
  TRecordData& rec = session_.CurRecord();
  if (session_.CurCaseStored()) {
    if (!prompter_.Ask("要修改“" + session_.SavedRecord().name.Str() + "”这条记录吗？", "提示",
                       MsgIcon::Information))
      return TSaveResult::Declined;
    rec.remarkText = GetRemarkText();
    // An empty path: the stored remark name could not be used, and the case
    // gets a new one.
    std::string path = session_.CurRemarkPath();
    const bool saved = store.ModifyCase(session_.CurCaseId(), rec, writeRemark, path);
    if (!path.empty()) session_.SetRemarkPath(path);
    if (!saved) return failed(store.ErrorText);
    RedtPingYu->document()->setModified(false);
    session_.StoredEdit();
    if (QTreeWidgetItem* node = CaseTree->FindCaseNode(session_.CurCaseId())) {
      node->setText(0, Q(GetCaseCaption(rec)));
      if (node->parent()) node->parent()->setExpanded(true);
      prompter_.Plain("已保存编辑后的案例。");
    }
    return TSaveResult::Saved;
  }

  // A store whose ids are used up is said so before the class is asked for.
  if (!store.CanAddCase()) return failed(store.ErrorText);
  std::vector<std::string> classes;
  store.GetClassList(classes);
  std::string chosen;
  {
    TFrmFenLei dlg(*ctx_.uiFont, prompter_, this);
    dlg.SetClasses(classes);
    if (ExecCaseDialog(dlg) != QDialog::Accepted) return TSaveResult::Declined;
    chosen = dlg.FenLei;
  }
  rec.className = chosen;
  rec.remarkText = GetRemarkText();
  std::string path;
  const int id = store.AddCase(rec, writeRemark, path);
  if (id < 0) return failed(store.ErrorText);
  session_.StoredAsNew(id, path);
  SetCaseCount(CaseCount + 1);
  QTreeWidgetItem* parent = nullptr;
  if (TreeShowStyle == 0) {
    parent = CaseTree->FindClassNode(rec.className);
    if (!parent) parent = CaseTree->AddClassNode(rec.className);
  }
  QTreeWidgetItem* node = CaseTree->AddCaseNode(parent, GetCaseCaption(rec), id);
  if (parent) parent->setExpanded(true);
  // The case just stored is the one shown: its node is the selected one.
  Tree->setCurrentItem(node);
  Tree->scrollToItem(node);
  RedtPingYu->document()->setModified(false);
  SetSaveButton(true);
  return TSaveResult::Saved;
}

void TFrmMain::BtoNewClick() {
  if (!prompter_.Ask("确定要开始建立一个新案例吗?这将清除现有评语！", "新建", MsgIcon::Information)) return;
  // A save asked for that fails keeps the edit in the window.
  if (session_.CurCaseStored() && RedtPingYu->document()->isModified() &&
      prompter_.Ask("当前评语文本已改变，要保存吗？", "提示", MsgIcon::Warning) &&
      SaveCase() == TSaveResult::Failed)
    return;
  session_.ForgetStoredCase();
  RedtKavro->clear();
  // A new remark starts in the editor's own face, size and colour: the text
  // of a plain-text fill takes the format at the cursor, which after an
  // opened case is that case's first character.
  RedtPingYu->clear();
  RedtPingYu->setCurrentCharFormat(QTextCharFormat());
  RedtPingYu->setPlainText(Q(kDefaultRemark));
  RedtPingYu->document()->setModified(false);
  session_.ForgetCast();
  SetSaveButton(false);
  MeoInfo->clear();
  ImgKavro->Clear();
  CboCustom->setCurrentIndex(0);
}

void TFrmMain::FillInputPanel(const TRecordData& r) {
  (r.lunar ? Rdonl : Rdogl)->setChecked(true);
  Chkrun->setChecked(r.leap != 0);
  UpDyear->SetPosition(r.year);
  TInputLimit::Fill(EdtYear, QString::number(TypedYear(r.year)));
  auto pick = [](QComboBox* c, int row) {
    if (row >= 0 && row < c->count()) c->setCurrentIndex(row);
  };
  pick(cbom, r.month - 1);
  pick(cbod, r.day - 1);
  pick(cbos, r.hour);
  pick(cbomin, r.minute);
  pick(cbodiZ, r.province);
  cbodiZClick();
  cbodiC->setCurrentIndex(r.city >= 0 && r.city < cbodiC->count() ? r.city : 0);
  TInputLimit::Fill(EdtName, Q(r.name.View()));
  // The input panel stores the birth year as typed; it reads back the same.
  TInputLimit::Fill(LedtShengNian, QString::number(r.birthYear));
  TInputLimit::Fill(LedtEvent, Q(r.matter.View()));
  pick(CboPanJu, r.juMethod);
  pick(CboZhuanFei, r.zhuanFei);
  if (r.family == kFamilyManual) {
    if (r.manualJu <= 20) pick(CboCustom, r.manualJu);
    CboPanShi->setCurrentIndex(CboPanShi->count() - 1);
  } else {
    pick(CboPanShi, r.family);
  }
  CboPanShiClick();
}

void TFrmMain::pop_ming_paiClick() {
  if (RefuseStoreCommand()) return;
  MRecordBase& store = *ctx_.recordBase;
  const int id = GetSelectedCaseId();
  if (id == -1) return;
  TRecordData rec;
  store.ErrorText.clear();
  if (!store.GetRecord(id, rec)) {
    // No case of that id says nothing; one that cannot be read says why.
    if (!store.ErrorText.empty()) {
      prompter_.Plain(WithReasonText("无法打开案例！", store.ErrorText));
      ShowStoreDamage();
    }
    return;
  }
  // A store from elsewhere may hold a name, matter or place over several
  // lines: the case is shown, cast and saved again with each on one line, as
  // the input panel's fields hold it. Until it is saved the store keeps its own.
  rec.name = OneLineText(rec.name.View());
  rec.matter = OneLineText(rec.matter.View());
  rec.place = OneLineText(rec.place.View());
  // The remark is read before anything changes: one too long for the remark
  // editor leaves the window and the remark file as they were.
  const QFont pf = RedtPingYu->font();
  TShownRemark remark = RemarkToShow(store, rec, S(pf.family()), pf.pointSize() > 0 ? pf.pointSize() : 9,
                                     [this](const RichDocument& d) { return FitsTextEdit(RedtPingYu, d); });
  if (remark.from == TShownRemark::From::TooLong) {
    prompter_.Info(remark.message);
    return;
  }
  // A save asked for that fails keeps the edit and the case shown.
  if (session_.CurCaseStored() && RedtPingYu->document()->isModified() &&
      prompter_.Ask("当前记录文本已改变，要保存吗？", "提示", MsgIcon::Warning) &&
      SaveCase() == TSaveResult::Failed)
    return;
  session_.TakeStoredCase(id, rec, remark.path);
  FillInputPanel(rec);
  RedtPingYu->clear();
  ShowRichDocument(RedtPingYu, remark.doc);
  RedtPingYu->document()->setModified(false);

  session_.ForgetCast();
  if (CastCurRecord()) {
    RedtPingYu->document()->setModified(false);
    SetSaveButton(true);
  }
}

void TFrmMain::pop_ming_deleteClick() {
  if (RefuseStoreCommand() || RefuseDamagedStore(kDeleteFailed, true)) return;
  MRecordBase& store = *ctx_.recordBase;
  const int id = GetSelectedCaseId();
  if (id == -1) {
    prompter_.Plain("请先选择一个案例！");
    return;
  }
  QTreeWidgetItem* node = Tree->selectedItems().first();
  const std::string text = S(node->text(0));
  const std::string name = text.substr(0, text.find(' '));
  if (!prompter_.Ask("确定要删除“" + name + "”这个案例吗？", "注意", MsgIcon::Warning, true)) return;
  std::string remark;
  const bool shown = session_.Shows(id);
  if (shown) {
    if (!prompter_.Ask("确定要删除当前正在查看的案例吗？", "提示", MsgIcon::Warning)) return;
    remark = session_.CurRemarkPath();
  } else {
    TRecordData rec;
    if (store.GetRecord(id, rec)) store.RemarkPath(rec.remarkFile, remark);
  }
  // The case first: the chart, its remark file and its node go only once
  // the store has let it go. A case gone whose remark file stayed is gone
  // all the same (the next start removes the file).
  bool gone = false;
  if (!store.DeleteCase(id, remark, &gone)) {
    prompter_.Plain(store.ErrorText);
    if (!gone) return;
  }
  if (shown) {
    RedtKavro->clear();
    session_.ForgetCast();
    session_.ForgetStoredCase();
    SetSaveButton(false);
  }
  delete node;
  SetCaseCount(CaseCount - 1);
}

void TFrmMain::TreeMouseDown(int button) {
  if (button != Qt::RightButton || !pop_ming_move || !CaseTree) return;
  pop_ming_move->clear();
  if (TreeShowStyle != 0) return;
  QList<QTreeWidgetItem*> sel = Tree->selectedItems();
  if (sel.isEmpty() || TCaseTree::NodeLevel(sel.first()) != 1) return;
  const std::string own = TCaseTree::ClassNodeName(sel.first()->parent());
  std::vector<std::string> names;
  std::vector<QTreeWidgetItem*> nodes;
  CaseTree->GetClassNodes(names, nodes);
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == own) continue;
    // The item shows the class as its node does, with no hot key; it files
    // the case under the class as stored.
    QString caption = Q(OneLineText(names[i]));
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* a = pop_ming_move->addAction(caption);
    a->setData(Q(names[i]));
    a->setProperty("Tag", static_cast<int>(i));
    connect(a, &QAction::triggered, this, [this, a] { MoveToClassClick(a); });
  }
}

void TFrmMain::MoveToClassClick(QAction* item) {
  if (RefuseStoreCommand() || RefuseDamagedStore(kMoveFailed, true)) return;
  if (!item || TreeShowStyle != 0) return;
  QList<QTreeWidgetItem*> sel = Tree->selectedItems();
  if (sel.isEmpty() || TCaseTree::NodeLevel(sel.first()) != 1) return;
  QTreeWidgetItem* node = sel.first();
  MRecordBase& store = *ctx_.recordBase;
  const int id = TCaseTree::GetNodeCaseId(node);
  const std::string cls = S(item->data().toString());
  TRecordData rec;
  if (!store.GetRecord(id, rec)) {
    prompter_.Plain(store.ErrorText);
    return;
  }
  rec.className = cls;
  if (!store.ModifyRecord(id, rec)) {
    prompter_.Plain(store.ErrorText);
    return;
  }
  // The case shown keeps its new class when it is saved again.
  if (session_.Shows(id)) session_.SetClassName(cls);
  if (QTreeWidgetItem* target = CaseTree->FindClassNode(cls)) {
    QTreeWidgetItem* parent = node->parent();
    parent->takeChild(parent->indexOfChild(node));
    target->addChild(node);
  }
}

// ---------------------------------------------------------------------------
// Views and refresh

void TFrmMain::ShowStyleClick(QAction* item) {
  static const char* const kStyles[] = {"N25", "N26"};
  static const char* const kSorts[] = {"N28", "N29", "az1", "za1", "N30"};
  auto mark = [this] {
    if (QAction* a = Action(kStyles[TreeShowStyle == 1 ? 1 : 0])) a->setChecked(true);
    if (QAction* a = Action(kSorts[TreeSort >= 1 && TreeSort <= 4 ? TreeSort - 1 : 4])) a->setChecked(true);
  };
  if (RefuseWhileBusy()) {
    mark();  // the clicked item keeps its old mark
    return;
  }
  if (item) item->setChecked(true);
  std::vector<int> ids;
  GetShownCaseIds(ids);
  for (int i = 0; i < 2; ++i)
    if (QAction* a = Action(kStyles[i]); a && a->isChecked()) TreeShowStyle = i;
  for (int i = 0; i < 5; ++i)
    if (QAction* a = Action(kSorts[i]); a && a->isChecked()) TreeSort = (i + 1) % 5;
  // A store that could not be opened is opened now, and its newest cases
  // come in the new view; while it still cannot, the tree keeps saying so.
  if (!CaseState().StoreOpen) {
    ReopenCaseStore();
    return;
  }
  LoadTree(ids);
}

void TFrmMain::pop_node_kaiClick() {
  if (RefuseWhileBusy()) return;
  // A store that could not be opened is opened now, with the newest cases.
  if (!CaseState().StoreOpen) {
    ReopenCaseStore();
    return;
  }
  std::vector<int> ids;
  GetShownCaseIds(ids);
  LoadTree(ids);
}

void TFrmMain::RefreshCurrentCase() {
  if (!session_.CurCaseStored()) return;
  MRecordBase& store = *ctx_.recordBase;
  TRecordData rec;
  store.ErrorText.clear();
  if (store.GetRecord(session_.CurCaseId(), rec)) {
    session_.SetClassName(rec.className);
  } else if (store.ErrorText.empty()) {
    // Deleted with its class: a save stores it anew.
    session_.ForgetStoredCase();
    SetSaveButton(false);
  }
}

void TFrmMain::N24Click() {
  if (RefuseStoreCommand() || RefuseDamagedStore(kClassesFailed, true)) return;
  bool changed = false;
  {
    TFrmEditClass dlg(*ctx_.uiFont, prompter_, *ctx_.recordBase, this);
    ExecCaseDialog(dlg);
    dlg.FormClose();
    changed = dlg.Changed();
  }
  if (!changed) return;
  RefreshCurrentCase();
  std::vector<int> ids;
  GetShownCaseIds(ids);
  LoadTree(ids);
}

// ---------------------------------------------------------------------------
// The case loader

void TFrmMain::pop_s_fullClick() {
  if (RefuseStoreCommand() || RefuseDamagedStore(kShowFailed, false)) return;
  MRecordBase& store = *ctx_.recordBase;
  const int last = store.GetMaxId();
  if (last == 0) {
    prompter_.Plain("没有记录，无从查找。");
    return;
  }
  TCaseState& st = CaseState();
  if (!st.LoadThread) st.LoadThread = std::make_unique<TCaseLoader>();
  st.LoadThread->Join();  // the previous loader, long finished
  StopLoading = false;
  setWindowTitle(Q("加载....."));
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  CaseTree->SetBusy(true);
  st.Loading = true;
  const int generation = ++st.Generation;
  TCaseLoadRequest req;
  req.dbPath = store.DbPath;
  req.programDir = store.ProgramDir;
  req.lastId = last;
  req.sort = TreeSort;
  req.surnameText = SurnameOrder.empty() ? GetBaiJiaXing() : SurnameOrder;
  st.LoadThread->Start(std::move(req), [this, generation](std::unique_ptr<TCaseLoadResult> r) {
    // On the loader's thread: only the hand-over is queued to the window.
    std::shared_ptr<TCaseLoadResult> result(std::move(r));
    QMetaObject::invokeMethod(
        this,
        [this, generation, result] {
          TCaseState& s = CaseState();
          if (generation != s.Generation || !s.Loading) return;  // stopped meanwhile
          s.Loading = false;
          s.LoadThread->Join();
          if (!result->ok) {
            CaseTree->SetBusy(false);
            setWindowTitle(Q(kTitle));
            prompter_.Plain(result->error);
            if (result->damaged) ctx_.recordBase->MarkDamaged();
            ShowStoreDamage();
            TakeStoreCheck();
            return;
          }
          CaseTree->TreeShowStyle = TreeShowStyle;
          CaseTree->FillTree(std::move(result->items), result->classes);
          TakeStoreCheck();
          if (PendingWindowState != -1) {
            setWindowState(PendingWindowState == 1   ? Qt::WindowMinimized
                           : PendingWindowState == 2 ? Qt::WindowMaximized
                                                     : Qt::WindowNoState);
            PendingWindowState = -1;
          }
        },
        Qt::QueuedConnection);
  });
}

void TFrmMain::StopCaseLoader() {
  TCaseState& st = CaseState();
  StopLoading = true;
  if (st.LoadThread) st.LoadThread->Stop();
  if (st.Loading) {
    st.Loading = false;
    ++st.Generation;  // a hand-over already queued is dropped
    if (CaseTree) CaseTree->SetBusy(false);
    setWindowTitle(Q(kTitle));
  }
}

bool TFrmMain::CaseLoaderCloseQuery() {
  TCaseState& st = CaseState();
  if (!st.Loading) return true;
  if (!prompter_.Ask("是否停止显示案例？", "显示案例", MsgIcon::Warning)) {
    prompter_.Plain(kBusy);
    return false;
  }
  StopCaseLoader();
  return true;
}

// ---------------------------------------------------------------------------
// Searches

void TFrmMain::SplitKeywords(const std::string& text, std::vector<std::string>& list) {
  list.clear();
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t b = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > b) list.push_back(text.substr(b, i - b));
  }
}

void TFrmMain::N31Click() {
  if (RefuseStoreCommand() || RefuseDamagedStore(kFindFailed, false)) return;
  std::optional<std::string> typed = prompter_.InputQuery(
      "模糊查找", "请输入要查找的关键字（姓名、地址、类别、年-月-日-时、评语）：            ", "");
  if (!typed) return;
  const std::string text = caseui::TrimText(Q(*typed));
  if (text.empty()) return;
  std::vector<std::string> keywords;
  SplitKeywords(text, keywords);
  std::vector<int> ids;
  if (!ctx_.recordBase->FindText(keywords, ids)) {
    prompter_.Plain(WithReasonText(kFindFailed, ctx_.recordBase->ErrorText));
    ShowStoreDamage();
    return;
  }
  if (ids.empty()) {
    prompter_.Plain("没有符合的案例！");
    return;
  }
  ShowFoundCases(ids);
}

void TFrmMain::pop_searchClick() {
  if (RefuseStoreCommand() || RefuseDamagedStore(kFindFailed, false)) return;
  TFrmSearch dlg(*ctx_.uiFont, prompter_, *ctx_.recordBase, this);
  dlg.Cond = &CaseSearchCond;
  ExecCaseDialog(dlg);
  ShowStoreDamage();  // the search met a damaged page (the dialog said so)
  if (dlg.Tag == 1 && !ctx_.recordBase->Damaged()) ShowFoundCases(dlg.FoundIds);
}

void TFrmMain::ShowFoundCases(std::vector<int>& ids) {
  MRecordBase& store = *ctx_.recordBase;
  std::vector<std::string> lines;
  std::vector<int> lineIds;
  std::string failed;  // why a found case could not be read
  if (store.OpenDb()) {
    TRecordData rec;
    for (int id : ids) {
      // Name, class and the date: all a line shows.
      constexpr MRecordBase::ColumnMask kLine = MRecordBase::ColumnBit(1) | MRecordBase::ColumnBit(3) |
                                                MRecordBase::ColumnBit(4) | MRecordBase::ColumnBit(5);
      store.ErrorText.clear();
      if (!store.GetFieldsNoOpen(id, kLine, rec)) {
        if (store.ErrorText.empty()) continue;  // deleted meanwhile
        failed = store.ErrorText;
        break;
      }
      std::string line = rec.name.Str();
      const size_t bytes = GbkByteLength(line);
      if (bytes < 8) line.append(8 - bytes, ' ');
      char date[48];
      std::snprintf(date, sizeof date, " %04d-%02d-%02d ", TypedYear(rec.year), rec.month, rec.day);
      lines.push_back(line + date + rec.className);
      lineIds.push_back(id);
    }
    store.CloseDb();
  }
  // A list short of cases that could not be read would pass for the whole.
  if (!failed.empty()) {
    prompter_.Plain(WithReasonText(kFindFailed, failed));
    ShowStoreDamage();
    return;
  }
  int chosen = -1;
  std::vector<int> shown;
  {
    TFrmSameName dlg(*ctx_.uiFont, prompter_, this);
    dlg.SetCases(lines, lineIds);
    if (ExecCaseDialog(dlg) != QDialog::Accepted) return;
    chosen = dlg.SelectedId();
    if (!dlg.ChkClear->isChecked()) GetShownCaseIds(shown);
    if (!dlg.ChkShow->isChecked()) ids = {chosen};
  }
  QTreeWidgetItem* node = MergeShownCases(shown, ids, chosen);
  if (node) {
    Tree->setFocus();
    Tree->setCurrentItem(node);
    pop_ming_paiClick();
  }
}

QTreeWidgetItem* TFrmMain::MergeShownCases(std::vector<int> shown, const std::vector<int>& found, int id) {
  if (shown.empty()) {
    LoadTree(found);
  } else {
    for (int f : found)
      if (std::find(shown.begin(), shown.end(), f) == shown.end()) shown.push_back(f);
    LoadTree(shown);
  }
  return CaseTree ? CaseTree->FindCaseNode(id) : nullptr;
}
