#pragma once
// An event filter of the whole application, installed once.
#include <QCoreApplication>
#include <QString>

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
