#pragma once
// TFrmDiLi (经纬度设置): the editor of the place list dat/dili.ini. Every
// change goes to the file at once; a failed write is reported and the lists
// stay as they were.
#include <QDialog>
#include <memory>
#include <string>

#include "calendar/placelist.h"
#include "platform/prompter.h"

class MUiFont;
class QComboBox;
class QLineEdit;
class QPushButton;

class TFrmDiLi : public QDialog {
  Q_OBJECT
 public:
  // Opens the place list at path (a missing file reads as empty and is
  // created by the first change) and shows the first province.
  TFrmDiLi(MUiFont& uiFont, Prompter& prompter, const std::string& path,
           QWidget* parent = nullptr);
  ~TFrmDiLi() override;

  void CboShengClick();
  void CboShiClick();
  void BtoEditClick();
  void BtoAddClick();
  void BtoDelClick();

  QComboBox* CboSheng = nullptr;
  QComboBox* CboShi = nullptr;
  QLineEdit* LedtJingDu = nullptr;
  QLineEdit* LedtJingFen = nullptr;
  QLineEdit* LedtWeiDu = nullptr;
  QLineEdit* LedtWeiFen = nullptr;
  QLineEdit* LedtShiName = nullptr;
  QPushButton* BtoEdit = nullptr;
  QPushButton* BtoDel = nullptr;
  QPushButton* BtoAdd = nullptr;

 protected:
  // The first showing centres the dialog on the screen, not on its owner.
  void showEvent(QShowEvent* event) override;

 private:
  void BuildForm();
  // The four edits as a position; false after showing the message of the
  // first field out of range.
  bool ReadCoord(TPlaceCoord& c);

  // The program's prompter with this window as the asker.
  WindowPrompter prompter_;
  std::unique_ptr<MPlaceList> places_;
  bool placed_ = false;
};
