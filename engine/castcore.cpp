#include "engine/castcore.h"

#include <cmath>
#include <cstdio>

#include "common/names.h"
#include "common/pansetting.h"
#include "platform/inifile.h"
#include "engine/zhiruntable.h"

using art::Mod;

namespace {

constexpr const char* kNoSuchDate = "不存在这个日期";
constexpr const char* kYearOutOfRange = "时间越界，年份在-4713 到 9999之间";
constexpr const char* kDayYearOutOfRange = "公、农历正常转换年份在-4713 到 9999之间";
constexpr const char* kZhiRunRange = "置闰法起局只能用于1600-2200年。";
constexpr const char* kZhiRun1900Range = "置闰法起局只能用于1900-2050年。";

// Slots of the per-core memo of term moments: enough for 340 consecutive
// years without two of their terms sharing a slot.
constexpr int kTermMemoSlots = 8192;

bool YearInRange(int y) { return y >= MYiDateEx::kMinYear && y <= MYiDateEx::kMaxYear; }

std::string Format(const char* fmt, int v) {
  char buf[160];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

}  // namespace

MCastCore::MCastCore() : MCastCore(TCastOptions{}) {}

MCastCore::MCastCore(const TCastOptions& options) : Options(options) {
  ZeroRecord(PanInfo);
  ZeroRecord(Setting);
  ZeroRecord(Pan);
  ZeroRecord(DayPan);
  for (auto& g : XiaoPan) ZeroRecord(g);
  for (auto& s : GongScore) ZeroRecord(s);
  GongScore[0].count = -1;
  // The settings a cast uses when no file is read: the file's defaults.
  ReadPanSetting(IniFile(""), Setting);
}

MCastCore::~MCastCore() = default;

void MCastCore::ReadSetting() {
  ReadPanSetting(SettingsFile.empty() ? SetIniPath() : SettingsFile, Setting);
}

int MCastCore::GovHour() const {
  return PanInfo.family == kFamilyKe ? Pan.pillars[4] : Pan.pillars[3];
}

bool MCastCore::CarriesLodgedHeaven(int cell) const {
  return cell != 4 && Pan.jiGong != 0 && Pan.gong[cell].star == Pan.jiGong;
}

bool MCastCore::HoldsLodgedEarth(int cell) const {
  return cell != 4 && Pan.jiGong != 0 && Pan.gong[cell].home == Pan.jiGong;
}

// ---- Term moments ----

double MCastCore::TermJD(int year, int month, int flag) {
  if (termMemo_.empty()) termMemo_.assign(kTermMemoSlots, TTermSlot{-1, 0});
  const int32_t key = (year + 6000) * 24 + (month - 1) * 2 + (flag ? 0 : 1);
  TTermSlot& slot = termMemo_[static_cast<size_t>(key) % kTermMemoSlots];
  if (slot.key != key) {
    TDateRec t{};
    DateEx.GetJieQi(year, month, flag ? 1 : 0, t);
    slot.key = key;
    slot.jd = DateEx.DateToJD(t);
  }
  return slot.jd;
}

MCastCore::TSolarMonth MCastCore::SolarMonthAt(double jd, int year, int month) {
  // Start from the 节 named after the moment's own month: today it falls in
  // that month's first days, but the Julian calendar of antiquity drifts a
  // month and more from the terms, so step until the 节 bracket the moment.
  TSolarMonth sm{year, month};
  auto step = [](TSolarMonth m, int by) {
    m.month += by;
    if (m.month < 1) {
      m.month += 12;
      --m.year;
    } else if (m.month > 12) {
      m.month -= 12;
      ++m.year;
    }
    return m;
  };
  for (int i = 0; i < 36 && jd < TermJD(sm.year, sm.month, 1); ++i) sm = step(sm, -1);
  for (int i = 0; i < 36; ++i) {
    const TSolarMonth next = step(sm, 1);
    if (jd < TermJD(next.year, next.month, 1)) break;
    sm = next;
  }
  return sm;
}

double MCastCore::EndOfDayJD(const TDateRec& date) {
  TDateRec e = date;
  e.Hour = 23;
  e.Minute = 59;
  return DateEx.DateToJD(e);
}

bool MCastCore::InYangHalf(double jd, int year) {
  // The 冬至 named after year y - 1 may still lie ahead on the moment's
  // first days of year y; no 夏至 ever falls outside its own year.
  for (int y = year - 1; y <= year; ++y)
    if (jd >= TermJD(y, 6, 0) && jd < TermJD(y, 12, 0)) return false;
  return true;
}

// ---- Input and moment ----

bool MCastCore::CheckInput(const TPaiPanInfo& info) {
  switch (info.family) {
    case kFamilyShi:
    case kFamilyRi:
    case kFamilyYue:
    case kFamilyNian:
    case kFamilyFeiXiao:
    case kFamilyKe:
      break;
    case kFamilyManual: {
      int j = info.manualJu;
      if (!((j >= 1 && j <= 9) || (j >= 11 && j <= 19))) {
        ErrorText = Format("手工定局的局数不对（%d）：阴遁为1-9，阳遁为11-19。", j);
        return false;
      }
      break;
    }
    default:
      ErrorText = Format("不认识的盘式（%d），无法排盘。", info.family);
      return false;
  }
  if (info.juMethod > kJuMaoShan) {
    ErrorText = Format("不认识的起局方法（%d），无法排盘。", info.juMethod);
    return false;
  }
  if (info.zhuanFei > kPlateFei) {
    ErrorText = Format("不认识的转盘、飞盘选择（%d），无法排盘。", info.zhuanFei);
    return false;
  }
  // The year before the range still holds moments whose chart day lies in
  // it: the lunar months that end in January of the first year, and the
  // last hour of its last day (23:00 belongs to the next day). The other
  // moments of that year are refused when the moment is converted.
  if (!YearInRange(info.year) && info.year != MYiDateEx::kMinYear - 1) {
    // A Gregorian year outside the range is a day the calendar cannot turn
    // into a lunar date; a lunar one converts to a year outside it.
    ErrorText = info.lunar ? kYearOutOfRange : kDayYearOutOfRange;
    return false;
  }
  const int maxDay = info.lunar ? 30 : 31;
  if (info.month < 1 || info.month > 12 || info.day < 1 || info.day > maxDay) {
    ErrorText = info.lunar ? MYiDateEx::kNoSuchLunarDate : kNoSuchDate;
    return false;
  }
  if (info.hour < 0 || info.hour > 23 || info.minute < 0 || info.minute > 59) {
    ErrorText = "时间不对：时应在0-23之间，分应在0-59之间。";
    return false;
  }
  if (!std::isfinite(info.longitude) || info.longitude < -180 || info.longitude > 180) {
    ErrorText = "经度不对，应在-180到180度之间。";
    return false;
  }
  if (!std::isfinite(info.latitude) || info.latitude < -90 || info.latitude > 90) {
    ErrorText = "纬度不对，应在-90到90度之间。";
    return false;
  }
  return true;
}

bool MCastCore::ConvertMoment(const TPaiPanInfo& info, TMoment& m) {
  const TDateRec entered{info.year, info.month, info.day, info.hour, info.minute};
  if (info.lunar) {
    std::string message;
    if (!DateEx.LunarToSolar(entered, m.used, info.leap != 0, message)) {
      // A lunar date that exists but whose day lies outside the range is
      // refused for its converted year.
      ErrorText = DateEx.LunarOutsideRange ? kYearOutOfRange
                  : message.empty()        ? MYiDateEx::kNoSuchLunarDate
                                           : message;
      return false;
    }
    if (!YearInRange(m.used.Year)) {
      ErrorText = kYearOutOfRange;
      return false;
    }
  } else {
    // The date service knows the days of the range only; the Julian
    // calendar repeats every four years, so a day of the year before
    // exists when the same day four years later does.
    TDateRec probe = entered;
    if (probe.Year == MYiDateEx::kMinYear - 1) probe.Year += 4;
    if (!DateEx.IsValidDate(probe)) {
      ErrorText = kNoSuchDate;
      return false;
    }
    m.used = entered;
  }
  m.clock = m.used;
  m.clockJD = DateEx.DateToJD(m.clock);
  if (Options.solarTime && (Setting.idate == 1 || Setting.idate == 2))
    DateEx.ToSolarTime(info.longitude, m.used, Setting.idate);

  // The chart day decides: a moment from 23:00 on belongs to the next day,
  // so the last hour of the year before the range casts the first day.
  TDateRec day = m.used;
  if (day.Hour == 23) DateEx.NextDay(day);
  if (!YearInRange(day.Year)) {
    ErrorText = kDayYearOutOfRange;
    return false;
  }
  if (Options.lunarDate) {
    m.leap = DateEx.SolarToLunar(day, m.lunar, m.monthDays) ? 1 : 0;
  } else {
    m.lunar = TDateRec{};
    m.monthDays = 0;
    m.leap = info.lunar ? info.leap : 0;
  }
  return true;
}

bool MCastCore::CheckDate() {
  TMoment m{};
  if (!ConvertMoment(PanInfo, m)) return false;
  UsedDate = m.used;
  ClockDate = m.clock;
  ClockJD = m.clockJD;
  LunarDate = m.lunar;
  LunarMonthDays = m.monthDays;
  PanInfo.leap = m.leap;
  return true;
}

bool MCastCore::CheckMethodRange(const TPaiPanInfo& info, TMoment& m) {
  if (info.family != kFamilyShi || info.juMethod != kJuZhiRun) return true;
  if (Options.zhiRun1900) {
    if (m.clock.Year < 1900 || m.clock.Year > 2050) {
      ErrorText = kZhiRun1900Range;
      return false;
    }
  } else if (m.clock.Year < 1600 || m.clock.Year > 2200) {
    ErrorText = kZhiRunRange;
    return false;
  }
  // The used day may lie a day off the clock day; it must still have its
  // entry in the table.
  if (ZhiRunIndex(m.used) < 0) {
    ErrorText = Options.zhiRun1900 ? kZhiRun1900Range : kZhiRunRange;
    return false;
  }
  return true;
}

int MCastCore::ZhiRunIndex(const TDateRec& date) {
  TDateRec day = date;
  day.Hour = day.Minute = 0;
  const TDateRec first{kZhiRunFirstYear, kZhiRunFirstMonth, kZhiRunFirstDay, 0, 0};
  // Both Julian days lie one second into their minute; 1/480 day keeps a
  // rounding error from taking the day before.
  const double days = std::floor(DateEx.DateToJD(day) - DateEx.DateToJD(first) + 1.0 / 480);
  if (!(days >= 0) || days / 5 >= kZhiRunEntries) return -1;
  return static_cast<int>(days) / 5;
}

// ---- Pillars, nine stars, month general ----

namespace {

// Sexagenary number of a stem and a branch of the same parity.
constexpr int GanZhi(int stem, int branch) {
  int c = stem - branch;
  if (c < 0) c += 12;
  return stem + 10 * (c / 2);
}

}  // namespace

void MCastCore::CalcGanZhi() {
  const int y = ClockDate.Year;
  const int yearPillar = Mod(y + (ClockJD >= TermJD(y, 2, 1) ? 6897 : 6896), 60);

  const TSolarMonth sm = SolarMonthAt(ClockJD, ClockDate.Year, ClockDate.Month);
  const int m = (sm.month + 1) % 12;  // 小寒 opens 丑 .. 大雪 opens 子
  ZhongQiJD = TermJD(sm.year, sm.month, 0);
  int ys = yearPillar % 10;
  if (ys == 0) ys = 10;
  const int d = m > 2 ? m - 3 : m + 9;  // 寅 month 0 .. 丑 month 11
  const int y2 = ys < 6 ? ys : ys - 5;
  const int monthPillar = GanZhi(((y2 * 2 + 1) % 10 + d) % 10, (d + 3) % 12);

  int dayPillar = DateEx.DayGanZhi(UsedDate);
  if (UsedDate.Hour == 23) dayPillar = (dayPillar + 1) % 60;

  int h = UsedDate.Hour;
  if (h % 2 == 1) h = (h + 1) % 24;
  int s = dayPillar % 10;
  if (s == 0) s = 5;
  const int hourPillar = GanZhi((2 * s + h / 2 - 1) % 10, (h / 2 + 1) % 12);

  int t = UsedDate.Hour * 60 + UsedDate.Minute - 60;
  if (t < 0) t += 1440;
  const int k = (t / 10) % 12;
  int hs = hourPillar % 10;
  if (hs == 0) hs = 5;
  const int kePillar = GanZhi((k + 2 * hs - 1) % 10, (k + 1) % 12);

  Pan.pillars[0] = static_cast<int16_t>(yearPillar);
  Pan.pillars[1] = static_cast<int16_t>(monthPillar);
  Pan.pillars[2] = static_cast<int16_t>(dayPillar);
  Pan.pillars[3] = static_cast<int16_t>(hourPillar);
  Pan.pillars[4] = static_cast<int16_t>(kePillar);
}

void MCastCore::JiuXing() {
  const int yearPillar = Pan.pillars[0];
  // Year.
  int y = UsedDate.Year;
  if (Mod(y + 6897, 60) != yearPillar) --y;
  NineStar[0][0] = static_cast<int16_t>(Mod(10 - Mod(y + 1016, 9), 9));
  NineStar[0][1] = 1;
  // Month: 寅 month of 寅巳申亥 years 二黑, of 子卯午酉 years 八白, of
  // 丑辰未戌 years 五黄, backward month by month.
  const int yb = yearPillar % 12;
  const int e = (yb % 3 == 0) ? 2 : (yb % 3 == 1) ? 8 : 5;
  const int k = Mod(Pan.pillars[1] % 12 - 3, 12);
  NineStar[1][0] = static_cast<int16_t>(Mod(e - k + 18, 9));
  NineStar[1][1] = 1;
  // Day: six segments, each opened by every second 中气 (雨水 谷雨 夏至 处暑
  // 霜降 冬至); the segment is the one opened last at or before the end of
  // the used day.
  {
    const double end = EndOfDayJD(UsedDate);
    const TSolarMonth sm = SolarMonthAt(end, UsedDate.Year, UsedDate.Month);
    int yy = sm.year, mm = sm.month;  // the solar month number is the 节's month
    auto back = [&](int n) {
      mm -= n;
      if (mm < 1) {
        mm += 12;
        --yy;
      }
    };
    if (mm % 2 == 1)
      back(1);
    else if (TermJD(yy, mm, 0) > end)
      back(2);
    // Start star and direction by the Gregorian month of the opening 中气.
    int a = 1, dir = 1;
    switch (mm) {
      case 2: a = 7; dir = 1; break;    // 雨水 七赤
      case 4: a = 4; dir = 1; break;    // 谷雨 四绿
      case 6: a = 0; dir = -1; break;   // 夏至 九紫
      case 8: a = 3; dir = -1; break;   // 处暑 三碧
      case 10: a = 6; dir = -1; break;  // 霜降 六白
      default: a = 1; dir = 1; break;   // 冬至 一白
    }
    int n = Pan.pillars[2];
    if (n == 0) n = 60;
    NineStar[2][0] = static_cast<int16_t>(Mod(a + dir * (n - 1) + 81, 9));
    NineStar[2][1] = static_cast<int16_t>(dir);
  }
  // Hour: forward from 冬至 to 夏至, backward from 夏至 to 冬至.
  {
    const int o = InYangHalf(ClockJD, ClockDate.Year) ? 1 : -1;
    const int db = Pan.pillars[2] % 12;
    const int t = (db % 3 == 1) ? 1 : (db % 3 == 2) ? 4 : 7;
    const int i = Mod(Pan.pillars[3] % 12 - 1, 12);
    NineStar[3][0] = static_cast<int16_t>(Mod(o * i + (o == -1 ? 10 - t : t) + 81, 9));
    NineStar[3][1] = static_cast<int16_t>(o);
  }
}

void MCastCore::CalcMonthGeneral() {
  const int b = Pan.pillars[1] % 12;
  Pan.monthElement = static_cast<int16_t>(art::MonthElement(b));
  int base = b;
  if (Setting.iYueJiang == 0 && ClockJD < ZhongQiJD) base = (b + 11) % 12;
  Pan.yueJiang = static_cast<uint8_t>(Mod(15 - base, 12));
}

// ---- The whole cast ----

bool MCastCore::Cast(const TPaiPanInfo& info) {
  ErrorText.clear();
  if (!CheckInput(info)) return false;
  TMoment m{};
  if (!ConvertMoment(info, m)) return false;
  if (!CheckMethodRange(info, m)) return false;

  // Nothing below can fail: the chart is replaced from here on.
  PanInfo = info;
  PanInfo.leap = m.leap;
  Setting.juMethod = info.juMethod;
  Setting.zhuanFei = info.zhuanFei;
  UsedDate = m.used;
  ClockDate = m.clock;
  ClockJD = m.clockJD;
  LunarDate = m.lunar;
  LunarMonthDays = m.monthDays;

  ZeroRecord(Pan);
  ZeroRecord(DayPan);
  DayPanYang = 0;
  for (auto& g : XiaoPan) ZeroRecord(g);
  for (auto& s : GongScore) ZeroRecord(s);
  FuTouYear = 0;

  CalcGanZhi();
  JiuXing();
  CalcMonthGeneral();
  Pan.termYuan = kTermYuanNone;
  Pan.runFlag = 0;
  GongScore[0].count = -1;
  // The birth year is kept as typed (no year 0): 1 BC is astronomical 0.
  {
    const int64_t typed = PanInfo.birthYear;
    const int64_t astro = typed < 0 ? typed + 1 : typed;
    Pan.birthPillar = static_cast<int16_t>(((astro + 6897) % 60 + 60) % 60);
  }

  bool plate = false;
  switch (PanInfo.family) {
    case kFamilyShi:
      switch (Setting.juMethod) {
        case kJuChaiBu:
          ChaiBuJu(Pan.yang, Pan.ju);
          break;
        case kJuZhiRun:
          if (Options.zhiRun1900) {
            ZhiRunJu1900(Pan.yang, Pan.ju);
          } else {
            int code = 0;
            ZhiRunJu1600(Pan.yang, Pan.ju, code, Pan.runFlag);
            Pan.termYuan = static_cast<int16_t>((code % 3) * 256 + (code / 3 + 23) % 24);
          }
          break;
        default:
          MaoShanJu(Pan.yang, Pan.ju);
          break;
      }
      plate = true;
      break;
    case kFamilyKe:
      KeJiaJu(Pan.yang, Pan.ju);
      plate = true;
      break;
    case kFamilyManual:
      PanInfo.family = kFamilyShi;
      Pan.yang = PanInfo.manualJu > 9 ? 1 : 0;
      Pan.ju = static_cast<int16_t>(PanInfo.manualJu % 10);
      plate = true;
      break;
    case kFamilyNian:
      YearJu();
      PanYear();
      break;
    case kFamilyYue:
      MonthJu();
      PanMonth();
      break;
    case kFamilyRi:
      PanDay(DayPan, DayPanYang);
      break;
    case kFamilyFeiXiao:
      PanFeiGongXiao(XiaoPan);
      break;
  }
  if (plate) {
    if (Setting.zhuanFei == kPlateFei) {
      PanFeiGong();
    } else {
      PanZhuan();
      if (Options.marks) {
        CalcSanMenSiHu();
        CalcSiHai();
        CalcChangSheng();
      }
    }
  }
  Pan.yiXing = 0;
  return true;
}
