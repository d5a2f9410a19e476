#pragma once
// TFrmYiXing (移星换斗): picks how far the outer palaces of the picture turn.
// Choice 0 "原位不动", 1..7 "顺转 n 宫" (clockwise), 8..14 "逆转 n 宫"
// (counter-clockwise by choice - 7).
#include <QDialog>

class MUiFont;
class QComboBox;
class QPushButton;

class TFrmYiXing : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmYiXing(MUiFont* uiFont, QWidget* parent = nullptr);

  // The choice shown when the dialog opens, and the one taken by 确定.
  int iGongMove = 0;

  // Refills CboGong and selects iGongMove (run when the dialog is shown).
  void FormShow();
  // 确定: takes the combo's row and closes with OK.
  void BitBtn2Click();  // 确定

  QComboBox* CboGong = nullptr;
  QPushButton* BitBtn2 = nullptr;  // 确定
  QPushButton* BitBtn1 = nullptr;  // 取消

  // Shows the dialog modally starting at current; the choice, or -1 when
  // cancelled.
  static int Ask(MUiFont* uiFont, int current, QWidget* parent);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  MUiFont* uiFont_;
};
