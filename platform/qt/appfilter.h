#pragma once
// An event filter of the whole application, installed once.
#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <QWidget>

// Installs a Filter (a QObject made with the application as its parent) on
// the application, unless a filter of that name is there already. False when
// there is no application or the filter was there before.
template <class Filter>
bool InstallAppFilterOnce(const QString& name) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return false;
  auto* filter = new Filter(app);
  filter->setObjectName(name);
  app->installEventFilter(filter);
  return true;
}

// An application filter that sees each widget as it is about to be shown,
// before the window system maps it, through WidgetShown, and every other
// event through Other. It never stops an event.
class ShowFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  virtual void WidgetShown(QWidget* w) = 0;
  virtual void Other(QObject*, QEvent*) {}

 private:
  bool eventFilter(QObject* obj, QEvent* e) final {
    if (e->type() == QEvent::Show && obj->isWidgetType())
      WidgetShown(static_cast<QWidget*>(obj));
    else
      Other(obj, e);
    return false;
  }
};
