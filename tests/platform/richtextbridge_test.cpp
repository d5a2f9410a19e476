#include "platform/qt/richtextbridge.h"

#include <QApplication>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {
int argc = 1;
char arg0[] = "richtext_test";
char* argv[] = {arg0, nullptr};
}  // namespace

TEST(RichTextBridge, ShowsAndReadsBack) {
  QApplication app(argc, argv);
  RichDocument d;
  d.SetDefaultFont("宋体", 12);
  d.SetParaFormat({20, 0, RichAlign::Left});
  d.Append("盘式:时家\r\n");
  d.SetInsertColour(0x0000FF);
  d.InsertAttr().bold = true;
  d.Append("<b>干支</b>");
  d.InsertAttr() = RichAttr{};
  d.InsertAttr().size = 18;
  d.Append("\r\n末");

  QTextEdit edit;
  ShowRichDocument(&edit, d);
  EXPECT_EQ(edit.toPlainText().toStdString(), "盘式:时家\n<b>干支</b>\n末");

  RichDocument back = ReadTextDocument(edit.document(), "宋体", 12);
  EXPECT_EQ(back.PlainText(), d.PlainText());
  EXPECT_EQ(back.AttrAt(7).colour, 0x0000FFu);
  EXPECT_TRUE(back.AttrAt(7).bold);
  EXPECT_EQ(back.AttrAt(back.Length() - 1).size, 18);
  EXPECT_EQ(back.Paragraphs()[0].firstIndent, 20);
}
