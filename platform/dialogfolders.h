#pragma once
// Where the file and folder dialogs start: in the folder last used for the
// same kind of file during the run, as the desktop's common dialogs do, and
// the first time (or when that folder has gone) where the caller says.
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

 private:
  std::array<std::string, 5> last_;
};
