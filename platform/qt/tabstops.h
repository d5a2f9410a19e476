#pragma once
// Tab enters a set of exclusive radio buttons at its checked button, as the
// desktop's own dialogs do, and leaves it from there; the arrow keys move
// inside the set. (Left alone, Qt enters at whichever button had the focus
// last, at first the set's first button, whatever is checked.)
class QWidget;

// Makes the checked button of every exclusive set of radio buttons in form
// its one Tab stop, now and whenever another button of the set is checked.
void TabToCheckedRadios(QWidget* form);
