#pragma once
// Builds the derived tables of MKavroAnalysis directly, so that the rules of
// the readings can be tested without casting a chart.
//
// The starting chart is a 阳遁 伏吟 one with every item at home, the centre
// lodged in 坤 and the day and hour both 甲子 (戊 in 坎):
//   stems (heaven = earth)  乙 离, 戊 坎, 己 坤 (+ the centre's 壬), 庚 震,
//                           辛 巽, 癸 乾, 丁 兑, 丙 艮
//   spirits (both plates)   六合 巽, 白虎 离, 玄武 坤, 太阴 震, 九地 兑,
//                           螣蛇 艮, 直符 坎, 九天 乾
// Every strength is 休, every grade middle, nothing is void, no 驿马, no
// pattern. Tests move single items with Place and set fields directly.
#include <string>

#include <gtest/gtest.h>

#include "analysis/kavroanalysis.h"
#include "common/names.h"

namespace anatest {

using namespace ana;

inline std::string Mark(char kind) {
  switch (kind) {
    case 'N': return "●";
    case 'G': return "★";
    default: return "☆";
  }
}

// The sentence as the filter shows it with every switch on.
inline std::string Shown(char kind, const std::string& sentence) {
  return "　" + Mark(kind) + sentence + "\r\n\r\n";
}

inline bool Contains(const std::string& text, char kind, const std::string& sentence) {
  return text.find(Shown(kind, sentence)) != std::string::npos;
}

// How many marked sentences the text holds.
inline int SentenceCount(const std::string& text) {
  int n = 0;
  for (const char* m : {"　●", "　★", "　☆"})
    for (size_t p = text.find(m); p != std::string::npos; p = text.find(m, p + 1)) ++n;
  return n;
}

class AnaChart {
 public:
  MKavroAnalysis a;

  explicit AnaChart(int yang = 1) {
    TPanSetting s{};
    s.bPreSymbol = s.bExplainNeutral = s.bExplainGood = s.bExplainBad = 1;
    a.Setting = s;
    a.Filter.Init(s);
    a.Filter.SetSeparator("\r\n\r\n");
    a.Pan.yang = static_cast<uint8_t>(yang);
    a.Pan.jiGong = kKun;
    a.Pan.pillars[0] = 3;   // 丙寅
    a.Pan.pillars[1] = 27;  // 庚寅: a 木 season
    a.Pan.pillars[2] = 1;   // 甲子
    a.Pan.pillars[3] = 1;   // 甲子
    a.Pan.xunHead = 1;
    a.Pan.zhiFuStar = kStarPeng;
    a.Pan.zhiShiDoor = kDoorXiu;
    a.Pan.fuFanYin = 0;
    a.SeasonElem = kMu;
    a.DayStem = kWu;
    a.HourStem = kWu;
    a.KongGong[0] = a.KongGong[1] = -1;
    a.MaGong = -1;
    a.ZhiFuGong = kKan;
    a.ZhiShiGong = kKan;
    a.MengZhongJi = 1;

    constexpr int kStemAt[9] = {kYi, kWu, kJi, kGeng, kXin, kRen, kGui, kDing, kBing};  // by home
    constexpr int kSpiritAt[9] = {kShenBaiHu, kShenZhiFu, kShenXuanWu, kShenTaiYin, kShenLiuHe,
                                  kShenTaiChang, kShenJiuTian, kShenJiuDi, kShenTengShe};
    for (int d = 0; d < 9; ++d) {
      if (d == kZhong) continue;
      TAnaGong& g = a.Gong[d];
      g.spirit = static_cast<uint8_t>(kSpiritAt[d]);
      g.earthSpirit = g.spirit;
      g.star = static_cast<int16_t>(d);
      g.star2 = -1;
      g.door = static_cast<uint8_t>(d);
      g.heavenStem = g.earthStem = static_cast<int16_t>(kStemAt[d]);
      g.heavenStem2 = g.earthStem2 = -1;
      g.home = static_cast<uint8_t>(d);
      g.elGong = static_cast<uint8_t>(art::WuXingOfGong[d]);
      g.grade = 1;
    }
    a.Gong[kKun].star2 = kStarQin;
    a.Gong[kKun].heavenStem2 = kRen;
    a.Gong[kKun].earthStem2 = kRen;
    for (int d = 0; d < 9; ++d) {
      TAnaGong& g = a.Gong[d];
      int qi = 0;
      for (int s : {g.heavenStem, g.heavenStem2, g.earthStem, g.earthStem2})
        if (s >= kYi && s <= kDing) ++qi;
      g.qiCount = static_cast<uint8_t>(qi);
    }

    for (int s = 0; s < 9; ++s) {
      if (s == kShenTaiChang) continue;
      int home = 0;
      for (int d = 0; d < 9; ++d)
        if (d != kZhong && kSpiritAt[d] == s) home = d;
      Spirit(a.ShenItems[s], home, s);
      Spirit(a.DiShenItems[s], home, s);
    }
    for (int s = 0; s < 9; ++s) {
      TAnaItem& it = a.XingItems[s];
      Place(it, s == kStarQin ? kKun : s);
      it.element = static_cast<int16_t>(art::WuXingOfXing[s]);
      it.state = 2;
      it.stage1 = it.stage2 = it.grade1 = it.grade2 = -1;
      it.grade = 1;
      it.kind = kStarKindOf(s);
      it.yang = art::YangXingFlag[s];
    }
    for (int d = 0; d < 9; ++d) {
      if (d == kZhong) continue;
      for (int plate = 0; plate < 2; ++plate) {
        const int s = kStemAt[d];
        TAnaItem& it = plate == 0 ? a.TianGanItems[s] : a.DiGanItems[s];
        StemItem(it, d, s);
      }
    }
    StemItem(a.TianGanItems[kRen], kKun, kRen);
    StemItem(a.DiGanItems[kRen], kKun, kRen);
    for (int d = 0; d < 9; ++d) {
      if (d == kDoorZhong) continue;
      TAnaItem& it = a.MenItems[d];
      Place(it, d);
      it.element = static_cast<int16_t>(art::WuXingOfMen[d]);
      it.state = 2;
      it.stage1 = it.stage2 = it.grade1 = it.grade2 = -1;
      it.grade = 1;
      it.kind = kDoorKindOf(d);
      it.yang = (d == kDoorXiu || d == kDoorShang || d == kDoorDu || d == kDoorSheng) ? 1 : 0;
    }
    // 天三门 and 地四户 spread over the corner palaces.
    Place(a.SanMenItems[0], kXun);
    Place(a.SanMenItems[1], kKun);
    Place(a.SanMenItems[2], kQian);
    Place(a.SiHuItems[0], kGen);
    Place(a.SiHuItems[1], kLi);
    Place(a.SiHuItems[2], kKan);
    Place(a.SiHuItems[3], kDui);
  }

  // Moves an item to a palace (cell, element of the position, plate).
  void Place(TAnaItem& it, int gong) {
    it.gong = static_cast<uint8_t>(gong);
    it.cell = static_cast<uint8_t>(art::GongIdxToGrid[gong]);
    it.elGong = static_cast<uint8_t>(art::WuXingOfGong[gong]);
    it.outer = static_cast<uint8_t>(MKavroAnalysis::IsOuterPlate(gong, a.Pan.yang));
    it.kong = (gong == a.KongGong[0] || gong == a.KongGong[1]) ? 1 : 0;
    it.ma = gong == a.MaGong ? 1 : 0;
  }

  // Adds a pattern (by name) to a palace's list.
  void Pattern(int gong, const std::string& name) {
    TGongScore& s = a.Score[gong];
    for (int id = 0; id < 30; ++id) {
      for (int base : {0, art::kBadPatternBase}) {
        if (name == art::PatternName(base + id)) {
          s.ids[s.count++] = static_cast<int16_t>(base + id);
          if (base == 0)
            ++s.goodCount;
          else
            ++s.badCount;
          return;
        }
      }
    }
    ADD_FAILURE() << "no pattern named " << name;
  }

  std::string Read(int matter) { return a.Analyse(matter); }

 private:
  static uint8_t kStarKindOf(int s) {
    constexpr uint8_t k[9] = {1, 0, 0, 2, 2, 2, 2, 0, 2};
    return k[s];
  }
  static uint8_t kDoorKindOf(int d) {
    constexpr uint8_t k[9] = {1, 2, 0, 0, 1, 0, 2, 0, 2};
    return k[d];
  }
  void Spirit(TAnaItem& it, int gong, int s) {
    Place(it, gong);
    it.element = static_cast<int16_t>(art::WuXingOfShenB[s]);
    it.state = it.stage1 = it.stage2 = it.grade1 = it.grade2 = it.grade = -1;
    it.kind = (s == kShenTengShe || s == kShenBaiHu || s == kShenXuanWu) ? 0 : 2;
  }
  void StemItem(TAnaItem& it, int gong, int s) {
    Place(it, gong);
    it.element = static_cast<int16_t>(art::WuXingOfGan[s]);
    it.state = 2;
    it.stage1 = 1;
    it.stage2 = (gong == kLi || gong == kKan || gong == kZhen || gong == kDui) ? -1 : 1;
    it.grade1 = it.grade2 = 1;
    it.grade = 1;
    it.kind = (s >= kYi && s <= kDing) ? 2 : 1;
  }
};

}  // namespace anatest
