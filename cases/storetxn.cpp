// The files of a store transaction, and the one recovery at opening that
// finishes or undoes what the notes of killed operations show.
#include "cases/storetxn.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "cases/recordbase.h"
#include "cases/recordsql.h"
#include "cases/remarkfile.h"
#include "cases/storefiles.h"

namespace fsx = storefiles;

namespace {

// A path a note line can hold.
bool Notable(const std::string& path) { return !path.empty() && path.find_first_of("\r\n") == std::string::npos; }

void AddOnce(std::vector<std::string>& list, const std::string& s) {
  if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
}

// A file the operation made, with what a write or copy of it cut short
// leaves beside it, and a database's journals.
bool RemoveMade(const std::string& path) {
  bool ok = true;
  for (const char* tail : {"-journal", ".part-journal", ".part", ""}) ok = fsx::RemoveFile(path + tail) && ok;
  return ok;
}

}  // namespace

StoreTxn::StoreTxn(std::string notePath, Rule rule, long long afterId) : note_(std::move(notePath)) {
  const char* head = rule == kNamed ? "named" : rule == kScratch ? "scratch" : rule == kMarked ? "marked" : nullptr;
  const std::string first = head ? std::string(head) : "after " + std::to_string(afterId);
  begun_ = fsx::NoteBegin(note_, first);
  if (!begun_) {
    err_ = errno ? errno : EIO;
    done_ = true;
  }
}

StoreTxn::~StoreTxn() {
  if (!done_) GiveUp();
}

bool StoreTxn::Note(const std::string& line) {
  if (!begun_ || done_) {
    err_ = EINVAL;
    return false;
  }
  if (fsx::NoteAdd(note_, line)) return true;
  err_ = errno ? errno : EIO;
  return false;
}

bool StoreTxn::NotePath(const std::string& tag, const std::string& path) {
  if (!Notable(path)) {
    err_ = EINVAL;
    return false;
  }
  return Note(tag + " " + path);
}

bool StoreTxn::MakeDir(const std::string& path) {
  if (fsx::IsDir(path)) return true;
  if (!NotePath("d", path)) return false;
  if (!fsx::MakeDir(path)) {
    err_ = errno;
    return false;
  }
  folders_.push_back(path);
  return true;
}

bool StoreTxn::Claim(const std::string& path) {
  if (!NotePath("+", path)) return false;
  claimed_.push_back(path);
  return true;
}

bool StoreTxn::Made(const std::string& path, bool ok) {
  if (ok) {
    made_.push_back(path);
    return true;
  }
  err_ = errno ? errno : EIO;
  // Taken by another: not ours; else anything that appears there later is
  // this operation's own.
  if (err_ == EEXIST) Note("x " + path);
  else made_.push_back(path);
  return false;
}

bool StoreTxn::Take(const std::string& path) { return NotePath("+", path) && Made(path, fsx::MakeEmpty(path)); }

bool StoreTxn::Write(const std::string& path, const std::string& data) {
  return NotePath("+", path) && Made(path, fsx::WriteNew(path, data));
}

bool StoreTxn::Fill(const std::string& path, const std::string& data) {
  // The file filled is the one just taken, the last made: looked for from
  // the end, it is found at once however many files the operation made.
  if (std::find(made_.rbegin(), made_.rend(), path) == made_.rend()) {
    err_ = EINVAL;  // only a file this transaction took
    return false;
  }
  if (fsx::FillEmpty(path, data)) return true;
  err_ = errno ? errno : EIO;
  return false;
}

bool StoreTxn::Copy(const std::string& from, const std::string& to) {
  if (!NotePath("+", to)) return false;
  if (!fsx::CopyOver(from, to)) {
    err_ = errno ? errno : EIO;
    return false;
  }
  made_.push_back(to);
  return true;
}

std::string StoreTxn::Stage(const std::string& path, int caseId, const std::string& storedText) {
  if (!NotePath("~ " + std::to_string(caseId) + " " + TextHash(storedText), path)) return std::string();
  staged_.push_back(path);
  return StagedName(path);
}

bool StoreTxn::Marker(const std::string& path) {
  if (!NotePath("!", path)) return false;
  markers_.push_back(path);
  return true;
}

bool StoreTxn::RemoveAfter(const std::string& path) {
  if (Notable(path) && !Note("- " + path)) return false;
  remove_.push_back(path);
  return true;
}

bool StoreTxn::Sync() {
  std::vector<std::string> files = made_, folders;
  for (const std::string& s : staged_) files.push_back(StagedName(s));
  for (const std::string& f : files) AddOnce(folders, fsx::DirName(f));
  for (const std::string& f : folders_) AddOnce(folders, fsx::DirName(f));
  const bool synced = fsx::GetBatchSync() == fsx::BatchSync::kFileSystem
                          ? fsx::SyncFileSystems(files.empty() ? folders : files)
                          : fsx::SyncEach(files, folders);
  if (!synced || (begun_ && !fsx::NoteSync(note_))) {
    err_ = errno ? errno : EIO;
    return false;
  }
  return true;
}

bool StoreTxn::Keep() {
  done_ = true;
  bool ok = true;
  for (const std::string& s : staged_) {
    if (!fsx::Rename(StagedName(s), s)) {
      err_ = errno ? errno : EIO;
      ok = false;
    }
  }
  for (const std::string& p : remove_) {
    if (!fsx::RemoveFile(p)) {
      err_ = errno ? errno : EIO;
      ok = false;
    }
  }
  // A step that failed is the next start's to finish, by the note.
  if (!ok || !begun_) return ok;
  fsx::NoteEnd(note_);
  // The end of a note lasts too: a note back after a power cut would undo
  // what was kept.
  fsx::SyncFolder(fsx::DirName(note_));
  return true;
}

void StoreTxn::GiveUp() {
  done_ = true;
  bool ok = true;
  // The marker first: while it is there the files count as whole, also to
  // the next start after a kill among the removals below.
  for (const std::string& m : markers_)
    if (!RemoveMade(m)) return;  // the files stay with it, whole: the next start keeps them
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) ok = RemoveMade(*it) && ok;
  for (const std::string& s : staged_) ok = RemoveMade(StagedName(s)) && ok;
  for (const std::string& c : claimed_) ok = RemoveMade(c) && ok;
  for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) ok = fsx::RemoveDir(*it) && ok;
  made_.clear();
  // What could not be removed is the next start's to remove, by the note.
  if (ok && begun_) fsx::NoteEnd(note_);
}

std::string StoreTxn::TextHash(const std::string& text) {
  unsigned long long h = 1469598103934665603ULL;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", h);
  return buf;
}

// ---------------------------------------------------------------------------
// Recovery

std::vector<std::string> MRecordBase::NotePaths() const {
  return {CaseNote(), ImportNote(), ConvertNote(), ExportNote(), BackupNote(), RestoreNote(), CompactNote()};
}

void MRecordBase::RecoverNotes() {
  // A restore cut short between its renames first: it decides which remark
  // folder is the store's.
  RecoverRestore();
  // A delete-all: the database is gone already, the remark files follow.
  if (fsx::Exists(ClearNote())) {
    RemoveRemarkFiles();
    fsx::RemoveFile(ClearNote());
  }
  for (const std::string& note : NotePaths()) RecoverNote(note);
  // A compaction file is only ever a build that did not finish (a finished
  // one is renamed over the store at once), noted or not.
  RemoveMade(CompactPath());
  // Temporary files of remark writes: never the remark of a case.
  std::vector<std::string> names;
  for (const std::string& n : fsx::ListFiles(RemarkFolder(), ""))
    if (IsRemarkWriteLeftover(n)) names.push_back(n);
  for (const std::string& n : names) fsx::RemoveFile(RemarkFolder() + n);
  if (fsx::Exists(RebuildNote())) RebuildRemarkFiles();
}

int MRecordBase::RemarkNamed(const std::string& remarkFile) {
  if (!Connect(false)) return -1;
  sqlite3_stmt* s = nullptr;
  int found = -1;
  if (sqlite3_prepare_v2(db_, "SELECT 1 FROM case_data WHERE remarkFile = ?1 LIMIT 1", -1, &s, nullptr) ==
      SQLITE_OK) {
    recordsql::BindText(s, 1, remarkFile);
    const int rc = sqlite3_step(s);
    found = rc == SQLITE_ROW ? 1 : rc == SQLITE_DONE ? 0 : -1;
  }
  sqlite3_finalize(s);
  Disconnect();
  return found;
}

int MRecordBase::StoredRemarkHash(int id, std::string& hash) {
  if (!Connect(false)) return -1;
  sqlite3_stmt* s = nullptr;
  int found = -1;
  if (sqlite3_prepare_v2(db_, "SELECT remarkText FROM case_data WHERE id = ?1", -1, &s, nullptr) == SQLITE_OK) {
    sqlite3_bind_int64(s, 1, id);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) hash = StoreTxn::TextHash(std::string(recordsql::ColumnText(s, 0)));
    found = rc == SQLITE_ROW ? 1 : rc == SQLITE_DONE ? 0 : -1;
  }
  sqlite3_finalize(s);
  Disconnect();
  return found;
}

void MRecordBase::RecoverNote(const std::string& note) {
  std::vector<std::string> lines;
  if (!fsx::NoteRead(note, lines)) return;
  if (lines.empty()) {  // cut short before its first line: nothing was made
    fsx::NoteEnd(note);
    return;
  }
  enum { kUnknown, kNamedRule, kAfter, kScratchRule, kMarkedRule } rule = kUnknown;
  long long before = -1;
  if (lines[0] == "named") rule = kNamedRule;
  else if (lines[0] == "scratch") rule = kScratchRule;
  else if (lines[0] == "marked") rule = kMarkedRule;
  else if (lines[0].compare(0, 6, "after ") == 0) {
    char* end = nullptr;
    before = std::strtoll(lines[0].c_str() + 6, &end, 10);
    if (end && *end == '\0' && lines[0].size() > 6 && before >= 0) rule = kAfter;
  }
  if (rule == kUnknown) {  // not a note this program wrote: nothing is touched
    fsx::NoteEnd(note);
    return;
  }
  bool stored = false;
  if (rule == kAfter) {
    int now = ReadPrimaryId();
    if (now < 0) return;  // the store cannot be read now; the next start decides
    stored = std::max(now, PrimaryId) > before;
  }
  // The marker is written only once every other file is whole on the disk.
  if (rule == kMarkedRule)
    for (size_t i = 1; i < lines.size(); ++i)
      if (lines[i].compare(0, 2, "! ") == 0 && fsx::IsFile(lines[i].substr(2))) stored = true;
  // A remark file of this store, and its name; under the named rule no
  // other file is touched.
  const std::string folder = RemarkFolder();
  auto remarkName = [&](const std::string& path, std::string& name) {
    if (path.size() <= folder.size() + 4 || path.compare(0, folder.size(), folder) != 0) return false;
    if (path.compare(path.size() - 4, 4, ".rtf") != 0) return false;
    name = path.substr(folder.size(), path.size() - folder.size() - 4);
    std::string check;
    return RemarkPath(name, check) && check == path;
  };
  std::set<std::string> notOurs;
  for (size_t i = 1; i < lines.size(); ++i)
    if (lines[i].compare(0, 2, "x ") == 0) notOurs.insert(lines[i].substr(2));
  bool ok = true;
  for (size_t i = 1; i < lines.size() && ok; ++i) {
    const std::string& line = lines[i];
    if (line.size() < 3 || line[1] != ' ') continue;
    std::string path = line.substr(2);
    switch (line[0]) {
      case '+':
      case '-': {
        if (notOurs.count(path)) break;
        bool goes;
        if (rule == kNamedRule) {
          std::string name;
          if (!remarkName(path, name) || !fsx::Exists(path)) break;
          const int named = RemarkNamed(name);
          if (named < 0) {
            ok = false;  // the next start decides
            break;
          }
          goes = named == 0;
          if (goes) ok = fsx::RemoveFile(path);
          break;
        }
        goes = line[0] == '+' ? !stored : stored;
        if (goes) ok = line[0] == '+' ? RemoveMade(path) : fsx::RemoveFile(path);
        break;
      }
      case 'd':
        if (rule != kNamedRule && !stored) fsx::RemoveDir(path);
        break;
      case '!':  // not stored: at most a write of the marker cut short
        if (!stored) ok = RemoveMade(path);
        break;
      case '~': {
        // "ID HASH PATH"
        const size_t a = path.find(' '), b = a == std::string::npos ? a : path.find(' ', a + 1);
        if (b == std::string::npos) break;
        const int id = std::atoi(path.substr(0, a).c_str());
        const std::string hash = path.substr(a + 1, b - a - 1);
        const std::string target = path.substr(b + 1);
        std::string name;
        if (!remarkName(target, name)) break;
        const std::string staged = StoreTxn::StagedName(target);
        if (!fsx::Exists(staged)) {
          RemoveMade(staged);
          break;
        }
        std::string now;
        const int found = StoredRemarkHash(id, now);
        if (found < 0) {
          ok = false;
          break;
        }
        // The case holds the new text: its file follows; else the new file
        // goes and the old one stays with the old text.
        ok = found == 1 && now == hash ? fsx::Rename(staged, target) : RemoveMade(staged);
        break;
      }
      default:
        break;
    }
  }
  if (!ok) return;
  fsx::NoteEnd(note);
  fsx::SyncFolder(fsx::DirName(note));
}
