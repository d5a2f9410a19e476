#pragma once
// MUiFont: enlarges or shrinks a whole form by a number of font points.
// Forms are designed in "宋体" at their design sizes; AdjustForm grows every
// control's font by the configured step and scales its bounds by how much
// the glyph "国" grows, so layouts keep their proportions.
//
// Which widgets count: a form's own controls are the named child widgets.
// Widgets Qt makes inside its composite controls (a combo box's editor, a
// scroll area's scroll bars, the tab bar) are either unnamed or named
// "qt_..."; the unnamed ones are never touched (they follow their owner's
// font), the "qt_..." containers are looked through, so the pages of a tab
// widget and the content of a scroll area are adjusted as the form's own.
// Windows (dialogs, popup menus) and menu bars are left alone; the menu
// font is changed only with bChangeMenuSize.
#include <QString>
#include <string>
#include <vector>

class QWidget;

class MUiFont {
 public:
  // Reads [set] iFontSizeVar and bChangeMenuSize of the settings file
  // (dat/set.ini in the program's folder). Needs no Qt application object.
  explicit MUiFont(const std::string& setIniPath);
  // Fixed settings (tests, tools).
  MUiFont(int fontSizeVar, bool changeMenuSize);

  // Reads the two keys of the settings file at path (a missing file or key
  // gives 0 and false).
  void LoadSet(const std::string& path);

  // Scales the form; false (form untouched) when the step is 0 or the form's
  // font size plus the step falls outside 3..100. names: controls (by object
  // name) whose own bounds and font stay; their children are still adjusted.
  bool AdjustForm(QWidget* form, const std::vector<std::string>* names = nullptr);

  // Width and height ratio of "国" at size + step against size (points);
  // false when size + step falls outside 3..100.
  bool GetScale(int size, double& rw, double& rh) const;

  // The recursive step: a container (a widget with controls of its own) is
  // scaled by the growth of its own font and its font becomes its own size
  // plus the step; a control without children takes its parent's ratios and
  // its parent's new size n.
  void AdjustControl(QWidget* c, double rw, double rh, int n);
  // Width and height (and, inside a parent, left and top) scaled by the
  // ratios, truncated. A control placed by a layout gets its fixed, minimum
  // and maximum sizes scaled instead, as its layout sets its geometry.
  static void ScaleBounds(QWidget* c, double rw, double rh);

  // Point size of a widget's font, 0 when it has none in points.
  static int GetFontSize(const QWidget* c);
  static void SetFontSize(QWidget* c, int size);

  // The step that makes "国" as wide, relative to a 1920-pixel-wide screen,
  // as the form's font is on it; screenWidth 0 takes the primary screen.
  int CalcRecommendVar(const QWidget* form, int screenWidth = 0) const;

  // The form's own controls below c (see the header comment).
  static std::vector<QWidget*> OwnChildren(const QWidget* c);

  int iFontSizeVar = 0;          // step in points
  bool bChangeMenuSize = false;  // also set the menu font

 private:
  std::vector<QString> skip_;  // refilled by each AdjustForm
};
