// The power-cut test's own sync and write calls: they stand in for the C
// library's in this test program and in SQLite (the program exports them,
// so the library's calls come here too). Outside a power-cut run they go
// straight to the kernel; inside one a sync is logged, not made, and a
// write is made and logged (powercut.h).
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "powercut.h"

extern "C" {

int fsync(int fd) {
  if (!powercut::Recording()) return static_cast<int>(syscall(SYS_fsync, fd));
  const int err = errno;
  powercut::OnSync(fd);
  errno = err;
  return 0;
}

int fdatasync(int fd) {
  if (!powercut::Recording()) return static_cast<int>(syscall(SYS_fdatasync, fd));
  const int err = errno;
  powercut::OnSync(fd);
  errno = err;
  return 0;
}

int syncfs(int fd) {
  if (!powercut::Recording()) return static_cast<int>(syscall(SYS_syncfs, fd));
  const int err = errno;
  powercut::LogTree();
  errno = err;
  return 0;
}

ssize_t write(int fd, const void* data, size_t size) {
  const ssize_t n = syscall(SYS_write, fd, data, size);
  if (n > 0 && powercut::Recording()) {
    const int err = errno;
    const off_t end = lseek(fd, 0, SEEK_CUR);
    if (end >= n) powercut::OnWrite(fd, data, static_cast<size_t>(n), end - n);
    errno = err;
  }
  return n;
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
  const ssize_t n = syscall(SYS_pwrite64, fd, data, size, offset);
  if (n > 0 && powercut::Recording()) {
    const int err = errno;
    powercut::OnWrite(fd, data, static_cast<size_t>(n), offset);
    errno = err;
  }
  return n;
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) { return pwrite64(fd, data, size, offset); }

}  // extern "C"
