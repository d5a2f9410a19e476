// The case loader: what the worker reads through its own store, stopping
// it, and reading while the window's store is in use.
#include "cases/caseloader.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "storetestutil.h"

using namespace storetest;

namespace {

std::vector<int> Captions(const std::vector<TCusTreeItem>& items) {
  std::vector<int> ids;
  for (const auto& i : items) ids.push_back(i.id);
  return ids;
}

TCaseLoadRequest Request(const Program& p, int sort) {
  TCaseLoadRequest r;
  r.dbPath = p.db;
  r.programDir = p.app;
  r.lastId = p.store.GetMaxId();
  r.sort = sort;
  r.surnameText = GetBaiJiaXing();
  return r;
}

}  // namespace

// The worker reads what the tree would read for the ids from the last one
// down, through a store of its own that writes nothing.
TEST(CaseLoader, ReadsEveryCaseAsTheTreeDoes) {
  Program p;
  const char* names[] = {"赵一", "张三", "abc", "郑甲", "Abc"};
  for (int i = 0; i < 5; ++i) p.Add(Sample(names[i], i % 2 ? "出行" : "疾病", 2000 + (i * 7) % 5), false);
  p.store.DeleteRecord(2);
  const std::string before = ReadFileBytes(p.db);
  for (int sort = 0; sort <= 4; ++sort) {
    SCOPED_TRACE(sort);
    std::atomic<bool> stop{false};
    TCaseLoadResult got;
    ASSERT_TRUE(LoadAllCases(Request(p, sort), stop, got)) << got.error;
    std::vector<TCusTreeItem> items;
    std::vector<std::string> classes;
    ASSERT_TRUE(ReadTreeItems(p.store, {5, 4, 3, 2, 1}, sort, GetBaiJiaXing(), items, classes));
    EXPECT_EQ(Captions(got.items), Captions(items));
    EXPECT_EQ(got.classes, classes);
  }
  std::atomic<bool> stop{false};
  TCaseLoadResult got;
  ASSERT_TRUE(LoadAllCases(Request(p, 0), stop, got));
  EXPECT_EQ(Captions(got.items), (std::vector<int>{5, 4, 3, 1}));
  EXPECT_EQ(got.classes, (std::vector<std::string>{"出行", "疾病"}));
  EXPECT_EQ(ReadFileBytes(p.db), before);

  stop = true;
  EXPECT_FALSE(LoadAllCases(Request(p, 1), stop, got));
  EXPECT_TRUE(got.items.empty());
  TCaseLoadRequest missing = Request(p, 0);
  missing.dbPath = p.app + "none.db";
  stop = false;
  EXPECT_FALSE(LoadAllCases(missing, stop, got));
  EXPECT_FALSE(got.error.empty());
}

TEST(CaseLoader, HandsOverOnceOrNotAtAllWhenStopped) {
  Program p;
  ASSERT_TRUE(p.store.OpenDb());
  ASSERT_TRUE(p.store.BeginTransaction());
  for (int i = 0; i < 3000; ++i) {
    TRecordData r = Sample("甲" + std::to_string(i));
    p.store.AddRecordNoOpen(r);
  }
  ASSERT_TRUE(p.store.CommitTransaction());
  p.store.CloseDb();

  std::mutex m;
  std::condition_variable cv;
  int handed = 0;
  size_t count = 0;
  TCaseLoader loader;
  ASSERT_TRUE(loader.Start(Request(p, 1), [&](std::unique_ptr<TCaseLoadResult> r) {
    std::lock_guard<std::mutex> l(m);
    ++handed;
    count = r->items.size();
    cv.notify_all();
  }));
  EXPECT_FALSE(loader.Start(Request(p, 1), {}));  // one loader at a time
  {
    // The window's store stays usable meanwhile (reads of the other
    // thread never block it for long).
    TRecordData r;
    EXPECT_TRUE(p.store.GetRecord(7, r));
  }
  {
    std::unique_lock<std::mutex> l(m);
    cv.wait(l, [&] { return handed > 0; });
  }
  loader.Join();
  EXPECT_FALSE(loader.Running());
  EXPECT_EQ(handed, 1);
  EXPECT_EQ(count, 3000u);

  // Stopped at once: nothing is handed over, and Stop waits for the end.
  ASSERT_TRUE(loader.Start(Request(p, 3), [&](std::unique_ptr<TCaseLoadResult>) { ++handed; }));
  loader.Stop();
  EXPECT_FALSE(loader.Running());
  EXPECT_TRUE(loader.StopRequested());
  EXPECT_LE(handed, 2);  // a worker that had already finished may have handed over
}
