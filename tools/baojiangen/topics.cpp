// The odd text of a pair: the topic paragraphs. Each topic looks at a few
// items of the chart (its 用神) and reads them by fixed rules:
//
//   兵事  duty star (将) and duty door (兵), 遁, best and worst palaces
//   出行  the hour stem's palace, 开门 休门 生门, 驿马
//   阳宅  生门 (the house): door against palace, strength, star, spirit
//   阴宅  死门 (the grave): its palace, star, spirit, 九地
//   胜败  host (duty star) against guest (hour stem)
//   虚实  the guest's palace: void, strength, spirit; 九地 九天 太阴
//   攻城  the host's stems, 伤门 惊门 and 九天
//   守城  the host's star and door, 杜门 九地 死门, the guest
//   天时  天蓬 against 天英, 壬癸 against 丙丁, 天冲, the hour stem, 天辅
//   地理  九地 (the ground) and its star, 生门 against 九地
//   人事  duty star (贵人), 六合 (中人), 惊门, the hour stem's spirit
//   田禾  生门, 天任, 天蓬
//   家宅  休门, 六合 白虎 玄武
//   官禄  开门 and the duty star
//   应试  景门, 天辅, 丁
//   求财  生门 and 戊
//   婚姻  六合, 乙 (the woman) and 庚 (the man)
//   胎产  坤 (the mother) and 生门 (the child)
//   疾病  天芮 (the illness), 死门, 天心 (the physician), 乙 (the remedy)
//   捕获  玄武 (the thief) and its star, 伤门 (the catcher), 六合 (the fugitive)
//   失物  the hour stem (the thing lost), its spirit, 玄武 六合
//   远信  景门, 驿马, 九天, the hour stem
//   鸦鸣 鹊噪  the palace of the hour branch: its spirit, door and star
//
// A relation between two palaces is read by art::ElementRelation(a, b) of
// their elements (art::TElementRel); every table of five below is indexed by
// it.
#include "tools/baojiangen/chartview.h"

namespace baojian {

namespace {

using Five = const char* const[5];
using Nine = const char* const[9];

const char* const kDoorStateWord[5] = {"旺", "相", "休", "囚", "死"};
const char* const kStarStateWord[5] = {"旺", "相", "休", "囚", "废"};

art::TElementRel Rel(const ChartView& v, int a, int b) { return art::ElementRelation(v.Element(a), v.Element(b)); }
art::TElementRel DoorRel(const ChartView& v, int door, int cell) {
  return art::ElementRelation(art::WuXingOfMen[door], v.Element(cell));
}
std::string Palace(const ChartView& v, int cell) { return art::GongNames[v.Home(cell)]; }

std::string HourStemWords(const ChartView& v) {
  const int s = art::StemOf(v.pan.pillars[3]);
  if (s == kJia) return "时干甲遁于" + StemName(v.HourStem());
  return "时干" + StemName(s);
}

// ---- 兵事 ----

Five kGeneralTroops = {"将宫与兵宫同气，号令畅行。", "兵宫生将宫，士卒乐为所用。",
                       "兵宫克将宫，部众骄悍，主将须先立威。", "将宫克兵宫，法令过严，宜恩威并用。",
                       "将宫生兵宫，主将体恤，士卒用命。"};

// The good-door palace that serves best: its score, less for a void or a
// door pressing its palace.
int BestGoodDoor(const ChartView& v, int& door) {
  static constexpr int kGood[3] = {kKaiD, kXiuD, kShengD};
  int best = -1, bestKey = 0;
  for (int d : kGood) {
    const int c = v.CellOfDoor(d);
    const int key = v.Score(c) - (v.Kong(c) ? 3 : 0) - (v.MenPo(c) ? 2 : 0);
    if (best < 0 || key > bestKey) {
      best = c;
      bestKey = key;
      door = d;
    }
  }
  return best;
}

std::string BingShi(const ChartView& v) {
  const TPanData& pan = v.pan;
  const int host = v.HostCell(), troops = v.DutyDoorCell();
  std::string s = JuName(v) + PillarName(pan.pillars[3]) + "时，" + PillarName(pan.xunHead) + "旬以" +
                  StemName(art::XunYi(pan.xunHead)) + "为符首，值符" + StarName(pan.zhiFuStar) + "加" +
                  GongOf(v, host) + "，值使" + DoorName(pan.zhiShiDoor) + "加" + GongOf(v, troops) + "。";
  if (pan.fuFanYin == 1) s += "星门伏吟，军宜坚壁固守，待时而发。";
  else if (pan.fuFanYin == 2) s += "星门反吟，营垒易动，利速战速退，不可久持。";
  else if (host == troops) s += "符使同宫，将兵一体，进止皆能如意。";
  else s += kGeneralTroops[Rel(v, host, troops)];
  s += pan.yang ? "阳遁利客，宜先举兵。" : "阴遁利主，宜后发制人。";
  int door = kKaiD;
  const int best = BestGoodDoor(v, door);
  s += "出兵以" + Fang(v, best) + "为利，" + GongOf(v, best) + "得" + DoorName(door);
  const std::vector<int> good = v.Patterns(best, true);
  if (!good.empty()) s += "，兼有" + PatternList(good);
  s += "。";
  int worst = -1;
  for (int c = 0; c < 9; ++c)
    if (c != 4 && c != best && (worst < 0 || v.Score(c) < v.Score(worst))) worst = c;
  const std::vector<int> bad = v.Patterns(worst, false);
  s += "忌向" + Fang(v, worst) + "进兵，" +
       (bad.empty() ? "其宫" + StarName(v.G(worst).star) + "、" + DoorName(v.G(worst).door) + "，凶气所聚"
                    : "其宫见" + PatternList(bad)) +
       "。";
  return s;
}

// ---- 出行 ----

std::string ChuXing(const ChartView& v) {
  const int h = v.CellOfHeaven(v.HourStem());
  const TGongData& g = v.G(h);
  std::string s = HourStemWords(v) + "临" + GongOf(v, h) + "，乘" + StarName(g.star) + "、" + DoorName(g.door) +
                  "、" + SpiritName(g.spirit) + "，";
  const int kind = DoorKind(g.door);
  s += kind > 0 ? "门吉，动身顺遂。" : kind == 0 ? "门平，行止须审。" : "门凶，路途多阻。";
  if (v.MenPo(h)) s += kind > 0 ? "惟门迫其宫，吉中有损。" : "门又迫宫，更添阻碍。";
  if (v.Kong(h)) s += "时干落空，所往多成虚行。";
  if (v.Ma(h)) s += "又逢驿马，行期已近。";
  const std::vector<int> good = v.Patterns(h, true), bad = v.Patterns(h, false);
  if (!good.empty()) s += "其宫得" + std::string(art::PatternName(good[0])) + "，" + PatternGist(good[0]) + "。";
  if (!bad.empty()) s += "其宫见" + std::string(art::PatternName(bad[0])) + "，" + PatternGist(bad[0]) + "。";
  const int kai = v.CellOfDoor(kKaiD), xiu = v.CellOfDoor(kXiuD);
  s += "开门在" + Fang(v, kai) + (v.Kong(kai) ? "而落空" : "") + "，休门在" + Fang(v, xiu) +
       (v.Kong(xiu) ? "而落空" : "") + "，";
  static constexpr int kGood[3] = {kKaiD, kXiuD, kShengD};
  static const char* const kWhy[3] = {"谋事求官尤利", "访友求安尤利", "经商求财尤利"};
  int best = -1, why = 0;
  for (int i = 0; i < 3; ++i) {
    const int c = v.CellOfDoor(kGood[i]);
    if (v.Kong(c) || v.MenPo(c)) continue;
    if (best < 0 || v.Score(c) > v.Score(best)) {
      best = c;
      why = i;
    }
  }
  if (best >= 0) s += "宜向" + Fang(v, best) + "起程，" + kWhy[why] + "。";
  else s += "三吉门皆有所损，宜另择时辰。";
  if (v.pan.fuFanYin == 1) s += "伏吟之局，行人难动，不如缓行。";
  if (v.pan.fuFanYin == 2) s += "反吟之局，往而复返，途中多变。";
  if (!v.Ma(h)) {
    const int m = v.CellOfBranch(v.pan.maBranch);
    s += "驿马在" + std::string(art::ZhiNames[v.pan.maBranch]) + "，临" + GongOf(v, m) + "，" +
         (DoorKind(v.G(m).door) > 0 ? "马载吉门，远行有获。" : "马遇非吉之门，远行宜慎。");
  }
  return s;
}

// ---- 阳宅 ----

Five kHouseDoorPalace = {"门宫比和，宅气平顺", "宫来生门，宅基有源，人丁渐旺", "宫来克门，宅气受压，家道不舒",
                         "门克其宫，屋宇与地基相逆，宜加修整", "门去生宫，宅气外泄，进少出多"};
Five kHouseState = {"宅运正兴", "宅运渐起", "宅运平稳", "宅运迟滞", "宅运衰退"};
Nine kStarHouse = {"屋宇明亮，但须慎防火烛", "须防水湿渗漏与宵小窥伺", "屋中病气易聚，宜勤通风",
                   "家中多动，兄弟间易起争竞", "门第清雅，子孙好学", "宅基端正，居之安稳",
                   "家主有谋略，宜医药经营之业", "墙垣易损，口舌时起", "田产丰厚，根基稳固"};
Nine kSpiritHouse = {"有贵气镇宅", "夜多惊梦，时有怪异", "内眷贤淑，暗有阴福", "家人和睦，宾朋往来", "衣食丰足",
                     "须防伤损孝服", "须防盗失暗耗", "基址厚实，利于久居", "门庭高显，利于升迁"};

std::string YangZhai(const ChartView& v) {
  const int c = v.CellOfDoor(kShengD);
  const TGongData& g = v.G(c);
  const int ds = v.DoorState(kShengD);
  std::string s = "生门为宅，落" + GongOf(v, c) + "，" + kHouseDoorPalace[DoorRel(v, kShengD, c)] + "；门气" +
                  kDoorStateWord[ds] + "，" + kHouseState[ds] + "。上临" + StarName(g.star) + "，" +
                  kStarHouse[g.star] + "；" + SpiritName(g.spirit) + "守之，" + kSpiritHouse[g.spirit] + "。";
  const std::vector<int> good = v.Patterns(c, true), bad = v.Patterns(c, false);
  if (!good.empty()) s += "宫中得" + PatternList(good) + "，宅有吉兆。";
  if (!bad.empty()) s += "宫中又见" + PatternList(bad) + "，须防不测。";
  if (v.Kong(c)) s += "生门逢空，宅成而气不聚，不宜久居。";
  else if (v.Score(c) >= 0) s += "开门纳气，以" + Fang(v, c) + "为宜。";
  else s += Fang(v, c) + "一方宜加修补培护。";
  return s;
}

// ---- 阴宅 ----

Nine kGravePalace = {"火来生土，穴中温暖，地气尚足", "土临水乡，穴下易湿，须防积水",
                     "土居本位，地形平厚，穴气安稳", "木来克土，须防树根侵棺", "木来克土，风气穿穴，宜严加封护",
                     "", "土去生金，地气外泄，宜培土补气", "土去生金，穴前低陷，宜筑案山以收之",
                     "土得本气，山脉连绵，为可葬之地"};
Nine kStarGrave = {"须防土燥开裂", "水浸之患尤重", "病气郁结，后人多疾", "山势有动，恐迁改频仍", "主后人出文士",
                   "穴居中正，诸事安稳", "主后人多理事之才", "须防石多土薄", "山丘厚重，主后代富足"};
Nine kSpiritGrave = {"荫及尊长", "龙脉曲折，恐生怪异", "阴德深厚", "主家族和合", "祭祀不绝",
                     "山势凶猛，须防伤丁", "须防盗掘与水患", "藏风聚气，最宜安葬", "地势高旷，风大气散"};

std::string YinZhai(const ChartView& v) {
  const int c = v.CellOfDoor(kSiD);
  const TGongData& g = v.G(c);
  std::string s = "死门为穴，落" + GongOf(v, c) + "，" + kGravePalace[v.Home(c)] + "。" + StarName(g.star) + "临穴，" +
                  kStarGrave[g.star] + "；" + SpiritName(g.spirit) + "守之，" + kSpiritGrave[g.spirit] + "。";
  const int di = v.CellOfSpirit(kJiuDi);
  if (di != c)
    s += "九地在" + Fang(v, di) + "，" +
         (DoorKind(v.G(di).door) >= 0 ? "其方藏风聚气，可作葬向参看。" : "其方虽可藏伏，然门不吉，葬向宜审。");
  const std::vector<int> good = v.Patterns(c, true), bad = v.Patterns(c, false);
  if (!good.empty()) s += "穴宫得" + PatternList(good) + "，后人可蒙其福。";
  if (!bad.empty()) s += "穴宫见" + PatternList(bad) + "，宜另择吉穴。";
  if (v.Kong(c)) s += "死门落空，穴位虚浮，不宜安葬。";
  return s;
}

// ---- 胜败 ----

Five kHostGuest = {"主客比和，两军相持，宜以和为上", "客宫生主宫，主军得助而胜", "客宫克主宫，客军占先，主宜避其锋芒",
                   "主宫克客宫，主军必胜", "主宫生客宫，主军耗泄，客得其利"};

std::string ShengBai(const ChartView& v) {
  const int host = v.HostCell(), guest = v.GuestCell();
  std::string s = "值符" + StarName(v.pan.zhiFuStar) + "在" + GongOf(v, host) + "为主，";
  if (art::StemOf(v.pan.pillars[3]) == kJia || v.CellOfHeaven(v.HourStem()) == host)
    s += "时干随符而行，以值使" + DoorName(v.pan.zhiShiDoor) + "在" + GongOf(v, guest) + "为客，";
  else
    s += HourStemWords(v) + "在" + GongOf(v, guest) + "为客，";
  s += guest == host ? "主客同宫，胜负系于先机" : kHostGuest[Rel(v, host, guest)];
  s += "。";
  // The palaces' judgement, weighed against what the elements said.
  static constexpr int kFavours[5] = {0, 1, -1, 1, -1};  // +1 the host, -1 the guest
  const int byElements = guest == host ? 0 : kFavours[Rel(v, host, guest)];
  const int diff = v.Score(host) - v.Score(guest);
  if (diff >= 3)
    s += byElements > 0 ? "且主宫格局较优，胜势更明。" : byElements < 0 ? "然主宫格局较优，客虽占先，主亦可据守。"
                                                       : "主宫格局较优，主方气盛。";
  else if (diff <= -3)
    s += byElements < 0 ? "且客宫格局较优，客势更盛。" : byElements > 0 ? "然客宫格局较优，胜中须防反扑。"
                                                       : "客宫格局较优，客方气盛。";
  else
    s += "两宫吉凶相近，难以速决。";
  if (v.Kong(host)) s += "主营逢空，守备不实。";
  if (v.Kong(guest) && guest != host) s += "客兵逢空，来势虚张。";
  return s;
}

// ---- 虚实 ----

Nine kSpiritEnemy = {"敌有主帅坐镇", "敌多虚张诡诈", "敌有密谋暗算", "敌有求和之意", "敌粮草充足",
                     "敌兵锐气方盛", "敌中有奸细诈降", "敌有伏兵藏匿", "敌欲扬威远袭"};

std::string XuShi(const ChartView& v) {
  const int guest = v.GuestCell();
  const TGongData& g = v.G(guest);
  std::string s = "以客宫察敌，" + GongOf(v, guest);
  if (v.Kong(guest)) {
    s += "逢空亡，敌势多虚";
  } else {
    const int st = v.StarState(g.star);
    s += st <= 1 ? "星气旺相，敌势充实" : st == 2 ? "星气休平，敌力中常" : "星气囚废，敌力不足";
  }
  s += "；" + SpiritName(g.spirit) + "临之，" + kSpiritEnemy[g.spirit] + "。";
  s += "伏兵多在" + Fang(v, v.CellOfSpirit(kJiuDi)) + "，奇兵宜出" + Fang(v, v.CellOfSpirit(kJiuTian)) +
       "，遣谍宜取" + Fang(v, v.CellOfSpirit(kTaiYin)) + "。";
  std::string voids;
  for (int c = 0; c < 9; ++c)
    if (c != 4 && v.Kong(c)) voids += (voids.empty() ? "" : "、") + Palace(v, c);
  if (!voids.empty()) s += "空亡落" + voids + "，其方有名无实。";
  return s;
}

// ---- 攻城 ----

Five kSiegeStems = {"上下同气，攻守相当", "地盘生天盘，城中人心外向，可图", "地盘克天盘，城坚难下",
                    "天盘克地盘，攻之可破", "天盘生地盘，攻者徒耗其力"};

std::string GongCheng(const ChartView& v) {
  const int host = v.HostCell();
  const TGongData& g = v.G(host);
  std::string s = "攻城以值符宫为城，" + GongOf(v, host) + "天盘" + StemName(g.heavenStem) + "加地盘" +
                  StemName(g.earthStem) + "，" +
                  kSiegeStems[art::ElementRelation(art::WuXingOfGan[g.heavenStem], art::WuXingOfGan[g.earthStem])] +
                  "。";
  const int shang = v.CellOfDoor(kShangD), jing = v.CellOfDoor(kJingM);
  // The way in: a door not void, better when its palace overcomes the city's.
  auto key = [&](int c) { return (v.Kong(c) ? -10 : 0) + (Rel(v, c, host) == art::kOvercomes ? 5 : 0) + v.Score(c); };
  const int way = key(jing) > key(shang) ? jing : shang;
  s += "伤门在" + Fang(v, shang) + "，惊门在" + Fang(v, jing) + "，可自" + Fang(v, way) + "进击" +
       (Rel(v, way, host) == art::kOvercomes ? "，其方克制城宫，攻之得力" : "") + "。";
  s += "九天在" + Fang(v, v.CellOfSpirit(kJiuTian)) + "，宜于此方扬旗鼓噪。";
  if (v.pan.fuFanYin == 1) s += "伏吟之时城守坚固，强攻无功。";
  if (v.pan.fuFanYin == 2) s += "反吟之时城中动摇，急攻可得。";
  if (v.Kong(host)) s += "城宫逢空，城中虚弱，攻之易入。";
  return s;
}

// ---- 守城 ----

Five kDefendGuest = {"主客比和，相持待变。", "客来生主，守者有外助。", "客宫克主，敌攻甚急，宜早求援。",
                     "主宫克客，坚守必全。", "主去生客，久守必耗，宜速决。"};

std::string ShouCheng(const ChartView& v) {
  const int host = v.HostCell(), guest = v.GuestCell();
  const TGongData& g = v.G(host);
  const int kind = DoorKind(g.door);
  std::string s = "守城以值符宫为本，" + GongOf(v, host) + StarName(g.star) + kStarStateWord[v.StarState(g.star)] +
                  "，" +
                  (kind > 0    ? "得" + DoorName(g.door) + "，守有所恃"
                   : kind == 0 ? "临" + DoorName(g.door) + "，守之可保"
                               : "临" + DoorName(g.door) + "，城中多忧") +
                  "。";
  s += "杜门在" + Fang(v, v.CellOfDoor(kDuD)) + "，宜于此方堵塞要隘；九地在" + Fang(v, v.CellOfSpirit(kJiuDi)) +
       "，宜屯兵固守；死门在" + Fang(v, v.CellOfDoor(kSiD)) + "，须防敌由此潜来。";
  if (guest != host) s += kDefendGuest[Rel(v, host, guest)];
  return s;
}

// ---- 天时 ----

std::string TianShi(const ChartView& v) {
  const int peng = v.CellOfStar(kPeng), ying = v.CellOfStar(kYing);
  const int sp = v.StarState(kPeng), sy = v.StarState(kYing);
  static constexpr int kWet[5] = {2, 2, 1, 0, 0};
  int wet = kWet[sp] - kWet[sy];
  auto stemAt = [&](int stem) { return v.CellOfHeaven(stem); };
  for (int stem : {kRenG, kGui}) {
    const int e = v.Element(stemAt(stem));
    if (e == 0 || e == 4) ++wet;
  }
  for (int stem : {kBing, kDing}) {
    const int e = v.Element(stemAt(stem));
    if (e == 1 || e == 2) --wet;
  }
  std::string s = "天蓬主雨，在" + GongOf(v, peng) + "而" + kStarStateWord[sp] + "；天英主晴，在" + GongOf(v, ying) +
                  "而" + kStarStateWord[sy] + "。壬癸临" + Palace(v, stemAt(kRenG)) + "、" + Palace(v, stemAt(kGui)) +
                  "，丙丁临" + Palace(v, stemAt(kBing)) + "、" + Palace(v, stemAt(kDing)) + "，";
  s += wet >= 4    ? "水气盛而火气衰，主阴雨连绵。"
       : wet >= 2  ? "水气稍胜，主有雨。"
       : wet >= -1 ? "水火相半，主阴晴不定。"
       : wet >= -3 ? "火气稍胜，主多晴少雨。"
                   : "火气独盛，主晴朗干燥。";
  const int sc = v.StarState(kChong);
  if (sc <= 1) s += std::string("天冲") + kStarStateWord[sc] + "，或闻雷声。";
  static const char* const kNow[5] = {"近时多湿气", "近时多风", "近时晴热", "近时多阴霾", "近时天气清凉"};
  const int now = v.CellOfHeaven(v.HourStem());
  s += HourStemWords(v) + "临" + Palace(v, now) + "，" + kNow[v.Element(now)] + "。";
  const int fu = v.CellOfStar(kFu);
  s += "天辅主风，风自" + Fang(v, fu) + "而来" + (v.G(fu).spirit == kJiuTian ? "，又乘九天，风势颇劲" : "") + "。";
  return s;
}

// ---- 地理 ----

Nine kTerrain = {"其地高亢向阳，土色偏赤", "其地低洼近水，土性湿润", "其地平坦宽广，宜耕宜居",
                 "其地林木繁茂，多有道路", "其地草木丛杂，风道畅通", "",
                 "其地高峻多石，气象开阔", "其地有泽有缺，多见沟渠", "其地山丘起伏，石多土厚"};
Nine kStarLand = {"地气干燥", "水脉丰沛", "土质瘠薄", "地脉多动", "风物清秀", "地势端正", "地利可谋", "地多崩缺",
                  "土厚可耕"};

Five kLifeGround = {"生门与九地同气，地脉贯通", "九地之宫生扶生门之宫，其地生气充盈",
                    "九地之宫克生门之宫，地力偏薄，宜加培护", "生门之宫克九地之宫，可开垦整治而用",
                    "生门之宫生扶九地之宫，宜聚而守之"};

std::string DiLi(const ChartView& v) {
  const int di = v.CellOfSpirit(kJiuDi);
  const TGongData& g = v.G(di);
  std::string s = "九地主地形，临" + GongOf(v, di) + "，" + kTerrain[v.Home(di)] + "；上乘" + StarName(g.star) + "，" +
                  kStarLand[g.star] + "。";
  const int sheng = v.CellOfDoor(kShengD);
  s += "生门在" + Fang(v, sheng) + "，生气聚于此方" + (v.Kong(sheng) ? "，惜逢空亡，气聚而不实" : "") + "，" +
       (sheng == di ? "生门与九地同宫，其地可居可耕" : kLifeGround[Rel(v, sheng, di)]) + "。";
  if (g.door == kSiD) s += "九地与死门同宫，其地荒僻，人迹罕至。";
  else if (v.Kong(di)) s += "九地落空，其地空旷少用。";
  else if (DoorKind(g.door) > 0) s += "九地得" + DoorName(g.door) + "，其地可用。";
  return s;
}

// ---- 人事 ----

Five kPatronGoBetween = {"贵人与中人同气，托人办事易成", "中人能上达贵人，引荐有门", "中人与贵人相忤，托请反招嫌隙",
                         "贵人压制中人，须亲自出面", "贵人看重中人，可借其力"};
Nine kSpiritAffair = {"有尊长出面主持", "事多反复虚惊", "宜暗中筹划", "宜合众共谋", "宜以礼相待",
                      "须防争执伤和", "须防他人欺瞒", "事宜缓图", "事宜大张旗鼓"};

std::string RenShi(const ChartView& v) {
  const int host = v.HostCell(), he = v.CellOfSpirit(kLiuHe), jing = v.CellOfDoor(kJingM);
  std::string s = "值符为贵人，在" + GongOf(v, host) + "；六合为中人，在" + GongOf(v, he) + "，" +
                  (host == he ? "贵人与中人同宫，一托即成" : kPatronGoBetween[Rel(v, host, he)]) + "。";
  s += "惊门在" + Fang(v, jing) + "，口舌多自此方起" + (v.Kong(jing) ? "，幸落空亡，是非难成" : "") + "。";
  const int sp = v.G(v.CellOfHeaven(v.HourStem())).spirit;
  s += "事主之宫临" + SpiritName(sp) + "，" + kSpiritAffair[sp] + "。";
  return s;
}

// ---- 田禾 ----

Five kCropPalace = {"土气相得，苗根稳固", "地气生苗，长势喜人", "地力克苗，长势迟缓", "门克其宫，水土失调，宜勤灌溉",
                    "苗气外泄，宜防倒伏"};

std::string TianHe(const ChartView& v) {
  const int sheng = v.CellOfDoor(kShengD), ren = v.CellOfStar(kRen);
  const int st = v.StarState(kRen), sp = v.StarState(kPeng);
  std::string s = "生门主禾苗，在" + GongOf(v, sheng) + "，门气" + kDoorStateWord[v.DoorState(kShengD)] + "，" +
                  kCropPalace[DoorRel(v, kShengD, sheng)] + "。";
  s += "天任主收成，在" + GongOf(v, ren) + "，" +
       (st <= 1 ? "星气旺相，丰年可望" : st == 2 ? "星气休平，收成中等" : "星气囚废，收成歉薄") + "。";
  s += std::string("天蓬主水，") +
       (sp <= 1 ? "水气充足，灌溉无忧" : sp == 2 ? "水气平平，宜蓄水备旱" : "水气不足，须防干旱") + "。";
  if (v.Kong(sheng)) s += "生门落空，播种宜迟。";
  const std::vector<int> bad = v.Patterns(sheng, false);
  if (!bad.empty()) s += "生门宫见" + PatternList(bad) + "，须防虫灾。";
  return s;
}

// ---- 家宅 ----

Five kHomeState = {"家运正旺", "家运渐好", "家运平平", "家事多滞", "家运衰微"};
Nine kSpiritHome = {"家有长者主持", "夜梦不宁", "内眷贤良", "合家和顺", "饮食丰足",
                    "须防病伤", "须防失窃", "家业稳固", "家有远行或升迁之事"};

std::string JiaZhai(const ChartView& v) {
  const int xiu = v.CellOfDoor(kXiuD);
  const int ds = v.DoorState(kXiuD), sp = v.G(xiu).spirit;
  const int he = v.CellOfSpirit(kLiuHe);
  std::string s = "休门主家居，落" + GongOf(v, xiu) + "，门气" + kDoorStateWord[ds] + "，" + kHomeState[ds] +
                  "；其宫临" + SpiritName(sp) + "，" + kSpiritHome[sp] + "。";
  s += "六合在" + Fang(v, he) + "，" + (v.Score(he) >= 0 ? "亲眷和睦" : "亲眷间有隔阂") + "；白虎在" +
       Fang(v, v.CellOfSpirit(kBaiHu)) + "，灾病防自此方来；玄武在" + Fang(v, v.CellOfSpirit(kXuanWu)) +
       "，门户宜谨。";
  return s;
}

// ---- 官禄 ----

Five kOfficeState = {"官运正盛", "升迁有望", "官运平稳", "仕途受阻", "官运低迷"};
Five kSuperior = {"与开门同气，上下协和", "开门之宫生值符之宫，勤事奉上，功劳易显",
                  "开门之宫克值符之宫，与上司意见相左", "值符之宫克开门之宫，上司督责甚严",
                  "值符之宫生开门之宫，上司提携有力"};
Nine kStarOffice = {"主名声显扬", "须防因贪致祸", "宜守旧职，不宜妄求", "利于武职", "利于文职",
                    "主职位安稳", "利于主管之职", "须防口舌弹劾", "主职位稳固"};

std::string GuanLu(const ChartView& v) {
  const int kai = v.CellOfDoor(kKaiD), host = v.HostCell();
  const int ds = v.DoorState(kKaiD);
  std::string s = "开门主官禄，在" + GongOf(v, kai) + "，门气" + kDoorStateWord[ds] + "，" + kOfficeState[ds];
  if (v.MenPo(kai)) s += "，门迫其宫，恐有谪责";
  if (v.Kong(kai)) s += "，开门落空，虚名少实";
  s += "。值符" + StarName(v.pan.zhiFuStar) + "为上司，在" + GongOf(v, host) + "，" +
       (host == kai ? "与开门同宫，得上司亲自提拔" : kSuperior[Rel(v, host, kai)]) + "。";
  const TGongData& g = v.G(kai);
  s += "开门上乘" + StarName(g.star) + "，" + kStarOffice[g.star] + "。";
  const std::vector<int> good = v.Patterns(kai, true);
  if (!good.empty()) s += "又得" + PatternList(good) + "，升迁可期。";
  return s;
}

// ---- 应试 ----

Five kExamState = {"文气正旺", "文气得助", "文气平平", "文气受抑", "文气衰弱"};
Five kTalentPaper = {"二宫比和，所学能尽其用", "景门之宫生天辅之宫，临场发挥胜于平日",
                     "景门之宫克天辅之宫，题目偏难，宜多备考", "天辅之宫克景门之宫，学力虽足，临场拘谨",
                     "天辅之宫生景门之宫，学问足以应试，名次可望"};

std::string YingShi(const ChartView& v) {
  const int paper = v.CellOfDoor(kJingD), fu = v.CellOfStar(kFu);
  const int ds = v.DoorState(kJingD);
  std::string s = "景门主试卷，在" + GongOf(v, paper) + "，门气" + kDoorStateWord[ds] + "，" + kExamState[ds] +
                  (v.Kong(paper) ? "，景门逢空，恐有疏漏" : "") + "；天辅主文才，在" + GongOf(v, fu) + "，星气" +
                  kStarStateWord[v.StarState(kFu)] + "，" +
                  (fu == paper ? "天辅与景门同宫，文星照卷，高中可期" : kTalentPaper[Rel(v, fu, paper)]) + "。";
  const int ding = v.CellOfHeaven(kDing);
  s += "丁奇为文星，临" + GongOf(v, ding) +
       (v.Kong(ding)                  ? "而落空，文思难展"
        : ding == paper || ding == fu ? "，与试事相会，尤为有利"
                                      : "，可作参看") +
       "。";
  return s;
}

// ---- 求财 ----

Five kMoneyState = {"财源正旺", "财气渐来", "财运平平", "财路受阻", "财气衰竭"};
Five kProfitCapital = {"本利同气，经营稳当", "本钱生利，投入有所回报", "本钱克利，资重而利薄", "利能胜本，获利可观",
                       "利去生本，宜先投后收"};
Nine kSpiritMoney = {"有贵人助财", "财路多变，须防虚惊", "宜暗中求财", "合伙经营有利", "宜守常业",
                     "因争得财，亦防损伤", "须防被骗失耗", "宜置产囤货", "宜远方贸易"};

std::string QiuCai(const ChartView& v) {
  const int sheng = v.CellOfDoor(kShengD), wu = v.CellOfHeaven(kWu);
  const int ds = v.DoorState(kShengD), sp = v.G(sheng).spirit;
  std::string s = "生门主利，在" + GongOf(v, sheng) + "，门气" + kDoorStateWord[ds] + "，" + kMoneyState[ds] +
                  "；戊为本钱，在" + GongOf(v, wu) + "，" +
                  (wu == sheng ? "本利同宫，财来顺手" : kProfitCapital[Rel(v, sheng, wu)]) + "。";
  s += "生门临" + SpiritName(sp) + "，" + kSpiritMoney[sp] + "。";
  const std::vector<int> good = v.Patterns(sheng, true), bad = v.Patterns(sheng, false);
  if (!good.empty()) s += "生门得" + PatternList(good) + "，获利尤丰。";
  if (!bad.empty()) s += "生门宫见" + PatternList(bad) + "，须防破耗。";
  if (v.Kong(sheng)) s += "生门落空，所求之财多成虚话。";
  if (v.Kong(wu) && wu != sheng) s += "戊落空亡，本钱不宜重投。";
  return s;
}

// ---- 婚姻 ----

Five kManWoman = {"男女同气，情投意合", "女宫生男宫，女方情意深厚", "女宫克男宫，女强男弱，宜互相谦让",
                  "男宫克女宫，男方强势，婚后多争", "男宫生女宫，男方主动，女家乐从"};

std::string HunYin(const ChartView& v) {
  const int he = v.CellOfSpirit(kLiuHe), yi = v.CellOfHeaven(kYi), geng = v.CellOfHeaven(kGeng);
  std::string s = "六合为媒，在" + GongOf(v, he) + (v.Kong(he) ? "而逢空，媒言不实" : "") + "；乙为女，在" +
                  GongOf(v, yi) + "；庚为男，在" + GongOf(v, geng) + "，" +
                  (yi == geng ? "乙庚同宫，天合之象，婚姻易成" : kManWoman[Rel(v, geng, yi)]) + "。";
  const int kind = DoorKind(v.G(he).door);
  s += kind > 0 ? "六合得吉门，婚事可成。" : kind == 0 ? "六合临平门，婚事尚需周旋。" : "六合临凶门，婚事多阻。";
  if (v.Kong(yi)) s += "乙落空亡，女方心意未定。";
  if (v.Kong(geng)) s += "庚落空亡，男方诚意不足。";
  return s;
}

// ---- 胎产 ----

Five kMotherChild = {"母子同气，生产顺利", "儿宫生母宫，产后母体易复", "儿宫克母宫，临产母体受累",
                     "母宫克儿宫，胎气偏弱，宜多调养", "母宫生儿宫，胎元充足"};

std::string TaiChan(const ChartView& v) {
  const int kun = art::GongIdxToGrid[2], sheng = v.CellOfDoor(kShengD);
  const TGongData& k = v.G(kun);
  std::string s = "坤宫为母，上乘" + StarName(k.star) + (v.CarriesCentre(kun) ? "、天禽" : "") + "、" +
                  DoorName(k.door) + "，" + (v.Score(kun) >= 0 ? "母体安康" : "母体欠安");
  if (k.star == kRui) s += "，天芮临母宫，孕期宜防疾患";
  if (k.door == kSiD) s += "，死门临母宫，临盆宜慎";
  s += "；生门为产，在" + GongOf(v, sheng) + "，" +
       (sheng == kun ? "生门在坤，母子同宫，顺产可期" : kMotherChild[Rel(v, kun, sheng)]) + "。";
  const int hs = v.G(sheng).heavenStem;
  s += "生门上乘" + std::string(art::IsYangStem(hs) ? "阳干" : "阴干") + StemName(hs) + "，" +
       (art::IsYangStem(hs) ? "多主得男。" : "多主得女。");
  if (v.Kong(sheng)) s += "生门落空，产期或有推迟。";
  return s;
}

// ---- 疾病 ----

Nine kOrgan = {"心、目与血脉", "肾、耳与下焦", "脾胃与腹部", "肝胆与足", "胆、股与气机",
               "", "头、肺与骨节", "口舌、肺与咽喉", "脾胃、手与背脊"};
Five kPhysician = {"医与病同气，调治需时", "病宫生医宫，病者肯听医嘱，易见好转", "病宫克医宫，药力难敌病势",
                   "医宫克病宫，对症下药，可望痊愈", "医宫生病宫，用药恐反助病势，宜更医"};

std::string JiBing(const ChartView& v) {
  const int rui = v.CellOfStar(kRui), si = v.CellOfDoor(kSiD), xin = v.CellOfStar(kXin);
  const int st = v.StarState(kRui);
  std::string s = "天芮为病，在" + GongOf(v, rui) + "，星气" + kStarStateWord[st] + "，" +
                  (st <= 1 ? "病势方盛" : st == 2 ? "病势平稳" : "病势渐退") + "，病位多在" + kOrgan[v.Home(rui)] +
                  "。";
  s += "死门在" + GongOf(v, si) + (si == rui ? "，与天芮同宫，病情沉重" : "") + "；天心为医，在" + GongOf(v, xin) +
       "，" + (xin == rui ? "天心与天芮同宫，宜就近求医" : kPhysician[Rel(v, xin, rui)]) + "。";
  const int yi = v.CellOfHeaven(kYi);
  const art::TElementRel r = Rel(v, yi, rui);
  s += "乙为药，临" + GongOf(v, yi) +
       (v.Kong(yi) ? "而落空，药难得力" : r == art::kOvercomes ? "，药宫克病，服之有效" : r == art::kOvercomeBy ? "，病宫克药，药不胜病" : "，药力平和") +
       "。";
  if (v.Kong(rui)) s += "天芮逢空，新病易愈，久病须防。";
  return s;
}

// ---- 捕获 ----

Five kCatcherThief = {"捕贼势均，须设伏方得", "贼宫生捕宫，贼将自投罗网", "贼宫克捕宫，贼强难擒，宜增派人手",
                      "捕宫克贼宫，追之必获", "捕宫生贼宫，追者反受其累，难以擒获"};

Nine kThiefByStar = {"其人性情暴躁", "其人为惯盗，狡黠善逃", "其人体弱多病", "其人性急好动", "其人衣冠体面",
                     "其人居中不动", "其人工于心计", "其人口舌伶俐", "其人体态厚重"};

std::string BuHuo(const ChartView& v) {
  const int xw = v.CellOfSpirit(kXuanWu), shang = v.CellOfDoor(kShangD), he = v.CellOfSpirit(kLiuHe);
  std::string s = "玄武为贼，在" + GongOf(v, xw) + "，乘" + StarName(v.G(xw).star) + "，" +
                  kThiefByStar[v.G(xw).star] + "，贼踪多在" + Fang(v, xw) + "；伤门为捕者，在" +
                  GongOf(v, shang) + "，" +
                  (shang != xw    ? kCatcherThief[Rel(v, shang, xw)]
                   : v.Kong(xw) ? "伤门与玄武同宫而逢空，贼踪虽近，一时难见"
                                : "伤门与玄武同宫，贼已近在眼前") +
                  "。";
  s += "六合为逃者，在" + Fang(v, he) + (v.Kong(he) ? "而落空，其人已远遁。" : "，其人尚未远去。");
  if (v.Kong(xw) && shang != xw) s += "玄武逢空，贼已远走，难以追及。";
  const int ds = v.DoorState(kShangD);
  s += std::string("伤门气") + kDoorStateWord[ds] + "，" +
       (ds <= 1 ? "捕者人手充足" : ds == 2 ? "捕者力量平常" : "捕者力薄，宜缓图") + "。";
  return s;
}

// ---- 失物 ----

Nine kPlace = {"近火或明亮之处", "近水或阴湿之处", "田野或箱柜之中", "林木或车驾之间", "窗下或绳索杂物之间",
               "", "高处或贵重器物之旁", "破损之处或口袋之内", "山石或门径墙角之处"};
Nine kSpiritLost = {"物尚完好，可以寻回", "物遗于杂乱之处，一时难觅", "被人暗中收藏", "物在人手，追问可得",
                    "物在器皿之中", "物已有所损坏", "恐为人窃取", "藏于低处或土下", "在高处或已被带远"};
Five kThingThief = {"物与贼同气，须细查身边之人", "贼宫生物宫，物可失而复得", "贼宫克物宫，物被取去，难以追回",
                    "物宫克贼宫，窃者心虚，物可追还", "物宫生贼宫，物将辗转落入他人之手"};

std::string ShiWu(const ChartView& v) {
  const int thing = v.CellOfHeaven(v.HourStem()), xw = v.CellOfSpirit(kXuanWu), he = v.CellOfSpirit(kLiuHe);
  const int sp = v.G(thing).spirit;
  std::string s = HourStemWords(v) + "为失物，在" + GongOf(v, thing) + "，可于" + Fang(v, thing) +
                  kPlace[v.Home(thing)] + "寻之；其宫临" + SpiritName(sp) + "，" + kSpiritLost[sp] + "。";
  s += "玄武在" + Fang(v, xw) + "，" + (xw == thing ? "与时干同宫，确为人所窃" : kThingThief[Rel(v, thing, xw)]) + "。";
  if (he != thing) s += "六合在" + Fang(v, he) + "，可向此方之人打听。";
  if (v.Kong(thing)) s += "时干逢空，寻之难得。";
  return s;
}

// ---- 远信 ----

Five kLetterState = {"音讯正旺，信来甚速", "音讯将至", "音讯平缓", "音讯迟滞", "音讯几近断绝"};
Five kLetterAsker = {"信与所问同气，消息可信", "时干之宫生景门，所盼之信必至", "时干之宫克景门，来信多有不顺之言",
                     "景门克时干之宫，来信催促甚急", "景门生时干之宫，来信有益于己"};

std::string YuanXin(const ChartView& v) {
  const int paper = v.CellOfDoor(kJingD), ma = v.CellOfBranch(v.pan.maBranch);
  const int asker = v.CellOfHeaven(v.HourStem());
  const int ds = v.DoorState(kJingD);
  std::string s = "景门主书信，在" + GongOf(v, paper) + "，门气" + kDoorStateWord[ds] + "，" + kLetterState[ds] +
                  (v.Kong(paper) ? "，景门落空，恐书信遗失" : "") + "；驿马在" + art::ZhiNames[v.pan.maBranch] +
                  "，临" + GongOf(v, ma) + (ma == paper ? "，马门同宫，信已在途" : "") + "；九天在" +
                  Fang(v, v.CellOfSpirit(kJiuTian)) + "，远方之讯多自此方而来。";
  s += (asker == paper ? "景门与时干同宫，信已到手边" : kLetterAsker[Rel(v, paper, asker)]) + std::string("。");
  return s;
}

// ---- 鸦鸣 鹊噪 ----

const char* const kHourName[12] = {"人定", "夜半", "鸡鸣", "平旦", "日出", "食时",
                                   "隅中", "日中", "日昳", "晡时", "日入", "黄昏"};
Nine kCrow = {"主官府文书或尊长之讯", "主惊疑怪梦，多属虚惊", "主阴私之事，妇人有言", "主亲友往来，婚约交易有议",
              "主酒食之招", "主疾病丧服，慎防伤损", "主失脱盗贼，谨防门户", "主田土坟墓之事，事多迟滞",
              "主远方消息，行人将动"};
Nine kMagpie = {"贵人相招，将有喜庆", "喜中带惊，先忧后喜", "暗中有喜，应在女眷", "主婚姻之喜或合作成就",
                "主宴饮之喜", "喜中防伤，或因武事得喜", "防小人借喜行骗", "田宅之喜，来得迟缓",
                "远人将至，喜信自外而来"};

std::string YaMing(const ChartView& v) {
  const int c = v.CellOfBranch(v.branch);
  const TGongData& g = v.G(c);
  const int kind = DoorKind(g.door);
  std::string s = std::string(art::ZhiNames[v.branch]) + "时（" + kHourName[v.branch] + "）闻鸦鸣，时支在" +
                  GongOf(v, c) + "，其宫" + SpiritName(g.spirit) + "临" + DoorName(g.door) + "，" + kCrow[g.spirit] +
                  "；" + (kind > 0 ? "门吉，其事终可化解" : kind == 0 ? "门平，宜静观其变" : "门凶，宜早作防备") + "。";
  if (v.Kong(c)) s += "时支落空，所应之事多虚。";
  return s;
}

std::string QueZao(const ChartView& v) {
  const int c = v.CellOfBranch(v.branch);
  const TGongData& g = v.G(c);
  std::string s = std::string(art::ZhiNames[v.branch]) + "时闻鹊噪，应在" + Fang(v, c) + "，" + SpiritName(g.spirit) +
                  "临" + StarName(g.star) + "，" + kMagpie[g.spirit] + "；" +
                  (StarKind(g.star) > 0 ? "星吉，喜事可期" : "星凶，喜中有忧");
  if (DoorKind(g.door) > 0) s += "，又得" + DoorName(g.door) + "，其喜必成";
  if (v.Kong(c)) s += "，惜时支落空，喜讯多虚";
  return s + "。";
}

struct Topic {
  const char* label;  // "" for the line 附占
  std::string (*compose)(const ChartView&);
};

const Topic kTopics[] = {
    {"兵事", BingShi},  {"出行", ChuXing},   {"阳宅", YangZhai}, {"阴宅", YinZhai},  {"", nullptr},
    {"胜败", ShengBai}, {"虚实", XuShi},     {"攻城", GongCheng}, {"守城", ShouCheng}, {"天时", TianShi},
    {"地理", DiLi},     {"人事", RenShi},    {"田禾", TianHe},   {"家宅", JiaZhai},  {"官禄", GuanLu},
    {"应试", YingShi},  {"求财", QiuCai},    {"婚姻", HunYin},   {"胎产", TaiChan},  {"疾病", JiBing},
    {"捕获", BuHuo},    {"失物", ShiWu},     {"远信", YuanXin},  {"鸦鸣", YaMing},   {"鹊噪", QueZao},
};

}  // namespace

std::string OddText(const ChartView& v) {
  std::string s;
  for (const Topic& t : kTopics) {
    if (!t.compose) {
      s += "附占\r\n";
      continue;
    }
    s += std::string(t.label) + "：" + t.compose(v) + "\r\n";
  }
  return s;
}

}  // namespace baojian
