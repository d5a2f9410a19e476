#include "app/instancelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

MInstanceLock::~MInstanceLock() { Release(); }

namespace {

// Opens and locks path; the open file, -1 when it is held (EWOULDBLOCK) or
// cannot be made or locked (errno says why).
int LockFile(const std::string& path, int flags) {
  const int fd = open(path.c_str(), flags | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  // flock locks belong to the open file, so a second open in this process
  // is refused as well as another process.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

// The nearest folder of path that exists, for its device and inode.
bool FolderId(const std::string& path, struct stat& st) {
  for (std::filesystem::path p(path); !p.empty(); p = p.parent_path()) {
    if (stat(p.c_str(), &st) == 0) return true;
    if (p == p.parent_path()) break;
  }
  return false;
}

}  // namespace

std::string MInstanceLock::StandInPath(const std::string& datDir) {
  struct stat st;
  if (!FolderId(datDir, st)) return std::string();
  const std::string key =
      std::to_string(static_cast<unsigned long long>(st.st_dev)) + "-" + std::to_string(static_cast<unsigned long long>(st.st_ino));
  // The user's own runtime folder; else the shared temporary folder, with
  // the user in the name (a file another user made there cannot be opened).
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat rt;
  if (runtime && *runtime == '/' && stat(runtime, &rt) == 0 && S_ISDIR(rt.st_mode))
    return std::string(runtime) + "/kavro-data-" + key + ".lock";
  return "/tmp/kavro-data-" + std::to_string(getuid()) + "-" + key + ".lock";
}

MInstanceLock::Result MInstanceLock::Acquire(const std::string& datDir) {
  Release();
  ErrorText.clear();
  std::error_code ec;
  std::filesystem::create_directories(datDir, ec);
  std::string path = datDir;
  if (path.empty() || path.back() != '/') path += '/';
  path += "kavro.lock";
  int fd = LockFile(path, O_RDWR);
  if (fd < 0 && errno == EWOULDBLOCK) return Result::InUse;
  if (fd < 0) {
    // A data folder the user may not write into (a program folder
    // installed by another user, a read-only disk): the lock is taken
    // where the user can write, under the folder's device and inode, so a
    // second copy on the same folder is still refused. Never through a link
    // someone else laid there.
    ErrorText = path + ": " + std::strerror(errno);
    const std::string standIn = StandInPath(datDir);
    if (standIn.empty()) return Result::Unavailable;
    fd = LockFile(standIn, O_RDWR | O_NOFOLLOW);
    if (fd < 0 && errno == EWOULDBLOCK) return Result::InUse;
    if (fd < 0) {
      ErrorText += "; " + standIn + ": " + std::strerror(errno);
      return Result::Unavailable;
    }
    ErrorText.clear();
  }
  if (ftruncate(fd, 0) == 0) {
    std::string pid = std::to_string(getpid()) + "\n";
    if (write(fd, pid.data(), pid.size()) < 0) {
      // The pid is only a hint for the user; the lock is what counts.
    }
  }
  fd_ = fd;
  return Result::Locked;
}

void MInstanceLock::Release() {
  if (fd_ >= 0) {
    flock(fd_, LOCK_UN);
    close(fd_);
    fd_ = -1;
  }
}

std::string InstanceInUseText(const std::string& dataDir) {
  return "墨衡奇门遁甲已经在运行，正在使用这个数据文件夹：\n" + dataDir +
         "\n同一个数据文件夹只能由一个程序使用，请先关闭正在运行的程序。";
}
