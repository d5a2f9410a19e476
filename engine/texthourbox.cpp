// The box-drawn chart of 时家, 刻家 and manual charts: the rotating plate,
// with the 天三门 and 地四户 round it when bTianDi is on, and the flying
// plate.
#include "engine/charttext.h"
#include "engine/kavroex.h"

using art::Mod;
using namespace charttext;

namespace {

// The 天三门 branch and the 地四户 officer standing on a branch, "　" none.
const char* SanMenOn(const TGongData* g, int branch) {
  const int v = g[art::ZhiToGrid[branch]].sanMen[art::BranchSlot(branch)];
  return v ? Zhi(v) : "　";
}
const char* SiHuOn(const TGongData* g, int branch) {
  const int v = g[art::ZhiToGrid[branch]].siHu[art::BranchSlot(branch)];
  return v ? art::BiJianChuNames[Mod(v, 12)] : "　";
}

// The branches on either side of the rotating box, by grid row: 辰 卯 寅 on
// the left, 申 酉 戌 on the right.
constexpr int kLeftBranch[3] = {5, 4, 3};
constexpr int kRightBranch[3] = {9, 10, 11};

// What stands before a line of the rotating box that has no border piece.
const char* ZhuanLead(bool border) { return border ? "　　" : "　"; }

}  // namespace

void MKavroEx::ShowZhuanPan() {
  const bool border = Setting.bTianDi != 0;  // 天三门 and 地四户 round the box
  std::string t;
  t.reserve(3072);
  t += "\r\n";
  if (border) AppendZhuanBorderRow(t, true);
  t += ZhuanLead(border);
  t += "┌──────┬──────┬──────┐\r\n";
  for (int r = 0; r < 3; ++r) {
    AppendZhuanSpiritLine(t, r, border);
    AppendZhuanStarLine(t, r, border);
    t += ZhuanLead(border);
    AppendDoorLine(t, Pan.gong, r, Setting.jiugong, NineStar[3][0], NineStar[3][1]);
    AppendZhuanEarthLine(t, r, border);
    t += ZhuanLead(border);
    t += r < 2 ? "├──────┼──────┼──────┤\r\n" : "└──────┴──────┴──────┘\r\n";
  }
  if (border) AppendZhuanBorderRow(t, false);
  t += "\r\n";
  if (border) AppendZhuanLegend(t);
  AddBox(t);
}

void MKavroEx::AppendZhuanBorderRow(std::string& t, bool top) const {
  // 巳 午 未 over 巽 离 坤, gate first; 丑 子 亥 under 艮 坎 乾, officer first.
  static constexpr int kTop[3] = {6, 7, 8};
  static constexpr int kBottom[3] = {2, 1, 0};
  t += "　　";
  for (int b : top ? kTop : kBottom) {
    t += "　　";
    t += top ? SanMenOn(Pan.gong, b) : SiHuOn(Pan.gong, b);
    t += "　　";
    t += top ? SiHuOn(Pan.gong, b) : SanMenOn(Pan.gong, b);
    t += "　";
  }
  t += "\r\n";
}

void MKavroEx::AppendZhuanSpiritLine(std::string& t, int r, bool border) const {
  const char* const* names = SpiritNames(Setting, Pan);
  const TGongData* g = Pan.gong;
  t += "　";
  if (border) t += SiHuOn(g, kLeftBranch[r]);
  for (int c = 3 * r; c < 3 * r + 3; ++c) {
    const TGongData& x = g[c];
    if (c == kCentre) {
      t += "│　　　　　";
      t += Setting.angan ? Gan(g[kCentre].anGan[0]) : "　";
      continue;
    }
    t += "│";
    t += names[Mod(x.spirit, 9)];
    t += x.kong[0] || x.kong[1] ? "○" : "　";
    t += x.ma[0] || x.ma[1] ? "◇" : "　";
    if (!Setting.angan) {
      t += "　　";
    } else if (x.anGan[1] != art::kNoStem) {
      t += Gan(x.anGan[0]);
      t += Gan(x.anGan[1]);
    } else {
      t += "　";
      t += Gan(x.anGan[0]);
    }
  }
  t += "│";
  if (border) t += SanMenOn(g, kRightBranch[r]);
  t += "\r\n";
}

void MKavroEx::AppendZhuanStarLine(std::string& t, int r, bool border) const {
  const bool ke = PanInfo.family == kFamilyKe;
  t += ZhuanLead(border);
  for (int c = 3 * r; c < 3 * r + 3; ++c) {
    if (c != kCentre) {
      AppendStarCell(t, c, false);
      continue;
    }
    // The centre shows the governing pillars.
    t += "│";
    AddGanZhi(t, Pan.pillars[ke ? 3 : 2]);
    t += ke ? "时" : "日";
    AddGanZhi(t, Pan.pillars[ke ? 4 : 3]);
    t += ke ? "刻" : "时";
  }
  t += "│\r\n";
}

void MKavroEx::AppendZhuanEarthLine(std::string& t, int r, bool border) const {
  t += "　";
  if (border) t += SanMenOn(Pan.gong, kLeftBranch[r]);
  AppendEarthCells(t, r, false);
  if (border) t += SiHuOn(Pan.gong, kRightBranch[r]);
  t += "\r\n";
}

void MKavroEx::AppendZhuanLegend(std::string& t) const {
  t += "【甲子戊 甲戌己 甲申庚 甲午辛 甲辰壬 甲寅癸，○-空亡、◇-马星】\r\n";
  t += "【天三门：卯-太冲、未-小吉、酉-天魁。　地四户：除、定、危、开】\r\n";
  t += std::string(63, '-');
}

void MKavroEx::ShowFeiGongPan() {
  const char* const* abbr = Pan.yang ? art::FeiShenAbbrA : art::FeiShenAbbrB;
  const TGongData* g = Pan.gong;
  const int n = NineStar[3][0], d = NineStar[3][1];
  std::string t;
  t.reserve(1536);
  t += "\r\n┌─────┬─────┬─────┐\r\n";
  for (int r = 0; r < 3; ++r) {
    AppendRowLine(t, r, [&](int c) {
      t += abbr[Mod(g[c].spirit, 9)];
      t += "　";
      t += Xing(g[c].star);
      t += "　";
      t += Gan(g[c].heavenStem);
    });
    AppendRowLine(t, r, [&](int c) {
      t += "　　";
      t += Men(g[c].door);
      if (Setting.jiugong) {
        t += "　";
        t += Digit(FlyingStar(n, d, c));
      } else {
        t += "门　";
      }
    });
    AppendRowLine(t, r, [&](int c) {
      t += abbr[Mod(g[c].earthSpirit, 9)];
      t += "　";
      t += art::GongNames[art::GridToGongIdx[c]];
      t += "　";
      t += Gan(g[c].earthStem);
    });
    t += r < 2 ? "├─────┼─────┼─────┤\r\n" : "└─────┴─────┴─────┘\r\n";
  }
  AddBox(t);
}
