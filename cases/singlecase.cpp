// A case together with its remark file: the save (存新, 存旧) and delete
// commands. Each is one transaction of the store with the files it makes
// (cases/storetxn.h): a kill, a power cut or a failed step leaves every
// stored case with its remark file holding its stored text, and no remark
// file that no case names.
#include <cerrno>

#include "cases/recordbase.h"
#include "cases/recordsql.h"
#include "cases/storefiles.h"
#include "cases/storetxn.h"

using namespace recordsql;

namespace {

constexpr const char kRemarkLeft[] = "案例已经删除，但无法删除它的评语文件：";
constexpr const char kRemarkLeftTail[] = "下次启动时会删除它。";
constexpr const char kRemarkFolderLeft[] = "案例已经删除，但它的评语文件的位置上是一个不空的文件夹，程序没有删除它：";

}  // namespace

bool MRecordBase::CanAddCase() {
  if (RefuseDamaged(kAddFailed)) return false;
  if (!Connect(false)) {
    FailText(kAddFailed);
    return false;
  }
  const int next = NextIdNoOpen();
  if (next <= 0) ErrorText = next == 0 ? std::string(kIdsUsedUp) : WithReason(kAddFailed, SqlMessage());
  Disconnect();
  return next > 0;
}

// A note an earlier save or delete of this run left (a file it could not
// remove or move in) is finished before a new one takes its name: else the
// file it names would be left for good.
void MRecordBase::RecoverCaseNote() {
  RecoverNote(CaseNote());
}

int MRecordBase::AddCase(TRecordData& rec, const RemarkWriter& write, std::string& remarkPath) {
  // Nothing is written for a case that cannot get an id.
  if (!CanAddCase()) return -1;
  RecoverCaseNote();
  StoreTxn files(CaseNote(), StoreTxn::kNamed);
  if (!files.Begun()) {
    ErrorText = WithReason(kAddFailed, 0, files.Error());
    return -1;
  }
  const std::string path = MakeRemarkFileName(rec, rec.remarkFile, &files);
  std::string error;
  if (!write(path, error)) {
    ErrorText = error;
    return -1;
  }
  if (!files.Sync()) {
    ErrorText = WithReason(kRemarkWriteFailed + path, 0, files.Error());
    return -1;
  }
  const int id = AddRecord(rec);
  if (id < 0) return -1;
  files.Keep();  // nothing is left to move or remove
  remarkPath = path;
  return id;
}

// The new remark file is written beside the old one and moved over it once
// the case holds the new text: the order row-then-file of a plain save would
// leave, after a kill between the two, the new text beside the old file.
bool MRecordBase::ModifyCase(int id, TRecordData& rec, const RemarkWriter& write, std::string& remarkPath) {
  // Not even the remark file: the case it belongs to could not be stored.
  if (RefuseDamaged(kModifyFailed)) return false;
  RecoverCaseNote();
  StoreTxn files(CaseNote(), StoreTxn::kNamed);
  if (!files.Begun()) {
    ErrorText = WithReason(kModifyFailed, 0, files.Error());
    return false;
  }
  std::string path = remarkPath, target;
  if (path.empty()) {
    path = MakeRemarkFileName(rec, rec.remarkFile, &files);
    target = path;
  } else {
    target = files.Stage(path, id, rec.remarkText);
    if (target.empty()) {
      ErrorText = WithReason(kModifyFailed, 0, files.Error());
      return false;
    }
  }
  std::string error;
  if (!write(target, error)) {
    ErrorText = error;
    return false;
  }
  if (!files.Sync()) {
    ErrorText = WithReason(kRemarkWriteFailed + path, 0, files.Error());
    return false;
  }
  if (!ModifyRecord(id, rec)) return false;
  remarkPath = path;
  if (!files.Keep()) {
    // The case is stored; its new file waits beside the old one, and the
    // next start moves it in.
    ErrorText = WithReason(kRemarkWriteFailed + path, 0, files.Error());
    return false;
  }
  return true;
}

bool MRecordBase::DeleteCase(int id, const std::string& remarkPath, bool* caseGone) {
  if (caseGone) *caseGone = false;
  if (RefuseDamaged(kDeleteFailed)) return false;
  RecoverCaseNote();
  StoreTxn files(CaseNote(), StoreTxn::kNamed);
  if (!files.Begun()) {
    ErrorText = WithReason(kDeleteFailed, 0, files.Error());
    return false;
  }
  // Whatever has the remark file's name goes with the case (a FIFO, a link,
  // an empty folder: by its name, never what a link leads to), except a
  // folder that holds anything, which is not the case's to empty.
  const bool there = !remarkPath.empty() && storefiles::Exists(remarkPath);
  const bool full = there && storefiles::IsFullFolder(remarkPath);
  // The note on the disk before the delete commits: a power cut between the
  // commit and the removal would otherwise leave the note without its line,
  // and the gone case's remark file for good.
  if ((there && !full && !files.RemoveAfter(remarkPath)) || !files.Sync()) {
    ErrorText = WithReason(kDeleteFailed, 0, files.Error());
    return false;
  }
  if (!DeleteRecord(id)) return false;
  if (caseGone) *caseGone = true;
  if (full) {
    files.Keep();
    ErrorText = kRemarkFolderLeft + remarkPath;
    return false;
  }
  if (!files.Keep()) {
    // The note stays: the next start removes the file no case names.
    ErrorText = WithReason(kRemarkLeft + remarkPath, 0, files.Error()) + kRemarkLeftTail;
    return false;
  }
  return true;
}
