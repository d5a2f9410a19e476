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

// Every gist begins with 主, 宜 or 忌, so it reads after the pattern's name.
const char* PatternGist(int id) {
  static const char* const kGood[27] = {
      "主行动得助，所往有遇", "宜守家业，安居得福", "主谋事光明，贵人相照", "主谋事光明，贵人相照",
      "主文书得意，合和有成", "主虽险可济，先难后易", "宜于婚姻宴乐", "宜施恩布德、隐谋求事",
      "宜进财求利、暗中取胜", "宜合药治病、祈禳解厄", "主天光照护，百事亨通", "宜安营藏兵、修造营葬",
      "宜求贤访友、和谈结盟", "宜攻虚破敌、祭祀祈祷", "宜探敌虚实、偷营劫寨", "宜水战祈雨、渡江涉险",
      "宜顺风进兵、远行传讯", "宜立营求雨、布阵设伏", "宜招安守险、设伏擒敌", "主谋事可成，不劳而获",
      "主动作大利，吉庆自来", "宜见贵求官，所谋得位", "宜上书求名、谒见尊贵", "宜潜藏伏匿、遁迹避难",
      "宜捕捉逃亡", "宜埋藏安葬", "宜祭祀安坟"};
  static const char* const kBad[28] = {
      "主纲纪紊乱，事多悖逆", "主宾主相伤，宜守不宜战", "主动而受伤，谋事不利", "主将帅受损，宜避其锋",
      "主客将受制，出战不利", "主行人不至，官事多阻", "主刑伤官讼", "主道路险阻，行事多滞",
      "忌冒犯尊长，宜守不宜动", "忌逆时妄动，事多阻隔", "忌当下轻举，宜静待时", "主文书牵连、虚惊不宁",
      "主文书口舌、音信沉没", "主财散人离、奴仆逃亡", "主家败人伤、远行多灾", "主刑伤争斗",
      "主奇气受困，百事暗昧", "主事多闭塞，谋为不畅", "主贼来易去、事多破耗", "主贼必来，防盗防火",
      "宜静不宜动", "主事多迟滞，宜收敛守旧", "主出入多阻，门户不开", "主事多反覆，去而复来",
      "主往复不宁，动中多变", "主事易翻覆，上下相冲", "主行动受困，如陷网罗", "主出入受阻，宜慎行藏"};
  if (id >= 0 && id < 27) return kGood[id];
  if (id >= art::kBadPatternBase && id < art::kBadPatternBase + 28) return kBad[id - art::kBadPatternBase];
  return "";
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
