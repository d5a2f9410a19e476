#include "platform/qt/richpaste.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/qt/qtstring.h"
#include "platform/qt/richtextbridge.h"
#include "platform/rtf.h"
#include "qtapp.h"
#include "testutil.h"

namespace {

// The remark editor's font, and the chart text's, which differ.
constexpr const char kRemarkFont[] = "DejaVu Sans";
constexpr int kRemarkSize = 11;

// A character's attributes with the document's defaults filled in.
struct Look {
  uint32_t colour;
  bool bold, italic, underline, strikeOut;
  int size;
  std::string font;
  bool operator==(const Look&) const = default;
};

Look LookAt(const RichDocument& d, size_t pos) {
  const RichAttr a = d.AttrAt(pos);
  return {a.colour, a.bold, a.italic, a.underline, a.strikeOut, a.size > 0 ? a.size : d.DefaultSize(),
          a.font.empty() ? d.DefaultFont() : a.font};
}

std::unique_ptr<RichPasteEdit> RemarkEditor() {
  auto e = std::make_unique<RichPasteEdit>();
  QFont f(QString::fromUtf8(kRemarkFont));
  f.setPointSize(kRemarkSize);
  e->setFont(f);
  e->document()->setDefaultFont(f);
  e->resize(500, 300);
  return e;
}

// What the remark file holds after a save, opened again in a new editor.
RichDocument SavedAndReopened(const QTextEdit& edit) {
  const std::string rtf = WriteRtf(ReadRichDocument(&edit));
  RichDocument file;
  file.SetDefaultFont(kRemarkFont, kRemarkSize);
  EXPECT_TRUE(ReadRtf(rtf, file));
  auto again = RemarkEditor();
  ShowRichDocument(again.get(), file);
  return ReadRichDocument(again.get());
}

// The chart text as the engine writes it: coloured, bold and sized runs in
// the chart's face, box lines with full-width blanks.
RichDocument ChartText() {
  RichDocument d;
  d.SetDefaultFont("宋体", 9);
  d.SetInsertColour(0x0000FF);
  d.InsertAttr().bold = true;
  d.InsertAttr().size = 12;
  d.Append("时家奇门");
  d.InsertAttr() = RichAttr{};
  d.Append("  阳遁三局\r\n");
  d.SetInsertColour(0x008000);
  d.Append("┌──┬──┐\r\n│　甲│乙　│\r\n");
  d.SetInsertColour(0xFF0000);
  d.InsertAttr().italic = true;
  d.Append("值符：天冲");
  return d;
}

}  // namespace

// Each kind of clipboard content pasted into the remark arrives with what a
// remark holds of it, and comes back the same from its saved file.
TEST(RichPaste, PastesWhatARemarkHoldsAndSavesIt) {
  App();
  // The program's own chart text, copied from a chart text control.
  QTextEdit chart;
  chart.setReadOnly(true);
  QFont chartFont(QString::fromUtf8("宋体"));
  chartFont.setPointSize(9);
  chart.document()->setDefaultFont(chartFont);
  ShowRichDocument(&chart, ChartText());
  chart.selectAll();
  chart.copy();
  std::unique_ptr<QMimeData> chartCopy(new QMimeData);
  for (const QString& f : QApplication::clipboard()->mimeData()->formats())
    chartCopy->setData(f, QApplication::clipboard()->mimeData()->data(f));

  const RichDocument source = ChartText();
  using Check = std::function<void(const RichDocument&)>;
  struct Row {
    const char* name;
    std::function<QMimeData*()> data;
    Check check;
  };
  const Look plain{0, false, false, false, false, kRemarkSize, kRemarkFont};
  auto look = [](uint32_t colour, bool bold, bool italic, bool ul, bool strike, int size, const char* font) {
    return Look{colour, bold, italic, ul, strike, size, font};
  };
  auto at = [](const RichDocument& d, const char* text) {
    const long p = d.Find(text, 0);
    EXPECT_GE(p, 0) << text;
    return LookAt(d, p < 0 ? 0 : static_cast<size_t>(p));
  };
  const Row rows[] = {
      {"the chart text's copy",
       [&] {
         auto* m = new QMimeData;
         for (const QString& f : chartCopy->formats()) m->setData(f, chartCopy->data(f));
         return m;
       },
       [&](const RichDocument& d) {
         EXPECT_EQ(d.PlainText(), source.PlainText());
         for (size_t i = 0; i < source.Length(); ++i) {
           if (source.Chars()[i] == '\n') continue;
           EXPECT_EQ(LookAt(d, i), LookAt(source, i)) << i;
         }
       }},
      {"HTML with colours, bold, sizes, a table, an image and a link",
       [] {
         auto* m = new QMimeData;
         m->setHtml(QString::fromUtf8(
             "<html><head><style>p.note {color: #808000}</style></head><body>"
             "<p><span style=\"color:#ff0000;font-weight:bold;font-size:20pt\">红大</span>"
             "<i>斜</i><u>下</u><s>删</s><span style=\"font-size:16px\">十二</span>"
             "<font face=\"Noto Serif\" color=\"green\">绿</font></p>"
             "<p class=\"note\">注</p>"
             "<table><tr><td>甲</td><td>乙</td></tr></table>"
             "<img src=\"http://example.invalid/a.png\" alt=\"图\"><a href=\"http://example.invalid/\">链接</a>"
             "<script>document.write('脚本')</script></body></html>"));
         m->setText(QString::fromUtf8("plain fallback"));
         return m;
       },
       [&](const RichDocument& d) {
         EXPECT_EQ(d.PlainText("|"), "红大斜下删十二绿|注|甲|乙|链接");
         EXPECT_EQ(at(d, "红大"), look(0x0000FF, true, false, false, false, 20, kRemarkFont));
         EXPECT_EQ(at(d, "斜"), look(0, false, true, false, false, kRemarkSize, kRemarkFont));
         EXPECT_EQ(at(d, "下"), look(0, false, false, true, false, kRemarkSize, kRemarkFont));
         EXPECT_EQ(at(d, "删"), look(0, false, false, false, true, kRemarkSize, kRemarkFont));
         EXPECT_EQ(at(d, "十二"), look(0, false, false, false, false, 12, kRemarkFont));  // 16 pixels
         EXPECT_EQ(at(d, "绿"), look(0x008000, false, false, false, false, kRemarkSize, "Noto Serif"));
         EXPECT_EQ(at(d, "注"), look(0x008080, false, false, false, false, kRemarkSize, kRemarkFont));
         EXPECT_EQ(at(d, "甲"), plain);
         EXPECT_TRUE(at(d, "链接").underline);  // a link is its text, underlined
       }},
      {"RTF alone",
       [] {
         auto* m = new QMimeData;
         m->setData("text/rtf", "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
                                "{\\colortbl ;\\red255\\green0\\blue0;}\\f0\\fs22 \\cf1\\b \\'ba\\'ec\\b0\\cf0 "
                                "\\'ba\\'da{\\pict\\pngblip 89504e47}\\par\\i x\\par}");
         return m;
       },
       [&](const RichDocument& d) {
         EXPECT_EQ(d.PlainText("|"), "红黑|x");
         EXPECT_EQ(at(d, "红"), look(0x0000FF, true, false, false, false, 11, "宋体"));
         EXPECT_EQ(at(d, "黑"), look(0, false, false, false, false, 11, "宋体"));
         EXPECT_TRUE(at(d, "x").italic);
       }},
      {"plain text alone",
       [] {
         auto* m = new QMimeData;
         m->setText(QString::fromUtf8("第一行\n第二行\t完"));
         return m;
       },
       [&](const RichDocument& d) {
         EXPECT_EQ(d.PlainText("|"), "第一行|第二行\t完");
         EXPECT_EQ(at(d, "第二行"), plain);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto edit = RemarkEditor();
    edit->clear();
    QApplication::clipboard()->setMimeData(row.data());
    edit->paste();
    const RichDocument pasted = ReadRichDocument(edit.get());
    row.check(pasted);
    const RichDocument reopened = SavedAndReopened(*edit);
    EXPECT_TRUE(reopened == pasted) << reopened.PlainText();
    row.check(reopened);
  }
}

// A paste goes in at the cursor in place of the selection, as one step to
// undo; plain text takes the attributes at the cursor.
TEST(RichPaste, GoesInAtTheCursorAsOneStep) {
  App();
  auto edit = RemarkEditor();
  RichDocument start;
  start.SetDefaultFont(kRemarkFont, kRemarkSize);
  start.Append("前");
  start.InsertAttr().bold = true;
  start.Append("XX后");
  ShowRichDocument(edit.get(), start);
  QTextCursor c = edit->textCursor();
  c.setPosition(2);
  c.setPosition(3, QTextCursor::KeepAnchor);  // the second X
  edit->setTextCursor(c);
  auto* m = new QMimeData;
  m->setHtml(QString::fromUtf8("<span style=\"color:#0000ff\">蓝</span><p>新段</p>"));
  QApplication::clipboard()->setMimeData(m);
  edit->paste();
  EXPECT_EQ(S(edit->toPlainText()), "前X蓝\n新段后");
  const RichDocument d = ReadRichDocument(edit.get());
  EXPECT_EQ(d.AttrAt(2).colour, 0xFF0000u);
  EXPECT_FALSE(d.AttrAt(2).bold);
  EXPECT_TRUE(d.AttrAt(d.Length() - 1).bold);  // the text after the paste keeps its own
  edit->undo();
  EXPECT_EQ(S(edit->toPlainText()), "前XX后");

  // Plain text at the end of the bold run is bold.
  c.setPosition(3);
  edit->setTextCursor(c);
  QApplication::clipboard()->setText(QString::fromUtf8("文"));
  edit->paste();
  EXPECT_EQ(S(edit->toPlainText()), "前XX文后");
  EXPECT_TRUE(ReadRichDocument(edit.get()).AttrAt(3).bold);
}

// Nothing an HTML text names is fetched or read: images, style sheets and
// imported sheets read as missing, and an image leaves nothing behind.
TEST(RichPaste, LoadsNothingAnHtmlTextNames) {
  App();
  TempDir dir;
  WriteFileBytes(dir.File("a.css"), "span { color: red }");
  const std::string html = "<html><head><link rel=\"stylesheet\" href=\"file://" + dir.File("a.css") +
                           "\"><style>@import url(file://" + dir.File("a.css") + ");</style></head><body>"
                           "<span>字</span><img src=\"file://" + dir.File("a.css") + "\"></body></html>";
  TextOnlyDocument doc;
  doc.setHtml(Q(html));
  EXPECT_GT(doc.Requests(), 0);  // it was asked for, and given nothing
  const RichDocument d = HtmlToRichDocument(Q(html), kRemarkFont, kRemarkSize);
  EXPECT_EQ(d.PlainText(), "字");
  EXPECT_EQ(d.AttrAt(0).colour, 0u);  // the sheet was never read
}

// A paste that would make the remark too tall to show is not made, and the
// editor says so through its owner.
TEST(RichPaste, ATooTallPasteIsRefusedWhole) {
  App();
  auto edit = RemarkEditor();
  edit->setPlainText(QString::fromUtf8("原有"));
  std::vector<size_t> refused;
  edit->SetTooLong([&](const RichDocument& p) { refused.push_back(p.Paragraphs().size()); });
  std::string lines;
  for (int i = 0; i < 600000; ++i) lines += "字\n";
  QApplication::clipboard()->setText(Q(lines));
  edit->paste();
  EXPECT_EQ(S(edit->toPlainText()), "原有");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0], 600001u);
}
