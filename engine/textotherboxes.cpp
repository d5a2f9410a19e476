// The box-drawn charts of the other families: 年家 and 月家 (six-wide
// cells, the centre lodged in 坤), 日家 with the day's good directions and
// its twelve hour gods, and 飞宫小奇门. Each sets black before its entry.
#include "engine/charttext.h"
#include "engine/kavroex.h"
#include "engine/layout.h"
#include "platform/richdocument.h"

using art::Mod;
using namespace charttext;

namespace {

// The twelve hour gods with their kind, 青龙-first.
constexpr const char* kHuangHeiDao[12] = {"青龙黄道", "明堂黄道", "天刑黑道", "朱雀黑道",
                                          "金匮黄道", "天德黄道", "白虎黑道", "玉堂黄道",
                                          "天牢黑道", "玄武黑道", "司命黄道", "勾陈黑道"};
// The day chart's gods.
constexpr const char* kDayGods[9] = {"太乙", "摄提", "轩辕", "招摇", "天符",
                                     "青龙", "咸池", "太阴", "天乙"};

}  // namespace

void MKavroEx::ShowYearMonthBox(bool monthChart, int yuan, int centrePillar) {
  const char* const* names = SpiritNames(Setting, Pan);
  const TGongData* g = Pan.gong;
  // The year's or the month's 紫白 star; these fly forward.
  const int n = NineStar[monthChart ? 1 : 0][0], d = NineStar[monthChart ? 1 : 0][1];
  static constexpr const char* kYuan[3] = {"│　上元", "│　中元", "│　下元"};

  std::string t;
  t.reserve(2560);
  if (monthChart) t += "\r\n";
  t += "┌──────┬──────┬──────┐\r\n";
  for (int r = 0; r < 3; ++r) {
    for (int c = 3 * r; c < 3 * r + 3; ++c) {
      t += "│";
      if (c == kCentre) {
        if (monthChart) {
          AddGanZhi(t, Pan.pillars[0]);
          t += "年";
          AddGanZhi(t, Pan.pillars[1]);
          t += "月";
        } else {
          t += "　　　　　　";
        }
      } else {
        t += names[Mod(g[c].spirit, 9)];
        t += "　　　　";
      }
    }
    t += "│\r\n";

    for (int c = 3 * r; c < 3 * r + 3; ++c) {
      if (c == kCentre) {
        t += kYuan[Mod(yuan, 3)];
        AddGanZhi(t, centrePillar);
        t += "　";
      } else {
        AppendStarCell(t, c, true);
      }
    }
    t += "│\r\n";

    AppendDoorLine(t, g, r, Setting.jiugong, n, d);

    AppendEarthCells(t, r, true);
    t += "\r\n";
    t += r < 2 ? "├──────┼──────┼──────┤\r\n" : "└──────┴──────┴──────┘\r\n";
  }
  ChartText.SetInsertColour(kBlack);
  AddBox(t);
}

void MKavroEx::ShowYearPan(int yuan) { ShowYearMonthBox(false, yuan, Pan.pillars[0]); }

void MKavroEx::ShowMonthPan(int yuan, int fuTouYear) { ShowYearMonthBox(true, yuan, fuTouYear); }

void MKavroEx::ShowDayPan() {
  // The cast laid the day chart out (MCastCore::PanDay) into DayPan.
  const TDayPan& p = DayPan;
  const int n = NineStar[2][0], d = NineStar[2][1];
  const int dayPillar = Pan.pillars[2];
  std::string t;
  t.reserve(2048);
  t += "┌────┬────┬────┐\r\n";
  for (int r = 0; r < 3; ++r) {
    for (int c = 3 * r; c < 3 * r + 3; ++c) {
      if (c == kCentre) {
        t += DayPanYang ? "│阳" : "│阴";
        AddGanZhi(t, dayPillar);
        t += "日";
      } else {
        t += "│　";
        t += kDayGods[Mod(p.star[c], 9)];
        t += "　";
      }
    }
    t += "│\r\n";
    for (int c = 3 * r; c < 3 * r + 3; ++c) {
      if (c == kCentre) {
        if (Setting.jiugong) {
          t += "│";
          t += kDayGods[Mod(p.star[c], 9)];
          t += "　";
          t += Digit(n);
        } else {
          t += "│　";
          t += kDayGods[Mod(p.star[c], 9)];
          t += "　";
        }
      } else if (Setting.jiugong) {
        t += "│";
        t += Men(p.door[c]);
        t += "门　";
        t += Digit(FlyingStar(n, d, c));
      } else {
        t += "│　";
        t += Men(p.door[c]);
        t += "门　";
      }
    }
    t += "│\r\n";
    for (int c = 3 * r; c < 3 * r + 3; ++c) {
      if (c == kCentre) {
        t += "│　　　　";
      } else {
        t += "│　";
        t += art::GongNumNames[Mod(p.home[c], 9)];
        t += "　";
      }
    }
    t += "│\r\n";
    t += r < 2 ? "├────┼────┼────┤\r\n" : "└────┴────┴────┘\r\n";
  }

  // The day's good directions and its twelve hour gods, by the day stem.
  const int stem = art::StemOf(dayPillar);
  static constexpr const char* kXiShen[10] = {
      "巽方。(吉)", "艮方。(吉)", "乾方。(吉)", "坤方。(吉)", "离方。(吉)",
      "巽方。(吉)", "艮方。(吉)", "乾方。(吉)", "坤方。(吉)", "离方。(吉)"};
  static constexpr const char* kGuiRen[10] = {
      "卯、巳。(逢凶化吉)", "丑、未。(逢凶化吉)", "子、申。(逢凶化吉)", "酉、亥。(逢凶化吉)",
      "酉、亥。(逢凶化吉)", "丑、未。(逢凶化吉)", "子、申。(逢凶化吉)", "丑、未。(逢凶化吉)",
      "寅、午。(逢凶化吉)", "卯、巳。(逢凶化吉)"};
  static constexpr const char* kJieLu[10] = {
      "乾、坎方，戌、亥、子、丑时。(吉凶不成)", "坤方，申、酉时。(吉凶不成)",
      "离方，午、未时。(吉凶不成)",             "巽方，辰、巳时。(吉凶不成)",
      "震方，寅、卯时。(吉凶不成)",             "乾、坎方，戌、亥、子、丑时。(吉凶不成)",
      "坤方，申、酉时。(吉凶不成)",             "离方，午、未时。(吉凶不成)",
      "巽方，辰、巳时。(吉凶不成)",             "震方，寅、卯时。(吉凶不成)"};
  t += "\r\n喜神方位：";
  t += kXiShen[stem];
  t += "\r\n天乙贵人：";
  t += kGuiRen[stem];
  t += "\r\n截路空亡：";
  t += kJieLu[stem];
  t += "\r\n十二黑黄道：(黄道吉，黑道凶)\r\n";
  const int start = layout::kQingLongStart[art::BranchOf(dayPillar)];
  for (int i = 0; i < 12; ++i) {
    const int branch = (i + 1) % 12;  // 子 丑 .. 亥
    t += Zhi(branch);
    t += "-";
    t += kHuangHeiDao[Mod(branch - start, 12)];
    t += "\r\n";
  }
  t += "★以上神煞用事时辰或方位临之，吉神主吉，凶神主凶。";
  t += "\r\n注：日家奇门应用于预测一天所发生的事情。";
  ChartText.SetInsertColour(kBlack);
  AddBox(t);
}

void MKavroEx::ShowFeiGongXiaoPan() {
  // The cast laid the chart out (MCastCore::PanFeiGongXiao) into XiaoPan.
  const TXiaoGong* p = XiaoPan;
  auto god = [](int i) { return art::HuangDaoNames[Mod(i, 12)]; };
  auto officer = [](int i) { return art::JianChuNames[Mod(i, 12)]; };
  std::string t;
  t.reserve(1024);
  t += "┌────┬────┬────┐\r\n";
  // Most cells read two names with a blank between.
  auto twoNames = [&t](std::string_view a, std::string_view b) {
    t += a;
    t += "　";
    t += b;
  };
  for (int r = 0; r < 3; ++r) {
    AppendRowLine(t, r, [&](int c) {
      if (c == kCentre)
        t += "　　　　";
      else
        twoNames(god(p[c].god1), officer(p[c].officer1));
    });
    AppendRowLine(t, r, [&](int c) {
      if (c == kCentre) {
        t += "　";
        t += Gan(p[c].god1);
        t += Gan(p[c].god2);
        t += "　";
      } else if (c % 2 == 1) {  // 离 震 兑 坎 have one branch
        t += "　　　　";
      } else {
        twoNames(god(p[c].god2), officer(p[c].officer2));
      }
    });
    AppendRowLine(t, r, [&](int c) {
      if (c == kCentre)
        t += "　　　　";
      else
        twoNames(std::string(Men(p[c].door)) + "门", Gan(p[c].stem));
    });
    t += r < 2 ? "├────┼────┼────┤\r\n" : "└────┴────┴────┘\r\n";
  }
  ChartText.SetInsertColour(kBlack);
  AddBox(t);
}
