#pragma once
// TFrmFenLei (分类保存): the class a new case is saved under, picked or typed
// from the store's class list. Only a listed class is taken; new classes
// are made in the class editor.
#include <QDialog>
#include <string>
#include <vector>

class MUiFont;
class Prompter;
class QComboBox;
class QLabel;
class QPushButton;

class TFrmFenLei : public QDialog {
  Q_OBJECT
 public:
  TFrmFenLei(MUiFont& uiFont, Prompter& prompter, QWidget* parent = nullptr);

  // The classes offered, in order.
  void SetClasses(const std::vector<std::string>& classes);
  // Scales the form (once) and selects the first class.
  void FormShow();
  // Takes the typed class when it is listed (as listed: the letter case of
  // the list wins, and a class shown on one line is taken under its stored
  // name) and closes with OK; otherwise says so and stays open.
  void BtnokClick();

  // The class chosen; empty until OK.
  std::string FenLei;

  QLabel* Label1 = nullptr;
  QComboBox* CboFenLei = nullptr;
  QPushButton* Btnok = nullptr;
  QPushButton* Btnno = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  MUiFont& uiFont_;
  Prompter& prompter_;
  bool scaled_ = false;
};

using TFrmFlei = TFrmFenLei;
