// One data folder has one lock, whoever starts the program and from where:
// copies started with different environments (a desktop session, su, ssh,
// cron) or by different users are kept off the same folder, and a copy that
// was killed leaves nothing that keeps the next one off.
#include "app/instancelock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "testutil.h"

namespace {

namespace fs = std::filesystem;
using Result = MInstanceLock::Result;

constexpr uid_t kNobody = 65534;  // Debian's unprivileged user and group
constexpr int kDeadlineMs = 60000;  // for a child's report or its end, in ms

// A copy of the program in its own process, taking the lock of one data
// folder and holding it until the test lets it go or kills it.
class LockChild {
 public:
  struct Setup {
    const char* runtime = nullptr;  // XDG_RUNTIME_DIR; nullptr: unset
    uid_t uid = 0;                  // taken when starting as root; 0: the test's own
    mode_t umask = 022;
  };

  LockChild(const std::string& datDir, const Setup& s) {
    int report[2], hold[2];
    if (pipe(report) != 0 || pipe(hold) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(report[0]);
      close(hold[1]);
      if (s.runtime) setenv("XDG_RUNTIME_DIR", s.runtime, 1);
      else unsetenv("XDG_RUNTIME_DIR");
      umask(s.umask);
      if (s.uid != 0 && (setgid(s.uid) != 0 || setuid(s.uid) != 0)) _exit(2);
      MInstanceLock lock;
      const Result r = lock.Acquire(datDir);
      const char c = r == Result::Locked ? 'L' : r == Result::InUse ? 'I' : 'U';
      if (write(report[1], &c, 1) != 1) _exit(3);
      // Held until the test closes its end (or the test itself ends).
      char ignored;
      while (read(hold[0], &ignored, 1) > 0) {
      }
      _exit(0);
    }
    close(report[1]);
    close(hold[0]);
    report_ = report[0];
    hold_ = hold[1];
  }
  ~LockChild() {
    Let();
    if (report_ >= 0) close(report_);
  }

  // What the child's Acquire gave; 'T' when it gave nothing within the
  // deadline, 'E' when it ended without a word.
  char Got() {
    if (got_) return got_;
    pollfd p{report_, POLLIN, 0};
    if (pid_ <= 0 || poll(&p, 1, kDeadlineMs) != 1) return got_ = 'T';
    char c;
    return got_ = read(report_, &c, 1) == 1 ? c : 'E';
  }
  // Lets the child go and waits for its end: its lock is released as the
  // program releases it at its end.
  void Let() {
    if (hold_ >= 0) close(hold_);
    hold_ = -1;
    Reap();
  }
  void Kill() {
    if (pid_ > 0) kill(pid_, SIGKILL);
    Let();
  }

 private:
  void Reap() {
    if (pid_ <= 0) return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        ADD_FAILURE() << "the lock child did not end";
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      poll(nullptr, 0, 5);
    }
    pid_ = -1;
  }

  pid_t pid_ = -1;
  int report_ = -1;
  int hold_ = -1;
  char got_ = 0;
};

// A data folder whose lock file no user can make or open as a file, root
// neither (a folder stands where it would be): as a folder the user may not
// write, it is held by its stand-in lock alone. Readable by every user.
struct ReadOnlyFolder {
  TempDir dir;
  std::string dat;
  ReadOnlyFolder() : dat(dir.File("dat")) {
    fs::create_directories(dir.File("dat/kavro.lock"));
    chmod(dir.path().c_str(), 0755);
  }
  ~ReadOnlyFolder() {
    std::error_code ec;
    fs::remove(MInstanceLock::StandInPath(dat), ec);
  }
};

}  // namespace

// su, ssh and cron give a copy another runtime folder, or none.
TEST(InstanceLock, CopiesStartedWithDifferentEnvironmentsShareOneLock) {
  ReadOnlyFolder folder;
  TempDir runtimeA, runtimeB;
  LockChild first(folder.dat, {.runtime = runtimeA.path().c_str()});
  ASSERT_EQ(first.Got(), 'L');
  for (const char* runtime : {runtimeB.path().c_str(), static_cast<const char*>(nullptr), "/nonexistent"}) {
    SCOPED_TRACE(runtime ? runtime : "(unset)");
    LockChild second(folder.dat, {.runtime = runtime});
    EXPECT_EQ(second.Got(), 'I');
  }
  // A killed copy keeps nobody off: the lock went with its process.
  first.Kill();
  LockChild next(folder.dat, {.runtime = runtimeB.path().c_str()});
  EXPECT_EQ(next.Got(), 'L');
  LockChild after(folder.dat, {.runtime = nullptr});
  EXPECT_EQ(after.Got(), 'I');
}

TEST(InstanceLock, TheStandInDependsOnTheFolderAlone) {
  ReadOnlyFolder folder, other;
  const std::string path = MInstanceLock::StandInPath(folder.dat);
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(path.rfind("/run/lock/", 0) == 0 || path.rfind("/tmp/", 0) == 0) << path;
  EXPECT_NE(MInstanceLock::StandInPath(other.dat), path);
  TempDir runtime;
  for (const char* var : {"XDG_RUNTIME_DIR", "TMPDIR", "HOME", "USER"}) {
    SCOPED_TRACE(var);
    const char* was = std::getenv(var);
    const std::string old = was ? was : "";
    setenv(var, runtime.path().c_str(), 1);
    EXPECT_EQ(MInstanceLock::StandInPath(folder.dat), path);
    unsetenv(var);
    EXPECT_EQ(MInstanceLock::StandInPath(folder.dat), path);
    if (was) setenv(var, old.c_str(), 1);
  }
  // The same folder by another name (a link to it) is the same folder.
  fs::create_directory_symlink(folder.dat, other.dir.File("link"));
  EXPECT_EQ(MInstanceLock::StandInPath(other.dir.File("link")), path);
  // Its holder removes it at the end; the next copy makes it anew.
  {
    MInstanceLock lock;
    ASSERT_EQ(lock.Acquire(folder.dat), Result::Locked) << lock.ErrorText;
    EXPECT_TRUE(fs::is_regular_file(path));
  }
  EXPECT_FALSE(fs::exists(path));
  MInstanceLock again;
  EXPECT_EQ(again.Acquire(folder.dat), Result::Locked) << again.ErrorText;
}

// Two users on one folder neither may write (a program folder another user
// installed), each under a umask that lets no one else read what it makes,
// in either order; and a folder one of them may write, whose lock file the
// other cannot make, whichever starts first.
TEST(InstanceLock, TwoUsersOnOneFolderShareOneLock) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to start a copy as another user";
  struct Case {
    const char* what;
    bool lockFileMakeable;  // by root, not by the other user
    uid_t first, second;
  } cases[] = {
      {"read-only, root first", false, 0, kNobody},
      {"read-only, the other user first", false, kNobody, 0},
      {"root's folder, the other user first", true, kNobody, 0},
      {"root's folder, root first", true, 0, kNobody},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadOnlyFolder folder;
    if (c.lockFileMakeable) fs::remove(folder.dir.File("dat/kavro.lock"));
    LockChild first(folder.dat, {.uid = c.first, .umask = 077});
    ASSERT_EQ(first.Got(), 'L');
    LockChild second(folder.dat, {.uid = c.second, .umask = 077});
    EXPECT_EQ(second.Got(), 'I');
    // The killed holder's file stays behind, and keeps neither user off.
    first.Kill();
    LockChild third(folder.dat, {.uid = c.second, .umask = 077});
    EXPECT_EQ(third.Got(), 'L');
    LockChild fourth(folder.dat, {.uid = c.first, .umask = 077});
    EXPECT_EQ(fourth.Got(), 'I');
  }
}

// What lies in place of a lock file is never taken for one, nor waited on.
TEST(InstanceLock, AFifoOrALinkInPlaceOfTheStandInIsNotTaken) {
  for (const char* shape : {"fifo", "link"}) {
    SCOPED_TRACE(shape);
    ReadOnlyFolder folder;
    const std::string path = MInstanceLock::StandInPath(folder.dat);
    TempDir target;
    if (std::string(shape) == "fifo") ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
    else fs::create_symlink(target.File("victim"), path);
    MInstanceLock lock;
    EXPECT_EQ(lock.Acquire(folder.dat), Result::Unavailable);
    EXPECT_NE(lock.ErrorText.find(path), std::string::npos) << lock.ErrorText;
    EXPECT_FALSE(fs::exists(target.File("victim")));
  }
}
