// MFindDay: the good-day search over the chart of each step.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/names.h"
#include "engine/judge.h"
#include "search/findday.h"

using namespace findcond;

namespace {

constexpr int kCentre = 4;

// The stem of a pillar, 甲 read as the 仪 that hides it in its 旬.
int HiddenStem(int pillar) {
  const int stem = art::StemOf(pillar);
  if (stem != 1) return stem;
  return ((art::Mod(pillar, 60) - 1) / 10 + 5) % 10;
}

bool ValidCell(int cell) { return cell >= 0 && cell < 9 && cell != kCentre; }

// "%0.2f" in the C locale whatever the process's locale says.
std::string Fixed2(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  return std::string(buf, r.ptr);
}

}  // namespace

// ---- Items of the chart ----

void MFindDay::GetGongItems() {
  const TPanData& pan = Core.Pan;
  for (int cell = 0; cell < 9; ++cell) {
    TGongItems& it = Items[cell];
    if (cell == kCentre) {
      it = TGongItems{kNone, kNone, kNone, kNone, kNone, {kNone, kNone}};
      continue;
    }
    const TGongData& g = pan.gong[cell];
    it.spirit = SpiritItem(g.spirit);
    it.earthSpirit = SpiritItem(g.earthSpirit);
    it.heavenStem = StemItem(g.heavenStem);
    it.earthStem = StemItem(g.earthStem);
    it.door = DoorItem(g.door);
    for (int k = 0; k < 2; ++k) it.anGan[k] = g.anGan[k] >= art::kNoStem ? kNone : StemItem(g.anGan[k]);
  }
  DutyDoorItem = DoorItem(pan.zhiShiDoor);
  DayStem = HiddenStem(pan.pillars[2]);
  HourStem = HiddenStem(pan.pillars[3]);
}

MFindDay::TStarItems MFindDay::GetStarItems(int cell) const {
  const TPanData& pan = Core.Pan;
  const TGongData& g = pan.gong[cell];
  const bool lodgingStar = Core.CarriesLodgedHeaven(cell);
  TStarItems s{{StarItem(g.star), kNone}, 1, kNone};
  if (lodgingStar) s.item[s.count++] = StarItem(5);
  if (g.star == pan.zhiFuStar || (pan.zhiFuStar == 5 && lodgingStar)) s.duty = StarItem(pan.zhiFuStar);
  return s;
}

MFindDay::TStemItems MFindDay::GetStemItems(int cell, bool heaven) const {
  const TGongData& g = Core.Pan.gong[cell];
  const TGongData& cen = Core.Pan.gong[kCentre];
  TStemItems s{{kNone, kNone}, {art::kNoStem, art::kNoStem}};
  s.stem[0] = heaven ? g.heavenStem : g.earthStem;
  if (heaven ? Core.CarriesLodgedHeaven(cell) : Core.HoldsLodgedEarth(cell))
    s.stem[1] = heaven ? cen.heavenStem : cen.earthStem;
  for (int k = 0; k < 2; ++k)
    if (s.stem[k] < art::kNoStem) s.item[k] = StemItem(s.stem[k]);
  return s;
}

// ---- Tests of a chart ----

bool MFindDay::CheckSiHai(const TPlaceSet& palaces) const {
  const TGongData& cen = Core.Pan.gong[kCentre];
  for (int i = 0; i < SetCount(palaces); ++i) {
    const int cell = palaces.entry[i];
    if (!ValidCell(cell)) continue;
    const TGongData& g = Core.Pan.gong[cell];
    if (Cond.noXingMu) {
      if (g.siHaiMark[0] != 0) return false;
      if (Core.CarriesLodgedHeaven(cell) && cen.siHaiMark[0] != 0) return false;
      if (g.siHaiMark[1] != 0) return false;
      if (Core.HoldsLodgedEarth(cell) && cen.siHaiMark[1] != 0) return false;
    }
    if (Cond.noMenPo && g.siHaiMark[4] != 0) return false;
  }
  return true;
}

void MFindDay::AllPalaces(TPlaceSet& out) const {
  ZeroRecord(out);
  for (const TPlaceSet& s : Cond.apartSets) AddSet(s, out);
  AddSet(Cond.dayStemPalaces, out);
  AddSet(Cond.hourStemPalaces, out);
}

bool MFindDay::MatchApart() const {
  const TFindDayCond& c = Cond;
  const TPanData& pan = Core.Pan;
  auto holds = [&](int group, int item, int cell) {
    const TPlaceSet* s = c.ApartSet(group, item);
    return !s || SetCount(*s) == 0 || InSet(*s, cell);
  };
  auto used = [&](int group, int item) {
    const TPlaceSet* s = c.ApartSet(group, item);
    return s && SetCount(*s) > 0;
  };
  // The duty star and duty door asked for: the last item with palaces, or
  // "any" when its set has palaces.
  int T = kNone, U = kNone;
  for (int i = 0; i < 9; ++i)
    if (used(kFu, i)) T = i;
  if (used(kFu, kAnyFu)) T = kAnyFu;
  for (int i = 0; i < 8; ++i)
    if (used(kShi, i)) U = i;
  if (used(kShi, kAnyShi)) U = kAnyShi;

  for (int cell = 0; cell < 9; ++cell) {
    if (cell == kCentre) continue;
    const TGongItems& it = Items[cell];
    const TGongData& g = pan.gong[cell];
    if (!holds(kTianShen, it.spirit, cell) || !holds(kDiShen, it.earthSpirit, cell)) return false;
    const TStarItems stars = GetStarItems(cell);
    for (int k = 0; k < stars.count; ++k)
      if (!holds(kXing, stars.item[k], cell)) return false;
    if (stars.duty != kNone) {
      if (used(kFu, kAnyFu)) {
        if (!holds(kFu, kAnyFu, cell)) return false;
      } else if (T != kNone) {
        if (stars.duty != T || !holds(kFu, stars.duty, cell)) return false;
      }
    }
    if (!holds(kMen, it.door, cell)) return false;
    if (g.door == pan.zhiShiDoor) {
      if (used(kShi, kAnyShi)) {
        if (!holds(kShi, kAnyShi, cell)) return false;
      } else if (U != kNone) {
        if (DutyDoorItem != U || !holds(kShi, DutyDoorItem, cell)) return false;
      }
    }
    const TStemItems heaven = GetStemItems(cell, true), earth = GetStemItems(cell, false);
    for (int k = 0; k < 2; ++k) {
      if (heaven.item[k] != kNone && !holds(kTianYi, heaven.item[k], cell)) return false;
      if (earth.item[k] != kNone && !holds(kDiYi, earth.item[k], cell)) return false;
    }
    if (AnGanOn())
      for (int k = 0; k < 2; ++k)
        if (it.anGan[k] != kNone && !holds(kAnGan, it.anGan[k], cell)) return false;
    const int stems[4] = {heaven.stem[0], heaven.stem[1], earth.stem[0], earth.stem[1]};
    auto holdsStem = [&](int stem) {
      for (int s : stems)
        if (s == stem) return true;
      return false;
    };
    bool r = true;
    if (SetCount(c.dayStemPalaces) > 0 && holdsStem(DayStem)) r = InSet(c.dayStemPalaces, cell);
    if (r && SetCount(c.hourStemPalaces) > 0 && holdsStem(HourStem)) r = InSet(c.hourStemPalaces, cell);
    if (!r) return false;
  }
  if (c.noXingMu || c.noMenPo) {
    TPlaceSet all;
    AllPalaces(all);
    return CheckSiHai(all);
  }
  return true;
}

bool MFindDay::MatchSameGong() const {
  const TFindDayCond& c = Cond;
  const TPanData& pan = Core.Pan;
  // An item of kNone (a palace without one) never limits.
  auto chosen = [&](int group, int item) {
    const TPlaceSet& s = c.sameItems[group];
    return item == kNone || SetCount(s) == 0 || InSet(s, item);
  };
  auto lastOf = [&](int group, int any) {
    const TPlaceSet& s = c.sameItems[group];
    const int n = SetCount(s);
    if (n == 0) return kNone;
    return InSet(s, any) ? any : static_cast<int>(s.entry[n - 1]);
  };
  const int F = lastOf(kFu, kAnyFu);
  const int S = lastOf(kShi, kAnyShi);

  for (int i = 0; i < SetCount(c.commonPalaces); ++i) {
    const int cell = c.commonPalaces.entry[i];
    if (!ValidCell(cell)) continue;
    const TGongItems& it = Items[cell];
    const TGongData& g = pan.gong[cell];
    if (!chosen(kTianShen, it.spirit) || !chosen(kDiShen, it.earthSpirit)) continue;
    const TStarItems stars = GetStarItems(cell);
    bool ok = true;
    for (int k = 0; k < stars.count; ++k) ok = ok && chosen(kXing, stars.item[k]);
    if (!ok) continue;
    if (stars.duty == kNone ? F != kNone : !(F == kNone || F == kAnyFu || F == stars.duty)) continue;
    if (!chosen(kMen, it.door)) continue;
    if (g.door != pan.zhiShiDoor ? S != kNone : !(S == kNone || S == kAnyShi || S == DutyDoorItem)) continue;
    const TStemItems heaven = GetStemItems(cell, true), earth = GetStemItems(cell, false);
    for (int k = 0; k < 2; ++k) ok = ok && chosen(kTianYi, heaven.item[k]) && chosen(kDiYi, earth.item[k]);
    if (!ok) continue;
    if (AnGanOn() && !(chosen(kAnGan, it.anGan[0]) && chosen(kAnGan, it.anGan[1]))) continue;
    const int stems[4] = {heaven.stem[0], heaven.stem[1], earth.stem[0], earth.stem[1]};
    auto holdsStem = [&](int stem) {
      for (int s : stems)
        if (s == stem) return true;
      return false;
    };
    if (c.dayStemIn == 1 && !holdsStem(DayStem)) continue;
    if (c.hourStemIn == 1 && !holdsStem(HourStem)) continue;
    if (c.noXingMu || c.noMenPo) {
      TPlaceSet one{};
      one.entry[0] = static_cast<uint8_t>(cell);
      one.count = 1;
      if (!CheckSiHai(one)) continue;
    }
    return true;
  }
  return false;
}

bool MFindDay::MatchGeJu(const uint8_t* list, int count, bool good) const {
  if (count > 30) count = 30;
  if (count <= 0) return true;
  int n = 0;
  for (int cell = 0; cell < 9; ++cell) {
    if (cell == kCentre) continue;
    const TGongScore& s = Core.GongScore[cell];
    for (int i = 0; i < s.count && i < judge::kMaxPatterns; ++i) {
      const int id = s.ids[i];
      if (good ? id >= art::kBadPatternBase : id < art::kBadPatternBase) continue;
      const int index = good ? id : id - art::kBadPatternBase;
      for (int j = 0; j < count; ++j)
        if (list[j] == index) ++n;
    }
  }
  return good ? n > 0 : n == 0;
}

std::string MFindDay::FormatDay() {
  const TDateRec& d = Core.ClockDate;
  MYiDateEx& de = Core.DateEx;
  char buf[96];
  std::snprintf(buf, sizeof buf, "%d-%d-%d %d:%d(", d.Year <= 0 ? d.Year - 1 : d.Year, d.Month, d.Day, d.Hour,
                d.Minute);
  std::string t = buf;
  TDateRec day = d;
  TDateRec lunar{};
  const bool leap = de.GetLunarDate(day, lunar);
  std::string month = lunar.Month == 1 ? std::string("正月") : MYiDateEx::NumToChinese(lunar.Month) + "月";
  if (leap) month = "闰" + month;
  t += month;
  t += (lunar.Day >= 1 && lunar.Day <= 10 ? "初" : "") + MYiDateEx::NumToChinese(lunar.Day) + "日";
  t += std::string(art::ZhiNames[art::BranchOf(Core.Pan.pillars[3])]) + "时)";
  const int w = de.WeekDay(d);
  t += std::string("星期") + art::WeekNames[w >= 0 && w < 7 ? w : 0];
  return t;
}

// ---- The search ----

bool MFindDay::FindDays(const TFindDayCond& cond, std::vector<std::string>& list, TProgressSink* progress) {
  Cond = cond;
  MYiDateEx& de = Core.DateEx;
  const TDateRec from{Cond.start.year, Cond.start.month, Cond.start.day, 0, 0};
  const TDateRec to{Cond.end.year, Cond.end.month, Cond.end.day, 0, 0};
  const double jd0 = de.DateToJD(from);
  // Both lie one second into midnight: the range is a whole number of days.
  const long days = std::lround(de.DateToJD(to) - jd0);
  const long total = days > 0 ? days * 12 : 0;
  if (progress) {
    progress->SetRange(0, static_cast<int>(total));
    progress->SetPosition(0);
  }
  list.clear();
  list.emplace_back(" ");
  Hits = Steps = 0;

  ZeroRecord(PanInfo);
  PanInfo.family = kFamilyShi;
  PanInfo.zhuanFei = kPlateZhuan;
  PanInfo.juMethod = Cond.method;
  PanInfo.longitude = Cond.longitude;
  PanInfo.latitude = Cond.latitude;
  ReadSetting();

  TPumpPacer pacer(clock_);
  bool ok = true;
  long k = 0;
  do {
    TDateRec m{};
    de.JDToDate(jd0 + static_cast<double>(k) / 12.0, m);
    PanInfo.year = m.Year;
    PanInfo.month = m.Month;
    PanInfo.day = m.Day;
    PanInfo.hour = m.Hour;
    PanInfo.minute = m.Minute;
    if (!CastChart()) {
      ok = false;
      break;
    }
    const TPanData& pan = Core.Pan;
    if (!(Cond.noWuBuYu == 1 && judge::IsWuBuYu(pan.pillars[2], pan.pillars[3]))) {
      GetGongItems();
      const bool pass = Cond.sameGong == 1 ? MatchSameGong() : MatchApart();
      if (pass && MatchGeJu(Cond.goodPatterns, Cond.goodCount, true) &&
          MatchGeJu(Cond.badPatterns, Cond.badCount, false)) {
        ++Hits;
        list.push_back(std::to_string(Hits) + "：" + FormatDay());
      }
    }
    ++k;
    ++Steps;
    if (pacer.Due()) {
      if (progress) progress->SetPosition(Steps);
      if (pump_) pump_();
    }
  } while (k < total);
  // The steps searched: the whole range, or those before a failed cast.
  if (progress) progress->SetPosition(Steps);

  char buf[160];
  std::snprintf(buf, sizeof buf, "共计算%d个奇门盘，符合条件的有%d个，占比", Steps, Hits);
  list[0] = std::string(buf) + Fixed2(Steps > 0 ? Hits * 100.0 / Steps : 0.0) + "％";
  return ok;
}
