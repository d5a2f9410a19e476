// The rotating plate (转盘) of hour, ke and manual charts, and the year and
// month charts that follow the same steps with another governing pillar.
#include "common/names.h"
#include "engine/castcore.h"
#include "engine/layout.h"

using art::Mod;
using namespace layout;

namespace {

// Spirit of each cell before turning: 直符 in 坎, the others following it
// clockwise (阳遁) or counter-clockwise (阴遁); 太常 in the centre.
constexpr int InitShenYin[9] = {6, 5, 3, 7, 4, 2, 8, 0, 1};
constexpr int InitShenYang[9] = {3, 5, 6, 2, 4, 7, 1, 0, 8};

}  // namespace

void MCastCore::ZhuanGong(int kind, int steps) {
  steps = Mod(steps, 8);
  if (steps == 0) return;
  TGongData before[8];
  for (int j = 0; j < 8; ++j) before[j] = Pan.gong[art::GongRing[j]];
  for (int j = 0; j < 8; ++j) {
    const TGongData& from = before[j];
    TGongData& to = Pan.gong[art::GongRing[(j + steps) % 8]];
    switch (kind) {
      case 1:
        to.spirit = from.spirit;
        break;
      case 2:
        to.heavenStem = from.heavenStem;
        to.star = from.star;
        break;
      case 3:
        to.door = from.door;
        break;
      case 4:
        to.earthSpirit = from.earthSpirit;
        break;
      default:
        return;
    }
  }
}

// Steps 2 to 8 of the rotating plate: earth plate, duty star and door, the
// turning of spirits, stars with heaven stems, and doors. lodging is the
// cell where the centre lodges (坤 or 艮).
void MCastCore::LayRotating(int gov, int lodging) {
  const bool yang = Pan.yang != 0;
  const int s = yang ? 1 : -1;
  for (int c = 0; c < 9; ++c) {
    TGongData& g = Pan.gong[c];
    g.star = g.door = g.home = static_cast<uint8_t>(art::GridToGongIdx[c]);
    g.spirit = g.earthSpirit = static_cast<uint8_t>(yang ? InitShenYang[c] : InitShenYin[c]);
  }
  Pan.xunHead = static_cast<int16_t>(art::XunHead(gov));

  // Earth plate: the nine stems from palace ju, forward or backward.
  const int ju = Pan.ju >= 1 && Pan.ju <= 9 ? Pan.ju : 1;
  for (int i = 0; i < 9; ++i) {
    TGongData& g = Pan.gong[CellOfNum(ju + s * i)];
    g.earthStem = g.heavenStem = static_cast<uint8_t>(kNineStems[i]);
  }

  // The 旬's palace X holds its 仪.
  const int yi = art::XunYi(Pan.xunHead);
  WalkStop x = Walk(kCellKan, [&](int c) { return Pan.gong[c].earthStem == yi; });
  int start = x.cell;
  int s1 = x.steps;
  Pan.zhiFuStar = Pan.gong[x.cell].star;
  Pan.zhiShiDoor = Pan.gong[x.cell].door;
  if (x.cell == kCentre) {
    Pan.zhiShiDoor = static_cast<uint8_t>(art::GridToGongIdx[lodging]);  // 生 in 艮, 死 in 坤
    s1 = lodging == kCellGen ? 1 : 5;
    start = lodging;
  }
  const int P = art::GridToGongNum[x.cell];

  ZhuanGong(1, s1);
  ZhuanGong(4, s1);

  if (gov == Pan.xunHead) {
    Pan.zhiFuGong = Pan.zhiShiGong = static_cast<uint8_t>(P);
    return;
  }
  const int hs = art::StemOf(gov);
  WalkStop y = Walk(start, [&](int c) { return Pan.gong[c].earthStem == hs; });
  Pan.zhiFuGong = static_cast<uint8_t>(art::GridToGongNum[y.cell]);
  int s2 = y.steps;
  if (y.cell == kCentre) s2 = lodging == kCellGen ? Mod(s2 + 1, 8) : Mod(s2 - 3, 8);
  ZhuanGong(2, s2);
  ZhuanGong(1, s2);

  const int d = (gov == 0 ? 60 : gov) - Pan.xunHead;
  const int q = Num(P + s * d);
  Pan.zhiShiGong = static_cast<uint8_t>(q);
  const int target = q == 5 ? lodging : CellOfNum(q);
  WalkStop z = Walk(start, [&](int c) { return c == target; });
  ZhuanGong(3, z.steps);
}

void MCastCore::PanZhuan() {
  int lodgingNum = 2;
  if (Options.lodgingBySetting) {
    switch (Setting.iWuJi) {
      case 1: lodgingNum = Pan.yang ? 8 : 2; break;
      case 2: lodgingNum = Pan.yang ? 2 : 8; break;
      default: lodgingNum = 2; break;
    }
  }
  Pan.jiGong = static_cast<uint8_t>(lodgingNum);
  const int gov = GovHour();
  LayRotating(gov, CellOfNum(lodgingNum));

  if (Setting.tianyi == 1) {
    // Heaven stems laid afresh from the palace where 天心 stands.
    WalkStop xin = Walk(kCellKan, [&](int c) { return c != kCentre && Pan.gong[c].star == 6; });
    if (xin.cell >= 0) {
      const int s = Pan.yang ? 1 : -1;
      const int from = art::GridToGongNum[xin.cell];
      for (int i = 0; i < 9; ++i)
        Pan.gong[CellOfNum(from + s * i)].heavenStem = static_cast<uint8_t>(kNineStems[i]);
    }
  }
  if (!Options.marks) return;

  Pan.jianChu = static_cast<uint8_t>(JianChu());
  // 黄道: 青龙 starts by the day branch, counted to the hour branch (the
  // chart's own day and hour, also on 刻家 charts).
  {
    const int n = kQingLongStart[Pan.pillars[2] % 12];
    Pan.huangDao = static_cast<uint8_t>(Mod(Pan.pillars[3] % 12 - n, 12));
  }
  LayMarksZhuan();
  LayAnGan();
}

void MCastCore::PanYear() {
  Pan.yang = 0;
  LayRotating(Pan.pillars[0], kCellKun);
  Pan.jiGong = 0;
}

void MCastCore::PanMonth() {
  Pan.yang = 0;
  LayRotating(Pan.pillars[1], kCellKun);
  Pan.jiGong = 0;
}

// 暗干 by the setting angan: 1 the rotating method, 2 the flying method.
void MCastCore::LayAnGan() {
  if (Setting.angan != 1 && Setting.angan != 2) return;
  const int gov = GovHour();
  const int s = Pan.yang ? 1 : -1;
  int L = gov == Pan.xunHead ? art::XunYi(Pan.xunHead) : art::StemOf(gov);
  const int D = Pan.zhiShiGong >= 1 && Pan.zhiShiGong <= 9 ? Pan.zhiShiGong : 5;
  auto layFrom = [&](int startNum, int stem) {
    const int p = kNineStemPos[stem] < 0 ? 0 : kNineStemPos[stem];
    for (int i = 0; i < 9; ++i) {
      TGongData& g = Pan.gong[CellOfNum(startNum + s * i)];
      g.anGan[0] = static_cast<uint8_t>(kNineStems[(p + i) % 9]);
      g.anGan[1] = art::kNoStem;
    }
  };

  if (Setting.angan == 2) {
    int start = D;
    if (Pan.gong[CellOfNum(D)].earthStem == L) start = D == 5 ? 2 : 5;
    layFrom(start, L);
    return;
  }

  const TGongData& kun = Pan.gong[kCellKun];
  const TGongData& cen = Pan.gong[kCentre];
  auto both = [&](const TGongData& g) { return g.heavenStem == L && g.earthStem == L; };
  const bool m = (D == 5 || D == 2) ? (both(kun) || both(cen)) : both(Pan.gong[CellOfNum(D)]);
  Pan.gong[kCentre].anGan[0] = art::kNoStem;
  if (Pan.fuFanYin == 1 && m) {
    if (D == 5 || D == 2) L = kun.earthStem;
    Pan.anGanStart = static_cast<uint8_t>(L);
    layFrom(5, L);
    return;
  }
  Pan.anGanStart = art::kNoStem;
  // The earth plate turned so that the palace holding L comes onto D.
  const int t = kRingPos[D == 5 ? kCellKun : CellOfNum(D)];
  int fcell = kCellKun;
  for (int c = 0; c < 9; ++c)
    if (Pan.gong[c].earthStem == L) {
      fcell = c;
      break;
    }
  const int f = kRingPos[fcell == kCentre ? kCellKun : fcell];
  const uint8_t kunEarth = kun.earthStem, cenEarth = cen.earthStem;
  uint8_t earth[8];
  for (int j = 0; j < 8; ++j) earth[j] = Pan.gong[art::GongRing[j]].earthStem;
  for (int i = 0; i < 8; ++i) {
    const int src = art::GongRing[(f + i) % 8];
    TGongData& dst = Pan.gong[art::GongRing[(t + i) % 8]];
    if (src == kCellKun) {
      dst.anGan[0] = kunEarth;
      dst.anGan[1] = cenEarth;
    } else {
      dst.anGan[0] = earth[(f + i) % 8];
      dst.anGan[1] = art::kNoStem;
    }
  }
}
