// The remark files that the conversion of the old case file leaves: every
// converted case has one that reads as its stored text, whichever way its
// name went (kept, or cleaned and given a new remark name) and whatever
// its old remark file held.
#include <gtest/gtest.h>

#include <cstring>

#include "cases/recordbase.h"
#include "cases/remarkfile.h"
#include "faultsteps.h"
#include "platform/gbk.h"
#include "storetestutil.h"

namespace fs = std::filesystem;
using namespace storetest;

namespace {

const bool kInstalled = (faultsteps::Install(), true);

// One live record of dat/Kavro.dat (196 bytes): name, class, moment
// 2008-08-08 20:08 and the base name of its remark file; the rest zero.
std::string OldRecord(const std::string& name, const std::string& remark) {
  std::string b(196, '\0');
  auto put = [&](size_t at, const std::string& utf8) {
    std::string g;
    EXPECT_TRUE(Utf8ToGbk(utf8, g));
    std::memcpy(b.data() + at, g.data(), g.size());
  };
  auto put16 = [&](size_t at, int v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  put(5, name);
  put(16, "出行");
  const int moment[] = {2008, 8, 8, 20, 8};
  for (int i = 0; i < 5; ++i) put16(30 + 2 * i, moment[i]);
  put(68, "北京市-北京");
  put(119, remark);
  put16(150, 1970);
  return b;
}

}  // namespace

TEST(OldRemark, EveryConvertedCaseHasARemarkFileHoldingItsText) {
  constexpr char kDefault[] = "输入自己的评语：";
  struct Case {
    const char* what;
    std::string name;     // as the old file holds it
    std::string newName;  // after cleaning
    std::string file;     // the old remark file; "-": none
    std::string text;     // the remark text the case gets
  } cases[] = {
      {"a kept name, an empty old file", "张三", "张三", "", kDefault},
      {"a cleaned name, an empty old file", "张 三", "张三", "", kDefault},
      {"a cleaned name, an old file that does not read", "张 三", "张三", "{\\rtf1" + std::string(5000, '{'),
       kDefault},
      {"a cleaned name, no old file", "张 三", "张三", "-", kDefault},
      {"a cleaned name, an old file that reads", "张 三", "张三", "{\\rtf1 old remark\\par}", "old remark"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program p;
    const std::string oldRemark = c.name + "_old";
    if (c.file != "-") WriteFileBytes(p.remarks + oldRemark + ".rtf", c.file);
    WriteFileBytes(p.app + "dat/Kavro.dat", OldRecord(c.name, oldRemark));
    ASSERT_EQ(p.store.OpenBase(p.db, true, p.app), 1) << p.store.ErrorText;
    TRecordData r;
    ASSERT_TRUE(p.store.GetRecord(1, r));
    EXPECT_EQ(r.name.Str(), c.newName);
    EXPECT_EQ(r.remarkText, c.text);
    const std::string path = p.remarks + r.remarkFile + ".rtf";
    ASSERT_TRUE(fs::is_regular_file(path));
    EXPECT_GT(fs::file_size(path), 0u);
    std::string text;
    ASSERT_TRUE(ReadRemarkPlainText(path, text));
    EXPECT_EQ(text, c.text);
    // The old file of a renamed case goes with its case; nothing else stays.
    EXPECT_EQ(Files(p.remarks).size(), 1u);
  }
}
