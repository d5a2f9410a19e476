#pragma once
// The program's font dialog, in Chinese: face (字体), style (字形), size
// (大小), effects (删除线, 下划线), colour (颜色) and a sample (示例), laid
// out as the desktop's font dialog a rich edit's user knows. Every face is
// offered in all four styles; where a face has no bold or italic of its own,
// Qt draws it emboldened or slanted. It opens on the font and colour it is
// given and gives all of them back, changed or not.
#include <QDialog>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/prompter.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The sample text drawn in the chosen font and colour on a page-white
// ground, as it will look in a rich edit.
class TFontSample : public QWidget {
 public:
  explicit TFontSample(QWidget* parent);
  void SetLook(const QFont& font, const QColor& colour);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QFont look_;
  QColor colour_;
};

class TFontDialog : public QDialog {
 public:
  // Asks for a colour of the user's own (the custom entry of the colour
  // list), starting from the colour given; nothing when cancelled.
  using ColourPicker = std::function<std::optional<uint32_t>(uint32_t)>;

  TFontDialog(const FontChoice& initial, QWidget* parent, ColourPicker pickColour);

  // What the controls show now; nothing while the face or the size is not
  // one the dialog can give (确定 is then disabled).
  std::optional<FontChoice> Chosen() const;

  // The face, style and size lists, the two effects and the colour list, by
  // their captions on the desktop's dialog.
  QLabel* LblFace;
  QLineEdit* EdtFace;
  QListWidget* LstFace;
  QLabel* LblStyle;
  QLineEdit* EdtStyle;
  QListWidget* LstStyle;
  QLabel* LblSize;
  QLineEdit* EdtSize;
  QListWidget* LstSize;
  QCheckBox* ChkStrikeOut;
  QCheckBox* ChkUnderline;
  QLabel* LblColour;
  QComboBox* CboColour;
  TFontSample* PnlSample;
  QPushButton* BtnOk;
  QPushButton* BtnCancel;

  // The style names in list order: regular, italic, bold, bold italic.
  static const std::vector<QString>& StyleNames();
  // The sixteen basic colours of the colour list, 0x00BBGGRR, with their
  // names, in list order (the custom entry comes after them).
  struct NamedColour {
    uint32_t colour;
    const char* name;
  };
  static const std::vector<NamedColour>& BasicColours();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* e) override;

 private:
  void FaceTyped(const QString& text);
  void SizeTyped(const QString& text);
  void ColourActivated(int index);
  void SetCustomColour(uint32_t colour);
  void Refresh();
  // Sizes the columns to what they show and the whole to the screen's free
  // area: the lists give up rows, then the face list and the sample width.
  void Measure();

  FontChoice initial_;
  ColourPicker pickColour_;
  int colourIndex_ = 0;         // the colour entry before the custom one was picked
  uint32_t customColour_ = 0;   // 0x00BBGGRR, shown by the custom entry once set
  bool haveCustom_ = false;
  bool focusPassing_ = false;   // a list's own focus-in is running (eventFilter)
};
