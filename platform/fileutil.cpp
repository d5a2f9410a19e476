/*
 * Writes a file whole through a temporary file that is renamed over the target, and turns errno
 * values into the Chinese reasons that WriteFileAtomic puts in its error message.
 */
#include "platform/fileutil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* error) {
  std::string tmpl = path + ".tmp-XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  auto fail = [&](int err) {
    if (error) *error = "无法写入文件：" + path + "（" + SystemErrorText(err) + "）";
    return false;
  };
  int fd = mkstemp(name.data());
  if (fd < 0) return fail(errno);
  struct stat st;
  // The mode is taken from the existing target so that the rename does not change its permissions;
  // when stat fails, the new file gets 0644.
  fchmod(fd, stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
  size_t done = 0;
  int err = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // The data is flushed before the rename, so the target's name never points at content that is
  // still unwritten.
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && std::rename(name.data(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    // Any failure after mkstemp removes the temporary file and leaves the target as it was.
    unlink(name.data());
    return fail(err);
  }
  return true;
}

std::string SystemErrorText(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return "没有权限";
    case ENOENT:
      return "文件夹不存在";
    case ENOTDIR:
      return "路径中有一段不是文件夹";
    case EISDIR:
      return "这是一个文件夹";
    case EEXIST:
      return "文件已经存在";
    case ENOSPC:
    case EDQUOT:
      return "磁盘已满";
    case EROFS:
      return "磁盘是只读的";
    case ENAMETOOLONG:
      return "文件名太长";
    case EIO:
      return "读写磁盘时出错";
    case EMFILE:
    case ENFILE:
      return "打开的文件太多";
    case ENOMEM:
      return "内存不足";
    case EBUSY:
    case ETXTBSY:
      return "文件正被使用";
    default:
      return "系统错误码 " + std::to_string(err);
  }
}
