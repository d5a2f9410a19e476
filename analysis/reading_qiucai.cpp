// Reading for 求财: 日干 is the owner of the goods, 时干 the goods, 甲子戊
// the capital, 生门 the interest.
#include "analysis/kavroanalysis.h"
#include "common/names.h"

using namespace ana;

namespace {

// What the goods are, by the palace of 时干.
constexpr const char* kGoodsByGong[9] = {
    "位于正南，象征光明与盛极。预示太阳、火、电、礼器、网罟、禽鸟等，对应扩张性物品如灯具、电子产品或羽饰。",
    "位于正北，象征险陷与衰极。预示水、月、乌云、弓弹、桎梏等，关联流动性或潜在风险物品如液体、化学品或盗贼赃物。",
    "位于西南，象征承载与收势。预示地、母、晦夜、土产、丧器等，关联基础物资如粮食、土壤或纺织品。",
    "位于正东，象征启动与新生。预示雷、震动、长男、车辆、音器、祭品等，关联初始流通物如农产品、工具或交通工具。",
    "位于东南，象征风与顺展。预示长女、绳索、药物、鸡鱼、商旅等，对应发展性物品如布料、药材或船舶。",
    "",
    "位于西北，象征刚健、权威。预示天、君王、父亲、金属、寒冷、斗宿等物象，引申为贵重物品如金玉、机械或权力象征物。",
    "位于正西，象征喜悦与终结。预示泽、少女、金属器具、花瓶、虎豹等，关联交易关闭或收获阶段的“货物”，如牲口、艺术品。",
    "位于东北，象征静止与限止。预示山、石、手爪、硕果、小兽等，对应稳固性物品如矿石、建材或存储容器。",
};

}  // namespace

// The relation r between 日干's and 时干's palaces is computed at rule 5 and reused through rule 15.
// r2, between 甲子戊 (Gan(kWu)) and 生门, serves rules 29 to 32.
std::string MKavroAnalysis::AnalyseQiuCai() {
  Filter.Clear();
  const TAnaItem& ri = DayGan();
  const TAnaItem& shi = HourGan();
  const TAnaItem& zhiFuShen = Shen(kShenZhiFu);     // the spirit 直符
  const TAnaItem& tianYi = Star(zhiFuShen.gong % 9);  // the star whose home 直符 stands on
  const TAnaItem& liuHe = Shen(kShenLiuHe);
  const TAnaItem& zhiFu = ZhiFu();
  const TAnaItem& shengMen = Door(kDoorSheng);
  const TAnaItem& kaiMen = Door(kDoorKai);
  const TAnaItem& wu = Gan(kWu);
  const TAnaGong& riGong = GongOf(ri);
  // riGong and shiGong supply the good/bad item counts behind rules 8, 12 and 13.
  const TAnaGong& shiGong = GongOf(shi);

  // 1
  {
    // s is the star on 生门's palace. This rule relates the element fields of the star and the door
    // themselves, not their palaces' elGong.
    const TAnaItem& s = Star(GongOf(shengMen).star % 9);
    const TElementRel r = Rel(s.element, shengMen.element);
    // kGenerates gives the good sentence and kGeneratedBy the bad one. Overcoming or equal
    // elements give nothing.
    if (r == kGenerates)
      G("生门预示休，生门所乘之星预示囚。休为囚所生，则以吉来论，求财可得。");
    else if (r == kGeneratedBy)
      B("生门预示休，生门所乘之星预示囚。囚为休所生，则以凶来论，破财。");
  }
  // 2
  if (ShengHe(Rel(tianYi.elGong, zhiFuShen.elGong)) && ScoreOf(tianYi).goodCount > 0)
    G("天乙所落之宫乘奇门吉格，且与值符宫是相生的关系，则货物可以顺利脱手处理。");
  else
    B("天乙落宫没有吉格、与值符宫相克，货物滞销、甚至还可能丢失。");
  // 3
  if (ShengHe(Rel(liuHe.elGong, tianYi.elGong)) && ShengHe(Rel(liuHe.elGong, zhiFuShen.elGong)))
    G("天乙所落之宫以及值符之宫和六合之宫相生，则经纪人与货主一条心。");
  // 4
  if (liuHe.kong) B("六合星逢空亡，则会发生奸诈欺骗的事情，在这种情况下，千万不能将货物脱手。");
  // 5
  const TElementRel r = Rel(ri.elGong, shi.elGong);
  // This chain covers only the two generating directions. The overcoming ones are tested by rules
  // 6 to 8 and 15, and kSameElement by rule 14.
  if (r == kGenerates)
    N("时干位居之宫为日干位居之宫所生，则货主因留恋货物而不想将其脱手。");
  else if (r == kGeneratedBy)
    N("日干位居之宫为时干位居之宫所生，则货物不想离开货主，所以货主不能将其脱手。");
  // 6
  if (r == kOvercomes) B("时干位居之宫遭到日干位居之宫的克制，则虽然急于将货物脱手，但却总也卖不出去。");
  // 7
  if (r == kOvercomeBy) G("日干位居之宫遭到时干位居之宫的克制，则很快就会将货物卖出。");
  // 8
  if ((r == kOvercomeBy || r == kOvercomes) && shiGong.badItems - shiGong.goodItems > 1)
    B("时干位居之宫乘凶神、凶格，且与日干位居之宫之间是相冲克的关系，则最终会亏损。");
  // 9
  if (ShengHe(Rel(shi.elGong, shengMen.elGong)) && ShengHe(Rel(shi.elGong, zhiFuShen.elGong)))
    G("值符、生门落宫为时干所落之宫所生，则会得到利息。");
  else
    B("值符、生门落宫和时干落宫相克，就不会得到利息。");
  // 10
  if (kaiMen.state <= kStateXiang && ScoreOf(kaiMen).goodCount > 0 && ShengHe(Rel(kaiMen.elGong, ri.elGong)))
    G("开门旺相，又逢奇门吉格，且与日干位居之宫是相生的关系，则开市一定会十分吉利。");
  // 11
  if (GongOf(kaiMen).ruMu || kaiMen.kong || Pan.fuFanYin == 2)
    B("开门逢墓库，或者出现反吟之象以及逢空亡，则不会吉利。");
  // 12
  if ((r == kGeneratedBy || r == kGenerates) && shiGong.goodItems - shiGong.badItems > 1 && ScoreOf(shi).goodCount > 0)
    G("时干逢奇门吉格，且与日干是相生的关系，则两人合伙求财，受益的人会是我。");
  // 13
  if ((r == kGeneratedBy || r == kGenerates) && riGong.goodItems - riGong.badItems > 1 && ScoreOf(ri).goodCount > 0)
    N("日干乘奇门吉格，且与时干是相生的关系，则两人合伙求财，受益的会是合伙人。");
  // 14
  if (r == kSameElement) G("时干位居之宫与日干位居之宫之间是相比和的关系，则合作的双方讲求公平的原则，彼此不会产生猜疑之心。");
  // 15
  if (r == kOvercomeBy) B("日干位居之宫遭到时干位居之宫的克制，则双方合作，没有益处。");
  // 16
  if (ri.kong || shi.kong) B("日干和时干中有一者逢空亡，则双方的交易就不能成功。");
  // 17
  {
    // a and b relate 六合's palace to 日干's and to 时干's. When they differ, at most one can be
    // kGenerates, so at most one sentence appears. When they are equal, nothing is said, even if
    // both are kGenerates.
    const TElementRel a = Rel(liuHe.elGong, ri.elGong);
    const TElementRel b = Rel(liuHe.elGong, shi.elGong);
    if (a != b) {
      if (a == kGenerates) N("日干为六合神所生，则经纪人会偏理于买主一方。");
      if (b == kGenerates) N("时干为六合神所生，则经纪人会偏理于卖主一方。");
    }
  }
  // 18
  if (zhiFu.state <= kStateXiang) N("卖货的时候，值符处于生旺的状态，那么就应该卖出货物。");
  // 19
  if (zhiFu.state >= kStateQiu) N("买货的时候，值符处于休囚的状态，那么就应该尽快买进货物。");
  // 20
  if (Rel(Shen(kShenBaiHu).elGong, zhiFu.elGong) == kOvercomes) B("勾陈损伤到值符，那么这个交易一定需要很久才能够成交。");
  // 21
  if (Rel(Shen(kShenXuanWu).elGong, ri.elGong) == kOvercomes)
    B("朱雀、玄武损伤日干，那么就应该小心谨慎，避免丢失财物或者货物变质。");
  // 22
  if (ShengHe(Rel(Shen(kShenJiuTian).elGong, zhiFu.elGong))) G("出现九天和值符相生相合，那么一定能够顺利卖出货物。");
  // 23
  if (zhiFu.gong == ZhiShi().gong) G("值符就值使，那么就会白手起家，获取财富。");
  // 24
  if (kaiMen.state <= kStateXiang && Door(kDoorXiu).state <= kStateXiang && shengMen.state <= kStateXiang)
    G("八门中的三个吉门处于生旺的状态，那么就一定可以大发横财，获得大量的财富。");
  // 25
  {
    int n = 0;
    // n counts the SanMenItems and SiHuItems whose palace element is overcome by 值符's, and more
    // than three are needed.
    for (const TAnaItem& x : SanMenItems) n += Rel(zhiFu.elGong, x.elGong) == kOvercomes;
    for (const TAnaItem& x : SiHuItems) n += Rel(zhiFu.elGong, x.elGong) == kOvercomes;
    if (n > 3) G("值符克制住天三门、地四户，那么就能够源源不断地获取钱财。");
  }
  // 26: always.
  {
    // diRi is the earth-plate item for the day stem. Its direction is listed after 日干's only when
    // the two palaces differ, so one direction is never named twice.
    const TAnaItem& diRi = DiGan(DayStem);
    std::string s = "想要知道应该到哪里去追求财富，就需要观察飞干、伏干加临的宫位：";
    // FangWeiNames is indexed by gong % 9, the same reduction used for the tables.
    s += art::FangWeiNames[ri.gong % 9];
    s += "方";
    if (diRi.gong != ri.gong) {
      s += "、";
      s += art::FangWeiNames[diRi.gong % 9];
      s += "方";
    }
    s += "。";
    N(s);
  }
  // 27
  if (ri.state <= kStateXiang && shi.state <= kStateXiang && ri.gong == shi.gong) G("日干、时干相会并且处于生旺的状态，那么能够顺利求取财富。");
  // 28: always.
  N(std::string("从时干落宫判断是什么货物，") + kGoodsByGong[shi.gong % 9]);
  // 29
  const TElementRel r2 = Rel(wu.elGong, shengMen.elGong);
  {
    const TAnaGong& p = GongOf(shengMen);
    // All four conditions must hold: 生门 and 甲子戊 generate one another in either direction, 生门's
    // palace holds a 奇, good items outnumber bad there, and 生门 has a positive goodCount.
    if ((r2 == kGeneratedBy || r2 == kGenerates) && p.qiCount > 0 && p.goodItems > p.badItems &&
        ScoreOf(shengMen).goodCount > 0)
      G("生门位居之宫逢奇门吉格，且与甲子戊位居之宫之间是相生的关系，则经营贸易，定会获得成倍的利润。");
  }
  // 30
  if (r2 == kSameElement) G("生门、甲子戊位居之宫，二宫之间是相比和的关系，则获得的收益是中等的。");
  // 31
  {
    const TAnaGong& p = GongOf(wu);
    // The loss sentence needs r2 to be kOvercomeBy, no 奇 in 甲子戊's palace, more bad than good items
    // there, and a positive badCount for 甲子戊.
    if (r2 == kOvercomeBy && p.qiCount == 0 && p.goodItems < p.badItems && ScoreOf(wu).badCount > 0)
      B("甲子戊位居之宫遭到生门的克制，又乘凶神凶格，则在贸易中，一定会亏本。");
  }
  // 32
  if (r2 == kGenerates) G("生门为甲子戊位居之宫所生，则增加对资本的投入，还能从中获得收益。");
  // 33
  if (ZhiShi().menPo || Pan.fuFanYin != 0) B("值使门迫、反吟格、伏吟格，表示很难出售手中的货物。");
  // 34
  if (Has("三奇入墓-天网四张")) B("三奇入墓、天网四张，就表示即使发现获得财富的机遇，也难得财富。");
  // 35
  if (Has("六仪击刑")) B("六仪击刑，就预示很难在此处获得财富。");
  // 36
  if (WuBuYu) B("五不遇时，就预示白白浪费了精力还是很难获取财富。");
  // 37
  if (Has("太白入荧")) N("太白入荧，就预示应该卖出货物。");
  // 38
  if (Has("荧惑入白")) N("荧入太白，就预示应该买进货物。");
  // 39
  if (Has("刑格-悖格")) N("刑格、悖格，就预示求财的时候应该尽快脱身。");
  // 40
  if (Has("大格-小格")) B("大格、小格，就预示很难获得财富。");
  // 41
  if (Has("飞干格-伏干格")) G("飞干格、伏干格，就预示最后能够和别人一起追求财富。");
  // 42
  if (Has("天乙伏宫-天乙飞宫")) N("天乙伏宫、天乙飞宫，就预示最好在别的地方追求财富。");
  // 43
  if (Has("朱雀入江")) B("朱雀投江，就预示卖不出货物。");
  // 44
  if (Has("蛇夭矫")) B("蛇夭矫，就预示即使不断地拜托别人，也很难获得财富。");
  // 45
  if (Has("玉女守门")) G("玉女守门，就预示适合通过开店来获取财富。");
  // 46
  if (HasAnyZha() && HasAnyJia()) N("三诈门、五假，就预示求取财富前应该先做好计划。");
  // 47
  if (HasAnyDeShi()) N("三奇得使，就预示求取财富的时候需要中介帮忙。");
  // 48
  if (HasAnyDun()) N("九遁出现，就预示求取财富的时候应该随机应变灵活主动。");
  // 49
  if (Has("白虎猖狂-青龙逃走")) G("白虎猖狂、青龙逃走，就预示不需要求取财富就能够获得财富。");
  // 50
  if (Has("青龙返首-飞鸟跌穴")) G("青龙返首、飞鸟跌穴，就预示不用费什么力气就能够获得财富。");

  // Heading lists the four roles read above: goods owner, goods, capital and interest.
  return Finish("【经营求财】(日干落宫代表货主，时干落宫代表货物，甲子戊落宫代表资本，生门落宫代表利息)\r\n\r\n");
}
