// The chart-search condition dialog TFrmKvCond on the offscreen platform.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>

#include "platform/prompter.h"
#include "search/ui/untkvcond.h"
#include "testutil.h"
#include "qtapp.h"

using namespace kvcond;

namespace {

class KvCondDialogTest : public ::testing::Test {
 protected:
  KvCondDialogTest() {
    App();
    cond.Clear();
  }
  std::unique_ptr<TFrmKvCond> Open() {
    auto f = std::make_unique<TFrmKvCond>(prompter);
    f->Cond = &cond;
    f->FormShow();
    return f;
  }
  std::vector<QTableWidget*> Grids(TFrmKvCond& f) { return {f.GrdShenYin, f.GrdXing, f.GrdTianYi, f.GrdMen, f.GrdDiYi}; }

  ScriptedPrompter prompter;
  TKvCond cond;
};

TEST_F(KvCondDialogTest, NeverEditedRecordShowsZeros) {
  auto f = Open();
  EXPECT_EQ(f->windowTitle(), QString::fromUtf8("查找条件"));
  EXPECT_EQ(f->font().family(), QString::fromUtf8("宋体"));
  for (QTableWidget* g : Grids(*f))
    for (int c = 0; c < g->columnCount(); ++c) EXPECT_EQ(TFrmKvCond::CellText(g, c), "0");
  for (QListWidget* l : {f->ChkFuShi, f->ChkJiGe, f->ChkXiongGe})
    for (int i = 0; i < l->count(); ++i) EXPECT_EQ(l->item(i)->checkState(), Qt::Unchecked);
  EXPECT_TRUE(f->RdoPart->isChecked());
  EXPECT_EQ(f->LedtFuGong->text(), "0");
  // Header rows and lists.
  EXPECT_EQ(f->GrdShenYin->item(0, 4)->text(), QString::fromUtf8("白虎"));
  EXPECT_EQ(f->GrdXing->item(0, 0)->text(), QString::fromUtf8("天英"));
  EXPECT_EQ(f->GrdTianYi->item(0, 8)->text(), QString::fromUtf8("癸"));
  EXPECT_EQ(f->GrdMen->item(0, 5)->text(), QString::fromUtf8("开门"));
  EXPECT_EQ(f->ChkFuShi->item(5)->text(), QString::fromUtf8("天禽、死门"));
  ASSERT_EQ(f->ChkJiGe->count(), 27);
  EXPECT_EQ(f->ChkJiGe->item(26)->text(), QString::fromUtf8("鬼假"));
  ASSERT_EQ(f->ChkXiongGe->count(), 28);
  EXPECT_EQ(f->ChkXiongGe->item(27)->text(), QString::fromUtf8("地网遮蔽"));
  // Every item fills its cell, the first row from the top edge down, so no
  // check box is cut.
  f->show();
  for (QListWidget* l : {f->ChkFuShi, f->ChkJiGe, f->ChkXiongGe})
    for (int i : {0, 1}) {
      const QRect r = l->visualItemRect(l->item(i));
      EXPECT_EQ(r.size(), l->gridSize()) << l->objectName().toStdString() << i;
      EXPECT_GE(r.top(), 0);
    }
  f->hide();
}

TEST_F(KvCondDialogTest, ShowsAndCollectsEveryCell) {
  cond[kAll] = 1;
  cond[kShen + 2] = 9;
  cond[kShenAll] = 1;
  cond[kXing + 5] = 5;
  cond[kTianYi + 8] = 10;
  cond[kMen + 7] = 3;
  cond[kMenAll] = 1;
  cond[kDiYi + 0] = 6;
  cond[kFuShi + 3] = 1;
  cond[kFuGong] = 10;
  cond[kShiGong] = 5;
  cond[kJiGe + 26] = 1;
  cond[kJiGe + 0] = 1;
  cond[kJiAll] = 1;
  cond[kXiongGe + 27] = 1;
  cond[kXiongAll] = 1;
  auto f = Open();
  EXPECT_EQ(TFrmKvCond::CellText(f->GrdShenYin, 2), "9");
  EXPECT_TRUE(f->ChkShenYinAll->isChecked());
  EXPECT_EQ(f->ChkFuShi->item(3)->checkState(), Qt::Checked);
  EXPECT_TRUE(f->RdoAll->isChecked());
  EXPECT_EQ(f->LedtShiGong->text(), "5");

  TKvCond got;
  got.Clear();
  f->Cond = &got;
  ASSERT_TRUE(f->GetCond());
  TKvCond want = cond;
  want[kShenCount] = 1;
  want[kXingCount] = 1;
  want[kTianYiCount] = 1;
  want[kMenCount] = 1;
  want[kDiYiCount] = 1;
  want[kFuShiCount] = 1;
  want[kFuShiUsed] = 1;
  want[kJiCount] = 2;
  want[kXiongCount] = 1;
  for (int i = 0; i < kSize; ++i) EXPECT_EQ(got[i], want[i]) << "cell " << i;
  EXPECT_TRUE(prompter.asked().empty());
  f->BtoSearchClick();
  EXPECT_EQ(f->result(), QDialog::Accepted);
}

TEST_F(KvCondDialogTest, BadCellsGiveTheirGroupsMessage) {
  const char* shen = "神盘落宫输入错误，宫数在1－9，5宫请输入2";
  const char* men = "八门落宫输入错误，宫数在1－9，5宫请输入2";
  struct Case {
    int grid;  // index into Grids, or 5 / 6 for the two duty edits
    const char* text;
    const char* message;  // nullptr: accepted
  } cases[] = {
      {0, "", shen},  {0, "a", shen}, {0, "-1", shen}, {0, "11", shen}, {0, "5", shen}, {0, "10", nullptr},
      {1, "x", "九星落宫输入错误，宫数在1－9"},          {1, "5", nullptr},
      {2, "12", "天盘奇仪落宫输入错误，宫数在1－9"},     {2, "5", nullptr},
      {3, "5", men},  {3, " 7 ", nullptr},
      {4, "-1", "地盘奇仪落宫输入错误，宫数在1－9"},     {4, "5", nullptr},
      {5, "", "直符落宫输入错误，宫数在1－9"},           {5, "5", nullptr}, {5, "10", nullptr},
      {6, "11", "直使落宫输入错误，宫数在1－9"},         {6, "5", nullptr},
  };
  for (const Case& c : cases) {
    prompter.Clear();
    cond.Clear();
    auto f = Open();
    if (c.grid < 5)
      TFrmKvCond::SetCellText(Grids(*f)[c.grid], 1, QString::fromUtf8(c.text));
    else
      (c.grid == 5 ? f->LedtFuGong : f->LedtShiGong)->setText(QString::fromUtf8(c.text));
    f->BtoSearchClick();
    if (!c.message) {
      EXPECT_TRUE(prompter.asked().empty()) << c.grid << " " << c.text;
      EXPECT_EQ(f->result(), QDialog::Accepted);
      continue;
    }
    ASSERT_EQ(prompter.asked().size(), 1u) << c.grid << " " << c.text;
    EXPECT_EQ(prompter.asked()[0].text, c.message);
    EXPECT_EQ(prompter.asked()[0].caption, "输入错误");
    EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::Error);
    EXPECT_NE(f->result(), QDialog::Accepted);
  }
}

TEST_F(KvCondDialogTest, FailedDoorCellLeavesTheEarlierGroupsWritten) {
  auto f = Open();
  TFrmKvCond::SetCellText(f->GrdShenYin, 0, "1");
  TFrmKvCond::SetCellText(f->GrdXing, 8, "9");
  TFrmKvCond::SetCellText(f->GrdTianYi, 4, "2");
  TFrmKvCond::SetCellText(f->GrdMen, 0, "6");
  TFrmKvCond::SetCellText(f->GrdMen, 1, "7");
  TFrmKvCond::SetCellText(f->GrdMen, 2, "x");
  TFrmKvCond::SetCellText(f->GrdMen, 3, "8");
  TFrmKvCond::SetCellText(f->GrdDiYi, 0, "4");
  EXPECT_FALSE(f->GetCond());
  EXPECT_EQ(cond[kShen], 1);
  EXPECT_EQ(cond[kShenCount], 1);
  EXPECT_EQ(cond[kXing + 8], 9);
  EXPECT_EQ(cond[kTianYi + 4], 2);
  EXPECT_EQ(cond[kMen], 6);
  EXPECT_EQ(cond[kMen + 1], 7);
  EXPECT_EQ(cond[kMen + 3], 0);
  EXPECT_EQ(cond[kMenCount], 2);
  EXPECT_EQ(cond[kDiYi], 0);
}

TEST_F(KvCondDialogTest, ClearAsksAndOnlyTheFormChanges) {
  cond[kXing + 1] = 1;
  cond[kJiGe + 3] = 1;
  cond[kAll] = 1;
  const TKvCond before = cond;
  auto f = Open();
  prompter.PlanResult(MsgResult::No);
  f->BtoClearClick();
  ASSERT_EQ(prompter.asked().size(), 1u);
  EXPECT_EQ(prompter.asked()[0].text, "这将清除已输入信息,设置为默认值");
  EXPECT_EQ(prompter.asked()[0].caption, "注意");
  EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::Warning);
  EXPECT_EQ(prompter.asked()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(TFrmKvCond::CellText(f->GrdXing, 1), "1");
  prompter.PlanResult(MsgResult::Yes);
  f->BtoClearClick();
  EXPECT_EQ(TFrmKvCond::CellText(f->GrdXing, 1), "0");
  EXPECT_EQ(f->ChkJiGe->item(3)->checkState(), Qt::Unchecked);
  EXPECT_TRUE(f->RdoPart->isChecked());
  f->reject();
  EXPECT_EQ(std::memcmp(&cond, &before, sizeof cond), 0);
}

}  // namespace
