#include "platform/stringtable.h"

#include <gtest/gtest.h>

#include "resources/builtin_texts.h"

TEST(StringTable, LooksUpByIdAndMissingIsEmpty) {
  static const TextEntry entries[] = {{100, "甲", 3}, {105, "a\r\nb", 4}, {3671, "z", 1}};
  StringTable t(entries);
  EXPECT_EQ(t.Text(100), "甲");
  EXPECT_EQ(t.Text(105), "a\r\nb");
  EXPECT_EQ(t.Text(3671), "z");
  EXPECT_EQ(t.Text(101), "");
  EXPECT_EQ(t.Text(-1), "");
  EXPECT_FALSE(t.Has(99));
}

TEST(StringTable, BuiltinTableIsSortedWithoutRepeats) {
  auto texts = BuiltinTexts();
  for (size_t i = 1; i < texts.size(); ++i) EXPECT_LT(texts[i - 1].id, texts[i].id);
}
