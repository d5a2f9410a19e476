#pragma once
// TFrmSet (排盘设置): the chart settings of dat/set.ini. The [kavro] keys are
// read again by every cast, so a change takes effect at the next cast; the
// two [set] keys of the UI font scaler take effect at the next start.
//
// The dialog keeps its designed font ("宋体" 9) and is not scaled. It holds
// its settings file from creation to closing. Saving writes every key; a
// key that cannot be written is reported and the dialog stays open.
#include <QDialog>
#include <QGroupBox>
#include <memory>
#include <string>
#include <vector>

class IniFile;
class MUiFont;
class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// A radio group: a framed box of radio buttons laid out in columns, with
// the index of the checked one (-1 none).
class TRadioGroup : public QGroupBox {
 public:
  // name: the group's object name; its buttons are named name0, name1 ..
  TRadioGroup(const char* name, const QString& caption, const std::vector<const char*>& items,
              int columns, QWidget* parent);
  int ItemIndex() const;
  void SetItemIndex(int index);
  int Count() const { return static_cast<int>(buttons_.size()); }
  QRadioButton* Button(int i) const { return buttons_[static_cast<size_t>(i)]; }

 private:
  std::vector<QRadioButton*> buttons_;
};

class TFrmSet : public QDialog {
  Q_OBJECT
 public:
  // uiFont gives the recommended font step; setIniPath: the settings file
  // (empty: dat/set.ini of the program's folder). Opens the file and loads
  // the controls (FormCreate).
  TFrmSet(MUiFont& uiFont, Prompter& prompter, QWidget* parent = nullptr,
          std::string setIniPath = {});
  ~TFrmSet() override;

  // Opens the settings file and loads every control, then FillUiSize.
  void FormCreate();
  // The UI font step list with the recommended step of this screen.
  void FillUiSize();
  // The same with a given recommended step.
  void FillUiSize(int recommended);
  // Every control to its default; nothing is written.
  void Button1Click();  // 默认值
  // Checks 文本左距, writes every key and closes; stays open after a refusal
  // or a failed write.
  void BitBtn1Click();  // 保存设置
  // Frees the settings file object.
  void FormClose();

  // The number a text of CboUiSize stands for: trimmed, cut before a "("
  // that is not its first character; false when it is no whole number.
  static bool UiSizeNumber(const QString& text, int& value);

  TRadioGroup* GpDiHu = nullptr;
  TRadioGroup* GpShen = nullptr;
  TRadioGroup* GpTianQy = nullptr;
  TRadioGroup* GpAnGan = nullptr;
  TRadioGroup* RdoYueJiang = nullptr;
  TRadioGroup* RdoWuJi = nullptr;
  TRadioGroup* GpKeJia = nullptr;
  TRadioGroup* GpSelYue = nullptr;  // never shown: keeps the value read
  QLabel* LblSelDate = nullptr;
  QComboBox* CboSelDate = nullptr;
  QLabel* LblLeftText = nullptr;
  QLineEdit* LedtLeftText = nullptr;
  QCheckBox* ChkJiuGong = nullptr;
  QCheckBox* ChkBaoJian = nullptr;
  QCheckBox* ChkDiShen = nullptr;
  QCheckBox* ChkTianDi = nullptr;
  QCheckBox* Chk12Dao = nullptr;
  QCheckBox* ChkWordTilt = nullptr;
  QGroupBox* GpUiFont = nullptr;
  QComboBox* CboUiSize = nullptr;
  QCheckBox* ChkMenuSize = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void BuildForm();
  bool Save();

  MUiFont& uiFont_;
  Prompter& prompter_;
  std::string iniPath_;
  std::unique_ptr<IniFile> ini_;
  bool placed_ = false;
};
