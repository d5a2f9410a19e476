#pragma once
// The case loader: reads every case of the store into tree items on a
// worker thread, so the window stays responsive while a large store loads.
// The worker uses a store object and SQLite connection of its own (opened
// read-only on the same file), its own date service and pinyin coder, and
// touches no window: it hands the finished lists to a callback, which the
// window turns into a call on its own thread. The only value shared while
// it runs is the stop flag.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cases/casetree.h"

// What the loader hands over.
struct TCaseLoadResult {
  bool ok = false;           // false: the store could not be read (error says why)
  bool damaged = false;      // a read met a damaged page
  std::string error;
  std::vector<TCusTreeItem> items;
  std::vector<std::string> classes;
};

// What the worker is given, taken on the window's thread.
struct TCaseLoadRequest {
  std::string dbPath;
  std::string programDir;
  int lastId = 0;  // ids lastId, lastId - 1, ..., 1 are read
  int sort = 0;
  std::string surnameText;
};

// The work of LoadAllCasesThread: reads the ids from the last one down, as
// the tree reads them, through a store of its own. False when stop was set
// (out is then empty) or the store cannot be opened (out.error).
bool LoadAllCases(const TCaseLoadRequest& req, const std::atomic<bool>& stop, TCaseLoadResult& out);

class TCaseLoader {
 public:
  // Runs on the worker thread once the reading has ended without a stop;
  // the result passes to it.
  using Done = std::function<void(std::unique_ptr<TCaseLoadResult>)>;

  TCaseLoader() = default;
  ~TCaseLoader();  // stops and waits
  TCaseLoader(const TCaseLoader&) = delete;
  TCaseLoader& operator=(const TCaseLoader&) = delete;

  // Starts a worker; false when one is still running. A finished worker is
  // joined first.
  bool Start(TCaseLoadRequest req, Done done);
  // Asks the worker to stop and waits for it to end; no hand-over follows
  // from a worker stopped before it finished reading.
  void Stop();
  // Waits for a worker that is ending by itself (after its hand-over).
  void Join();
  bool Running() const { return running_.load(); }
  // Set by Stop; cleared by Start.
  bool StopRequested() const { return stop_.load(); }

 private:
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
};

// What the check of every page after the start found.
struct TStoreCheckResult {
  bool checked = false;  // the check ran to its end (damaged says what it found)
  bool damaged = false;
  std::string error;     // why it did not run, or what it found
};

// The work of the check: the store at dbPath opened read-only through a
// store object of its own, then every page checked (MRecordBase::CheckPages).
TStoreCheckResult CheckWholeStore(const std::string& dbPath, const std::string& programDir);

// Runs CheckWholeStore once on a worker thread, so that the window is usable
// while a large store is checked; the only values shared are the result,
// taken after the worker ended, and the running flag.
class TStoreChecker {
 public:
  TStoreChecker() = default;
  ~TStoreChecker();  // waits for the worker
  TStoreChecker(const TStoreChecker&) = delete;
  TStoreChecker& operator=(const TStoreChecker&) = delete;

  // Starts the worker (after joining a finished one); done runs on the
  // worker once the check has ended.
  void Start(const std::string& dbPath, const std::string& programDir, std::function<void()> done);
  bool Running() const { return running_.load(); }
  // Waits for the worker and gives its result (a default one when none ran).
  TStoreCheckResult Wait();

 private:
  std::thread thread_;
  std::atomic<bool> running_{false};
  TStoreCheckResult result_;
};
