// Operations on the case store as a whole: backup, restore, delete all,
// import, export and compaction.
//
// None of them may lose the current data when it fails: sources are opened
// read-only and checked first, results are built beside the live files (a
// ".part" database, a staging remark folder) and renamed into place as the
// last step, and the cases copied between two stores go in one transaction.
#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <thread>

#include "cases/recordbase.h"
#include "cases/recordsql.h"
#include "cases/remarkfile.h"
#include "cases/storefiles.h"
#include "cases/storetxn.h"
#include "common/cleantext.h"

namespace fsx = storefiles;
using recordsql::kRemarkWriteFailed;
using recordsql::StoreReason;
using recordsql::WithReason;

namespace {

constexpr const char kCopyDbFailed[] = "无法复制db文件！";
constexpr const char kMakeRemarkFolderFailed[] = "无法创建目的评语文件夹！";
constexpr const char kNoRemarkFiles[] = "找不到评语文件！";
constexpr const char kCopyRemarkFailed[] = "无法复制评语文件！";
constexpr const char kMarkerFailed[] = "无法写入备份标记文件！";
constexpr const char kNoSourceDb[] = "没有源db文件！";
constexpr const char kNoSourceRemarkFolder[] = "没有源评语文件夹！";
constexpr const char kNoSourceRemarkFiles[] = "找不到源评语文件！";
constexpr const char kBackupUnfinished[] = "这个备份没有完成（找不到备份标记文件save.txt），无法还原！请重新备份。";
constexpr const char kPutInPlaceFailed[] = "无法把新的备份放到目的文件夹里！";
constexpr const char kImportOpenFailed[] = "无法打开导入的数据库文件！";
constexpr const char kImportFailed[] = "无法导入案例！";
constexpr const char kCompactFailed[] = "无法整理数据！";
constexpr const char kImportWrongType[] = "不是相同的数据库类型，无法导入！";
constexpr const char kImportSelf[] = "不能导入正在使用的案例数据库！";
constexpr const char kImportEmpty[] = "导入的数据库文件中没有案例！";
constexpr const char kImportReadFailed[] = "无法读取导入的案例！";
constexpr const char kReadFailed[] = "无法读取案例！";
constexpr const char kRemarkSyncFailed[] = "无法把评语文件写到磁盘上！";
constexpr const char kBackupIntoStore[] = "不能备份到案例数据所在的文件夹！";
constexpr const char kNoteFailed[] = "无法在数据文件夹里写入操作记录文件！";
constexpr const char kExportExists[] = "导出的数据库文件已经存在！";
constexpr const char kExportNone[] = "没有可以导出的案例！";
constexpr const char kCompactNone[] = "没有可以整理的案例！";
constexpr const char kRenameFailed[] = "无法更改文件名！";
constexpr const char kCompactLeftover[] = "无法删除上次整理留下的文件：";
constexpr const char kStoreInUse[] = "数据库正被其他程序使用，请稍后再试！";
constexpr const char kBackupDamaged[] = "案例数据库文件已经损坏，无法备份！";
constexpr const char kRestoreDamaged[] = "备份的数据库文件已经损坏，无法还原！";
constexpr const char kImportDamaged[] = "导入的数据库文件已经损坏，无法导入！";
constexpr const char kRestoreForeign[] = "备份里的数据库文件不是案例数据库（数据库的结构与案例数据库的不符），无法还原！";
constexpr const char kImportForeign[] = "导入的数据库文件不是案例数据库（数据库的结构与案例数据库的不符），无法导入！";

constexpr const char kRemarkFoldersLeft[] = "评语文件夹里这些与评语文件同名的文件夹不是空的，程序没有删除它们：";

constexpr const char kBackupMarker[] = "save.txt";
constexpr const char kPart[] = ".part";

void AddMissing(std::vector<std::string>& list, const std::string& name) {
  for (const std::string& s : list)
    if (s == name) return;
  list.push_back(name);
}

// An imported case's texts as the program's own saves hold them: the name,
// matter and place on one line, as the input panel's fields take them, and
// the class name cleaned as the class editor cleans what the user types (no
// control character, no blank: the class list is blank-separated), uncut.
// A class that cleans to nothing goes under the default class, as a blank
// one does when read.
void CleanImported(TRecordData& rec) {
  rec.name = OneLineText(rec.name.View());
  rec.matter = OneLineText(rec.matter.View());
  rec.place = OneLineText(rec.place.View());
  CleanText(rec.className, 0);
  if (IsBlankText(rec.className)) rec.className = "临时保存";
}

// One progress line whenever the percent of the last id is a multiple of
// ten (0 included, so a run of equal percents gives a run of lines).
void Progress(TStoreProgress* p, const char* lead, long long done, long long last) {
  if (!p || !p->AddLine || last <= 0) return;
  long long percent = done * 100 / last;
  if (percent % 10 == 0) p->AddLine(std::string(lead) + std::to_string(percent) + "％");
}

void Finished(TStoreProgress* p, const char* lead) {
  if (p && p->SetText) p->SetText(std::string(lead) + "100％");
}

// The database file and its journal.
void RemoveDb(const std::string& path) {
  fsx::RemoveFile(path + "-journal");
  fsx::RemoveFile(path);
}

// The files of an older backup's remark folder that a backup makes: its
// remark files, its marker, and what copies of them cut short left.
std::vector<std::string> OlderBackupFiles(const std::string& remarks) {
  std::vector<std::string> out = fsx::ListFiles(remarks, ".rtf");
  const std::string markerPart = std::string(kBackupMarker) + kPart;
  const std::string rtfPart = std::string(".rtf") + kPart;
  for (const std::string& n : fsx::ListFiles(remarks, kPart)) {
    const bool rtf = n.size() > rtfPart.size() && n.compare(n.size() - rtfPart.size(), rtfPart.size(), rtfPart) == 0;
    if (rtf || n == markerPart) out.push_back(n);
  }
  if (fsx::IsFile(remarks + "/" + kBackupMarker)) out.push_back(kBackupMarker);
  return out;
}

// path, or path followed by 1, 2, ... when that name is taken (by what a
// backup whose note was lost left there, which is not this one's to remove).
std::string FreeName(const std::string& path) {
  std::string name = path;
  for (int k = 1; fsx::Exists(name); ++k) name = path + std::to_string(k);
  return name;
}

// Two names equal but for the case of ASCII letters.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The old remark folder a restore set aside, entry by entry so that stop
// ends it between two (what is left, RecoverRestore removes). Its one step
// for the fault hook is taken before (StartRemovingAside), on the caller's
// thread.
bool StartRemovingAside(const std::string& aside) { return fsx::Exists(aside) && !fsx::Fault("remove", aside); }

void RemoveAside(const std::string& aside, const std::atomic<bool>& stop) {
  std::error_code ec;
  for (const std::string& n : fsx::ListNames(aside, "")) {
    if (stop.load()) return;
    std::filesystem::remove_all(aside + "/" + n, ec);
  }
  std::filesystem::remove(aside, ec);
}

}  // namespace

std::string MRecordBase::CompactPath() const {
  return fsx::DirName(DbPath) + "/" + std::string(DbBaseName) + "_back.db";
}

// A hot journal beside the database belongs to it: it is rolled back by the
// first connection that locks the file. Files are only ever replaced
// without one. A journal is made only by a writer holding the store's write
// lock, so one that is still there once this connection holds that lock
// (SQLite rolled back what it took for hot: one with a header, while no
// other writer held the lock) is no other program's: what a kill left
// before its journal was synced (a zeroed header) or before anything was
// written into it (empty). It is removed while the lock is held, and the
// operation goes on. False only while another connection writes, or when
// a hot journal cannot be rolled back.
bool MRecordBase::RecoverJournal() {
  const std::string journal = DbPath + "-journal";
  if (!fsx::Exists(journal)) return true;
  if (!Connect(false)) return false;
  bool ok = Exec("BEGIN IMMEDIATE");
  if (ok) {
    // Nothing is written under this lock, so SQLite has no journal open.
    ok = fsx::RemoveFile(journal);
    Exec("COMMIT");
  }
  Disconnect();
  return ok && !fsx::Exists(journal);
}

// A consistent copy of a database (read through SQLite, so a transaction of
// another connection is never half copied), complete before it takes the
// target's name. why: the reason of a failure.
bool MRecordBase::CopyDatabase(const std::string& from, const std::string& to, std::string* why) {
  const std::string tmp = to + kPart;
  RemoveDb(tmp);
  auto fail = [&](int rc, int err) {
    if (why) *why = StoreReason(rc, err);
    RemoveDb(tmp);
    return false;
  };
  if (fsx::Fault("backup", to)) return fail(0, errno);
  sqlite3* src = nullptr;
  sqlite3* dst = nullptr;
  int rc = sqlite3_open_v2(from.c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  int err = 0;
  if (rc == SQLITE_OK) {
    rc = sqlite3_open_v2(tmp.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK && dst) rc = sqlite3_extended_errcode(dst), err = sqlite3_system_errno(dst);
  } else if (src) {
    rc = sqlite3_extended_errcode(src), err = sqlite3_system_errno(src);
  }
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(dst, 1);
    sqlite3_busy_timeout(src, busyMs_);
    sqlite3_busy_timeout(dst, busyMs_);
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) {
      rc = sqlite3_extended_errcode(dst);
    } else {
      int step = sqlite3_backup_step(b, -1);
      rc = sqlite3_backup_finish(b);
      if (rc == SQLITE_OK && step != SQLITE_DONE) rc = step;
    }
    if (rc != SQLITE_OK) err = sqlite3_system_errno(dst);
  }
  const int closed = sqlite3_close(dst);
  if (rc == SQLITE_OK && closed != SQLITE_OK) rc = closed;
  sqlite3_close(src);
  if (rc != SQLITE_OK) return fail(rc, err);
  if (!fsx::Rename(tmp, to)) return fail(0, errno);
  return true;
}

// ---------------------------------------------------------------------------
// Backup and restore

// What a backup or restore replaced, removed after the call (see
// RemoveReplacedLater): on a worker, or by the end of this value.
struct MRecordBase::Replaced {
  // The removal's first file step, on the caller's thread (a worker calls
  // no fault hook that a test may be changing); false: nothing to remove.
  std::function<bool()> start;
  std::function<void(const std::atomic<bool>& stop)> remove;
  std::atomic<bool> stop{false};
  bool done = false;  // nothing left to make: made to its end, or nothing found
  std::thread worker;
};

void MRecordBase::ReplacedEnd::operator()(Replaced* r) const {
  if (r->worker.joinable()) {
    r->stop = true;
    r->worker.join();
  } else if (r->remove && !r->done && (!r->start || r->start())) {
    r->remove(r->stop);
  }
  delete r;
}

void MRecordBase::RemoveReplaced() {
  Replaced* r = replaced_.get();
  if (r && r->worker.joinable()) {
    r->worker.join();  // to its end, not stopped
    r->done = true;
  }
  replaced_.reset();
}

void MRecordBase::RemoveReplacedLater() {
  Replaced* r = replaced_.get();
  if (!r || !r->remove || r->worker.joinable() || r->done) return;
  if (r->start && !r->start()) {
    r->done = true;
    return;
  }
  r->worker = std::thread([r] { r->remove(r->stop); });
}

// The names a backup into one folder works with.
struct MRecordBase::BackupNames {
  std::string db, remarks;                   // the backup there: Kavro.db, Kavro_f
  std::string staging, newDb, newRemarks;    // the new one, built whole beside it first
  std::string aside, asideDb, asideRemarks;  // where an older one goes
  bool olderDb = false, olderRemarks = false, olderJournal = false;
  bool Older() const { return olderDb || olderRemarks || olderJournal; }
};

bool MRecordBase::BackupData(const std::string& targetFolder) {
  replaced_.reset();  // what the last one replaced may lie in this folder
  const std::string target = fsx::WithSlash(targetFolder);
  BackupNames to;
  to.remarks = target + std::string(DbBaseName) + "_f";
  to.db = target + std::string(DbBaseName) + ".db";
  if (!CanBackUpInto(target, to)) return false;
  // The new backup is built whole in a staging folder inside the target,
  // its marker written last; only then does it take the place of an older
  // backup there, which until that moment stays as it was. Every file is
  // noted: a backup that fails or is cut short before its marker takes its
  // files away again (the next start does it after a kill or a power cut),
  // and one cut short after it is put in place by the next start.
  if (!RecoverBackupNote()) {
    ErrorText = WithReason(kNoteFailed, 0, errno);
    return false;
  }
  SettleBackupFolder(target);
  to.staging = FreeName(target + std::string(DbBaseName) + ".new");
  to.newRemarks = to.staging + "/" + std::string(DbBaseName) + "_f";
  to.newDb = to.staging + "/" + std::string(DbBaseName) + ".db";
  auto files = std::make_unique<StoreTxn>(BackupNote(), StoreTxn::kMarked);
  if (!files->Begun() || !files->Marker(to.newRemarks + "/" + kBackupMarker)) {
    ErrorText = WithReason(kNoteFailed, 0, files->Error());
    return false;
  }
  to.aside = FreeName(target + std::string(DbBaseName) + ".old");
  to.asideRemarks = to.aside + "/" + std::string(DbBaseName) + "_f";
  to.asideDb = to.aside + "/" + std::string(DbBaseName) + ".db";
  to.olderRemarks = fsx::Exists(to.remarks);
  to.olderDb = fsx::Exists(to.db);
  to.olderJournal = fsx::Exists(to.db + "-journal");
  if (!BuildBackup(*files, to) || !PutBackupInPlace(*files, to)) return false;
  if (!to.Older()) {
    files->Keep();
    return true;
  }
  // In place: the older backup's own files, aside now, go after the call,
  // by the note's "-" lines (the next start's, should the program end
  // first).
  replaced_.reset(new Replaced);
  replaced_->remove = [txn = std::shared_ptr<StoreTxn>(std::move(files))](const std::atomic<bool>&) {
    txn->Keep();
  };
  return true;
}

// A target that is the store itself would have a failed backup take away
// the store's own files; a damaged store copied would pass for a sound
// backup. Both are refused before anything is touched.
bool MRecordBase::CanBackUpInto(const std::string& target, const BackupNames& to) {
  if (fsx::SameFile(to.remarks, RemarkFolder()) || fsx::SameFile(to.db, DbPath) ||
      fsx::SameFile(target, ProgramDir) || fsx::SameFile(target, fsx::DirName(DbPath))) {
    ErrorText = kBackupIntoStore;
    return false;
  }
  if (!refused_.empty()) {
    ErrorText = refused_;
    return false;
  }
  bool damaged = false;
  reason_.clear();
  if (!RecoverJournal() || !CheckPages(&damaged)) {
    // A journal that stays is another connection's, still working.
    const std::string why = LastReason().empty() ? std::string("数据库正被其他程序使用") : LastReason();
    ErrorText = damaged ? std::string(kBackupDamaged) : WithReason(kCopyDbFailed, why);
    return false;
  }
  return true;
}

// The new backup, whole, in its staging folder: the database, every remark
// file, all of them on the disk together, then the marker.
bool MRecordBase::BuildBackup(StoreTxn& files, const BackupNames& to) {
  // The folder the older backup goes into is made with the new one, so
  // that its name is on the disk before any move needs it.
  std::string why;
  if (!files.MakeDir(to.staging) || (to.Older() && !files.MakeDir(to.aside)) || !files.Claim(to.newDb) ||
      !CopyDatabase(DbPath, to.newDb, &why)) {
    ErrorText = WithReason(kCopyDbFailed, why.empty() ? StoreReason(0, files.Error()) : why);
    return false;
  }
  if (!files.MakeDir(to.newRemarks)) {
    ErrorText = WithReason(kMakeRemarkFolderFailed, 0, files.Error());
    return false;
  }
  const std::vector<std::string> names = fsx::ListFiles(RemarkFolder(), ".rtf");
  if (names.empty()) {
    ErrorText = kNoRemarkFiles;
    return false;
  }
  if (!CopyRemarkFiles(files, RemarkFolder(), names, to.newRemarks + "/")) return false;
  if (!fsx::WriteFile(to.newRemarks + "/" + kBackupMarker, "save\r\n") || !fsx::SyncFolder(to.newRemarks)) {
    ErrorText = WithReason(kMarkerFailed, 0, errno);
    return false;
  }
  return true;
}

// Into place: the older backup's remark folder aside first (so that no
// moment shows the new database beside the older remark files as one
// backup), its database and journal after it, then the new database and
// the new remark folder. The older backup's own files are noted to go once
// the new one is in; anything else in its remark folder stays in the aside
// folder.
bool MRecordBase::PutBackupInPlace(StoreTxn& files, const BackupNames& to) {
  std::vector<std::pair<std::string, std::string>> moves;
  auto aside = [&](const std::string& from, const std::string& into) {
    moves.emplace_back(from, into);
    return files.RemoveAfter(into);
  };
  bool ok = true;
  if (to.Older()) {
    // Only a folder of its own is emptied, never one a link leads to.
    if (fsx::IsFolder(to.remarks))
      for (const std::string& n : OlderBackupFiles(to.remarks))
        ok = ok && files.RemoveAfter(to.asideRemarks + "/" + n);
    ok = ok && (!to.olderRemarks || aside(to.remarks, to.asideRemarks));
    ok = ok && (!to.olderDb || aside(to.db, to.asideDb));
    ok = ok && (!to.olderJournal || aside(to.db + "-journal", to.asideDb + "-journal"));
    ok = ok && files.RemoveAfter(to.aside);
  }
  moves.emplace_back(to.newDb, to.db);
  moves.emplace_back(to.newRemarks, to.remarks);
  if (!ok || !files.RemoveAfter(to.staging) || !files.Moves(moves)) {
    ErrorText = WithReason(kPutInPlaceFailed, 0, files.Error());
    return false;
  }
  return true;
}

// Every file of names copied from folder from into the staging folder to
// (both with a trailing '/'), each under a name that must still be free
// there, then all of them made durable together. A name found taken is one
// an earlier copy of this same run holds on a target whose names do not
// tell letter case apart (exFAT, FAT32, a Windows share): the copy fails
// rather than lose one of the two files.
bool MRecordBase::CopyRemarkFiles(StoreTxn& files, const std::string& from, const std::vector<std::string>& names,
                                  const std::string& to) {
  std::string data;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& n = names[i];
    if (!fsx::ReadFile(from + n, data)) {
      ErrorText = std::string(kCopyRemarkFailed) + "（" + n + "，" + StoreReason(0, errno) + "）";
      return false;
    }
    if (files.Write(to + n, data)) continue;
    if (files.Error() != EEXIST) {
      ErrorText = std::string(kCopyRemarkFailed) + "（" + n + "，" + StoreReason(0, files.Error()) + "）";
      return false;
    }
    std::string same;
    for (size_t j = 0; j < i && same.empty(); ++j)
      if (SameIgnoringCase(names[j], n)) same = names[j];
    ErrorText = std::string(kCopyRemarkFailed) + "（" +
                (same.empty() ? n + "：目的文件夹里已经有这个名字的文件"
                              : n + " 与 " + same + " 在目的文件夹里是同一个名字：那里的文件名不分字母的大小写") +
                "）";
    return false;
  }
  if (!files.Sync()) {
    ErrorText = WithReason(kCopyRemarkFailed, 0, files.Error());
    return false;
  }
  return true;
}

void MRecordBase::RecoverRestore() {
  std::string folder = RemarkFolder();
  folder.pop_back();
  const std::string staging = folder + ".restore";
  const std::string aside = folder + ".old";
  const std::string newDb = DbPath + ".restore";
  if (fsx::Exists(aside)) {
    if (fsx::Exists(newDb)) {
      // The database is still the old one: so is the remark folder.
      if (fsx::Exists(folder) && !fsx::Rename(folder, staging)) return;
      if (!fsx::Rename(aside, folder)) return;
    } else {
      fsx::RemoveTree(aside);  // replaced together with the database
    }
  }
  RemoveDb(newDb);
  RemoveDb(newDb + kPart);
  fsx::RemoveTree(staging);
}

bool MRecordBase::RestoreData(const std::string& sourceFolder) {
  replaced_.reset();  // what the last one set aside, for RecoverRestore below
  const std::string source = fsx::WithSlash(sourceFolder);
  const std::string srcDb = source + std::string(DbBaseName) + ".db";
  const std::string srcRemarks = source + std::string(DbBaseName) + "_f/";
  if (!fsx::IsFile(srcDb)) {
    ErrorText = kNoSourceDb;
    return false;
  }
  if (!fsx::IsDir(srcRemarks)) {
    ErrorText = kNoSourceRemarkFolder;
    return false;
  }
  const std::vector<std::string> names = fsx::ListFiles(srcRemarks, ".rtf");
  if (names.empty()) {
    ErrorText = kNoSourceRemarkFiles;
    return false;
  }
  // A backup is whole only with its marker, which is written last: one cut
  // short would bring back a store without some of its remark files.
  if (!fsx::IsFile(srcRemarks + kBackupMarker)) {
    ErrorText = kBackupUnfinished;
    return false;
  }
  {
    MRecordBase check;
    if (check.OpenSource(srcDb, ProgramDir) != 0) {
      ErrorText = check.refused_ == recordsql::kForeignStore ? std::string(kRestoreForeign) : check.ErrorText;
      return false;
    }
    bool damaged = false;
    if (!check.CheckPages(&damaged)) {
      ErrorText = damaged ? std::string(kRestoreDamaged) : check.ErrorText;
      return false;
    }
  }
  if (!RecoverJournal()) {
    ErrorText = kStoreInUse;
    return false;
  }
  RecoverRestore();

  // Both built beside the live ones first, each file noted: what a failed
  // or killed restore built goes again (a failure below gives it up as the
  // transaction goes out of scope).
  const std::string newDb = DbPath + ".restore";
  std::string folder = RemarkFolder();
  folder.pop_back();
  const std::string staging = folder + ".restore";
  const std::string aside = folder + ".old";
  RecoverNote(RestoreNote());
  StoreTxn files(RestoreNote(), StoreTxn::kScratch);
  if (!files.Begun()) {
    ErrorText = WithReason(kNoteFailed, 0, files.Error());
    return false;
  }
  std::string why;
  if (fsx::Exists(aside) || fsx::Exists(staging) || !files.Claim(newDb) || !CopyDatabase(srcDb, newDb, &why)) {
    ErrorText = WithReason(kCopyDbFailed, why);
    return false;
  }
  if (!files.MakeDir(staging)) {
    ErrorText = WithReason(kCopyRemarkFailed, 0, files.Error());
    return false;
  }
  // The copies reach the disk together, before the folder is moved in.
  if (!CopyRemarkFiles(files, srcRemarks, names, staging + "/")) return false;

  // Into place: the remark folder, then the database as the last step; a
  // failing rename puts back what was moved before it, and a restore cut
  // short is undone or finished by RecoverRestore. There is always a
  // folder to move aside, so that it tells the two apart.
  fsx::MakeDir(folder);
  const bool hadFolder = fsx::IsDir(folder);
  // Once the database is in place the missing remark files are written; a
  // kill before that is finished by the next start.
  fsx::NoteBegin(RebuildNote(), "rebuild");
  auto fail = [&](const char* text, int err) {
    fsx::NoteEnd(RebuildNote());
    ErrorText = WithReason(text, 0, err);
    return false;
  };
  if (hadFolder && !fsx::Rename(folder, aside)) return fail(kCopyRemarkFailed, errno);
  if (!fsx::Rename(staging, folder)) {
    const int err = errno;
    if (hadFolder) fsx::Rename(aside, folder);
    return fail(kCopyRemarkFailed, err);
  }
  if (!fsx::Rename(newDb, DbPath)) {
    const int err = errno;
    fsx::Rename(folder, staging);
    if (hadFolder) fsx::Rename(aside, folder);
    return fail(kCopyDbFailed, err);
  }
  // Stored: the copies are the store's remark folder now. The old one
  // goes after the call (RecoverRestore removes what is left of it).
  files.Keep();
  replaced_.reset(new Replaced);
  replaced_->start = [aside] { return StartRemovingAside(aside); };
  replaced_->remove = [aside](const std::atomic<bool>& stop) { RemoveAside(aside, stop); };
  refused_.clear();  // the refused file is gone
  // The restore stands either way; a remark file that could not be written
  // is said in ErrorText, and the rebuild's note stays for the next start.
  ErrorText.clear();
  RebuildRemarkFiles();
  int last = ReadPrimaryId();
  if (last >= 0) PrimaryId = last;
  return true;
}

// The database goes first, under the name of the note that says a
// delete-all is under way; a kill before the last remark file is gone is
// finished by the next start.
void MRecordBase::ClearData() {
  Disconnect();
  refused_.clear();
  damaged_ = false;
  ErrorText.clear();
  const std::string note = ClearNote();
  fsx::RemoveFile(DbPath + "-journal");
  if (!fsx::IsFile(DbPath) || !fsx::Rename(DbPath, note)) {
    RemoveDb(DbPath);
    fsx::NoteBegin(note, "clear");
  }
  RemoveRemarkFiles();
  fsx::RemoveFile(note);
  PrimaryId = 0;
}

// Whatever has a remark file's name goes (a FIFO, a link, an empty
// folder: by its name, never what a link leads to), except a folder that
// holds anything, which is not the store's to empty: those are named in
// ErrorText.
void MRecordBase::RemoveRemarkFiles() {
  std::string kept;
  for (const std::string& n : fsx::ListNames(RemarkFolder(), ".rtf"))
    if (!fsx::RemoveEntry(RemarkFolder() + n) && errno == ENOTEMPTY) kept += (kept.empty() ? "" : "、") + n;
  if (!kept.empty()) ErrorText = kRemarkFoldersLeft + kept;
  // The removals on the disk before the note that asks for them goes: else
  // a power cut after a later sync of dat/ brings every file back beside
  // the empty store, and no note removes them again.
  if (fsx::IsDir(RemarkFolder())) fsx::SyncFolder(RemarkFolder());
}

// ---------------------------------------------------------------------------
// Import, export, compaction

int MRecordBase::ImportDb(const std::string& path, TStoreProgress* progress) {
  ImportSkipped = 0;
  if (RefuseDamaged(kImportFailed)) return 0;
  RecoverNote(ImportNote());
  if (fsx::SameFile(path, DbPath)) {
    ErrorText = kImportSelf;
    return 0;
  }
  MRecordBase src;
  if (src.OpenSource(path, ProgramDir) != 0) {
    ErrorText = src.refused_ == recordsql::kForeignStore ? kImportForeign
                                                         : WithReason(kImportOpenFailed, src.LastReason());
    return 0;
  }
  bool damaged = false;
  if (!src.CheckPages(&damaged)) {
    ErrorText = damaged ? std::string(kImportDamaged) : WithReason(kImportOpenFailed, src.LastReason());
    return 0;
  }
  src.ErrorText.clear();
  if (!src.CheckBaseType(kCaseStoreType)) {
    // A mark that could not be read says nothing about the store's type.
    ErrorText = src.ErrorText.empty() ? std::string(kImportWrongType) : WithReason(kImportOpenFailed, src.ErrorText);
    return 0;
  }
  // The class list is written back whole; one that cannot be read would be
  // lost.
  std::vector<std::string> classes;
  if (!GetClassList(classes)) return 0;
  const int last = src.GetMaxId();
  if (!src.OpenDb()) {
    ErrorText = WithReason(kImportOpenFailed, src.LastReason());
    return 0;
  }
  const bool reading = src.BeginReadTransaction();
  if (!OpenDb() || !BeginTransaction()) {
    std::string why = ErrorText;
    CloseDb();
    src.CloseDb();
    ErrorText = why;
    return 0;
  }
  // Every remark file is noted before it is made, with the last id before
  // the import: a kill before the commit leaves files that no case names,
  // and the next start (or import) tells them by that id and removes them.
  // The files are synced together before the commit: a stored case's
  // remark file is always whole on the disk.
  StoreTxn files(ImportNote(), StoreTxn::kAfterId, PrimaryId);
  auto abort = [&](const std::string& why) {
    RollbackTransaction();
    CloseDb();
    if (reading) src.RollbackTransaction();
    src.CloseDb();
    files.GiveUp();
    ErrorText = why;
    return 0;
  };
  if (!files.Begun()) return abort(WithReason(kNoteFailed, 0, files.Error()));
  // A fresh program folder has no remark folder yet.
  std::string folder = RemarkFolder();
  folder.pop_back();
  if (!files.MakeDir(folder)) return abort(WithReason(kRemarkWriteFailed + folder, 0, files.Error()));

  std::vector<int> ids;
  if (!src.ReadCaseIds(ids)) return abort(std::string(kImportReadFailed) + "（" + src.ErrorText + "）");
  std::vector<long long> skipped;
  if (!src.ReadDamagedIds(skipped)) return abort(std::string(kImportReadFailed) + "（" + src.ErrorText + "）");
  RemarkNameMemo names;
  int added = 0;
  TRecordData rec;
  for (int id : ids) {
    src.ErrorText.clear();
    if (!src.GetRecordNoOpen(id, rec)) {
      if (!src.ErrorText.empty()) return abort(std::string(kImportReadFailed) + "（" + src.ErrorText + "）");
      continue;
    }
    CleanImported(rec);
    // Every imported case gets its remark file from its plain text, under
    // its own name when that is free and can be a file on any disk (no
    // control character, none of the marks FAT and exFAT refuse, no other
    // file that differs only in letter case), else under a new one.
    std::string file;
    if (!KeepRemarkName(rec.remarkFile, file, names))
      file = FreeRemarkName(rec, rec.remarkFile, [](const std::string&) { return true; }, &names);
    if (!files.Write(file, RemarkTextFile(rec.remarkText)))
      return abort(WithReason(kRemarkWriteFailed + file, 0, files.Error()));
    if (AddRecordNoOpen(rec) < 0) return abort(ErrorText);
    ++added;
    AddMissing(classes, rec.className);
    Progress(progress, "导入进度：", added, last);
  }
  if (added == 0) return abort(kImportEmpty);
  if (!SetClassList(classes)) return abort(ErrorText);
  if (!files.Sync()) return abort(WithReason(kRemarkSyncFailed, 0, files.Error()));
  if (reading) src.CommitTransaction();
  src.CloseDb();
  if (!CommitTransaction()) {
    std::string why = ErrorText;
    CloseDb();
    files.GiveUp();
    ErrorText = why;
    return 0;
  }
  CloseDb();
  files.Keep();
  ImportSkipped = static_cast<long long>(skipped.size());
  return added;
}

int MRecordBase::CopyCasesTo(const std::string& target,
                             const std::function<bool(const TRecordData&)>& wanted,
                             const char* progressLabel, const char* emptyText,
                             TStoreProgress* progress, bool withDamaged) {
  MRecordBase out;
  if (out.OpenBase(target, false, ProgramDir) != 0) {
    ErrorText = out.ErrorText;
    RemoveDb(target);
    return 0;
  }
  if (!OpenDb()) {
    RemoveDb(target);
    return 0;
  }
  const bool reading = BeginReadTransaction();
  if (!out.OpenDb() || !out.BeginTransaction()) {
    ErrorText = out.ErrorText;
    out.CloseDb();
    if (reading) CommitTransaction();
    CloseDb();
    RemoveDb(target);
    return 0;
  }
  auto finish = [&](const std::string& why) {
    out.RollbackTransaction();
    out.CloseDb();
    if (reading) CommitTransaction();
    CloseDb();
    RemoveDb(target);
    ErrorText = why;
    return 0;
  };
  const int last = PrimaryId;
  int count = 0;
  std::vector<std::string> used;
  std::vector<int> ids;
  if (!ReadCaseIds(ids)) return finish(std::string(kReadFailed) + "（" + ErrorText + "）");
  TRecordData rec;
  for (int id : ids) {
    ErrorText.clear();
    if (!GetRecordNoOpen(id, rec)) {
      if (!ErrorText.empty()) return finish(std::string(kReadFailed) + "（" + ErrorText + "）");
      continue;
    }
    if (!wanted(rec)) continue;
    if (out.AddRecordNoOpen(rec) < 0) return finish(out.ErrorText);
    ++count;
    AddMissing(used, rec.className);
    Progress(progress, progressLabel, count, last);
  }
  // A case under a damaged id is not lost: it gets the next new id.
  std::vector<long long> damaged;
  if (withDamaged && !ReadDamagedIds(damaged)) return finish(std::string(kReadFailed) + "（" + ErrorText + "）");
  for (long long id : damaged) {
    if (!GetRowNoOpen(id, rec) || !wanted(rec)) continue;
    if (out.AddRecordNoOpen(rec) < 0) return finish(out.ErrorText);
    ++count;
    AddMissing(used, rec.className);
  }
  if (count == 0) return finish(emptyText);
  if (!out.SetClassList(used)) return finish(out.ErrorText);
  if (!out.CommitTransaction()) return finish(out.ErrorText);
  out.CloseDb();
  if (reading) CommitTransaction();
  CloseDb();
  return count;
}

int MRecordBase::ExportDb(const std::string& path, const std::vector<std::string>& classes, bool all,
                          TStoreProgress* progress) {
  if (fsx::Exists(path)) {
    ErrorText = kExportExists;
    return 0;
  }
  RecoverNote(ExportNote());
  const std::string tmp = path + kPart;
  RemoveDb(tmp);
  // The file being built in the user's folder, for the next start to remove
  // when this export is killed.
  StoreTxn files(ExportNote(), StoreTxn::kScratch);
  if (!files.Begun() || !files.Claim(tmp)) {
    ErrorText = WithReason(kNoteFailed, 0, files.Error());
    return 0;
  }
  auto wanted = [&](const TRecordData& rec) {
    if (all) return true;
    for (const std::string& c : classes)
      if (c == rec.className) return true;
    return false;
  };
  const int count = CopyCasesTo(tmp, wanted, "导出进度：", kExportNone, progress);
  if (count == 0) return 0;
  if (fsx::Exists(path)) {
    ErrorText = kExportExists;
    return 0;
  }
  if (!fsx::Rename(tmp, path)) {
    ErrorText = WithReason(kRenameFailed, 0, errno);
    return 0;
  }
  files.Keep();
  Finished(progress, "导出进度：");
  return count;
}

int MRecordBase::CompactDb(TStoreProgress* progress) {
  // The new file would take the damaged one's place, and with it what a
  // repair could still get back.
  if (RefuseDamaged(kCompactFailed)) return 0;
  const std::string back = CompactPath();
  if (!RecoverJournal()) {
    ErrorText = kStoreInUse;
    return 0;
  }
  // A compaction file found here is an unfinished build (a finished one is
  // renamed over the store at once): it is built anew.
  RecoverNote(CompactNote());
  RemoveDb(back);
  if (fsx::Exists(back) || fsx::Exists(back + "-journal")) {
    ErrorText = kCompactLeftover + back;
    return 0;
  }
  StoreTxn files(CompactNote(), StoreTxn::kScratch);
  if (!files.Begun() || !files.Claim(back)) {
    ErrorText = WithReason(kNoteFailed, 0, files.Error());
    return 0;
  }
  const int count =
      CopyCasesTo(back, [](const TRecordData&) { return true; }, "整理进度：", kCompactNone, progress, true);
  if (count == 0) return 0;
  // The one step that changes the store: the new file takes its name.
  if (!fsx::Rename(back, DbPath)) {
    ErrorText = WithReason(kRenameFailed, 0, errno);
    return 0;
  }
  files.Keep();
  PrimaryId = count;
  Finished(progress, "整理进度：");
  return count;
}
