#pragma once
// The file steps of the whole-store operations (backup, restore, import,
// export, compaction, old-file conversion) and of remark writes. Every step
// that changes a file or a folder goes through here, so a test can make any
// one of them fail, or stop the process there, and check what the operation
// leaves. Also the reading of whole files of any size.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace storefiles {

// Called before every changing step with the step's name ("copy", "rename",
// "mkdir", "remove", "write", "backup", "sync", and "note" for the notes
// below, which never fail) and its path; true makes the step fail. Tests
// only; an empty hook (the default) fails nothing.
using FaultHook = std::function<bool(const char* step, const std::string& path)>;
void SetFaultHook(FaultHook hook);
// True when the hook wants this step to fail; errno is then what the hook
// set (a test may give ENOSPC or EACCES), EIO when it set none.
bool Fault(const char* step, const std::string& path);
// Whether written files and renamed names are synced to the disk (on by
// default; tests on scratch folders, where a power loss is no concern,
// turn it off to run fast).
void SetSyncEnabled(bool on);
bool SyncEnabled();

bool Exists(const std::string& path);  // anything at path, a dangling link too
bool IsDir(const std::string& path);   // a folder (a link to one counts)
bool IsFile(const std::string& path);  // a regular file, not through a link
bool IsFolder(const std::string& path);  // a folder, not through a link
// A folder (not through a link) that holds anything.
bool IsFullFolder(const std::string& path);

// A folder (its parent must exist); true when it is there already.
bool MakeDir(const std::string& path);
// Writes a whole file: it is written beside its target and renamed over
// it once complete and synced, so a target is never half written.
bool WriteFile(const std::string& path, const std::string& data);
// The names of a folder (made, renamed, removed) on the disk.
bool SyncFolder(const std::string& folder);
// rename(2), then the folder synced so the new name lasts (and the old
// folder too, when the name moved to another).
bool Rename(const std::string& from, const std::string& to);
// A file (true when it was not there).
bool RemoveFile(const std::string& path);
// Whatever has the name path, never through a link: a folder only when it
// is empty (false with ENOTEMPTY when it holds anything), anything else (a
// file, a link, a FIFO) by its name alone, so that a link goes and what it
// leads to stays. True when nothing was there.
bool RemoveEntry(const std::string& path);
// An empty folder (true when it was not there, or still holds something:
// what is in it is not this call's to remove).
bool RemoveDir(const std::string& path);
// A folder and everything in it (true when it was not there).
bool RemoveTree(const std::string& path);

// Names (not paths) of the regular files of a folder whose names end in
// suffix, ASCII letters compared without case, sorted. Links are left out.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& suffix);
// The same for every kind of entry (folders, links, FIFOs too).
std::vector<std::string> ListNames(const std::string& folder, const std::string& suffix);
// The regular files of a folder whose names accept takes, in the folder's
// order: a name is tested before anything else is looked at, and the file's
// type is the one the folder gives, so a folder of many files costs one
// read of its names.
std::vector<std::string> ListFilesNamed(const std::string& folder,
                                        const std::function<bool(const std::string&)>& accept);

// The steps a store transaction (cases/storetxn.h) makes its files with;
// none of them syncs: the transaction syncs all of its files at once.
// A new file under a free name: nothing is ever replaced (false with errno
// EEXIST when the name is taken; nothing was made then).
bool WriteNew(const std::string& path, const std::string& data);
// An empty file under a free name, to take the name.
bool MakeEmpty(const std::string& path);
// Fills an empty regular file (not through a link); false with EEXIST when
// it holds anything.
bool FillEmpty(const std::string& path, const std::string& data);
// A copy that replaces whatever is at to only once it is complete (it is
// written beside it as to + ".part" and renamed over it).
bool CopyOver(const std::string& from, const std::string& to);
// The data of every file and the names of every folder of the lists on the
// disk (the folders hold the files, and the folders made). A few files: an
// fsync of each file (after all of them were written, so the disk works on
// them together) and one of each folder. Many: one syncfs of each file
// system, then each file's own write error looked up. A failure is one of
// these files' own.
bool SyncEach(const std::vector<std::string>& files, const std::vector<std::string>& folders);
// The same by one syncfs(2) of each file system they lie on alone: it
// reports every other program's write errors as well, and misses a file's
// own that another program's syncfs saw first. Kept for the store
// benchmark's comparison.
bool SyncFileSystems(const std::vector<std::string>& files);
// Which of the two a store transaction uses: SyncEach (the default), or
// SyncFileSystems (the store benchmark only, to compare).
enum class BatchSync { kEachFile, kFileSystem };
void SetBatchSync(BatchSync form);
BatchSync GetBatchSync();

// A whole file's bytes; false when it cannot be read.
bool ReadFile(const std::string& path, std::string& data);

// The bytes of a whole file, read in one piece, for files of any size. A
// large file goes into memory the kernel may back with 2 MiB pages: a file
// of tens of megabytes faulted in 4 KiB page by page (and zeroed first, as
// a string is) costs many times what reading it does.
class FileBytes {
 public:
  FileBytes() = default;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();

  // False when the file cannot be opened. What a writer adds while it is
  // read is read too; a read error ends it with what was read.
  bool Read(const std::string& path);
  std::string_view View() const { return std::string_view(data_ ? data_ : "", size_); }

 private:
  bool Reserve(size_t n);

  char* data_ = nullptr;
  size_t size_ = 0, capacity_ = 0;
};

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
// The note and its name on the disk (a step "sync"): a transaction makes
// its note last through a power cut before it commits.
bool NoteSync(const std::string& path);
void NoteEnd(const std::string& path);

// The folder part of a path ("." for a bare name), without a trailing '/'.
std::string DirName(const std::string& path);
std::string WithSlash(std::string folder);
// Both paths name one existing file.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace storefiles
