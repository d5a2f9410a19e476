#pragma once
// TFrmSelectPlace (落宫选择): picks the palaces of one TPlaceSet. 选定
// rewrites the set as the checked palaces in grid-cell order; 取消 leaves it.
#include <QDialog>

#include "search/findcond.h"

class MUiFont;
class QCheckBox;
class QPushButton;

class TFrmSelectPlace : public QDialog {
  Q_OBJECT
 public:
  // set must outlive the dialog.
  TFrmSelectPlace(MUiFont& uiFont, TPlaceSet& set, QWidget* parent = nullptr);
  ~TFrmSelectPlace() override;

  TPlaceSet& Set;

  // Scales the form (once) and checks the palaces of the set.
  void FormShow();
  void ChkAllClick();
  // 选定.
  void BitBtn1Click();  // 选定

  // The box of a grid cell (nullptr for the centre).
  QCheckBox* Box(int cell) const { return cell >= 0 && cell < 9 ? chk_[cell] : nullptr; }
  QCheckBox* Chk4 = nullptr;
  QCheckBox* Chk9 = nullptr;
  QCheckBox* Chk2 = nullptr;
  QCheckBox* Chk3 = nullptr;
  QCheckBox* Chk7 = nullptr;
  QCheckBox* Chk8 = nullptr;
  QCheckBox* Chk1 = nullptr;
  QCheckBox* Chk6 = nullptr;
  QCheckBox* ChkAll = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  MUiFont& uiFont_;
  QCheckBox* chk_[9] = {};
  bool scaled_ = false;
};
