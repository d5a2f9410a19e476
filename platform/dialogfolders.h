#pragma once
// Where the file and folder dialogs start: in the folder last used for the
// same kind of file, as the desktop's common dialogs do, and the first time
// (or when that folder has gone) where the caller says. The folders last
// across runs in a small file of their own, so that the restart which
// adding a case database or a restore asks for keeps them too.
#include <array>
#include <string>

enum class FileKind {
  Text,      // chart text and remarks, .rtf and .txt, saved or imported
  Picture,   // the chart picture, .bmp and .jpg
  Database,  // case databases added to the store
  Backup,    // where backups are made and restored from
  Export,    // where exported case databases go
};

class DialogFolders {
 public:
  // The folder a dialog for kind starts in: the last one used while it
  // still is a folder, else first.
  std::string StartIn(FileKind kind, const std::string& first) const;
  // A file (or a folder picked as an item) was chosen: its folder is used.
  void UsedFile(FileKind kind, const std::string& path);
  // A folder was chosen to work in: that folder is used.
  void UsedFolder(FileKind kind, const std::string& folder);

  // Takes the folders kept in file (a missing or unreadable file, or one
  // that is not whole, keeps none) and keeps every folder used from now on
  // there as well, the file replaced whole each time. A write that fails
  // leaves the old file; the folders still last for the run.
  void KeepIn(const std::string& file);

  // The file's content for the given folders (one line a kind, UTF-8), and
  // back: false, with nothing set, for a content that is not whole.
  static std::string Format(const std::array<std::string, 5>& folders);
  static bool Parse(const std::string& content, std::array<std::string, 5>& folders);

 private:
  std::array<std::string, 5> last_;
  std::string file_;  // "" while the folders last for the run only
};
