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
#include "platform/qt/readable.h"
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
// the chart's face (black ones among them), box lines with full-width blanks.
RichDocument ChartText() {
  RichDocument d;
  d.SetDefaultFont("宋体", 9);
  d.SetInsertColour(0x000000);
  d.Append("黑");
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
         EXPECT_EQ(d.PlainText("|"), "红大斜下删十二绿|注|甲\t乙|链接");  // a table row is one line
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
      {"a paste from Chromium, whose paragraphs name black",
       [](RichPasteEdit& e) {
         auto* m = new QMimeData;
         m->setHtml(QString::fromUtf8("<p style=\"color: rgb(0, 0, 0); font-family: &quot;DejaVu Sans&quot;; "
                                      "font-size: 16px;\">网页上的黑字</p><p style=\"color: black\">又一段</p>"));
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
    // Once Qt would be given what it must not be, a paste may take minutes
    // (twenty thousand images to look up, markup nested past the bound):
    // after a failed check the rows are only prepared, not pasted.
    if (HasFailure()) continue;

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

namespace {

// The style Chromium writes on each element at the top of what it copies
// (the computed look of the page, trimmed): the face in quotes, black text.
#define CHROMIUM_STYLE                                                                                  \
  "color: rgb(0, 0, 0); font-family: &quot;DejaVu Sans&quot;; font-style: normal; "                  \
  "font-variant-ligatures: normal; font-variant-caps: normal; font-weight: 400; letter-spacing: "     \
  "normal; orphans: 2; text-align: start; text-indent: 0px; text-transform: none; widows: 2; "       \
  "word-spacing: 0px; -webkit-text-stroke-width: 0px; white-space: normal; "                          \
  "text-decoration-thickness: initial; text-decoration-style: initial; text-decoration-color: initial;"

// What Chromium puts on the clipboard for a page of paragraphs sized by a
// class (the size first) and in their own style (the size last), a heading
// at its own size (which, like its weight, Chromium leaves out), a division whose size its children inherit, and a list
// item in a list at the default size.
constexpr const char kChromiumParagraphs[] =
    "<html><body><!--StartFragment-->"
    "<p class=\"small\" style=\"font-size: 8pt; " CHROMIUM_STYLE "\">八磅段落</p>"
    "<p style=\"" CHROMIUM_STYLE " font-size: 12pt;\">十二磅段落</p>"
    "<p style=\"" CHROMIUM_STYLE " font-size: 24pt;\">二十四磅段落</p>"
    "<p class=\"big\" style=\"font-size: 36px; " CHROMIUM_STYLE "\">三十六像素段落</p>"
    "<h1 style=\"color: rgb(0, 0, 0); font-family: &quot;DejaVu Sans&quot;; font-style: normal;\">一级标题</h1>"
    "<div style=\"" CHROMIUM_STYLE " font-size: 20px;\">外层<span>继承</span>"
    "<div style=\"font-size: 1.5em;\">一点五倍</div></div>"
    "<ul style=\"" CHROMIUM_STYLE " font-size: medium;\"><li style=\"font-size: 14pt;\">列表项<b>粗</b></li></ul>"
    "<!--EndFragment--></body></html>";

}  // namespace

// A paste from Chromium keeps the size of every element that carries one, in
// points, and what inherits it (of the remark's 11 points: the heading twice
// them, "medium" them); the remark saves and reopens it the same.
TEST(RichPaste, AChromiumPasteKeepsTheSizesOfItsParagraphs) {
  App();
  auto edit = RemarkEditor();
  edit->clear();
  auto* m = new QMimeData;
  m->setHtml(QString::fromUtf8(kChromiumParagraphs));
  m->setText(QString::fromUtf8("纯文本"));
  QApplication::clipboard()->setMimeData(m);
  edit->paste();
  const RichDocument pasted = ReadRichDocument(edit.get());
  ASSERT_EQ(pasted.PlainText("|"),
            "八磅段落|十二磅段落|二十四磅段落|三十六像素段落|一级标题|外层继承|一点五倍|列表项粗");
  const struct {
    const char* text;
    int points;
  } want[] = {{"八磅", 8},  {"十二磅", 12},    {"二十四磅", 24}, {"三十六像素", 27}, {"一级标题", 22},
              {"外层", 15}, {"继承", 15},      {"一点五倍", 23}, {"列表项", 14},     {"粗", 14}};
  for (const RichDocument& d : {pasted, SavedAndReopened(*edit)}) {
    for (const auto& w : want) {
      const long at = d.Find(w.text, 0);
      ASSERT_GE(at, 0) << w.text;
      EXPECT_EQ(LookAt(d, static_cast<size_t>(at)).size, w.points) << w.text;
    }
    EXPECT_TRUE(LookAt(d, static_cast<size_t>(d.Find("一级标题", 0))).bold);
    EXPECT_TRUE(d == pasted);
  }
}

// A pasted table reads as its rows, each one line with its cells apart by a
// tab: a header cell bold, a column a span reaches into keeping its tab,
// whatever a cell holds (paragraphs, breaks, a list, another table) on its
// row, the blanks around a cell's text gone, and nothing of one cell's look
// carried into the next.
TEST(RichPaste, ATableRowIsOneLineItsCellsApartByATab) {
  App();
  const struct Row {
    const char* name;
    const char* html;
    const char* text;  // lines apart by '|'
  } rows[] = {
      {"Chromium's table",
       "<table style=\"" CHROMIUM_STYLE " font-size: medium;\"><tbody><tr>"
       "<th style=\"border: 1px solid rgb(136, 136, 136); padding: 2px;\">天盘</th>"
       "<th style=\"border: 1px solid rgb(136, 136, 136); padding: 2px;\">地盘</th>"
       "<th style=\"border: 1px solid rgb(136, 136, 136); padding: 2px;\">门</th></tr><tr>"
       "<td style=\"border: 1px solid rgb(136, 136, 136); padding: 2px;\">甲</td>"
       "<td style=\"border: 1px solid rgb(136, 136, 136); padding: 2px;\">乙</td>"
       "<td style=\"border: 1px solid rgb(136, 136, 136); padding: 2px;\">休门</td></tr></tbody></table>"
       "<p>表后</p>",
       "天盘\t地盘\t门|甲\t乙\t休门|表后"},
      {"written by hand, ends left out",
       "<table>\n  <tr>\n    <td> 甲 </td>\n    <td>\n乙 丙\n</td>\n  <tr><td>丁<td>戊\n</table>",
       "甲\t乙 丙|丁\t戊"},
      {"spans", "<table><tr><td colspan=2>宽</td><td>三</td></tr><tr><td rowspan=2>高</td><td>二</td><td>三</td></tr>"
                "<tr><td>二</td><td>三</td></tr><tr><td>一</td></tr></table>",
       "宽\t\t三|高\t二\t三|\t二\t三|一"},
      {"paragraphs, breaks and a list in a cell",
       "<table><tr><td><p>第一段</p><p>第二段</p></td><td>甲<br>乙</td><td><ul><li>一<li>二</ul>尾</td></tr></table>",
       "第一段 第二段\t甲 乙\t一 二 尾"},
      {"a table in a cell",
       "<table><tr><td>外<table><tr><td>内一</td><td>内二</td></tr><tr><td>内三</td></tr></table>尾</td>"
       "<td>右</td></tr></table>",
       "外 内一 内二 内三 尾\t右"},
      {"an unclosed table in a cell", "<table><tr><td>外<table><tr><td>内</td></tr></td><td>右</td></tr></table>",
       "外 内\t右"},
      {"text around a table and its caption", "前<table><caption>表题</caption><tr><td>甲</td></tr></table>后",
       "前|表题|甲|后"},
      {"a caption left open, an end of none", "<table><caption>表题<tr><td>甲</td></tr></caption><tr><td>乙</td></tr>"
                                              "</table>后",
       "表题|甲|乙|后"},
      {"looks of cells",
       "<table><tr><td style=\"color:#ff0000\">红</td><th>头</th><td><b>粗<td>细</td><td><h2>大</h2></td></tr>"
       "</table>",
       "红\t头\t粗\t细\t大"},
      {"ends without a start", "<table><tr><td>甲</b></i></p>乙</td></tr></table>", "甲乙"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const RichDocument d = HtmlToRichDocument(QString::fromUtf8(row.html), kRemarkFont, kRemarkSize);
    EXPECT_EQ(d.PlainText("|"), row.text);
    if (std::string(row.name) == "Chromium's table") {
      EXPECT_TRUE(LookAt(d, 0).bold);                                             // 天盘
      EXPECT_FALSE(LookAt(d, static_cast<size_t>(d.Find("甲", 0))).bold);       // a cell, not a header
      EXPECT_EQ(LookAt(d, static_cast<size_t>(d.Find("表后", 0))).size, kRemarkSize);
    }
    if (std::string(row.name) == "looks of cells") {
      auto at = [&](const char* t) { return LookAt(d, static_cast<size_t>(d.Find(t, 0))); };
      EXPECT_EQ(at("红").colour, 0x0000FFu);
      EXPECT_EQ(at("头").colour, kAutoColour);
      EXPECT_TRUE(at("头").bold);
      EXPECT_TRUE(at("粗").bold);
      EXPECT_FALSE(at("细").bold);
      EXPECT_TRUE(at("大").bold);
      EXPECT_EQ(at("大").size, 17);  // <h2>: 1.5 times the remark's 11 points
    }
  }
}

namespace {

// The most contrast (ContrastRatio) any pixel of the control's text area
// has with the colour c, among the pixels inside the box that pixels of c
// cover: what text drawn on a background of c reads with.
double BestContrastOn(QTextEdit& edit, const QColor& c) {
  edit.setCursorWidth(0);
  edit.show();
  QApplication::processEvents();
  const QImage shot = edit.viewport()->grab().toImage();
  int left = shot.width(), right = -1, top = shot.height(), bottom = -1;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (QColor(shot.pixel(x, y)) == c) left = std::min(left, x), right = std::max(right, x),
                                         top = std::min(top, y), bottom = std::max(bottom, y);
  double best = 1;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) best = std::max(best, ContrastRatio(QColor(shot.pixel(x, y)), c));
  return best;
}

}  // namespace

// A text background a browser shows (a style's background-color or
// background, <mark>, a cell's) arrives with the text and stays in the
// saved remark; a clear one, or the white of the page, is none. Text of the
// automatic colour on it reads under a dark palette as under a light one,
// and stays automatic.
TEST(RichPaste, TextBackgroundsArriveAndAreSaved) {
  App();
  const QPalette before = QApplication::palette();
  QApplication::setStyle(QStringLiteral("Fusion"));
  const QString html = QString::fromUtf8(
      "<p style=\"" CHROMIUM_STYLE " font-size: medium;\">前<span style=\"background-color: yellow;\">黄底</span>"
      "后<mark>标记</mark><span style=\"background: rgb(0, 255, 0);\">绿底</span>"
      "<span style=\"background-color: transparent;\">透明</span>"
      "<span style=\"background-color: rgba(255, 0, 0, 0.5);\">半红</span>"
      "<span style=\"" CHROMIUM_STYLE " background-color: rgb(255, 255, 255);\">白底</span></p>"
      "<table><tr><td style=\"background-color: rgb(0, 0, 255); color: rgb(255, 255, 255);\">蓝底白字</td></tr>"
      "</table>");
  const struct {
    const char* text;
    uint32_t background, colour;
  } want[] = {{"前", kAutoColour, kAutoColour},    {"黄底", 0x00FFFF, kAutoColour},
              {"后", kAutoColour, kAutoColour},    {"标记", 0x00FFFF, kAutoColour},
              {"绿底", 0x00FF00, kAutoColour},     {"透明", kAutoColour, kAutoColour},
              {"半红", 0x8080FF, kAutoColour},  // as it shows on a white page
              {"白底", kAutoColour, kAutoColour},  // the page's own
              {"蓝底白字", 0xFF0000, 0xFFFFFF}};
  for (const QPalette& palette : {QPalette(QColor(0xF0, 0xF0, 0xF0)), DarkPalette()}) {
    QApplication::setPalette(palette);
    SCOPED_TRACE(palette.color(QPalette::Base).lightness() < 128 ? "dark" : "light");
    auto edit = RemarkEditor();
    edit->clear();
    auto* m = new QMimeData;
    m->setHtml(html);
    QApplication::clipboard()->setMimeData(m);
    edit->paste();
    const RichDocument pasted = ReadRichDocument(edit.get());
    ASSERT_EQ(pasted.PlainText("|"), "前黄底后标记绿底透明半红白底|蓝底白字");
    const std::string rtf = WriteRtf(pasted);
    EXPECT_NE(rtf.find("\\highlight"), std::string::npos);
    RichDocument file;
    file.SetDefaultFont(kRemarkFont, kRemarkSize);
    ASSERT_TRUE(ReadRtf(rtf, file));
    auto reopened = RemarkEditor();
    ShowRichDocument(reopened.get(), file);
    for (const RichDocument& d : {pasted, ReadRichDocument(reopened.get())}) {
      EXPECT_TRUE(d == pasted);
      for (const auto& w : want) {
        SCOPED_TRACE(w.text);
        const RichAttr a = d.AttrAt(static_cast<size_t>(d.Find(w.text, 0)));
        EXPECT_EQ(a.background, w.background);
        EXPECT_EQ(a.colour, w.colour);
      }
    }
    // The automatic text on yellow, alone in a control, reads on it.
    RichDocument yellow;
    yellow.SetDefaultFont(kRemarkFont, kRemarkSize);
    yellow.InsertAttr().background = 0x00FFFF;
    yellow.Append("黄底上的字");
    auto shown = RemarkEditor();
    ShowRichDocument(shown.get(), yellow);
    EXPECT_GE(BestContrastOn(*shown, QColor(255, 255, 0)), kReadableContrast);
    EXPECT_TRUE(ReadRichDocument(shown.get()) == yellow);
    // Given a colour since, the text keeps it.
    QTextCursor c(shown->document());
    c.select(QTextCursor::Document);
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    c.mergeCharFormat(red);
    EXPECT_EQ(ReadRichDocument(shown.get()).AttrAt(0).colour, 0x0000FFu);
  }
  QApplication::setPalette(before);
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

// The plain text of markup past the bounds reads its character
// references in one pass: a text of nothing but '&' (no ';' after any)
// took the square of its length.
TEST(RichPaste, ATextOfManyAmpersandsReadsAsPlainTextWithinABound) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  App();
  const QString html(kMaxPastedHtmlChars, u'&');
  EXPECT_EXIT(ExitWithinCpu(2, [&] { return HtmlPlainText(html) == html ? 0 : 2; }), testing::ExitedWithCode(0), "")
      << kPastCpuOrWall;
}

namespace {
long long CellsBuilt(QTextFrame* frame);
}  // namespace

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
    // Either it is refused, or what Qt is given of it (tables already
    // written as lines) builds a line or two and no table.
    const PastedHtml prepared = PrepareHtml(html, kRemarkSize);
    if (prepared.withinBounds) {
      QTextDocument read;
      read.setHtml(prepared.html);
      EXPECT_LE(read.blockCount(), 2);
      EXPECT_EQ(CellsBuilt(read.rootFrame()), 0);
    }
    EXPECT_EXIT(ExitWithinCpu(4, [&] {
      auto edit = RemarkEditor();
      auto* m = new QMimeData;
      m->setHtml(html);
      m->setText(QString::fromUtf8("纯文本"));
      QApplication::clipboard()->setMimeData(m);
      edit->paste();
      const std::string text = S(edit->toPlainText());
      if (text == "纯文本") return 0;
      return edit->document()->blockCount() <= 2 && text.find("字") != std::string::npos ? 0 : 2;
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
