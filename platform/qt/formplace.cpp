#include "platform/qt/formplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CentreOnScreen(QWidget* form) {
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    form->move(screen->availableGeometry().center() - form->rect().center());
}

void FixAndCentre(QWidget* form) {
  form->setFixedSize(form->sizeHint());
  CentreOnScreen(form);
}
