#pragma once
// Where the program's windows open and how they fit their screen: one place
// that sizes a window to the screen's work area and puts its frame where it
// is asked to be, centred on the screen, centred over the window that owns
// it, or at a given corner, and keeps its whole frame, title bar included,
// on the work area.
//
// The frame the window system adds is known only once it has framed the
// window. Until then a window is placed and fitted by its client area alone,
// and placed once more, by the same rule, with its real frame when it is
// first drawn; so a window opens where its rule puts it whatever the frame.
#include <QMargins>
#include <QPoint>

class QWidget;

// The frame the window system has put around the client area (pixels):
// none while the window is not framed (not shown yet, or no window manager).
// At a fractional scale each side is rounded up, not to the nearest.
QMargins FrameOf(const QWidget* w);

// The window opens with its frame's corner at `corner` (pixels), moved in
// only as far as the work area needs when it is fitted to its screen.
void PlaceFrameAt(QWidget* window, QPoint corner);
// The window opens centred on its screen's work area.
void CentreOnScreen(QWidget* form);
// The window opens centred over the window that owns it (its parent's
// window), within the work area; on the screen when it has no owner on the
// screen yet. Every dialog and message box the program shows without a
// place of its own opens so.
void CentreOverOwner(QWidget* form);
// Fixes the form at its layout's preferred size, then centres it on the
// screen.
void FixAndCentre(QWidget* form);
// Gives the form its layout's preferred size, which the user may still
// change, then centres it on the screen.
void SizeAndCentre(QWidget* form);

// A window larger than its screen's work area (frame included) is brought
// within it: its size is cut to the work area, and when its controls need
// more room than that, they are put on a page that scrolls, so every control
// stays reachable. A window that fits keeps its size. Calling it again
// changes nothing more. True when the window's controls now scroll.
bool FitOnScreen(QWidget* window);

// From now on every window the program shows (dialogs, message boxes, the
// main window) is fitted to its screen and placed as it is shown, and once
// more when the window system has framed it. Every window but the main one
// (a QMainWindow) asks for no minimise or maximise button. Needs the
// application object; installing twice changes nothing.
void KeepWindowsOnScreen();
