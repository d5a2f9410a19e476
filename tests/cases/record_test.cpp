#include <gtest/gtest.h>

#include "cases/recorddata.h"
#include "common/cleantext.h"

TEST(CleanText, Cases) {
  struct Case {
    std::string in;
    int limit;
    std::string out;
    bool changed;
  } cases[] = {
      {"", 0, "甲", true},
      {"", 10, "甲", true},
      {"张 三", 10, "张三", true},
      {"张三", 10, "张三", false},
      {"a\\b\\c", 0, "abc", true},
      {"'", 10, "", true},  // emptied by the removal: stays empty
      {"\"*<>?\\/|:' x", 0, "x", true},
      {"一二三四五六七八九十百", 10, "一二三四五六七八九十", true},
      {"一二三四五六七八九十x", 10, "一二三四五六七八九十", true},
      {"一二三四五六七八九十", 10, "一二三四五六七八九十", false},
      // 乗 is 0x81 0x5C in GBK; its second byte is the backslash's, and it stays whole.
      {"乗\\乗", 0, "乗乗", true},
      {"乗", 1, "乗", false},
      {"abc", 2, "ab", true},
      {"full－width：ok", 0, "full－width：ok", false},  // only ASCII characters are removed
      // A name is one line: no control character is kept.
      {"李\r\n四\n王五", 10, "李四王五", true},
      {"\x1b[31m红", 10, "[31m红", true},
      {"\t类", 10, "类", true},
      {"a\x7f\x01" "b", 0, "ab", true},
  };
  for (const Case& c : cases) {
    std::string t = c.in;
    EXPECT_EQ(CleanText(t, c.limit), c.changed) << c.in;
    EXPECT_EQ(t, c.out) << c.in;
  }
}

// The rule of the one-line fields, for stored texts: a line break or a tab
// is one blank, any other control character goes.
TEST(OneLineText, Cases) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"李\r\n四\n王五", "李 四 王五"},
      {"甲\r\r乙", "甲  乙"},
      {"\t类", " 类"},
      {"\x1b[31m红", "[31m红"},
      {"a\x7f\x01" "b", "ab"},
      {"一\xc2\x85二\xe2\x80\xa8三\xe2\x80\xa9四", "一 二 三 四"},
      {"（全角）：保留", "（全角）：保留"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(OneLineText(in), out) << in;
}

TEST(RecordData, ResetAndCopy) {
  TRecordData r;
  r.family = 5;
  r.name = "张三";
  r.id = 9;
  r.extra = {1, 2, 3, 4, 5};
  r.Reset();
  TRecordData c = r;
  EXPECT_EQ(c.family, 0);
  EXPECT_TRUE(c.name.Empty());
  EXPECT_EQ(c.id, 0);
  EXPECT_EQ(c.className, "临时保存");
  EXPECT_EQ(c.remarkText, "自己的评语");
  EXPECT_EQ(c.remarkFile, "n");
  for (int e : c.extra) EXPECT_EQ(e, -1);
  // A copy owns its strings.
  c.className = "出行";
  EXPECT_EQ(r.className, "临时保存");
}
