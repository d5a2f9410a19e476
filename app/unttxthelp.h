#pragma once
// TFrmTxtHelp (软件帮助): the usage instructions and the version history on
// two read-only pages.
#include <QDialog>

class MUiFont;
class QPlainTextEdit;
class QTabWidget;

class TFrmTxtHelp : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmTxtHelp(MUiFont* uiFont, QWidget* parent = nullptr);

  // Scales the form by the font step (once).
  void FormShow();

  QTabWidget* PageControl1 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;  // 使用说明
  QPlainTextEdit* Memo4 = nullptr;  // 升级改进历史

  static const char* const kUsageText;
  static const char* const kHistoryText;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  MUiFont* uiFont_;
  bool scaled_ = false;
};
