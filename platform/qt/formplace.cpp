#include "platform/qt/formplace.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

bool OtherStaysOnTop(const QWidget* except) {
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w != except && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint))
      return true;
  return false;
}

// Sees every window as it is shown, before the window system maps it.
class ModalStacking : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() == QEvent::Show && obj->isWidgetType()) {
      auto* w = static_cast<QWidget*>(obj);
      if (w->isWindow() && w->isModal() && OtherStaysOnTop(w))
        if (QWindow* win = w->windowHandle())
          win->setFlags(win->flags() | Qt::WindowStaysOnTopHint);
    }
    return false;
  }
};

}  // namespace

void CentreOnScreen(QWidget* form) {
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    form->move(screen->availableGeometry().center() - form->rect().center());
}

void FixAndCentre(QWidget* form) {
  form->setFixedSize(form->sizeHint());
  CentreOnScreen(form);
}

void KeepModalsAboveStayOnTop() {
  QCoreApplication* app = QCoreApplication::instance();
  const QString name = QStringLiteral("ModalStacking");
  if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
  auto* filter = new ModalStacking(app);
  filter->setObjectName(name);
  app->installEventFilter(filter);
}
