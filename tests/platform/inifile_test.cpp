#include "platform/inifile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "testutil.h"

namespace {

// An INI file as other editors leave it: GBK, CR LF, keys in mixed case, a
// comment, quoted and padded values.
const std::string kEditorFile =
    "[Kavro]\r\n"
    "Shen=1\r\n"
    "ILEFT = 12 \r\n"
    "; \xD7\xA2\xCA\xCD\r\n"  // "; 注释"
    "angan=abc\r\n"
    "hex=$1F\r\n"
    "quoted=\"a b\"\r\n"
    "\r\n"
    "[\xB8\xA3\xBD\xA8\xCA\xA1]\r\n"                 // [福建省]
    "\xB8\xA3\xD6\xDD=119:18*26:05\r\n";              // 福州=

}  // namespace

TEST(IniFile, ReadsAFileAsOtherEditorsLeaveIt) {
  TempDir dir;
  WriteFileBytes(dir.File("set.ini"), kEditorFile);
  IniFile ini(dir.File("set.ini"));
  EXPECT_EQ(ini.ReadInteger("kavro", "shen", 0), 1);
  EXPECT_EQ(ini.ReadInteger("KAVRO", "ileft", 0), 12);
  EXPECT_EQ(ini.ReadInteger("kavro", "angan", 7), 7);  // not a number
  EXPECT_EQ(ini.ReadInteger("kavro", "hex", 0), 31);
  EXPECT_EQ(ini.ReadString("kavro", "quoted", ""), "a b");
  EXPECT_EQ(ini.ReadInteger("kavro", "missing", -3), -3);
  EXPECT_TRUE(ini.ReadBool("kavro", "shen", false));
  EXPECT_EQ(ini.ReadString("福建省", "福州", ""), "119:18*26:05");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Kavro", "福建省"}));
  EXPECT_EQ(ini.ReadSection("kavro").size(), 5u);
}

TEST(IniFile, WritingOneKeyKeepsEveryOtherByte) {
  TempDir dir;
  const std::string path = dir.File("set.ini");
  WriteFileBytes(path, kEditorFile);
  IniFile ini(path);
  ASSERT_TRUE(ini.WriteInteger("KAVRO", "shen", 0));
  std::string expected = kEditorFile;
  expected.replace(expected.find("Shen=1"), 6, "Shen=0");
  EXPECT_EQ(ReadFileBytes(path), expected);

  // A new key goes after the last key of its section, a new section at the end.
  ASSERT_TRUE(ini.WriteString("福建省", "厦门", "118:04*24:27"));
  ASSERT_TRUE(ini.WriteBool("chart", "flag", true));
  std::string after = ReadFileBytes(path);
  EXPECT_NE(after.find("\xB8\xA3\xD6\xDD=119:18*26:05\r\n\xCF\xC3\xC3\xC5=118:04*24:27\r\n[chart]\r\nflag=1\r\n"),
            std::string::npos);
  IniFile again(path);
  EXPECT_EQ(again.ReadString("福建省", "厦门", ""), "118:04*24:27");
  EXPECT_TRUE(again.ReadBool("chart", "flag", false));
}

TEST(IniFile, MissingAndUnreadableFilesGiveDefaults) {
  TempDir dir;
  IniFile missing(dir.File("none.ini"));
  EXPECT_EQ(missing.ReadInteger("a", "b", 5), 5);
  EXPECT_EQ(missing.ReadString("a", "b", "x"), "x");
  EXPECT_DOUBLE_EQ(missing.ReadFloat("a", "b", 1.5), 1.5);

  const std::string path = dir.File("locked.ini");
  WriteFileBytes(path, "[a]\r\nb=1\r\n");
  chmod(path.c_str(), 0);
  IniFile locked(path);
  if (geteuid() != 0) {
    EXPECT_EQ(locked.ReadInteger("a", "b", 9), 9);
  }

  // A directory in the file's place cannot be written; the write says so.
  std::filesystem::create_directory(dir.File("dir.ini"));
  IniFile bad(dir.File("dir.ini"));
  EXPECT_FALSE(bad.WriteInteger("a", "b", 1));
  EXPECT_FALSE(bad.LastError().empty());
}

TEST(IniFile, NewFileUsesCrLfAndFloatsUseTheCLocale) {
  TempDir dir;
  const std::string path = dir.File("new.ini");
  IniFile ini(path);
  ASSERT_TRUE(ini.WriteFloat("pos", "lon", 119.5));
  ASSERT_TRUE(ini.WriteString("pos", "name", "福州"));
  EXPECT_EQ(ReadFileBytes(path), "[pos]\r\nlon=119.5\r\nname=\xB8\xA3\xD6\xDD\r\n");
  EXPECT_DOUBLE_EQ(IniFile(path).ReadFloat("pos", "lon", 0), 119.5);
  EXPECT_FALSE(ini.WriteString("pos", "bad", "\xF0\x9F\x98\x80"));
  EXPECT_EQ(ReadFileBytes(path), "[pos]\r\nlon=119.5\r\nname=\xB8\xA3\xD6\xDD\r\n");
}

TEST(IniFile, EraseAndDelete) {
  TempDir dir;
  const std::string path = dir.File("e.ini");
  WriteFileBytes(path, "[a]\nx=1\ny=2\n[b]\nz=3\n");
  IniFile ini(path);
  ASSERT_TRUE(ini.DeleteKey("A", "X"));
  ASSERT_TRUE(ini.EraseSection("b"));
  EXPECT_EQ(ReadFileBytes(path), "[a]\ny=2\n");
}

TEST(IniFile, ParseIntTable) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {{"12", true, 12}, {" -7 ", true, -7}, {"+3", true, 3}, {"0x10", true, 16},
               {"$ff", true, 255}, {"1.5", false, 0}, {"", false, 0}, {"12a", false, 0},
               {"99999999999", false, 0}};
  for (const Case& c : cases) {
    int v = 0;
    EXPECT_EQ(IniFile::ParseInt(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

// Lines are split in their GBK bytes: a character whose second byte is '['
// or ']' stays inside its name or value, stray bytes read as U+FFFD, and a
// long line beside the keys changes nothing that is read.
TEST(IniFile, GbkBytesThatLookLikeMarksStayText) {
  TempDir dir;
  const std::string path = dir.File("marks.ini");
  const std::string longValue(3000000, 'x');
  WriteFileBytes(path,
                 "[\xB0\x5D\xB1\x5B]\r\n"       // [癩盵]
                 "  \xB0\x5B = \xB1\x5D]\r\n"   // 癧 = 盷]
                 "n=\t 42\t\r\n"
                 "q='\xB8\xA3 \xD6\xDD'\r\n"    // '福 州'
                 "bad=\x81=\xFF\r\n"
                 "long=" + longValue + "\r\n"
                 "neg=-0x10\r\n"
                 "f= 1.25 \r\n"
                 "[a]]b]\r\n"
                 "k=v\r\n");
  IniFile ini(path);
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"癩盵", "a"}));
  EXPECT_EQ(ini.ReadString("癩盵", "癧", ""), "盷]");
  EXPECT_EQ(ini.ReadInteger("癩盵", "n", 0), 42);
  EXPECT_EQ(ini.ReadString("癩盵", "q", ""), "福 州");
  EXPECT_EQ(ini.ReadString("癩盵", "bad", ""), "\xEF\xBF\xBD=\xEF\xBF\xBD");
  EXPECT_EQ(ini.ReadInteger("癩盵", "bad", 5), 5);
  EXPECT_EQ(ini.ReadString("癩盵", "long", ""), longValue);
  EXPECT_EQ(ini.ReadInteger("癩盵", "neg", 0), -16);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("癩盵", "f", 0), 1.25);
  EXPECT_EQ(ini.ReadString("A", "k", ""), "v");
  EXPECT_EQ(ini.ReadSectionValues("癩盵").size(), 7u);
  EXPECT_EQ(ini.ReadSectionValues("癩盵")[0],
            (std::pair<std::string, std::string>{"癧", "盷]"}));

  // A write keeps the long line and every other byte.
  const std::string before = ReadFileBytes(path);
  ASSERT_TRUE(ini.WriteInteger("癩盵", "N", 7));
  std::string expected = before;
  expected.replace(expected.find("n=\t 42\t"), 7, "n=7");
  EXPECT_EQ(ReadFileBytes(path), expected);
  EXPECT_EQ(ini.ReadString("癩盵", "long", ""), longValue);
}
