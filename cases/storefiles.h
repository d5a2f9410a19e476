#pragma once
// The file steps of the whole-store operations (backup, restore, import,
// export, compaction, old-file conversion) and of remark writes. Every step
// that changes a file or a folder goes through here, so a test can make any
// one of them fail, or stop the process there, and check what the operation
// leaves.
#include <functional>
#include <string>
#include <vector>

namespace storefiles {

// Called before every changing step with the step's name ("copy", "rename",
// "mkdir", "remove", "write", "backup", "sync", and "note" for the notes
// below, which never fail) and its path; true makes the step fail. Tests
// only; an empty hook (the default) fails nothing.
using FaultHook = std::function<bool(const char* step, const std::string& path)>;
void SetFaultHook(FaultHook hook);
// True when the hook wants this step to fail (errno is then EIO).
bool Fault(const char* step, const std::string& path);
// Whether written files and renamed names are synced to the disk (on by
// default; tests on scratch folders, where a power loss is no concern,
// turn it off to run fast).
void SetSyncEnabled(bool on);
bool SyncEnabled();

bool Exists(const std::string& path);  // anything at path, a dangling link too
bool IsDir(const std::string& path);   // a folder (a link to one counts)
bool IsFile(const std::string& path);  // a regular file, not through a link

// A folder (its parent must exist); true when it is there already.
bool MakeDir(const std::string& path);
// Copies a regular file: the copy is written beside its target and renamed
// over it once complete and synced, so a target is never half written.
bool CopyFile(const std::string& from, const std::string& to);
// Writes a whole file the same way.
bool WriteFile(const std::string& path, const std::string& data);
// The names of a folder (made, renamed, removed) on the disk.
bool SyncFolder(const std::string& folder);
// rename(2), then the folder synced so the new name lasts.
bool Rename(const std::string& from, const std::string& to);
// A file (true when it was not there).
bool RemoveFile(const std::string& path);
// A folder and everything in it (true when it was not there).
bool RemoveTree(const std::string& path);

// Names (not paths) of the regular files of a folder whose names end in
// suffix, ASCII letters compared without case, sorted. Links are left out.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& suffix);

// Files written as one batch and made whole on the disk together: a whole-
// store operation writes every file of the batch without a sync, then Sync()
// puts all of them (their names included) on the disk with one sync of
// their file system, and only then does the operation commit what names
// them. Paths() are the files the batch made, for an operation given up to
// remove; a kill before the commit leaves files that the operation's note
// names (each noted before it is made), for the next start to remove.
class FileBatch {
 public:
  // A new file under a free name: nothing is ever replaced (false with
  // errno EEXIST when the name is taken; nothing was made then).
  bool Write(const std::string& path, const std::string& data);
  // Fills the empty file that the caller made to take its name.
  bool Fill(const std::string& path, const std::string& data);
  // A copy that replaces whatever is at to only once it is complete (it is
  // written beside it as to + ".part" and renamed over it).
  bool Copy(const std::string& from, const std::string& to);
  // Every file of the batch on the disk.
  bool Sync();
  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  std::vector<std::string> paths_;
};

// A whole file's bytes; false when it cannot be read.
bool ReadFile(const std::string& path, std::string& data);

// A note an operation keeps beside the store while it runs: what it is
// making, so that the next start can tell its leftovers from everything
// else after a kill. Written with plain appends and never synced (its steps
// are counted by the fault hook but never fail): it only has to outlive the
// process, and each line is written before the file it names is made. The
// note last begun stays open until its end, so a line costs one write.
bool NoteBegin(const std::string& path, const std::string& firstLine);
bool NoteAdd(const std::string& path, const std::string& line);
// The lines of a note; false when there is none.
bool NoteRead(const std::string& path, std::vector<std::string>& lines);
void NoteEnd(const std::string& path);

// The folder part of a path ("." for a bare name), without a trailing '/'.
std::string DirName(const std::string& path);
std::string WithSlash(std::string folder);
// Both paths name one existing file.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace storefiles
