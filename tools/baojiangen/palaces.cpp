// The even text of a pair: one line per outer palace in the order 乾 坎 艮
// 震 巽 离 坤 兑 with the patterns the judgement finds there and what stands
// there, then the "断曰：" paragraph on the whole chart.
#include <cstring>

#include "tools/baojiangen/chartview.h"

namespace baojian {

namespace {

// Home indexes of the palace lines, in their order.
constexpr int kLineOrder[8] = {6, 1, 8, 3, 4, 0, 2, 7};

const char* const kStarStateWord[5] = {"旺而有力", "相而得助", "休而气平", "囚而受制", "废而无气"};

// The weight of a palace by its judgement score.
const char* Weight(int score) {
  if (score >= 5) return "宫气大吉。";
  if (score >= 2) return "宫气吉。";
  if (score >= -1) return "宫气平。";
  if (score >= -4) return "宫气凶。";
  return "宫气大凶。";
}

// Stars, door and spirit of a palace, its heaven stems over its earth stems
// (the lodged centre's among them) and its marks.
std::string Standing(const ChartView& v, int cell) {
  const TGongData& g = v.G(cell);
  const TGongData& centre = v.pan.gong[4];
  std::string s = StarName(g.star);
  if (v.CarriesCentre(cell)) s += "、天禽";
  s += "、" + DoorName(g.door) + "、" + SpiritName(g.spirit) + "，" + StemName(g.heavenStem);
  if (v.CarriesCentre(cell)) s += "、" + StemName(centre.heavenStem);
  s += "加" + StemName(g.earthStem);
  if (v.HoldsCentre(cell)) s += "、" + StemName(centre.earthStem);
  const char* marks[5];
  int n = 0;
  if (v.Kong(cell)) marks[n++] = "空亡";
  if (v.Ma(cell)) marks[n++] = "驿马";
  if (v.MenPo(cell)) marks[n++] = "门迫";
  if (g.xingHeaven) marks[n++] = "干击刑";
  if (g.muHeaven) marks[n++] = "干入墓";
  for (int i = 0; i < n; ++i) s += (i ? "、" : "，") + std::string(marks[i]);
  return s;
}

std::string PalaceLine(const ChartView& v, int home) {
  const int cell = art::GongIdxToGrid[home];
  const std::vector<int> good = v.Patterns(cell, true), bad = v.Patterns(cell, false);
  std::string s = std::string(art::GongNames[home]) + "：";
  if (good.empty() && bad.empty()) return s + Standing(v, cell) + "，不成格局。" + Weight(v.Score(cell));
  // The names, and what the first of each kind bodes.
  auto kind = [](const char* head, const std::vector<int>& ids) {
    return head + PatternList(ids) + "，" + (ids.size() > 1 ? art::PatternName(ids[0]) : "") + PatternGist(ids[0]);
  };
  if (!good.empty()) s += kind("吉格", good);
  if (!bad.empty()) s += (good.empty() ? "" : "；") + kind("凶格", bad);
  return s + "。" + Standing(v, cell) + "。" + Weight(v.Score(cell));
}

// The duty star and door weighed together, by the kind of each.
const char* DutyPair(int starKind, int doorKind) {
  if (starKind > 0) {
    if (doorKind > 0) return "符使皆吉，谋为有援";
    if (doorKind == 0) return "星吉门平，事可缓图";
    return "星吉门凶，谋虽善而行多阻";
  }
  if (doorKind > 0) return "星凶门吉，事有波折而终可成";
  if (doorKind == 0) return "星凶门平，宜谨慎从事";
  return "符使俱凶，宜守不宜进";
}

struct Advice {
  const char* verdict;
  const char* text;
};
constexpr Advice kAdvice[5] = {
    {"大吉。", "百事可为，宜乘时而动。"},
    {"吉。", "宜就吉方吉门行事，所谋多遂。"},
    {"平平。", "吉凶参半，宜守常待时，小事可行。"},
    {"凶。", "宜静守，慎勿妄动。"},
    {"大凶。", "诸事宜避，守静以待转机。"},
};

std::string Closing(const ChartView& v) {
  const TPanData& pan = v.pan;
  const int host = v.HostCell(), door = v.DutyDoorCell();
  const char* verdict = judge::VerdictText(v.verdict.sum);
  std::string s = "断曰：此为" + JuName(v) + PillarName(pan.pillars[3]) + "时之局，八宫通论，断为" + verdict;
  s += "值符" + StarName(pan.zhiFuStar) + "加" + GongOf(v, host) + "，于月令" +
       kStarStateWord[v.StarState(pan.zhiFuStar)] + "；值使" + DoorName(pan.zhiShiDoor) + "加" + GongOf(v, door) +
       "，" + DutyPair(StarKind(pan.zhiFuStar), DoorKind(pan.zhiShiDoor)) + "。";
  if (pan.fuFanYin == 1) s += "全局伏吟，星门皆守本宫，动不如静。";
  if (pan.fuFanYin == 2) s += "全局反吟，星门尽处对冲，事多反复。";

  int best = -1, worst = -1, goods = 0, bads = 0;
  for (int home : kLineOrder) {
    const int c = art::GongIdxToGrid[home];
    goods += static_cast<int>(v.Patterns(c, true).size());
    bads += static_cast<int>(v.Patterns(c, false).size());
    if (best < 0 || v.Score(c) > v.Score(best)) best = c;
    if (worst < 0 || v.Score(c) < v.Score(worst)) worst = c;
  }
  const TGongData& gb = v.G(best);
  const std::vector<int> bestGood = v.Patterns(best, true);
  s += "吉宫首推" + GongOf(v, best) + "，" +
       (bestGood.empty() ? StarName(gb.star) + DoorName(gb.door) + "同临" : "有" + PatternList(bestGood));
  const TGongData& gw = v.G(worst);
  const std::vector<int> worstBad = v.Patterns(worst, false);
  s += "；凶宫莫过" + GongOf(v, worst) + "，" +
       (worstBad.empty() ? StarName(gw.star) + DoorName(gw.door) + "同临" : "见" + PatternList(worstBad)) + "。";
  s += goods ? "全盘吉格" + CnNumber(goods) + "见" : std::string("全盘不见吉格");
  s += bads ? "，凶格" + CnNumber(bads) + "见。" : std::string("，亦无凶格。");
  if (v.verdict.wuBuYu)
    s += "又逢五不遇时，时干" + StemName(art::StemOf(pan.pillars[3])) + "克日干" + StemName(v.DayStem()) +
         "，百事不宜轻举。";
  for (const Advice& a : kAdvice)
    if (std::strcmp(a.verdict, verdict) == 0) s += a.text;
  return s;
}

}  // namespace

std::string EvenText(const ChartView& v) {
  std::string s;
  for (int home : kLineOrder) s += PalaceLine(v, home) + "\r\n";
  return s + Closing(v) + "\r\n";
}

}  // namespace baojian
