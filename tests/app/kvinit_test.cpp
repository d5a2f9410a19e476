// dat/kvinit.ini: every key's default, the ranges, the write-back.
#include <gtest/gtest.h>

#include "app/instancelock.h"
#include "app/kvinit.h"
#include "platform/gbk.h"
#include "platform/inifile.h"
#include "testutil.h"

// The file is never written, so Read finds no keys and each value checked below is TKvInit's own
// default; changing a default must change this list.
TEST(KvInit, FirstStartGivesEveryDefault) {
  TempDir dir;
  IniFile ini(dir.File("kvinit.ini"));
  TKvInit k;
  k.Read(ini);
  EXPECT_FALSE(k.skined);
  EXPECT_EQ(k.skinname, "Mx1");
  EXPECT_EQ(k.left, 10);
  EXPECT_EQ(k.top, 10);
  EXPECT_EQ(k.width, 400);
  EXPECT_EQ(k.height, 400);
  EXPECT_EQ(k.state, 0);
  EXPECT_EQ(k.treewid, 180);
  EXPECT_EQ(k.selhei, 80);
  EXPECT_EQ(k.leftwid, 100);
  EXPECT_EQ(k.pinghei, 80);
  EXPECT_EQ(k.iJu, 0);
  EXPECT_EQ(k.iZhuanFei, 0);
  EXPECT_EQ(k.fname, "宋体");
  EXPECT_EQ(k.fsize, 12);
  EXPECT_EQ(k.bcolor, 12635344u);
  EXPECT_EQ(k.sheng, 34);  // 未知地
  EXPECT_EQ(k.shi, 0);
  EXPECT_EQ(k.panshi, 1);
  EXPECT_EQ(k.showStyle, 1);
  EXPECT_EQ(k.sort, 0);
}

TEST(KvInit, OutOfRangeValuesAreBroughtIn) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    // A pointer to the int member lets one loop check a different field per case, read back as
    // k.*c.field.
    int TKvInit::*field;
    int expected;
  } cases[] = {
      {"set", "panshi", "9", &TKvInit::panshi, 2},
      {"set", "panshi", "-1", &TKvInit::panshi, 6},
      {"set", "panshi", "x", &TKvInit::panshi, 1},
      {"winpos", "treewid", "5", &TKvInit::treewid, 30},
      {"winpos", "treewid", "-400", &TKvInit::treewid, 30},
      {"winpos", "selhei", "0", &TKvInit::selhei, 50},
      {"winpos", "leftwid", "10", &TKvInit::leftwid, 50},
      {"winpos", "pinghei", "3", &TKvInit::pinghei, 20},
      {"winpos", "treewid", "999999", &TKvInit::treewid, TKvInit::kMaxPanel},
      {"winpos", "width", "-5", &TKvInit::width, TKvInit::kMinClient},
      {"winpos", "height", "100000", &TKvInit::height, TKvInit::kMaxClient},
      {"winpos", "state", "7", &TKvInit::state, 0},
      {"panSet", "iJu", "3", &TKvInit::iJu, 0},
      {"panSet", "iZhuanFei", "-1", &TKvInit::iZhuanFei, 0},
      {"minggao", "sheng", "35", &TKvInit::sheng, 0},
      {"minggao", "sheng", "34", &TKvInit::sheng, 34},
      {"minggao", "shi", "-3", &TKvInit::shi, 0},
      {"minggao", "fsize", "0", &TKvInit::fsize, TKvInit::kMinFontSize},
      {"tree", "showStyle", "2", &TKvInit::showStyle, 1},
      {"tree", "sort", "5", &TKvInit::sort, 0},
      {"tree", "sort", "4", &TKvInit::sort, 4},
  };
  // Each case gets a fresh folder and a one-key file, so the value seen comes from that key alone
  // and no earlier case's file leaks in.
  for (const Case& c : cases) {
    TempDir dir;
    WriteFileBytes(dir.File("kvinit.ini"),
                   std::string("[") + c.section + "]\r\n" + c.key + "=" + c.value + "\r\n");
    IniFile ini(dir.File("kvinit.ini"));
    TKvInit k;
    k.Read(ini);
    // Worked cases: panshi=9 reads as 2, -1 as 6 and the non-number x as the default 1; treewid=5
    // and -400 both become 30, while 999999 stops at kMaxPanel.
    EXPECT_EQ(k.*c.field, c.expected) << c.section << " " << c.key << "=" << c.value;
  }
  // Clamp alone, with no file: an empty font name goes back to 宋体 and the colour keeps only its
  // low 24 bits, so 0xFF123456 becomes 0x123456.
  TKvInit k;
  k.fname = "";
  k.bcolor = 0xFF123456;
  k.Clamp();
  EXPECT_EQ(k.fname, "宋体");
  EXPECT_EQ(k.bcolor, 0x123456u);
}

TEST(KvInit, WritesTheKeysInOrderAndKeepsPositionWhenNotNormal) {
  TempDir dir;
  const std::string path = dir.File("kvinit.ini");
  WriteFileBytes(path, "[winpos]\r\nleft=33\r\ntop=44\r\nwidth=555\r\nheight=666\r\n");
  IniFile ini(path);
  TKvInit k;
  k.Read(ini);
  k.left = 1;
  k.width = 900;
  k.state = 2;
  std::string error;
  // With normalState false the stored position is left as read, so left stays 33 and width 555
  // although the fields now hold 1 and 900; state 2 is still written.
  ASSERT_TRUE(k.Write(ini, /*normalState=*/false, error));
  IniFile back(path);
  EXPECT_EQ(back.ReadInteger("winpos", "state", -1), 2);
  EXPECT_EQ(back.ReadInteger("winpos", "left", -1), 33);
  EXPECT_EQ(back.ReadInteger("winpos", "width", -1), 555);
  // Write lays the winpos keys out in this order and the sections in the order checked next,
  // whatever order the file had before.
  const std::vector<std::string> winpos{"left", "top", "width", "height", "state", "leftwid",
                                        "treewid", "selhei", "pinghei"};
  EXPECT_EQ(back.ReadSection("winpos"), winpos);
  EXPECT_EQ(back.ReadSections(),
            (std::vector<std::string>{"winpos", "minggao", "set", "panSet", "tree"}));
  EXPECT_EQ(back.ReadSection("minggao"),
            (std::vector<std::string>{"fname", "fsize", "bcolor", "sheng", "shi"}));
  EXPECT_EQ(back.ReadString("minggao", "fname", ""), "宋体");
  // The file on disk holds the font name in GBK with a CRLF ending, not in UTF-8.
  EXPECT_NE(ReadFileBytes(path).find(Utf8ToGbkLossy("fname=宋体\r\n")), std::string::npos);
  TKvInit again;
  again.Read(back);
  // The colour survives a write and a new Read unchanged.
  EXPECT_EQ(again.bcolor, k.bcolor);

  // With normalState true the position fields are written, so left becomes 1.
  ASSERT_TRUE(k.Write(ini, /*normalState=*/true, error));
  EXPECT_EQ(IniFile(path).ReadInteger("winpos", "left", -1), 1);
}

TEST(KvInit, ANameWithoutGbkFormFallsBackAndTheOtherKeysAreStillWritten) {
  // A stray byte after the font and skin names reads as U+FFFD, which GBK
  // cannot hold: the names read as their defaults and the next close writes
  // every key.
  TempDir dir;
  const std::string path = dir.File("kvinit.ini");
  // The 0xFF byte follows each name directly, so both names read with a character GBK cannot hold.
  WriteFileBytes(path, Utf8ToGbkLossy("[window]\r\nskinname=Mx2") + "\xFF\r\n" +
                           Utf8ToGbkLossy("[minggao]\r\nfname=宋体") + "\xFF\r\nfsize=14\r\n");
  IniFile ini(path);
  TKvInit k;
  k.Read(ini);
  EXPECT_EQ(k.fname, "宋体");
  // skinname=Mx2 is lost with the stray byte and reads as Mx1; fname reads as 宋体 only because that
  // is also its default.
  EXPECT_EQ(k.skinname, "Mx1");
  // A bad name does not stop the other keys of the same section from being read.
  EXPECT_EQ(k.fsize, 14);
  k.fsize = 20;
  k.treewid = 222;
  k.sort = 3;
  std::string error;
  ASSERT_TRUE(k.Write(ini, /*normalState=*/true, error)) << error;
  IniFile back(path);
  EXPECT_EQ(back.ReadString("minggao", "fname", ""), "宋体");
  EXPECT_EQ(back.ReadInteger("minggao", "fsize", -1), 20);
  EXPECT_EQ(back.ReadInteger("winpos", "treewid", -1), 222);
  EXPECT_EQ(back.ReadInteger("tree", "sort", -1), 3);

  // A name set without Clamp (a font family outside GBK) is written as the
  // default too.
  TKvInit w;
  // U+1F600 has no GBK form.
  w.fname = "\xF0\x9F\x98\x80";  // U+1F600
  w.fsize = 9;
  // w was never Read, so every other key it writes is its default, as showStyle=1 shows below.
  ASSERT_TRUE(w.Write(back, /*normalState=*/true, error)) << error;
  IniFile again(path);
  EXPECT_EQ(again.ReadString("minggao", "fname", ""), "宋体");
  EXPECT_EQ(again.ReadInteger("minggao", "fsize", -1), 9);
  EXPECT_EQ(again.ReadInteger("tree", "showStyle", -1), 1);
}

TEST(KvInit, FailedWriteIsReported) {
  TempDir dir;
  // The folder "missing" is never made, so Write cannot create the file.
  IniFile ini(dir.File("missing/kvinit.ini"));
  TKvInit k;
  std::string error;
  EXPECT_FALSE(k.Write(ini, true, error));
  // A failure must come with text the caller can show.
  EXPECT_FALSE(error.empty());
}

TEST(InstanceLock, ASecondCopyOnTheSameFolderIsRefused) {
  TempDir dir;
  MInstanceLock first;
  ASSERT_EQ(first.Acquire(dir.File("dat")), MInstanceLock::Result::Locked);
  MInstanceLock second;
  // Locks are held per folder: the same dat folder is refused while a different folder is taken
  // freely.
  EXPECT_EQ(second.Acquire(dir.File("dat")), MInstanceLock::Result::InUse);
  TempDir other;
  MInstanceLock elsewhere;
  EXPECT_EQ(elsewhere.Acquire(other.File("dat")), MInstanceLock::Result::Locked);
  // After Release the same object that was refused may try again and now gets the lock.
  first.Release();
  EXPECT_EQ(second.Acquire(dir.File("dat")), MInstanceLock::Result::Locked);
  // The refusal message names the folder it refers to.
  EXPECT_NE(InstanceInUseText("/x/dat").find("/x/dat"), std::string::npos);
}

// sized is set only when both width and height are in the file; selheiKept only when selhei itself
// is.
TEST(KvInit, OnlyAFileWithTheClientSizeGivesTheWindowsSize) {
  struct Case {
    const char* text;
    bool sized;
    bool selheiKept;
  } cases[] = {
      {"", false, false},
      {"[winpos]\r\ntreewid=200\r\n", false, false},
      {"[winpos]\r\nwidth=900\r\n", false, false},
      {"[winpos]\r\nwidth=900\r\nheight=700\r\n", true, false},
      {"[winpos]\r\nselhei=80\r\n", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir dir;
    // The empty case writes no file at all, which is the first start.
    if (*c.text) WriteFileBytes(dir.File("kvinit.ini"), c.text);
    IniFile ini(dir.File("kvinit.ini"));
    TKvInit k;
    k.Read(ini);
    EXPECT_EQ(k.sized, c.sized);
    EXPECT_EQ(k.selheiKept, c.selheiKept);
    // The keys the file lacks keep their defaults either way.
    EXPECT_EQ(k.leftwid, 100);
    EXPECT_EQ(k.selhei, 80);
  }
}

// A data folder whose lock file cannot be made (a program folder the user
// may not write into; here a folder stands where the file would be, which
// no user, root neither, can open as a file): the lock is taken outside it,
// and a second copy on the same folder is still refused.
TEST(InstanceLock, AFolderWithoutALockFileIsStillHeldByOneCopy) {
  TempDir dir, runtime;
  // The runtime variable is saved and restored at the end so later tests see the environment they
  // started with.
  const std::string old = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
  const bool had = std::getenv("XDG_RUNTIME_DIR") != nullptr;
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  std::filesystem::create_directories(dir.File("dat/kavro.lock"));
  {
    MInstanceLock first;
    EXPECT_EQ(first.Acquire(dir.File("dat")), MInstanceLock::Result::Locked) << first.ErrorText;
    // Not in the runtime folder, which another copy of the same user may
    // not have; one place for every copy.
    EXPECT_EQ(MInstanceLock::StandInPath(dir.File("dat")).find(runtime.path()), std::string::npos);
    MInstanceLock second;
    EXPECT_EQ(second.Acquire(dir.File("dat")), MInstanceLock::Result::InUse);
    TempDir other;
    std::filesystem::create_directories(other.File("dat/kavro.lock"));
    MInstanceLock elsewhere;
    EXPECT_EQ(elsewhere.Acquire(other.File("dat")), MInstanceLock::Result::Locked);
    first.Release();
    EXPECT_EQ(second.Acquire(dir.File("dat")), MInstanceLock::Result::Locked);
  }
  if (had) setenv("XDG_RUNTIME_DIR", old.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
}
