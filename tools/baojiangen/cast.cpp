// The charts the reference texts are read from. Each day-stem group, hour
// branch, 遁 and 局 is cast as a plain 时家 chart (拆补, rotating plate,
// default settings) at a real moment that has them: a day of the matching
// term and yuan, the day stem the first of its group (甲 乙 丙 丁 戊), the
// hour at the middle of its double hour. The terms of a 遁 are taken in turn
// for the five groups, so the texts of one 局 are read in different seasons.
#include <stdexcept>
#include <string>

#include "common/pansetting.h"
#include "engine/castcore.h"
#include "tools/baojiangen/chartview.h"

namespace baojian {

namespace {

// Chart number of the first term of each group of three (冬至-first), as the
// 拆补 rule counts it.
constexpr int kTermBase[8] = {1, 8, 3, 4, 9, 2, 7, 6};

int JuOfTerm(int term, int yuan) {
  const int s = term < 12 ? 1 : -1;
  const int v = art::Mod(kTermBase[term / 3] + s * (term % 3) + 6 * s * yuan, 9);
  return v == 0 ? 9 : v;
}

// Julian day of the start of term f (冬至 = 0) counted in Gregorian year y:
// 冬至 is the 中气 of December, the odd terms are the 节 of their month.
double TermStart(MCastCore& core, int y, int f) {
  if (f == 0) return core.TermJD(y, 12, 0);
  return f % 2 ? core.TermJD(y, (f + 1) / 2, 1) : core.TermJD(y, f / 2, 0);
}

double TermEnd(MCastCore& core, int y, int f) {
  if (f == 0) return TermStart(core, y + 1, 1);
  if (f == 23) return TermStart(core, y, 0);
  return TermStart(core, y, f + 1);
}

struct Slot {
  int term, yuan;
};

Slot SlotFor(int yang, int ju, int group) {
  Slot slots[4];
  int n = 0;
  for (int f = yang ? 0 : 12; f < (yang ? 12 : 24); ++f)
    for (int y = 0; y < 3; ++y)
      if (JuOfTerm(f, y) == ju && n < 4) slots[n++] = {f, y};
  if (n != 4) throw std::runtime_error("chart number without its four terms");
  return slots[(group - 1) % 4];
}

// A day wholly inside the slot's term whose day stem is `stem` and whose
// pillar gives the slot's yuan.
TDateRec FindDay(MCastCore& core, const Slot& slot, int stem) {
  MYiDateEx& cal = core.DateEx;
  for (int year = 2024; year < 2224; ++year) {
    const double start = TermStart(core, year, slot.term), end = TermEnd(core, year, slot.term);
    TDateRec d{};
    cal.JDToDate(start, d);
    d.Hour = d.Minute = 0;
    if (cal.DateToJD(d) < start) cal.NextDay(d);
    for (; cal.DateToJD(d) + 23.0 / 24 <= end; cal.NextDay(d)) {
      int n = cal.DayGanZhi(d);
      if (art::StemOf(n) != stem) continue;
      if (n == 0) n = 60;
      if ((n - 1) / 5 % 3 == slot.yuan) return d;
    }
  }
  throw std::runtime_error("no day found for a term and yuan");
}

}  // namespace

std::vector<ChartView> CastAll() {
  TCastOptions opt;
  opt.lunarDate = false;
  MCastCore core(opt);
  // The defaults of every setting: a path that names no file.
  ReadPanSetting(std::string(), core.Setting);

  std::vector<ChartView> out(1080);
  for (int yang = 0; yang < 2; ++yang)
    for (int ju = 1; ju <= 9; ++ju)
      for (int group = 1; group <= 5; ++group) {
        const TDateRec day = FindDay(core, SlotFor(yang, ju, group), group);
        for (int b = 1; b <= 12; ++b) {
          TPaiPanInfo info;
          ZeroRecord(info);
          info.family = kFamilyShi;
          info.juMethod = kJuChaiBu;
          info.zhuanFei = kPlateZhuan;
          info.year = day.Year;
          info.month = day.Month;
          info.day = day.Day;
          info.hour = static_cast<int16_t>(2 * (b - 1));
          info.longitude = 120;
          info.latitude = 30;
          info.province = art::kUnknownProvince;
          info.birthYear = 1978;
          if (!core.Cast(info)) throw std::runtime_error("cast failed: " + core.ErrorText);
          const TPanData& pan = core.Pan;
          if (pan.yang != yang || pan.ju != ju || art::StemOf(pan.pillars[2]) != group ||
              art::BranchOf(pan.pillars[3]) != b % 12)
            throw std::runtime_error("the moment cast does not give its chart");
          const int k = ((group - 1) * 12 + (b - 1)) * 18 + 9 * yang + (ju - 1);
          ChartView& v = out[k];
          v.group = group;
          v.branch = b % 12;
          v.pan = pan;
          v.moment = core.ClockDate;
          judge::JudgeOptions jo;
          jo.lodge = judge::LodgeOf(pan);
          judge::JudgeGongs(pan, v.scores, jo);
          v.verdict = judge::SumUpChart(pan, v.scores, true);
        }
      }
  return out;
}

}  // namespace baojian
