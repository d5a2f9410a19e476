// MFindDay: the chart of one step, cast as the chart engine casts a 时家
// chart on the rotating plate, less its texts and picture.
#include "search/findday.h"

#include "engine/judge.h"

namespace {

TCastOptions FindDayOptions() {
  TCastOptions o;
  // The search writes no header: the lunar date of the used day is not
  // needed (a hit's lunar date is the clock day's, looked up on its own).
  o.lunarDate = false;
  return o;
}

}  // namespace

MFindDay::MFindDay() : Core(FindDayOptions()) {
  ZeroRecord(PanInfo);
  Cond.Clear();
}

MFindDay::~MFindDay() = default;

void MFindDay::ReadSetting() {
  Core.SettingsFile = SettingsFile;
  Core.ReadSetting();
}

bool MFindDay::PaiPan() {
  ReadSetting();
  return CastChart();
}

bool MFindDay::CastChart() {
  ErrorText.clear();
  if (!Core.Cast(PanInfo)) {
    ErrorText = Core.ErrorText;
    return false;
  }
  if (Core.PanInfo.family != kFamilyShi || Core.Setting.zhuanFei == kPlateFei) return true;
  judge::JudgeOptions opt;
  opt.lodge = judge::LodgeOf(Core.Pan);
  judge::JudgeGongs(Core.Pan, Core.GongScore, opt);
  return true;
}
