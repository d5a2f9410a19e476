#include "cases/remarkfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/gbk.h"
#include "platform/rtf.h"

std::string RemarkPlainText(const RichDocument& doc) {
  std::string text = doc.PlainText("\r\n");
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\'') out += c;
  return out;
}

bool WriteRemarkFile(const std::string& path, const RichDocument& doc, bool exclusive,
                     std::string* error) {
  if (!exclusive) return SaveRtfFile(path, doc, error);
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = "无法写入评语文件：" + path + "（" + std::strerror(errno) + "）";
    return false;
  }
  std::string data = WriteRtf(doc);
  size_t done = 0;
  bool ok = true;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  int err = errno;
  if (close(fd) != 0) ok = false;
  if (!ok) {
    unlink(path.c_str());
    if (error) *error = "无法写入评语文件：" + path + "（" + std::strerror(err) + "）";
  }
  return ok;
}

bool WriteRemarkText(const std::string& path, const std::string& text, bool exclusive,
                     std::string* error) {
  RichDocument doc;
  doc.Append(text);
  return WriteRemarkFile(path, doc, exclusive, error);
}

bool ReadRemarkFile(const std::string& path, RichDocument& doc, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "无法打开评语文件：" + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string data = ss.str();
  if (LooksLikeRtf(data)) return ReadRtf(data, doc, error);
  doc.Clear();
  doc.Append(IsValidUtf8(data) ? data : GbkToUtf8(data));
  return true;
}

bool ReadRemarkPlainText(const std::string& path, std::string& text) {
  RichDocument doc;
  if (!ReadRemarkFile(path, doc)) return false;
  text = RemarkPlainText(doc);
  return true;
}
