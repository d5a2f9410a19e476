// The chart settings dialog TFrmSet over dat/set.ini: loading, defaults,
// saving in key order, the UI font step list and refused or failed saves.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <utility>
#include <vector>

#include "engine/ui/untset.h"
#include "platform/inifile.h"
#include "platform/prompter.h"
#include "platform/qt/uifont.h"
#include "testutil.h"
#include "qtapp.h"
#include "userinput.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

const char* const kKavroOrder[] = {"ileft", "shen",    "tianyi", "jiugong",   "baojian", "angan",
                                   "selyue", "idate",  "kejia",  "dishen",    "iDiHu",   "bTianDi",
                                   "iYueJiang", "Dao12", "iWuJi", "bWordTilt"};

class SetDialogTest : public ::testing::Test {
 protected:
  SetDialogTest() : font(0, false) { App(); }
  std::unique_ptr<TFrmSet> Open(int recommended = 0) {
    auto f = std::make_unique<TFrmSet>(font, prompter, nullptr, ini);
    f->FillUiSize(recommended);
    return f;
  }
  IniFile File() const { return IniFile(ini); }

  TempDir dir;
  std::string ini = dir.File("set.ini");
  MUiFont font;
  ScriptedPrompter prompter;
};

TEST_F(SetDialogTest, LoadsTheDefaultsOfAMissingFile) {
  auto f = Open();
  EXPECT_EQ(f->windowTitle(), U("排盘设置"));
  EXPECT_EQ(f->GpDiHu->ItemIndex(), 0);
  EXPECT_EQ(f->GpShen->ItemIndex(), 0);
  EXPECT_EQ(f->GpTianQy->ItemIndex(), 0);
  EXPECT_EQ(f->GpAnGan->ItemIndex(), 1);
  EXPECT_EQ(f->RdoYueJiang->ItemIndex(), 0);
  EXPECT_EQ(f->RdoWuJi->ItemIndex(), 0);
  EXPECT_EQ(f->GpKeJia->ItemIndex(), 0);
  EXPECT_EQ(f->GpSelYue->ItemIndex(), 0);
  EXPECT_EQ(f->CboSelDate->currentIndex(), 0);
  EXPECT_EQ(f->LedtLeftText->text(), "0");
  EXPECT_FALSE(f->ChkJiuGong->isChecked());
  EXPECT_TRUE(f->ChkBaoJian->isChecked());
  EXPECT_FALSE(f->ChkDiShen->isChecked());
  EXPECT_TRUE(f->ChkTianDi->isChecked());
  EXPECT_FALSE(f->Chk12Dao->isChecked());
  EXPECT_FALSE(f->ChkWordTilt->isChecked());
  EXPECT_EQ(f->CboUiSize->currentIndex(), 10);
  EXPECT_FALSE(f->ChkMenuSize->isChecked());
  EXPECT_FALSE(std::filesystem::exists(ini));  // reading creates nothing
}

TEST_F(SetDialogTest, StoredValuesRoundTripAndEveryKeyIsWrittenInOrder) {
  {
    IniFile w(ini);
    const std::pair<const char*, int> values[] = {
        {"ileft", 12}, {"shen", 1},  {"tianyi", 1}, {"jiugong", 1}, {"baojian", 0}, {"angan", 2},
        {"selyue", 1}, {"idate", 2}, {"kejia", 1},  {"dishen", 1},  {"iDiHu", 2},   {"bTianDi", 0},
        {"iYueJiang", 1}, {"Dao12", 1}, {"iWuJi", 2}, {"bWordTilt", 1}};
    for (auto [k, v] : values) ASSERT_TRUE(w.WriteInteger("kavro", k, v));
    ASSERT_TRUE(w.WriteInteger("set", "iFontSizeVar", -3));
    ASSERT_TRUE(w.WriteBool("set", "bChangeMenuSize", true));
  }
  const std::string before = ReadFileBytes(ini);
  auto f = Open();
  EXPECT_EQ(f->GpDiHu->ItemIndex(), 2);
  EXPECT_EQ(f->GpAnGan->ItemIndex(), 2);
  EXPECT_EQ(f->GpSelYue->ItemIndex(), 1);  // kept although not shown
  EXPECT_EQ(f->CboSelDate->currentIndex(), 2);
  EXPECT_EQ(f->LedtLeftText->text(), "12");
  EXPECT_FALSE(f->ChkBaoJian->isChecked());
  EXPECT_TRUE(f->ChkWordTilt->isChecked());
  EXPECT_EQ(f->CboUiSize->currentText(), "-3");
  EXPECT_TRUE(f->ChkMenuSize->isChecked());
  f->BitBtn1Click();
  EXPECT_EQ(f->result(), QDialog::Accepted);
  EXPECT_TRUE(prompter.asked().empty());
  EXPECT_EQ(ReadFileBytes(ini), before);

  // Into a new file every key is written, in the dialog's order.
  std::filesystem::remove(ini);
  f = Open();
  f->BitBtn1Click();
  const std::vector<std::string> keys = File().ReadSection("kavro");
  EXPECT_EQ(keys, std::vector<std::string>(std::begin(kKavroOrder), std::end(kKavroOrder)));
  EXPECT_EQ(File().ReadSection("set"), (std::vector<std::string>{"iFontSizeVar", "bChangeMenuSize"}));
  EXPECT_EQ(File().ReadString("kavro", "angan", ""), "1");
  EXPECT_EQ(File().ReadString("kavro", "baojian", ""), "1");
  EXPECT_EQ(File().ReadString("kavro", "jiugong", ""), "0");
}

TEST_F(SetDialogTest, HandEditedValuesOutsideTheirChoicesShowTheDefault) {
  IniFile w(ini);
  w.WriteInteger("kavro", "shen", 5);
  w.WriteInteger("kavro", "angan", -1);
  w.WriteInteger("kavro", "idate", 7);
  w.WriteInteger("kavro", "ileft", 5000);
  auto f = Open();
  EXPECT_EQ(f->GpShen->ItemIndex(), 0);
  EXPECT_EQ(f->GpAnGan->ItemIndex(), 1);
  EXPECT_EQ(f->CboSelDate->currentIndex(), 0);
  EXPECT_EQ(f->LedtLeftText->text(), "0");
}

TEST_F(SetDialogTest, LeftTextMustBeANumberFrom0To999) {
  for (const char* bad : {"", "abc", "-1", "1x"}) {
    auto f = Open();
    f->LedtLeftText->setText(bad);
    prompter.Clear();
    f->BitBtn1Click();
    ASSERT_EQ(prompter.asked().size(), 1u) << bad;
    EXPECT_EQ(prompter.asked()[0].text, "文本左边距离在0-999");
    EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::None);
    EXPECT_NE(f->result(), QDialog::Accepted) << bad;
    EXPECT_FALSE(std::filesystem::exists(ini)) << bad;
  }
  auto f = Open();
  f->LedtLeftText->clear();
  TypeKeys(f->LedtLeftText, "9999");  // the edit takes three characters
  EXPECT_EQ(f->LedtLeftText->text(), "999");
  prompter.Clear();
  f->BitBtn1Click();
  EXPECT_TRUE(prompter.asked().empty());
  EXPECT_EQ(f->result(), QDialog::Accepted);
  EXPECT_EQ(File().ReadInteger("kavro", "ileft", -1), 999);
}

TEST_F(SetDialogTest, UiSizeListMarksTheRecommendedStep) {
  auto f = Open(0);
  ASSERT_EQ(f->CboUiSize->count(), 21);
  EXPECT_EQ(f->CboUiSize->itemText(0), "+10");
  EXPECT_EQ(f->CboUiSize->itemText(10), U("0(默认)(推荐)"));
  EXPECT_EQ(f->CboUiSize->itemText(20), "-10");
  EXPECT_EQ(f->CboUiSize->currentIndex(), 10);

  f->FillUiSize(3);
  EXPECT_EQ(f->CboUiSize->itemText(7), U("+3(推荐)"));
  EXPECT_EQ(f->CboUiSize->itemText(10), U("0(默认)"));
  f->FillUiSize(-2);
  EXPECT_EQ(f->CboUiSize->itemText(12), U("-2(推荐)"));
  f->FillUiSize(12);
  ASSERT_EQ(f->CboUiSize->count(), 22);
  EXPECT_EQ(f->CboUiSize->itemText(21), U("12(推荐)"));

  // Stored steps: one in the list is selected there, another is added.
  File().WriteInteger("set", "iFontSizeVar", 3);
  f = Open(0);
  EXPECT_EQ(f->CboUiSize->currentIndex(), 7);
  File().WriteInteger("set", "iFontSizeVar", 12);
  f = Open(12);
  EXPECT_EQ(f->CboUiSize->count(), 22);
  EXPECT_EQ(f->CboUiSize->currentIndex(), 21);
  File().WriteInteger("set", "iFontSizeVar", 15);
  f = Open(0);
  ASSERT_EQ(f->CboUiSize->count(), 22);
  EXPECT_EQ(f->CboUiSize->currentText(), "15");
}

TEST_F(SetDialogTest, UiSizeIsSavedAsTheNumberItsTextStartsWith) {
  const std::pair<const char*, int> cases[] = {
      {"+3(推荐)", 3}, {"0(默认)", 0}, {"-4", -4}, {" 7 ", 7}, {"abc", 0}, {"(5)", 0}};
  for (auto [text, step] : cases) {
    auto f = Open();
    f->CboUiSize->setEditText(U(text));
    f->ChkMenuSize->setChecked(true);
    f->BitBtn1Click();
    ASSERT_EQ(f->result(), QDialog::Accepted) << text;
    EXPECT_EQ(File().ReadInteger("set", "iFontSizeVar", 99), step) << text;
    EXPECT_TRUE(File().ReadBool("set", "bChangeMenuSize", false));
  }
}

TEST_F(SetDialogTest, DefaultsThenCancelLeavesTheFileUnchanged) {
  IniFile w(ini);
  w.WriteInteger("kavro", "iWuJi", 1);
  w.WriteInteger("kavro", "selyue", 1);
  w.WriteBool("kavro", "bTianDi", false);
  const std::string before = ReadFileBytes(ini);
  auto f = Open();
  f->Button1Click();
  EXPECT_EQ(f->RdoWuJi->ItemIndex(), 0);
  EXPECT_EQ(f->GpSelYue->ItemIndex(), 0);
  EXPECT_TRUE(f->ChkTianDi->isChecked());
  EXPECT_EQ(f->GpAnGan->ItemIndex(), 1);
  EXPECT_EQ(f->CboUiSize->currentIndex(), 10);
  f->BitBtn2->click();
  EXPECT_EQ(f->result(), QDialog::Rejected);
  EXPECT_EQ(ReadFileBytes(ini), before);

  // Defaults then save writes them.
  f = Open();
  f->Button1Click();
  f->BitBtn1Click();
  EXPECT_EQ(File().ReadInteger("kavro", "iWuJi", -1), 0);
  EXPECT_EQ(File().ReadInteger("kavro", "selyue", -1), 0);
  EXPECT_TRUE(File().ReadBool("kavro", "bTianDi", false));
}

TEST_F(SetDialogTest, AFailedWriteIsReportedAndTheDialogStaysOpen) {
  ini = dir.File("missing/set.ini");
  auto f = Open();
  f->BitBtn1Click();
  ASSERT_EQ(prompter.asked().size(), 1u);
  EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::Error);
  EXPECT_EQ(prompter.asked()[0].caption, "错误");
  EXPECT_NE(prompter.asked()[0].text.find(ini), std::string::npos);
  EXPECT_NE(f->result(), QDialog::Accepted);
}

TEST_F(SetDialogTest, KeepsItsDesignedFont) {
  MUiFont bigger(3, false);
  TFrmSet f(bigger, prompter, nullptr, ini);
  f.show();
  EXPECT_EQ(f.font().family(), U("宋体"));
  EXPECT_EQ(f.font().pointSize(), 9);
  EXPECT_EQ(f.ChkBaoJian->font().pointSize(), 9);
  f.close();
}

}  // namespace
