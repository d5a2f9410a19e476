#pragma once
// Where the program's dialogs open: centred on the screen, most of them with
// a fixed single border sized to what their controls need; and how they
// stack: above the window that asks and above the windows that stay on top.
class QWidget;

// Centres the form on the primary screen's work area.
void CentreOnScreen(QWidget* form);
// Fixes the form at its layout's preferred size, then centres it.
void FixAndCentre(QWidget* form);

// From now on every modal dialog or message box shown while a window that
// stays on top (the custom chart viewer) is visible stays on top as well, so
// it opens above that window and never under it. Needs the application
// object; installing twice changes nothing.
void KeepModalsAboveStayOnTop();
