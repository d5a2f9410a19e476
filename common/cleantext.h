#pragma once
// The one text cleaner of the case records: makes a name, a matter, a class
// name or a place text safe inside a file name and inside the case store's
// blank-separated columns, and cuts it to a length.
#include <string>
#include <string_view>

// Joins the numbers inside one column of the case store and the names of its
// class list; CleanText removes it from the texts it cleans.
inline constexpr std::string_view DataSeparator = " ";

// Cleans text (UTF-8) in place:
// - an empty text becomes "甲" (a change) and nothing else is done;
// - every " * < > ? \ / | : ', every DataSeparator and every control
//   character (below U+0020, and U+007F) is removed (a text emptied by the
//   removal stays empty);
// - with limit > 0, characters are dropped from the end until at most limit
//   characters remain (an ASCII and a Chinese character count one each).
// Returns true when the text was changed.
bool CleanText(std::string& text, int limit);

// text (UTF-8) on one line, by the rule of the program's one-line fields: a
// line break (CR LF, CR, LF, U+0085, U+2028, U+2029) or a tab becomes one
// blank and every other control character (below U+0020, and U+007F) is
// left out. For the stored texts the program shows or stores where a
// one-line field would hold them.
std::string OneLineText(std::string_view text);

// True when text holds nothing but ASCII blanks and control characters (the
// empty text included). Such a text cannot name a class: the class list is
// joined with DataSeparator and the class choice trims blanks away, so the
// class could never be read back or chosen again.
bool IsBlankText(std::string_view text);

// Length limits, in characters, of the texts the program cleans.
inline constexpr int kCleanNameLimit = 10;
inline constexpr int kCleanMatterLimit = 125;
inline constexpr int kCleanClassLimit = 10;
inline constexpr int kCleanPlaceLimit = 150;
