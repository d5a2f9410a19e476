#include "app/instancelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

MInstanceLock::~MInstanceLock() { Release(); }

namespace {

// Locks the open file fd; false (errno EWOULDBLOCK when another holds it)
// closes it. flock locks belong to the open file, so a second open in this
// process is refused as well as another process; a read-only open may hold
// one too.
bool LockOrClose(int fd) {
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  const int e = errno;
  close(fd);
  errno = e;
  return false;
}

// A FIFO or a device laid where a lock file belongs is never taken for one
// (nor waited on: every open is non-blocking).
bool PlainFileOrClose(int fd) {
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return true;
  close(fd);
  errno = EINVAL;
  return false;
}

bool SameFile(int fd, const std::string& path) {
  struct stat a, b;
  return fstat(fd, &a) == 0 && lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// dat/kavro.lock: made when missing; locked read-only when the user may not
// write it (a program folder another user installed), so that copy still
// keeps off the one that can. -1 when it cannot be had (errno says why).
int LockInFolder(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 || !PlainFileOrClose(fd) || !LockOrClose(fd)) return -1;
  return fd;
}

// The stand-in lock file, in a folder shared by every user: never through a
// link someone laid there. It is made readable by all whatever the umask,
// since another user's copy has to open it to be refused; that copy opens it
// read-only and without O_CREAT, which a sticky folder refuses on another
// user's file (fs.protected_regular). Its holder removes it when done, so a
// lock won on a file no longer at path is let go and taken anew.
int LockStandIn(const std::string& path) {
  for (int tries = 0; tries < 16; ++tries) {
    int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
      fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
      if (fd < 0 && errno == EEXIST) continue;  // another copy made it meanwhile
      // Should this fail, the lock still keeps this user's copies off.
      if (fd >= 0) fchmod(fd, 0644);
    }
    if (fd < 0 || !PlainFileOrClose(fd) || !LockOrClose(fd)) return -1;
    if (SameFile(fd, path)) return fd;
    close(fd);
  }
  errno = EBUSY;
  return -1;
}

// The pid is only a hint for the user; the lock is what counts.
void WritePid(int fd) {
  if ((fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY || ftruncate(fd, 0) != 0) return;
  const std::string pid = std::to_string(getpid()) + "\n";
  [[maybe_unused]] const ssize_t written = write(fd, pid.data(), pid.size());
}

// The nearest folder of path that exists, for its device and inode.
bool FolderId(const std::string& path, struct stat& st) {
  for (std::filesystem::path p(path); !p.empty(); p = p.parent_path()) {
    if (stat(p.c_str(), &st) == 0) return true;
    if (p == p.parent_path()) break;
  }
  return false;
}

// Where every copy on this machine keeps its stand-in locks: the system's
// lock folder when every user may make files in it (sticky and writable by
// all, as Debian makes it), else the temporary folder. What decides is the
// folder's mode, the same for every user, never what one of them can do.
const char* LockFolder() {
  struct stat st;
  if (stat("/run/lock", &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_IWOTH) && (st.st_mode & S_ISVTX))
    return "/run/lock";
  return "/tmp";
}

}  // namespace

std::string MInstanceLock::StandInPath(const std::string& datDir) {
  struct stat st;
  if (!FolderId(datDir, st)) return std::string();
  return std::string(LockFolder()) + "/kavro-data-" + std::to_string(static_cast<unsigned long long>(st.st_dev)) +
         "-" + std::to_string(static_cast<unsigned long long>(st.st_ino)) + ".lock";
}

MInstanceLock::Result MInstanceLock::Acquire(const std::string& datDir) {
  Release();
  ErrorText.clear();
  std::error_code ec;
  std::filesystem::create_directories(datDir, ec);
  // The stand-in first, for every copy: copies on this machine decide there,
  // whichever of them may write the folder and whether or not its lock file
  // was there when each started.
  const std::string standIn = StandInPath(datDir);
  int standInFd = -1;
  if (standIn.empty()) {
    ErrorText = datDir + ": " + std::strerror(ENOENT);
  } else {
    standInFd = LockStandIn(standIn);
    if (standInFd < 0 && errno == EWOULDBLOCK) return Result::InUse;
    if (standInFd < 0) ErrorText = standIn + ": " + std::strerror(errno);
  }
  // The folder's own lock file keeps off copies on other machines that
  // share the folder.
  std::string path = datDir;
  if (path.empty() || path.back() != '/') path += '/';
  path += "kavro.lock";
  const int folderFd = LockInFolder(path);
  if (folderFd < 0 && errno == EWOULDBLOCK) {
    if (standInFd >= 0) close(standInFd);
    ErrorText.clear();
    return Result::InUse;
  }
  if (folderFd < 0 && standInFd < 0) {
    ErrorText += "; " + path + ": " + std::strerror(errno);
    return Result::Unavailable;
  }
  ErrorText.clear();
  folderFd_ = folderFd;
  standInFd_ = standInFd;
  if (standInFd_ >= 0) standInPath_ = standIn;
  if (folderFd_ >= 0) WritePid(folderFd_);
  if (standInFd_ >= 0) WritePid(standInFd_);
  return Result::Locked;
}

void MInstanceLock::Release() {
  if (standInFd_ >= 0) {
    // Removed while still held, and only when it is still ours: a copy that
    // opened it meanwhile finds it gone once it wins the lock, and starts
    // over. A file of another user's stays (the folder refuses); it is
    // taken again by the next copy.
    if (SameFile(standInFd_, standInPath_)) unlink(standInPath_.c_str());
    // Unlocked before the close: a child forked meanwhile shares the open
    // file and would hold the lock on.
    flock(standInFd_, LOCK_UN);
    close(standInFd_);
    standInFd_ = -1;
    standInPath_.clear();
  }
  if (folderFd_ >= 0) {
    flock(folderFd_, LOCK_UN);
    close(folderFd_);
    folderFd_ = -1;
  }
}

std::string InstanceInUseText(const std::string& dataDir) {
  return "墨衡奇门遁甲已经在运行，正在使用这个数据文件夹：\n" + dataDir +
         "\n同一个数据文件夹只能由一个程序使用，请先关闭正在运行的程序。";
}
