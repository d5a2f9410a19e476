#include "platform/gbk.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <random>
#include <string>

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

// GbkToUtf8 as iconv alone gives it: U+FFFD for each byte iconv stops at.
std::string IconvGbkToUtf8(std::string_view gbk) {
  static const iconv_t cd = iconv_open("UTF-8", "GBK");
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  char* in = const_cast<char*>(gbk.data());
  size_t inLeft = gbk.size();
  char buf[64];
  while (inLeft > 0) {
    char* o = buf;
    size_t oLeft = sizeof buf;
    const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buf, static_cast<size_t>(o - buf));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      out += "\xEF\xBF\xBD";
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

TEST(Gbk, ReadsEveryByteAndPairAsIconvDoes) {
  // Every byte alone, every pair alone and before a character and before a
  // lead byte, so that each lead and trail byte meets the end of the text,
  // an ASCII byte and another lead.
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    ASSERT_EQ(GbkToUtf8("\xB8" + one), IconvGbkToUtf8("\xB8" + one)) << b;
    for (int t = 0; t < 256; ++t) {
      const std::string two = one + static_cast<char>(t);
      for (const std::string& text : {two, two + "a", two + "\xB8", two + "\xB8\xA3", "a" + two})
        ASSERT_EQ(GbkToUtf8(text), IconvGbkToUtf8(text)) << b << " " << t;
    }
  }
  // Long texts of random bytes, leads weighted, of every length to 64.
  std::mt19937 rng(7);
  for (int n = 0; n < 20000; ++n) {
    std::string text(static_cast<size_t>(n % 65), '\0');
    for (char& c : text) c = static_cast<char>(rng() % 3 == 0 ? rng() % 128 : 0x80 + rng() % 128);
    ASSERT_EQ(GbkToUtf8(text), IconvGbkToUtf8(text)) << n;
  }
}

// The tag characters (U+E0000 to U+E007F) have no GBK form: iconv passes over
// them, and a text holding them is not GBK, as every other such text.
TEST(Gbk, TagCharactersAreNotGbk) {
  for (const char* text : {"\xF3\xA0\x80\x80", "a\xF3\xA0\x81\x81z", "甲\xF3\xA0\x81\xBF"}) {
    EXPECT_FALSE(IsGbkEncodable(text)) << text;
    std::string gbk;
    EXPECT_FALSE(Utf8ToGbk(text, gbk)) << text;
  }
  EXPECT_EQ(Utf8ToGbkLossy("a\xF3\xA0\x81\x81z"), "a?z");
}
