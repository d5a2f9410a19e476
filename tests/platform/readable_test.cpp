// A text colour of the program's own reads on what lies under it as the
// desktop's palette or a skin changes: kept on a light window, a lighter
// shade of its hue on a dark one, a group box's title alone coloured.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "platform/qt/readable.h"

namespace {

QApplication* App() {
  static int argc = 1;
  static char arg0[] = "platform_qt_readable_test";
  static char* argv[] = {arg0, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

QPalette DarkPalette() {
  QPalette p = QApplication::style()->standardPalette();
  for (auto g : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(g, QPalette::Window, QColor(0x3D, 0x3D, 0x3D));
    p.setColor(g, QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
    p.setColor(g, QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
    p.setColor(g, QPalette::Text, QColor(0xE0, 0xE0, 0xE0));
  }
  return p;
}

class Readable : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    label = new QLabel(QStringLiteral("神盘"), &dialog);
    box = new QGroupBox(QStringLiteral("选择吉格"), &dialog);
    inside = new QCheckBox(QStringLiteral("全选"), box);
    (new QVBoxLayout(box))->addWidget(inside);
    auto* l = new QVBoxLayout(&dialog);
    l->addWidget(label);
    l->addWidget(box);
    SetAccentText(label, blue);
    SetAccentText(box, red);
  }
  void TearDown() override {
    dialog.hide();
    qApp->setStyleSheet(QString());
    QApplication::setPalette(QApplication::style()->standardPalette());
  }
  void Show() {
    dialog.show();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  QColor Under(QWidget* w) const { return BackgroundUnder(w); }

  const QColor blue{0, 0, 255}, red{255, 0, 0};
  QApplication* app = App();  // before the first widget
  QDialog dialog;
  QLabel* label = nullptr;
  QGroupBox* box = nullptr;
  QCheckBox* inside = nullptr;
};

TEST_F(Readable, AColourKeptOnLightTurnsLighterOnDarkAndBack) {
  Show();
  EXPECT_EQ(label->palette().color(QPalette::WindowText), blue);
  EXPECT_EQ(box->palette().color(QPalette::WindowText), red);
  // Only the group box's title: the check box inside keeps the desktop's text.
  EXPECT_EQ(inside->palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::WindowText));
  // The desktop turns dark while the window is open.
  QApplication::setPalette(DarkPalette());
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  for (auto [w, want] : {std::pair<QWidget*, QColor>{label, blue}, {box, red}}) {
    const QColor c = w->palette().color(QPalette::WindowText);
    EXPECT_GE(ContrastRatio(c, QColor(0x3D, 0x3D, 0x3D)), kReadableContrast) << c.name().toStdString();
    EXPECT_EQ(c.toHsl().hslHue(), want.toHsl().hslHue()) << c.name().toStdString();
    EXPECT_GT(c.lightness(), want.lightness());
  }
  QApplication::setPalette(QApplication::style()->standardPalette());
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_EQ(label->palette().color(QPalette::WindowText), blue);
  EXPECT_EQ(box->palette().color(QPalette::WindowText), red);
}

// A dark skin paints the window, not its labels' palettes: the colour reads
// on the skin's background, over the skin's own text colour for labels.
TEST_F(Readable, AColourReadsOnADarkSkinsWindow) {
  qApp->setStyleSheet(QStringLiteral("QDialog { background-color: #2b2f36; } QLabel { color: #e6e6e6; }"));
  Show();
  const QColor skin(0x2b, 0x2f, 0x36);
  EXPECT_EQ(Under(label), skin);
  const QColor c = label->palette().color(QPalette::WindowText);
  EXPECT_GE(ContrastRatio(c, skin), kReadableContrast) << c.name().toStdString();
  EXPECT_EQ(c.toHsl().hslHue(), blue.toHsl().hslHue()) << c.name().toStdString();
  EXPECT_GE(ContrastRatio(box->palette().color(QPalette::WindowText), skin), kReadableContrast);
}

}  // namespace
