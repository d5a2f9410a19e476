// Every skin of the program draws a disabled control as disabled: with the
// skin's style sheet on the application, the text of each kind of control
// is drawn in another colour when the control is disabled.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "qtapp.h"
#include "testutil.h"

namespace {

QStringList SkinFiles() {
  QDir dir(QString::fromStdString(SourceDir() + "/resources/skins"));
  QStringList out;
  for (const QString& f : dir.entryList({"*.skn"}, QDir::Files, QDir::Name)) out << dir.filePath(f);
  return out;
}

struct Kind {
  const char* name;
  std::function<QWidget*(QWidget*, const QString&)> make;
};

const Kind kKinds[] = {
    {"label", [](QWidget* p, const QString& t) { return new QLabel(t, p); }},
    {"combo",
     [](QWidget* p, const QString& t) {
       auto* c = new QComboBox(p);
       c->addItem(t);
       return c;
     }},
    {"editable combo",
     [](QWidget* p, const QString& t) {
       auto* c = new QComboBox(p);
       c->setEditable(true);
       c->addItem(t);
       return c;
     }},
    {"edit", [](QWidget* p, const QString& t) { return new QLineEdit(t, p); }},
    {"memo", [](QWidget* p, const QString& t) { return new QPlainTextEdit(t, p); }},
    {"rich edit", [](QWidget* p, const QString& t) { return new QTextEdit(t, p); }},
    {"button", [](QWidget* p, const QString& t) { return new QPushButton(t, p); }},
    {"tool button",
     [](QWidget* p, const QString& t) {
       auto* b = new QToolButton(p);
       b->setText(t);
       return b;
     }},
    {"check box", [](QWidget* p, const QString& t) { return new QCheckBox(t, p); }},
    {"radio button", [](QWidget* p, const QString& t) { return new QRadioButton(t, p); }},
};

// The control drawn inside a form of fixed size, enabled or not.
QImage Drawn(const Kind& k, const QString& text, bool enabled) {
  QWidget form;
  form.setObjectName("FrmTest");
  auto* l = new QVBoxLayout(&form);
  QWidget* w = k.make(&form, text);
  w->setObjectName("Control");
  w->setFixedSize(160, 60);
  l->addWidget(w);
  w->setEnabled(enabled);
  form.show();
  QApplication::processEvents();
  return w->grab().toImage();
}

int Distance(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The colour of the control's text: of the pixels the text changes, the one
// that stands out most from what is drawn there without the text.
QRgb TextColour(const Kind& k, bool enabled) {
  const QImage with = Drawn(k, QString::fromUtf8("自选局数"), enabled);
  const QImage without = Drawn(k, QString::fromUtf8("　"), enabled);
  QRgb ink = 0;
  int most = -1;
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x) {
      const int d = Distance(with.pixel(x, y), without.pixel(x, y));
      if (d > most) most = d, ink = with.pixel(x, y);
    }
  return ink & 0xFFFFFF;
}

}  // namespace

TEST(Skins, DisabledControlsLookDisabledInEverySkin) {
  App();
  const QStringList skins = SkinFiles();
  ASSERT_FALSE(skins.isEmpty());
  // Without a skin first: the platform's own look is the measure.
  for (const QString& path : QStringList{QString()} + skins) {
    SCOPED_TRACE(path.isEmpty() ? std::string("no skin") : path.toStdString());
    QString sheet;
    if (!path.isEmpty()) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      sheet = QString::fromUtf8(f.readAll());
    }
    qApp->setStyleSheet(sheet);
    for (const Kind& k : kKinds) {
      SCOPED_TRACE(k.name);
      const QRgb on = TextColour(k, true), off = TextColour(k, false);
      // Plainly another colour (sum of the three channel differences).
      EXPECT_GT(Distance(on, off), 60) << std::hex << "enabled #" << on << ", disabled #" << off;
    }
  }
  qApp->setStyleSheet(QString());
}
