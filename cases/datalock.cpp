#include "cases/datalock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cases/recordbase.h"

MDataLock::~MDataLock() { Release(); }

bool MDataLock::Acquire(const std::string& datFolder) {
  Release();
  std::string path = datFolder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += std::string(DbBaseName) + ".lock";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    ErrorText = "无法创建锁文件：" + path + "（" + std::strerror(errno) + "）";
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    close(fd);
    ErrorText = err == EWOULDBLOCK ? std::string("另一个墨衡奇门遁甲正在使用这个数据文件夹！")
                                   : "无法锁定数据文件夹：" + path + "（" + std::strerror(err) + "）";
    return false;
  }
  fd_ = fd;
  return true;
}

void MDataLock::Release() {
  if (fd_ < 0) return;
  flock(fd_, LOCK_UN);
  close(fd_);
  fd_ = -1;
}
