// The old case file dat/Kavro.dat and its conversion at the opening of the
// store.
#include "cases/olddata.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>

#include "cases/recordbase.h"
#include "faultsteps.h"
#include "platform/gbk.h"
#include "storetestutil.h"

namespace fs = std::filesystem;
using namespace storetest;

namespace {

const bool kInstalled = (faultsteps::Install(), true);

// One record of the old file.
struct Old {
  std::string name = "张三";
  std::string className = "出行";
  int16_t y = 2008, m = 8, d = 8, h = 20, mi = 8;
  uint8_t deleted = 0;
  uint8_t lunar = 0, leap = 0;
  int16_t province = 3, city = 2;
  float lon = 116.4f, lat = 39.9f;
  uint8_t family = 0, manual = 0;
  std::string place = "北京市-北京";
  std::string remark = "张三_200808082008";
  int16_t birth = 1970;
  std::string matter = "问事";
  uint8_t method = 1, plate = 0;
};

void Put(std::string& b, size_t at, const std::string& utf8, size_t size) {
  std::string g;
  ASSERT_TRUE(Utf8ToGbk(utf8, g));
  ASSERT_LT(g.size(), size);
  std::memcpy(b.data() + at, g.data(), g.size());
}
void Put16(std::string& b, size_t at, int16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

std::string Encode(const Old& o) {
  std::string b(196, '\0');
  b[0] = 'x';  // not read
  b[4] = static_cast<char>(o.deleted);
  Put(b, 5, o.name, 11);
  Put(b, 16, o.className, 14);
  Put16(b, 30, o.y);
  Put16(b, 32, o.m);
  Put16(b, 34, o.d);
  Put16(b, 36, o.h);
  Put16(b, 38, o.mi);
  b[40] = static_cast<char>(o.lunar);
  b[41] = static_cast<char>(o.leap);
  Put16(b, 44, o.province);
  Put16(b, 46, o.city);
  std::memcpy(b.data() + 52, &o.lon, 4);
  std::memcpy(b.data() + 56, &o.lat, 4);
  b[60] = static_cast<char>(o.family);
  b[61] = static_cast<char>(o.manual);
  Put(b, 68, o.place, 51);
  Put(b, 119, o.remark, 31);
  Put16(b, 150, o.birth);
  Put(b, 152, o.matter, 41);
  b[193] = static_cast<char>(o.method);
  b[194] = static_cast<char>(o.plate);
  return b;
}

void WriteOld(const Program& p, const std::vector<Old>& records, const std::string& tail = "") {
  std::string data;
  for (const Old& o : records) data += Encode(o);
  WriteFileBytes(p.app + "dat/Kavro.dat", data + tail);
}

int Convert(Program& p) { return p.store.OpenBase(p.db, true, p.app); }

}  // namespace

TEST(OldFile, NoFileNoConversion) {
  Program p;
  const Snapshot before = p.Take();
  EXPECT_EQ(Convert(p), 0);
  EXPECT_TRUE(p.Take() == before);
}

// Three records, the second deleted: two cases after the ones stored, the
// message with 2, every field carried over, the old file gone.
TEST(OldFile, LiveRecordsBecomeCases) {
  Program p;
  p.Add(Sample("已有"));
  Old a;
  a.remark = "张三_200808082008";
  Old gone = a;
  gone.name = "删";
  gone.deleted = 1;
  Old b;
  b.name = "李四";
  b.className = "我的";
  b.family = 250;
  b.manual = 13;
  b.lunar = 1;
  b.leap = 1;
  b.birth = -120;
  b.province = -1;
  b.lon = 121.5f;
  b.remark = "李四_x";  // no such file
  WriteOld(p, {a, gone, b}, "partial");
  p.WriteRemark("张三_200808082008", "老评语 it's");

  ASSERT_EQ(Convert(p), 1);
  EXPECT_EQ(p.store.ErrorText, "已经把旧版数据库转换到新版，共转换 2 个案例！");
  EXPECT_FALSE(fs::exists(p.app + "dat/Kavro.dat"));
  EXPECT_EQ(p.store.GetMaxId(), 3);
  TRecordData r;
  ASSERT_TRUE(p.store.GetRecord(2, r));
  EXPECT_EQ(r.name.Str(), "张三");
  EXPECT_EQ(r.className, "出行");
  EXPECT_EQ(r.remarkFile, "张三_200808082008");
  EXPECT_EQ(r.remarkText, "老评语 its");
  EXPECT_EQ(r.year * 10000 + r.month * 100 + r.day, 20080808);
  EXPECT_EQ(r.hour * 100 + r.minute, 2008);
  EXPECT_EQ(r.place.Str(), "北京市-北京");
  EXPECT_EQ(r.matter.Str(), "问事");
  EXPECT_EQ(r.juMethod, 1);
  EXPECT_EQ(r.province, 3);
  EXPECT_EQ(r.city, 2);
  EXPECT_FLOAT_EQ(r.longitude, 116.4f);
  EXPECT_EQ(r.extra[0], -1);
  ASSERT_TRUE(p.store.GetRecord(3, r));
  EXPECT_EQ(r.name.Str(), "李四");
  EXPECT_EQ(r.family, kFamilyManual);
  EXPECT_EQ(r.manualJu, 13);
  EXPECT_EQ(r.lunar, 1);
  EXPECT_EQ(r.leap, 1);
  EXPECT_EQ(r.birthYear, -120);
  EXPECT_EQ(r.province, -1);
  EXPECT_EQ(r.remarkText, "输入自己的评语：");
  // The missing remark file is written from the remark text.
  std::string text;
  ASSERT_TRUE(ReadRemarkPlainText(p.remarks + "李四_x.rtf", text));
  EXPECT_EQ(text, "输入自己的评语：");
  std::vector<std::string> classes;
  ASSERT_TRUE(p.store.GetClassList(classes));
  EXPECT_EQ(classes, (std::vector<std::string>{"出行", "我的", "经营求财", "事业工作", "股票证券", "疾病", "开业", "住宅",
                                               "婚姻", "考学", "考公", "购物", "天气", "博彩", "风水", "临时保存"}));
  // The conversion runs once.
  EXPECT_EQ(Convert(p), 0);
  EXPECT_EQ(p.store.GetMaxId(), 3);
}

// A name that needs cleaning gets a new remark file name; its remark goes
// with it (text and file), nothing of it is lost.
TEST(OldFile, ACleanedNameTakesItsRemarkAlong) {
  Program p;
  Old a;
  a.name = "张 三:";
  a.remark = "张 三_old";
  Old b;
  b.name = "王五";
  b.remark = "../../../evil";
  b.place = "";
  WriteOld(p, {a, b});
  // As a Windows rich edit writes it: GBK bytes as escapes.
  const std::string rtf = "{\\rtf1\\ansi\\ansicpg936 {\\b \\'b4\\'d6\\'cc\\'e5}\\'c6\\'c0\\'d3\\'ef\\par}";
  WriteFileBytes(p.remarks + "张 三_old.rtf", rtf);
  ASSERT_EQ(Convert(p), 1);
  TRecordData r;
  ASSERT_TRUE(p.store.GetRecord(1, r));
  EXPECT_EQ(r.name.Str(), "张三");
  EXPECT_EQ(r.remarkFile, "张三_200808082008");
  EXPECT_EQ(r.remarkText, "粗体评语");
  EXPECT_EQ(ReadFileBytes(p.remarks + "张三_200808082008.rtf"), rtf);
  EXPECT_FALSE(fs::exists(p.remarks + "张 三_old.rtf"));
  // A remark name leading out of the folder is replaced; an empty place
  // reads as the cleaner makes it.
  ASSERT_TRUE(p.store.GetRecord(2, r));
  EXPECT_EQ(r.remarkFile, "王五_200808082008");
  EXPECT_EQ(r.place.Str(), "甲");
  EXPECT_TRUE(fs::exists(p.remarks + "王五_200808082008.rtf"));
  EXPECT_EQ(Files(p.app).size(), 3u);  // the store and two remark files, nothing outside
}

// Records of one name and minute whose names the conversion cleans (so each
// is named anew) take the first free remark names in turn, skipping a name
// a file holds already.
TEST(OldFile, CleanedNamesOfOneMinuteTakeTheFirstFreeNames) {
  Program p;
  p.WriteRemark("张三_200808082008", "在前");
  p.WriteRemark("张三_200808082008_1", "在前");
  Old o;
  o.name = "张 三";  // the blank is cleaned away
  o.remark = "";
  WriteOld(p, {o, o, o, o});
  ASSERT_EQ(Convert(p), 1) << p.store.ErrorText;
  std::vector<std::string> names;
  TRecordData r;
  for (int id = 1; id <= 4; ++id) {
    ASSERT_TRUE(p.store.GetRecord(id, r));
    names.push_back(r.remarkFile);
  }
  const std::string b = "张三_200808082008";
  EXPECT_EQ(names, (std::vector<std::string>{b + "_0", b + "_2", b + "_3", b + "_4"}));
}

// The old remark files as the conversion leaves them: one that reads is
// kept as it is; one that is empty or does not read gives way to the
// default text.
TEST(OldFile, OldRemarkFilesThatDoNotReadGetTheDefaultText) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"好", ""}, {"空", ""}, {"坏", "{\\rtf1" + std::string(5000, '{')}};
  Program p;
  std::vector<Old> records;
  for (auto& [name, file] : rows) {
    Old o;
    o.name = name;
    o.remark = "r" + name;
    records.push_back(o);
    WriteFileBytes(p.remarks + o.remark + ".rtf", file);
  }
  p.WriteRemark("r好", "旧的评语");
  const std::string good = ReadFileBytes(p.remarks + "r好.rtf");
  WriteOld(p, records);
  ASSERT_EQ(Convert(p), 1);
  for (auto& [name, file] : rows) {
    SCOPED_TRACE(name);
    const std::string wanted = name == "好" ? "旧的评语" : "输入自己的评语：";
    std::string text;
    ASSERT_TRUE(ReadRemarkPlainText(p.remarks + "r" + name + ".rtf", text));
    EXPECT_EQ(text, wanted);
  }
  EXPECT_EQ(ReadFileBytes(p.remarks + "r好.rtf"), good);
}

TEST(OldFile, OnlyDeletedRecords) {
  Program p;
  Old a;
  a.deleted = 7;
  WriteOld(p, {a, a});
  EXPECT_EQ(Convert(p), 0);
  EXPECT_FALSE(fs::exists(p.app + "dat/Kavro.dat"));
  std::vector<std::string> classes;
  ASSERT_TRUE(p.store.GetClassList(classes));
  EXPECT_EQ(classes, DefaultClassList());
  EXPECT_EQ(p.store.GetMaxId(), 0);
}

namespace {

struct ConvertFixture {
  Program p;
  Snapshot before;
  ConvertFixture() {
    p.Add(Sample("已有"));
    Old a;
    Old b;
    b.name = "李 四";
    b.remark = "李 四_r";
    Old c;
    c.name = "王五";
    c.className = "新类";
    c.remark = "无文件";
    WriteOld(p, {a, b, c});
    p.WriteRemark("张三_200808082008", "甲的评语");
    p.WriteRemark("李 四_r", "乙的评语");
    before = p.Take();
  }
};

}  // namespace

// Whatever step fails, either every old case is stored and the old file is
// gone, or nothing changed and the old file is kept.
TEST(OldFile, AFailingStepLosesNothing) {
  faultsteps::Install();
  int n = 1;
  for (; n < 4000; ++n) {
    SCOPED_TRACE("failing step " + std::to_string(n));
    ConvertFixture f;
    faultsteps::Arm(n);
    const int r = Convert(f.p);
    const bool fired = faultsteps::HasFired();
    faultsteps::Disarm();
    if (r == 1) {
      // A later opening finds nothing more to do.
      MRecordBase again;
      EXPECT_EQ(again.OpenBase(f.p.db, true, f.p.app), 0);
      EXPECT_EQ(RawDb(f.p.db).One("SELECT group_concat(name) FROM case_data"), "已有,张三,李四,王五");
      EXPECT_EQ(Files(f.p.app + "dat").size(), 1u) << "the old file or its pending name is left";
      std::string text;
      EXPECT_TRUE(ReadRemarkPlainText(f.p.remarks + "李四_200808082008.rtf", text) && text == "乙的评语");
    } else {
      EXPECT_NE(r, 0);
      EXPECT_FALSE(f.p.store.ErrorText.empty());
      EXPECT_TRUE(f.p.Take() == f.before) << Describe(f.p.Take());
    }
    if (HasFailure() || !fired) break;
  }
  EXPECT_GT(n, 10);
}

// Killed at any moment, a conversion is finished or undone by the next
// opening: every old case is stored exactly once.
TEST(OldFile, KilledAtAnyMomentConvertsOnce) {
  Program p;
  std::vector<Old> records;
  for (int i = 0; i < 120; ++i) {
    Old o;
    o.name = (i % 7 == 0 ? "甲 " : "甲") + std::to_string(i);  // some names need cleaning
    o.remark = "r" + std::to_string(i);
    records.push_back(o);
  }
  WriteOld(p, records);
  for (int i = 0; i < 120; i += 2) p.WriteRemark("r" + std::to_string(i), "评语" + std::to_string(i));
  const std::string oldFile = ReadFileBytes(p.app + "dat/Kavro.dat");
  const auto oldRemarks = Files(p.remarks);
  const std::string pristine = ReadFileBytes(p.db);
  auto reset = [&] {
    fs::remove_all(p.remarks);
    fs::remove_all(p.app + "dat");
    fs::create_directories(p.app + "dat");
    fs::create_directories(p.remarks);
    WriteFileBytes(p.db, pristine);
    WriteFileBytes(p.app + "dat/Kavro.dat", oldFile);
    for (auto& [name, data] : oldRemarks) WriteFileBytes(p.remarks + name, data);
  };
  auto convert = [&] {
    MRecordBase s;
    return s.OpenBase(p.db, true, p.app);
  };
  // A whole conversion answers 1 (converted); KillLoop wants 0 for success.
  auto op = [&] { return convert() == 1 ? 0 : 1; };
  int stored = 0, redone = 0;
  faultsteps::KillLoop(16, reset, op, [&](int) {
    // Whatever the killed run stored names remark files that are whole
    // already, before any start has mended anything.
    {
      RawDb raw(p.db);
      const auto files = raw.Column("SELECT remarkFile FROM case_data ORDER BY id");
      const auto texts = raw.Column("SELECT remarkText FROM case_data ORDER BY id");
      int missing = 0;
      for (size_t i = 0; i < files.size(); ++i) {
        std::string text;
        missing += !ReadRemarkPlainText(p.remarks + files[i] + ".rtf", text) || text != texts[i];
      }
      EXPECT_EQ(missing, 0) << "of " << files.size() << " stored cases";
    }
    // The next opening converts anew (1) or finds the killed run's cases
    // stored (0).
    MRecordBase s;
    const int r = s.OpenBase(p.db, true, p.app);
    EXPECT_TRUE(r == 0 || r == 1) << s.ErrorText;
    stored += r == 0;
    redone += r == 1;
    RawDb raw(p.db);
    ASSERT_EQ(raw.One("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(raw.One("SELECT count(*) || '/' || count(DISTINCT name) FROM case_data"), "120/120");
    EXPECT_EQ(Files(p.app + "dat").size(), 1u);
    // A cleaned name's remark went along, under the first free name: what
    // a killed run had copied is gone.
    std::string text;
    const std::string file = raw.One("SELECT remarkFile FROM case_data WHERE name = '甲14'");
    EXPECT_TRUE(ReadRemarkPlainText(p.remarks + file + ".rtf", text) && text == "评语14") << file;
    EXPECT_EQ(file.find("_0"), std::string::npos) << file;
    for (auto& [name, data] : Files(p.remarks))
      EXPECT_TRUE(name.rfind("甲", 0) != 0 || raw.One("SELECT count(*) FROM case_data WHERE remarkFile || '.rtf' = '" + name + "'") == "1")
          << name;
    EXPECT_TRUE(ReadRemarkPlainText(p.remarks + "r3.rtf", text) && text == "输入自己的评语：");
  });
  EXPECT_GT(redone, 0);
  EXPECT_GT(stored, 0);
}
