#pragma once
// A simulated power cut: an operation runs in a child process that stops
// (SIGKILL) just before its kth step (the counted steps of faultsteps.h);
// then the parent rebuilds the test's folder as a disk would hold it after
// the power went: only what was synced is there.
//
// The child records, in a log outside the folder, what each sync makes
// durable, at the moment of the sync: an fsync or fdatasync of a file its
// bytes, of a folder its names (each name with the file it stands for), a
// syncfs everything under the folder. Its syncs reach this layer and not the
// disk (powercut_sync.cpp takes the calls of the store, of SQLite and of
// the platform layer alike), so no sync can be missed by a code path that
// does not go through a hook. Every write is logged too, for a torn last
// write: its first half reached the disk, the rest did not.
//
// The rebuilt folder then holds, from the folder down, the names of each
// folder as its last sync saw them (a rename, a new file, a removal that no
// folder sync followed is undone), and each file as its last sync saw it
// (never synced: empty). Files are told apart by inode and birth time, so a
// reused inode number is a new file.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "faultsteps.h"
#include "testutil.h"

namespace powercut {

// ---------------------------------------------------------------------------
// The child's log

struct Recorder {
  std::atomic<bool> on{false};
  std::string root;  // with a trailing '/'
  int log = -1;
};

inline Recorder& Rec() {
  static Recorder r;
  return r;
}

inline bool Recording() { return Rec().on.load(); }

// Straight to the kernel: the log's own writes are not to be logged.
inline void LogBytes(const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = syscall(SYS_write, Rec().log, p, size);
    if (n <= 0) return;
    p += n;
    size -= static_cast<size_t>(n);
  }
}
inline void LogString(const std::string& s) {
  const uint64_t n = s.size();
  LogBytes(&n, sizeof n);
  LogBytes(s.data(), s.size());
}
inline void LogU64(uint64_t v) { LogBytes(&v, sizeof v); }

// A file's identity: device, inode and birth time (an inode number freed
// and given again is another file).
inline std::string KeyOf(const struct statx& st) {
  return std::to_string(st.stx_dev_major) + ":" + std::to_string(st.stx_dev_minor) + ":" +
         std::to_string(st.stx_ino) + ":" + std::to_string(st.stx_btime.tv_sec) + "." +
         std::to_string(st.stx_btime.tv_nsec);
}

inline bool StatPath(const std::string& path, struct statx& st) {
  return statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &st) == 0;
}
inline bool StatFd(int fd, struct statx& st) {
  return statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &st) == 0;
}

// The path of an open file, when it lies under the root and still has a
// name; empty otherwise.
inline std::string PathOf(int fd) {
  char buf[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, static_cast<size_t>(n));
  const std::string& root = Rec().root;
  if (path.compare(0, root.size(), root) != 0 && path + "/" != root) return {};
  if (path.size() > 10 && path.compare(path.size() - 10, 10, " (deleted)") == 0) return {};
  return path;
}

// What can be read of a file (nothing when it cannot be opened).
inline std::string ReadAll(const std::string& path) {
  std::string data;
  storefiles::ReadFile(path, data);
  return data;
}

// Records: 'F' key bytes (a file's durable bytes), 'D' key count then
// (name key kind) each (a folder's durable names; kind 'd' folder, 'f'
// file), 'W' key offset bytes (a write), 'R' key (the root, first).
inline void LogFile(const std::string& path, const std::string& key) {
  LogBytes("F", 1);
  LogString(key);
  LogString(ReadAll(path));
}

inline void LogFolder(const std::string& path, const std::string& key, bool deep) {
  std::vector<std::pair<std::string, std::pair<std::string, char>>> entries;
  std::vector<std::string> files, folders;
  if (DIR* d = opendir(path.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      struct statx st;
      if (!StatPath(path + "/" + name, st)) continue;
      const bool dir = S_ISDIR(st.stx_mode);
      if (!dir && !S_ISREG(st.stx_mode)) continue;
      entries.push_back({name, {KeyOf(st), dir ? 'd' : 'f'}});
      (dir ? folders : files).push_back(name);
    }
    closedir(d);
  }
  LogBytes("D", 1);
  LogString(key);
  LogU64(entries.size());
  for (auto& [name, e] : entries) {
    LogString(name);
    LogString(e.first);
    LogBytes(&e.second, 1);
  }
  if (!deep) return;
  for (auto& [name, e] : entries) {
    if (e.second == 'd') LogFolder(path + "/" + name, e.first, true);
    else LogFile(path + "/" + name, e.first);
  }
}

// Everything under the root, as a syncfs makes it durable.
inline void LogTree() {
  std::string root = Rec().root;
  root.pop_back();
  struct statx st;
  if (StatPath(root, st)) LogFolder(root, KeyOf(st), true);
}

// What an fsync or fdatasync of fd makes durable.
inline void OnSync(int fd) {
  const std::string path = PathOf(fd);
  if (path.empty()) return;
  struct statx st;
  if (!StatFd(fd, st)) return;
  if (S_ISDIR(st.stx_mode)) LogFolder(path, KeyOf(st), false);
  else if (S_ISREG(st.stx_mode)) LogFile(path, KeyOf(st));
}

inline void OnWrite(int fd, const void* data, size_t size, long long offset) {
  const std::string path = PathOf(fd);
  if (path.empty()) return;
  struct statx st;
  if (!StatFd(fd, st) || !S_ISREG(st.stx_mode)) return;
  LogBytes("W", 1);
  LogString(KeyOf(st));
  LogU64(static_cast<uint64_t>(offset));
  LogString(std::string(static_cast<const char*>(data), size));
}

// Starts the log at path: the root and everything under it as it is now,
// all of it durable (the fixture was laid out before the power-cut run).
inline void Begin(const std::string& root, const std::string& logPath) {
  Recorder& r = Rec();
  r.root = storefiles::WithSlash(root);
  r.log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  struct statx st;
  StatPath(root, st);
  LogBytes("R", 1);
  LogString(KeyOf(st));
  LogTree();
  r.on = true;
}

// ---------------------------------------------------------------------------
// The parent's rebuild

struct Entry {
  std::string name, key;
  bool folder;
};

struct Durable {
  std::string root;
  std::map<std::string, std::string> bytes;                 // file key -> bytes
  std::map<std::string, std::vector<Entry>> names;          // folder key -> names
  bool hasWrite = false;                                    // the last write
  std::string writeKey, writeData;
  uint64_t writeOffset = 0;
};

inline bool ReadLog(const std::string& path, Durable& out) {
  const std::string data = ReadAll(path);
  size_t at = 0;
  bool ok = true;
  auto u64 = [&] {
    uint64_t v = 0;
    if (at + sizeof v > data.size()) {
      ok = false;
      return v;
    }
    std::memcpy(&v, data.data() + at, sizeof v);
    at += sizeof v;
    return v;
  };
  auto str = [&] {
    const uint64_t n = u64();
    if (!ok || at + n > data.size()) {
      ok = false;
      return std::string();
    }
    std::string s = data.substr(at, n);
    at += n;
    return s;
  };
  while (ok && at < data.size()) {
    const char type = data[at++];
    if (type == 'R') {
      out.root = str();
    } else if (type == 'F') {
      std::string key = str();
      std::string bytes = str();
      if (ok) out.bytes[key] = std::move(bytes);
    } else if (type == 'D') {
      std::string key = str();
      const uint64_t n = u64();
      std::vector<Entry> entries;
      for (uint64_t i = 0; ok && i < n; ++i) {
        Entry e;
        e.name = str();
        e.key = str();
        if (at >= data.size()) ok = false;
        else e.folder = data[at++] == 'd';
        if (ok) entries.push_back(std::move(e));
      }
      if (ok) out.names[key] = std::move(entries);
    } else if (type == 'W') {
      std::string key = str();
      const uint64_t offset = u64();
      std::string bytes = str();
      if (ok) {
        out.hasWrite = true;
        out.writeKey = std::move(key);
        out.writeOffset = offset;
        out.writeData = std::move(bytes);
      }
    } else {
      ok = false;
    }
  }
  // A record cut short by the kill is the last one: what came before stands.
  return !out.root.empty();
}

inline void WriteBytes(const std::string& path, const std::string& data) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
}

// Lays the durable state out in root (emptied first). torn: the last write
// reached the disk in part, its first half over what was durable.
inline void Rebuild(const std::string& root, const Durable& d, bool torn) {
  for (auto& e : std::filesystem::directory_iterator(root)) std::filesystem::remove_all(e.path());
  std::map<std::string, std::vector<std::string>> paths;  // file key -> its durable names
  std::function<void(const std::string&, const std::string&, int)> build = [&](const std::string& folder,
                                                                              const std::string& key, int depth) {
    auto it = d.names.find(key);
    if (it == d.names.end() || depth > 32) return;
    for (const Entry& e : it->second) {
      const std::string path = folder + "/" + e.name;
      if (e.folder) {
        mkdir(path.c_str(), 0755);
        build(path, e.key, depth + 1);
      } else {
        auto b = d.bytes.find(e.key);
        WriteBytes(path, b == d.bytes.end() ? std::string() : b->second);
        paths[e.key].push_back(path);
      }
    }
  };
  build(root, d.root, 0);
  if (!torn || !d.hasWrite) return;
  auto it = paths.find(d.writeKey);
  if (it == paths.end()) return;
  const std::string half = d.writeData.substr(0, d.writeData.size() / 2);
  for (const std::string& path : it->second) {
    std::string data = ReadAll(path);
    if (data.size() < d.writeOffset + half.size()) data.resize(d.writeOffset + half.size(), '\0');
    std::memcpy(data.data() + d.writeOffset, half.data(), half.size());
    WriteBytes(path, data);
  }
}

// ---------------------------------------------------------------------------
// Runs

// Runs op in a child that logs to logPath what its syncs make durable and
// is killed just before its kth step (never, when k is 0: it runs to the
// end). Gives the child's status as faultsteps::Status does; *steps the
// steps of a whole run (when it ran to the end).
inline int RunCut(int k, const std::string& root, const std::string& logPath, const std::function<int()>& op,
                  int* steps = nullptr) {
  int n = -1;
  const int st = faultsteps::RunCounting(
      k,
      [&] {
        storefiles::SetSyncEnabled(true);
        faultsteps::RealSyncs() = true;
        Begin(root, logPath);
        faultsteps::Fired() = false;
      },
      [&] {
        const int rc = op();
        Rec().on = false;  // the step count's write is not part of the run
        return rc;
      },
      n);
  if (st == -1) return -1;
  if (steps) *steps = n;
  return faultsteps::Status(st);
}

// One cut: the step it came before (0: after the whole run), and whether
// the last write was torn.
struct Cut {
  int step = 0;
  bool torn = false;
  bool later = false;  // after the whole run and a later commit of the store
  bool recovered = false;  // then the next start and a commit of it, cut after them
  bool finished() const { return step == 0; }
  std::string Describe() const {
    return (step == 0 ? std::string("power cut after the whole run") : "power cut before step " + std::to_string(step)) +
           (later ? " and a later commit" : "") + (torn ? ", last write torn" : "") +
           (recovered ? ", then the next start and a commit cut after them" : "");
  }
};

// Runs recover (the next start, typically) in a child over what a cut left
// in root, and lays out what its syncs made durable: what a start that
// ended reports as mended must be on the disk.
inline void CutAfter(const std::string& root, const std::string& logPath, const std::function<int()>& recover) {
  EXPECT_EQ(RunCut(0, root, logPath, recover), 0) << "the start after the cut failed";
  Durable d;
  EXPECT_TRUE(ReadLog(logPath, d));
  Rebuild(root, d, false);
}

// Cuts op at trials steps spread over one whole run of it and once after
// the whole run; for each, the durable state is laid out with and without a
// torn last write, and check(cut) looks at it (typically through the
// program's own opening). reset() lays the fixture out afresh in root
// before each run. later, when given, is a commit of the store after op in
// the same process, with one more cut after it: what op left unsynced must
// not be lost by what a later sync makes durable. Gives the number of cut
// runs made.
// recover, when given, is the next start (and a commit after it): each
// layout is looked at once more after it ran on it and was cut in turn.
inline int CutLoop(int trials, const std::string& root, const std::function<void()>& reset,
                   const std::function<int()>& op, const std::function<void(const Cut&)>& check,
                   const std::function<int()>& later = nullptr, const std::function<int()>& recover = nullptr) {
  TempDir logs;
  const std::string logPath = logs.File("log");
  reset();
  int steps = 0;
  EXPECT_EQ(RunCut(0, root, logPath, op, &steps), 0) << "the whole run failed";
  EXPECT_GT(steps, 0);
  std::vector<int> ks = faultsteps::Spread(steps, trials);
  ks.push_back(0);
  if (later) ks.push_back(-1);
  auto opThenLater = [&] {
    const int rc = op();
    return rc != 0 ? rc : later();
  };
  std::printf("[ power cuts ] %d steps; cut before %zu of them, after the whole run%s%s\n", steps,
              ks.size() - 1 - (later ? 1 : 0), later ? " and after a later commit" : "",
              recover ? "; each layout also after the next start and a commit, cut after them" : "");
  int runs = 0;
  for (int k : ks) {
    reset();
    const int status = k >= 0 ? RunCut(k, root, logPath, op) : RunCut(0, root, logPath, opThenLater);
    EXPECT_EQ(status, k > 0 ? faultsteps::kKilled : 0) << "step " << k << " of " << steps;
    ++runs;
    Durable d;
    EXPECT_TRUE(ReadLog(logPath, d));
    for (bool torn : {false, true}) {
      if (torn && !d.hasWrite) continue;
      Cut cut{k < 0 ? 0 : k, torn, k < 0};
      SCOPED_TRACE(cut.Describe() + " (" + std::to_string(steps) + " steps)");
      Rebuild(root, d, torn);
      check(cut);
      if (::testing::Test::HasFatalFailure()) return runs;
      if (!recover) continue;
      Rebuild(root, d, torn);
      cut.recovered = true;
      SCOPED_TRACE(cut.Describe());
      CutAfter(root, logs.File("recovery"), recover);
      check(cut);
      if (::testing::Test::HasFatalFailure()) return runs;
    }
  }
  return runs;
}

}  // namespace powercut
