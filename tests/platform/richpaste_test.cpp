#include "platform/qt/richpaste.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPalette>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>

#include "cpubound.h"
#include "platform/qt/htmlshape.h"
#include "platform/qt/pastedhtml.h"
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
  const Look plain{kAutoColour, false, false, false, false, kRemarkSize, kRemarkFont};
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
         EXPECT_EQ(at(d, "斜"), look(kAutoColour, false, true, false, false, kRemarkSize, kRemarkFont));
         EXPECT_EQ(at(d, "下"), look(kAutoColour, false, false, true, false, kRemarkSize, kRemarkFont));
         EXPECT_EQ(at(d, "删"), look(kAutoColour, false, false, false, true, kRemarkSize, kRemarkFont));
         EXPECT_EQ(at(d, "十二"), look(kAutoColour, false, false, false, false, 12, kRemarkFont));  // 16 pixels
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
         EXPECT_EQ(at(d, "黑"), look(kAutoColour, false, false, false, false, 11, "宋体"));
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
  EXPECT_EQ(d.AttrAt(0).colour, kAutoColour);  // the sheet was never read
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

namespace {

// How far the lightness of a control's drawn text gets from its background
// (0 .. 255): that of the pixel farthest from it.
int TextLightnessSpread(QTextEdit& edit) {
  edit.setCursorWidth(0);  // the text cursor is drawn in the text colour, whatever the text's
  edit.show();
  QApplication::processEvents();
  const QImage shot = edit.viewport()->grab().toImage();
  const int background = edit.palette().color(QPalette::Base).lightness();
  int most = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      most = std::max(most, std::abs(QColor(shot.pixel(x, y)).lightness() - background));
  return most;
}

// A desktop's dark palette (as qt6ct's darker scheme gives Fusion).
QPalette DarkPalette() {
  QPalette p;
  p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
  p.setColor(QPalette::WindowText, QColor(0xE6, 0xE6, 0xE6));
  p.setColor(QPalette::Base, QColor(0x3D, 0x3D, 0x3D));
  p.setColor(QPalette::Text, QColor(0xE6, 0xE6, 0xE6));
  p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
  p.setColor(QPalette::ButtonText, QColor(0xE6, 0xE6, 0xE6));
  p.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
  p.setColor(QPalette::HighlightedText, Qt::white);
  return p;
}

// A remark as a rich edit saves it: text in the automatic colour (\cf0, the
// table's empty first entry) and a red word.
constexpr const char kSavedRemark[] =
    "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
    "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs22 \\'ce\\'d2\\'b5\\'c4\\'c6\\'c0\\'d3\\'ef\\cf1 R\\cf0 "
    "\\'d6\\'ae\\'ba\\'f3\\par\r\n}\r\n";

// What LibreOffice puts on the clipboard for text of the automatic colour.
constexpr const char kLibreOfficeCopy[] =
    "{\\rtf1\\ansi\\deff3\\adeflang1025{\\fonttbl{\\f3\\froman\\fprq2\\fcharset0 DejaVu Sans;}}"
    "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
    "\\pard\\plain \\ltrch\\loch\\cf0\\f3\\fs24 {\\loch Automatic text}\\par }";

}  // namespace

// Text that names no colour (a reopened remark, what is typed after it, and
// what LibreOffice or a browser pastes in the automatic colour) is drawn in
// the editor's own text colour, so that it reads under a dark palette as
// under a light one, and is saved as automatic again.
TEST(RichPaste, AutomaticTextReadsOnADarkPalette) {
  App();
  const QPalette before = QApplication::palette();
  QApplication::setStyle(QStringLiteral("Fusion"));
  struct Row {
    const char* name;
    std::function<void(RichPasteEdit&)> fill;
  };
  const Row rows[] = {
      {"a reopened remark",
       [](RichPasteEdit& e) {
         RichDocument d;
         d.SetDefaultFont(kRemarkFont, kRemarkSize);
         ASSERT_TRUE(ReadRtf(kSavedRemark, d));
         ShowRichDocument(&e, d);
         const std::string saved = WriteRtf(ReadRichDocument(&e));
         EXPECT_NE(saved.find("\\cf1 R\\cf0"), std::string::npos) << saved;
       }},
      {"text typed after it",
       [](RichPasteEdit& e) {
         RichDocument d;
         d.SetDefaultFont(kRemarkFont, kRemarkSize);
         ASSERT_TRUE(ReadRtf(kSavedRemark, d));
         ShowRichDocument(&e, d);
         // Typed over the red R and what follows, after the automatic text.
         QTextCursor c(e.document());
         c.setPosition(4);
         c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
         c.insertText(QString::fromUtf8("后来打的字"));  // as typing does
         EXPECT_EQ(ReadRichDocument(&e).AttrAt(6).colour, kAutoColour);
       }},
      {"a paste from LibreOffice",
       [](RichPasteEdit& e) {
         auto* m = new QMimeData;
         m->setData("text/rtf", kLibreOfficeCopy);
         QApplication::clipboard()->setMimeData(m);
         e.paste();
       }},
      {"a paste from a browser",
       [](RichPasteEdit& e) {
         auto* m = new QMimeData;
         m->setHtml(QString::fromUtf8("<html><body><!--StartFragment--><span style=\"font-family: &quot;DejaVu "
                                      "Sans&quot;; font-size: 16px;\">浏览器里的字</span><!--EndFragment--></body></html>"));
         QApplication::clipboard()->setMimeData(m);
         e.paste();
       }},
  };
  for (const QPalette& palette : {QPalette(QColor(0xF0, 0xF0, 0xF0)), DarkPalette()}) {
    QApplication::setPalette(palette);
    for (const Row& row : rows) {
      const bool dark = palette.color(QPalette::Base).lightness() < 128;
      SCOPED_TRACE(std::string(row.name) + (dark ? " (dark)" : " (light)"));
      auto edit = RemarkEditor();
      row.fill(*edit);
      ASSERT_FALSE(edit->toPlainText().isEmpty());
      EXPECT_GE(TextLightnessSpread(*edit), 128);
    }
  }
  QApplication::setPalette(before);
}

// Sizes a browser writes arrive in the remark's whole points, in whatever
// CSS unit they come and however they nest (16 pixels are 12 points).
TEST(RichPaste, SizesOfEveryUnitArriveInPoints) {
  App();
  struct Row {
    const char* html;
    int points;
  } rows[] = {
      {"<span style=\"font-size: 26.67px;\">字</span>", 20},  // as Chromium writes class styles
      {"<span style=\"font-size: 16px;\"><span style=\"font-size: 18pt;\">字</span></span>", 18},
      {"<div style=\"font-size: 20px;\"><span style=\"font-size: 1.5em\">字</span></div>", 23},
      {"<div style=\"font-size: 16px;\"><p style=\"font-size: 150%\">字</p></div>", 18},
      {"<span style=\"font-size: 0.5in\">字</span>", 36},
      {"<span style=\"font-size: 1cm\">字</span>", 28},
      {"<span style=\"font-size: 3pc\">字</span>", 36},
      {"<span style=\"font: italic bold 21.33px/1.5 serif\">字</span>", 16},
      {"<span style=\"font-size: larger\">字</span>", 13},  // of the remark's 11 points
      {"<span style=\"font-size: x-large\">字</span>", 17},
      {"<div style=\"font-size: 10pt\"><span style=\"font-size: 2rem\">字</span></div>", 22},
      {"<h1><span style=\"font-size: 12pt\">字</span></h1>", 12},
      {"<span style=\"font-size: 16px\"><font size=\"5\">字</font></span>", 17},
      {"<span style=\"font-size: 99999px\">字</span>", kMaxRichSize},
      {"<span style=\"font-size: 0.1px\">字</span>", 1},
      {"<span style=\"font-size: -3px\">字</span>", kRemarkSize},  // no size
      {"<html><body><!--StartFragment--><span style=\"color: rgb(32, 33, 36); font-family: &quot;Noto Sans "
       "SC&quot;, sans-serif; font-size: 26.67px; font-style: normal; font-weight: 400;\">字</span>"
       "<!--EndFragment--></body></html>",
       20},
      {"<html><head><style>.big { font-size: 32px }</style></head><body><span class=\"big\">字</span></body></html>",
       24},
  };
  for (const Row& row : rows) {
    const RichDocument d = HtmlToRichDocument(QString::fromUtf8(row.html), kRemarkFont, kRemarkSize);
    ASSERT_EQ(d.PlainText(), "字") << row.html;
    EXPECT_EQ(LookAt(d, 0).size, row.points) << row.html;
  }
}

namespace {

std::string Repeat(const std::string& unit, size_t n) {
  std::string out;
  out.reserve(unit.size() * n);
  for (size_t i = 0; i < n; ++i) out += unit;
  return out;
}

}  // namespace

// A clipboard Qt would take minutes to read, or that would make a text no
// control shows, pastes within a bound or is refused; whatever a paste left
// in the remark saves and opens again.
TEST(RichPaste, HostilePastesAreBoundedAndWhatIsPastedReopens) {
  App();
  const size_t deep = static_cast<size_t>(kMaxPastedHtmlDepth) + 1;
  struct Row {
    const char* name;
    std::string html;
    bool rich;          // read as HTML (else as the plain text beside it)
  } rows[] = {
      {"nested divisions", Repeat("<div>", deep) + "字" + Repeat("</div>", deep), false},
      {"nested bold", Repeat("<b>", deep) + "字", false},
      {"nested spans", Repeat("<span style=\"color:red\">", deep) + "字", false},
      {"nested list items", Repeat("<li>", deep) + "字", false},
      {"nested tables", Repeat("<table><tr><td>", deep / 3 + 1) + "字", false},
      {"many images", Repeat("<img src=\"x.png\">", 20000) + "字", true},
      {"a million characters", "<p>" + Repeat("字", kMaxPastedHtmlChars) + "</p>", false},
      {"spans over the whole grid", "<table><tr><td colspan=99999 rowspan=99999>字</td></tr></table>", false},
      {"spans that widen every row",
       "<table>" + Repeat("<tr><td rowspan=200>a</td>", 100) + "<tr><td>字</td></tr></table>", false},
      {"a huge size in a face whose metrics give out",
       "<span style=\"font-family:'Noto Sans CJK SC'; font-size:32000px\">" + Repeat("字", 1000) + "</span>", true},
      {"thousands of lines at a huge size",
       "<div style=\"font-size:99999px\">" + Repeat("<p>字</p>", 3000) + "</div>", true},
      {"indents past what a word holds",
       "<p>前</p><p style=\"text-indent:-1e15px; margin-left:200000000px\">字</p>", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString html = QString::fromUtf8(row.html);
    const PastedHtml prepared = PrepareHtml(html, kRemarkSize);
    EXPECT_EQ(prepared.withinBounds, row.rich);
    EXPECT_FALSE(prepared.html.contains(QStringLiteral("<img"), Qt::CaseInsensitive));

    auto edit = RemarkEditor();
    int refused = 0;
    edit->SetTooLong([&](const RichDocument&) { ++refused; });
    auto* m = new QMimeData;
    m->setHtml(html);
    m->setText(QString::fromUtf8("纯文本"));
    QApplication::clipboard()->setMimeData(m);
    edit->paste();
    const RichDocument pasted = ReadRichDocument(edit.get());
    if (!row.rich) {
      EXPECT_EQ(pasted.PlainText(), "纯文本");
    } else if (refused == 0) {
      EXPECT_NE(pasted.PlainText().find("字"), std::string::npos);
    }
    for (const RichSpan& s : pasted.Spans()) EXPECT_LE(s.attr.size, kMaxRichSize);
    for (const RichParaFormat& p : pasted.Paragraphs()) {
      EXPECT_GE(p.firstIndent, -kMaxRichIndent);
      EXPECT_LE(p.firstIndent, kMaxRichIndent);
      EXPECT_GE(p.leftIndent, -kMaxRichIndent);
      EXPECT_LE(p.leftIndent, kMaxRichIndent);
    }
    // The saved remark opens again, as what was pasted.
    const std::string rtf = WriteRtf(pasted);
    RichDocument file;
    file.SetDefaultFont(kRemarkFont, kRemarkSize);
    ASSERT_TRUE(ReadRtf(rtf, file));
    EXPECT_TRUE(file == pasted) << rtf.substr(0, 400);
    auto again = RemarkEditor();
    EXPECT_TRUE(FitsTextEdit(again.get(), file));
  }
}

// HTML Qt is not given reads as the text it shows.
TEST(RichPaste, HtmlPastTheBoundsReadsAsItsText) {
  App();
  const std::string deep = Repeat("<div>", static_cast<size_t>(kMaxPastedHtmlDepth) + 1);
  const QString html = QString::fromUtf8(
      ("<html><head><title>标题</title><style>p{color:red}</style></head><body>" + deep +
       "<p>第一&nbsp;段 &amp;  <b>粗</b></p><p>第二段<br>换行</p><table><tr><td>甲</td><td>乙</td></tr></table>"
       "<script>x()</script>&#x4E19;&#19969;</body></html>")
          .c_str());
  EXPECT_FALSE(PrepareHtml(html, kRemarkSize).withinBounds);
  EXPECT_EQ(S(HtmlPlainText(html)), "第一\u00A0段 & 粗\n第二段\n换行\n甲\t乙\t\n丙丁");
  auto* m = new QMimeData;
  m->setHtml(html);
  QApplication::clipboard()->setMimeData(m);
  auto edit = RemarkEditor();
  edit->paste();
  EXPECT_EQ(S(edit->toPlainText()), "第一 段 & 粗\n第二段\n换行\n甲\t乙\t\n丙丁");  // (a no-break space shows as a blank)
}

// One word far longer than a line pastes and lays out to its end within a
// bound of CPU time, whatever the clipboard holds it as: plain text, a
// word of HTML, an RTF control word too long to be one (its letters are
// text), bytes that read as U+FFFD. Laid out between words it took the
// square of its length; the remark then breaks its lines anywhere.
TEST(RichPaste, OneLongWordPastesWithinABound) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  App();
  constexpr size_t kChars = 400000;
  const std::string word(kChars, 'w');
  struct Row {
    const char* name;
    std::function<QMimeData*()> data;
  } rows[] = {
      {"plain text",
       [&] {
         auto* m = new QMimeData;
         m->setText(Q(word));
         return m;
       }},
      {"HTML",
       [&] {
         auto* m = new QMimeData;
         m->setHtml(Q("<p>" + word + "</p>"));
         return m;
       }},
      {"RTF",
       [&] {
         auto* m = new QMimeData;
         const std::string rtf = "{\\rtf1\\ansi \\" + word + "}";
         m->setData("text/rtf", QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
         return m;
       }},
      {"U+FFFD",
       [&] {
         auto* m = new QMimeData;
         m->setText(QString(static_cast<qsizetype>(kChars), QChar(0xFFFD)));
         return m;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EXIT(ExitWithinCpu(6, [&] {
      auto edit = RemarkEditor();
      edit->show();
      QApplication::processEvents();
      QApplication::clipboard()->setMimeData(row.data());
      edit->paste();
      edit->document()->documentLayout()->documentSize();
      edit->viewport()->repaint();
      QApplication::processEvents();
      if (static_cast<size_t>(edit->toPlainText().size()) < kChars - 32) return 2;
      if (edit->document()->defaultTextOption().wrapMode() != QTextOption::WrapAnywhere) return 3;
      return 0;
    }), testing::ExitedWithCode(0), "") << kPastCpuOrWall;
  }
}

// A paste that makes an overlong word with the text around the cursor
// breaks the remark's lines anywhere; one that makes none keeps them
// breaking between words.
TEST(RichPaste, APasteThatJoinsAnOverlongWordBreaksAnywhere) {
  App();
  struct Row {
    const char* name;
    std::string before, after, pasted;
    QTextOption::WrapMode mode;
  } rows[] = {
      {"joins the word before the cursor", std::string(600, 'a'), " end", std::string(600, 'b'),
       QTextOption::WrapAnywhere},
      {"joins the word after the cursor", "start ", std::string(600, 'a'), std::string(600, 'b'),
       QTextOption::WrapAnywhere},
      {"a short word between words", "start ", " end", std::string(600, 'b'), QTextOption::WrapAtWordBoundaryOrAnywhere},
      {"an overlong word elsewhere", std::string(1200, 'a') + "\nstart ", " end", "b", QTextOption::WrapAnywhere},
      {"a line of its own", std::string(600, 'a') + "\n", "\n" + std::string(600, 'a'), std::string(600, 'b'),
       QTextOption::WrapAtWordBoundaryOrAnywhere},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto edit = RemarkEditor();
    edit->setPlainText(Q(row.before + row.after));
    QTextCursor c(edit->document());
    c.setPosition(static_cast<int>(Q(row.before).size()));
    edit->setTextCursor(c);
    QApplication::clipboard()->setText(Q(row.pasted));
    edit->paste();
    EXPECT_EQ(S(edit->toPlainText()), row.before + row.pasted + row.after);
    EXPECT_EQ(edit->document()->defaultTextOption().wrapMode(), row.mode);
  }
}

// What Qt's HTML reader builds from broken markup is bounded as Qt reads
// it: a table Qt makes around a cell or row, a table or cell written in a
// way only Qt reads as one, a cell Qt lists many times, a row Qt opens
// again, nesting past blanks, end tags that close nothing. Each pastes its
// plain text within a bound of CPU time, where a paste took seconds and
// left a remark of thousands of empty lines.
TEST(RichPaste, BrokenMarkupIsBoundedAsQtReadsIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  App();
  struct Row {
    const char* name;
    std::string html;
  } rows[] = {
      {"rows without a table", Repeat("<tr><td colspan=99999></td></tr>", 8)},
      {"a cell without a row", "<td colspan=99999>字"},
      {"a table in a broken tag", "<span<table><tr><td colspan=99999>字</td></tr></table>"},
      {"a span as character references", "<table><tr><td colspan=\"&#57;&#57;999\">字</td></tr></table>"},
      {"a table in raw text", "<xmp><table><tr><td colspan=99999>字</td></tr></table></xmp>"},
      {"tags after a blank", "< table>< tr>< td colspan=99999>字"},
      {"one cell listed thirty thousand times", "<table><tr>" + Repeat("<>", 30000) + "<td>字"},
      {"a closed row opened again", "<table><tr><td>a</td><br></tr></table></br><td colspan=99999>字"},
      {"nesting after blanks", Repeat("< div>", 3000) + "字"},
      {"end tags that close nothing", Repeat("<p>", 1000) + "字" + Repeat("</x>", 120000)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString html = QString::fromUtf8(row.html);
    EXPECT_FALSE(PrepareHtml(html, kRemarkSize).withinBounds);
    EXPECT_EXIT(ExitWithinCpu(4, [&] {
      auto edit = RemarkEditor();
      auto* m = new QMimeData;
      m->setHtml(html);
      m->setText(QString::fromUtf8("纯文本"));
      QApplication::clipboard()->setMimeData(m);
      edit->paste();
      return S(edit->toPlainText()) == "纯文本" ? 0 : 2;
    }), testing::ExitedWithCode(0), "") << kPastCpuOrWall;
  }
  // Within the bounds a table reads as HTML.
  EXPECT_TRUE(PrepareHtml(Q("<table>" + Repeat("<tr>" + Repeat("<td>字</td>", 100) + "</tr>", 100) + "</table>"),
                          kRemarkSize)
                  .withinBounds);
}

namespace {

// The cells of every table of a document, as Qt built them.
long long CellsBuilt(QTextFrame* frame) {
  long long n = 0;
  if (auto* t = qobject_cast<QTextTable*>(frame)) n += static_cast<long long>(t->rows()) * t->columns();
  for (QTextFrame* child : frame->childFrames()) n += CellsBuilt(child);
  return n;
}

}  // namespace

// The cells counted are never fewer than Qt's HTML reader builds, on
// markup of every kind it reads leniently, put together at random.
TEST(RichPaste, ShapeCountsNoFewerCellsThanQtBuilds) {
  App();
  const char* const parts[] = {
      "<table>", "</table>", "<tr>", "</tr>", "<td>", "</td>", "<th>", "<td colspan=3>", "<td rowspan=2>",
      "<tbody>", "</tbody>", "<thead>", "<tfoot>", "<caption>", "<p>", "</p>", "<li>", "<ul>", "</ul>", "<div>",
      "</div>", "<span", "<span<table>", "< tr>", "<td colspan=\"&#51;\">", "<TD>", "<\"td\">", "<td/>", "<tr/>",
      "<br>", "</br>", "<br/>", "<img src=x>", "<hr>", "<hr/>", "x", " ", "  ", "\n", "\t", "&nbsp;", "&#60;",
      "<!-- <table> -->", "<!x>", "<script>", "</script>", "<head>", "</head>", "<title>", "</title>", "<body>",
      "<qt>", "<dl>", "<dd>", "<dt>", "</dl>", "<td colspan='2'>", "</td colspan=5>", "<td\u00A0colspan=4>",
      "<t&#100;>", "</t&#100;>", "<td colspan=2&nbsp;>", "<xmp>", "</>", "<>", "<td/ colspan=3>", "</tr&nbsp;>",
      "<b>", "</b>", "<foo>", "</foo>", "<o:p>", "<td colspan=0>", "<td rowspan=0>", "<tr rowspan=3>",
      "<td rowspan=3 colspan=2>", "<pre>", "</pre>", "<pre/>", "<nobr>", "<meta name=\"qrichtext\" content=\"1\">",
      "<style>p{white-space:pre}</style>", "<span style=\"white-space:pre\">", "</span>",
      "<!--StartFragment-->", "<!--EndFragment-->"};
  constexpr int kParts = sizeof parts / sizeof parts[0];
  std::mt19937 random(20240305);
  int counted = 0;
  for (int round = 0; round < 1500; ++round) {
    std::string html;
    const int length = 1 + static_cast<int>(random() % 40);
    for (int k = 0; k < length; ++k) html += parts[random() % kParts];
    TextOnlyDocument doc;
    doc.setHtml(QString::fromUtf8(html));
    const long long built = CellsBuilt(doc.rootFrame());
    const HtmlShape shape = ShapeOfHtml(QString::fromUtf8(html), 1 << 20, 1LL << 40);
    if (shape.stopped) continue;  // past the bounds: not given to Qt
    ++counted;
    EXPECT_GE(shape.tableCells, built) << html;
  }
  EXPECT_GT(counted, 1400);
}

// Nesting is counted as Qt nests what it reads: an element after a blank
// or in quotes nests, a paragraph or list item closes the one it is in, a
// cell gets a row and a table made around it.
TEST(RichPaste, ShapeCountsNestingAsQtNests) {
  App();
  const struct {
    std::string html;
    int depth;
  } rows[] = {
      {Repeat("<div>", 50), 50},
      {Repeat("< div>", 50), 50},
      {Repeat("<\"div\">", 50), 50},
      {Repeat("<p>", 50), 1},
      {Repeat("<li>", 50), 1},
      {Repeat("<br>", 50), 0},
      {Repeat("<div></div>", 50), 1},
      {"<td>", 3},
      {"<b><td>", 4},
      {Repeat("<span<div>", 50), 50},
      {"<!--StartFragment-->" + Repeat("<div>", 5) + "<!--EndFragment-->" + Repeat("<div>", 50), 5},
  };
  for (const auto& row : rows) {
    const HtmlShape shape = ShapeOfHtml(QString::fromUtf8(row.html), 1 << 20, 1LL << 40);
    EXPECT_FALSE(shape.stopped) << row.html;
    EXPECT_EQ(shape.depth, row.depth) << row.html;
  }
}
