/*
 * An application-wide filter catches each widget's Polish event and hands the widget to GiveOne,
 * which makes Tab move the focus in text editors and gives a line edit without a validator a
 * TInputLimit with no length limit.
 */
#include "platform/qt/controls.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "platform/qt/appfilter.h"
#include "platform/qt/inputlimit.h"

namespace {

void GiveOne(QWidget* w) {
  if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
    memo->setTabChangesFocus(true);
  } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
    rich->setTabChangesFocus(true);
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    if (!edit->validator()) edit->setValidator(new TInputLimit(edit, 0, TInputLimit::Unit::Chars, ""));
  }
}

class ControlBehaviour : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Polish && watched->isWidgetType()) GiveOne(static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void InstallControlBehaviour() {
  if (!InstallAppFilterOnce<ControlBehaviour>(QStringLiteral("ControlBehaviour"))) return;
  // Widgets polished before the filter existed never send it Polish again, so each is handled
  // here; a second install returns before this loop.
  for (QWidget* w : QApplication::allWidgets()) GiveOne(w);
}
