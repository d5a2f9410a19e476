#pragma once
// The string table of long texts compiled into the program from
// resources/texts/*.txt (ids 100..3671 and any others the program uses).
#include <span>

#include "platform/stringtable.h"

// Entries sorted by id.
std::span<const TextEntry> BuiltinTexts();
