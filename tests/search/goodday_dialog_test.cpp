// The good-day dialogs on the offscreen platform: TFrmSelectPlace,
// TFrmSelectCond and TFrmGoodDay.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "platform/prompter.h"
#include "platform/qt/uifont.h"
#include "search/ui/untgoodday.h"
#include "search/ui/untselectcond.h"
#include "search/ui/untselectplace.h"
#include "testutil.h"
#include "qtapp.h"

using namespace findcond;

namespace {

// Source literals are UTF-8 bytes; decoding them explicitly lets widget text be compared with the
// Chinese labels as QString.
QString U(const char* s) { return QString::fromUtf8(s); }

class DialogTest : public ::testing::Test {
 protected:
  // App() comes first because no widget can be built without the application object. cond.Clear()
  // gives every test an empty condition record.
  DialogTest() : font(0, false) {
    App();
    cond.Clear();
  }
  MUiFont font;
  ScriptedPrompter prompter;
  TFindDayCond cond;
};

// ---- TFrmSelectPlace ----

TEST_F(DialogTest, SelectPlaceShowsAndRewritesTheSet) {
  TPlaceSet set{};
  // Set values 8 and 1 appear on the form as Chk6 and Chk9, as the next expectations show.
  AddToSet(set, 8);
  AddToSet(set, 1);
  TFrmSelectPlace f(font, set);
  f.FormShow();
  EXPECT_EQ(f.windowTitle(), U("落宫选择"));
  EXPECT_TRUE(f.Chk6->isChecked());
  EXPECT_TRUE(f.Chk9->isChecked());
  EXPECT_FALSE(f.Chk1->isChecked());
  // Index 4 has no check box, so any code walking Box() must allow for nullptr.
  EXPECT_EQ(f.Box(4), nullptr);
  f.Chk1->setChecked(true);
  f.Chk6->setChecked(false);
  f.Chk4->setChecked(true);
  // The OK handler rewrites the set from the checked boxes in ascending order. Before it runs, the
  // set is untouched.
  f.BitBtn1Click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  // Grid-cell order: 巽 离 坎.
  EXPECT_EQ(std::vector<int>(set.entry, set.entry + set.count), (std::vector<int>{0, 1, 7}));

  TFrmSelectPlace g(font, set);
  g.FormShow();
  g.ChkAll->setChecked(true);
  // ChkAll checks every box, but reject() never writes back, so the caller's set still has three
  // entries.
  g.ChkAllClick();
  g.reject();  // 取消 keeps the set
  EXPECT_EQ(set.count, 3);
}

// ---- TFrmSelectCond ----

class SelectCondTest : public DialogTest {
 protected:
  std::unique_ptr<TFrmSelectCond> Open() {
    auto f = std::make_unique<TFrmSelectCond>(font, prompter, cond);
    // The hook replaces the palace dialog and pops one queued answer per call. An empty queue
    // answers Rejected. ZeroRecord makes the answer replace the set rather than merge into it.
    f->SelectPlaceHook = [this](TPlaceSet& s) {
      if (places.empty()) return int(QDialog::Rejected);
      ZeroRecord(s);
      for (int c : places.front()) AddToSet(s, c);
      places.erase(places.begin());
      return int(QDialog::Accepted);
    };
    // Every test calls FormShow before reading widgets, because it fills the combos and captions
    // from cond.
    f->FormShow();
    return f;
  }
  // Palace sets the next SelectPlace calls answer with.
  std::vector<std::vector<int>> places;
};

TEST_F(SelectCondTest, ListsTitlesItemsAndTheDeleteRow) {
  auto f = Open();
  EXPECT_EQ(f->windowTitle(), U("选择条件"));
  // Eleven rows: a title row at 0, nine items, and the delete row at 10. CboFu puts its "any"
  // entry at row 10 instead.
  ASSERT_EQ(f->CboXing->count(), 11);
  EXPECT_EQ(f->CboXing->itemText(0), U("【九星】"));
  EXPECT_EQ(f->CboXing->itemText(1), U("天蓬"));
  EXPECT_EQ(f->CboXing->itemText(10), U("---删除条件---"));
  EXPECT_EQ(f->CboFu->itemText(10), U("任意直符"));
  EXPECT_EQ(f->CboShi->itemText(9), U("任意直使"));
  EXPECT_EQ(f->CboMen->itemText(8), U("景门"));
  EXPECT_EQ(f->CboTianShen->itemText(5), U("白虎"));
  EXPECT_EQ(f->ChkJi->count(), 27);
  EXPECT_EQ(f->ChkXiong->count(), 28);
  // Every pattern fills its cell of the list, the first row from the top
  // edge down, so no check box is cut.
  f->show();
  // The dialog must be shown so the lists are laid out and visualItemRect returns real geometry.
  for (QListWidget* l : {f->ChkJi, f->ChkXiong})
    for (int i : {0, 1}) {
      const QRect r = l->visualItemRect(l->item(i));
      EXPECT_EQ(r.size(), l->gridSize()) << l->objectName().toStdString() << i;
      EXPECT_GE(r.top(), 0);
    }
  f->hide();
  EXPECT_TRUE(f->RdoApart->isChecked());
  EXPECT_FALSE(f->BtoSamePos->isEnabled());
  EXPECT_EQ(f->BtoXing->text(), U("落宫选择"));
  EXPECT_EQ(f->BtoRiGan->text(), U("日干落宫"));
}

TEST_F(SelectCondTest, SameModeTogglesItems) {
  auto f = Open();
  f->RdoSame->setChecked(true);
  // Argument 0 selects the same-palace mode and sets cond.sameGong to 1. Argument 1, used below,
  // goes back to the apart mode.
  f->RdoSamePosClick(0);
  EXPECT_EQ(cond.sameGong, 1);
  EXPECT_TRUE(f->BtoSamePos->isEnabled());
  EXPECT_EQ(f->BtoXing->text(), U("星神"));
  // Rows are one-based and stored as row minus one. Rows 1 and 6 go in as 0 and 5, and clicking
  // row 1 again removes 0, leaving {5}.
  f->CboGroupClick(kXing, 1);  // 天蓬
  f->CboGroupClick(kXing, 6);  // 天心
  EXPECT_EQ(f->BtoXing->text(), U("天蓬-天心"));
  f->CboGroupClick(kXing, 1);
  EXPECT_EQ(std::vector<int>(cond.sameItems[kXing].entry, cond.sameItems[kXing].entry + cond.sameItems[kXing].count),
            std::vector<int>{5});
  EXPECT_EQ(f->BtoXing->text(), U("天心"));
  // The day stem toggles; the common palaces come from the palace dialog.
  f->BtoRiGanClick();
  EXPECT_EQ(cond.dayStemIn, 1);
  EXPECT_EQ(f->BtoRiGan->text(), U("日干入宫"));
  f->BtoRiGanClick();
  EXPECT_EQ(f->BtoRiGan->text(), U("日干"));
  // One queued answer. The caption lists its palaces in the order they were answered, joined by
  // "-".
  places = {{7, 2}};
  f->BtoSamePosClick();
  EXPECT_EQ(f->BtoSamePos->text(), U("星神落：坎-坤"));
  // Group buttons do nothing in this mode.
  f->BtoGroupClick(kXing);
  EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(SelectCondTest, TheTenthDutyStarFindsNoRoom) {
  auto f = Open();
  f->RdoSamePosClick(0);
  // Rows 1 to 9 fill the set to nine entries, so row 10 ("any") is refused. After row 1 is taken
  // out, row 10 fits and the count is nine again.
  for (int row = 1; row <= 10; ++row) f->CboGroupClick(kFu, row);
  EXPECT_EQ(cond.sameItems[kFu].count, 9);
  EXPECT_FALSE(InSet(cond.sameItems[kFu], kAnyFu));
  // A chosen one can still be taken out, and then "any" goes in.
  f->CboGroupClick(kFu, 1);
  f->CboGroupClick(kFu, 10);
  EXPECT_TRUE(InSet(cond.sameItems[kFu], kAnyFu));
  EXPECT_EQ(cond.sameItems[kFu].count, 9);
}

TEST_F(SelectCondTest, ApartModeCaptionsAndGroupButtons) {
  auto f = Open();
  // The title row or the delete row: no item to give palaces to.
  for (int row : {0, 10}) {
    prompter.Clear();
    f->CboXing->setCurrentIndex(row);
    f->BtoGroupClick(kXing);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text, "请选择一个星神！");
    EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::None);
  }
  // Two answers are queued, the first for 天蓬 and the second for 天心. The caption joins items with
  // "。".
  places = {{7, 2}, {1}};
  f->CboXing->setCurrentIndex(1);
  // In the apart mode a combo click only selects, so the first answer is still queued for the
  // button.
  f->CboGroupClick(kXing, 1);  // selects only
  f->BtoGroupClick(kXing);
  f->CboXing->setCurrentIndex(6);
  f->BtoGroupClick(kXing);
  EXPECT_EQ(f->BtoXing->text(), U("天蓬:坎-坤。天心:离"));
  EXPECT_TRUE(cond.sameItems[kXing].count == 0);
  places = {{0, 8}};
  f->BtoRiGanClick();
  EXPECT_EQ(f->BtoRiGan->text(), U("日干落：巽-乾"));
  // Shown again, the combo points at the last item with palaces.
  f->ShowApart();
  EXPECT_EQ(f->CboXing->currentIndex(), 6);
  // Switching the mode keeps both modes' sets.
  f->RdoSamePosClick(0);
  f->CboGroupClick(kMen, 2);
  f->RdoSamePosClick(1);
  EXPECT_EQ(f->BtoXing->text(), U("天蓬:坎-坤。天心:离"));
  f->RdoSamePosClick(0);
  EXPECT_EQ(f->BtoMen->text(), U("死门"));
}

TEST_F(SelectCondTest, DeleteRowAndClearAll) {
  auto f = Open();
  // Palaces are put straight into cond, and ShowApart rebuilds the captions from it.
  AddToSet(*cond.ApartSet(kMen, 0), 7);
  AddToSet(*cond.ApartSet(kMen, 4), 1);
  f->ShowApart();
  // The planned answer goes to the next prompt. No leaves every 八门 palace set as it was.
  prompter.PlanResult(MsgResult::No);
  f->CboGroupClick(kMen, 9);
  ASSERT_EQ(prompter.asked().size(), 1u);
  EXPECT_EQ(prompter.asked()[0].text, "确定要删除：【八门】，所有落宫选择吗？");
  EXPECT_EQ(prompter.asked()[0].caption, "提醒");
  EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::Information);
  EXPECT_EQ(cond.ApartSet(kMen, 4)->count, 1);
  prompter.PlanResult(MsgResult::Yes);
  f->CboGroupClick(kMen, 9);
  EXPECT_EQ(cond.ApartSet(kMen, 0)->count, 0);
  EXPECT_EQ(cond.ApartSet(kMen, 4)->count, 0);
  EXPECT_EQ(f->BtoMen->text(), U("落宫选择"));

  f->RdoSamePosClick(0);
  f->CboGroupClick(kTianYi, 3);
  prompter.PlanResult(MsgResult::Yes);
  // In the same mode the delete row clears sameItems, and the prompt names 星神 rather than 落宫.
  f->CboGroupClick(kTianYi, 10);
  EXPECT_EQ(prompter.LastText(), "确定要删除：【天仪】，所有星神选择吗？");
  EXPECT_EQ(cond.sameItems[kTianYi].count, 0);
  EXPECT_EQ(f->BtoTianYi->text(), U("星神"));

  // Non-zero method and longitude prove Button1Click clears the whole record, which is then
  // compared byte by byte with a fresh Clear(). It also returns the form to the apart mode.
  cond.method = 2;
  cond.longitude = 100;
  prompter.PlanResult(MsgResult::Yes);
  f->Button1Click();
  EXPECT_EQ(prompter.LastText(), "确定要删除所有已经选择的查找条件吗？");
  TFindDayCond zero;
  zero.Clear();
  EXPECT_EQ(std::memcmp(&cond, &zero, sizeof cond), 0);
  EXPECT_TRUE(f->RdoApart->isChecked());
}

TEST_F(SelectCondTest, OkChecksTheCommonPalaceAndCollects) {
  // Preloaded so FormShow must check ChkJi row 26 and ChkMenPo from cond.
  cond.goodPatterns[0] = 26;
  cond.goodCount = 1;
  cond.noMenPo = 1;
  auto f = Open();
  EXPECT_EQ(f->ChkJi->item(26)->checkState(), Qt::Checked);
  EXPECT_TRUE(f->ChkMenPo->isChecked());
  f->RdoSame->setChecked(true);
  f->RdoSamePosClick(0);
  // The same mode with no common palace is refused and the dialog is not accepted.
  f->BitBtn1Click();
  EXPECT_EQ(prompter.LastText(), "共同落宫至少选择一个！");
  EXPECT_NE(f->result(), QDialog::Accepted);
  // The OK handler reads cond.commonPalaces at click time, so one palace added directly passes the
  // check.
  AddToSet(cond.commonPalaces, 3);
  f->ChkXiongAll->setChecked(true);
  f->ChkXiongAllClick();
  f->ChkJi->item(26)->setCheckState(Qt::Unchecked);
  f->ChkJi->item(4)->setCheckState(Qt::Checked);
  f->ChkJi->item(2)->setCheckState(Qt::Checked);
  f->ChkWuShi->setChecked(true);
  f->ChkMenPo->setChecked(false);
  f->BitBtn1Click();
  EXPECT_EQ(f->result(), QDialog::Accepted);
  EXPECT_EQ(cond.sameGong, 1);
  // Good patterns are collected by list row in ascending order, and the unchecked row 26 is
  // dropped. Checking ChkXiongAll puts all 28 rows in, ending with 27.
  EXPECT_EQ(std::vector<int>(cond.goodPatterns, cond.goodPatterns + cond.goodCount), (std::vector<int>{2, 4}));
  EXPECT_EQ(cond.badCount, 28);
  EXPECT_EQ(cond.badPatterns[27], 27);
  EXPECT_EQ(cond.noWuBuYu, 1);
  EXPECT_EQ(cond.noMenPo, 0);
}

TEST_F(SelectCondTest, HelpText) {
  auto f = Open();
  std::string shown;
  // The hook captures the text instead of opening a window.
  f->ShowTextHook = [&](const std::string& t) { shown = t; };
  f->BtnHelpClick();
  EXPECT_EQ(shown, TFrmSelectCond::HelpText());
  // rfind with position 0 is a starts-with test. Lines end with \r\n.
  EXPECT_EQ(shown.rfind("奇门择日分成两种查找模式，以下是说明。\r\n==========星神不同宫模式==========\r\n\r\n", 0), 0u);
  EXPECT_NE(shown.find("4：点击一个星神确定选择，再次点击取消选择。\r\n==============================\r\n其他使用说明：\r\n"),
            std::string::npos);
}

// ---- TFrmGoodDay ----

class GoodDayTest : public DialogTest {
 protected:
  GoodDayTest() {
    cond.start = {2024, 2, 10};
    cond.end = {2024, 3, 1};
    cond.longitude = 120;
  }
  std::unique_ptr<TFrmGoodDay> Open() {
    auto f = std::make_unique<TFrmGoodDay>(font, prompter, cond, list);
    // Settings go to the temporary directory, so the search reads and writes no shared file.
    f->FindDay.SettingsFile = dir.File("set.ini");
    // Returning false aborts BtoSearchClick before any search, which leaves list empty.
    f->SelectCondHook = [this](TFindDayCond&) { return conditionsOk; };
    f->FormShow();
    return f;
  }
  // Years are typed as edit text. Month and day are zero-based combo indexes, hence the minus one.
  void Range(TFrmGoodDay& f, const char* y1, int m1, int d1, const char* y2, int m2, int d2) {
    f.CboY1->setEditText(U(y1));
    f.CboM1->setCurrentIndex(m1 - 1);
    f.CboD1->setCurrentIndex(d1 - 1);
    f.CboY2->setEditText(U(y2));
    f.CboM2->setCurrentIndex(m2 - 1);
    f.CboD2->setCurrentIndex(d2 - 1);
  }

  TempDir dir;
  std::vector<std::string> list;
  bool conditionsOk = true;
};

TEST_F(GoodDayTest, ShowsTheRangeAndThePreviousResult) {
  // Stored years use astronomical numbering, so -119 shows as -120. The year combo spans 50 years
  // before the shown year and 49 after: -170 to -71.
  cond.start.year = -119;
  list = {"共计算12个奇门盘，符合条件的有1个，占比8.33％", "1：2024-2-10 8:0(正月初一日辰时)星期六"};
  auto f = Open();
  EXPECT_EQ(f->windowTitle(), U("吉日查找"));
  EXPECT_EQ(f->CboY1->currentText(), "-120");
  EXPECT_EQ(f->CboY1->count(), 100);
  EXPECT_EQ(f->CboY1->itemText(0), "-170");
  EXPECT_EQ(f->CboY1->itemText(50), "-120");
  EXPECT_EQ(f->CboY1->itemText(99), "-71");
  EXPECT_EQ(f->CboY2->currentText(), "2024");
  EXPECT_EQ(f->CboM1->currentIndex(), 1);
  EXPECT_EQ(f->CboD1->currentIndex(), 9);
  EXPECT_EQ(f->CboM2->currentText(), U("3月"));
  EXPECT_EQ(f->CboD2->currentText(), U("1日"));
  ASSERT_EQ(f->LstDate->count(), 2);
  EXPECT_EQ(f->LstDate->item(1)->text(), U("1：2024-2-10 8:0(正月初一日辰时)星期六"));
  EXPECT_EQ(f->LstDate->toolTip(), U("双击排盘"));
  EXPECT_GT(f->ItemHeight, 0);
}

TEST_F(GoodDayTest, CheckRange) {
  auto f = Open();
  const char* startYear =
      "开始年份必须在-4713到9999年之间，并且没有公元0年\r\n注意：公元前用负数，比如公元前120年，就输入-120";
  const char* endYear =
      "结束年份必须在-4713到9999年之间，并且没有公元0年\r\n注意：公元前用负数，比如公元前120年，就输入-120";
  struct Case {
    const char* y1;
    int m1, d1;
    const char* y2;
    int m2, d2;
    const char* message;  // nullptr: accepted
  } cases[] = {
      {"0", 1, 1, "2024", 1, 1, startYear},
      {"10000", 1, 1, "2024", 1, 1, startYear},
      {"abc", 1, 1, "2024", 1, 1, startYear},
      {"2024", 2, 30, "2024", 3, 1, "不存在这个开始公历日期！"},
      {"2024", 2, 1, "-4714", 3, 1, endYear},
      {"2024", 2, 1, "2024", 4, 31, "不存在这个结束公历日期！"},
      {"2024", 2, 1, "2024", 2, 1, "结束日期必须在开始日期后面的3年内！"},
      {"2024", 2, 2, "2024", 2, 1, "结束日期必须在开始日期后面的3年内！"},
      {"2024", 1, 1, "2027", 1, 6, "结束日期必须在开始日期后面的3年内！"},  // 1101 days
      {"2024", 1, 1, "2027", 1, 5, nullptr},                                 // 1100 days
      {"-120", 3, 1, "-120", 3, 2, nullptr},
  };
  // The prompter is cleared per case so asked() holds only that case's message.
  for (const Case& c : cases) {
    prompter.Clear();
    Range(*f, c.y1, c.m1, c.d1, c.y2, c.m2, c.d2);
    // On success CheckRange also stores the range into cond. That is why the last accepted case,
    // -120-3-1 to -120-3-2, is what cond holds afterwards.
    const bool ok = f->CheckRange();
    EXPECT_EQ(ok, c.message == nullptr) << c.y1 << "-" << c.m1 << "-" << c.d1 << " " << c.y2;
    if (!c.message) {
      EXPECT_TRUE(prompter.asked().empty());
      continue;
    }
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text, c.message);
    // Pointer comparison works because each case refers to one of the two message variables.
    const bool yearBox = c.message == startYear || c.message == endYear;
    EXPECT_EQ(prompter.asked()[0].caption, yearBox ? "年份错误" : "");
    EXPECT_EQ(prompter.asked()[0].icon, yearBox ? MsgIcon::Warning : MsgIcon::None);
  }
  // -120 is stored as the astronomical -119.
  EXPECT_EQ(cond.start.year, -119);
  EXPECT_EQ(cond.end.day, 2);
}

TEST_F(GoodDayTest, SearchFillsTheListAndDoubleClickPicks) {
  auto f = Open();
  // Two-hour steps over one day give 12 charts, so the list has a summary line plus 12 hits.
  Range(*f, "2024", 2, 10, "2024", 2, 11);
  conditionsOk = false;
  f->BtoSearchClick();
  EXPECT_TRUE(list.empty());
  conditionsOk = true;
  f->BtoSearchClick();
  ASSERT_EQ(list.size(), 13u);
  ASSERT_EQ(f->LstDate->count(), 13);
  EXPECT_EQ(f->LstDate->item(0)->text(), U("共计算12个奇门盘，符合条件的有12个，占比100.00％"));
  EXPECT_TRUE(f->BtoSearch->isEnabled());
  EXPECT_EQ(f->ProgressBar->value(), 12);

  // The summary line picks nothing.
  f->LstDate->setCurrentRow(0);
  f->LstDateDblClick();
  EXPECT_NE(f->result(), QDialog::Accepted);
  // Row 5 is the fifth hit: (5 − 1) × 2 hours after midnight gives 8:00.
  f->LstDate->setCurrentRow(5);
  f->LstDateDblClick();
  EXPECT_EQ(f->result(), QDialog::Accepted);
  EXPECT_EQ(f->PickedTime, (TDateRec{2024, 2, 10, 8, 0}));
}

TEST_F(GoodDayTest, FailedSearchShowsItsErrorAndKeepsThePartialList) {
  cond.method = 1;
  auto f = Open();
  list = {"old"};
  // ShowCond redisplays the old list. When the search fails, the vector holds the partial 13 lines
  // but the widget keeps showing "old".
  f->ShowCond();
  Range(*f, "2200", 12, 31, "2201", 1, 2);
  f->BtoSearchClick();
  EXPECT_EQ(prompter.LastText(), "置闰法起局只能用于1600-2200年。");
  EXPECT_EQ(list.size(), 13u);
  ASSERT_EQ(f->LstDate->count(), 1);
  EXPECT_EQ(f->LstDate->item(0)->text(), "old");
}

TEST_F(GoodDayTest, ParseResult) {
  TDateRec m{};
  EXPECT_FALSE(TFrmGoodDay::ParseResult("共计算12个奇门盘，符合条件的有12个，占比100.00％", m));
  ASSERT_TRUE(TFrmGoodDay::ParseResult("12：2024-2-10 8:0(正月初一日辰时)星期六", m));
  EXPECT_EQ(m, (TDateRec{2024, 2, 10, 8, 0}));
  // The displayed year -120 parses back to the stored -119.
  ASSERT_TRUE(TFrmGoodDay::ParseResult("3：-120-3-1 22:0(正月十二日亥时)星期三", m));
  EXPECT_EQ(m, (TDateRec{-119, 3, 1, 22, 0}));
  ASSERT_TRUE(TFrmGoodDay::ParseResult("x-y-z w:v(", m));
  EXPECT_EQ(m, (TDateRec{1, 1, 1, 1, 0}));
}

TEST_F(GoodDayTest, TodayButton) {
  auto f = Open();
  // A flat button showing a picture, not a caption.
  EXPECT_TRUE(f->SbtoNow1->autoRaise());
  EXPECT_FALSE(f->SbtoNow1->icon().isNull());
  EXPECT_EQ(f->SbtoNow1->toolButtonStyle(), Qt::ToolButtonIconOnly);
  EXPECT_TRUE(f->SbtoNow1->text().isEmpty());
  EXPECT_EQ(f->SbtoNow1->toolTip(), QString::fromUtf8("现在时间"));
  // The injected clock makes the test independent of the real date: 2025-7-31 gives month index 6
  // and day index 30.
  f->Today = [] { return TDayDate{2025, 7, 31}; };
  f->SbtoNow1Click();
  EXPECT_EQ(f->CboY1->currentText(), "2025");
  EXPECT_EQ(f->CboM1->currentIndex(), 6);
  EXPECT_EQ(f->CboD1->currentIndex(), 30);
}

}  // namespace
