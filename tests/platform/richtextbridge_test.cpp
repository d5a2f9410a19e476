#include "platform/qt/richtextbridge.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontDatabase>
#include <QTextEdit>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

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

// The font set a run was given (KAVRO_FONT_SET) is the one it has: the
// program's Song face and DejaVu, with or without Noto CJK; unset, the
// machine's whole set.
TEST(RichTextBridge, RunsWithTheFontSetItWasGiven) {
  App();
  const QByteArray set = qgetenv("KAVRO_FONT_SET");
  if (set.isEmpty()) GTEST_SKIP() << "the machine's whole font set";
  QStringList allowed{"AR PL UMing", "DejaVu"};
  if (set == "song-dejavu-noto") allowed << "Noto Sans CJK" << "Noto Serif CJK" << "Noto Sans Mono CJK";
  const QStringList families = QFontDatabase::families();
  EXPECT_TRUE(families.join(',').contains("AR PL UMing")) << families.join(", ").toStdString();
  // Qt names the generic families besides the faces.
  const QStringList generic{"Sans Serif", "Serif", "Monospace"};
  for (const QString& f : families)
    EXPECT_TRUE(generic.contains(f) || std::any_of(allowed.begin(), allowed.end(), [&](const QString& a) { return f.startsWith(a); }))
        << f.toStdString() << " in the set " << set.toStdString();
}

// The estimate of a document's height is never below what Qt lays out, at
// any width, in any face, size and style, and not far above it.
TEST(RichTextBridge, EstimatedHeightIsAnUpperBound) {
  App();
  QTextEdit edit;
  edit.resize(400, 300);
  edit.show();
  auto styled = [](const std::string& text, int size, bool bold, bool italic, const char* font = "") {
    RichDocument d = Doc("", 0);
    d.InsertAttr().size = size;
    d.InsertAttr().bold = bold;
    d.InsertAttr().italic = italic;
    d.InsertAttr().font = font;
    d.Append(text);
    return d;
  };
  RichDocument mixed = Doc(Repeat("大字\n", 50), 30);
  mixed.InsertAttr().size = 0;
  mixed.Append(Repeat("small words here ", 500));
  RichDocument indented = Doc("");
  indented.SetParaFormat({40, 30, RichAlign::Left});
  indented.Append(Repeat("缩进的段落，首行再缩进。", 300));
  const struct {
    const char* name;
    RichDocument doc;
  } cases[] = {
      {"Latin words", Doc(Repeat("word and words ", 3000))},
      {"Chinese", Doc(Repeat("天地之数，起于一而终于九。", 2000))},
      {"Chinese quotes and brackets", Doc(Repeat("“天地”（之数）——起于一，《终于九》！", 800))},
      {"short paragraphs", Doc(Repeat("一行\n", 3000))},
      {"empty paragraphs", Doc(Repeat("\n", 3000), 20)},
      {"one long word", Doc(std::string(20000, 'w'))},
      {"long words", Doc(Repeat(std::string(300, 'm') + " i ", 100))},
      {"large type", Doc(Repeat("甲乙丙\n", 200), 40)},
      {"天 at 72 points", Doc(Repeat("天", 3000), 72)},
      {"mixed sizes", mixed},
      {"bold italic", styled(Repeat("粗斜 Bold Italic 字 ", 1500), 14, true, true)},
      {"another face", styled(Repeat("DejaVu 字体 text ", 1500), 16, false, false, "DejaVu Sans")},
      {"tabs", Doc(Repeat("a\tb\t天\t", 2000))},
      {"characters from other faces", Doc(Repeat("한국어 ελληνικά русский ☯☃ ", 800), 12)},
      {"punctuation between other faces",
       styled(Repeat("，“한국”：12 ελλ。天…\n«рус» 3，天地！", 400), 15, false, false, "DejaVu Sans")},
      {"indents", indented},
  };
  for (int width : {60, 300, 900}) {
    edit.resize(width, 300);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width));
      ShowRichDocument(&edit, c.doc);
      const double laid = edit.document()->documentLayout()->documentSize().height() -
                          2 * edit.document()->documentMargin();
      const double text = edit.viewport()->width() - 2 * edit.document()->documentMargin();
      const double est = EstimatedTextHeight(c.doc, text, &edit);
      EXPECT_GE(est, laid);
      EXPECT_LE(est, (width < 100 ? 4 : 2.5) * laid + 40);
    }
  }
}

// A document fits a text control when it fits at the least width the
// control can be given, whatever its width now.
TEST(RichTextBridge, FitsAtTheLeastWidthOfTheControl) {
  App();
  QTextEdit edit;
  edit.setMinimumWidth(60);
  edit.resize(1400, 300);
  edit.show();
  EXPECT_NEAR(LeastTextWidth(&edit), 60 - 2 * edit.frameWidth() - edit.verticalScrollBar()->sizeHint().width() - 8, 0.5);
  const RichDocument tall = Doc(Repeat("天", 150000), 72);
  // Short enough at 1400 pixels (some 1.1 million), far too tall at 60.
  EXPECT_LT(EstimatedTextHeight(tall, 1390, &edit), 5e6);
  // Asked whether it passes a height, the estimate stops soon after it:
  // some 4 000 characters on (one check's worth, a line each at 60 pixels),
  // not the 150 000 lines of the whole.
  const double whole = EstimatedTextHeight(tall, 60, &edit);
  const double enough = EstimatedTextHeight(tall, 60, &edit, 1e5);
  EXPECT_GT(enough, 1e5);
  EXPECT_LT(enough, whole / 10) << "whole " << whole;
  EXPECT_EQ(EstimatedTextHeight(tall, 60, &edit, whole), whole);
  EXPECT_FALSE(FitsTextEdit(&edit, tall));
  EXPECT_TRUE(FitsTextEdit(&edit, Doc(Repeat("天", 3000), 72)));
  EXPECT_FALSE(FitsTextEdit(&edit, Doc(Repeat("甲\n", 20000), 300)));
  EXPECT_TRUE(FitsTextEdit(&edit, Doc(Repeat("\n", 100000))));
}

// At sizes where a face's metrics give out (a negative height, an ascent and
// descent of 0: some tens of thousands of pixels), the estimate still takes
// each line at least as high as Qt lays it.
TEST(RichTextBridge, EstimateTakesNoBrokenMetrics) {
  App();
  QTextEdit edit;
  for (const char* face : {"Noto Sans CJK SC", "DejaVu Sans", "宋体"}) {
    for (int pixels : {20000, 32000, 99999}) {
      SCOPED_TRACE(std::string(face) + " at " + std::to_string(pixels) + " pixels");
      RichDocument d = Doc("");
      d.InsertAttr().font = face;
      d.InsertAttr().size = pixels * 72 / 96;
      d.Append(Repeat("大a", 50));
      // The height Qt gives one line of the text, laid alone.
      QFont f(QString::fromUtf8(face));
      f.setPointSize(d.AttrAt(0).size);
      QTextLayout layout(QString::fromUtf8("大a"), f, &edit);
      layout.beginLayout();
      QTextLine line = layout.createLine();
      line.setLineWidth(1e9);
      layout.endLayout();
      // Every character on a line of its own at a width of 100 pixels.
      EXPECT_GE(EstimatedTextHeight(d, 100, &edit), 100 * line.height());
    }
  }
}

// Sizes and indents a text document holds beyond what a rich document does
// (a paste can give any) read back as the largest it holds.
TEST(RichTextBridge, ReadsSizesAndIndentsWithinBounds) {
  App();
  QTextDocument doc;
  QTextCursor c(&doc);
  QTextBlockFormat bf;
  bf.setTextIndent(-1e15);
  bf.setLeftMargin(2e8);
  c.setBlockFormat(bf);
  QTextCharFormat cf;
  cf.setFontPointSize(74999.25);
  c.insertText(QStringLiteral("x"), cf);
  const RichDocument back = ReadTextDocument(&doc, "宋体", 9);
  EXPECT_EQ(back.AttrAt(0).size, kMaxRichSize);
  EXPECT_EQ(back.Paragraphs()[0].firstIndent, -kMaxRichIndent);
  EXPECT_EQ(back.Paragraphs()[0].leftIndent, kMaxRichIndent);
}

// A NUL of a remark file goes through the editor and back as it came.
TEST(RichTextBridge, ANulGoesThroughTheEditor) {
  App();
  RichDocument d = Doc(std::string("a\0b", 3));
  QTextEdit edit;
  ShowRichDocument(&edit, d);
  const RichDocument back = ReadTextDocument(edit.document(), "宋体", 9);
  EXPECT_EQ(back.PlainText(), d.PlainText());
}
