#include "cases/storefiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

namespace storefiles {

namespace {

FaultHook& Hook() {
  static FaultHook hook;
  return hook;
}

bool& SyncOn() {
  static bool on = true;
  return on;
}

// Threads that wait for the fsyncs of a batch's files together.
constexpr size_t kSyncThreads = 16;

bool SyncFd(int fd) { return !SyncOn() || fsync(fd) == 0; }

bool SyncPath(const std::string& path, int flags) {
  if (!SyncOn()) return true;
  int fd = open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A name beside target for the file being written.
std::string TempBeside(const std::string& target) { return target + ".part"; }

bool EndsWithNoCase(const std::string& s, const std::string& suffix) {
  if (s.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    char a = s[s.size() - suffix.size() + i], b = suffix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// The rest of an open file appended to data; false on a read error (data
// then holds what was read before it).
bool ReadRest(int fd, std::string& data) {
  char buf[1 << 16];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    data.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

void SetFaultHook(FaultHook hook) { Hook() = std::move(hook); }

void SetSyncEnabled(bool on) { SyncOn() = on; }

bool SyncEnabled() { return SyncOn(); }

bool Fault(const char* step, const std::string& path) {
  if (!Hook()) return false;
  const int before = errno;
  errno = 0;
  if (Hook()(step, path)) {
    if (errno == 0) errno = EIO;
    return true;
  }
  errno = before;
  return false;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool IsDir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFullFolder(const std::string& path) {
  if (!IsFolder(path)) return false;
  DIR* d = opendir(path.c_str());
  if (!d) return true;  // what cannot be looked into is not taken for empty
  bool full = false;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") {
      full = true;
      break;
    }
  }
  closedir(d);
  return full;
}

bool MakeDir(const std::string& path) {
  if (IsDir(path)) return true;
  if (Fault("mkdir", path)) return false;
  return mkdir(path.c_str(), 0755) == 0 || IsDir(path);
}

bool WriteFile(const std::string& path, const std::string& data) {
  if (Fault("write", path)) return false;
  const std::string tmp = TempBeside(path);
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data.data(), data.size()) && SyncFd(fd);
  ok = close(fd) == 0 && ok;
  if (ok) ok = !Fault("rename", path) && rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(tmp.c_str());
  return ok;
}

namespace {

// Copies from into to + ".part", unsynced (the caller's batch syncs it),
// then renames it over to.
bool CopyBeside(const std::string& from, const std::string& to) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const std::string tmp = TempBeside(to);
  int out = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    close(in);
    return false;
  }
  bool ok = true;
  char buf[1 << 16];
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!WriteAll(out, buf, static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  close(in);
  ok = close(out) == 0 && ok;
  // The whole copy waits beside its target: a step of its own.
  if (ok) ok = !Fault("rename", to) && rename(tmp.c_str(), to.c_str()) == 0;
  if (!ok) unlink(tmp.c_str());
  return ok;
}

// Writes data into the file open at fd and closes it; on failure the file
// at path goes.
bool WriteAndClose(int fd, const std::string& path, const std::string& data) {
  bool ok = WriteAll(fd, data.data(), data.size());
  const int err = errno;
  ok = close(fd) == 0 && ok;
  if (!ok) {
    unlink(path.c_str());
    errno = err;
  }
  return ok;
}

}  // namespace

bool WriteNew(const std::string& path, const std::string& data) {
  if (Fault("write", path)) return false;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  return WriteAndClose(fd, path, data);
}

bool MakeEmpty(const std::string& path) {
  if (Fault("write", path)) return false;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  return close(fd) == 0;
}

bool FillEmpty(const std::string& path, const std::string& data) {
  if (Fault("write", path)) return false;
  // Not through a link, and never a file that holds anything.
  int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0) {
    close(fd);
    errno = EEXIST;
    return false;
  }
  return WriteAndClose(fd, path, data);
}

bool CopyOver(const std::string& from, const std::string& to) {
  if (Fault("copy", to)) return false;
  return CopyBeside(from, to);
}

namespace {

// From this many files on, a batch is made durable by its file systems'
// syncfs (one journal commit and cache flush for all of them) instead of an
// fsync of each file, which on a disk with a write cache costs a cache
// flush per file even when the file is clean already.
constexpr size_t kTogetherFrom = 4;

// One syncfs of each file system the files' folders and the folders lie
// on. False when a folder cannot be opened or a syncfs fails: the error may
// be another program's, which the syncfs of a file system reports too.
bool SyncFileSystemsOf(const std::vector<std::string>& files, const std::vector<std::string>& folders) {
  std::vector<std::string> all = folders;
  for (const std::string& f : files)
    if (all.empty() || DirName(f) != all.back()) all.push_back(DirName(f));
  std::vector<dev_t> done;
  std::vector<std::string> opened;
  for (const std::string& folder : all) {
    if (std::find(opened.begin(), opened.end(), folder) != opened.end()) continue;
    opened.push_back(folder);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0;
    if (ok && std::find(done.begin(), done.end(), st.st_dev) == done.end()) {
      ok = syncfs(fd) == 0;
      done.push_back(st.st_dev);
    }
    close(fd);
    if (!ok) return false;
  }
  return true;
}

// The step for every file, from several threads at once for many files (each
// step mostly waits: for the disk, or for the system call itself); false
// with the errno of a step that failed.
bool EachFile(const std::vector<std::string>& files, bool (*step)(const std::string&)) {
  std::atomic<size_t> next{0};
  std::atomic<int> failed{0};
  auto work = [&] {
    for (size_t i; failed.load() == 0 && (i = next++) < files.size();)
      if (!step(files[i])) failed = errno ? errno : EIO;
  };
  const size_t helpers = std::min<size_t>(kSyncThreads - 1, files.size() / 64);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  if (failed.load() != 0) errno = failed.load();
  return failed.load() == 0;
}

// After the syncfs: each file's own write error, which its writeback left
// on the file (a full disk found by the delayed allocation, an I/O error).
// Waiting on a clean file's pages returns at once, with no cache flush.
bool FileWrittenBack(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = sync_file_range(fd, 0, 0,
                                  SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) == 0;
  const int err = errno;
  close(fd);
  errno = err;
  return ok;
}

}  // namespace

bool SyncEach(const std::vector<std::string>& files, const std::vector<std::string>& folders) {
  if (files.empty() && folders.empty()) return true;
  if (Fault("sync", files.empty() ? folders.front() : files.front())) return false;
  if (!SyncOn()) return true;
  // Many files: every one was written before this call, so one syncfs
  // makes all of them and their names durable together; then each file's
  // own error. A syncfs that fails falls back to the fsync of each file
  // below, which tells the batch's own errors from another program's.
  if (files.size() >= kTogetherFrom && SyncFileSystemsOf(files, folders)) return EachFile(files, FileWrittenBack);
  // First every file's write-back is started, so that the disk works on all
  // of them at once and their blocks are allocated in one journal
  // transaction; the fsync of each then mostly finds its file on the disk
  // already, where a lone fsync would wait for a journal commit of its own.
  for (const std::string& p : files) {
    int fd = open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    close(fd);
  }
  // The fsyncs from several threads at once: the file system joins the
  // waits of concurrent fsyncs into one journal commit.
  if (!EachFile(files, [](const std::string& p) { return SyncPath(p, O_RDONLY); })) return false;
  for (const std::string& f : folders)
    if (!SyncPath(f, O_RDONLY | O_DIRECTORY)) return false;
  return true;
}

namespace {

BatchSync& BatchForm() {
  static BatchSync form = BatchSync::kEachFile;
  return form;
}

}  // namespace

void SetBatchSync(BatchSync form) { BatchForm() = form; }

BatchSync GetBatchSync() { return BatchForm(); }

bool SyncFileSystems(const std::vector<std::string>& files) {
  if (files.empty()) return true;
  if (Fault("sync", files.front())) return false;
  if (!SyncOn()) return true;
  return SyncFileSystemsOf(files, {});
}

bool ReadFile(const std::string& path, std::string& data) {
  data.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ReadRest(fd, data);
  close(fd);
  return ok;
}

namespace {

constexpr size_t kHugePage = size_t{2} << 20;  // bytes

}  // namespace

FileBytes::~FileBytes() { std::free(data_); }

bool FileBytes::Read(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  const size_t expected = fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  bool ok = Reserve(expected + 1);  // a byte more, so that the end is seen without growing
  while (ok) {
    if (size_ == capacity_ && !(ok = Reserve(2 * capacity_))) break;
    const ssize_t r = read(fd, data_ + size_, capacity_ - size_);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    size_ += static_cast<size_t>(r);
  }
  close(fd);
  return ok;
}

bool FileBytes::Reserve(size_t n) {
  char* p;
  size_t capacity = n;
  if (n < kHugePage) {
    p = static_cast<char*>(std::malloc(n));
  } else {
    capacity = (n + kHugePage - 1) / kHugePage * kHugePage;
    p = static_cast<char*>(std::aligned_alloc(kHugePage, capacity));
    if (p) madvise(p, capacity, MADV_HUGEPAGE);  // only advice: without it the pages are small
  }
  if (!p) return false;
  if (size_ > 0) std::memcpy(p, data_, size_);
  std::free(data_);
  data_ = p;
  capacity_ = capacity;
  return true;
}

bool SyncFolder(const std::string& folder) { return SyncPath(folder, O_RDONLY | O_DIRECTORY); }

bool Rename(const std::string& from, const std::string& to) {
  if (Fault("rename", to)) return false;
  if (rename(from.c_str(), to.c_str()) != 0) return false;
  SyncPath(DirName(to), O_RDONLY | O_DIRECTORY);
  // A name moved between folders lasts only with both: else a power cut
  // may leave it in both, or in neither.
  if (DirName(from) != DirName(to)) SyncPath(DirName(from), O_RDONLY | O_DIRECTORY);
  return true;
}

bool RemoveFile(const std::string& path) {
  if (!Exists(path)) return true;
  if (Fault("remove", path)) return false;
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool RemoveEntry(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (Fault("remove", path)) return false;
  if (S_ISDIR(st.st_mode)) {
    if (rmdir(path.c_str()) == 0 || errno == ENOENT) return true;
    if (errno == EEXIST) errno = ENOTEMPTY;  // what some systems say for a folder that holds anything
    return false;
  }
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool RemoveDir(const std::string& path) {
  if (!Exists(path)) return true;
  if (Fault("remove", path)) return false;
  return rmdir(path.c_str()) == 0 || errno == ENOENT || errno == ENOTEMPTY || errno == EEXIST;
}

bool RemoveTree(const std::string& path) {
  if (!Exists(path)) return true;
  if (Fault("remove", path)) return false;
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  return !ec;
}

namespace {

// The names of a folder that accept takes, each tested by its name before
// anything else is looked at; filesOnly: regular files alone, by the type
// the folder gives (a stat only where the file system gives none).
std::vector<std::string> ListEntries(const std::string& folder, const std::function<bool(const std::string&)>& accept,
                                     bool filesOnly) {
  std::vector<std::string> names;
  DIR* d = opendir(folder.c_str());
  if (!d) return names;
  const std::string base = WithSlash(folder);
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == ".." || !accept(name)) continue;
    const bool file = !filesOnly || (e->d_type == DT_UNKNOWN ? IsFile(base + name) : e->d_type == DT_REG);
    if (file) names.push_back(std::move(name));
  }
  closedir(d);
  return names;
}

std::vector<std::string> SortedEntries(const std::string& folder, const std::string& suffix, bool filesOnly) {
  std::vector<std::string> names =
      ListEntries(folder, [&](const std::string& name) { return EndsWithNoCase(name, suffix); }, filesOnly);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::string> ListFiles(const std::string& folder, const std::string& suffix) {
  return SortedEntries(folder, suffix, true);
}

std::vector<std::string> ListNames(const std::string& folder, const std::string& suffix) {
  return SortedEntries(folder, suffix, false);
}

std::vector<std::string> ListFilesNamed(const std::string& folder,
                                        const std::function<bool(const std::string&)>& accept) {
  return ListEntries(folder, accept, true);
}

namespace {

// The note last begun stays open for its lines: an operation adds one line
// per file it makes, and an open per line would cost as much as the file.
struct OpenNote {
  std::string path;
  int fd = -1;
};

OpenNote& Current() {
  static OpenNote note;
  return note;
}

// The note steps below hold it: a backup's note may end on a worker (its
// removals after the call) while the caller begins the next note.
std::mutex& NoteLock() {
  static std::mutex m;
  return m;
}

void CloseCurrent() {
  OpenNote& n = Current();
  if (n.fd >= 0) close(n.fd);
  n.fd = -1;
  n.path.clear();
}

// A note's steps are counted like the others (a test may stop the process
// there) but never fail: a note only says what the files beside it are.
void NoteStep(const std::string& path) {
  const int err = errno;
  Fault("note", path);
  errno = err;
}

}  // namespace

bool NoteBegin(const std::string& path, const std::string& firstLine) {
  std::lock_guard<std::mutex> lock(NoteLock());
  NoteStep(path);
  CloseCurrent();
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::string line = firstLine + "\n";
  if (!WriteAll(fd, line.data(), line.size())) {
    close(fd);
    return false;
  }
  Current().path = path;
  Current().fd = fd;
  return true;
}

bool NoteAdd(const std::string& path, const std::string& line) {
  std::lock_guard<std::mutex> lock(NoteLock());
  NoteStep(path);
  const std::string data = line + "\n";
  if (Current().fd >= 0 && Current().path == path) return WriteAll(Current().fd, data.data(), data.size());
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data.data(), data.size());
  ok = close(fd) == 0 && ok;
  return ok;
}

bool NoteRead(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string data;
  // A read error keeps the lines read before it.
  ReadRest(fd, data);
  close(fd);
  // A line cut short by a kill has no newline yet: it is left out.
  size_t at = 0;
  for (size_t nl; (nl = data.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(data.substr(at, nl - at));
  return true;
}

bool NoteSync(const std::string& path) {
  std::lock_guard<std::mutex> lock(NoteLock());
  if (Fault("sync", path)) return false;
  if (!SyncOn()) return true;
  const bool open = Current().fd >= 0 && Current().path == path;
  const bool ok = open ? fsync(Current().fd) == 0 : SyncPath(path, O_RDONLY);
  return ok && SyncPath(DirName(path), O_RDONLY | O_DIRECTORY);
}

void NoteEnd(const std::string& path) {
  std::lock_guard<std::mutex> lock(NoteLock());
  NoteStep(path);
  if (Current().path == path) CloseCurrent();
  unlink(path.c_str());
}

std::string DirName(const std::string& path) {
  size_t p = path.find_last_of('/');
  if (p == std::string::npos) return ".";
  if (p == 0) return "/";
  return path.substr(0, p);
}

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace storefiles
