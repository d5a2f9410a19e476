// The flying plate (飞宫) of hour, ke and manual charts, the day chart
// (日家), the small flying-palace chart (飞宫小奇门) and the day officer.
#include "common/names.h"
#include "engine/castcore.h"
#include "engine/layout.h"

using art::Mod;
using namespace layout;

void MCastCore::PanFeiGong() {
  const bool yang = Pan.yang != 0;
  const int s = yang ? 1 : -1;
  const int gov = GovHour();
  for (int c = 0; c < 9; ++c) {
    TGongData& g = Pan.gong[c];
    g.star = g.door = g.home = static_cast<uint8_t>(art::GridToGongIdx[c]);
  }
  Pan.xunHead = static_cast<int16_t>(art::XunHead(gov));
  const int ju = Pan.ju >= 1 && Pan.ju <= 9 ? Pan.ju : 1;
  for (int i = 0; i < 9; ++i) Pan.gong[CellOfNum(ju + s * i)].earthStem = static_cast<uint8_t>(kNineStems[i]);

  const int yi = art::XunYi(Pan.xunHead);
  const WalkStop x = Walk(kCellKan, [&](int c) { return Pan.gong[c].earthStem == yi; });
  Pan.zhiFuStar = Pan.gong[x.cell].star;
  Pan.zhiShiDoor = Pan.gong[x.cell].door;
  const int P = art::GridToGongNum[x.cell];
  if (gov == Pan.xunHead) {
    Pan.zhiFuGong = Pan.zhiShiGong = static_cast<uint8_t>(P);
  } else {
    const int hs = art::StemOf(gov);
    const WalkStop y = Walk(x.cell, [&](int c) { return Pan.gong[c].earthStem == hs; });
    Pan.zhiFuGong = static_cast<uint8_t>(art::GridToGongNum[y.cell]);
    const int d = (gov == 0 ? 60 : gov) - Pan.xunHead;
    Pan.zhiShiGong = static_cast<uint8_t>(Num(P + s * d));
  }
  // Spirits and stars fly from the duty star's palace, doors from the duty
  // door's, earth spirits from the 旬's own palace; the centre is a palace
  // like the others.
  uint8_t earth[9];
  for (int c = 0; c < 9; ++c) earth[c] = Pan.gong[c].earthStem;
  for (int k = 0; k < 9; ++k) {
    TGongData& g = Pan.gong[CellOfNum(Pan.zhiFuGong + s * k)];
    g.spirit = static_cast<uint8_t>(k);
    g.star = static_cast<uint8_t>(Mod(Pan.zhiFuStar + s * k, 9));
    g.heavenStem = earth[CellOfNum(P + s * k)];
    Pan.gong[CellOfNum(Pan.zhiShiGong + s * k)].door = static_cast<uint8_t>(Mod(Pan.zhiShiDoor + s * k, 9));
    Pan.gong[CellOfNum(P + s * k)].earthSpirit = static_cast<uint8_t>(k);
  }
}

void MCastCore::PanDay(TDayPan& buf, uint8_t& yang) {
  ZeroRecord(buf);
  yang = InYangHalf(ClockJD, ClockDate.Year) ? 1 : 0;
  const int s = yang ? 1 : -1;
  const int n = Pan.pillars[2] == 0 ? 60 : Pan.pillars[2];
  int e = yang ? (n + 7) % 9 : (84 - n) % 9;
  if (e == 0) e = 9;
  for (int i = 0; i < 9; ++i) buf.star[CellOfNum(e + s * i)] = static_cast<uint8_t>(i);

  constexpr int kStartYang[8] = {1, 2, 3, 4, 6, 7, 8, 9};
  constexpr int kStartYin[8] = {9, 8, 7, 6, 4, 3, 2, 1};
  const int g = ((n - 1) / 3) % 8;
  const int rp = kRingPos[CellOfNum(yang ? kStartYang[g] : kStartYin[g])];
  const int dir = Pan.pillars[2] % 2 == 1 ? 1 : -1;  // odd day pillars clockwise
  for (int i = 0; i < 8; ++i) buf.door[art::GongRing[Mod(rp + dir * i, 8)]] = static_cast<uint8_t>(kEightDoors[i]);
  for (int c = 0; c < 9; ++c) buf.home[c] = static_cast<uint8_t>(art::GridToGongIdx[c]);
}

void MCastCore::PanFeiGongXiao(TXiaoGong buf[9]) {
  for (int c = 0; c < 9; ++c) ZeroRecord(buf[c]);
  // The small chart's own slot of each branch (1 first, 2 second).
  constexpr int SlotXiao[12] = {2, 1, 2, 1, 1, 2, 1, 1, 1, 2, 1, 1};
  const int u = art::BranchOf(Pan.pillars[3]);
  for (int i = 0; i < 12; ++i) {
    const int b = (u + i) % 12;
    TXiaoGong& g = buf[art::ZhiToGrid[b]];
    (SlotXiao[b] == 1 ? g.god1 : g.god2) = static_cast<uint8_t>(i);
  }
  const int n = kQingLongStart[u];
  for (int i = 0; i < 12; ++i) {
    const int b = (n + i) % 12;
    TXiaoGong& g = buf[art::ZhiToGrid[b]];
    (SlotXiao[b] == 1 ? g.officer1 : g.officer2) = static_cast<uint8_t>(i);
  }
  // Ten stems 甲 .. 癸 from the hour's palace on ten positions: palace
  // numbers 1..9, then the centre once more.
  const int c = art::GridToGongNum[art::ZhiToGrid[u]];
  for (int i = 0; i < 10; ++i) {
    const uint8_t stem = static_cast<uint8_t>((i + 1) % 10);
    const int p = (c - 1 + i) % 10;
    if (p == 4)
      buf[kCentre].god1 = stem;
    else if (p == 9)
      buf[kCentre].god2 = stem;
    else
      buf[CellOfNum(p + 1)].stem = stem;
  }
  // Doors clockwise from the palace after the hour's in number order (the
  // centre skipped; after 离 9 comes 坎 1).
  int start = c + 1;
  if (start == 5) start = 6;
  if (start == 10) start = 1;
  const int rp = kRingPos[CellOfNum(start)];
  for (int i = 0; i < 8; ++i) buf[art::GongRing[(rp + i) % 8]].door = static_cast<uint8_t>(kEightDoors[i]);
}

int MCastCore::JianChu() {
  // A day officer belongs to the whole civil day: the day of a 节 counts in
  // the month that 节 opens, whatever the hour.
  const int B = art::BranchOf(DateEx.DayGanZhi(ClockDate));
  const TSolarMonth sm = SolarMonthAt(EndOfDayJD(ClockDate), ClockDate.Year, ClockDate.Month);
  const int M = (sm.month + 1) % 12;
  return Mod(B - M + 1, 12);
}
