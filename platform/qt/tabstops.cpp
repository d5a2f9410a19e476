#include "platform/qt/tabstops.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QWidget>

namespace {

// The buttons that exclude one another with b: its exclusive group, or the
// auto-exclusive radio buttons of the same parent.
QList<QRadioButton*> SetOf(QRadioButton* b) {
  QList<QRadioButton*> set;
  if (QButtonGroup* g = b->group()) {
    if (!g->exclusive()) return set;
    for (QAbstractButton* o : g->buttons())
      if (auto* r = qobject_cast<QRadioButton*>(o)) set.push_back(r);
    return set;
  }
  // b itself counts even while its exclusion is off for a moment (a group
  // that checks one button by hand turns it off to uncheck the others).
  if (!b->parentWidget()) return set;
  for (QRadioButton* r : b->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
    if ((r == b || r->autoExclusive()) && !r->group()) set.push_back(r);
  return set;
}

void MakeTabStop(QRadioButton* checked) {
  for (QRadioButton* r : SetOf(checked)) {
    const int policy = r->focusPolicy();
    r->setFocusPolicy(static_cast<Qt::FocusPolicy>(r == checked ? policy | Qt::TabFocus
                                                                 : policy & ~Qt::TabFocus));
  }
}

}  // namespace

void TabToCheckedRadios(QWidget* form) {
  for (QRadioButton* r : form->findChildren<QRadioButton*>()) {
    QObject::connect(r, &QAbstractButton::toggled, r, [r](bool on) {
      if (on) MakeTabStop(r);
    });
    if (r->isChecked()) MakeTabStop(r);
  }
}
