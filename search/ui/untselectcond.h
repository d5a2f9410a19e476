#pragma once
// TFrmSelectCond (选择条件): edits the good-day condition in its two modes,
// 所有星神同宫 and 所有星神不同宫. The group lists and buttons, the mode and
// 清空条件 change the record at once (返回 keeps those changes); 确定 writes
// the mode, the pattern lists and the three exclusions after one check.
#include <QDialog>
#include <functional>
#include <string>

#include "platform/prompter.h"
#include "search/findcond.h"

class MUiFont;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

class TFrmSelectCond : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kDeleteRow = "---删除条件---";

  // cond must outlive the dialog.
  TFrmSelectCond(MUiFont& uiFont, Prompter& prompter, TFindDayCond& cond, QWidget* parent = nullptr);
  ~TFrmSelectCond() override;

  TFindDayCond& Cond;

  // Scales the form (once), fills the lists and shows the record.
  void FormShow();
  void InitControls();
  void ShowCommon();
  void ShowSameGong();
  void ShowApart();
  // A row chosen in the list of a group (0 the title, 1..n the items, n + 1
  // "---删除条件---").
  void CboGroupClick(int group, int row);
  // The button of a group (不同宫 mode: the palaces of the item shown).
  void BtoGroupClick(int group);
  void BtoRiGanClick();
  void BtoShiGanClick();
  void BtoSamePosClick();
  // row 0 所有星神同宫, 1 所有星神不同宫.
  void RdoSamePosClick(int row);
  void ChkJiAllClick();
  void ChkXiongAllClick();
  // 清空条件.
  void Button1Click();  // 清空条件
  // 确定: collects and closes with OK, or stays open.
  void BitBtn1Click();  // 确定
  bool GetCond();
  // Edits one palace set in TFrmSelectPlace; the dialog's result.
  int SelectPlace(TPlaceSet& set);
  void BtnHelpClick();
  // The text the help button shows.
  static std::string HelpText();

  // A palace set dialog of the caller's (tests); unset: TFrmSelectPlace.
  std::function<int(TPlaceSet&)> SelectPlaceHook;
  // The read-only text viewer of the help; unset: a viewer of this dialog's.
  std::function<void(const std::string&)> ShowTextHook;

  // The captions of a group's button in each mode.
  std::string SameCaption(int group) const;
  std::string ApartCaption(int group, int* lastItem = nullptr) const;

  QComboBox* Cbo[findcond::kGroups] = {};
  QPushButton* Bto[findcond::kGroups] = {};
  QComboBox *CboTianShen = nullptr, *CboXing = nullptr, *CboTianYi = nullptr, *CboMen = nullptr,
            *CboDiYi = nullptr, *CboDiShen = nullptr, *CboAnGan = nullptr, *CboFu = nullptr, *CboShi = nullptr;
  QPushButton *BtoTianShen = nullptr, *BtoXing = nullptr, *BtoTianYi = nullptr, *BtoMen = nullptr,
              *BtoDiYi = nullptr, *BtoDiShen = nullptr, *BtoAnGan = nullptr, *BtoFu = nullptr, *BtoShi = nullptr;
  QGroupBox* RdoSamePos = nullptr;
  QRadioButton* RdoSame = nullptr;   // row 0
  QRadioButton* RdoApart = nullptr;  // row 1
  QPushButton* BtoSamePos = nullptr;
  QPushButton* BtoRiGan = nullptr;
  QPushButton* BtoShiGan = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QListWidget* ChkJi = nullptr;
  QCheckBox* ChkJiAll = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QListWidget* ChkXiong = nullptr;
  QCheckBox* ChkXiongAll = nullptr;
  QCheckBox* ChkWuShi = nullptr;
  QCheckBox* ChkXingMu = nullptr;
  QCheckBox* ChkMenPo = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* BtnHelp = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildForm();
  bool SameMode() const { return Cond.sameGong == 1; }
  std::string StemCaption(const char* stem, const TPlaceSet& set) const;

  MUiFont& uiFont_;
  // The program's prompter with this window as the asker.
  WindowPrompter prompter_;
  bool scaled_ = false;
};
