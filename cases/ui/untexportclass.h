#pragma once
// TFrmExportClass (选择导出类别：): the classes whose cases are exported.
#include <QDialog>
#include <string>
#include <vector>

class MUiFont;
class Prompter;
class QCheckBox;
class QListWidget;
class QPushButton;

class TFrmExportClass : public QDialog {
  Q_OBJECT
 public:
  TFrmExportClass(MUiFont& uiFont, Prompter& prompter, QWidget* parent = nullptr);

  void SetClasses(const std::vector<std::string>& classes);
  // Scales the form (once); every class checked, 全部 on.
  void FormShow();
  void CheckAll(bool state);
  void ChkAllClick();
  // Closes with OK when at least one class is checked; otherwise says so.
  void BitBtn1Click();  // 确定导出
  // The checked classes in list order, and whether every class is.
  std::vector<std::string> CheckedClasses() const;
  bool AllChecked() const;

  QListWidget* LstClass = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QCheckBox* ChkAll = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  MUiFont& uiFont_;
  Prompter& prompter_;
  bool scaled_ = false;
};
