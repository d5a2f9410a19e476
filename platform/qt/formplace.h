#pragma once
// Where the program's windows open: centred on the screen, most dialogs with
// a fixed single border sized to what their controls need, and never larger
// than the screen's work area; and how they stack: above the window that
// asks and above the windows that stay on top.
#include <QMargins>

class QWidget;

// The frame the window system adds around the client area (pixels): the
// window's own once it is framed, else one title bar and a thin border. At a
// fractional scale each side is rounded up, not to the nearest.
QMargins FrameOf(const QWidget* w);

// Fits the form to its screen's work area (FitOnScreen), then centres it.
void CentreOnScreen(QWidget* form);
// Fixes the form at its layout's preferred size, or at the work area where
// that is larger, then centres it.
void FixAndCentre(QWidget* form);

// A window larger than its screen's work area (frame included) is brought
// within it: its size is cut to the work area, and when its controls need
// more room than that, they are put on a page that scrolls, so every control
// stays reachable. A window that fits is left as it is, apart from being
// moved back onto the work area. Calling it again changes nothing more.
// True when the window's controls now scroll.
bool FitOnScreen(QWidget* window);

// From now on every window the program shows (dialogs, message boxes, the
// main window) is fitted to its screen as it is shown (FitOnScreen), and
// once more, from the corner it was given, when the window system has framed
// it: until then its frame is a guess. Needs the application object;
// installing twice changes nothing.
void KeepWindowsOnScreen();

// From now on every modal dialog or message box shown while a window that
// stays on top (the custom chart viewer) is visible stays on top as well, so
// it opens above that window and never under it. Needs the application
// object; installing twice changes nothing.
void KeepModalsAboveStayOnTop();
