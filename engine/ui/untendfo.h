#pragma once
// TFrmEndfo (编辑尾部信息): the editor of the tail text dat/EndInfo.txt that
// a cast adds to the chart text, and of the switch [kavro] endinfo of
// dat/set.ini that turns it on. A text that cannot be written is reported
// and nothing is saved; an empty text cannot be added to the charts, but it
// may switch the tail text off.
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class IniFile;
class MUiFont;
class Prompter;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFrmEndfo : public QDialog {
  Q_OBJECT
 public:
  // endInfoPath and setIniPath: the tail text file and the settings file
  // (empty: dat/EndInfo.txt and dat/set.ini of the program's folder).
  TFrmEndfo(MUiFont& uiFont, Prompter& prompter, QWidget* parent = nullptr,
            std::string endInfoPath = {}, std::string setIniPath = {});
  ~TFrmEndfo() override;

  // Scales the form (once), opens the settings file, loads the text when
  // the file exists and sets ChkAuto from [kavro] endinfo. Runs when the
  // dialog is shown. A text longer than the memo lays out in a few seconds
  // (more than kMostChars characters or kMostLines lines) is not loaded:
  // the user is told its size, and the memo starts empty.
  void FormShow();
  static constexpr size_t kMostChars = 4000000;
  static constexpr size_t kMostLines = 500000;
  // Saves the text and the switch and closes; stays open after a refusal
  // or a failure, which it reports.
  void BtnokClick();
  // Frees the settings file object. Runs when the dialog closes.
  void FormClose();

  QLabel* Label1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QCheckBox* ChkAuto = nullptr;
  QPushButton* Btnok = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void BuildForm();
  // Makes the memo's long lines keep what Qt shaped of them between paints.
  void KeepShapesOfLongLines();
  // Whether the lines are too long for the memo; says so when they are.
  bool TooLongToEdit(const std::vector<std::string>& lines);

  MUiFont& uiFont_;
  Prompter& prompter_;
  std::string path_;
  std::string iniPath_;
  std::unique_ptr<IniFile> ini_;
  bool scaled_ = false;
};
