#include "platform/dialogfolders.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/fileutil.h"

namespace fs = std::filesystem;

namespace {

// The first line of the file, and the key of each kind's line, in the order
// of FileKind.
constexpr const char* kHeader = "kavro dialog folders 1";
constexpr const char* kKeys[5] = {"text", "picture", "database", "backup", "export"};
// A kept file is a few lines; anything much larger is not one.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

// A folder on one line: the backslash, the line breaks and the tab written
// as \\, \n, \r and \t.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

bool Unescape(const std::string& s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      if (s[i] == '\r' || s[i] == '\t' || s[i] == '\0') return false;
      out += s[i];
      continue;
    }
    if (++i == s.size()) return false;
    switch (s[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      default: return false;
    }
  }
  return true;
}

}  // namespace

std::string DialogFolders::StartIn(FileKind kind, const std::string& first) const {
  const std::string& last = last_[static_cast<size_t>(kind)];
  std::error_code ec;
  if (!last.empty() && fs::is_directory(fs::path(last), ec)) return last;
  return first;
}

void DialogFolders::UsedFile(FileKind kind, const std::string& path) {
  if (path.empty()) return;
  // A trailing slash names the folder itself as the item.
  fs::path p(path);
  if (!p.has_filename()) p = p.parent_path();
  UsedFolder(kind, p.parent_path().string());
}

void DialogFolders::UsedFolder(FileKind kind, const std::string& folder) {
  std::string& last = last_[static_cast<size_t>(kind)];
  if (folder.empty() || folder == last) return;
  last = folder;
  if (!file_.empty()) WriteFileAtomic(file_, Format(last_));
}

void DialogFolders::KeepIn(const std::string& file) {
  file_ = file;
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(fs::path(file), ec);
  if (ec || size > kMaxFileBytes) return;
  std::ifstream in(file, std::ios::binary);
  const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::array<std::string, 5> kept;
  if (in.bad() || !Parse(content, kept)) return;
  for (size_t k = 0; k < kept.size(); ++k)
    if (!kept[k].empty()) last_[k] = kept[k];
}

std::string DialogFolders::Format(const std::array<std::string, 5>& folders) {
  std::string out = std::string(kHeader) + "\n";
  for (size_t k = 0; k < folders.size(); ++k)
    if (!folders[k].empty()) out += std::string(kKeys[k]) + "\t" + Escape(folders[k]) + "\n";
  return out;
}

bool DialogFolders::Parse(const std::string& content, std::array<std::string, 5>& folders) {
  // Whole: the header line, then lines of a known key, a tab and an
  // absolute folder, each ended by a line break (a cut last line is not
  // whole), each key at most once.
  const std::string header = std::string(kHeader) + "\n";
  if (content.compare(0, header.size(), header) != 0) return false;
  std::array<std::string, 5> read;
  std::array<bool, 5> seen{};
  for (size_t at = header.size(); at < content.size();) {
    const size_t end = content.find('\n', at);
    if (end == std::string::npos) return false;
    const std::string line = content.substr(at, end - at);
    at = end + 1;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) return false;
    size_t k = 0;
    while (k < 5 && line.compare(0, tab, kKeys[k]) != 0) ++k;
    if (k == 5 || seen[k]) return false;
    std::string folder;
    if (!Unescape(line.substr(tab + 1), folder) || folder.empty() || folder[0] != '/') return false;
    seen[k] = true;
    read[k] = folder;
  }
  folders = read;
  return true;
}
