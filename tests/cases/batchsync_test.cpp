// The sync of a store transaction's batch of files (storefiles::SyncEach):
// many files are made durable by one syncfs of each file system that holds
// them or the batch's folders, also where those are two file systems.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cases/storefiles.h"
#include "testutil.h"

namespace {

// The device of each file system this program synced by syncfs, in order.
std::vector<dev_t>& Synced() {
  static std::vector<dev_t> synced;
  return synced;
}

}  // namespace

// The C library's syncfs in this program (the store library's calls come
// here): the file system is noted, then synced.
extern "C" int syncfs(int fd) {
  struct stat st;
  if (fstat(fd, &st) == 0) Synced().push_back(st.st_dev);
  return static_cast<int>(syscall(SYS_syncfs, fd));
}

namespace {

dev_t DeviceOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

// Four files, as many as a batch that goes by syncfs holds at the least.
std::vector<std::string> FilesIn(const std::string& folder, const std::string& lead) {
  std::vector<std::string> files;
  for (int i = 0; i < 4; ++i) {
    files.push_back(folder + "/" + lead + std::to_string(i) + ".rtf");
    WriteFileBytes(files.back(), "{\\rtf1 " + lead + "}");
  }
  return files;
}

std::vector<dev_t> Sorted(std::vector<dev_t> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The batch synced, and the file systems its syncfs reached.
std::vector<dev_t> SyncedBy(const std::vector<std::string>& files, const std::vector<std::string>& folders) {
  Synced().clear();
  EXPECT_TRUE(storefiles::SyncEach(files, folders));
  return Sorted(Synced());
}

}  // namespace

// On one file system: one syncfs, however many folders the batch names.
TEST(BatchSync, ManyFilesOnOneFileSystemTakeOneSyncfs) {
  TempDir dir;
  const std::string a = dir.File("评语 甲"), b = dir.File("评语 乙");
  std::filesystem::create_directory(a);
  std::filesystem::create_directory(b);
  const dev_t here = DeviceOf(dir.path());
  std::vector<std::string> files = FilesIn(a, "甲");
  EXPECT_EQ(SyncedBy(files, {}), std::vector<dev_t>{here});
  EXPECT_EQ(SyncedBy(files, {a, b, dir.path()}), std::vector<dev_t>{here});
  for (const std::string& f : FilesIn(b, "乙")) files.push_back(f);
  EXPECT_EQ(SyncedBy(files, {a}), std::vector<dev_t>{here});
}

// Files on one file system, their folder or other files on another: each
// file system is synced, the files' own too.
TEST(BatchSync, ManyFilesOnTwoFileSystemsSyncBoth) {
  TempDir dir;
  const dev_t here = DeviceOf(dir.path());
  // A folder on another file system: a memory file system, the build
  // folder, or the user's home, whichever is one.
  std::vector<std::string> places = {"/dev/shm", "/run/user/" + std::to_string(getuid()), "/run/shm",
                                     "/var/tmp", "/tmp", std::filesystem::current_path().string()};
  if (const char* home = std::getenv("HOME")) places.push_back(home);
  std::string other;
  for (const std::string& place : places) {
    const dev_t there = DeviceOf(place);
    if (there != 0 && there != here && access(place.c_str(), W_OK) == 0) {
      other = place;
      break;
    }
  }
  if (other.empty()) GTEST_SKIP() << "no writable folder on a file system other than that of " << dir.path();
  TempDir away(other);
  ASSERT_TRUE(away.made()) << other;
  const dev_t there = DeviceOf(away.path());
  ASSERT_NE(there, here);
  const std::vector<dev_t> both = Sorted({here, there});

  const std::vector<std::string> files = FilesIn(dir.path(), "甲");
  EXPECT_EQ(SyncedBy(files, {away.path()}), both);
  std::vector<std::string> split = {files[0], files[1]};
  for (const std::string& f : FilesIn(away.path(), "乙")) split.push_back(f);
  EXPECT_EQ(SyncedBy(split, {}), both);
  EXPECT_EQ(SyncedBy(split, {dir.path(), away.path()}), both);
}
