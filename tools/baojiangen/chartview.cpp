#include "tools/baojiangen/chartview.h"

#include <algorithm>

namespace baojian {

namespace {

constexpr int kOuter[8] = {0, 1, 2, 3, 5, 6, 7, 8};

}  // namespace

int ChartView::CellOfDoor(int door) const {
  for (int c : kOuter)
    if (pan.gong[c].door == door) return c;
  return DutyDoorCell();  // not reached: the eight doors stand outside
}

int ChartView::CellOfStar(int star) const {
  if (star == kQin) star = LodgeHome();
  for (int c : kOuter)
    if (pan.gong[c].star == star) return c;
  return 0;
}

int ChartView::CellOfSpirit(int spirit) const {
  for (int c : kOuter)
    if (pan.gong[c].spirit == spirit) return c;
  return CellOfStar(pan.zhiFuStar);
}

int ChartView::CellOfHeaven(int stem) const {
  if (stem == kJia) return -1;
  for (int c : kOuter)
    if (pan.gong[c].heavenStem == stem) return c;
  // The centre's stem rides with the star of the lodging palace.
  if (pan.gong[4].heavenStem == stem) return CellOfStar(LodgeHome());
  return -1;
}

int ChartView::CellOfEarth(int stem) const {
  if (stem == kJia) return -1;
  for (int c : kOuter)
    if (pan.gong[c].earthStem == stem) return c;
  if (pan.gong[4].earthStem == stem) return art::GongIdxToGrid[LodgeHome()];
  return -1;
}

int ChartView::HourStem() const {
  const int s = art::StemOf(pan.pillars[3]);
  return s == kJia ? art::XunYi(pan.xunHead) : s;
}

int ChartView::GuestCell() const {
  int g = CellOfHeaven(HourStem());
  if (g < 0 || g == HostCell()) g = DutyDoorCell();
  return g;
}

std::vector<int> ChartView::Patterns(int cell, bool good) const {
  std::vector<int> ids;
  std::vector<std::string> names;
  const TGongScore& s = scores[cell];
  for (int i = 0; i < s.count && i < judge::kMaxPatterns; ++i) {
    const int id = s.ids[i];
    if ((id < art::kBadPatternBase) != good) continue;
    const std::string name = art::PatternName(id);
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    names.push_back(name);
    ids.push_back(id);
  }
  return ids;
}

int ChartView::DoorState(int door) const {
  return art::DoorStateIndex(art::WuXingOfMen[door], pan.monthElement);
}

int ChartView::StarState(int star) const { return judge::XingWangShuai(star, pan.monthElement); }

std::string Gong(int home) { return std::string(art::GongCnNumNames[home]) + "宫"; }
std::string GongOf(const ChartView& v, int cell) { return Gong(v.Home(cell)); }
std::string Fang(const ChartView& v, int cell) { return art::FangWeiNames[v.Home(cell)]; }
std::string StarName(int star) { return std::string("天") + art::XingNames[star]; }
std::string DoorName(int door) { return std::string(art::MenNames[door]) + "门"; }
std::string SpiritName(int spirit) { return art::ShenNamesB[spirit]; }
std::string StemName(int stem) { return art::GanNames[stem]; }
std::string PillarName(int pillar) {
  return std::string(art::GanNames[art::StemOf(pillar)]) + art::ZhiNames[art::BranchOf(pillar)];
}
std::string JuName(const ChartView& v) {
  return std::string(v.pan.yang ? "阳遁" : "阴遁") + art::JuNumNames[v.pan.ju] + "局";
}

std::string CnNumber(int n) {
  static const char* const kDigit[10] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  if (n < 10) return kDigit[n];
  std::string s = n >= 20 ? std::string(kDigit[n / 10]) + "十" : std::string("十");
  if (n % 10) s += kDigit[n % 10];
  return s;
}

std::string PatternList(const std::vector<int>& ids) {
  std::string s;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i) s += "、";
    s += art::PatternName(ids[i]);
  }
  return s;
}

int DoorKind(int door) {
  static constexpr int kKind[9] = {0, 1, -1, -1, 0, 0, 1, -1, 1};  // 景 休 死 伤 杜 中 开 惊 生
  return kKind[door % 9];
}

int StarKind(int star) {
  static constexpr int kKind[9] = {-1, -1, -1, 1, 1, 1, 1, -1, 1};  // 英 蓬 芮 冲 辅 禽 心 柱 任
  return kKind[star % 9];
}

int SpiritKind(int spirit) {
  static constexpr int kKind[9] = {1, -1, 1, 1, 1, -1, -1, 1, 1};
  return kKind[spirit % 9];
}

}  // namespace baojian
