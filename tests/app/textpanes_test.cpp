// The text panes of the main window: what the program writes into them is
// not undoable, the chart text's font dialog, paste into the limited fields
// of the input panel, and how the chart text wraps in a narrow pane.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>

#include "app/untmain.h"
#include "app/untmain_cases.h"
#include "cases/recordbase.h"
#include "cases/remarkfile.h"
#include "cases/ui/casetreeview.h"
#include "common/appdir.h"
#include "platform/prompter.h"
#include "platform/qt/inputlimit.h"
#include "platform/qt/qtprompter.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/uifont.h"
#include "mainwindowsteps.h"
#include "programfolder.h"
#include "qtapp.h"
#include "testutil.h"
#include "child.h"

namespace fs = std::filesystem;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Types text into a widget as key presses carrying the characters.
void Type(QWidget* w, const QString& text) {
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
  }
}

class TextPanes : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    MakeProgramFolder(dir, true);
  }
  std::unique_ptr<TFrmMain> Start() {
    auto w = ShowMainWindow(prompter, uiFont, store);
    prompter.Clear();
    return w;
  }
  // An hour chart case of 2024-03-05 10:30 in class 出行, its stored remark
  // text "库里的评语", with the remark file name given.
  static TRecordData StoredCase(const char* name, const char* remarkFile) {
    return HourCase(name, "出行", "库里的评语", remarkFile);
  }
  std::vector<std::string> Texts() const { return MessageTexts(prompter); }

  TempDir dir;
  ScriptedPrompter prompter;
  MUiFont uiFont{0, false};
  MRecordBase store;
};

// ---- what the program writes leaves nothing to undo ----

TEST_F(TextPanes, UndoAfterACastKeepsTheChartAndTheReading) {
  auto w = Start();
  Cast(*w);
  ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
  const QString chart = Child<QTextEdit>(*w, "RedtKavro")->toPlainText();
  const QString reading = Child<QPlainTextEdit>(*w, "MeoInfo")->toPlainText();
  ASSERT_TRUE(chart.contains(U("┌")));
  ASSERT_FALSE(reading.isEmpty());
  w->ppyundoClick();
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->toPlainText(), chart);
  Child<QPlainTextEdit>(*w, "MeoInfo")->undo();
  EXPECT_EQ(Child<QPlainTextEdit>(*w, "MeoInfo")->toPlainText(), reading);

  // What the user types is undone, and only that.
  QTextCursor c(Child<QTextEdit>(*w, "RedtKavro")->document());
  c.movePosition(QTextCursor::End);
  Child<QTextEdit>(*w, "RedtKavro")->setTextCursor(c);
  Type(Child<QTextEdit>(*w, "RedtKavro"), U("批注"));
  ASSERT_NE(Child<QTextEdit>(*w, "RedtKavro")->toPlainText(), chart);
  w->ppyundoClick();
  w->ppyundoClick();
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->toPlainText(), chart);
  EXPECT_FALSE(Child<QTextEdit>(*w, "RedtKavro")->document()->isUndoAvailable());

  // A reading of a matter button and a new case leave nothing either.
  w->BtoMatterClick(5);
  const QString marriage = Child<QPlainTextEdit>(*w, "MeoInfo")->toPlainText();
  Child<QPlainTextEdit>(*w, "MeoInfo")->undo();
  EXPECT_EQ(Child<QPlainTextEdit>(*w, "MeoInfo")->toPlainText(), marriage);
  prompter.PlanResult(MsgResult::Yes);
  w->BtoNewClick();
  w->MenuItem21Click();
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText(), U("输入自己的评语："));
  w->ppyundoClick();
  EXPECT_TRUE(Child<QTextEdit>(*w, "RedtKavro")->toPlainText().isEmpty());
}

TEST_F(TextPanes, UndoAfterOpeningACaseKeepsItsRemark) {
  const std::string remark = dir.File("Kavro_f/古人_file.rtf");
  {
    MRecordBase s;
    ASSERT_EQ(s.OpenBase(dir.File("dat/Kavro.db"), false, dir.path()), 0);
    TRecordData r = StoredCase("古人", "古人_file");
    ASSERT_GT(s.AddRecord(r), 0);
    WriteRemarkText(remark, "文件里的评语", false);
  }
  const std::string before = ReadFileBytes(remark);
  auto w = Start();
  Child<QTreeWidget>(*w, "Tree")->setCurrentItem(w->CaseTree->FindCaseNode(1));
  w->pop_ming_paiClick();
  ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
  ASSERT_EQ(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText(), U("文件里的评语"));
  w->MenuItem21Click();
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText(), U("文件里的评语"));
  EXPECT_FALSE(Child<QTextEdit>(*w, "RedtPingYu")->document()->isModified());

  // Closing asks only whether to close; the remark file stays as it was.
  prompter.Clear();
  prompter.PlanResult(MsgResult::Yes);
  prompter.PlanResult(MsgResult::Yes);
  EXPECT_TRUE(w->close());
  EXPECT_EQ(Texts(), std::vector<std::string>{"确定要关闭软件吗？"});
  EXPECT_EQ(ReadFileBytes(remark), before);
}

// ---- a narrow chart pane ----

// At 800 × 600 and at the first start's 400 × 400 the header and the box
// lines stay whole (the pane scrolls sideways for them) and the readings wrap
// at the pane's width.
TEST_F(TextPanes, NarrowPaneKeepsTheBoxWholeAndWrapsTheReadings) {
  auto w = Start();
  for (QSize size : {QSize(800, 600), QSize(400, 400)}) {
    w->resize(size);
    Child<QTabWidget>(*w, "Page1")->setCurrentIndex(1);
    Cast(*w);
    ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
    QApplication::processEvents();
    QTextDocument* doc = Child<QTextEdit>(*w, "RedtKavro")->document();
    doc->documentLayout()->documentSize();  // lays the text out
    const int pane = Child<QTextEdit>(*w, "RedtKavro")->viewport()->width();
    int boxLines = 0, wrapped = 0;
    bool inChart = true;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
      const QString t = b.text();
      const bool box = t.contains(U("│")) || t.contains(U("─"));
      if (box) ++boxLines;
      if (t.contains(U("└"))) inChart = false;
      QTextLayout* l = b.layout();
      if (box || inChart) {
        EXPECT_EQ(l->lineCount(), 1) << size.width() << " line " << b.blockNumber() << ": " << S(t);
      } else if (l->lineCount() > 1) {
        ++wrapped;
        for (int i = 0; i < l->lineCount(); ++i)
          EXPECT_LE(l->lineAt(i).naturalTextWidth(), pane) << size.width() << " line " << b.blockNumber();
      }
    }
    EXPECT_EQ(boxLines, 16);
    EXPECT_GT(wrapped, 3) << size.width();
    EXPECT_GT(Child<QTextEdit>(*w, "RedtKavro")->horizontalScrollBar()->maximum(), 0) << size.width();
  }
}

// ---- the chart text's font ----

// 字体设置 applies the chosen name and size, and nothing else.
TEST_F(TextPanes, ChartFontTakesTheChosenNameAndSize) {
  auto w = Start();
  Cast(*w);
  ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
  auto font = [](const char* family, int size) {
    ScriptedPrompter::Answer a;
    a.font = FontChoice{};
    a.font->family = family;
    a.font->size = size;
    return a;
  };
  prompter.Plan(font("宋体", 14));
  w->OmnusetfontClick();
  EXPECT_EQ(Texts(), std::vector<std::string>{"设置完成"});
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->font().family(), U("宋体"));
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->font().pointSize(), 14);

  // Another face is the user's to choose, box lines or not.
  prompter.Clear();
  prompter.Plan(font("DejaVu Sans", 12));
  w->OmnusetfontClick();
  EXPECT_EQ(Texts(), std::vector<std::string>{"设置完成"});
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->font().family(), U("DejaVu Sans"));
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->font().pointSize(), 12);
}

// ---- limited fields of the input panel ----

// A paste keeps what fits of it, as a maximum length does, and the message
// says what was left out and why.
TEST_F(TextPanes, PasteKeepsWhatFitsAndSaysWhatWasLeftOut) {
  auto w = Start();
  auto paste = [&](QLineEdit* edit, const QString& text, bool replace) {
    prompter.Clear();
    QApplication::clipboard()->setText(text);
    edit->setFocus();
    if (replace) edit->selectAll(); else edit->end(false);
    edit->paste();
    QCoreApplication::sendPostedEvents();
  };

  // 10,000 characters into 事宜 after its 12 bytes: 119 more fit in 250.
  paste(Child<QLineEdit>(*w, "LedtEvent"), QString(10000, QChar(0x5B57)), false);
  EXPECT_EQ(Child<QLineEdit>(*w, "LedtEvent")->text(), U("关心的事情。") + QString(119, QChar(0x5B57)));
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0].find("占问事宜最长250个字节"), std::string::npos) << Texts()[0];
  EXPECT_NE(Texts()[0].find("超出的9881个字"), std::string::npos) << Texts()[0];
  EXPECT_EQ(prompter.asked()[0].caption, "提示");

  // A character without a GBK form is left out, the rest kept.
  paste(Child<QLineEdit>(*w, "EdtName"), U("张😀三"), true);
  EXPECT_EQ(Child<QLineEdit>(*w, "EdtName")->text(), U("张三"));
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0].find("GBK"), std::string::npos) << Texts()[0];
  EXPECT_NE(Texts()[0].find("😀"), std::string::npos) << Texts()[0];

  // Characters count in the year fields; a paste that fits says nothing.
  paste(Child<QLineEdit>(*w, "EdtYear"), U("-12345"), true);
  EXPECT_EQ(Child<QLineEdit>(*w, "EdtYear")->text(), U("-1234"));
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0].find("年份最长5个字符"), std::string::npos) << Texts()[0];
  paste(Child<QLineEdit>(*w, "LedtShengNian"), U("1980"), true);
  EXPECT_EQ(Child<QLineEdit>(*w, "LedtShengNian")->text(), U("1980"));
  EXPECT_TRUE(Texts().empty());

  // Typing at the limit takes no more and says nothing, at every key.
  Child<QLineEdit>(*w, "EdtName")->setText(QString(9, QChar(0x56FD)));
  prompter.Clear();
  Child<QLineEdit>(*w, "EdtName")->end(false);
  Type(Child<QLineEdit>(*w, "EdtName"), U("国a国国"));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(Child<QLineEdit>(*w, "EdtName")->text(), QString(10, QChar(0x56FD)));
  EXPECT_TRUE(Texts().empty());
  // The program's own filling of a field is kept whole, without a word.
  TInputLimit::Fill(Child<QLineEdit>(*w, "LedtEvent"), QString(300, QChar(0x5B57)));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(Child<QLineEdit>(*w, "LedtEvent")->text(), QString(300, QChar(0x5B57)));
  EXPECT_TRUE(Texts().empty());
}

// ---- very long texts ----

// A remark too tall for the remark editor (Qt's layout does not come back
// from one) is refused before the case replaces anything; its file stays.
// A long one-line remark opens whole.
TEST_F(TextPanes, RemarkTooTallForTheEditorIsRefusedAndKept) {
  {
    MRecordBase s;
    ASSERT_EQ(s.OpenBase(dir.File("dat/Kavro.db"), false, dir.path()), 0);
    TRecordData high = StoredCase("高评", "高评_file"), wide = StoredCase("长评", "长评_file");
    ASSERT_GT(s.AddRecord(high), 0);
    ASSERT_GT(s.AddRecord(wide), 0);
  }
  // 25,000 paragraphs of 300 points: some 10 million pixels.
  RichDocument tall;
  tall.InsertAttr().size = 300;
  for (int i = 0; i < 25000; ++i) tall.Append("高\n");
  ASSERT_TRUE(WriteRemarkFile(dir.File("Kavro_f/高评_file.rtf"), tall, false));
  const std::string before = ReadFileBytes(dir.File("Kavro_f/高评_file.rtf"));
  const std::string line = std::string(200000, 'x') + "长";
  WriteRemarkText(dir.File("Kavro_f/长评_file.rtf"), line, false);

  auto w = Start();
  const QString remark = Child<QTextEdit>(*w, "RedtPingYu")->toPlainText();
  Child<QTreeWidget>(*w, "Tree")->setCurrentItem(w->CaseTree->FindCaseNode(1));
  w->pop_ming_paiClick();
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0].find("评语太长（25000个字，25001段）"), std::string::npos) << Texts()[0];
  EXPECT_NE(Texts()[0].find("案例没有打开"), std::string::npos) << Texts()[0];
  EXPECT_FALSE(w->Session().PanValid());
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText(), remark);
  EXPECT_EQ(Child<QToolButton>(*w, "SbtoSave")->text(), U("存新"));
  EXPECT_EQ(ReadFileBytes(dir.File("Kavro_f/高评_file.rtf")), before);

  prompter.Clear();
  Child<QTreeWidget>(*w, "Tree")->setCurrentItem(w->CaseTree->FindCaseNode(2));
  w->pop_ming_paiClick();
  EXPECT_TRUE(Texts().empty());
  ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
  EXPECT_EQ(S(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText()), line);
}

// A remark that fits the remark editor as wide as it is, but not once the
// pane is narrowed to its least, is refused as well: the window must stay
// responsive at every width the panes can take.
TEST_F(TextPanes, RemarkTooTallAtTheNarrowestPaneIsRefused) {
  {
    MRecordBase s;
    ASSERT_EQ(s.OpenBase(dir.File("dat/Kavro.db"), false, dir.path()), 0);
    TRecordData big = StoredCase("大字", "大字_file"), small = StoredCase("小字", "小字_file");
    ASSERT_GT(s.AddRecord(big), 0);
    ASSERT_GT(s.AddRecord(small), 0);
  }
  // 100,000 × 天 at 72 points: some 1.7 million pixels in an editor 700
  // pixels wide, one character a line and 10 million at its least width.
  std::string t;
  for (int i = 0; i < 100000; ++i) t += "天";
  RichDocument wide;
  wide.InsertAttr().size = 72;
  wide.Append(t);
  ASSERT_TRUE(WriteRemarkFile(dir.File("Kavro_f/大字_file.rtf"), wide, false));
  RichDocument fits;
  fits.InsertAttr().size = 72;
  fits.Append("天地之数，起于一而终于九。");
  ASSERT_TRUE(WriteRemarkFile(dir.File("Kavro_f/小字_file.rtf"), fits, false));

  WriteFileBytes(dir.File("dat/kvinit.ini"), "[winpos]\r\nwidth=1400\r\nheight=800\r\n");
  auto w = Start();
  QApplication::processEvents();
  ASSERT_GT(Child<QTextEdit>(*w, "RedtPingYu")->width(), 600);
  Child<QTreeWidget>(*w, "Tree")->setCurrentItem(w->CaseTree->FindCaseNode(1));
  w->pop_ming_paiClick();
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0].find("评语太长（100000个字，1段）"), std::string::npos) << Texts()[0];
  EXPECT_FALSE(w->Session().PanValid());

  prompter.Clear();
  Child<QTreeWidget>(*w, "Tree")->setCurrentItem(w->CaseTree->FindCaseNode(2));
  w->pop_ming_paiClick();
  EXPECT_TRUE(Texts().empty());
  ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
  // Narrowed to its least, the pane lays the remark out at once.
  w->resize(w->minimumSizeHint().width(), 800);
  QApplication::processEvents();
  EXPECT_GT(Child<QTextEdit>(*w, "RedtPingYu")->document()->size().height(), 0);
}

// A tail text that makes the chart text too tall for its pane leaves the
// pane empty and says why; the cast itself stands. A long tail line is
// shown whole.
TEST_F(TextPanes, ChartTooTallForItsPaneIsNotShown) {
  WriteFileBytes(dir.File("dat/set.ini"), "[kavro]\r\nendinfo=1\r\n");
  std::string tail;
  for (int i = 0; i < 400000; ++i) tail += "\xBC\xD7\r\n";  // 甲
  WriteFileBytes(dir.File("dat/EndInfo.txt"), tail);
  auto w = Start();
  Cast(*w);
  ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0].find("命稿太长"), std::string::npos) << Texts()[0];
  EXPECT_TRUE(Child<QTextEdit>(*w, "RedtKavro")->toPlainText().isEmpty());
  EXPECT_FALSE(Child<QPlainTextEdit>(*w, "MeoInfo")->toPlainText().isEmpty());

  // A tail far beyond that is read no further than the refusal needs; the
  // message still gives the whole chart's size: the tail's lines, and the
  // entry's two leading breaks and its own.
  WriteFileBytes(dir.File("dat/EndInfo.txt"), "");
  prompter.Clear();
  Cast(*w);
  size_t chars = 0, paragraphs = 0;
  ASSERT_EQ(std::sscanf(TextSizeWords(w->Session().ChartDoc()).c_str(), "%zu个字，%zu段", &chars, &paragraphs), 2);
  constexpr size_t kLines = 1500000;
  tail.clear();
  for (size_t i = 0; i < kLines; ++i) tail += "\xBC\xD7\r\n";
  WriteFileBytes(dir.File("dat/EndInfo.txt"), tail);
  prompter.Clear();
  Cast(*w);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0].find("命稿太长（" + std::to_string(chars + kLines) + "个字，" +
                            std::to_string(paragraphs + kLines) + "段）"),
            std::string::npos)
      << Texts()[0];
  EXPECT_LT(w->Session().ChartDoc().Length(), kLines);
  EXPECT_TRUE(Child<QTextEdit>(*w, "RedtKavro")->toPlainText().isEmpty());

  WriteFileBytes(dir.File("dat/EndInfo.txt"), std::string(100000, 'y') + "\r\n");
  prompter.Clear();
  Cast(*w);
  EXPECT_TRUE(Texts().empty());
  EXPECT_TRUE(Child<QTextEdit>(*w, "RedtKavro")->toPlainText().contains(U("┌")));
  EXPECT_TRUE(Child<QTextEdit>(*w, "RedtKavro")->toPlainText().contains(QString(100000, QChar(0x79))));

  // So is a text file that tall, imported into the chart text.
  const QString shown = Child<QTextEdit>(*w, "RedtKavro")->toPlainText();
  WriteFileBytes(dir.File("tall.txt"), tail);
  prompter.Clear();
  prompter.PlanText(dir.File("tall.txt"));
  w->RdyimportClick();
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0].find("这个文件太长（"), std::string::npos) << Texts()[0];
  EXPECT_NE(Texts()[0].find("没有导入"), std::string::npos) << Texts()[0];
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->toPlainText(), shown);
}

}  // namespace
