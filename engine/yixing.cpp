// Tools of the rotating-plate picture that change or annotate the chart
// after it is cast: 移星换斗, the void target and the 翻宫 chain.
#include "common/names.h"
#include "engine/kavroex.h"
#include "engine/layout.h"

using namespace layout;

namespace {

// Target cell of the void tool by the selected cell (100: the centre has none).
constexpr int NearKong[9] = {5, 8, 0, 1, 100, 7, 3, 2, 6};
constexpr int FarKong[9] = {2, 3, 7, 6, 100, 0, 8, 5, 1};

}  // namespace

bool MKavroEx::YiXingHuanDou(int choice) {
  if (choice < 0 || choice > 14 || !IsZhuanPan()) return false;
  Pan = SavedPan;
  Pan.yiXing = choice <= 7 ? choice : 7 - choice;
  const int a = choice <= 7 ? (8 - choice) % 8 : choice - 7;
  for (int j = 0; j < 8; ++j) {
    const TGongData& from = SavedPan.gong[art::GongRing[(j + a) % 8]];
    TGongData& to = Pan.gong[art::GongRing[j]];
    to.spirit = from.spirit;
    to.heavenStem = from.heavenStem;
    to.star = from.star;
    to.door = from.door;
    to.earthStem = from.earthStem;
    to.home = from.home;
    to.earthSpirit = from.earthSpirit;
    to.anGan[0] = from.anGan[0];
    to.anGan[1] = from.anGan[1];
  }
  // 击刑, 入墓 and 门迫 belong to the contents in their new palace; the
  // marks of the positions (天三门, 地四户, 空亡, 驿马, hour gods) stay.
  for (int c = 0; c < 9; ++c) CalcXingMuMenPo(c);
  CalcSiHai();
  CalcChangSheng();
  return true;
}

void MKavroEx::CalcKongGong() {
  if (KongMode == 0 || SelGong < 0 || SelGong > 8) return;
  KongTarget = KongMode == 1 ? NearKong[SelGong] : FarKong[SelGong];
}

void MKavroEx::CalcFanGong() {
  if (FanMode == 0 || SelGong < 0 || SelGong > 8) return;
  const bool before = FanMode == 1;  // 翻前因: heaven stem onto earth stems
  const TGongData& cen = Pan.gong[kCentre];
  // The stems of a cell on one plate, with the lodged centre stem where the
  // cell carries (heaven) or holds (earth) it.
  auto stemsOf = [&](int cell, bool heaven, int out[2]) {
    const TGongData& g = Pan.gong[cell];
    out[0] = heaven ? g.heavenStem : g.earthStem;
    out[1] = -1;
    if (heaven ? CarriesLodgedHeaven(cell) : HoldsLodgedEarth(cell)) out[1] = heaven ? cen.heavenStem : cen.earthStem;
  };
  FanCount = 1;
  FanChain[0] = SelGong;
  while (FanCount < 4) {
    int cur[2];
    stemsOf(FanChain[FanCount - 1], before, cur);
    int found = -1;
    for (int c = 0; c < 9 && found < 0; ++c) {
      if (c == kCentre) continue;
      bool chained = false;
      for (int i = 0; i < FanCount; ++i) chained = chained || FanChain[i] == c;
      if (chained) continue;
      int other[2];
      stemsOf(c, !before, other);
      for (int a : cur)
        for (int b : other)
          if (a >= 0 && a == b) found = c;
    }
    if (found < 0) break;
    FanChain[FanCount++] = found;
  }
}
