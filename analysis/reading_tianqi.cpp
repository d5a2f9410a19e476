// Reading for 天气: 天柱 is the rain master, 天冲 the thunder god, 天辅 the
// wind god, 螣蛇 lightning, 天蓬 the water god, 甲辰壬 the dragon.
#include "analysis/kavroanalysis.h"
#include "common/names.h"

using namespace ana;

namespace {

bool IsRenGui(int stem) { return stem == kRen || stem == kGui; }
// A palace carries 壬 or 癸 on the heaven plate when either of its two heaven-stem slots holds one;
// EarthRenGui makes the same test on the two earth-stem slots.
bool HeavenRenGui(const TAnaGong& p) { return IsRenGui(p.heavenStem) || IsRenGui(p.heavenStem2); }
bool EarthRenGui(const TAnaGong& p) { return IsRenGui(p.earthStem) || IsRenGui(p.earthStem2); }
// The three palaces that rules 1, 2 and 7 test for.
bool KanZhenDui(int gong) { return gong == kKan || gong == kZhen || gong == kDui; }
// 坎 震 乾 艮: the palaces of the yang trigrams.
bool YangGong(int gong) { return gong == kKan || gong == kZhen || gong == kQian || gong == kGen; }

}  // namespace

// Runs each numbered weather rule in turn over the cast chart and adds a line through N or B
// whenever its test holds, then returns what Finish makes of the heading. Several rules share ren,
// zhu and their palaces, so these references are read once up front.
std::string MKavroAnalysis::AnalyseTianQi() {
  // Cleared before any rule runs, so this reading starts from an empty filter.
  Filter.Clear();
  const TAnaItem& ri = DayGan();
  const TAnaItem& shi = HourGan();
  const TAnaItem& ren = Gan(kRen);
  const TAnaItem& zhu = Star(kStarZhu);
  const TAnaItem& zhiFu = ZhiFu();
  const TAnaItem& zhiShi = ZhiShi();
  const TAnaGong& renGong = GongOf(ren);
  const TAnaGong& zhuGong = GongOf(zhu);
  const bool winter = art::BranchOf(Pan.pillars[1]) <= 2;  // 亥 子 丑 months

  // 1
  if (Star(kStarQin).state <= kStateXiang) {
    const TAnaGong& qinGong = GongOf(Star(kStarQin));
    // The earth-plate 壬 test comes first, so the 坎/震/兑 test on 天柱 and 壬 runs only when 天禽's palace
    // holds no 壬 on its earth plate.
    if (qinGong.earthStem == kRen || qinGong.earthStem2 == kRen)
      N("天禽星入旺相之境，下临甲辰壬，则天会降下大雨。");
    else if (KanZhenDui(zhu.gong) && KanZhenDui(ren.gong))
      N("天禽星入旺相之境，且天柱星和甲辰壬游于坎宫、震宫和兑宫，则天会降下大雨。");
  }
  // 2
  if (Gan(kGui).gong == DiGan(kGui).gong && KanZhenDui(Gan(kGui).gong))
    N("甲寅癸下临甲寅癸于坎宫、震宫和兑宫，则天会降下小雨。");
  // 3
  if (ren.gong == kZhen) N("甲辰壬加临震宫，被称为“龙登雷门格”，是雷雨大作的征兆。");
  // 4
  if (renGong.earthSpirit == kShenTengShe) {
    // The door value is taken mod 9 so a nonnegative value indexes 0-8. Any one of a bad door, 空亡
    // or 墓 is enough for the fog line over the plain thunder line.
    if (Door(renGong.door % 9).kind == kKindBad || renGong.kong || renGong.ruMu)
      N("甲辰壬下临地盘螣蛇，又逢凶门、空亡、墓库，为蛟龙雷神作怪，雷电大作，会有雾出现，但不会下雨。");
    else
      N("甲辰壬下临地盘螣蛇，则会雷电大作。");
  }
  // 5: winter, 天心 then 天任.
  if (winter) {
    // snow and cold keep each of the two texts to one showing across both stars, which are read in
    // the order 天心 then 天任.
    bool snow = false, cold = false;
    for (int star : {kStarXin, kStarRen}) {
      const TAnaGong& p = GongOf(Star(star));
      // A star is read only when its palace carries 壬 or 癸 on the heaven plate.
      if (!HeavenRenGui(p)) continue;
      // c counts two further tests: 壬 or 癸 on the earth plate, and 白虎 or 玄武 as the earth spirit.
      // Either one is enough. For example, earth 癸 under 白虎 gives c = 2.
      const int c = (EarthRenGui(p) ? 1 : 0) +
                    (p.earthSpirit == kShenBaiHu || p.earthSpirit == kShenXuanWu ? 1 : 0);
      const char* text = nullptr;
      if (c > 0 && !snow) {
        snow = true;
        text = "则是有雪的征兆。";
      }
      // For a palace in 空亡 or 墓, this replaces the text set just above, so the star gives one
      // line. Clearing snow lets the next star give the plain line again. For example, 天心 with c =
      // 1 in 空亡 gives the cold line; 天任 with c = 1 and no 空亡 then gives the snow line.
      if (c > 0 && (p.ruMu || p.kong) && !cold) {
        cold = true;
        snow = false;
        text = "则是有雪的征兆，逢空亡、墓库，则会出现阴寒的天气。";
      }
      // text stays null for a star whose line was already given, so that star adds nothing.
      if (text) N(std::string("冬季天心星和天任星土宿，带壬癸下临地盘壬癸，或者下临玄武神、白虎神，") + text);
    }
  }
  // 6
  if (winter && zhiFu.element == kTu) N("寒冷的冬天是因为值符遇到了土。");
  // 7
  if (KanZhenDui(zhu.gong) && EarthRenGui(zhuGong)) N("天柱星游于坎宫、震宫、兑宫，且下带壬癸，则天空会出现彩虹，但不会下雨。");
  // 7a: the earth-plate spirits turn with the heaven plate's, so 螣蛇 can lie
  // under 天柱 in 坎.
  if (zhu.gong == kKan && zhuGong.earthSpirit == kShenTengShe && !HeavenRenGui(zhuGong) && !EarthRenGui(zhuGong))
    N("天柱星游于坎宫，但却不曾见到壬癸，而只有螣蛇神，则天空会出现彩虹，但不会下雨。");
  // 8
  if (zhuGong.earthSpirit == kShenXuanWu || zhuGong.kong) N("天柱星位居之宫下临朱雀神，或者逢空亡，则会出现干旱无雨的天气。");
  // 9-11
  {
    // r holds one relation, so at most one of rules 9-11 fires; any other relation of the two
    // elGong values gives no line.
    const TElementRel r = Rel(ri.elGong, shi.elGong);
    if (r == kOvercomes) N("日干克时干，就预示风从林中生起，会刮风，阴天。");
    if (r == kOvercomeBy) N("时干克日干，就预示空中会出现雾气。");
    if (r == kGenerates) N("日干生时干，就预示必定是晴天。");
  }
  // 12
  {
    auto deadly = [](int stage) { return stage >= 7 && stage <= 9; };  // 死 墓 绝
    // Each stem needs a stage of 7-9 in at least one of its two stage slots.
    if ((deadly(ri.stage1) || deadly(ri.stage2)) && (deadly(shi.stage1) || deadly(shi.stage2)))
      N("时干和日干处于死墓绝的状态，必定是无风细雨的天气。");
  }
  // 13
  if (GongOf(zhiShi).grade == kGradeStrong) N("值使所在宫，生旺，必定是好天气。");
  // 14
  if (zhiShi.state >= kStateQiu) N("值使处于休囚死绝的状态时，即使出现了风和雨，也会迅速停息。");
  // 15: always.
  if (zhiFu.yang && YangGong(zhiFu.gong))
    N("值符阳星出现在阳宫，就预示是晴天。");
  else if (!zhiFu.yang && !YangGong(zhiFu.gong))
    N("值符阴星出现在阴宫，就预示是阴天。");
  else
    N("值符和落宫阴阳不同，就预示一会儿晴天，一会儿阴天。");
  // 16
  if (zhiFu.outer == 0 && zhiFu.yang) N("值符在内四宫，值开，那么就预示先是晴天后是雨天。");
  // 17
  if (zhiFu.outer == 1 && !zhiFu.yang) N("值符在外四宫，值阖，那么就预示先是雨天后是晴天。");
  // 18-21: a spirit of the heaven plate over one of the earth plate.
  auto meet = [&](int a, int b) {
    // The walk skips 中. It is true when some palace has either spirit on the heaven plate over the
    // other on the earth plate, so the order of a and b does not matter.
    for (int p = 0; p < 9; ++p) {
      if (p == kZhong) continue;
      const TAnaGong& g = Gong[p];
      if ((g.spirit == a && g.earthSpirit == b) || (g.spirit == b && g.earthSpirit == a)) return true;
    }
    return false;
  };
  if (meet(kShenTaiYin, kShenXuanWu)) N("天地盘出现了太阴、玄武，那么很可能是阴天或者雨天。");
  if (meet(kShenLiuHe, kShenBaiHu)) N("天地盘出现了六合、白虎，那么很可能会风雷大作。");
  if (meet(kShenXuanWu, kShenTengShe)) N("天地盘出现了朱雀、螣蛇，那么很可能会发生闪电、冰雹、彩虹。");
  if (meet(kShenBaiHu, kShenBaiHu)) N("天地盘出现了勾陈、勾陈，那么很可能会出现浓雾或者乌云。");
  // 21a: read from the earth plate as laid.
  if (Gong[kKan].earthSpirit == kShenXuanWu && Gong[kLi].earthSpirit == kShenXuanWu)
    N("坎一宫上出现朱雀、离九宫上出现玄武的情况下，主方胜过客方，那么就一定是雨天。");
  // 22
  {
    // a counts palaces where a 奇 meets a yang star and a yang door; b counts those with a yin star
    // and a yin door. Mixed palaces count for neither, and a tie gives no line. For example, a = 2
    // and b = 1 gives the clear-weather line.
    int a = 0, b = 0;
    for (int p = 0; p < 9; ++p) {
      if (p == kZhong) continue;
      const TAnaGong& g = Gong[p];
      // The 奇 are taken as the stem values kYi through kDing, in either heaven slot.
      const bool qi = (g.heavenStem >= kYi && g.heavenStem <= kDing) || (g.heavenStem2 >= kYi && g.heavenStem2 <= kDing);
      if (!qi) continue;
      // Star and door values are taken mod 9 before the lookup, as in rule 4.
      const bool starYang = Star(g.star % 9).yang, doorYang = Door(g.door % 9).yang;
      if (starYang && doorYang) ++a;
      if (!starYang && !doorYang) ++b;
    }
    if (a > b)
      N("三奇和阳门阳星相会，那么就很可能是晴朗的好天气。");
    else if (b > a)
      N("三奇和阴门阴星相会，那么就很可能是不太好的阴天。");
  }
  // 23
  if (Has("白虎猖狂")) N("逢白虎猖狂格，则会刮起大风。");
  // 24
  if (Has("青龙逃走")) N("逢青龙逃走格，则大风刮起，云彩散去，不会有雨降下。");
  // 25
  if (Has("太白入荧")) N("逢太白入荧格，则天空会有冰雹降下，同时打雷闪电。");
  // 26
  if (Has("荧惑入白")) N("逢荧入太白格，预示天晴雨止，还会彩虹。");
  // 27
  if (Pan.fuFanYin != 0) B("反吟格或伏吟格，就必定是阴天晴天不断变化的坏天气。");
  // 28
  if (Has("飞鸟跌穴")) N("飞鸟跌穴，就预示很可能是晴天。");
  // 29
  if (Has("青龙返首")) N("青龙返首，就预示很可能是雨天。");
  // 30
  if (Has("蛇夭矫")) N("蛇夭矫，就预示会有乌云，天气十分阴沉。");
  // 31
  if (Has("朱雀入江")) N("朱雀投江，就预示可能倾盆大雨。");
  // 32
  if (Has("天网四张")) N("天网四张格，就预示会乌云遮天，天气阴沉无光。");

  return Finish("【天气】(天柱代表雨师，天冲代表雷神，天辅代表风伯，螣蛇代表电神光，天蓬代表水神，甲辰壬代表龙神)\r\n\r\n");
}
