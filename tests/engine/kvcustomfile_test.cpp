// The custom alias set file: its bytes, slot reuse, lookups by name and
// files that are damaged or cannot be opened.
#include "engine/kvcustomfile.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "testutil.h"

namespace {

TCusPanRec Named(const char* name) {
  TCusPanRec r;
  std::memset(&r, 0, sizeof r);
  EXPECT_TRUE(SetCusName(r, name));
  return r;
}

std::vector<std::string> Names(MKvCustomFile& f) {
  std::vector<std::string> v;
  f.GetClassNames(v);
  return v;
}

int32_t Le32(const std::string& b, size_t at) {
  int32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

std::string Le32Bytes(int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}

}  // namespace

TEST(KvCustomFile, RecordLayout) {
  EXPECT_EQ(offsetof(TCusPanRec, deleted), 4u);
  EXPECT_EQ(offsetof(TCusPanRec, name), 5u);
  EXPECT_EQ(offsetof(TCusPanRec, yinShen), 30u);
  EXPECT_EQ(offsetof(TCusPanRec, yangShen), 70u);
  EXPECT_EQ(offsetof(TCusPanRec, stars), 110u);
  EXPECT_EQ(offsetof(TCusPanRec, heavenStems), 155u);
  EXPECT_EQ(offsetof(TCusPanRec, doors), 200u);
  EXPECT_EQ(offsetof(TCusPanRec, earthStems), 240u);
  EXPECT_EQ(offsetof(TCusPanRec, gongs), 285u);
  EXPECT_EQ(offsetof(TCusPanRec, dayStem), 325u);
  EXPECT_EQ(offsetof(TCusPanRec, dayStemOnEarth), 331u);
  EXPECT_EQ(offsetof(TCusPanRec, hourStem), 332u);
  EXPECT_EQ(offsetof(TCusPanRec, zhiFu), 339u);
  EXPECT_EQ(offsetof(TCusPanRec, zhiFuOn), 344u);
  EXPECT_EQ(offsetof(TCusPanRec, zhiShi), 345u);
  EXPECT_EQ(offsetof(TCusPanRec, zhiShiOn), 350u);
  EXPECT_EQ(CusStemOf(0), 2);  // 乙 first
  EXPECT_EQ(CusStemOf(8), 0);  // 癸 last
  EXPECT_EQ(CusStemColumn(0), 8);
  EXPECT_EQ(CusShenSpirit(4), 5);
  EXPECT_EQ(CusShenColumn(4), -1);
  EXPECT_EQ(CusDoorOf(5), 6);
}

TEST(KvCustomFile, AliasesAreTwoWideCharactersInGbk) {
  TCusPanRec r;
  std::memset(&r, 0, sizeof r);
  ASSERT_TRUE(SetCusAlias(r.stars[0], "天英"));
  EXPECT_EQ(std::string(r.stars[0], 5), "\xCC\xEC\xD3\xA2" + std::string(1, '\0'));
  ASSERT_TRUE(SetCusAlias(r.stars[1], "蓬"));
  EXPECT_EQ(std::string(r.stars[1], 4), "\xC5\xEE\xA1\xA1");  // 蓬 then "　"
  EXPECT_EQ(CusAlias(r.stars[1]), "蓬　");
  EXPECT_FALSE(SetCusAlias(r.stars[2], "ab"));
  EXPECT_FALSE(SetCusAlias(r.stars[2], "天英星"));
  EXPECT_FALSE(SetCusAlias(r.stars[2], "a天"));
  EXPECT_FALSE(SetCusName(r, "一二三四五六七八九十一二三"));  // 26 bytes
  EXPECT_TRUE(SetCusName(r, "一二三四五六七八九十一二"));    // 24 bytes
}

TEST(KvCustomFile, NewFileIsFourZeroBytesAndSlotsAreReused) {
  TempDir dir;
  const std::string path = dir.File("custom.dat");
  MKvCustomFile f;
  f.OpenFile(path);
  ASSERT_TRUE(f.IsOpen());
  EXPECT_EQ(ReadFileBytes(path), std::string(4, '\0'));

  TCusPanRec a = Named("甲");
  a.slot = 77;
  a.deleted = 1;
  ASSERT_TRUE(f.AddRecord(a));
  EXPECT_EQ(a.slot, 0);
  EXPECT_EQ(a.deleted, 0);
  std::string bytes = ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 4u + 352u);
  EXPECT_EQ(Le32(bytes, 0), 1);
  EXPECT_EQ(Le32(bytes, 4), 0);
  EXPECT_EQ(bytes.substr(9, 3), std::string("\xBC\xD7\0", 3));  // "甲" in GBK

  EXPECT_TRUE(f.DeleteRecord("甲"));
  EXPECT_TRUE(Names(f).empty());
  TCusPanRec b = Named("乙");
  ASSERT_TRUE(f.AddRecord(b));
  EXPECT_EQ(b.slot, 0);
  bytes = ReadFileBytes(path);
  EXPECT_EQ(bytes.size(), 4u + 352u);
  EXPECT_EQ(Le32(bytes, 0), 1);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"乙"}));
}

TEST(KvCustomFile, DeletedSlotTakesTheNextSet) {
  TempDir dir;
  MKvCustomFile f;
  f.OpenFile(dir.File("custom.dat"));
  for (const char* n : {"A", "B", "C"}) {
    TCusPanRec r = Named(n);
    ASSERT_TRUE(f.AddRecord(r));
  }
  ASSERT_TRUE(f.DeleteRecord("B"));
  EXPECT_EQ(Names(f), (std::vector<std::string>{"A", "C"}));
  TCusPanRec d = Named("D");
  ASSERT_TRUE(f.AddRecord(d));
  EXPECT_EQ(d.slot, 1);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"A", "D", "C"}));
  EXPECT_EQ(f.Count(), 3);
  EXPECT_FALSE(f.DeleteRecord("B"));
}

TEST(KvCustomFile, EqualNamesActOnTheFirstLiveSlot) {
  TempDir dir;
  MKvCustomFile f;
  f.OpenFile(dir.File("custom.dat"));
  TCusPanRec one = Named("同名");
  SetCusAlias(one.doors[0], "一");
  TCusPanRec two = Named("同名");
  SetCusAlias(two.doors[0], "二");
  ASSERT_TRUE(f.AddRecord(one));
  ASSERT_TRUE(f.AddRecord(two));

  TCusPanRec got;
  ASSERT_TRUE(f.GetRecord("同名", got));
  EXPECT_EQ(CusAlias(got.doors[0]), "一　");

  // A modification writes the 352 bytes as given (slot field included).
  TCusPanRec changed = Named("同名");
  SetCusAlias(changed.doors[0], "三");
  changed.slot = 0;
  ASSERT_TRUE(f.ModifyRecord("同名", changed));
  ASSERT_TRUE(f.GetRecord("同名", got));
  EXPECT_EQ(CusAlias(got.doors[0]), "三　");

  ASSERT_TRUE(f.DeleteRecord("同名"));
  ASSERT_TRUE(f.GetRecord("同名", got));
  EXPECT_EQ(CusAlias(got.doors[0]), "二　");
  ASSERT_TRUE(f.DeleteRecord("同名"));
  EXPECT_FALSE(f.GetRecord("同名", got));
  EXPECT_FALSE(f.ModifyRecord("同名", changed));
}

TEST(KvCustomFile, NamesCompareByExactBytes) {
  TempDir dir;
  MKvCustomFile f;
  f.OpenFile(dir.File("custom.dat"));
  TCusPanRec r = Named("Set");
  ASSERT_TRUE(f.AddRecord(r));
  TCusPanRec got;
  std::memset(&got, 0x5A, sizeof got);
  EXPECT_FALSE(f.GetRecord("set", got));
  EXPECT_EQ(static_cast<unsigned char>(got.name[0]), 0x5A);  // untouched
  EXPECT_TRUE(f.GetRecord("Set", got));
}

TEST(KvCustomFile, ChangesThroughAnotherObjectAreSeen) {
  TempDir dir;
  MKvCustomFile a, b;
  a.OpenFile(dir.File("custom.dat"));
  b.OpenFile(dir.File("custom.dat"));
  TCusPanRec r = Named("甲");
  ASSERT_TRUE(a.AddRecord(r));
  EXPECT_EQ(Names(b), (std::vector<std::string>{"甲"}));
  // An existing file is opened as it is, never truncated.
  MKvCustomFile c;
  c.OpenFile(dir.File("custom.dat"));
  EXPECT_EQ(Names(c), (std::vector<std::string>{"甲"}));
}

TEST(KvCustomFile, NoFileOpenFindsNothingAndWritesNothing) {
  TempDir dir;
  MKvCustomFile f;
  TCusPanRec r = Named("甲");
  EXPECT_FALSE(f.AddRecord(r));  // nothing open
  f.OpenFile(dir.File("no-such-folder/custom.dat"));
  EXPECT_FALSE(f.IsOpen());
  EXPECT_FALSE(f.AddRecord(r));
  EXPECT_FALSE(f.ModifyRecord("甲", r));
  EXPECT_FALSE(f.DeleteRecord("甲"));
  TCusPanRec got;
  EXPECT_FALSE(f.GetRecord("甲", got));
  EXPECT_TRUE(Names(f).empty());
}

TEST(KvCustomFile, CountIsClampedToTheSlotsPresent) {
  TempDir dir;
  const std::string path = dir.File("custom.dat");
  TCusPanRec a = Named("甲");
  a.slot = 0;
  std::string rec(reinterpret_cast<const char*>(&a), sizeof a);

  // The count promises 1000 slots; one and a half are there.
  WriteFileBytes(path, Le32Bytes(1000) + rec + rec.substr(0, 100));
  {
    MKvCustomFile f;
    f.OpenFile(path);
    EXPECT_EQ(f.Count(), 1);
    EXPECT_EQ(Names(f), (std::vector<std::string>{"甲"}));
    TCusPanRec b = Named("乙");
    ASSERT_TRUE(f.AddRecord(b));
    EXPECT_EQ(b.slot, 1);  // over the torn slot, not at 1000
    std::string bytes = ReadFileBytes(path);
    EXPECT_EQ(bytes.size(), 4u + 2 * 352u);
    EXPECT_EQ(Le32(bytes, 0), 2);
    EXPECT_EQ(Names(f), (std::vector<std::string>{"甲", "乙"}));
  }

  // A negative count reads as an empty file.
  WriteFileBytes(path, Le32Bytes(-5) + rec);
  {
    MKvCustomFile f;
    f.OpenFile(path);
    EXPECT_EQ(f.Count(), 0);
    EXPECT_TRUE(Names(f).empty());
    TCusPanRec b = Named("乙");
    ASSERT_TRUE(f.AddRecord(b));
    EXPECT_EQ(b.slot, 0);
    EXPECT_EQ(Le32(ReadFileBytes(path), 0), 1);
  }

  // A file shorter than its count field is empty too.
  WriteFileBytes(path, std::string(2, '\0'));
  {
    MKvCustomFile f;
    f.OpenFile(path);
    EXPECT_TRUE(Names(f).empty());
  }
}

TEST(KvCustomFile, TextFieldsReadFromTheFileEndInsideTheirField) {
  TempDir dir;
  const std::string path = dir.File("custom.dat");
  TCusPanRec a;
  std::memset(&a, 'x', sizeof a);  // no NUL anywhere
  a.slot = 0;
  a.deleted = 0;
  WriteFileBytes(path, Le32Bytes(1) + std::string(reinterpret_cast<const char*>(&a), sizeof a));
  MKvCustomFile f;
  f.OpenFile(path);
  std::vector<std::string> names = Names(f);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], std::string(24, 'x'));
  TCusPanRec got;
  ASSERT_TRUE(f.GetRecord(std::string(24, 'x'), got));
  EXPECT_EQ(got.name[24], '\0');
  EXPECT_EQ(std::strlen(got.stars[8]), 4u);
  EXPECT_EQ(std::strlen(got.zhiShi), 4u);
  EXPECT_EQ(CusAlias(got.gongs[7]), "xxxx");
  // Deleting marks the flag alone; the unterminated bytes stay as they were.
  ASSERT_TRUE(f.DeleteRecord(std::string(24, 'x')));
  std::string bytes = ReadFileBytes(path);
  EXPECT_EQ(bytes[8], 1);
  EXPECT_EQ(bytes[4 + 29], 'x');
}
