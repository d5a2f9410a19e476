#include "platform/gbk.h"

#include <gtest/gtest.h>

TEST(Gbk, RoundTripsChineseAndAscii) {
  std::string g;
  ASSERT_TRUE(Utf8ToGbk("福州宋体 ok", g));
  EXPECT_EQ(g, "\xB8\xA3\xD6\xDD\xCB\xCE\xCC\xE5 ok");
  EXPECT_EQ(GbkToUtf8(g), "福州宋体 ok");
  // Box characters and the full-width blank survive both ways.
  ASSERT_TRUE(Utf8ToGbk("┌─┬┐│└┘　９", g));
  EXPECT_EQ(GbkToUtf8(g), "┌─┬┐│└┘　９");
}

TEST(Gbk, RefusesWhatGbkCannotHoldAndReadsAnyBytes) {
  std::string g;
  EXPECT_FALSE(Utf8ToGbk("emoji \xF0\x9F\x98\x80", g));
  EXPECT_FALSE(IsGbkEncodable("\xF0\x9F\x98\x80"));
  EXPECT_TRUE(IsGbkEncodable("甲子"));
  EXPECT_EQ(Utf8ToGbkLossy("甲\xF0\x9F\x98\x80乙"), "\xBC\xD7?\xD2\xD2");
  // A lone lead byte and an invalid pair never fail the read.
  EXPECT_EQ(GbkToUtf8("a\xB8"), "a\xEF\xBF\xBD");
  EXPECT_EQ(GbkToUtf8("\xFF\xFF" "b"), "\xEF\xBF\xBD\xEF\xBF\xBD" "b");
}

TEST(Gbk, LengthsAndPrefixes) {
  EXPECT_EQ(GbkByteLength("甲子ab"), 6u);
  EXPECT_EQ(Utf8Length("甲子ab"), 4u);
  EXPECT_EQ(Utf8Prefix("甲子ab", 3), "甲子a");
  EXPECT_EQ(Utf8Prefix("甲", 5), "甲");
  EXPECT_EQ(Utf8PrefixGbkBytes("甲子ab", 3), "甲");
  EXPECT_EQ(Utf8PrefixGbkBytes("a甲", 2), "a");
  EXPECT_TRUE(IsValidUtf8("甲子"));
  EXPECT_FALSE(IsValidUtf8("\xE7\x94"));
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));  // overlong NUL
}
