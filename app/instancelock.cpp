#include "app/instancelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

MInstanceLock::~MInstanceLock() { Release(); }

MInstanceLock::Result MInstanceLock::Acquire(const std::string& datDir) {
  Release();
  ErrorText.clear();
  std::error_code ec;
  std::filesystem::create_directories(datDir, ec);
  std::string path = datDir;
  if (path.empty() || path.back() != '/') path += '/';
  path += "kavro.lock";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    ErrorText = path + ": " + std::strerror(errno);
    return Result::Unavailable;
  }
  // flock locks belong to the open file, so a second open in this process
  // is refused as well as another process.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    close(fd);
    if (e == EWOULDBLOCK) return Result::InUse;
    ErrorText = path + ": " + std::strerror(e);
    return Result::Unavailable;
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
