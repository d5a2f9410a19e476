#pragma once
// TFrmSameName: the cases a search found, one line each; the user picks the
// one to open and whether all found cases go into the tree, and whether the
// tree's present cases are dropped.
#include <QDialog>
#include <string>
#include <vector>

class MUiFont;
class Prompter;
class QCheckBox;
class QListWidget;
class QPushButton;

class TFrmSameName : public QDialog {
  Q_OBJECT
 public:
  TFrmSameName(MUiFont& uiFont, Prompter& prompter, QWidget* parent = nullptr);

  // One line per found case, each with its case id.
  void SetCases(const std::vector<std::string>& lines, const std::vector<int>& ids);
  // The caption "N个案例", the first line selected, the form scaled.
  void FormShow();
  // A line is selected; otherwise says so.
  bool CheckSelected();
  void BtnSeeClick();
  void LstRecordDblClick();
  // The case id of the selected line, -1 when none.
  int SelectedId() const;

  QListWidget* LstRecord = nullptr;
  QPushButton* BtnSee = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QCheckBox* ChkShow = nullptr;
  QCheckBox* ChkClear = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  MUiFont& uiFont_;
  Prompter& prompter_;
  std::vector<int> ids_;
  bool scaled_ = false;
};
