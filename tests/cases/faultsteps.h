#pragma once
// Stops an operation at its Nth step, for the "nothing is lost" loops: a
// step is an I/O call of SQLite (open, read, write, truncate, sync, delete,
// through a VFS laid over the default one) or a file step of the
// whole-store operations and the remark writes (cases/storefiles.h).
//
// Arm(n) makes the nth step from then on fail, once; Disarm() stops
// counting. KillLoop runs an operation in child processes that kill
// themselves (SIGKILL, nothing cleaned up) just before their kth step, for
// k spread from the first step to the last of one whole run: the kill
// points depend on the operation's steps only, never on the machine's speed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cases/storefiles.h"

namespace faultsteps {

inline std::atomic<int>& Counter() {
  static std::atomic<int> c{0};
  return c;
}
// The step that fails or kills (0: none; counting goes on while Counting()).
inline std::atomic<int>& FailAt() {
  static std::atomic<int> f{0};
  return f;
}
inline std::atomic<bool>& Fired() {
  static std::atomic<bool> f{false};
  return f;
}
inline std::atomic<bool>& Counting() {
  static std::atomic<bool> c{false};
  return c;
}
inline std::atomic<bool>& Kills() {
  static std::atomic<bool> k{false};
  return k;
}

// The system error a failing file step gives (0: EIO, the default); the
// SQLite steps give SQLITE_FULL for ENOSPC, else their I/O error.
inline std::atomic<int>& FailErrno() {
  static std::atomic<int> e{0};
  return e;
}

// Counts one step; true when it is the one to fail. The step to kill at
// never comes back: the process dies before the step is made.
inline bool Tick() {
  if (!Counting().load()) return false;
  const int n = ++Counter();
  if (n != FailAt().load()) return false;
  if (Kills().load()) {
    kill(getpid(), SIGKILL);
    for (;;) pause();
  }
  Fired() = true;
  return true;
}

struct File {
  sqlite3_file base;
  sqlite3_file* real;
};

inline sqlite3_vfs*& Base() {
  static sqlite3_vfs* b = nullptr;
  return b;
}

inline sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

inline int Close(sqlite3_file* f) {
  int rc = Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
  return rc;
}
inline int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 off) {
  if (Tick()) return SQLITE_IOERR_READ;
  return Real(f)->pMethods->xRead(Real(f), p, n, off);
}
inline int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
  if (Tick()) return FailErrno().load() == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE;
  return Real(f)->pMethods->xWrite(Real(f), p, n, off);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (Tick()) return SQLITE_IOERR_TRUNCATE;
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
// Whether a sync goes on to SQLite's own (set by the power-cut runs, whose
// syncs are taken and logged below SQLite, never made).
inline std::atomic<bool>& RealSyncs() {
  static std::atomic<bool> r{false};
  return r;
}
// A sync is counted but not made: the tests' scratch folders need no
// protection from a power loss, and the loops run many times faster.
inline int Sync(sqlite3_file* f, int flags) {
  if (Tick()) return SQLITE_IOERR_FSYNC;
  return RealSyncs().load() ? Real(f)->pMethods->xSync(Real(f), flags) : SQLITE_OK;
}
inline int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
inline int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
inline int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
inline int CheckReserved(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
inline int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
inline int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
inline int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

inline const sqlite3_io_methods* Methods() {
  static sqlite3_io_methods m = [] {
    sqlite3_io_methods x{};
    x.iVersion = 1;  // no shared memory, no memory mapping: every page goes through Read and Write
    x.xClose = Close;
    x.xRead = Read;
    x.xWrite = Write;
    x.xTruncate = Truncate;
    x.xSync = Sync;
    x.xFileSize = FileSize;
    x.xLock = Lock;
    x.xUnlock = Unlock;
    x.xCheckReservedLock = CheckReserved;
    x.xFileControl = FileControl;
    x.xSectorSize = SectorSize;
    x.xDeviceCharacteristics = DeviceCharacteristics;
    return x;
  }();
  return &m;
}

inline int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* ff = reinterpret_cast<File*>(f);
  ff->base.pMethods = nullptr;
  ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
  std::memset(ff->real, 0, static_cast<size_t>(Base()->szOsFile));
  if (Tick()) return SQLITE_CANTOPEN;
  int rc = Base()->xOpen(Base(), name, ff->real, flags, outFlags);
  if (rc == SQLITE_OK) ff->base.pMethods = Methods();
  return rc;
}

inline int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  if (Tick()) return SQLITE_IOERR_DELETE;
  return Base()->xDelete(Base(), name, syncDir);
}

// A file step that fails by its name and path, whatever the count (errno
// as the function sets it).
inline std::function<bool(const char*, const std::string&)>& StepFault() {
  static std::function<bool(const char*, const std::string&)> f;
  return f;
}

// Lays the counting VFS over the default one and hooks the store's file
// steps to the same counter. Once per process.
inline void Install() {
  static bool done = [] {
    Base() = sqlite3_vfs_find(nullptr);
    static sqlite3_vfs v = *Base();
    v.zName = "faultsteps";
    v.szOsFile = static_cast<int>(sizeof(File)) + Base()->szOsFile;
    v.xOpen = Open;
    v.xDelete = Delete;
    sqlite3_vfs_register(&v, 1);
    storefiles::SetFaultHook([](const char* step, const std::string& path) {
      if (StepFault() && StepFault()(step, path)) return true;
      if (!Tick()) return false;
      errno = FailErrno().load();
      return true;
    });
    storefiles::SetSyncEnabled(false);
    return true;
  }();
  (void)done;
}

inline void Arm(int n) {
  Counter() = 0;
  Fired() = false;
  Kills() = false;
  FailAt() = n;
  Counting() = n > 0;
}
inline void Disarm() {
  Counting() = false;
  FailAt() = 0;
}

// While in scope, every file step named step whose path ends in tail fails
// with err.
struct FailFileStep {
  FailFileStep(std::string step, std::string tail, int err) {
    Install();
    StepFault() = [=](const char* s, const std::string& path) {
      if (step != s || path.size() < tail.size() || path.compare(path.size() - tail.size(), tail.size(), tail) != 0)
        return false;
      errno = err;
      return true;
    };
  }
  ~FailFileStep() { StepFault() = nullptr; }
  FailFileStep(const FailFileStep&) = delete;
  FailFileStep& operator=(const FailFileStep&) = delete;
};
// The step was reached (so a larger n may still fail).
inline bool HasFired() { return Fired().load(); }

// ---------------------------------------------------------------------------
// Kills at chosen steps

// The exit status of a child as RunInChild gives it: op's result, or 100 +
// the signal that ended it.
inline int Status(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// Runs op in a child, after start(), counting its steps and killing it just
// before its kth (never when k is 0). Gives the child's wait status, or -1
// when no child could be started; steps: the steps it counted to the end of
// op (-1 when it did not tell them).
inline int RunCounting(int k, const std::function<void()>& start, const std::function<int()>& op, int& steps) {
  Install();
  steps = -1;
  int pipeFd[2];
  if (pipe(pipeFd) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFd[0]);
    start();
    Counter() = 0;
    Kills() = k > 0;
    FailAt() = k;
    Counting() = true;
    const int rc = op();
    const int n = Counter().load();
    _exit(write(pipeFd[1], &n, sizeof n) == sizeof n ? rc : 99);
  }
  close(pipeFd[1]);
  if (read(pipeFd[0], &steps, sizeof steps) != sizeof steps) steps = -1;
  close(pipeFd[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  return st;
}

// Runs op in a child that counts its steps; the count of one whole run, or
// -1 when the child did not end by itself. *status: op's result.
inline int CountSteps(const std::function<int()>& op, int* status = nullptr) {
  int steps = -1;
  const int st = RunCounting(0, [] {}, op, steps);
  if (st == -1) return -1;
  if (status) *status = Status(st);
  return WIFEXITED(st) ? steps : -1;
}

// Runs op in a child that kills itself just before its kth step; the
// child's status (100 + SIGKILL when it got there, else op's result).
inline int RunKilledAt(int k, const std::function<int()>& op) {
  Install();
  const pid_t pid = fork();
  if (pid == 0) {
    Counter() = 0;
    Fired() = false;
    Kills() = true;
    FailAt() = k;
    Counting() = true;
    _exit(op());
  }
  int st = 0;
  waitpid(pid, &st, 0);
  return Status(st);
}

constexpr int kKilled = 100 + SIGKILL;

// trials steps spread evenly from 1 to steps, both ends included (every
// step when there are no more of them than trials).
inline std::vector<int> Spread(int steps, int trials) {
  std::vector<int> ks;
  if (steps <= 0 || trials <= 0) return ks;
  if (steps <= trials) {
    for (int k = 1; k <= steps; ++k) ks.push_back(k);
    return ks;
  }
  for (int i = 0; i < trials; ++i)
    ks.push_back(trials == 1 ? 1 : 1 + static_cast<int>(static_cast<long long>(steps - 1) * i / (trials - 1)));
  return ks;
}

// Kills op, run in a child, at trials steps spread over one whole run of it
// (counted first, after reset(), in a child of its own; op returns 0 when it
// succeeds). Before every kill reset() lays out the fixture afresh; after it
// check(k) looks at what the kill left (typically: what the next start made
// of it). Gives the number of steps of a whole run.
inline int KillLoop(int trials, const std::function<void()>& reset, const std::function<int()>& op,
                    const std::function<void(int)>& check) {
  reset();
  int status = -1;
  const int steps = CountSteps(op, &status);
  EXPECT_EQ(status, 0) << "the whole run failed";
  EXPECT_GT(steps, 0);
  // For the record of a run (--gtest_output=xml): how many steps one whole
  // run has and how many of them were killed.
  ::testing::Test::RecordProperty("steps", steps);
  ::testing::Test::RecordProperty("kills", static_cast<int>(Spread(steps, trials).size()));
  for (int k : Spread(steps, trials)) {
    SCOPED_TRACE("killed at step " + std::to_string(k) + " of " + std::to_string(steps));
    reset();
    EXPECT_EQ(RunKilledAt(k, op), kKilled) << "the child did not reach its step";
    check(k);
    if (::testing::Test::HasFatalFailure()) break;
  }
  return steps;
}

}  // namespace faultsteps
