#pragma once
// How the program's windows stack: a modal dialog or message box opens above
// the window that stays on top (the custom chart viewer), never under it.

// From now on every modal dialog or message box shown while a window that
// stays on top is visible stays on top as well. Needs the application
// object; installing twice changes nothing.
void KeepModalsAboveStayOnTop();
