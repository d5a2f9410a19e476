// The two ways a form takes its layout's preferred size before it opens
// centred on its screen (platform/qt/formplace.h): fixed at that size, or
// at it and free to change.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/qt/formplace.h"
#include "qtapp.h"

TEST(FormPlace, AFormTakesItsPreferredSizeFixedOrFreeAndOpensCentred) {
  App();
  struct Way {
    const char* name;
    void (*place)(QWidget*);
    bool fixed;
  };
  const Way ways[] = {{"FixAndCentre", FixAndCentre, true}, {"SizeAndCentre", SizeAndCentre, false}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    QWidget form;
    auto* l = new QVBoxLayout(&form);
    l->addWidget(new QPlainTextEdit);
    l->addWidget(new QPushButton(QStringLiteral("OK")));
    // A size the form would not take of itself, so that taking the
    // preferred one shows.
    form.resize(50, 40);
    const QSize want = form.sizeHint();
    way.place(&form);
    EXPECT_EQ(form.size(), want);
    EXPECT_EQ(form.minimumSize() == want && form.maximumSize() == want, way.fixed);
    // Centred to the pixel the halving of an odd difference loses.
    const QRect area = form.screen()->availableGeometry();
    const QRect at(form.pos(), form.size());
    EXPECT_LE(std::abs(at.center().x() - area.center().x()), 1) << at.x() << " in " << area.width();
    EXPECT_LE(std::abs(at.center().y() - area.center().y()), 1) << at.y() << " in " << area.height();
  }
}
