#include "platform/qt/richtextbridge.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextEdit>
#include <QTextOption>

#include <gtest/gtest.h>

#include "platform/gbk.h"
#include "qtapp.h"

namespace {

std::string Repeat(const std::string& unit, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += unit;
  return out;
}

RichDocument Doc(const std::string& text, int size = 0) {
  RichDocument d;
  d.SetDefaultFont("宋体", 9);
  d.InsertAttr().size = size;
  d.Append(text);
  return d;
}

}  // namespace

TEST(RichTextBridge, ShowsAndReadsBack) {
  App();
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

// A word of more than a thousand characters has the whole text wrap at any
// character, as its own lines do anyway; other text keeps wrapping between
// words, and a wrap mode the caller chose stays. The text is not changed.
TEST(RichTextBridge, OverlongWordsWrapAnywhere) {
  App();
  QTextEdit edit;
  auto show = [&](const std::string& text) {
    ShowRichDocument(&edit, Doc(text));
    EXPECT_EQ(edit.toPlainText().toStdString(), text);
    return edit.document()->defaultTextOption().wrapMode();
  };
  const std::string word(1001, 'a');
  EXPECT_EQ(show("short words"), QTextOption::WrapAtWordBoundaryOrAnywhere);
  EXPECT_EQ(show("x " + word + " y"), QTextOption::WrapAnywhere);
  EXPECT_EQ(show(std::string(1000, 'a') + "-" + std::string(1000, 'b') + "\n" + std::string(1000, 'c')),
            QTextOption::WrapAtWordBoundaryOrAnywhere);
  EXPECT_EQ(show(Repeat("天地之数", 2000)), QTextOption::WrapAtWordBoundaryOrAnywhere);
  EXPECT_EQ(show(word), QTextOption::WrapAnywhere);
  EXPECT_EQ(show("short again"), QTextOption::WrapAtWordBoundaryOrAnywhere);

  edit.setWordWrapMode(QTextOption::WordWrap);
  EXPECT_EQ(show(word), QTextOption::WordWrap);
  EXPECT_EQ(show("short"), QTextOption::WordWrap);
}

// The estimate of a document's height is never below what Qt lays out, and
// not far above it; a document past the safe height does not fit.
TEST(RichTextBridge, EstimatedHeightIsAnUpperBound) {
  App();
  QTextEdit edit;
  edit.resize(400, 300);
  edit.show();
  RichDocument mixed = Doc(Repeat("大字\n", 50), 30);
  mixed.InsertAttr().size = 0;
  mixed.Append(Repeat("small words here ", 500));
  const struct {
    const char* name;
    RichDocument doc;
  } cases[] = {
      {"Latin words", Doc(Repeat("word and words ", 3000))},
      {"Chinese", Doc(Repeat("天地之数，起于一而终于九。", 2000))},
      {"short paragraphs", Doc(Repeat("一行\n", 3000))},
      {"one long word", Doc(std::string(20000, 'w'))},
      {"large type", Doc(Repeat("甲乙丙\n", 200), 40)},
      {"mixed sizes", mixed},
  };
  for (const auto& c : cases) {
    ShowRichDocument(&edit, c.doc);
    const double laid = edit.document()->documentLayout()->documentSize().height() -
                        2 * edit.document()->documentMargin();
    const double width = edit.viewport()->width() - 2 * edit.document()->documentMargin();
    const double est = EstimatedTextHeight(c.doc, width, edit.logicalDpiY());
    EXPECT_GE(est, laid) << c.name;
    EXPECT_LE(est, 3 * laid) << c.name;
    EXPECT_TRUE(FitsTextEdit(&edit, c.doc)) << c.name;
  }
  EXPECT_FALSE(FitsTextEdit(&edit, Doc(Repeat("甲\n", 20000), 300)));
  EXPECT_FALSE(FitsTextEdit(&edit, Doc(Repeat("天", 1000000), 40)));
}
