// MUiFont: fonts grow by the step, bounds by the growth of "国".
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/qt/fontsetup.h"
#include "platform/qt/uifont.h"
#include "testutil.h"
#include "qtapp.h"

namespace {

QFont Song(int size) {
  QFont f(QString::fromUtf8(kSongFamily));
  f.setPointSize(size);
  return f;
}

template <class W>
W* Make(QWidget* parent, const char* name, int size, QRect geom) {
  W* w = new W(parent);
  w->setObjectName(name);
  w->setFont(Song(size));
  w->setGeometry(geom);
  return w;
}

// A form at 9 points: a panel at 10 points holding a label designed at 14.
struct Form {
  QWidget form;
  QWidget* panel;
  QLabel* label;
  QLabel* loose;
  Form() {
    form.setObjectName("FrmTest");
    form.setFont(Song(9));
    form.setGeometry(50, 60, 400, 300);
    panel = Make<QWidget>(&form, "Panel1", 10, {10, 20, 200, 100});
    label = Make<QLabel>(panel, "Label1", 14, {4, 8, 80, 20});
    loose = Make<QLabel>(&form, "Label2", 12, {220, 30, 90, 24});
  }
};

}  // namespace

TEST(UiFont, StepZeroLeavesTheFormAlone) {
  App();
  Form f;
  MUiFont ui(0, false);
  EXPECT_FALSE(ui.AdjustForm(&f.form));
  EXPECT_EQ(f.form.font().pointSize(), 9);
  EXPECT_EQ(f.panel->geometry(), QRect(10, 20, 200, 100));
  EXPECT_EQ(f.label->font().pointSize(), 14);
}

TEST(UiFont, SizesBelowThreeAreRefused) {
  App();
  Form f;
  MUiFont minus7(-7, false);
  EXPECT_FALSE(minus7.AdjustForm(&f.form));  // 9 - 7 = 2
  EXPECT_EQ(f.form.font().pointSize(), 9);
  EXPECT_EQ(f.panel->font().pointSize(), 10);
  MUiFont minus6(-6, false);
  EXPECT_TRUE(minus6.AdjustForm(&f.form));
  EXPECT_EQ(f.form.font().pointSize(), 3);
}

TEST(UiFont, ChildrenTakeTheirContainersSizeAndRatios) {
  App();
  Form f;
  MUiFont ui(2, false);
  double rw9, rh9, rw10, rh10;
  ASSERT_TRUE(ui.GetScale(9, rw9, rh9));
  ASSERT_TRUE(ui.GetScale(10, rw10, rh10));
  EXPECT_GT(rw9, 1.0);
  ASSERT_TRUE(ui.AdjustForm(&f.form));
  EXPECT_EQ(f.form.font().pointSize(), 11);
  EXPECT_EQ(f.panel->font().pointSize(), 12);
  EXPECT_EQ(f.label->font().pointSize(), 12);  // the panel's new size, not 14 + 2
  EXPECT_EQ(f.loose->font().pointSize(), 11);  // a leaf of the form takes the form's
  // A container is scaled by the growth of its own font, a leaf by its
  // container's; the loose label by the form's.
  EXPECT_EQ(f.panel->geometry(), QRect(static_cast<int>(10 * rw10), static_cast<int>(20 * rh10),
                                       static_cast<int>(200 * rw10), static_cast<int>(100 * rh10)));
  EXPECT_EQ(f.loose->geometry(), QRect(static_cast<int>(220 * rw9), static_cast<int>(30 * rh9),
                                       static_cast<int>(90 * rw9), static_cast<int>(24 * rh9)));
  EXPECT_EQ(f.label->geometry(), QRect(static_cast<int>(4 * rw10), static_cast<int>(8 * rh10),
                                       static_cast<int>(80 * rw10), static_cast<int>(20 * rh10)));
  // The form itself keeps its place and grows.
  EXPECT_EQ(f.form.geometry().topLeft(), QPoint(50, 60));
  EXPECT_EQ(f.form.width(), static_cast<int>(400 * rw9));
}

TEST(UiFont, SkippedControlsKeepBoundsAndFontButTheirChildrenDoNot) {
  App();
  Form f;
  MUiFont ui(2, false);
  std::vector<std::string> skip{"Panel1"};
  ASSERT_TRUE(ui.AdjustForm(&f.form, &skip));
  EXPECT_EQ(f.panel->geometry(), QRect(10, 20, 200, 100));
  EXPECT_EQ(f.panel->font().pointSize(), 10);
  EXPECT_EQ(f.label->font().pointSize(), 12);
  EXPECT_NE(f.label->geometry(), QRect(4, 8, 80, 20));
}

TEST(UiFont, QtsOwnPartsAreLeftAlone) {
  App();
  QWidget form;
  form.setObjectName("FrmTest");
  form.setFont(Song(9));
  auto* combo = Make<QComboBox>(&form, "CboTest", 9, {0, 0, 100, 20});
  combo->setEditable(true);
  auto* tabs = Make<QTabWidget>(&form, "PageTest", 9, {0, 30, 300, 200});
  auto* page = new QWidget;
  page->setObjectName("TabOne");
  auto* inside = Make<QLabel>(page, "LblInside", 9, {5, 5, 50, 20});
  tabs->addTab(page, "one");
  MUiFont ui(3, false);
  ASSERT_TRUE(ui.AdjustForm(&form));
  EXPECT_EQ(combo->font().pointSize(), 12);
  EXPECT_FALSE(combo->lineEdit()->testAttribute(Qt::WA_SetFont));
  EXPECT_EQ(combo->lineEdit()->font().pointSize(), 12);  // follows its owner
  // Pages of a tab widget are the form's own controls.
  EXPECT_EQ(page->font().pointSize(), 12);
  EXPECT_EQ(inside->font().pointSize(), 12);
}

TEST(UiFont, RecommendedStepIsZeroOnA1920PixelScreen) {
  App();
  Form f;
  MUiFont ui(0, false);
  EXPECT_EQ(ui.CalcRecommendVar(&f.form, 1920), 0);
  EXPECT_LT(ui.CalcRecommendVar(&f.form, 1280), 0);
  EXPECT_GT(ui.CalcRecommendVar(&f.form, 3840), 0);
}

TEST(UiFont, ReadsItsTwoKeys) {
  TempDir dir;
  WriteFileBytes(dir.File("set.ini"), "[set]\r\niFontSizeVar=-2\r\nbChangeMenuSize=1\r\n");
  MUiFont ui(dir.File("set.ini"));
  EXPECT_EQ(ui.iFontSizeVar, -2);
  EXPECT_TRUE(ui.bChangeMenuSize);
  MUiFont none(dir.File("missing.ini"));
  EXPECT_EQ(none.iFontSizeVar, 0);
  EXPECT_FALSE(none.bChangeMenuSize);
}
