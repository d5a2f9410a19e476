#include "platform/qt/controls.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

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
  QCoreApplication* app = QCoreApplication::instance();
  const QString name = QStringLiteral("ControlBehaviour");
  if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
  auto* filter = new ControlBehaviour(app);
  filter->setObjectName(name);
  app->installEventFilter(filter);
  for (QWidget* w : QApplication::allWidgets()) GiveOne(w);
}
