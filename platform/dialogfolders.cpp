#include "platform/dialogfolders.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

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
  if (!folder.empty()) last_[static_cast<size_t>(kind)] = folder;
}
