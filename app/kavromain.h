#pragma once
// The program's run from start to end, shared by the program entry and the
// start-up measuring tool.
#include <functional>
#include <string>

class TFrmMain;

// Makes the objects that live for the whole run in start-up order, refuses
// a second copy on the same data folder, shows the main window and runs the
// message loop. programDir: the folder holding dat/, fonts/ and skins/, with
// a trailing '/'. onShown, when given, runs once the window has been shown
// and the message loop has started.
int KavroMain(int argc, char** argv, const std::string& programDir,
              const std::function<void(TFrmMain&)>& onShown = {});
