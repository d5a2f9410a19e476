#pragma once
// Where the program's dialogs open: centred on the screen, most of them with
// a fixed single border sized to what their controls need.
class QWidget;

// Centres the form on the primary screen's work area.
void CentreOnScreen(QWidget* form);
// Fixes the form at its layout's preferred size, then centres it.
void FixAndCentre(QWidget* form);
