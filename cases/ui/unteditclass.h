#pragma once
// TFrmEditClass (编辑类别（全部案例）): every class with its number of cases;
// adds, deletes (with all its cases), renames and reorders classes and
// moves all cases of one class into another. Case changes reach the store at
// once, each command in one batch; the class list is written when the
// dialog closes with Changed set.
#include <QDialog>
#include <string>
#include <vector>

#include "cases/classmap.h"

class MRecordBase;
class MUiFont;
class Prompter;
class QListWidget;
class QPushButton;

class TFrmEditClass : public QDialog {
  Q_OBJECT
 public:
  TFrmEditClass(MUiFont& uiFont, Prompter& prompter, MRecordBase& store, QWidget* parent = nullptr);

  // Scales the form (once), reads the classes and their cases, lists them.
  void FormShow();
  void LoadClassMap();
  void ShowClassList();
  // The class a line stands for, as stored ("" past the last line).
  std::string ClassOfLine(int row) const;
  // The class of the selected line; false when no line is selected.
  bool GetSelClass(std::string& cls) const;
  void MoveClass(int step);
  void Button1Click() { MoveClass(-1); }  // ▲ 上移
  void Button2Click() { MoveClass(1); }  // ▼ 下移
  void Button3Click();  // 增加
  void BtoDeleteClick();
  void BtoRenameClick();
  void BtoMoveClick();
  void Button6Click() { close(); }  // 返回
  // Writes the class list when it changed. Runs when the dialog closes.
  void FormClose();
  void SaveClassList();

  bool Changed() const { return map_.Changed; }
  const TClassMap& ClassMap() const { return map_; }

  QListWidget* LstClass = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* BtoDelete = nullptr;
  QPushButton* BtoRename = nullptr;
  QPushButton* BtoMove = nullptr;
  QPushButton* Button6 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  // The typed name cleaned as class names are; says so when it changed.
  // False on Cancel and, after saying so, when nothing usable is left.
  bool AskName(const char* caption, const char* prompt, const std::string& start, std::string& name);
  int RowOf(const std::string& cls) const;
  void SetLine(int row, const std::string& cls);
  void SetCaptionTotal();

  MUiFont& uiFont_;
  Prompter& prompter_;
  MRecordBase& store_;
  TClassMap map_;
  std::vector<std::string> listed_;
  bool scaled_ = false;
  bool closed_ = false;
};
