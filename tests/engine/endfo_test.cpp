// The tail-text editor TFrmEndfo over dat/EndInfo.txt and [kavro] endinfo.
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include <filesystem>

#include "engine/ui/untendfo.h"
#include "platform/gbk.h"
#include "platform/inifile.h"
#include "platform/prompter.h"
#include "platform/qt/uifont.h"
#include "cpubound.h"
#include "testutil.h"
#include "qtapp.h"

namespace {

class EndfoTest : public ::testing::Test {
 protected:
  EndfoTest() : font(0, false) { App(); }
  std::unique_ptr<TFrmEndfo> Open() {
    auto f = std::make_unique<TFrmEndfo>(font, prompter, nullptr, text, ini);
    f->FormShow();
    return f;
  }
  // The dialog open on the screen, its memo scrolled to the end of the text.
  std::unique_ptr<TFrmEndfo> OpenAtTheEnd() {
    auto f = Open();
    f->show();
    f->Memo1->moveCursor(QTextCursor::End);
    f->Memo1->ensureCursorVisible();
    QApplication::processEvents();
    return f;
  }
  bool Switch() const { return IniFile(ini).ReadBool("kavro", "endinfo", false); }

  TempDir dir;
  std::string text = dir.File("EndInfo.txt");
  std::string ini = dir.File("set.ini");
  MUiFont font;
  ScriptedPrompter prompter;
};

TEST_F(EndfoTest, ShowsTheFileAndTheSwitch) {
  auto f = Open();
  EXPECT_EQ(f->windowTitle(), QString::fromUtf8("编辑尾部信息"));
  EXPECT_TRUE(f->Memo1->toPlainText().isEmpty());  // no file yet
  EXPECT_FALSE(f->ChkAuto->isChecked());
  f.reset();

  WriteFileBytes(text, Utf8ToGbkLossy("墨衡\r\n\r\n奇门\r\n"));
  IniFile(ini).WriteBool("kavro", "endinfo", true);
  f = Open();
  EXPECT_EQ(f->Memo1->toPlainText(), QString::fromUtf8("墨衡\n\n奇门"));
  EXPECT_TRUE(f->ChkAuto->isChecked());
}

TEST_F(EndfoTest, SavesTheLinesAndTheSwitch) {
  auto f = Open();
  f->Memo1->setPlainText(QString::fromUtf8("第一行\n第二行\n"));
  f->ChkAuto->setChecked(true);
  f->BtnokClick();
  EXPECT_EQ(f->result(), QDialog::Accepted);
  EXPECT_TRUE(prompter.asked().empty());
  EXPECT_EQ(ReadFileBytes(text), Utf8ToGbkLossy("第一行\r\n第二行\r\n"));
  EXPECT_TRUE(Switch());
}

TEST_F(EndfoTest, EmptyTextIsRefusedWhateverTheSwitch) {
  WriteFileBytes(text, "old\r\n");
  IniFile(ini).WriteBool("kavro", "endinfo", true);
  auto f = Open();
  f->Memo1->clear();
  f->BtnokClick();
  ASSERT_EQ(prompter.asked().size(), 1u);
  EXPECT_EQ(prompter.asked()[0].text, "输入不能为空");
  EXPECT_EQ(prompter.asked()[0].caption, "信息");
  EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::Information);
  EXPECT_NE(f->result(), QDialog::Accepted);
  EXPECT_TRUE(Switch());

  f->ChkAuto->setChecked(false);
  f->BtnokClick();
  ASSERT_EQ(prompter.asked().size(), 2u);
  EXPECT_EQ(prompter.asked()[1].text, "输入不能为空");
  EXPECT_NE(f->result(), QDialog::Accepted);
  EXPECT_TRUE(Switch());
  EXPECT_EQ(ReadFileBytes(text), "old\r\n");
}

TEST_F(EndfoTest, TextThatCannotBeWrittenIsReportedAndNothingSaved) {
  // A folder stands where the file should be, so the text cannot be written.
  std::filesystem::create_directory(text);
  auto f = Open();
  f->Memo1->setPlainText("tail");
  f->ChkAuto->setChecked(true);
  f->BtnokClick();
  ASSERT_EQ(prompter.asked().size(), 1u);
  EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::Error);
  EXPECT_NE(f->result(), QDialog::Accepted);
  EXPECT_FALSE(Switch());

  // A character GBK cannot hold is refused the same way.
  std::filesystem::remove(text);
  prompter.Clear();
  f->Memo1->setPlainText(QString::fromUtf8("tail 😀"));
  f->BtnokClick();
  ASSERT_EQ(prompter.asked().size(), 1u);
  EXPECT_NE(prompter.asked()[0].text.find("GBK"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(text));
  EXPECT_FALSE(Switch());
}

// A tail of one line of two million characters with no place to wrap
// between words opens, lays out to its end, and is saved back as it was.
TEST_F(EndfoTest, OneLongLineWithoutBlanksOpensAndSavesAsItWas) {
  for (const char* unit : {"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789"}) {
    SCOPED_TRACE(unit);
    std::string line;
    while (line.size() < 2000000) line += unit;
    line.resize(2000000);
    WriteFileBytes(text, line + "\r\n");
    auto f = Open();
    // Checked before the memo lays the line out: at the word rule that
    // layout takes tens of minutes, so a memo that would keep it fails
    // here at once instead.
    ASSERT_EQ(f->Memo1->wordWrapMode(), QTextOption::WrapAnywhere);
    f->show();
    f->Memo1->moveCursor(QTextCursor::End);
    f->Memo1->ensureCursorVisible();
    QApplication::processEvents();
    const QTextBlock block = f->Memo1->document()->firstBlock();
    ASSERT_EQ(block.length(), 2000001);
    ASSERT_NE(block.layout(), nullptr);
    EXPECT_GT(block.layout()->lineCount(), 1000);  // wrapped at the memo's width
    f->BtnokClick();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(ReadFileBytes(text), line + "\r\n");
  }
}

// A tail too long for the memo to lay out in a few seconds is not loaded:
// the size is said, the memo starts empty and the file stays as it was.
TEST_F(EndfoTest, TailTooLongForTheMemoIsRefusedWithItsSize) {
  struct Row {
    std::string bytes;
    const char* size;
  } rows[] = {
      {std::string(TFrmEndfo::kMostChars + 1, 'x') + "\r\n", "（4000001个字，1段）"},
      {[] {
         std::string t;
         for (size_t i = 0; i <= TFrmEndfo::kMostLines; ++i) t += "\xBC\xD7\r\n";  // 甲
         return t;
       }(),
       "（500001个字，500001段）"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.size);
    prompter.Clear();
    WriteFileBytes(text, row.bytes);
    auto f = Open();
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_NE(prompter.asked()[0].text.find(std::string("命稿尾部信息太长") + row.size), std::string::npos)
        << prompter.asked()[0].text;
    EXPECT_TRUE(f->Memo1->toPlainText().isEmpty());
    f->reject();
    EXPECT_EQ(ReadFileBytes(text), row.bytes);
  }
}

// A tail of a million characters in one line that Qt finds no place to
// break in opens, lays out to its end, wraps at the memo's width and lets
// the cursor blink within a bound of CPU time, where laying it out between
// words took minutes and every blink a third of a second: bytes GBK cannot
// read (each a U+FFFD), CJK punctuation, prolonged sound marks and box
// lines.
TEST_F(EndfoTest, ATailQtCannotBreakOpensWithinABound) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Row {
    const char* name;
    std::string unit;  // GBK
    size_t chars;      // of the line
  } rows[] = {
      {"invalid GBK", "\xFF", 1000000},
      {"CJK punctuation", "\xA3\xAC\xA1\xA3", 400000},  // ，。
      {"prolonged sound marks", "\xA9\x60", 400000},    // ー
      {"box lines", "\xA9\xA4", 400000},                // ─
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const size_t unitChars = Utf8Length(GbkToUtf8(row.unit));
    std::string line;
    for (size_t n = 0; n < row.chars; n += unitChars) line += row.unit;
    WriteFileBytes(text, line + "\r\n");
    const size_t chars = Utf8Length(GbkToUtf8(line));
    ASSERT_GE(chars, row.chars);
    EXPECT_EXIT(ExitWithinCpu(8, [&] {
      auto f = OpenAtTheEnd();
      const QTextBlock block = f->Memo1->document()->firstBlock();
      if (static_cast<size_t>(block.length()) != chars + 1) return 2;
      if (!block.layout() || block.layout()->lineCount() < 100) return 3;  // wrapped at the memo's width
      // Fifteen seconds of the cursor blinking: a paint every half second.
      for (int i = 0; i < 30; ++i) f->Memo1->viewport()->repaint();
      return 0;
    }), testing::ExitedWithCode(0), "") << kPastCpuOrWall;
  }
}

}  // namespace
