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

constexpr const char kNoteAway[] = "上次有一项备份或导出没有做完，它用到的文件夹现在无法访问：";
constexpr const char kNoteAwayTail[] =
    "。这个文件夹（例如移动硬盘或U盘）重新接上以后，程序下次启动时会把那次操作做完或者撤销。";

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

// Removes the entry at path, never following a link; a folder that still
// holds something is not the operation's to empty and counts as done.
bool RemovedOrFull(const std::string& path) { return fsx::RemoveEntry(path) || errno == ENOTEMPTY; }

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

bool StoreTxn::Moves(const std::vector<std::pair<std::string, std::string>>& moves) {
  // One write, its count last: a list cut short (a kill or a torn write
  // before the sync below) has no count, and no start makes any of it.
  std::string lines;
  for (const auto& [from, to] : moves) {
    if (!Notable(from) || !Notable(to)) {
      err_ = EINVAL;
      return false;
    }
    lines += "> " + from + "\n< " + to + "\n";
  }
  if (!Note(lines + "= " + std::to_string(moves.size()))) return false;
  // A move made whose line did not last would be a move no start finishes.
  if (!fsx::NoteSync(note_)) {
    err_ = errno ? errno : EIO;
    return false;
  }
  for (const auto& [from, to] : moves) {
    if (!fsx::Rename(from, to)) {
      err_ = errno ? errno : EIO;
      UndoMoves();
      return false;
    }
    moved_.emplace_back(from, to);
  }
  return true;
}

bool StoreTxn::UndoMoves() {
  while (!moved_.empty()) {
    if (!fsx::Rename(moved_.back().second, moved_.back().first)) return false;
    moved_.pop_back();
  }
  return true;
}

bool StoreTxn::Sync() {
  std::vector<std::string> files = made_, folders;
  for (const std::string& s : staged_) files.push_back(StagedName(s));
  for (const std::string& f : files) AddOnce(folders, fsx::DirName(f));
  for (const std::string& f : folders_) AddOnce(folders, fsx::DirName(f));
  // The note first: a file whose name lasts without the note that names it
  // is one no start can tell as this operation's.
  const bool noted = !begun_ || fsx::NoteSync(note_);
  const bool synced = noted && (fsx::GetBatchSync() == fsx::BatchSync::kFileSystem
                                    ? fsx::SyncFileSystems(files.empty() ? folders : files)
                                    : fsx::SyncEach(files, folders));
  if (!synced) {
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
  std::vector<std::string> folders;
  for (const std::string& p : remove_) {
    if (!RemovedOrFull(p)) {
      err_ = errno ? errno : EIO;
      ok = false;
    }
    AddOnce(folders, fsx::DirName(p));
  }
  // The removals last too: a power cut would bring back what no case or
  // backup names any more. A folder that went itself needs none.
  for (const std::string& f : folders)
    if (fsx::IsDir(f)) fsx::SyncFolder(f);
  // A step that failed is the next start's to finish, by the note.
  if (!ok || !begun_) return ok;
  // The end is not synced: a note a power cut brings back is one of a
  // stored operation, and its recovery at the next start keeps what was
  // kept (its files are named, or past the id it noted, or moved away
  // from the names it gives them up by), and any later commit or note of
  // the store syncs dat/ with the end in it.
  fsx::NoteEnd(note_);
  return true;
}

void StoreTxn::GiveUp() {
  done_ = true;
  bool ok = true;
  // Moves back first; one that cannot be undone keeps everything, marker
  // and all: the new files are whole, and the next start makes the moves.
  if (!UndoMoves()) return;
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

StoreTxn::NoteFound StoreTxn::ReadNote(const std::string& notePath, NoteText& note) {
  note = NoteText();
  std::vector<std::string> lines;
  if (!fsx::NoteRead(notePath, lines)) return NoteFound::kNone;
  if (lines.empty()) return NoteFound::kEmpty;
  const std::string& head = lines[0];
  if (head == "named") note.rule = kNamed;
  else if (head == "scratch") note.rule = kScratch;
  else if (head == "marked") note.rule = kMarked;
  else if (head.compare(0, 6, "after ") == 0 && head.size() > 6) {
    char* end = nullptr;
    errno = 0;
    note.afterId = std::strtoll(head.c_str() + 6, &end, 10);
    if (errno != 0 || !end || *end != '\0' || note.afterId < 0 || head[6] == ' ') return NoteFound::kForeign;
    note.rule = kAfterId;
  } else {
    return NoteFound::kForeign;
  }
  std::vector<Entry> moves;  // noted, not yet counted
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.size() < 3 || line[1] != ' ') continue;
    Entry e;
    e.path = line.substr(2);
    switch (line[0]) {
      case '+': e.kind = Entry::kMade; break;
      case 'x': e.kind = Entry::kNotOurs; break;
      case 'd': e.kind = Entry::kFolder; break;
      case '-': e.kind = Entry::kRemoveAfter; break;
      case '!': e.kind = Entry::kMarker; break;
      case '>': {
        // Its target is the next line.
        if (i + 1 >= lines.size() || lines[i + 1].size() < 3 || lines[i + 1].compare(0, 2, "< ") != 0) continue;
        e.kind = Entry::kMove;
        e.to = lines[++i].substr(2);
        moves.push_back(std::move(e));
        continue;
      }
      case '=':
        // The moves count only with the count of the write that noted
        // them: without it none of them was made.
        if (std::to_string(moves.size()) == e.path)
          for (Entry& m : moves) note.entries.push_back(std::move(m));
        moves.clear();
        continue;
      case '~': {
        // "ID HASH PATH"
        const std::string& rest = e.path;
        const size_t a = rest.find(' '), b = a == std::string::npos ? a : rest.find(' ', a + 1);
        if (b == std::string::npos) continue;
        e.kind = Entry::kStaged;
        e.caseId = std::atoi(rest.substr(0, a).c_str());
        e.hash = rest.substr(a + 1, b - a - 1);
        e.path = rest.substr(b + 1);
        break;
      }
      default:
        continue;
    }
    note.entries.push_back(std::move(e));
  }
  return NoteFound::kRead;
}

// ---------------------------------------------------------------------------
// Recovery

std::vector<std::string> MRecordBase::NotePaths() const {
  return {CaseNote(), ImportNote(), ConvertNote(), ExportNote(), BackupNote(), RestoreNote(), CompactNote()};
}

void MRecordBase::RecoverNotes() {
  // Every write into the remark folder is made while a note of its
  // operation is there (a save's, a rebuild's, an import's ...), and the
  // note goes only after the write's temporary file: without a note no
  // write was cut short, and the folder, however many files it holds, is
  // not looked into.
  bool cutShort = fsx::Exists(ClearNote()) || fsx::Exists(RebuildNote()) || !KeptBackupNotes().empty();
  for (const std::string& note : NotePaths()) cutShort = cutShort || fsx::Exists(note);
  // A restore cut short between its renames first: it decides which remark
  // folder is the store's.
  RecoverRestore();
  // A delete-all: the database is gone already, the remark files follow.
  if (fsx::Exists(ClearNote())) {
    RemoveRemarkFiles();
    fsx::RemoveFile(ClearNote());
  }
  away_.clear();
  for (const std::string& note : NotePaths()) RecoverNote(note);
  for (const std::string& note : KeptBackupNotes()) RecoverNote(note);
  // Said once, however many notes wait for it.
  if (!away_.empty())
    OpenNotice += (OpenNotice.empty() ? "" : "\n") + std::string(kNoteAway) + away_ + kNoteAwayTail;
  // A compaction file is only ever a build that did not finish (a finished
  // one is renamed over the store at once), noted or not.
  RemoveMade(CompactPath());
  // Temporary files of remark writes: never the remark of a case. Only
  // their names are read: the folder holds every case's file.
  if (cutShort)
    for (const std::string& n : fsx::ListFilesNamed(RemarkFolder(), IsRemarkWriteLeftover))
      fsx::RemoveFile(RemarkFolder() + n);
  // A rebuild that cannot write its files says why, once the store is open;
  // its note stays for the start after.
  if (fsx::Exists(RebuildNote()) && !RebuildRemarkFiles())
    OpenNotice += (OpenNotice.empty() ? "" : "\n") + ErrorText;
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

// The recovery of one note that was read: whether its operation was
// stored, then each of its files kept, finished or given up by that, then
// the folders it made. Every folder something was removed from is synced
// before the note ends: a removal a power cut undid would bring back a
// file no note names any more (a deleted case's remark, a backup's
// unfinished copy).
class NoteRecovery {
 public:
  using Entry = StoreTxn::Entry;
  NoteRecovery(MRecordBase& store, const StoreTxn::NoteText& text) : store_(store), text_(text) {}

  // The first folder that the note's files lie in and that cannot be
  // reached now (a drive that is away, a folder moved); empty when every
  // one can. Only folders outside the program folder can go away; a folder
  // the operation made itself counts once its parent is there, and the
  // marker, written last, into one of them.
  std::string Away() const {
    std::vector<std::string> made;
    for (const Entry& e : text_.entries)
      if (e.kind == Entry::kFolder) made.push_back(e.path + "/");
    auto inMade = [&](const std::string& path) {
      for (const std::string& f : made)
        if (path.compare(0, f.size(), f) == 0) return true;
      return false;
    };
    const std::string& own = store_.ProgramDir;
    for (const Entry& e : text_.entries) {
      if (e.kind == Entry::kMarker || e.kind == Entry::kNotOurs) continue;
      for (const std::string* p : {&e.path, &e.to}) {
        if (p->empty() || p->compare(0, own.size(), own) == 0 || inMade(*p)) continue;
        const std::string folder = fsx::DirName(*p);
        if (!fsx::IsDir(folder)) return folder;
      }
    }
    return std::string();
  }

  // False when the store cannot be read now, or a step failed: the note
  // stays, for the next start.
  bool Run() {
    const int stored = Stored();
    if (stored < 0) return false;
    stored_ = stored == 1;
    notOurs_.clear();
    for (const Entry& e : text_.entries)
      if (e.kind == Entry::kNotOurs) notOurs_.insert(e.path);
    for (const Entry& e : text_.entries)
      if (!Recover(e)) return false;
    // Folders last, the innermost first: each is empty only once the files
    // in it are gone.
    if (text_.rule != StoreTxn::kNamed && !stored_)
      for (auto it = text_.entries.rbegin(); it != text_.entries.rend(); ++it)
        if (it->kind == Entry::kFolder && fsx::RemoveDir(it->path)) Touched(it->path);
    for (const std::string& f : touched_)
      if (fsx::IsDir(f) && !fsx::SyncFolder(f)) return false;
    return true;
  }

 private:
  // 1 when the operation was stored, 0 when not, -1 when that cannot be
  // told now. A marked operation that was stored gets its moves finished.
  int Stored() {
    if (text_.rule == StoreTxn::kAfterId) {
      const int now = store_.ReadPrimaryId();
      if (now < 0) return -1;  // the store cannot be read now; the next start decides
      return std::max(now, store_.GetMaxId()) > text_.afterId ? 1 : 0;
    }
    if (text_.rule != StoreTxn::kMarked) return 0;
    // The marker is written only once every other file is whole on the
    // disk, and the moves are noted after it: with both, the moves that
    // put the files in place are finished. Without the marker the
    // operation is stored only when its last move was made (the marker
    // went with it), and not when none was (or all were undone).
    const Entry* last = nullptr;
    bool marker = false;
    for (const Entry& e : text_.entries) {
      if (e.kind == Entry::kMove) last = &e;
      if (e.kind == Entry::kMarker && fsx::IsFile(e.path)) marker = true;
    }
    if (last && marker) {
      for (const Entry& e : text_.entries)
        if (e.kind == Entry::kMove && fsx::Exists(e.path) && !fsx::Exists(e.to) && !fsx::Rename(e.path, e.to))
          return -1;  // the next start tries again
      return 1;
    }
    return last && !fsx::Exists(last->path) && fsx::Exists(last->to) ? 1 : 0;
  }

  // A remark file of this store, and its name; under the named rule no
  // other file is touched.
  bool RemarkName(const std::string& path, std::string& name) const {
    const std::string folder = store_.RemarkFolder();
    if (path.size() <= folder.size() + 4 || path.compare(0, folder.size(), folder) != 0) return false;
    if (path.compare(path.size() - 4, 4, ".rtf") != 0) return false;
    name = path.substr(folder.size(), path.size() - folder.size() - 4);
    std::string check;
    return store_.RemarkPath(name, check) && check == path;
  }

  void Touched(const std::string& path) { AddOnce(touched_, fsx::DirName(path)); }
  bool Removed(bool ok, const std::string& path) {
    if (ok) Touched(path);
    return ok;
  }

  bool Recover(const Entry& e) {
    switch (e.kind) {
      case Entry::kMade:
      case Entry::kRemoveAfter:
        if (notOurs_.count(e.path)) return true;
        if (text_.rule == StoreTxn::kNamed) return RecoverNamed(e);
        if (e.kind == Entry::kMade && !stored_) return Removed(RemoveMade(e.path), e.path);
        if (e.kind == Entry::kRemoveAfter && stored_) return Removed(RemovedOrFull(e.path), e.path);
        return true;
      case Entry::kMarker:  // not stored: at most a write of the marker cut short
        return stored_ || Removed(RemoveMade(e.path), e.path);
      case Entry::kStaged:
        return RecoverStaged(e);
      default:
        return true;
    }
  }

  // A remark file stays when a stored case names it.
  bool RecoverNamed(const Entry& e) {
    std::string name;
    if (!RemarkName(e.path, name) || !fsx::Exists(e.path)) return true;
    const int named = store_.RemarkNamed(name);
    if (named < 0) return false;  // the next start decides
    return named == 1 || Removed(RemovedOrFull(e.path), e.path);
  }

  // The case holds the new text: its file follows; else the new file goes
  // and the old one stays with the old text.
  bool RecoverStaged(const Entry& e) {
    std::string name;
    if (!RemarkName(e.path, name)) return true;
    const std::string staged = StoreTxn::StagedName(e.path);
    if (!fsx::Exists(staged)) return Removed(RemoveMade(staged), staged);
    std::string now;
    const int found = store_.StoredRemarkHash(e.caseId, now);
    if (found < 0) return false;
    if (found == 1 && now == e.hash) return fsx::Rename(staged, e.path);
    return Removed(RemoveMade(staged), staged);
  }

  MRecordBase& store_;
  const StoreTxn::NoteText& text_;
  bool stored_ = false;
  std::set<std::string> notOurs_;
  std::vector<std::string> touched_;  // folders something was removed from
};

bool MRecordBase::RecoverNote(const std::string& note) {
  StoreTxn::NoteText text;
  switch (StoreTxn::ReadNote(note, text)) {
    case StoreTxn::NoteFound::kNone:
      return true;
    case StoreTxn::NoteFound::kEmpty:    // nothing was made
    case StoreTxn::NoteFound::kForeign:  // not a note this program wrote: nothing is touched
      fsx::NoteEnd(note);
      return true;
    case StoreTxn::NoteFound::kRead:
      break;
  }
  NoteRecovery recovery(*this, text);
  // Files that cannot be reached are neither finished nor given up: they
  // would count as missing, and the note would end with nothing done.
  const std::string away = recovery.Away();
  if (!away.empty()) {
    if (away_.empty()) away_ = away;
    return false;
  }
  if (!recovery.Run()) return false;
  // The end is not synced: a note a power cut brings back is recovered
  // again at the next start, to the same end (every removal and move it
  // shows is made already, and a file it keeps is kept by the same rule),
  // and any later commit or note of the store syncs dat/ with the end in it.
  fsx::NoteEnd(note);
  return true;
}

std::vector<std::string> MRecordBase::KeptBackupNotes() const {
  const std::string folder = fsx::DirName(BackupNote());
  const std::string head = BackupNote().substr(folder.size() + 1) + ".";
  std::vector<std::string> out;
  for (const std::string& n : fsx::ListFilesNamed(folder, [&](const std::string& name) {
         return name.size() > head.size() && name.compare(0, head.size(), head) == 0 &&
                name.find_first_not_of("0123456789", head.size()) == std::string::npos;
       }))
    out.push_back(folder + "/" + n);
  std::sort(out.begin(), out.end());
  return out;
}

bool MRecordBase::RecoverBackupNote() {
  // Kept ones first: their drive may be back.
  for (const std::string& kept : KeptBackupNotes()) RecoverNote(kept);
  if (RecoverNote(BackupNote()) || !fsx::Exists(BackupNote())) return true;
  std::string kept;
  for (int k = 1; fsx::Exists(kept = BackupNote() + "." + std::to_string(k)); ++k) {
  }
  return fsx::Rename(BackupNote(), kept);
}

// ---------------------------------------------------------------------------
// What other backups left in a backup folder

namespace {

// The files a backup makes in a folder it builds or sets aside (its
// database, what a copy of it cut short leaves, its remark files, its
// marker), removed; then the folders, when nothing else is in them. What
// else the user put there stays, and so does its folder.
bool RemoveBackupFiles(const std::string& folder) {
  const std::string remarks = folder + "/" + std::string(DbBaseName) + "_f";
  bool ok = RemoveMade(folder + "/" + std::string(DbBaseName) + ".db");
  if (fsx::IsFolder(remarks)) {
    for (const std::string& n : fsx::ListFilesNamed(remarks, [](const std::string& name) {
           auto ends = [&](const char* tail) {
             const size_t n = std::char_traits<char>::length(tail);
             return name.size() > n && name.compare(name.size() - n, n, tail) == 0;
           };
           return ends(".rtf") || ends(".rtf.part") || name == "save.txt" || name == "save.txt.part";
         }))
      ok = fsx::RemoveFile(remarks + "/" + n) && ok;
    fsx::SyncFolder(remarks);
    ok = fsx::RemoveDir(remarks) && ok;
  }
  fsx::SyncFolder(folder);
  ok = fsx::RemoveDir(folder) && ok;
  fsx::SyncFolder(fsx::DirName(folder));
  return ok;
}

}  // namespace

void MRecordBase::SettleBackupFolder(const std::string& targetFolder) {
  // A note of this store that still waits for its files is the one to
  // decide; without one, what the folder holds decides.
  if (!KeptBackupNotes().empty() || fsx::Exists(BackupNote())) return;
  const std::string target = fsx::WithSlash(targetFolder);
  const std::string base(DbBaseName);
  const std::string db = target + base + ".db", remarks = target + base + "_f";
  auto marked = [&](const std::string& folder) { return fsx::IsFile(folder + "/" + base + "_f/save.txt"); };
  auto whole = [&] { return fsx::IsFile(db) && marked(fsx::DirName(db)); };
  std::vector<std::string> staged, aside;
  for (const std::string& n : fsx::ListNames(target, "")) {
    auto numbered = [&](const std::string& head) {
      return n.compare(0, head.size(), head) == 0 &&
             n.find_first_not_of("0123456789", head.size()) == std::string::npos;
    };
    if (!fsx::IsFolder(target + n)) continue;
    if (numbered(base + ".new")) staged.push_back(target + n);
    else if (numbered(base + ".old")) aside.push_back(target + n);
  }
  // A whole new backup whose moves were cut short after the older backup's
  // remark folder went aside: its moves are finished (the older database
  // joins its remark folder first).
  if (!whole() && !fsx::Exists(remarks)) {
    for (const std::string& s : staged) {
      if (!marked(s)) continue;
      const std::string newDb = s + "/" + base + ".db";
      if (fsx::Exists(newDb) && fsx::Exists(db)) {
        std::string to;
        for (const std::string& a : aside)
          if (fsx::IsFolder(a + "/" + base + "_f") && !fsx::Exists(a + "/" + base + ".db")) to = a + "/" + base + ".db";
        if (to.empty() || !fsx::Rename(db, to)) break;
      }
      if (fsx::Exists(newDb) && !fsx::Rename(newDb, db)) break;
      fsx::Rename(s + "/" + base + "_f", remarks);
      break;
    }
  }
  // The rest is given up: a staging folder holds no backup in place, and an
  // aside folder an older backup that a whole one replaced. A whole backup
  // that is in no place yet is kept while the folder holds none in place.
  const bool inPlace = whole();
  for (const std::string& s : staged)
    if (inPlace || !marked(s)) RemoveBackupFiles(s);
  if (inPlace)
    for (const std::string& a : aside) RemoveBackupFiles(a);
}
