// The perpetual calendar window TFrmWnl on the offscreen platform.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "calendar/ui/untwnl.h"
#include "platform/prompter.h"
#include "platform/qt/uifont.h"
#include "testutil.h"
#include "qtapp.h"

namespace {

// Converts UTF-8 literals so they can be compared with widget texts.
QString U(const char* s) { return QString::fromUtf8(s); }

TDateRec D(int y, int m, int d, int h = 12, int mi = 0) {
  return TDateRec{static_cast<int16_t>(y), static_cast<int16_t>(m), static_cast<int16_t>(d),
                  static_cast<int16_t>(h), static_cast<int16_t>(mi)};
}

// Design cell of the grid.
constexpr int kCellW = 72;
// The picture is 7 by 7 cells, a header row above six week rows, at font step 0.
constexpr int kCellH = 54;

// Each test gets a fresh window. The ScriptedPrompter records message boxes instead of showing
// them. App() must run before the widget is built. Because w is a QPointer, it becomes null if the
// window deletes itself, and TearDown then deletes nullptr, which does nothing.
class WnlWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    w = new TFrmWnl(font, prompter);
  }
  void TearDown() override { delete w.data(); }

  // Sends the press straight to Img with its local and global positions, so the window need not be
  // shown.
  void Press(Qt::MouseButton button, int x, int y) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, y), w->Img->mapToGlobal(QPointF(x, y)),
                  button, button, Qt::NoModifier);
    QApplication::sendEvent(w->Img, &e);
  }
  // The middle of a grid cell below the header (0..41).
  void Click(int cell) { Press(Qt::LeftButton, (cell % 7) * kCellW + kCellW / 2, (cell / 7 + 1) * kCellH + kCellH / 2); }
  // Return in the year field is the path that commits a typed year.
  void Enter() {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w->EdtYear, &e);
  }
  QColor Pixel(int x, int y) const { return w->Img->Image().pixelColor(x, y); }

  MUiFont font{0, false};
  ScriptedPrompter prompter;
  QPointer<TFrmWnl> w;
};

}  // namespace

TEST_F(WnlWindow, SetDateShowsTheMonthThePillarsAndTheEras) {
  EXPECT_EQ(w->windowTitle(), U("墨衡万年历"));
  w->SetDate(D(2024, 2, 4, 16, 27));
  // A valid date raises no box.
  EXPECT_TRUE(prompter.asked().empty()) << prompter.LastText();
  EXPECT_EQ(w->LabShow->text(), U("2024年2月"));
  EXPECT_EQ(w->MeoGanZhi->toPlainText(), U("甲辰年\n丙寅月\n戊戌日\n庚申时"));
  EXPECT_EQ(w->MeoTitle->toPlainText(), U("[当代] 中国  公历纪元2024年  【龙年】"));
  EXPECT_EQ(w->MeoJie->toPlainText(), U("立春:4日16时27分\n\n雨水:19日12时13分\n\n"));
  EXPECT_EQ(w->EdtYear->text(), U("2024"));
  EXPECT_EQ(w->UpYear->Position(), 2024);
  EXPECT_EQ(w->CboM->currentText(), U("2月"));
  EXPECT_EQ(w->CboD->currentText(), U("4日"));
  EXPECT_EQ(w->CboH->currentText(), U("16时"));
  EXPECT_EQ(w->CboMinute->currentText(), U("27分"));
  ASSERT_EQ(w->CboMinute->count(), 60);

  // The picture: the grid on its background, the 4th (a Sunday, last
  // column of the first row) framed in red, the Saturday beside it not.
  const QImage& img = w->Img->Image();
  ASSERT_EQ(img.size(), QSize(7 * kCellW, 7 * kCellH));
  // Inside a cell the background is pale yellow. x = kCellW falls on a black grid line. The 4th is
  // cell 3+3 = 6, the last column, so its frame is red, while column 5 is not.
  EXPECT_EQ(Pixel(5, kCellH + 5), QColor(0xFF, 0xFF, 0xC8));
  EXPECT_EQ(Pixel(kCellW, kCellH + 5), QColor(Qt::black));
  EXPECT_EQ(Pixel(6 * kCellW + 2, kCellH + kCellH / 2), QColor(Qt::red));
  EXPECT_EQ(Pixel(5 * kCellW + 2, kCellH + kCellH / 2), QColor(0xFF, 0xFF, 0xC8));
}

TEST_F(WnlWindow, SetDateTakesShownYearsAndMendsTheDay) {
  w->SetDate(D(2023, 2, 30, 8, 0));
  // A February 30th is not refused by SetDate: the day lands on the 15th, index 14, keeping the
  // hour.
  EXPECT_EQ(w->CboD->currentIndex(), 14);  // the 15th
  EXPECT_EQ(w->Selected(), D(2023, 2, 15, 8, 0));

  w->SetDate(D(-1, 6, 15));  // 1 BC
  EXPECT_EQ(w->EdtYear->text(), U("-1"));
  // The edit shows the shown year -1, while UpYear and Selected carry astronomical 0.
  EXPECT_EQ(w->UpYear->Position(), 0);
  EXPECT_EQ(w->Selected().Year, 0);
  EXPECT_EQ(w->LabShow->text(), U("-1年6月"));
  EXPECT_EQ(w->MeoTitle->toPlainText(), U("[西汉] 哀帝 刘欣 元寿2年  【猴年】"));

  // A day inside the reform gap moves to the 15th without a box.
  w->SetDate(D(1582, 10, 10));  // inside the reform's gap
  EXPECT_EQ(w->Selected(), D(1582, 10, 15));
  EXPECT_TRUE(prompter.asked().empty()) << prompter.LastText();
}

TEST_F(WnlWindow, RefusesYearsOutOfRange) {
  w->SetDate(D(2024, 5, 1));
  const QImage before = w->Img->Image();
  for (const char* text : {"0", "10000", "-4714", "abc", ""}) {
    prompter.Clear();
    w->EdtYear->setText(U(text));
    // A bad year is only noticed when another control changes. Toggling between rows 3 and 4
    // guarantees a real index change, since setting the current index again emits no signal.
    w->CboH->setCurrentIndex(w->CboH->currentIndex() == 3 ? 4 : 3);
    ASSERT_EQ(prompter.asked().size(), 1u) << text;
    EXPECT_EQ(prompter.asked()[0].text, "年份在-4713 到 9999年之间，并且没有公元0年");
    EXPECT_EQ(prompter.asked()[0].caption, "年份不对");
    EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::Error);
    // The box belongs to the calendar, so it opens above it.
    EXPECT_EQ(prompter.asked()[0].owner, w.data());
    EXPECT_EQ(w->LabShow->text(), U("2024年5月")) << text;
    // The refused redraw leaves the picture exactly as before.
    EXPECT_EQ(w->Img->Image(), before) << text;
  }
  prompter.Clear();
  w->EdtYear->setText("-4713");
  w->CboM->setCurrentIndex(0);
  EXPECT_EQ(w->LabShow->text(), U("-4713年1月"));
  // Shown -4713 is astronomical -4712 in UpYear.
  EXPECT_EQ(w->UpYear->Position(), -4712);
  w->EdtYear->setText("9999");
  w->CboM->setCurrentIndex(11);
  EXPECT_EQ(w->LabShow->text(), U("9999年12月"));
  EXPECT_TRUE(prompter.asked().empty()) << prompter.LastText();
}

TEST_F(WnlWindow, RefusesDatesThatDoNotExist) {
  w->SetDate(D(2023, 1, 31));
  const QImage before = w->Img->Image();
  // Moving from January 31st to February makes a day that does not exist; the box appears and the
  // selection keeps January 31st.
  w->CboM->setCurrentIndex(1);  // February has no 31st
  ASSERT_EQ(prompter.asked().size(), 1u);
  EXPECT_EQ(prompter.asked()[0].text, "不存在这个日期，请重新输入！");
  EXPECT_EQ(prompter.asked()[0].caption, "日期不对");
  EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::Information);
  EXPECT_EQ(prompter.asked()[0].owner, w.data());
  EXPECT_EQ(w->LabShow->text(), U("2023年1月"));
  EXPECT_EQ(w->Img->Image(), before);
  EXPECT_EQ(w->Selected(), D(2023, 1, 31));

  prompter.Clear();
  w->SetDate(D(1582, 10, 4));
  // Index 9 is day 10, which falls in the gap.
  w->CboD->setCurrentIndex(9);  // 1582-10-10
  ASSERT_EQ(prompter.asked().size(), 1u);
  EXPECT_EQ(prompter.asked()[0].caption, "日期不对");
  EXPECT_EQ(w->Selected(), D(1582, 10, 4));
}

TEST_F(WnlWindow, EnterInTheYearField) {
  w->SetDate(D(2024, 2, 20));
  // The window is shown and activated so that the focus move back to the year field can be
  // observed.
  w->show();
  w->activateWindow();
  QApplication::processEvents();
  w->BtnPai->setFocus();
  w->EdtYear->setText("0");
  Enter();
  EXPECT_EQ(QApplication::focusWidget(), w->EdtYear);
  ASSERT_EQ(prompter.asked().size(), 1u);
  // The Enter path has its own text and caption, unlike the combo path above.
  EXPECT_EQ(prompter.asked()[0].text, "年份在-4713 到 9999之间");
  EXPECT_EQ(prompter.asked()[0].caption, "错误");
  EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::Error);
  EXPECT_EQ(prompter.asked()[0].owner, w.data());
  EXPECT_EQ(w->LabShow->text(), U("2024年2月"));

  prompter.Clear();
  w->EdtYear->setText("2262");
  Enter();
  EXPECT_TRUE(prompter.asked().empty()) << prompter.LastText();
  EXPECT_EQ(w->LabShow->text(), U("2262年2月"));
  EXPECT_EQ(w->UpYear->Position(), 2262);
  // Days[19] is the 20th, since February 2262 has no gap.
  EXPECT_EQ(w->Page().Days[19].Lunar, "闰正月初一");  // 2262-02-20
  // The terms are those of the new year.
  EXPECT_EQ(w->Page().Terms.at(0).Year, 2262);
}

TEST_F(WnlWindow, MonthButtons) {
  struct Case {
    TDateRec from;
    // A pointer to member lets each case pick its button. From these cases, BitBtn2 steps back a
    // month and BitBtn1 forward.
    QToolButton* TFrmWnl::*button;
    const char* year;
    int month;
    int upYear;
  } cases[] = {
      {D(2024, 3, 9), &TFrmWnl::BitBtn2, "2024", 2, 2024},
      {D(2024, 12, 9), &TFrmWnl::BitBtn1, "2025", 1, 2025},
      {D(1, 1, 9), &TFrmWnl::BitBtn2, "-1", 12, 0},
      {D(-1, 12, 9), &TFrmWnl::BitBtn1, "1", 1, 1},
      {D(-4713, 1, 9), &TFrmWnl::BitBtn2, "-4713", 1, -4712},  // the first month: nothing
      {D(9999, 12, 9), &TFrmWnl::BitBtn1, "9999", 12, 9999},    // the last month: nothing
  };
  for (const Case& c : cases) {
    w->SetDate(c.from);
    // At either end of the range the click changes nothing and the day stays the 9th, index 8.
    // After a real move the day resets to the 1st.
    const bool edge = c.from.Year == -4713 || c.from.Year == 9999;
    (w->*c.button)->click();
    EXPECT_EQ(w->EdtYear->text(), U(c.year)) << c.year;
    EXPECT_EQ(w->CboM->currentIndex(), c.month - 1) << c.year;
    EXPECT_EQ(w->UpYear->Position(), c.upYear) << c.year;
    EXPECT_EQ(w->CboD->currentIndex(), edge ? 8 : 0) << c.year;  // day 1 after a move
    EXPECT_EQ(w->Selected().Month, c.month) << c.year;
  }
  EXPECT_TRUE(prompter.asked().empty()) << prompter.LastText();
}

TEST_F(WnlWindow, YearUpDownShowsNoYearZero) {
  w->SetDate(D(1, 3, 1));
  // UpYear steps astronomical years while the edit shows shown ones, so one step down from 1 reads
  // -1. At -4713 a further step down holds.
  w->UpYear->StepDown();
  EXPECT_EQ(w->EdtYear->text(), U("-1"));
  EXPECT_EQ(w->LabShow->text(), U("-1年3月"));
  w->UpYear->StepUp();
  EXPECT_EQ(w->EdtYear->text(), U("1"));
  w->SetDate(D(-4713, 3, 1));
  w->UpYear->StepDown();  // held at the bottom
  EXPECT_EQ(w->EdtYear->text(), U("-4713"));
  EXPECT_TRUE(prompter.asked().empty()) << prompter.LastText();
}

TEST_F(WnlWindow, ClickingTheGridSelectsADay) {
  w->SetDate(D(1582, 10, 1));
  // The page starts in column 0, so cell 4 is the 15th, CboD index 14.
  Click(4);  // the fifth cell: the 15th
  EXPECT_EQ(w->CboD->currentIndex(), 14);
  EXPECT_EQ(w->Selected().Day, 15);
  EXPECT_EQ(Pixel(4 * kCellW + 2, kCellH + kCellH / 2), QColor(Qt::red));
  Click(3);
  EXPECT_EQ(w->Selected().Day, 4);
  Click(20);
  EXPECT_EQ(w->Selected().Day, 31);

  // The header, the cells after the month and other buttons change nothing.
  const QImage before = w->Img->Image();
  // A press in the header row at y = 10, cells past the 31st and a right-button press all leave
  // the selection and the picture unchanged.
  Press(Qt::LeftButton, 4 * kCellW + 10, 10);
  Click(21);
  Click(41);
  Press(Qt::RightButton, 4 * kCellW + 10, kCellH + 10);
  EXPECT_EQ(w->Selected().Day, 31);
  EXPECT_EQ(w->Img->Image(), before);
  EXPECT_TRUE(prompter.asked().empty()) << prompter.LastText();
}

TEST_F(WnlWindow, PaiPanHandsTheMomentOverAndHides) {
  std::vector<TDateRec> got;
  w->OnPaiPan = [&](const TDateRec& d) {
    // The window must already be hidden when the callback runs.
    EXPECT_FALSE(w->isVisible());
    got.push_back(d);
  };
  w->SetDate(D(-1, 6, 15, 23, 5));
  w->show();
  w->BtnPai->click();
  EXPECT_FALSE(w->isVisible());
  ASSERT_EQ(got.size(), 1u);
  // The handed-over year is the shown -1, not astronomical 0.
  EXPECT_EQ(got[0], D(-1, 6, 15, 23, 5));  // a shown year: the main window's year field

  // The combo rows go as they stand; a year field without a number gives 0,
  // which the main window refuses as it refuses that text.
  w->EdtYear->setText("x");
  // Non-numeric year text gives year 0 here without raising a box.
  w->BtnPai->click();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].Year, 0);
  EXPECT_TRUE(prompter.asked().empty()) << prompter.LastText();
}

TEST_F(WnlWindow, NowButtonTakesTheClock) {
  // Now replaces the clock, so the button's result is fixed.
  w->Now = [] { return D(2033, 12, 22, 10, 30); };
  w->SetDate(D(2000, 1, 1));
  w->BtoNow->click();
  EXPECT_EQ(w->EdtYear->text(), U("2033"));
  EXPECT_EQ(w->UpYear->Position(), 2033);
  EXPECT_EQ(w->Selected(), D(2033, 12, 22, 10, 30));
  // Days[21] is the 22nd.
  EXPECT_EQ(w->Page().Days[21].Lunar, "闰十一月初一");
}

TEST_F(WnlWindow, FontStepScalesTheWindowAndItsGrid) {
  MUiFont bigger(2, false);
  auto* big = new TFrmWnl(bigger, prompter);
  // Font step 2 gives 11 points and a grid larger than the design size.
  EXPECT_EQ(big->font().pointSize(), 11);
  big->SetDate(D(2024, 2, 4));
  EXPECT_GT(big->Img->Image().width(), 7 * kCellW);
  EXPECT_GT(big->Img->Image().height(), 7 * kCellH);
  EXPECT_EQ(big->LabShow->text(), U("2024年2月"));
  delete big;
}

TEST_F(WnlWindow, ClosingFreesTheWindow) {
  w->SetDate(D(2024, 2, 4));
  w->show();
  w->close();
  // Closing schedules the window's deletion; handling the posted DeferredDelete events frees it,
  // and the QPointer turns null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
}
