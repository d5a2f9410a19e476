#pragma once
// The behaviour of each kind of control the forms are made of, as the
// desktop the forms were made for gives it, once for every window:
//
// - memo, rich edit, text viewer (QPlainTextEdit, QTextEdit): Tab and
//   Shift+Tab move the focus to the next and previous control; no tab
//   character is typed.
// - edit, labelled edit, the edit of an editable combo box or of an input
//   query (QLineEdit): holds one line, whoever fills it. What the user puts
//   in and what the program puts in (a stored text, an item of a combo box's
//   list) alike have their line breaks and tabs made blanks and lose every
//   other control character (TInputLimit::OneLine).
// - edit or combo box with a length limit (LimitInput, inputlimit.h): the
//   limit holds what is typed, pasted, dropped or committed, never what the
//   program fills in (TInputLimit::Fill) or the list puts in.
// - set of radio buttons (TabToCheckedRadios, tabstops.h): Tab enters it at
//   its checked button.
//
// A line edit that checks its text with a validator of its own (a number
// field) keeps it: such a validator refuses control characters itself.

// From now on every control of every window gets its behaviour as it is
// first polished (before it is first shown), and every control made before
// gets it at once. Needs the application object; installing twice changes
// nothing.
void InstallControlBehaviour();
