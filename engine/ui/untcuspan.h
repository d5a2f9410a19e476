#pragma once
// TFrmCustomPan (编辑自定义奇门盘): creates, changes and deletes the custom
// alias sets of dat/custom.dat. Every 新建, 保存 and 删除 is written to the
// file at once; 关闭 only closes. The dialog keeps its designed font
// ("宋体" 14) and is not scaled.
//
// An alias is one or two characters of two GBK bytes each (one is followed
// by "　"); a set name takes at most 24 GBK bytes (12 hanzi).
#include <QDialog>
#include <memory>
#include <string>

#include "engine/kvcustomfile.h"
#include "platform/prompter.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TFrmCustomPan : public QDialog {
  Q_OBJECT
 public:
  // customPath: the set file (empty: dat/custom.dat of the program's folder).
  explicit TFrmCustomPan(Prompter& prompter, QWidget* parent = nullptr,
                         std::string customPath = {});
  ~TFrmCustomPan() override;

  // True when text (UTF-8) is one or two GBK double-byte characters; one
  // character then gets "　" appended. Otherwise false, text unchanged.
  static bool CheckAlias(std::string& text);

  // Opens the file, lists the sets and loads the first, then writes the
  // header rows. Runs when the dialog is shown; without a set it asks for
  // the default input once the editor is on the screen.
  void FormShow();
  // Row 1 of the grids and the edits and switches into rec (which the
  // caller zeroes); false after the error box of the first bad alias.
  bool GetRecordFromForm(TCusPanRec& rec);
  void ShowRecord(const TCusPanRec& rec);
  void CboClassChange();
  void BtoNewClick();
  void BtoSaveClick();
  void BtoDelClick();
  void BtoDefaultClick();

  // The grids, in the order of the set's fields.
  enum { kShenYin, kShenYang, kXing, kTianYi, kMen, kDiYi, kGong, kGridCount };
  QTableWidget* Grid(int which) const { return grids_[which]; }
  // Row 0 (the item names) and row 1 (the aliases) of a grid's column.
  QString Header(int which, int col) const;
  QString Alias(int which, int col) const;
  void SetAlias(int which, int col, const QString& text);

  QTableWidget* GrdShenYin = nullptr;
  QTableWidget* GrdShenYang = nullptr;
  QTableWidget* GrdXing = nullptr;
  QTableWidget* GrdTianYi = nullptr;
  QTableWidget* GrdMen = nullptr;
  QTableWidget* GrdDiYi = nullptr;
  QTableWidget* GrdGong = nullptr;
  QLabel* Label10 = nullptr;
  QLineEdit* LedtRiGan = nullptr;
  QCheckBox* ChkRiTian = nullptr;
  QCheckBox* ChkRiDi = nullptr;
  QLineEdit* LedtShiGan = nullptr;
  QCheckBox* ChkShiTian = nullptr;
  QCheckBox* ChkShiDi = nullptr;
  QLineEdit* LedtZhiFu = nullptr;
  QCheckBox* ChkZhiFu = nullptr;
  QLineEdit* LedtZhiShi = nullptr;
  QCheckBox* ChkZhiShi = nullptr;
  QComboBox* CboClass = nullptr;
  QPushButton* BtoDel = nullptr;
  QPushButton* BtoNew = nullptr;
  QPushButton* BtoSave = nullptr;
  QPushButton* BtoDefault = nullptr;
  QPushButton* Button1 = nullptr;

  MKvCustomFile CustomFile;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildForm();
  void WriteHeaders();
  // The set file cannot be written: says so and returns true.
  bool ReportNoFile();

  // The program's prompter with this window as the asker.
  WindowPrompter prompter_;
  std::string path_;
  QTableWidget* grids_[kGridCount] = {};
  bool placed_ = false;
};
