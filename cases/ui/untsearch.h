#pragma once
// TFrmSearch (查找案例): the criteria of the conditional case search. It
// edits the criteria record it is given (the main window keeps one for the
// whole run, so the last criteria show again), runs the search and keeps the
// found ids; Tag is 1 after a search that found cases.
#include <QDialog>
#include <string>
#include <vector>

class MRecordBase;
class MUiFont;
class Prompter;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
struct TCaseSearchCond;

class TFrmSearch : public QDialog {
  Q_OBJECT
 public:
  TFrmSearch(MUiFont& uiFont, Prompter& prompter, MRecordBase& store, QWidget* parent = nullptr);

  // The criteria edited; set before the dialog is shown.
  TCaseSearchCond* Cond = nullptr;
  // The ids found by the last search, ascending.
  std::vector<int> FoundIds;
  // 1 after a search that found cases (the dialog then closed with OK).
  int Tag = 0;

  // Fills the lists, shows the criteria, scales the form (once).
  void FormShow();
  // Asks, then empties every control (the criteria stay until a search).
  void BtoAllClick();
  // Searches; closes with OK when cases were found, else stays open.
  void BtnSearchClick();
  void BtoCancelClick();
  // Writes the controls into the criteria and searches; true when cases
  // were found. A refused year range leaves the province and the year test
  // already written.
  bool RunSearch();

  QComboBox* CboProv = nullptr;
  QLineEdit* LedtY1 = nullptr;
  QLineEdit* LedtY2 = nullptr;
  QLineEdit* EdtComment = nullptr;
  QLabel* Label2 = nullptr;
  QComboBox* CboClass = nullptr;
  QCheckBox* ChkClass = nullptr;
  QLineEdit* EdtName = nullptr;
  QCheckBox* ChkName = nullptr;
  QPushButton* BtoAll = nullptr;
  QPushButton* BtnSearch = nullptr;
  QPushButton* BtoCancel = nullptr;
  QProgressBar* Animate1 = nullptr;  // a busy bar in place of the find-file clip
  QFrame* Bevel1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  MUiFont& uiFont_;
  Prompter& prompter_;
  MRecordBase& store_;
  bool scaled_ = false;
};
