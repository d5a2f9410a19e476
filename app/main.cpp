// 墨衡奇门遁甲: program entry.
#include "app/kavromain.h"
#include "common/appdir.h"

int main(int argc, char** argv) { return KavroMain(argc, argv, ProgramDir()); }
