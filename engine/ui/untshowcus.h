#pragma once
// TFrmShowCustom (自定义奇门盘): the main window's chart input cast as a
// rotating-plate hour chart and written with the aliases of a chosen custom
// alias set. A single modeless window that stays on top; FrmShowCustom
// points to it while it exists. It casts with its own engine
// (MKavroCustom), so the chart of the main window is never replaced.
//
// The main window makes it on first use (ShowViewer), puts its chart input
// into it and closes it after every cast and when it shuts down (CloseViewer);
// closing deletes it. The text is made only when 查看 is pressed.
#include <QWidget>
#include <memory>
#include <string>

#include "common/records.h"
#include "engine/kavrocustom.h"
#include "engine/kvcustomfile.h"

class MUiFont;
class Prompter;
class QComboBox;
class QLabel;
class QTextEdit;
class QPushButton;

class TFrmShowCustom;
// The open viewer, null when there is none.
extern TFrmShowCustom* FrmShowCustom;

class TFrmShowCustom : public QWidget {
  Q_OBJECT
 public:
  // prompter: the program's prompter, asked with the viewer as the asking
  // window (null: Qt's own, owned by the viewer). customPath, setIniPath: the set file and the
  // settings file (empty: dat/custom.dat and dat/set.ini of the program's
  // folder). The window deletes itself when it is closed.
  explicit TFrmShowCustom(MUiFont& uiFont, Prompter* prompter = nullptr,
                          QWidget* parent = nullptr, std::string customPath = {},
                          std::string setIniPath = {});
  ~TFrmShowCustom() override;

  // Makes the viewer when there is none, gives it the chart input and shows
  // it in front (an open viewer keeps its set list). Returns the viewer.
  static TFrmShowCustom* ShowViewer(MUiFont& uiFont, const TPaiPanInfo& info,
                                    Prompter* prompter = nullptr, std::string customPath = {},
                                    std::string setIniPath = {});
  // Closes (and so deletes) the open viewer, if any.
  static void CloseViewer();

  // Scales the window (once), opens the set file and lists the sets,
  // selecting the first. Runs when the window is shown.
  void FormShow();
  // 查看: casts PanInfo and shows it with the selected set.
  void BtoCustomPanClick();
  void Button1Click();  // 关闭

  // The chart input, as a 时家 chart; written by the main window.
  TPaiPanInfo PanInfo{};
  MKvCustomFile CustomFile;
  MKavroCustom Custom;

  QTextEdit* MeoCustomText = nullptr;
  QLabel* Label3 = nullptr;
  QComboBox* CboClass = nullptr;
  QPushButton* BtoCustomPan = nullptr;
  QPushButton* Button1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildForm();
  void FormClose();

  MUiFont& uiFont_;
  std::unique_ptr<Prompter> ownPrompter_;
  Prompter* prompter_ = nullptr;
  std::string path_;
  bool scaled_ = false;
};
