// Reading for 婚姻: 乙 is the woman, 庚 the man, 六合 the matchmaker.
#include "analysis/kavroanalysis.h"
#include "common/names.h"

using namespace ana;

// Most rules here weigh the palaces of 乙 and 庚 against each other or against 六合. 日干 and 时干 enter
// only in rules 14 and 16.
std::string MKavroAnalysis::AnalyseHunYin() {
  Filter.Clear();
  const TAnaItem& yi = Gan(kYi);
  const TAnaItem& geng = Gan(kGeng);
  const TAnaItem& liuHe = Shen(kShenLiuHe);
  const TAnaItem& ri = DayGan();
  const TAnaItem& shi = HourGan();

  // 1-5
  const TElementRel e = Rel(yi.elGong, geng.elGong);
  // e relates 乙's palace element to 庚's. The generating pair and the overcoming pair form two
  // exclusive branches, so kSameElement gives neither sentence. The lines below then add a
  // sentence specific to the exact direction.
  if (e == kGeneratedBy || e == kGenerates)
    G("乙、庚两干所落之宫之间是相生相合的关系，则两人的婚事一定能有所成。");
  else if (e == kOvercomeBy || e == kOvercomes)
    B("乙、庚两干所落之宫之间是相克的关系，则两人的婚事一定不会有所成。");
  if (e == kOvercomeBy) B("六乙之宫遭到六庚之宫的克制，则女方因惧怕男方而不愿意嫁给他。");
  if (e == kOvercomes) B("六庚之宫遭到六乙之宫的克制，则男方因嫌弃女方而不愿意与其结为夫妻。");
  if (e == kGeneratedBy) G("乙奇所落之宫为庚所落之宫所生，则男家爱女家。");
  if (e == kGenerates) G("庚之落宫为乙奇之落宫所生，则女家爱男家。");
  // 6
  {
    // cls returns -1 when a stem's palace and 六合's overcome one another in either direction, and 1
    // otherwise, so 比和 and 生 both count as favourable.
    auto cls = [&](const TAnaItem& x) {
      const TElementRel r = Rel(x.elGong, liuHe.elGong);
      return r == kOvercomeBy || r == kOvercomes ? -1 : 1;
    };
    const int a = cls(yi), b = cls(geng);
    // A sentence appears only when exactly one of 乙 and 庚 is favoured. For example, a = 1 and b =
    // -1 means the matchmaker leans to the woman, while a = -1 and b = 1 means the man. Equal
    // values say nothing.
    if (a != b) {
      if (a == 1)
        N("六乙之官与六合之官是相生和的关系，则媒人会偏理于女方。");
      else
        N("六庚之宫与六合之宫是相生和的关系，则媒人会偏理于男方。");
    }
  }
  // 7
  {
    const TAnaGong& p = GongOf(yi);
    // Any heaven or earth stem in 乙's palace that carries 击刑 is enough. Stem codes are reduced
    // with % 10 before lookup, and a second stem of -1 means there is none, so it is never looked
    // up.
    bool xing = Gan(p.heavenStem % 10).jiXing || DiGan(p.earthStem % 10).jiXing;
    if (p.heavenStem2 != -1 && Gan(p.heavenStem2 % 10).jiXing) xing = true;
    if (p.earthStem2 != -1 && DiGan(p.earthStem2 % 10).jiXing) xing = true;
    if (xing) B("六乙之宫有击刑之象，则女子是个性情十分凶恶的人。");
  }
  // 8, 9
  {
    const TAnaGong& p = GongOf(geng);
    auto count = [&](int kind) {
      // count adds one for each of the palace's spirit, star and second star (unless star2 is -1)
      // whose kind equals the argument. Bool comparisons add as 0 or 1, so the result lies between
      // 0 and 3.
      int n = (Shen(p.spirit % 9).kind == kind) + (Star(p.star % 9).kind == kind);
      if (p.star2 != -1 && Star(p.star2 % 9).kind == kind) ++n;
      return n;
    };
    // Two matches are needed. A matching spirit alone gives 1 and no sentence, while a matching
    // spirit plus a matching star gives 2. Kind 0 and kind 2 are tested with the same threshold.
    if (count(0) > 1) B("六庚带有凶神、凶星，则男子是一个性情暴烈的人。");
    if (count(2) > 1) G("六庚带有吉神、吉星，则男子是一个性情浑厚的人。");
  }
  // 10
  if (geng.jiXing || geng.ruMu) B("庚金逢刑、墓，即成凶格，丈夫会遭到刑伤。");
  // 11
  if (yi.jiXing || yi.ruMu) B("乙奇逢刑、墓，即成凶格，妻子会遭到克制。");
  // 12
  {
    int n = 0;
    // Counts the SanMenItems standing in the 值使 palace or sharing a palace with 九天 or 六合. An item
    // matching several of these still adds only 1, and two items must match.
    for (const TAnaItem& x : SanMenItems)
      if (x.gong == ZhiShiGong || x.gong == Shen(kShenJiuTian).gong || x.gong == liuHe.gong) ++n;
    if (n > 1) G("天三门遇到值使、九天、六合，就预示男方的家族昌盛。");
  }
  // 13
  {
    int n = 0;
    // Same pattern for SiHuItems against 太阴 and 九地. An item adds at most 1, and two must match.
    for (const TAnaItem& x : SiHuItems)
      if (x.gong == Shen(kShenTaiYin).gong || x.gong == Shen(kShenJiuDi).gong) ++n;
    if (n > 1) G("地四户遇到太阴、九地，就预示女方的家族昌盛。");
  }
  // 14
  if (ShengHe(Rel(shi.elGong, ri.elGong))) G("日干、时干能够相生相合，那么夫妻关系一定和睦。");
  // 15: always.
  {
    // MengZhongJi picks the lead clause: 0 gives 孟甲, 1 gives 仲甲, and any other value falls to 季甲.
    const char* head = MengZhongJi == 0   ? "孟甲：在这里适合占卜长子和长女，对第一次结婚的人比较有利。"
                       : MengZhongJi == 1 ? "仲甲：在这里适合占卜次子和次女。"
                                          : "季甲：在这里适合占卜小儿子和小女儿，对结过婚的人比较有利。";
    // The tail depends only on ZhiFu().yang, so this rule always produces one N sentence joining
    // both choices.
    N(std::string(head) + (ZhiFu().yang ? "遇到阳开，不会受到刑伤，就预示男方的家族昌盛。" : "遇到阴阖，就预示女方的家族昌盛。"));
  }
  // 16
  {
    const int taiYin = Shen(kShenTaiYin).gong;
    // Each spirit must sit with 日干 or 时干, not necessarily the same one. For example, 太阴 with 日干
    // and 六合 with 时干 also qualifies.
    if ((taiYin == ri.gong || taiYin == shi.gong) && (liuHe.gong == ri.gong || liuHe.gong == shi.gong))
      G("日干、时干遇到太阴和六合，婚姻易成。");
  }
  // 17
  if (Has("青龙返首")) N("青龙返首，就预示男方会成为女婿。");
  // 18
  if (Has("飞鸟跌穴")) N("飞鸟跌穴，就预示女方会成为媳妇。");
  // 19
  if (Has("白虎猖狂-青龙逃走")) B("白虎猖狂、青龙逃走，就预示男方女方彼此伤害。");
  // 20
  if (Has("天遁-人遁")) G("天遁、人遁，就预示女子贤惠。");
  // 21
  if (HasAnyZha() && HasAnyJia()) B("三诈门、五假，女子只能嫁给丧妻过的男人。");
  // 22
  if (HasAnyDeShi()) G("三奇得使，就预示女方的嫁妆华美。");
  // 23
  if (Has("玉女守门")) G("玉女守门，就预示妻子掌管家事。");
  // 24
  if (Has("蛇夭矫")) B("蛇夭矫，就预示结婚的妇人喜欢吵闹。");
  // 25
  if (Has("朱雀入江")) B("朱雀投江，就预示媒人心存恶意。");
  // 26
  if (Has("飞干格-伏干格")) B("飞干格、伏干格，就预示男方、女方都刚烈凶猛。");
  // 27
  if (Has("天乙伏宫-天乙飞宫")) B("天乙伏宫、天乙飞宫，就预示男方、女方的人品都有问题。");
  // 28
  if (Has("大格-小格")) B("大格、小格，就预示会导致鳏夫寡妇，一生孤独。");
  // 29
  if (Has("刑格-悖格")) B("刑格、悖格，就预示男方、女方都暴躁强悍。");
  // 30
  if (Has("年格-月格")) B("年格、月格，就预示公公婆婆对媳妇不好。");
  // 31
  if (Has("伏干格") && Has("时格")) B("日格、时格，就预示夫妻关系不和睦。");
  // 32
  if (Has("荧惑入白") && Has("太白入荧")) B("荧入太白、太白入荧，就预示男方女方都各有私心。");
  // 33
  if (WuBuYu) B("五不遇时，就预示夫妻之间有问题。");
  // 34
  if (Has("六仪击刑")) B("六仪击刑，就预示性情狂妄。");
  // 35
  if (Has("三奇入墓") || Has("天网四张") || Has("地网遮蔽")) B("三奇入墓、地网四张、地网遮蔽，就表示女方会受到委屈。");
  // 36
  if (ZhiShi().menPo || Pan.fuFanYin != 0) B("值使门迫、反吟格、伏吟格，就预示男方很可能会遇到灾祸。");

  // Heading names 乙, 庚 and 六合 as the three parties read above.
  return Finish("【婚姻】(占测婚姻，六乙代表女方，六庚代表男方，六合代表媒人)\r\n\r\n");
}
