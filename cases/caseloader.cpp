#include "cases/caseloader.h"

#include <algorithm>

bool LoadAllCases(const TCaseLoadRequest& req, const std::atomic<bool>& stop, TCaseLoadResult& out) {
  out = TCaseLoadResult{};
  MRecordBase store;
  if (store.OpenSource(req.dbPath, req.programDir) != 0) {
    out.error = store.ErrorText;
    out.damaged = store.Damaged();
    return false;
  }
  // The stored rows from the newest down, in one pass.
  if (!ReadAllTreeItems(store, req.lastId, req.sort, req.surnameText, out.items, out.classes, &stop)) {
    out.items.clear();
    out.classes.clear();
    if (!stop.load()) out.error = store.ErrorText;
    out.damaged = store.Damaged();
    return false;
  }
  out.ok = true;
  return true;
}

TCaseLoader::~TCaseLoader() { Stop(); }

bool TCaseLoader::Start(TCaseLoadRequest req, Done done) {
  if (running_.load()) return false;
  Join();
  stop_.store(false);
  running_.store(true);
  thread_ = std::thread([this, req = std::move(req), done = std::move(done)] {
    auto result = std::make_unique<TCaseLoadResult>();
    LoadAllCases(req, stop_, *result);
    // A stop asked for while reading discards the result; a store that
    // cannot be read is handed over, so the window can say why.
    if (!stop_.load() && done) done(std::move(result));
    running_.store(false);
  });
  return true;
}

void TCaseLoader::Stop() {
  stop_.store(true);
  Join();
}

void TCaseLoader::Join() {
  if (thread_.joinable()) thread_.join();
}

TStoreCheckResult CheckWholeStore(const std::string& dbPath, const std::string& programDir) {
  TStoreCheckResult out;
  MRecordBase store;
  if (store.OpenSource(dbPath, programDir) != 0) {
    out.checked = store.Damaged();
    out.damaged = store.Damaged();
    out.error = store.ErrorText;
    return out;
  }
  bool damaged = false;
  out.checked = store.CheckPages(&damaged) || damaged;
  out.damaged = damaged;
  if (!out.checked || damaged) out.error = store.ErrorText;
  return out;
}

TStoreChecker::~TStoreChecker() { Wait(); }

void TStoreChecker::Start(const std::string& dbPath, const std::string& programDir, std::function<void()> done) {
  Wait();
  result_ = TStoreCheckResult{};
  running_.store(true);
  thread_ = std::thread([this, dbPath, programDir, done = std::move(done)] {
    result_ = CheckWholeStore(dbPath, programDir);
    running_.store(false);
    if (done) done();
  });
}

TStoreCheckResult TStoreChecker::Wait() {
  if (thread_.joinable()) thread_.join();
  return result_;
}
