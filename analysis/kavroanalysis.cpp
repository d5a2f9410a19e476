#include "analysis/kavroanalysis.h"

#include <cstring>

#include "common/names.h"
#include "engine/kavroex.h"

using namespace ana;

namespace {

constexpr int kNone = -1;
constexpr int kCentreCell = 4;
constexpr int kMaxIds = 30;

// Item kinds and yang flags, by index.
constexpr TItemKind kShenKind[9] = {kKindGood, kKindBad, kKindGood, kKindGood, kKindBad,  // 符 蛇 阴 合 常
                                    kKindBad, kKindBad, kKindGood, kKindGood};           // 虎 玄 地 天
constexpr TItemKind kStarKind[9] = {kKindPlain, kKindBad, kKindBad, kKindGood, kKindGood,  // 英 蓬 芮 冲 辅
                                    kKindGood, kKindGood, kKindBad, kKindGood};           // 禽 心 柱 任
constexpr uint8_t kStarYang[9] = {0, 1, 0, 1, 1, 1, 0, 0, 1};
constexpr TItemKind kDoorKind[9] = {kKindPlain, kKindGood, kKindBad, kKindBad, kKindPlain,  // 景 休 死 伤 杜
                                    kKindBad, kKindGood, kKindBad, kKindGood};             // 中 开 惊 生
constexpr uint8_t kDoorYang[9] = {0, 1, 0, 1, 1, 0, 0, 0, 1};  // 休 伤 杜 生

bool IsQi(int stem) { return stem >= kYi && stem <= kDing; }

// The cells of 离 坎 震 兑 have one branch; the corner palaces have two.
bool HasSecondBranch(int cell) { return cell == 0 || cell == 2 || cell == 6 || cell == 8; }

// Stem of a pillar; a 甲 is read as the 仪 it hides under (甲子 戊 .. 甲寅 癸).
int StemOrYi(int pillar) {
  int stem = art::Mod(pillar, 10);
  if (stem != kJia) return stem;
  return art::XunYi(art::XunHead(pillar));
}

}  // namespace

MKavroAnalysis::MKavroAnalysis() {
  ZeroRecord(PanInfo);
  ZeroRecord(Setting);
  ZeroRecord(Pan);
  std::memset(SourceScore, 0, sizeof SourceScore);
  ClearTables();
}

void MKavroAnalysis::SetChart(const TPaiPanInfo& info, const TPanSetting& setting,
                              const TPanData& pan, const TGongScore (&scoreByCell)[9]) {
  PanInfo = info;
  Setting = setting;
  Pan = pan;
  std::memset(SourceScore, 0, sizeof SourceScore);
  for (int c = 0; c < 9; ++c) {
    if (c == kCentreCell) continue;
    TGongScore s = scoreByCell[c];
    // A chart without judgement marks cell 0 with count -1; read it (and
    // any count beyond the list) so that no id outside the list is touched.
    if (s.count < 0) s.count = 0;
    if (s.count > kMaxIds) s.count = kMaxIds;
    SourceScore[art::GridToGongIdx[c]] = s;
  }
}

void MKavroAnalysis::Take(const MKavroEx& engine) {
  SetChart(engine.PanInfo, engine.Setting, engine.Pan, engine.GongScore);
}

bool MKavroAnalysis::Prepare(const TPaiPanInfo& info, const TPanSetting& setting,
                             const TPanData& pan, const TGongScore (&scoreByCell)[9]) {
  SetChart(info, setting, pan, scoreByCell);
  return Prepare();
}

bool MKavroAnalysis::Prepare() {
  ClearTables();
  Filter.Init(Setting);
  Filter.SetSeparator("\r\n\r\n");
  BuildGong();
  AddExtraGeJu();
  BuildItems();
  RateGong();
  return true;
}

// Every derived value starts from zero at each preparation, so nothing of
// the previous chart survives (slots never written read zero, as at start).
void MKavroAnalysis::ClearTables() {
  std::memset(Gong, 0, sizeof Gong);
  SeasonElem = 0;
  DayStem = 0;
  HourStem = 0;
  KongGong[0] = KongGong[1] = kNone;
  MaGong = kNone;
  ZhiFuGong = 0;
  ZhiShiGong = 0;
  WuBuYu = 0;
  MengZhongJi = 0;
  std::memset(ShenItems, 0, sizeof ShenItems);
  std::memset(DiShenItems, 0, sizeof DiShenItems);
  std::memset(XingItems, 0, sizeof XingItems);
  std::memset(TianGanItems, 0, sizeof TianGanItems);
  std::memset(DiGanItems, 0, sizeof DiGanItems);
  std::memset(MenItems, 0, sizeof MenItems);
  std::memset(SanMenItems, 0, sizeof SanMenItems);
  std::memset(SiHuItems, 0, sizeof SiHuItems);
  std::memcpy(Score, SourceScore, sizeof Score);
}

void MKavroAnalysis::BuildGong() {
  const int L = Pan.jiGong;
  const TGongData& centre = Pan.gong[kCentreCell];
  for (int c = 0; c < 9; ++c) {
    if (c == kCentreCell) continue;
    const int d = art::GridToGongIdx[c];
    const TGongData& g = Pan.gong[c];
    TAnaGong& a = Gong[d];
    a.spirit = g.spirit;
    if (g.star == L) {
      a.star = static_cast<int16_t>(L);
      a.star2 = kStarQin;
      if (Pan.zhiFuStar == L || Pan.zhiFuStar == kStarQin) ZhiFuGong = static_cast<uint8_t>(d);
    } else {
      a.star = g.star;
      a.star2 = kNone;
      if (g.star == Pan.zhiFuStar) ZhiFuGong = static_cast<uint8_t>(d);
    }
    a.heavenStem = g.heavenStem;
    a.heavenStem2 = g.star == L ? centre.heavenStem : kNone;
    a.earthStem = g.earthStem;
    a.earthStem2 = g.home == L ? centre.earthStem : kNone;
    if (g.door == Pan.zhiShiDoor) ZhiShiGong = static_cast<uint8_t>(d);
    a.door = g.door;
    a.home = g.home;
    a.earthSpirit = g.earthSpirit;
    a.elGong = g.elGong;
    int qi = 0;
    for (int s : {a.heavenStem, a.heavenStem2, a.earthStem, a.earthStem2})
      if (s != kNone && IsQi(s)) ++qi;
    a.qiCount = static_cast<uint8_t>(qi);
  }

  SeasonElem = static_cast<uint8_t>(art::WuXingOfZhi[art::BranchOf(Pan.pillars[1])]);
  // On 刻家 charts too these are the day and hour pillars.
  DayStem = static_cast<uint8_t>(StemOrYi(Pan.pillars[2]));
  HourStem = static_cast<uint8_t>(StemOrYi(Pan.pillars[3]));

  int kongStored = 0;
  for (int c = 0; c < 9; ++c) {
    if (c == kCentreCell) continue;
    const TGongData& g = Pan.gong[c];
    if ((g.kong[0] == 1 || g.kong[1] == 1) && kongStored < 2) KongGong[kongStored++] = g.home;
    if (g.ma[0] == 1 || g.ma[1] == 1) MaGong = g.home;
  }
  WuBuYu = (art::StemOf(Pan.pillars[2]) + 6) % 10 == art::StemOf(Pan.pillars[3]) ? 1 : 0;

  for (int c = 0; c < 9; ++c) {
    if (c == kCentreCell) continue;
    const int d = art::GridToGongIdx[c];
    const TGongData& g = Pan.gong[c];
    for (int slot = 0; slot < 2; ++slot) {
      int slotSanMen = -1;
      switch (g.sanMen[slot]) {
        case 4: slotSanMen = 0; break;   // 卯 太冲
        case 8: slotSanMen = 1; break;   // 未 小吉
        case 10: slotSanMen = 2; break;  // 酉 从魁
      }
      if (slotSanMen >= 0) {
        SanMenItems[slotSanMen].gong = static_cast<uint8_t>(d);
        SanMenItems[slotSanMen].elGong = static_cast<uint8_t>(art::WuXingOfGong[d]);
      }
      int slotSiHu = -1;
      switch (g.siHu[slot]) {
        case 2: slotSiHu = 0; break;   // 除
        case 5: slotSiHu = 1; break;   // 定
        case 8: slotSiHu = 2; break;   // 危
        case 11: slotSiHu = 3; break;  // 开
      }
      if (slotSiHu >= 0) {
        SiHuItems[slotSiHu].gong = static_cast<uint8_t>(d);
        SiHuItems[slotSiHu].elGong = static_cast<uint8_t>(art::WuXingOfGong[d]);
      }
    }
  }

  switch (art::Mod(Pan.xunHead, 12)) {
    case 1: case 7: MengZhongJi = 1; break;   // 甲子 甲午: 仲甲
    case 3: case 9: MengZhongJi = 0; break;   // 甲寅 甲申: 孟甲
    case 5: case 11: MengZhongJi = 2; break;  // 甲辰 甲戌: 季甲
  }
}

void MKavroAnalysis::AddExtraGeJu() {
  const int yearStem = art::StemOf(Pan.pillars[0]);
  for (int d = 0; d < 9; ++d) {
    if (d == kZhong) continue;
    const TAnaGong& a = Gong[d];
    TGongScore& s = Score[d];
    auto heaven = [&](int x) { return a.heavenStem == x || (a.heavenStem2 != kNone && a.heavenStem2 == x); };
    auto earth = [&](int x) { return a.earthStem == x || (a.earthStem2 != kNone && a.earthStem2 == x); };
    auto add = [&](int id) {
      // A full list takes no more ids.
      if (s.count < 0 || s.count >= kMaxIds) return;
      s.ids[s.count++] = static_cast<int16_t>(id);
      if (id < art::kBadPatternBase)
        ++s.goodCount;
      else
        ++s.badCount;
    };
    if (heaven(kYi) && (earth(kJi) || earth(kXin))) add(27);      // 乙奇得使
    if (heaven(kBing) && (earth(kWu) || earth(kGeng))) add(28);   // 丙奇得使
    if (heaven(kDing) && (earth(kRen) || earth(kGui))) add(29);   // 丁奇得使
    if (heaven(kGui) && earth(kGeng)) add(10028);                 // 小格
    if (heaven(kGeng) && earth(yearStem)) add(10029);             // 年格
  }
}

// Where a plate keeps its stem and that stem's fields in a cell. The cell
// whose lodgedBy equals jiGong holds the centre's stem of the plate too
// (heaven: the star that carries the lodged centre; earth: the lodging
// palace); there the centre's stem reads the Lodged fields and the cell's
// own stem the Own ones.
struct MKavroAnalysis::TStemPlate {
  using Field = uint8_t TGongData::*;
  using Stages = uint8_t (TGongData::*)[2];  // 长生 stages at the first and second branch
  Field stem, lodgedBy;
  Field element, elementLodged;
  Stages stages, stagesLodged;
  Field xing, xingOwn, xingLodged;
  Field mu, muOwn, muLodged;
};

const MKavroAnalysis::TStemPlate MKavroAnalysis::kHeavenPlate{
    &TGongData::heavenStem, &TGongData::star,
    &TGongData::elHeaven, &TGongData::elHeavenLodged,
    &TGongData::csHeaven, &TGongData::csHeavenLodged,
    &TGongData::xingHeaven, &TGongData::xingHeavenOwn, &TGongData::xingHeavenLodged,
    &TGongData::muHeaven, &TGongData::muHeavenOwn, &TGongData::muHeavenLodged};
const MKavroAnalysis::TStemPlate MKavroAnalysis::kEarthPlate{
    &TGongData::earthStem, &TGongData::home,
    &TGongData::elEarth, &TGongData::elEarthLodged,
    &TGongData::csEarth, &TGongData::csEarthLodged,
    &TGongData::xingEarth, &TGongData::xingEarthOwn, &TGongData::xingEarthLodged,
    &TGongData::muEarth, &TGongData::muEarthOwn, &TGongData::muEarthLodged};

void MKavroAnalysis::BuildItems() {
  BuildSpiritItems();
  BuildStarItems();
  BuildStemItems();
  BuildDoorItems();
}

void MKavroAnalysis::PlaceItem(TAnaItem& it, int c) const {
  const TGongData& g = Pan.gong[c];
  it.cell = static_cast<uint8_t>(c);
  it.gong = g.home;
  it.kong = (g.home == KongGong[0] || g.home == KongGong[1]) ? 1 : 0;
  it.ma = g.home == MaGong ? 1 : 0;
  it.elGong = g.elGong;
  it.outer = static_cast<uint8_t>(IsOuterPlate(g.home, Pan.yang));
}

// First outer cell, in cell order, that holds the item; -1 when none does
// (the item then keeps its cleared record).
template <class Matches>
int MKavroAnalysis::FindItemCell(Matches matches) const {
  for (int c = 0; c < 9; ++c)
    if (c != kCentreCell && matches(Pan.gong[c])) return c;
  return kNone;
}

void MKavroAnalysis::BuildSpiritItems() {
  for (int s = 0; s < 9; ++s) {
    if (s == kShenTaiChang) continue;
    for (int plate = 0; plate < 2; ++plate) {
      TAnaItem& it = plate == 0 ? ShenItems[s] : DiShenItems[s];
      int c = FindItemCell([&](const TGongData& g) { return (plate == 0 ? g.spirit : g.earthSpirit) == s; });
      if (c == kNone) continue;
      PlaceItem(it, c);
      it.element = plate == 0 ? Pan.gong[c].elSpirit : Pan.gong[c].elEarthSpirit;
      it.state = kNoState;
      it.stage1 = it.stage2 = it.grade1 = it.grade2 = kNone;
      it.grade = kNoGrade;
      it.kind = kShenKind[s];
    }
  }
}

void MKavroAnalysis::BuildStarItems() {
  const int L = Pan.jiGong;
  for (int s = 0; s < 9; ++s) {
    TAnaItem& it = XingItems[s];
    int c = FindItemCell([&](const TGongData& g) { return g.star == s || (s == kStarQin && g.star == L); });
    if (c == kNone) continue;
    const TGongData& g = Pan.gong[c];
    PlaceItem(it, c);
    it.element = g.elStar;
    it.state = g.starState;
    it.stage1 = it.stage2 = kNone;
    it.grade = CalcGrade(it.state, kNone, kNone, it.grade1, it.grade2);
    it.kind = kStarKind[s];
    it.yang = kStarYang[s];
  }
}

void MKavroAnalysis::BuildStemItems() {
  for (int s = 0; s < 10; ++s) {
    if (s == kJia) continue;
    BuildStemItem(TianGanItems[s], s, kHeavenPlate);
    BuildStemItem(DiGanItems[s], s, kEarthPlate);
  }
}

void MKavroAnalysis::BuildStemItem(TAnaItem& it, int stem, const TStemPlate& p) {
  const int L = Pan.jiGong;
  const bool centreHolds = Pan.gong[kCentreCell].*p.stem == stem;
  const int c = FindItemCell([&](const TGongData& g) {
    return g.*p.stem == stem || (g.*p.lodgedBy == L && centreHolds);
  });
  if (c == kNone) return;
  const TGongData& g = Pan.gong[c];
  const bool lodgedCell = g.*p.lodgedBy == L;
  const bool lodged = lodgedCell && centreHolds;  // the item is the centre's stem
  PlaceItem(it, c);
  it.element = lodged ? g.*p.elementLodged : g.*p.element;
  it.jiXing = lodged ? g.*p.xingLodged : (lodgedCell ? g.*p.xingOwn : g.*p.xing);
  it.ruMu = lodged ? g.*p.muLodged : (lodgedCell ? g.*p.muOwn : g.*p.mu);
  const uint8_t* stages = lodged ? g.*p.stagesLodged : g.*p.stages;
  it.stage1 = stages[0];
  it.stage2 = HasSecondBranch(c) ? stages[1] : kNone;
  it.state = static_cast<int16_t>(art::DoorStateIndex(it.element, SeasonElem));
  it.grade = CalcGrade(it.state, it.stage1, it.stage2, it.grade1, it.grade2);
  it.kind = IsQi(stem) ? kKindGood : kKindPlain;
}

void MKavroAnalysis::BuildDoorItems() {
  for (int d = 0; d < 9; ++d) {
    if (d == kDoorZhong) continue;
    TAnaItem& it = MenItems[d];
    int c = FindItemCell([&](const TGongData& g) { return g.door == d; });
    if (c == kNone) continue;
    const TGongData& g = Pan.gong[c];
    PlaceItem(it, c);
    it.element = g.elDoor;
    it.state = g.doorState;
    it.stage1 = it.stage2 = kNone;
    it.grade = CalcGrade(it.state, kNone, kNone, it.grade1, it.grade2);
    it.menPo = g.menPo;
    it.kind = kDoorKind[d];
    it.yang = kDoorYang[d];
  }
}

void MKavroAnalysis::RateGong() {
  for (int d = 0; d < 9; ++d) {
    if (d == kZhong) continue;
    TAnaGong& G = Gong[d];
    int good = 0, bad = 0;
    auto count = [&](int kind) {
      if (kind == kKindGood) ++good;
      if (kind == kKindBad) ++bad;
    };
    count(ShenItems[G.spirit % 9].kind);
    count(XingItems[G.star % 9].kind);
    if (G.star2 != kNone) count(XingItems[G.star2 % 9].kind);
    count(MenItems[G.door % 9].kind);
    const int es = G.earthSpirit;
    if (es == kShenZhiFu || es == kShenTaiYin || es == kShenLiuHe || es == kShenJiuDi || es == kShenJiuTian)
      ++good;
    else
      ++bad;
    G.ruMu = 0;
    G.jiXing = 0;
    auto stem = [&](int s, const TAnaItem* items) {
      if (s == kNone) return;
      const TAnaItem& it = items[s % 10];
      if (it.ruMu) G.ruMu = 1;
      if (it.jiXing) G.jiXing = 1;
      if (it.ruMu || it.jiXing) ++bad;
      if (it.kind == kKindGood) ++good;
    };
    stem(G.heavenStem, TianGanItems);
    stem(G.heavenStem2, TianGanItems);
    stem(G.earthStem, DiGanItems);
    stem(G.earthStem2, DiGanItems);
    G.kong = (d == KongGong[0] || d == KongGong[1]) ? 1 : 0;
    if (G.kong) ++bad;
    G.goodItems = static_cast<uint8_t>(good);
    G.badItems = static_cast<uint8_t>(bad);
    G.menPo = MenItems[G.door % 9].menPo;

    int v;
    const int items = good - bad;
    if (items >= 3) v = 3;
    else if (items >= 1) v = 2;
    else if (items == 0) v = 1;
    else if (items >= -2) v = 0;
    else v = -1;
    if (G.kong) --v;
    if (G.menPo) --v;
    if (G.qiCount == 1) v += 1;
    else if (G.qiCount >= 2) v += 2;
    const int patterns = Score[d].goodCount - Score[d].badCount;
    if (patterns >= 3) v += 2;
    else if (patterns >= 1) v += 1;
    else if (patterns <= -3) v -= 2;
    else if (patterns <= -1) v -= 1;
    G.grade = v == 1 ? kGradeMiddle : (v < 1 ? kGradeWeak : kGradeStrong);
  }
}

TGrade MKavroAnalysis::CalcGrade(int state, int stage1, int stage2, int16_t& grade1, int16_t& grade2) {
  auto stageScore = [](int k) {
    if (k == 0 || k == 2 || k == 3 || k == 4) return 2;  // 生 冠 官 旺
    if (k >= 6 && k <= 9) return 0;                        // 病 死 墓 绝
    return 1;                                              // 沐 衰 胎 养
  };
  int n = 0, a1 = 0, a2 = 0;
  if (state != kNoState) {
    a1 = (state == kStateWang || state == kStateXiang) ? 2 : (state == kStateXiu ? 1 : 0);
    n = 1;
  }
  if (stage1 != kNone || stage2 != kNone) {
    ++n;
    if (stage1 != kNone) a1 += stageScore(stage1);
    if (stage2 != kNone) a2 += stageScore(stage2);
  }
  int s = 0, m = 0;
  grade1 = kNone;
  grade2 = kNone;
  if (stage1 != kNone) {
    grade1 = static_cast<int16_t>(a1 / n);
    s += grade1;
    ++m;
  }
  if (stage2 != kNone) {
    grade2 = static_cast<int16_t>(a2 / n);
    s += grade2;
    ++m;
  }
  if (m == 0) {
    s = a1 + a2;
    m = 1;
  }
  const int avg = s / m;
  return avg >= 2 ? kGradeStrong : (avg <= 0 ? kGradeWeak : kGradeMiddle);
}

int MKavroAnalysis::IsOuterPlate(int gong, int yang) {
  const int x = (gong == kKan || gong == kGen || gong == kZhen || gong == kXun) ? 1 : 0;
  return yang ? 1 - x : x;
}

bool MKavroAnalysis::HasGeJu(std::string_view names, int palace) const {
  if (names.empty()) return false;
  if (palace != kNone && (palace < 0 || palace > 8)) return false;
  auto inPalace = [&](std::string_view name, int d) {
    const TGongScore& s = Score[d];
    const int n = s.count < 0 ? 0 : (s.count > kMaxIds ? kMaxIds : s.count);
    for (int i = 0; i < n; ++i)
      if (name == art::PatternName(s.ids[i])) return true;
    return false;
  };
  size_t pos = 0;
  while (true) {
    size_t dash = names.find('-', pos);
    std::string_view name = names.substr(pos, dash == std::string_view::npos ? std::string_view::npos : dash - pos);
    bool found = false;
    if (palace == kNone) {
      for (int d = 0; d < 9 && !found; ++d)
        if (d != kZhong) found = inPalace(name, d);
    } else {
      found = inPalace(name, palace);
    }
    if (!found) return false;
    if (dash == std::string_view::npos) return true;
    pos = dash + 1;
  }
}

TElementRel MKavroAnalysis::Rel(int a, int b) { return art::ElementRelation(a, b); }

// 月干 and 年干: a 甲 is read as the 仪 it hides under, like the day and hour
// stems, so that a rule never reads the empty 甲 slot.
const TAnaItem& MKavroAnalysis::MonthGan() const { return TianGanItems[StemOrYi(Pan.pillars[1])]; }
const TAnaItem& MKavroAnalysis::YearGan() const { return TianGanItems[StemOrYi(Pan.pillars[0])]; }

int MKavroAnalysis::DayBranchGong() const {
  return art::GridToGongIdx[art::ZhiToGrid[art::BranchOf(Pan.pillars[2])]];
}

int MKavroAnalysis::HourBranchGong() const {
  return art::GridToGongIdx[art::ZhiToGrid[art::BranchOf(Pan.pillars[3])]];
}

bool MKavroAnalysis::HasAnyZha() const { return Has("真诈") || Has("重诈") || Has("休诈"); }

bool MKavroAnalysis::HasAnyJia() const {
  return Has("天假") || Has("地假") || Has("人假") || Has("神假") || Has("鬼假");
}

bool MKavroAnalysis::HasAnyDeShi() const { return Has("乙奇得使") || Has("丙奇得使") || Has("丁奇得使"); }

bool MKavroAnalysis::HasAnyDun() const {
  for (const char* n : {"天遁", "地遁", "人遁", "神遁", "鬼遁", "龙遁", "风遁", "云遁", "虎遁"})
    if (Has(n)) return true;
  return false;
}

std::string MKavroAnalysis::Finish(std::string_view header) const {
  std::string text = Filter.GetText();
  if (text.empty()) return text;
  return std::string(header) + text;
}

std::string MKavroAnalysis::Analyse(int matter) {
  switch (matter) {
    case 0: return AnalyseKaoShi();
    case 1: return AnalyseQiuCai();
    case 2: return AnalyseJiBing();
    case 3: return AnalyseShiWu();
    case 4: return AnalyseYinZhai();
    case 5: return AnalyseHunYin();
    case 6: return AnalyseChuXing();
    case 7: return AnalyseYunChan();
    case 8: return AnalyseTianQi();
    case 9: return AnalyseXingRen();
  }
  return {};
}
