#pragma once
// TFrmWnl (墨衡万年历): the perpetual calendar, a single modeless window.
// It shows one month of any year from 4713 BC to 9999 as a 7 x 7 grid with
// the lunar dates and solar terms, the four pillars, reign eras and zodiac
// animal of the selected moment, and hands that moment to the main window
// for casting (排盘). Everything it shows comes from MWnlCalendar.
//
// The window deletes itself when it is closed (keep it in a QPointer);
// 排盘 only hides it.
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "calendar/daterec.h"
#include "calendar/wnlmonth.h"
#include "platform/prompter.h"
#include "platform/qt/updown.h"

class MUiFont;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The month grid's picture: shows its image and reports mouse presses
// (button, x, y in image pixels).
class TWnlImage : public QWidget {
 public:
  explicit TWnlImage(QWidget* parent = nullptr);
  QImage& Image() { return image_; }
  const QImage& Image() const { return image_; }
  std::function<void(Qt::MouseButton, int, int)> OnMouseDown;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  QImage image_;
};

class TFrmWnl : public QWidget {
  Q_OBJECT
 public:
  // Builds the window and scales it by the font step.
  TFrmWnl(MUiFont& uiFont, Prompter& prompter, QWidget* parent = nullptr);
  ~TFrmWnl() override;

  // Shows the month of a moment whose year is a shown year (BC negative);
  // a day the month does not have becomes the 15th.
  void SetDate(const TDateRec& shown);
  // The solar terms of the year in the year field (1900 when it holds no
  // number).
  void LoadYearJieQi();
  int DaysInMonth(const TDateRec& date) { return cal_.DaysInMonth(date); }
  // Checks the year field and the date, then draws the month and the
  // pillars; after a refused year or date the window keeps what it showed.
  void DrawMonth();
  void ShowGanZhi();

  void BitBtn2Click();  // 上一月
  void BitBtn1Click();  // 下一月
  void BtoNowClick();
  void UpYearClick();
  void EdtYearKeyPress();  // Enter in the year field
  void ImgMouseDown(Qt::MouseButton button, int x, int y);
  void BtnPaiClick();

  // 排盘: called after the window is hidden with the moment of the input
  // controls: Year is the shown year (BC negative) or 0 when the year field
  // holds no year number, Month 1..12, Day 1..31, Hour 0..23, Minute 0..59,
  // as the combo rows say (the date is not checked here). The main window
  // puts it into its Gregorian input and casts.
  std::function<void(const TDateRec&)> OnPaiPan;
  // The computer's local time (the clock of 当前时间); tests replace it.
  std::function<TDateRec()> Now;

  // The moment last drawn (astronomical year) and its page.
  const TDateRec& Selected() const { return page_.Selected; }
  const TWnlPage& Page() const { return page_; }

  QLabel* LabShow = nullptr;
  QPlainTextEdit* MeoTitle = nullptr;
  QToolButton* BitBtn2 = nullptr;
  QToolButton* BitBtn1 = nullptr;
  QToolButton* BtoNow = nullptr;
  QLineEdit* EdtYear = nullptr;
  TUpDown* UpYear = nullptr;
  QComboBox* CboM = nullptr;
  QComboBox* CboD = nullptr;
  QComboBox* CboH = nullptr;
  QComboBox* CboMinute = nullptr;
  TWnlImage* Img = nullptr;
  QPlainTextEdit* MeoJie = nullptr;
  QPlainTextEdit* MeoGanZhi = nullptr;
  QPushButton* BtnPai = nullptr;

 private:
  void BuildForm();
  void FillCombos();
  // The year field as a shown year; 1900 when it holds no number.
  int FieldYear() const;
  // Year field and up-down from a shown year, the term list, day 1 selected
  // and the month of `month` drawn.
  void GoToMonth(int shownYear, int month);
  void PaintPage();
  void Select(QComboBox* c, int row);

  // The program's prompter with this window as the asker.
  WindowPrompter prompter_;
  MWnlCalendar cal_;
  TWnlPage page_;
};
