#pragma once
// TFrmGoodDay (吉日查找): the date range of the good-day search, the search
// itself and its results; a double click on a result closes the dialog with
// that moment in PickedTime.
//
// The condition and the result list belong to the main window (they live
// for the whole run, so the last result shows again when the dialog is
// opened again). While the search runs the dialog cannot be closed and
// takes no second command.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calendar/daterec.h"
#include "platform/prompter.h"
#include "search/findcond.h"
#include "search/findday.h"

class MUiFont;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;
class QWidget;
class TSearchProgressBar;

class TFrmGoodDay : public QDialog {
  Q_OBJECT
 public:
  // cond and findDayList must outlive the dialog.
  TFrmGoodDay(MUiFont& uiFont, Prompter& prompter, TFindDayCond& cond, std::vector<std::string>& findDayList,
              QWidget* parent = nullptr);
  ~TFrmGoodDay() override;

  MFindDay FindDay;
  TFindDayCond* Cond = nullptr;
  // The moment picked by a double click: Beijing time, astronomical year,
  // minute 0.
  TDateRec PickedTime{};

  // Scales the form (once), then FillCombos and ShowCond.
  void FormShow();
  void FillCombos();
  void ShowCond();
  void SbtoNow1Click();
  // 查找: the conditions, the range, the search.
  void BtoSearchClick();
  // Writes the range into the condition; false after its message.
  bool CheckRange();
  void LstDateDblClick();
  // A result line ("12：2024-2-10 8:0(正月初一日辰时)星期六") as a moment;
  // false for a line without "(" (the summary).
  static bool ParseResult(const std::string& line, TDateRec& out);
  bool Searching() const { return searching_; }

  // The condition dialog of the caller's (tests); unset: TFrmSelectCond,
  // modal. True when it closed with OK.
  std::function<bool(TFindDayCond&)> SelectCondHook;
  // Today's local date; unset: the system clock.
  std::function<TDayDate()> Today;
  // Item height of LstDate in pixels.
  int ItemHeight = 0;

  QProgressBar* ProgressBar = nullptr;
  QListWidget* LstDate = nullptr;
  QWidget* PanSearchIn = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QToolButton* SbtoNow1 = nullptr;
  QComboBox* CboY1 = nullptr;
  QComboBox* CboM1 = nullptr;
  QComboBox* CboD1 = nullptr;
  QComboBox* CboY2 = nullptr;
  QComboBox* CboM2 = nullptr;
  QComboBox* CboD2 = nullptr;
  QPushButton* BtoSearch = nullptr;

 public:
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildForm();
  void ShowList();
  bool ReadYear(QComboBox* box, const char* message, int& year);

  MUiFont& uiFont_;
  // The program's prompter with this window as the asker.
  WindowPrompter prompter_;
  std::vector<std::string>& list_;
  std::unique_ptr<TSearchProgressBar> progress_;
  bool scaled_ = false;
  bool searching_ = false;
};
