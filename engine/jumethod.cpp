// Chart-number methods: 阴遁/阳遁 and the chart number (局) of hour, ke,
// year and month charts.
#include <cmath>

#include "common/names.h"
#include "engine/castcore.h"
#include "engine/zhiruntable.h"

using art::Mod;

namespace {

// 上元 chart number of the first term of each group of three terms counted
// from 冬至: 冬至 小寒 大寒 1, 立春 雨水 惊蛰 8, 春分 清明 谷雨 3, 立夏 小满
// 芒种 4, then the 阴遁 groups from 夏至: 9, 2, 7, 6.
constexpr int ChaiBuBase[8] = {1, 8, 3, 4, 9, 2, 7, 6};
// 张氏分家 chart numbers by yuan.
constexpr int ZhangShiJuYang[3] = {1, 7, 4};
constexpr int ZhangShiJuYin[3] = {9, 3, 6};

// Yuan of a pillar in the five-day (five-hour) rhythm of 符头.
int YuanOfPillar(int pillar) {
  int n = pillar == 0 ? 60 : pillar;
  return ((n - 1) / 5) % 3;
}

}  // namespace

int ChaiBuJuOf(int term, int yuan) {
  const int s = ChaiBuYangOf(term) ? 1 : -1;
  const int v = Mod(ChaiBuBase[term / 3] + s * (term % 3) + 6 * s * yuan + 18, 9);
  return v == 0 ? 9 : v;
}

MCastCore::TermOfClock MCastCore::FindTermOfClock() {
  // The 节 that opened the clock's solar month, named by its Gregorian month
  // c (小寒 1 .. 大雪 12) and year: the month pillar's branch is c + 1. Found
  // from the moment itself, as the month pillar is, so that a 小寒 on 31
  // December (years before 1100 and after 8000) still names 小寒.
  const TSolarMonth sm = SolarMonthAt(ClockJD, ClockDate.Year, ClockDate.Month);
  TermOfClock t{};
  t.c = sm.month;
  t.year = sm.year;
  t.jie = TermJD(t.year, t.c, 1);
  t.zhong = TermJD(t.year, t.c, 0);
  return t;
}

void MCastCore::SetJuFromTerm(int f, int yuan, uint8_t& yang, int16_t& ju) {
  Pan.termYuan = MakeTermYuan((f + 23) % 24, yuan);
  yang = ChaiBuYangOf(f) ? 1 : 0;
  ju = static_cast<int16_t>(ChaiBuJuOf(f, yuan));
}

void MCastCore::ChaiBuJu(uint8_t& yang, int16_t& ju) {
  const TermOfClock t = FindTermOfClock();
  int f = 2 * t.c;
  if (ClockJD < t.jie)
    f -= 2;
  else if (ClockJD < t.zhong)
    f -= 1;
  SetJuFromTerm(Mod(f, 24), YuanOfPillar(Pan.pillars[2]), yang, ju);
}

void MCastCore::MaoShanJu(uint8_t& yang, int16_t& ju) {
  const TermOfClock t = FindTermOfClock();
  int f;
  double start;
  if (ClockJD >= t.jie) {
    if (ClockJD < t.zhong) {
      f = 2 * t.c - 1;
      start = t.jie;
    } else {
      f = 2 * t.c;
      start = t.zhong;
    }
  } else {
    f = 2 * t.c - 2;
    start = t.c == 1 ? TermJD(t.year - 1, 12, 0) : TermJD(t.year, t.c - 1, 0);
  }
  // Both moments are whole minutes (one second in), so the elapsed time is
  // a whole number of minutes; rounding keeps a 7,200-minute boundary from
  // falling a minute early through the subtraction of two Julian days.
  const long minutes = std::lround((ClockJD - start) * 1440.0);
  const int yuan = minutes < 7200 ? 0 : minutes < 14400 ? 1 : 2;
  SetJuFromTerm(Mod(f, 24), yuan, yang, ju);
}

bool MCastCore::ZhiRunJu1600(uint8_t& yang, int16_t& ju, int& code, uint8_t& run) {
  const int k = ZhiRunIndex(UsedDate);
  if (k < 0) {
    yang = 0;
    ju = 0;
    code = 0;
    run = 0;
    return false;
  }
  const uint32_t e = ZhiRunEntry(k);
  run = static_cast<uint8_t>(ZhiRunRun(e));
  yang = static_cast<uint8_t>(ZhiRunYang(e));
  ju = static_cast<int16_t>(ZhiRunJu(e));
  code = ZhiRunCode(e);
  return true;
}

bool MCastCore::ZhiRunJu1900(uint8_t& yang, int16_t& ju) {
  // The older table has no values of its own: the day's entry of the
  // 1600-based table stands in for it.
  Pan.termYuan = kTermYuanNone;
  int code = 0;
  uint8_t run = 0;
  return ZhiRunJu1600(yang, ju, code, run);
}

void MCastCore::KeJiaJu(uint8_t& yang, int16_t& ju) {
  if (Setting.kejia == 1) {
    // 拆补刻家: the term of the clock moment, the yuan of the hour pillar.
    const TermOfClock t = FindTermOfClock();
    int f = 2 * t.c;
    if (ClockJD < t.jie)
      f -= 2;
    else if (ClockJD < t.zhong)
      f -= 1;
    SetJuFromTerm(Mod(f, 24), YuanOfPillar(Pan.pillars[3]), yang, ju);
    return;
  }
  // 张氏分家: 阳遁 in the hours 子 .. 巳, 阴遁 in 午 .. 亥.
  const int b = Pan.pillars[3] % 12;
  yang = (b >= 1 && b <= 6) ? 1 : 0;
  const int yuan = YuanOfPillar(Pan.pillars[3]);
  ju = static_cast<int16_t>(yang ? ZhangShiJuYang[yuan] : ZhangShiJuYin[yuan]);
  Pan.termYuan = kTermYuanNone;
}

void MCastCore::YearJu() {
  Pan.yang = 0;
  int y = UsedDate.Year;
  if (Mod(y + 6897, 60) != Pan.pillars[0]) --y;  // before 立春
  // 180-year cycle of three yuan; 1984..2043 is a 下元.
  const int v = y + 1016;
  const int q = v >= 0 ? v / 60 : -((-v + 59) / 60);
  const int yuan = Mod(q, 3);
  Pan.ju = static_cast<int16_t>(1 + 3 * yuan);
}

void MCastCore::MonthJu() {
  Pan.yang = 0;
  // 符头: back from the year pillar to the nearest 甲 or 己 year.
  int p = Pan.pillars[0];
  while (p % 10 != 1 && p % 10 != 6) p = (p + 59) % 60;
  FuTouYear = static_cast<int16_t>(p);
  const int b = p % 12;
  // 子午卯酉 → 1, 寅申巳亥 → 4, 辰戌丑未 → 7.
  Pan.ju = static_cast<int16_t>(b % 3 == 1 ? 1 : b % 3 == 0 ? 4 : 7);
}
