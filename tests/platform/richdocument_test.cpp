/*
 * Checks a RichDocument built by appending text in runs of like attributes, taken from the insert
 * attributes set before each append. Positions count characters, not bytes, and each line break
 * counts as one. The tests also cover searching within a range, recolouring a stretch, clearing,
 * and appending one document to another with its attributes and paragraph formats.
 */
#include "platform/richdocument.h"

#include <gtest/gtest.h>

TEST(RichDocument, AttributesHoldUntilChanged) {
  RichDocument d;
  d.Append("盘式:时家\r\n");
  d.SetInsertColour(0x0000FF);
  d.Append("干支:");
  d.Append("甲子");
  d.InsertAttr().bold = true;
  d.Append("X");
  // The second and third appends share the blue colour, so they merge into one span of five
  // characters; setting bold starts a third span for X.
  ASSERT_EQ(d.Spans().size(), 3u);
  EXPECT_EQ(d.Spans()[0].length, 6u);  // five characters and one break
  EXPECT_EQ(d.Spans()[1].attr.colour, 0x0000FFu);
  EXPECT_EQ(d.Spans()[1].length, 5u);
  EXPECT_TRUE(d.Spans()[2].attr.bold);
  EXPECT_EQ(d.PlainText(), "盘式:时家\r\n干支:甲子X");
  EXPECT_EQ(d.Paragraphs().size(), 2u);
}

TEST(RichDocument, BreaksCountOnceWhateverTheLineEnd) {
  RichDocument d;
  // The trailing \r here and the \n that starts the next append join into one break, so a, b, c, d
  // and e with four breaks make 9.
  d.Append("a\r\nb\nc\rd\r");
  d.Append("\ne");
  EXPECT_EQ(d.Length(), 9u);
  EXPECT_EQ(d.PlainText("\n"), "a\nb\nc\nd\ne");
}

TEST(RichDocument, FindStaysInsideItsRange) {
  RichDocument d;
  d.Append("天英 ┌─天英─┘ 天英");
  // Characters count as one each: the second 天英 starts at 5, and ─┘ at 7, since the ─ at 4 is
  // followed by 天; an end of 9 stops the search before the 天英 at 10.
  EXPECT_EQ(d.Find("天英", 0), 0);
  EXPECT_EQ(d.Find("天英", 1), 5);
  long corner = d.Find("─┘", 3);
  EXPECT_EQ(corner, 7);
  EXPECT_EQ(d.Find("天英", 8, corner + 2), -1);
  EXPECT_EQ(d.Find("天英", 8), 10);
  EXPECT_EQ(d.Find("", 0), -1);
  EXPECT_EQ(d.Find("x", 100), -1);
}

TEST(RichDocument, RecolourSplitsAndMergesRuns) {
  RichDocument d;
  d.Append("abcdef");
  // Colouring positions 2 and 3 cuts the one run into three, and colouring all six merges them
  // back into one.
  d.SetColour(2, 2, 0xFF);
  ASSERT_EQ(d.Spans().size(), 3u);
  EXPECT_EQ(d.AttrAt(2).colour, 0xFFu);
  EXPECT_EQ(d.AttrAt(4).colour, kAutoColour);
  d.SetColour(0, 6, 0xFF);
  EXPECT_EQ(d.Spans().size(), 1u);
  d.SetColour(5, 100, 0x00);  // past the end is cut
  EXPECT_EQ(d.Spans().size(), 2u);
  EXPECT_EQ(d.TextRange(1, 3), "bcd");
}

TEST(RichDocument, ClearResetsAttributesAndIndent) {
  RichDocument d;
  d.InsertAttr().bold = true;
  d.SetParaFormat({12, 0, RichAlign::Left});
  d.Append("x\r\ny");
  EXPECT_EQ(d.Paragraphs()[1].firstIndent, 12);
  d.Clear();
  EXPECT_TRUE(d.Empty());
  EXPECT_FALSE(d.InsertAttr().bold);
  EXPECT_EQ(d.Paragraphs().size(), 1u);
  EXPECT_EQ(d.Paragraphs()[0].firstIndent, 0);
}

TEST(RichDocument, AppendDocumentKeepsAttributesAndFormats) {
  RichDocument a, b;
  a.Append("head ");
  b.SetInsertColour(0xFF0000);
  b.Append("x\r\n");
  b.SetParaFormat({5, 0, RichAlign::Centre});
  b.Append("y");
  // The five characters of "head " put b's red x at position 5.
  a.AppendDocument(b);
  EXPECT_EQ(a.PlainText(), "head x\r\ny");
  EXPECT_EQ(a.AttrAt(5).colour, 0xFF0000u);
  ASSERT_EQ(a.Paragraphs().size(), 2u);
  EXPECT_EQ(a.Paragraphs()[1].align, RichAlign::Centre);
}
