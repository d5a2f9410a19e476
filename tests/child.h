#pragma once
// A window's control as the tests and benchmarks reach it: by the object
// name it carries and its type, as the rest of the program finds it.
#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

// The descendant of `parent` of type W named `name`: the first one Qt's
// search meets (a window's own controls, made with it, come before those of
// a dialog opened on it later). There being none is a fault of the test,
// thrown so that the test fails at once, naming the control.
template <class W>
W* Child(const QObject& parent, const std::string& name) {
  W* c = parent.findChild<W*>(QString::fromStdString(name));
  if (!c) throw std::logic_error("no control named " + name + " in " + parent.objectName().toStdString());
  return c;
}
