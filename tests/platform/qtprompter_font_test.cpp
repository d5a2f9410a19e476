// The Qt prompter's font dialog, driven through its controls as a user
// would: it opens on the font and colour it is given, offers the four styles
// for every face, gives back face, style, size, effects and colour, gives
// nothing when cancelled, and fits the screen at every font size.
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <functional>

#include <gtest/gtest.h>

#include "platform/qt/fontsetup.h"
#include "platform/qt/qtprompter.h"
#include "qtapp.h"
#include "userinput.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

template <class T>
T* Child(QWidget& d, const char* name) {
  return d.findChild<T*>(U(name));
}

// Runs the prompter's font dialog with a hand on it: once a dialog is up
// and the active window (so no activation comes after the hand's keys and
// moves the focus), act gets it. A dialog the hand leaves open is
// cancelled, so nothing blocks.
std::optional<FontChoice> WithDialog(const FontChoice& initial,
                                     const std::function<void(QDialog&)>& act) {
  QTimer poll;
  bool acted = false;
  int waited = 0;  // polls; past a minute's worth the hand acts anyway
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    if (acted) {
      d->reject();
      return;
    }
    if (!d->isActiveWindow() && ++waited < 6000) return;
    acted = true;
    act(*d);
  });
  poll.start(10);
  QtPrompter p;
  return p.ChooseFont(initial);
}

// Keys sent to a control as the user types them.
void Key(QWidget* w, int key, const QString& text = {}) { Press(w, key, Qt::NoModifier, text); }
void Type(QLineEdit* e, const QString& text) {
  e->setFocus();
  e->selectAll();
  for (QChar c : text) Key(e, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, QString(c));
}
// Picks an entry of the colour list with the arrow keys, as the user does.
void PickColour(QComboBox* box, int index) {
  box->setFocus();
  while (box->currentIndex() < index) Key(box, Qt::Key_Down);
  while (box->currentIndex() > index) Key(box, Qt::Key_Up);
}
int RowOf(QListWidget* l, const QString& text) {
  for (int i = 0; i < l->count(); ++i)
    if (l->item(i)->text() == text) return i;
  return -1;
}

FontChoice Song(int size) {
  FontChoice f;
  f.family = kSongFamily;
  f.size = size;
  return f;
}

// A face other than the program's own, with styles of its own.
QString OtherFace() {
  for (const QString& f : QFontDatabase::families())
    if (!f.contains("UMing") && !f.contains(" [") && QFontDatabase::isSmoothlyScalable(f) &&
        !QFontDatabase::isPrivateFamily(f))
      return f;
  return {};
}

TEST(FontDialog, StartsFromWhatItIsGivenAndGivesAllOfItBack) {
  App();
  struct Row {
    FontChoice given;
    const char* style;
    const char* colour;  // the colour list's entry
  };
  FontChoice a = Song(12);
  a.bold = a.italic = a.underline = true;
  a.colour = 0x008000;
  FontChoice b = Song(15);  // not a listed size
  b.strikeOut = true;
  b.colour = 0x123456;  // no basic colour
  FontChoice c = Song(9);
  c.bold = true;
  c.colour = 0x0000FF;
  const Row rows[] = {{a, "粗偏斜体", "绿色"}, {b, "常规", "自定义"}, {c, "粗体", "红色"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.style);
    const auto r = WithDialog(row.given, [&](QDialog& d) {
      ASSERT_EQ(d.windowTitle(), U("字体"));
      auto* face = Child<QListWidget>(d, "LstFace");
      auto* style = Child<QListWidget>(d, "LstStyle");
      auto* colour = Child<QComboBox>(d, "CboColour");
      ASSERT_TRUE(face && style && colour);
      EXPECT_EQ(Child<QLineEdit>(d, "EdtFace")->text(), U(kSongFamily));
      ASSERT_TRUE(face->currentItem());
      EXPECT_EQ(face->currentItem()->text(), U(kSongFamily));
      ASSERT_TRUE(style->currentItem());
      EXPECT_EQ(style->currentItem()->text(), U(row.style));
      EXPECT_EQ(Child<QLineEdit>(d, "EdtStyle")->text(), U(row.style));
      EXPECT_EQ(Child<QLineEdit>(d, "EdtSize")->text(), QString::number(row.given.size));
      EXPECT_EQ(Child<QCheckBox>(d, "ChkUnderline")->isChecked(), row.given.underline);
      EXPECT_EQ(Child<QCheckBox>(d, "ChkStrikeOut")->isChecked(), row.given.strikeOut);
      EXPECT_EQ(colour->currentText(), U(row.colour));
      Child<QPushButton>(d, "BtnOk")->click();
    });
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->family, row.given.family);
    EXPECT_EQ(r->size, row.given.size);
    EXPECT_EQ(r->bold, row.given.bold);
    EXPECT_EQ(r->italic, row.given.italic);
    EXPECT_EQ(r->underline, row.given.underline);
    EXPECT_EQ(r->strikeOut, row.given.strikeOut);
    EXPECT_EQ(r->colour, row.given.colour);
  }
}

TEST(FontDialog, GivesBackFaceStyleSizeEffectsAndColourChosen) {
  App();
  const QString other = OtherFace();
  ASSERT_FALSE(other.isEmpty());
  const auto r = WithDialog(Song(9), [&](QDialog& d) {
    auto* face = Child<QListWidget>(d, "LstFace");
    auto* style = Child<QListWidget>(d, "LstStyle");
    auto* size = Child<QLineEdit>(d, "EdtSize");
    ASSERT_TRUE(face && style && size);
    // Faces by their own names, each once, whatever foundries make them.
    QStringList listed;
    for (int i = 0; i < face->count(); ++i) listed << face->item(i)->text();
    EXPECT_TRUE(listed.filter(" [").isEmpty()) << listed.filter(" [").join(", ").toStdString();
    EXPECT_EQ(listed.removeDuplicates(), 0);
    face->setCurrentRow(RowOf(face, other));
    EXPECT_EQ(Child<QLineEdit>(d, "EdtFace")->text(), other);
    style->setCurrentRow(RowOf(style, U("倾斜")));
    Type(size, "14");
    EXPECT_EQ(size->text(), U("14"));
    Child<QCheckBox>(d, "ChkStrikeOut")->click();
    PickColour(Child<QComboBox>(d, "CboColour"), 9);
    EXPECT_EQ(Child<QComboBox>(d, "CboColour")->currentText(), U("红色"));
    Child<QPushButton>(d, "BtnOk")->click();
  });
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(QString::fromStdString(r->family), other);
  EXPECT_TRUE(r->italic);
  EXPECT_FALSE(r->bold);
  EXPECT_EQ(r->size, 14);
  EXPECT_TRUE(r->strikeOut);
  EXPECT_FALSE(r->underline);
  EXPECT_EQ(r->colour, 0x0000FFu);

  // A face typed by its beginning is found in the list; a size the dialog
  // cannot give holds 确定 back.
  const auto typed = WithDialog(Song(9), [&](QDialog& d) {
    auto* face = Child<QLineEdit>(d, "EdtFace");
    auto* size = Child<QLineEdit>(d, "EdtSize");
    auto* ok = Child<QPushButton>(d, "BtnOk");
    ASSERT_TRUE(face && size && ok);
    Type(size, "0");
    EXPECT_FALSE(ok->isEnabled());
    Type(size, "30");
    EXPECT_TRUE(ok->isEnabled());
    face->setFocus();
    face->selectAll();
    Key(face, Qt::Key_A, other.left(1));
    ASSERT_TRUE(Child<QListWidget>(d, "LstFace")->currentItem());
    EXPECT_TRUE(Child<QListWidget>(d, "LstFace")->currentItem()->text().startsWith(other.left(1), Qt::CaseInsensitive));
    EXPECT_FALSE(ok->isEnabled());  // a beginning names no face yet
    face->setText(other);
    Type(size, "30");
    ok->click();
  });
  ASSERT_TRUE(typed.has_value());
  EXPECT_EQ(QString::fromStdString(typed->family), other);
  EXPECT_EQ(typed->size, 30);
}

// A size or face typed that its list does not hold stays when the focus
// reaches the list (a list view makes its first row current as it takes
// the focus without one).
TEST(FontDialog, WhatIsTypedStaysWhenItsListTakesTheFocus) {
  App();
  const auto r = WithDialog(Song(9), [&](QDialog& d) {
    auto* face = Child<QLineEdit>(d, "EdtFace");
    auto* size = Child<QLineEdit>(d, "EdtSize");
    auto* faces = Child<QListWidget>(d, "LstFace");
    auto* sizes = Child<QListWidget>(d, "LstSize");
    ASSERT_TRUE(face && size && faces && sizes);
    ASSERT_TRUE(d.isActiveWindow());
    Type(size, "30");
    sizes->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(sizes->hasFocus());
    EXPECT_EQ(size->text(), U("30"));
    EXPECT_EQ(sizes->currentRow(), -1);
    face->setFocus();
    face->selectAll();
    Key(face, Qt::Key_Q, U("\u0416"));  // Ж begins no face here
    faces->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(faces->hasFocus());
    EXPECT_EQ(face->text(), U("\u0416"));
    EXPECT_EQ(faces->currentRow(), -1);
    faces->setCurrentRow(RowOf(faces, U(kSongFamily)));
    EXPECT_EQ(size->text(), U("30"));
    Child<QPushButton>(d, "BtnOk")->click();
  });
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->family, kSongFamily);
  EXPECT_EQ(r->size, 30);
}

// Dark pixels of the sample as shown.
int Ink(QWidget* sample) {
  const QImage img = sample->grab().toImage();
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += qGray(img.pixel(x, y)) < 128;
  return n;
}

// The program's face has one style of its own; all four are offered, and
// the sample shows them drawn.
TEST(FontDialog, OffersEveryStyleForTheProgramsFace) {
  App();
  const QString face = QFontInfo(QFont(U(kSongFamily), 12)).family();
  ASSERT_TRUE(face.contains("UMing")) << face.toStdString();
  EXPECT_FALSE(QFontDatabase::styles(face).contains("Bold"));

  const auto r = WithDialog(Song(20), [&](QDialog& d) {
    auto* style = Child<QListWidget>(d, "LstStyle");
    auto* sample = Child<QWidget>(d, "PnlSample");
    ASSERT_TRUE(style && sample);
    QStringList offered;
    for (int i = 0; i < style->count(); ++i) offered << style->item(i)->text();
    EXPECT_EQ(offered, (QStringList{U("常规"), U("倾斜"), U("粗体"), U("粗偏斜体")}));
    d.show();
    const QImage regular = sample->grab().toImage();
    const int plain = Ink(sample);
    style->setCurrentRow(2);
    EXPECT_GT(Ink(sample), plain + plain / 10);  // bold: heavier strokes
    style->setCurrentRow(1);
    EXPECT_NE(sample->grab().toImage(), regular);  // italic: slanted
    style->setCurrentRow(3);
    Child<QPushButton>(d, "BtnOk")->click();
  });
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->family, kSongFamily);
  EXPECT_TRUE(r->bold);
  EXPECT_TRUE(r->italic);
}

TEST(FontDialog, CancelGivesNothing) {
  App();
  FontChoice red = Song(12);
  red.colour = 0x0000FF;
  // 取消 after a change, Escape, and the window's close.
  const std::function<void(QDialog&)> ways[] = {
      [](QDialog& d) {
        auto* style = Child<QListWidget>(d, "LstStyle");
        auto* cancel = Child<QPushButton>(d, "BtnCancel");
        ASSERT_TRUE(style && cancel);
        style->setCurrentRow(2);
        cancel->click();
      },
      [](QDialog& d) { Key(&d, Qt::Key_Escape); },
      [](QDialog& d) { d.close(); },
  };
  for (const auto& way : ways) EXPECT_FALSE(WithDialog(red, way).has_value());
}

// The custom entry of the colour list asks the colour dialog; cancelled,
// the colour before stays.
TEST(FontDialog, CustomColourComesFromTheColourDialog) {
  App();
  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept);
    FontChoice blue = Song(12);
    blue.colour = 0xFF0000;
    QTimer colourHand;
    bool asked = false;
    QObject::connect(&colourHand, &QTimer::timeout, [&] {
      auto* c = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      if (!c) return;
      colourHand.stop();
      asked = true;
      EXPECT_EQ(c->currentColor(), QColor(0, 0, 255));  // starts from the colour shown
      c->setCurrentColor(QColor(0x12, 0x34, 0x56));
      if (accept) c->accept(); else c->reject();
    });
    const auto r = WithDialog(blue, [&](QDialog& d) {
      auto* colour = Child<QComboBox>(d, "CboColour");
      ASSERT_TRUE(colour);
      colourHand.start(10);
      colour->setFocus();
      Key(colour, Qt::Key_End);  // the last entry, the custom one
      EXPECT_TRUE(asked);
      EXPECT_EQ(colour->currentText(), U(accept ? "自定义" : "蓝色"));
      Child<QPushButton>(d, "BtnOk")->click();
    });
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->colour, accept ? 0x563412u : 0xFF0000u);
  }
}

// At every font size the dialog fits the screen's free area, and every
// caption, effect and button shows its whole text. Run on the offscreen
// screen and on a low one (1366×768 at a scale factor of 1.5).
TEST(FontDialog, FitsTheScreenWithEveryTextWhole) {
  App();
  const QFont before = QApplication::font();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The program's 9 points with the smallest and the largest step, and
  // between; last, a larger font given to the dialog once it is up.
  struct Row {
    int points;       // the program's
    int givenLater;   // the dialog's own, 0 for none
  };
  for (const Row row : {Row{5, 0}, Row{9, 0}, Row{14, 0}, Row{19, 0}, Row{9, 19}}) {
    SCOPED_TRACE(row.points * 100 + row.givenLater);
    QFont f = before;
    f.setPointSize(row.points);
    QApplication::setFont(f);
    WithDialog(Song(12), [&](QDialog& d) {
      if (row.givenLater) {
        QFont later = f;
        later.setPointSize(row.givenLater);
        d.setFont(later);
        QApplication::processEvents();
      }
      const QSize size = d.frameGeometry().size();
      EXPECT_LE(size.width(), screen.width());
      EXPECT_LE(size.height(), screen.height());
      EXPECT_TRUE(screen.contains(d.frameGeometry())) << d.x() << "," << d.y();
      for (QWidget* w : d.findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
        else continue;
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << text.toStdString();
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << text.toStdString();
        const QRect inDialog(w->mapTo(&d, QPoint(0, 0)), w->size());
        EXPECT_TRUE(d.rect().contains(inDialog)) << text.toStdString();
      }
      for (const char* list : {"LstFace", "LstStyle", "LstSize"}) {
        auto* l = Child<QListWidget>(d, list);
        ASSERT_TRUE(l);
        EXPECT_GE(l->height(), 3 * l->sizeHintForRow(0)) << list;
      }
      // The styles and the sizes show whole; only the face list may scroll
      // sideways.
      for (const char* list : {"LstStyle", "LstSize"}) {
        auto* l = Child<QListWidget>(d, list);
        EXPECT_GE(l->viewport()->width(), l->sizeHintForColumn(0)) << list;
      }
      Child<QPushButton>(d, "BtnCancel")->click();
    });
  }
  QApplication::setFont(before);
}

}  // namespace
