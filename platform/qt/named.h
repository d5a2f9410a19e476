#pragma once
// Names a control as its form knows it, in the expression that makes it:
// the font scaler takes a form's named children for its own controls, and
// the windows find their controls by these names.
#include <QString>

// Gives w the object name `name` (ASCII) and hands w back.
template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}
