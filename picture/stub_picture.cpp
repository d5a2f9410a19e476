// Placeholder bodies of the picture steps of a cast: the font size is kept,
// nothing is drawn yet. Delete this file when the picture sources define
// them.
#include "common/pansetting.h"
#include "engine/kavroex.h"
#include "platform/inifile.h"

int MKavroEx::ReadFontSize() { return ReadChartFontSize(IniFile(SettingsFile.empty() ? SetIniPath() : SettingsFile)); }
void MKavroEx::SetFontSize(int size) { FontSize = size; }
void MKavroEx::SetPanColor() {}
void MKavroEx::DrawPanStyle0() {}
void MKavroEx::DrawPanStyle1() {}
void MKavroEx::DrawPanRound() {}
