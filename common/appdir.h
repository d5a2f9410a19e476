#pragma once
// The program's folder, with a trailing '/'; every data path is this folder
// plus a relative path ("dat/set.ini", "Kavro_f/", "skins/").
#include <string>
#include <string_view>

// The folder set by the main window at start; before that (and in tools and
// tests that never set it) the folder of the running program file.
const std::string& AppDir();
void SetAppDir(std::string dir);  // a trailing '/' is added when missing

// The folder of the running program file, with a trailing '/'.
std::string ProgramDir();

// AppDir() + rel.
std::string AppPath(std::string_view rel);
// AppDir() + "dat/" + name.
std::string DataPath(std::string_view name);
