#include "platform/dialogfolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "testutil.h"

namespace fs = std::filesystem;

namespace {

constexpr FileKind kKinds[] = {FileKind::Text, FileKind::Picture, FileKind::Database, FileKind::Backup,
                               FileKind::Export};

// A folder under dir, made.
std::string Folder(const TempDir& dir, const std::string& name) {
  fs::create_directories(dir.File(name));
  return dir.File(name);
}

}  // namespace

// The folders used in one run are where the next run's dialogs start, the
// file replaced whole each time: names with blanks, Chinese, a tab, a line
// break and a backslash come back as they were; kinds never used start
// where the caller says.
TEST(DialogFolders, TheFoldersUsedLastAcrossRuns) {
  TempDir dir;
  const std::string file = Folder(dir, "dat") + "/dialogfolders.txt";
  const std::string backups = Folder(dir, "备份 文件夹");
  const std::string imports = Folder(dir, "导入");
  const std::string odd = Folder(dir, "a\tb\nc\\d");
  {
    DialogFolders run;
    run.KeepIn(file);
    run.UsedFolder(FileKind::Backup, backups);
    run.UsedFile(FileKind::Database, imports + "/别处的案例.db");
    run.UsedFile(FileKind::Text, odd + "/命稿");
  }
  // Nothing but the file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("dat")), fs::directory_iterator()), 1);
  DialogFolders next;
  next.KeepIn(file);
  EXPECT_EQ(next.StartIn(FileKind::Backup, "first"), backups);
  EXPECT_EQ(next.StartIn(FileKind::Database, "first"), imports);
  EXPECT_EQ(next.StartIn(FileKind::Text, "first"), odd);
  EXPECT_EQ(next.StartIn(FileKind::Picture, "first"), "first");
  EXPECT_EQ(next.StartIn(FileKind::Export, "first"), "first");
}

// A file that is not whole, or not one of these, keeps no folder at all.
TEST(DialogFolders, AFileThatIsNotWholeKeepsNoFolders) {
  TempDir dir;
  const std::string file = Folder(dir, "dat") + "/dialogfolders.txt";
  const std::string d = Folder(dir, "备份");
  const std::string head = "kavro dialog folders 1\n";
  // The whole file these rows spoil is read.
  WriteFileBytes(file, head + "text\t" + d + "\nbackup\t" + d + "\n");
  {
    DialogFolders f;
    f.KeepIn(file);
    ASSERT_EQ(f.StartIn(FileKind::Text, "first"), d);
    ASSERT_EQ(f.StartIn(FileKind::Backup, "first"), d);
  }
  // Lines that spoil the file, each read right after the header and after
  // a whole line of another kind, which is not kept either.
  const std::string spoilers[] = {
      "backup\t" + d,                                 // the last line cut
      "backup " + d + "\n",                           // no tab
      "backups\t" + d + "\n",                         // an unknown kind
      "backup\t" + d + "\nbackup\t" + d + "\n",       // a kind twice
      "backup\t备份\n",                               // not absolute
      "backup\t\n",                                   // empty
      "backup\t" + d + "\\q\n",                       // an unknown escape
      "backup\t" + d + std::string(1, '\0') + "\n",   // a NUL
      "backup\t" + d + "\r\n",                        // a bare CR
      "backup\t" + d + "\n" + std::string(70000, 'x') + "\n",  // far too large
  };
  std::vector<std::string> rows = {
      "",
      "garbage\n",
      "kavro dialog folders 1",                              // the header cut
      "kavro dialog folders 2\nbackup\t" + d + "\n",          // another form
  };
  for (const std::string& spoiler : spoilers) {
    rows.push_back(head + spoiler);
    rows.push_back(head + "text\t" + d + "\n" + spoiler);
  }
  for (const std::string& content : rows) {
    SCOPED_TRACE(content.substr(0, 60));
    WriteFileBytes(file, content);
    DialogFolders f;
    f.KeepIn(file);
    for (FileKind k : kKinds) EXPECT_EQ(f.StartIn(k, "first"), "first");
  }
}

// Where the file cannot be written the folders still last for the run.
TEST(DialogFolders, AnUnwritableFileStillKeepsTheRunsFolders) {
  TempDir dir;
  WriteFileBytes(dir.File("dat"), "a file where the folder should be");
  const std::string d = Folder(dir, "备份");
  DialogFolders f;
  f.KeepIn(dir.File("dat/dialogfolders.txt"));
  f.UsedFolder(FileKind::Export, d);
  EXPECT_EQ(f.StartIn(FileKind::Export, "first"), d);
  EXPECT_EQ(ReadFileBytes(dir.File("dat")), "a file where the folder should be");
}
