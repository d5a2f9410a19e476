// TFrmMain: the data menu: restore, backup, delete all, compact, import and
// export of the case store.
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/untmain_cases.h"
#include "cases/recordbase.h"
#include "cases/storefiles.h"
#include "cases/ui/casetreeview.h"
#include "cases/ui/untexportclass.h"
#include "platform/prompter.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/richtextbridge.h"

namespace {

// Where the folder browsers start the first time: the desktop, their root,
// or the home folder on a desktop without a folder of its own.
std::string DesktopFolder() {
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (!desktop.isEmpty() && QFileInfo(desktop).isDir()) return S(desktop);
  return S(QDir::homePath());
}

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// "%d年%d月%d日%d时%d分%d秒" of a local time.
std::string TimeName(const QDateTime& t) {
  char s[96];
  std::snprintf(s, sizeof s, "%d年%d月%d日%d时%d分%d秒", t.date().year(), t.date().month(), t.date().day(),
                t.time().hour(), t.time().minute(), t.time().second());
  return s;
}

// A whole-store operation with its progress lines in the remark editor, the
// tree marked busy meanwhile (no other case command starts). The lines
// come as fast as cases are copied (thousands of them in a large store);
// they are shown together, at most every kShowEveryMs, and what is still
// waiting when the operation ends is shown then, so the editor ends with
// every line the operation gave. Unless the program ends afterwards, the
// editor gets the remark back that it held before.
class TProgressInEditor {
 public:
  static constexpr long long kShowEveryMs = 250;

  // editor: the window's remark editor.
  TProgressInEditor(TFrmMain& w, QTextEdit* editor)
      : w_(w), editor_(editor), before_(ReadRichDocument(editor)), modified_(editor->document()->isModified()),
        clock_(w.CaseState().ProgressClock) {
    progress.AddLine = [this](const std::string& line) {
      pending_.push_back(line);
      // The first line at once: the user sees the work begin.
      if (shown_ && Now() - shownAt_ < kShowEveryMs) return;
      Show();
    };
    progress.SetText = [this](const std::string& text) {
      pending_.clear();
      editor_->setPlainText(Q(text));
    };
    if (w_.CaseTree) w_.CaseTree->SetBusy(true);
  }
  ~TProgressInEditor() {
    if (w_.CaseTree) w_.CaseTree->SetBusy(false);
    if (!keep_) {
      Show();
      return;
    }
    ShowRichDocument(editor_, before_);
    editor_->document()->setModified(modified_);
  }
  // The program ends: the progress stays on show.
  void Ending() { keep_ = false; }

  TStoreProgress progress;

 private:
  long long Now() const {
    if (clock_) return clock_();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  // The waiting lines into the editor in one edit, then painted.
  void Show() {
    shown_ = true;
    shownAt_ = Now();
    if (pending_.empty()) return;
    QTextEdit* e = editor_;
    WithoutUndo(e->document(), [&] {
      QTextCursor c(e->document());
      c.movePosition(QTextCursor::End);
      c.beginEditBlock();
      for (const std::string& line : pending_) {
        if (!e->document()->isEmpty()) c.insertBlock();
        c.insertText(Q(line));
      }
      c.endEditBlock();
    });
    pending_.clear();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }

  TFrmMain& w_;
  QTextEdit* editor_;
  RichDocument before_;
  bool modified_;
  std::function<long long()> clock_;
  std::vector<std::string> pending_;
  bool shown_ = false;
  long long shownAt_ = 0;
  bool keep_ = true;
};

}  // namespace

void TFrmMain::EndAfterStoreCommand() {
  TCaseState& st = CaseState();
  st.ProgramEnded = true;
  if (st.EndProgram) st.EndProgram();
  else QCoreApplication::exit(0);
}

void TFrmMain::N1Click() {
  if (RefuseWhileBusy()) return;
  if (!prompter_.Ask("执行此操作将覆盖现有的案例数据，要继续吗？", "注意了", MsgIcon::Warning, true)) return;
  std::optional<std::string> picked =
      prompter_.BrowseFolder("请选择要还原的数据位置：", FileFolders.StartIn(FileKind::Backup, DesktopFolder()));
  if (!picked) return;
  // The backup folder is the item picked: the next dialog shows it among
  // its neighbours.
  FileFolders.UsedFile(FileKind::Backup, *picked);
  const std::string folder = WithSlash(*picked);
  if (!storefiles::IsFile(folder + std::string(DbBaseName) + ".db")) {
    prompter_.Plain("没有要还原的的db数据文件！");
    return;
  }
  if (!storefiles::IsDir(folder + std::string(DbBaseName) + "_f")) {
    prompter_.Plain("没有要还原的评语文件夹！");
    return;
  }
  // The restore replaces the store and the remark folder as a whole once the
  // backup is copied; a failure leaves both as they are.
  MRecordBase& store = *ctx_.recordBase;
  if (store.RestoreData(folder)) {
    // The old remark folder goes while the user reads the messages; what
    // is left of it when the program ends, its next start removes.
    store.RemoveReplacedLater();
    if (!store.ErrorText.empty()) prompter_.Info(store.ErrorText, "提示");
    prompter_.Plain("成功还原，请重新打开软件！");
    EndAfterStoreCommand();
  } else {
    prompter_.Plain(store.ErrorText);
  }
}

void TFrmMain::N2Click() {
  if (RefuseStoreCommand()) return;
  std::optional<std::string> picked =
      prompter_.BrowseFolder("请选择备份位置：", FileFolders.StartIn(FileKind::Backup, DesktopFolder()));
  if (!picked) return;
  FileFolders.UsedFolder(FileKind::Backup, *picked);
  TCaseState& st = CaseState();
  const QDateTime now = st.Clock ? st.Clock() : QDateTime::currentDateTime();
  const std::string folder = WithSlash(*picked) + "墨衡奇门遁甲_备份_" + TimeName(now);
  if (storefiles::Exists(folder)) {
    prompter_.Plain("当前时间的文件夹已经存在，请稍后再备份！");
    return;
  }
  std::error_code ec;
  std::filesystem::create_directory(folder, ec);
  MRecordBase& store = *ctx_.recordBase;
  if (store.BackupData(folder + "/")) {
    store.RemoveReplacedLater();
    prompter_.Plain("成功备份，已保存到" + folder + "/" + "目录下");
  } else {
    std::filesystem::remove(folder, ec);  // only when nothing went into it (a refused store)
    prompter_.Plain(store.ErrorText);
  }
}

void TFrmMain::N7Click() {
  if (RefuseWhileBusy()) return;
  if (!prompter_.Ask("确定要删除所有案例吗？", "删除所有案例", MsgIcon::Warning, true)) return;
  TCaseState& st = CaseState();
  std::string code;
  if (st.DeletionCode) {
    code = st.DeletionCode();
  } else {
    for (int i = 0; i < 4; ++i) code += static_cast<char>('0' + std::rand() % 10);
  }
  std::optional<std::string> typed = prompter_.InputQuery("删除码：" + code + " ", "请输入删除码：      ", "");
  if (!typed) return;
  if (*typed != code) {
    prompter_.Plain("删除码错误，无法删除！");
    return;
  }
  ctx_.recordBase->ClearData();
  // Every case is gone; a folder left in place of a remark file is named.
  if (!ctx_.recordBase->ErrorText.empty()) prompter_.Info(ctx_.recordBase->ErrorText, "提示");
  prompter_.Plain("成功删除所有记录，请重新打开软件！");
  EndAfterStoreCommand();
}

void TFrmMain::N32Click() {
  if (RefuseStoreCommand()) return;
  MRecordBase& store = *ctx_.recordBase;
  if (store.GetMaxId() < 500) {
    prompter_.Plain("案例数据过少，无需整理！");
    return;
  }
  if (!prompter_.Ask("只有数据库案例较多，并且经过频繁删除、修改等操作，才需要整理数据。确定要整理吗？", "整理数据",
                     MsgIcon::Warning, true))
    return;
  int n = 0;
  {
    TProgressInEditor p(*this, RedtPingYu);
    p.Ending();
    n = store.CompactDb(&p.progress);
  }
  if (n <= 0) {
    prompter_.Plain(store.ErrorText);
  } else {
    char msg[96];
    std::snprintf(msg, sizeof msg, " %d 个案例已经整理出来！", n);
    prompter_.Plain(msg);
  }
  EndAfterStoreCommand();
}

void TFrmMain::db1Click() {
  if (RefuseStoreCommand()) return;
  std::optional<std::string> file =
      prompter_.OpenFileName("添加db文件", "all.db (*.db)", FileFolders.StartIn(FileKind::Database, ""));
  if (!file) return;
  FileFolders.UsedFile(FileKind::Database, *file);
  if (!storefiles::IsFile(*file)) {
    prompter_.Plain("不存在这个数据库文件，无法导入！");
    return;
  }
  MRecordBase& store = *ctx_.recordBase;
  int n = 0;
  {
    TProgressInEditor p(*this, RedtPingYu);
    n = store.ImportDb(*file, &p.progress);
    if (n > 0) p.Ending();
  }
  if (n <= 0) {
    prompter_.Plain(store.ErrorText);
    return;
  }
  char msg[256];
  std::snprintf(msg, sizeof msg, "共导入 %d 个案例！", n);
  std::string said = msg;
  // Cases left behind are said, not passed over: the count alone would
  // read as the whole store.
  if (store.ImportSkipped > 0) {
    std::snprintf(msg, sizeof msg, "导入的数据库中另有 %lld 个案例的编号已经损坏（超出 1 到 2147483646），没有导入。",
                  store.ImportSkipped);
    said += msg;
  }
  prompter_.Plain(said + "请重启软件！");
  EndAfterStoreCommand();
}

void TFrmMain::db2Click() {
  if (RefuseStoreCommand()) return;
  MRecordBase& store = *ctx_.recordBase;
  std::vector<std::string> classes;
  store.GetClassList(classes);
  std::vector<std::string> checked;
  bool all = false;
  {
    TFrmExportClass dlg(*ctx_.uiFont, prompter_, this);
    dlg.SetClasses(classes);
    if (ExecCaseDialog(dlg) != QDialog::Accepted) return;
    checked = dlg.CheckedClasses();
    all = dlg.AllChecked();
  }
  std::optional<std::string> picked =
      prompter_.BrowseFolder("请选择存放位置：", FileFolders.StartIn(FileKind::Export, DesktopFolder()));
  if (!picked) return;
  FileFolders.UsedFolder(FileKind::Export, *picked);
  TCaseState& st = CaseState();
  const QDateTime now = st.Clock ? st.Clock() : QDateTime::currentDateTime();
  const std::string folder = WithSlash(*picked);
  const std::string path = folder + "墨衡奇门遁甲_" + TimeName(now) + ".db";
  if (storefiles::Exists(path)) {
    prompter_.Plain("当前时间的数据库文件已经存在，请稍后再导出！");
    return;
  }
  int n = 0;
  {
    TProgressInEditor p(*this, RedtPingYu);
    n = store.ExportDb(path, checked, all, &p.progress);
  }
  if (n <= 0) {
    prompter_.Plain("没有可以导出的案例，或者无法创建导出数据库，导出失败，请重启软件再次试试！");
    return;
  }
  char msg[64];
  std::snprintf(msg, sizeof msg, " %d 个案例文件已经保存到：", n);
  if (prompter_.Ask(msg + path + "，要打开所在文件夹吗？", "打开文件夹", MsgIcon::Information)) {
    const bool opened = st.OpenFolder ? st.OpenFolder(folder)
                                      : QDesktopServices::openUrl(QUrl::fromLocalFile(Q(folder)));
    if (!opened) prompter_.Plain("无法打开文件夹 " + folder);
  }
}
