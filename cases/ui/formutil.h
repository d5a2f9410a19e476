#pragma once
// Small helpers of the case dialogs.
#include <QString>
#include <QWidget>
#include <string>

namespace caseui {

template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

inline QString U(const char* s) { return QString::fromUtf8(s); }

// Without leading and trailing blanks and control characters.
std::string TrimText(const QString& text);

// A form's font: "宋体" at size points.
void SetFormFont(QWidget* form, int size);
// Fixes a dialog's size to what its layout wants and centres it on the
// primary screen.
void FixAndCentre(QWidget* form, bool fixed = true);

}  // namespace caseui
