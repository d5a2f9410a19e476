// The main window's clicks on the picture: the palace explanation in
// MeoInfo, the 移星换斗 question and the redraw after every hit.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstring>
#include <filesystem>

#include "app/untmain.h"
#include "app/untmain_widgets.h"
#include "app/untyixing.h"
#include "cases/recordbase.h"
#include "common/appdir.h"
#include "engine/kavroex.h"
#include "platform/prompter.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/uifont.h"
#include "testutil.h"
#include "app/programfolder.h"
#include "qtapp.h"
#include "child.h"

namespace fs = std::filesystem;

namespace {

// The planned answer of the 移星换斗 question and how often it was asked.
int plannedTurn = -1;
int asked = 0;
int AskPlanned(TFrmMain&, int current) {
  ++asked;
  EXPECT_GE(current, 0);
  return plannedTurn;
}

class PictureClicks : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    MakeProgramFolder(dir);
    w = std::make_unique<TFrmMain>(TMainContext{&prompter, &uiFont, &store, AppDir()});
    w->show();
    w->AskGongMove = AskPlanned;
    asked = 0;
    // 2024-01-01 12:00, an hour chart on the rotating plate.
    Child<QLineEdit>(*w, "EdtYear")->setText("2024");
    Child<QComboBox>(*w, "cbom")->setCurrentIndex(0);
    Child<QComboBox>(*w, "cbod")->setCurrentIndex(0);
    Child<QComboBox>(*w, "cbos")->setCurrentIndex(12);
    Child<QComboBox>(*w, "cbomin")->setCurrentIndex(0);
    Child<QRadioButton>(*w, "Rdogl")->setChecked(true);
    Child<QComboBox>(*w, "CboPanShi")->setCurrentIndex(0);
    Child<QComboBox>(*w, "CboZhuanFei")->setCurrentIndex(0);
    Child<QPushButton>(*w, "BtnPai")->click();
    ASSERT_TRUE(w->Session().PanValid());
    engine = w->Session().KavroEx();
  }
  void TearDown() override {
    prompter.PlanResult(MsgResult::Yes);
    w->close();
    w.reset();
  }
  // A point inside an outer cell of the square styles.
  int CellX(int c) const { return engine->GridRect.left + (c % 3) * ((engine->GridRect.right - engine->GridRect.left) / 3) + 3; }
  int CellY(int c) const { return engine->GridRect.top + (c / 3) * ((engine->GridRect.bottom - engine->GridRect.top) / 3) + 3; }

  TempDir dir;
  ScriptedPrompter prompter;
  MUiFont uiFont{0, false};
  MRecordBase store;
  std::unique_ptr<TFrmMain> w;
  MKavroEx* engine = nullptr;
};

TEST_F(PictureClicks, PalaceClickShowsItsExplanationAndShadesIt) {
  const QImage before = Child<TImageView>(*w, "ImgKavro")->Image().copy();
  w->ImgKavroMouseDown(Qt::LeftButton, CellX(1), CellY(1));
  EXPECT_EQ(engine->SelGong, 1);
  std::string expected;
  engine->GetGongJieShi(1, expected);
  ASSERT_FALSE(expected.empty());
  // The memo keeps line breaks as "\n".
  for (size_t i; (i = expected.find("\r\n")) != std::string::npos;) expected.erase(i, 1);
  EXPECT_EQ(Child<QPlainTextEdit>(*w, "MeoInfo")->toPlainText().toStdString(), expected);
  EXPECT_NE(Child<TImageView>(*w, "ImgKavro")->Image(), before);  // redrawn with the selection
  EXPECT_EQ(
      WinFromQColor(Child<TImageView>(*w, "ImgKavro")->Image().pixelColor(CellX(1), engine->CellRect(1).bottom - 3)),
      0xF3E3CA);

  // The same palace again clears the selection (code 9) and keeps the text.
  w->ImgKavroMouseDown(Qt::LeftButton, CellX(1), CellY(1));
  EXPECT_EQ(engine->SelGong, -1);
  EXPECT_EQ(Child<QPlainTextEdit>(*w, "MeoInfo")->toPlainText().toStdString(), expected);
  EXPECT_EQ(
      WinFromQColor(Child<TImageView>(*w, "ImgKavro")->Image().pixelColor(CellX(1), engine->CellRect(1).bottom - 3)),
      0xFFFFFFu);
  // Other buttons than the left do nothing.
  w->ImgKavroMouseDown(Qt::RightButton, CellX(0), CellY(0));
  EXPECT_EQ(engine->SelGong, -1);
}

TEST_F(PictureClicks, CentreClickChangesTheStyleAndLeavesTheText) {
  Child<QPlainTextEdit>(*w, "MeoInfo")->setPlainText("x");
  const MKavroEx::TRect g = engine->GridRect;
  const int cw = (g.right - g.left) / 3, ch = (g.bottom - g.top) / 3;
  w->ImgKavroMouseDown(Qt::LeftButton, static_cast<int>(g.left + 1.5 * cw), static_cast<int>(g.top + 1.5 * ch));
  EXPECT_EQ(engine->PicStyle, 1);
  EXPECT_EQ(engine->GridRect.left, 3 * (engine->PicWidth / 30));  // redrawn in style 1
  EXPECT_EQ(Child<QPlainTextEdit>(*w, "MeoInfo")->toPlainText(), "x");
}

TEST_F(PictureClicks, PalaceShiftAskedOnTheButton) {
  const int x = (engine->BtnYiXing.left + engine->BtnYiXing.right) / 2;
  const int y = (engine->BtnYiXing.top + engine->BtnYiXing.bottom) / 2;
  const TPanData cast = engine->Pan;
  // Cancelled: nothing moves, the choice stays.
  plannedTurn = -1;
  const int before = w->Session().GongMove();
  w->ImgKavroMouseDown(Qt::LeftButton, x, y);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(w->Session().GongMove(), before);
  EXPECT_EQ(engine->Pan.yiXing, 0);
  EXPECT_EQ(std::memcmp(&engine->Pan, &cast, sizeof cast), 0);
  // Three palaces counter-clockwise.
  plannedTurn = 10;
  w->ImgKavroMouseDown(Qt::LeftButton, x, y);
  EXPECT_EQ(w->Session().GongMove(), 10);
  EXPECT_EQ(engine->Pan.yiXing, -3);
}

TEST_F(PictureClicks, ZoomRecastsAtTheNewSizeWithinItsBounds) {
  const int size = engine->FontSize;
  ASSERT_LT(size, 25);
  const int width = engine->PicWidth;
  engine->ClickPan(CellX(0), CellY(0));
  w->ZoomPicture(+1);
  EXPECT_EQ(engine->FontSize, size + 1);
  EXPECT_GT(engine->PicWidth, width);
  EXPECT_EQ(Child<TImageView>(*w, "ImgKavro")->Image().width(), engine->PicWidth);
  EXPECT_EQ(engine->SelGong, -1);  // cast again
  EXPECT_EQ(engine->ReadFontSize(), size + 1);
  // At the largest size only the message, and the settings file stays.
  engine->SetFontSize(25);
  ASSERT_TRUE(engine->SaveFontSize());
  const std::string before = ReadFileBytes(dir.File("dat/set.ini"));
  w->ZoomPicture(+1);
  EXPECT_EQ(engine->FontSize, 25);
  EXPECT_EQ(ReadFileBytes(dir.File("dat/set.ini")), before);
  ASSERT_FALSE(prompter.asked().empty());
  EXPECT_EQ(prompter.asked().back().text, "尺寸不合理，星图不能再缩放了！");
}

TEST(YiXingDialog, FifteenChoicesAndTheStartingOne) {
  App();
  TFrmYiXing dlg(nullptr);
  dlg.iGongMove = 9;
  dlg.FormShow();
  ASSERT_EQ(dlg.CboGong->count(), 15);
  EXPECT_EQ(dlg.CboGong->itemText(0), QString::fromUtf8("原位不动"));
  EXPECT_EQ(dlg.CboGong->itemText(3), QString::fromUtf8("顺转 3 宫"));
  EXPECT_EQ(dlg.CboGong->itemText(14), QString::fromUtf8("逆转 7 宫"));
  EXPECT_EQ(dlg.CboGong->currentIndex(), 9);
  dlg.CboGong->setCurrentIndex(4);
  dlg.BitBtn2Click();
  EXPECT_EQ(dlg.iGongMove, 4);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

}  // namespace
