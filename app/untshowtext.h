#pragma once
// TFrmShowText (说明): a read-only text shown in a memo with a vertical
// scroll bar; the caller sets the text before showing it.
#include <QDialog>
#include <string>

class MUiFont;
class QPlainTextEdit;

class TFrmShowText : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmShowText(MUiFont* uiFont, QWidget* parent = nullptr);

  void SetText(const std::string& text);
  // Scales the form by the font step (once).
  void FormShow();

  QPlainTextEdit* Memo1 = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  MUiFont* uiFont_;
  bool scaled_ = false;
};
