#pragma once
// The ways a user puts text into a control and moves through a window, as
// the desktop delivers them: keys with the text they type, the clipboard, a
// drop and an input method's commit.
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>

inline void Press(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

// Each character as its own key.
inline void TypeKeys(QWidget* w, const QString& text) {
  for (QChar ch : text) Press(w, 0, Qt::NoModifier, QString(ch));
}

// Tab and Shift+Tab at the focused control; a real Tab key types "\t".
inline void PressTab(bool back = false) {
  QWidget* at = QApplication::focusWidget();
  if (!at) return;
  if (back) Press(at, Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("\t"));
  else Press(at, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
  QApplication::processEvents();
}

// Ctrl+V at w with text on the clipboard.
inline void PasteKeys(QWidget* w, const QString& text) {
  QApplication::clipboard()->setText(text);
  Press(w, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
}

// Drops text at the end of edit.
inline void DropText(QLineEdit* edit, const QString& text) {
  QMimeData data;
  data.setText(text);
  const QPointF at(edit->width() - 2, edit->height() / 2);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(edit, &enter);
  QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(edit, &move);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(edit, &drop);
}

inline void CommitText(QWidget* w, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(w, &event);
}
