// Palace marks of the rotating plate: 击刑, 入墓, 门迫, 伏吟/反吟, 驿马,
// 空亡, hour gods, 天三门/地四户, and the second pass (四害, 长生, strengths
// against the month, elements).
#include "common/names.h"
#include "engine/castcore.h"
#include "engine/layout.h"

using art::Mod;
using namespace layout;

namespace {

constexpr uint16_t Bit(int stem) { return static_cast<uint16_t>(1u << stem); }

// Stems that suffer 击刑 in each cell: 巽 壬 癸, 离 辛, 坤 己, 震 戊, 艮 庚.
constexpr uint16_t XingSet[9] = {Bit(9) | Bit(0), Bit(8), Bit(6), Bit(5), 0, 0, Bit(7), 0, 0};
// Stems that enter their tomb (入墓) in each cell: 巽 辛 壬, 坤 癸,
// 艮 丁 己 庚, 乾 乙 丙 戊.
constexpr uint16_t MuSet[9] = {Bit(8) | Bit(9), 0, Bit(0), 0, 0, 0, Bit(4) | Bit(6) | Bit(7),
                               0, Bit(2) | Bit(3) | Bit(5)};

// Strength by r = (element of the item - month element + 5) mod 5.
constexpr int StarStateTable[5] = {1, 4, 3, 2, 0};  // into 旺 相 休 囚 废
constexpr int DoorStateTable[5] = {0, 1, 4, 3, 2};  // into 旺 相 休 囚 死

constexpr bool In(uint16_t set, int stem) { return stem >= 0 && stem < 10 && (set & Bit(stem)); }

bool MenPo(const TGongData& g, int cell) {
  return art::ElementRelation(art::WuXingOfMen[g.door % 9], art::WuXingOfGong[art::GridToGongIdx[cell]]) ==
         art::kOvercomes;
}

void SetBySlot(uint8_t (&field)[2], int branch, uint8_t value) { field[art::BranchSlot(branch)] = value; }

}  // namespace

int MCastCore::GetChangSheng(int stem, int branch) {
  if (stem < 0 || stem > 9) return 0;
  return art::ChangSheng(stem, Mod(branch, 12));
}

void MCastCore::CalcXingMuMenPo(int cell) {
  if (cell == kCentre || cell < 0 || cell > 8) return;
  TGongData& g = Pan.gong[cell];
  const TGongData& cen = Pan.gong[kCentre];
  const bool heavenLodged = CarriesLodgedHeaven(cell);
  const bool earthLodged = HoldsLodgedEarth(cell);

  struct Flags {
    uint8_t &heaven, &earth, &heavenOwn, &heavenLodged, &earthOwn, &earthLodged;
  };
  Flags xing{g.xingHeaven, g.xingEarth, g.xingHeavenOwn, g.xingHeavenLodged, g.xingEarthOwn, g.xingEarthLodged};
  Flags mu{g.muHeaven, g.muEarth, g.muHeavenOwn, g.muHeavenLodged, g.muEarthOwn, g.muEarthLodged};
  auto mark = [&](uint16_t set, Flags& f) {
    f.heaven = f.earth = f.heavenOwn = f.heavenLodged = f.earthOwn = f.earthLodged = 0;
    if (!set) return;
    const bool hOwn = In(set, g.heavenStem), eOwn = In(set, g.earthStem);
    if (!heavenLodged) {
      f.heaven = hOwn;
    } else {
      const bool l = In(set, cen.heavenStem);
      f.heaven = hOwn || l;
      f.heavenOwn = hOwn;
      f.heavenLodged = l;
    }
    if (!earthLodged) {
      f.earth = eOwn;
    } else {
      const bool l = In(set, cen.earthStem);
      f.earth = eOwn || l;
      f.earthOwn = eOwn;
      f.earthLodged = l;
    }
  };
  mark(XingSet[cell], xing);
  mark(MuSet[cell], mu);
  g.menPo = MenPo(g, cell) ? 1 : 0;
}

void MCastCore::LayMarksZhuan() {
  for (int c = 0; c < 9; ++c) CalcXingMuMenPo(c);

  // 反吟: every heaven stem stands on the earth stem of the opposite palace;
  // 伏吟: every heaven stem on its own earth stem (伏吟 wins).
  bool fan = true, fu = true;
  for (int i = 0; i < 8; ++i) {
    const TGongData& a = Pan.gong[art::GongRing[i]];
    const TGongData& b = Pan.gong[art::GongRing[(i + 4) % 8]];
    if (a.heavenStem != b.earthStem) fan = false;
    if (a.heavenStem != a.earthStem) fu = false;
  }
  Pan.fuFanYin = fu ? 1 : fan ? 2 : 0;

  const int gov = GovHour();
  const int h = art::BranchOf(gov);
  // 驿马: 申子辰 寅, 寅午戌 申, 巳酉丑 亥, 亥卯未 巳.
  constexpr int kMa[4] = {6, 3, 0, 9};
  Pan.maBranch = static_cast<uint8_t>(kMa[h % 4]);
  SetBySlot(Pan.gong[art::ZhiToGrid[Pan.maBranch]].ma, Pan.maBranch, 1);

  const int k1 = art::KongFirst(gov), k2 = art::KongSecond(gov);
  SetBySlot(Pan.gong[art::ZhiToGrid[k1]].kong, k1, 1);
  SetBySlot(Pan.gong[art::ZhiToGrid[k2]].kong, k2, 1);

  // Hour gods: 青龙 on the governing hour's branch, the others following;
  // only the good ones are marked.
  for (auto& g : Pan.gong) g.hourGod[0] = g.hourGod[1] = 100;
  for (int i = 0; i < 12; ++i) {
    if (i == 0 || i == 1 || i == 4 || i == 5 || i == 7 || i == 10) {
      const int b = (h + i) % 12;
      SetBySlot(Pan.gong[art::ZhiToGrid[b]].hourGod, b, static_cast<uint8_t>(i));
    }
  }
}

void MCastCore::CalcSanMenSiHu() {
  for (auto& g : Pan.gong) g.sanMen[0] = g.sanMen[1] = g.siHu[0] = g.siHu[1] = 0;
  const int h = art::BranchOf(GovHour());
  const int yj = Pan.yueJiang % 12;
  // 天三门: the month general on the hour; 卯 (太冲), 未 (小吉), 酉 (从魁).
  for (int j = 0; j < 12; ++j) {
    const int heaven = (yj + j) % 12, earth = (h + j) % 12;
    if (heaven == 4 || heaven == 8 || heaven == 10)
      SetBySlot(Pan.gong[art::ZhiToGrid[earth]].sanMen, earth, static_cast<uint8_t>(heaven));
  }
  // 地四户, as officers of the 闭-first list.
  const int m = Pan.pillars[1] % 12;
  for (int j = 0; j < 12; ++j) {
    int heaven, earth, mark = 0;
    switch (Setting.iDiHu) {
      case 1:  // the hour placed on the month branch
        heaven = (h + j) % 12;
        earth = (m + j) % 12;
        break;
      case 2:  // 子 placed on the hour
        heaven = (1 + j) % 12;
        earth = (h + j) % 12;
        break;
      default:  // the month branch placed on the hour
        heaven = (m + j) % 12;
        earth = (h + j) % 12;
        break;
    }
    if (Setting.iDiHu == 1 || Setting.iDiHu == 2) {
      if (heaven == 2) mark = 2;
      else if (heaven == 5) mark = 5;
      else if (heaven == 8) mark = 8;
      else if (heaven == 11) mark = 11;
    } else {
      if (heaven == 1) mark = 11;
      else if (heaven == 4) mark = 2;
      else if (heaven == 7) mark = 5;
      else if (heaven == 10) mark = 8;
    }
    if (mark) SetBySlot(Pan.gong[art::ZhiToGrid[earth]].siHu, earth, static_cast<uint8_t>(mark));
  }
}

void MCastCore::CalcSiHai() {
  for (auto& g : Pan.gong)
    for (auto& b : g.siHaiMark) b = 0;
  TGongData& cen = Pan.gong[kCentre];
  // 暗干 bytes are stems only where 暗干 is laid.
  const bool anGan = Setting.angan == 1 || Setting.angan == 2;
  // One pass per set: 击刑 writes 1; 入墓 writes 2, or 4 over a 1.
  auto pass = [&](const uint16_t (&sets)[9], bool tomb) {
    auto hit = [&](uint8_t& mark) { mark = !tomb ? 1 : (mark == 1 ? 4 : 2); };
    for (int c = 0; c < 9; ++c) {
      const uint16_t set = sets[c];
      if (!set || c == kCentre) continue;
      TGongData& g = Pan.gong[c];
      if (In(set, g.heavenStem)) hit(g.siHaiMark[0]);
      if (CarriesLodgedHeaven(c) && In(set, cen.heavenStem)) hit(cen.siHaiMark[0]);
      if (In(set, g.earthStem)) hit(g.siHaiMark[1]);
      if (HoldsLodgedEarth(c) && In(set, cen.earthStem)) hit(cen.siHaiMark[1]);
      if (anGan) {
        if (In(set, g.anGan[0])) hit(g.siHaiMark[2]);
        if (In(set, g.anGan[1])) hit(g.siHaiMark[3]);
      }
    }
  };
  pass(XingSet, false);
  pass(MuSet, true);
  for (int c = 0; c < 9; ++c)
    if (c != kCentre && MenPo(Pan.gong[c], c)) Pan.gong[c].siHaiMark[4] = 3;
}

void MCastCore::CalcChangSheng() {
  const TGongData& cen = Pan.gong[kCentre];
  const int me = Pan.monthElement;
  const bool listA = Setting.shen && Pan.yang;
  const int* shenEl = listA ? art::WuXingOfShenA : art::WuXingOfShenB;
  const bool anGan = Setting.angan == 1 || Setting.angan == 2;
  for (int c = 0; c < 9; ++c) {
    if (c == kCentre) continue;
    TGongData& g = Pan.gong[c];
    const bool heavenLodged = CarriesLodgedHeaven(c);
    const bool earthLodged = HoldsLodgedEarth(c);
    for (int k = 0; k < 2; ++k) {
      const int b = kGongBranches[c][k];
      if (b < 0) {
        g.csHeaven[k] = g.csHeavenLodged[k] = g.csEarth[k] = g.csEarthLodged[k] = 0;
        g.csAnGan1[k] = g.csAnGan2[k] = 0;
        continue;
      }
      g.csHeaven[k] = static_cast<uint8_t>(GetChangSheng(g.heavenStem, b));
      g.csHeavenLodged[k] = heavenLodged ? static_cast<uint8_t>(GetChangSheng(cen.heavenStem, b)) : 0;
      g.csEarth[k] = static_cast<uint8_t>(GetChangSheng(g.earthStem, b));
      g.csEarthLodged[k] = earthLodged ? static_cast<uint8_t>(GetChangSheng(cen.earthStem, b)) : 0;
      g.csAnGan1[k] = anGan && g.anGan[0] < 10 ? static_cast<uint8_t>(GetChangSheng(g.anGan[0], b)) : 0;
      g.csAnGan2[k] = anGan && g.anGan[1] < 10 ? static_cast<uint8_t>(GetChangSheng(g.anGan[1], b)) : 0;
    }
    g.starState = static_cast<uint8_t>(StarStateTable[art::ElementRelation(art::WuXingOfXing[g.star % 9], me)]);
    g.doorState = static_cast<uint8_t>(DoorStateTable[art::ElementRelation(art::WuXingOfMen[g.door % 9], me)]);
    g.gongState = static_cast<uint8_t>(StarStateTable[art::ElementRelation(art::WuXingOfGong[g.home % 9], me)]);

    g.elSpirit = static_cast<uint8_t>(shenEl[g.spirit % 9]);
    g.elEarthSpirit = static_cast<uint8_t>(shenEl[g.earthSpirit % 9]);
    g.elStar = static_cast<uint8_t>(art::WuXingOfXing[g.star % 9]);
    g.elDoor = static_cast<uint8_t>(art::WuXingOfMen[g.door % 9]);
    g.elHome = static_cast<uint8_t>(art::WuXingOfGong[g.home % 9]);
    g.elHeaven = static_cast<uint8_t>(art::WuXingOfGan[g.heavenStem % 10]);
    g.elEarth = static_cast<uint8_t>(art::WuXingOfGan[g.earthStem % 10]);
    g.elHeavenLodged = heavenLodged ? static_cast<uint8_t>(art::WuXingOfGan[cen.heavenStem % 10]) : 0;
    g.elEarthLodged = earthLodged ? static_cast<uint8_t>(art::WuXingOfGan[cen.earthStem % 10]) : 0;
    g.elAnGan[0] = anGan && g.anGan[0] < 10 ? static_cast<uint8_t>(art::WuXingOfGan[g.anGan[0]]) : 0;
    g.elAnGan[1] = anGan && g.anGan[1] < 10 ? static_cast<uint8_t>(art::WuXingOfGan[g.anGan[1]]) : 0;
    g.elGong = static_cast<uint8_t>(art::WuXingOfGong[art::GridToGongIdx[c]]);
  }
}
