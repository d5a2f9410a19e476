// Why a step of the case store failed, in Chinese: from SQLite's result
// code, from the system's error number, or from both. SQLite's own texts and
// strerror are English and never reach the user.
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cases/recordsql.h"
#include "platform/fileutil.h"

namespace recordsql {

std::string SqlReason(int rc, int systemErrno) {
  switch (rc) {
    case SQLITE_READONLY_DIRECTORY:
      return "案例数据库所在的文件夹不能写入";
    case SQLITE_CANTOPEN_ISDIR:
      return "数据库的路径是一个文件夹";
    case SQLITE_READONLY_ROLLBACK:
      // Opened for reading only, the file cannot be made whole again from
      // what the journal beside it holds.
      return "数据库文件旁边有一个没有写完的日志文件（文件名以 -journal 结尾），只读打开时无法用它把数据库恢复完整";
    case SQLITE_IOERR_NOMEM:
      return "内存不足";
    default:
      break;
  }
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return std::string();
    case SQLITE_READONLY:
      return "案例数据库文件是只读的，或者它所在的文件夹不能写入";
    case SQLITE_CANTOPEN:
      if (systemErrno == ENOENT) return "无法打开数据库文件：文件夹不存在";
      if (systemErrno == EACCES || systemErrno == EPERM) return "无法打开数据库文件：没有读写的权限";
      return "无法打开数据库文件：文件夹不存在，或者没有读写的权限";
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return "没有访问数据库文件的权限";
    case SQLITE_FULL:
      return "磁盘已满";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "数据库正被其他程序使用";
    case SQLITE_NOTADB:
      return "这不是案例数据库文件";
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return "数据库文件已经损坏";
    case SQLITE_IOERR:
      if (systemErrno != 0) return "读写磁盘时出错：" + SystemErrorText(systemErrno);
      return "读写磁盘时出错";
    case SQLITE_NOMEM:
      return "内存不足";
    case SQLITE_TOOBIG:
      return "数据太大";
    case SQLITE_CONSTRAINT:
      return "数据与数据库的约束不符";
    case SQLITE_ERROR:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
      return "数据库的结构与案例数据库的不符";
    default:
      return "数据库出错（错误码 " + std::to_string(rc) + "）";
  }
}

std::string OpenReason(int rc, int systemErrno, const std::string& path, bool create) {
  // SQLite retries a failed read-write open as read-only: when the file is
  // missing, the error left is that of the retry (no such file), whatever
  // kept the file from being made. The folder itself says why.
  if ((rc & 0xFF) == SQLITE_CANTOPEN && systemErrno == ENOENT && create) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    struct stat st;
    if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
        faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      const int e = errno;
      if (e == EACCES || e == EPERM) return "无法创建数据库文件：文件夹“" + folder + "”是只读的，没有在里面写入的权限";
      if (e == EROFS) return "无法创建数据库文件：文件夹“" + folder + "”在只读的磁盘上";
      return "无法创建数据库文件：文件夹“" + folder + "”：" + SystemErrorText(e);
    }
  }
  return SqlReason(rc, systemErrno);
}

std::string WithReason(const char* text, const std::string& reason) {
  return reason.empty() ? std::string(text) : std::string(text) + "（" + reason + "）";
}

std::string StoreReason(int rc, int systemErrno) {
  if (rc != SQLITE_OK) return SqlReason(rc, systemErrno);
  if (systemErrno == 0) return std::string();
  return SystemErrorText(systemErrno);
}

std::string WithReason(const std::string& text, int rc, int systemErrno) {
  return WithReason(text.c_str(), StoreReason(rc, systemErrno));
}

}  // namespace recordsql
