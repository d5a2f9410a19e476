#pragma once
// TFrmKvCond (查找条件): edits a chart-search condition TKvCond. The record
// changes only when 确定 collects the form; a cell that is out of range is
// reported and the dialog stays open (the groups read before it are already
// written into the record then). The dialog keeps its designed font.
#include <QDialog>

#include "search/kvcond.h"

class Prompter;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

class TFrmKvCond : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmKvCond(Prompter& prompter, QWidget* parent = nullptr);
  ~TFrmKvCond() override;

  // The record being edited; set before the dialog is shown.
  TKvCond* Cond = nullptr;

  // Fills the pattern lists and the header rows, then shows Cond.
  void FormShow();
  // Shows a record on the form.
  void ShowCond(const TKvCond& cond);
  // A cell's text as a palace 0..10; -1 for anything else.
  static int ParseGong(const QString& text);
  // Collects the form into Cond; false after the message of the first bad cell.
  bool GetCond();
  // 确定: collects and closes with OK, or stays open.
  void BtoSearchClick();
  // 清除: after a Yes, shows an all-zero record.
  void BtoClearClick();

  // Row 1 of a grid: the always-open editor of a column.
  static QLineEdit* CellEdit(QTableWidget* grid, int column);
  static QString CellText(QTableWidget* grid, int column);
  static void SetCellText(QTableWidget* grid, int column, const QString& text);

  QLabel* StaticText1 = nullptr;
  QTableWidget* GrdShenYin = nullptr;
  QTableWidget* GrdXing = nullptr;
  QTableWidget* GrdTianYi = nullptr;
  QTableWidget* GrdMen = nullptr;
  QTableWidget* GrdDiYi = nullptr;
  QCheckBox* ChkShenYinAll = nullptr;
  QCheckBox* ChkXingAll = nullptr;
  QCheckBox* ChkTianYiAll = nullptr;
  QCheckBox* ChkMenAll = nullptr;
  QCheckBox* ChkDiYiAll = nullptr;
  QListWidget* ChkFuShi = nullptr;
  QLineEdit* LedtFuGong = nullptr;
  QLineEdit* LedtShiGong = nullptr;
  QListWidget* ChkJiGe = nullptr;
  QCheckBox* ChkJiAll = nullptr;
  QListWidget* ChkXiongGe = nullptr;
  QCheckBox* ChkXiongAll = nullptr;
  QRadioButton* RdoAll = nullptr;
  QRadioButton* RdoPart = nullptr;
  QPushButton* BtoClear = nullptr;
  QPushButton* BtoSearch = nullptr;
  QPushButton* Button2 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildForm();
  void FillHeaders();

  Prompter& prompter_;
  bool placed_ = false;
};

// Shows the dialog modally over cond; true when it closed with OK (cond then
// holds the new condition).
bool EditKvCond(Prompter& prompter, TKvCond& cond, QWidget* parent = nullptr);
