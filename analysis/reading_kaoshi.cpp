// Reading for 考试: 天辅 is the examiner, 丁 the essay, 日干 the candidate.
#include "analysis/kavroanalysis.h"
#include "common/names.h"

using namespace ana;

// Most rules compare palace elements with Rel or ShengHe, or read door, kong, ruMu and item counts
// from the palace records bound below. Rules 12 and 21 each choose among several sentences in a
// single branch chain.
std::string MKavroAnalysis::AnalyseKaoShi() {
  Filter.Clear();
  const TAnaItem& ding = Gan(kDing);
  const TAnaItem& ri = DayGan();
  const TAnaItem& fu = Star(kStarFu);
  const TAnaItem& zhiFu = ZhiFu();
  const TAnaItem& yue = MonthGan();
  const TAnaItem& nian = YearGan();
  const TAnaItem& jingMen = Door(kDoorJing3);
  const TAnaItem& xiuMen = Door(kDoorXiu);
  const TAnaItem& xuanWu = Shen(kShenXuanWu);
  const TAnaGong& dingGong = GongOf(ding);
  const TAnaGong& riGong = GongOf(ri);
  // dingGong, riGong and jingGong are looked up once and shared by many rules; the doors and
  // good/bad item counts tested below come from these records.
  const TAnaGong& jingGong = GongOf(jingMen);

  // 1
  if (Door(dingGong.door).kind == kKindGood && Door(riGong.door).kind == kKindGood && ScoreOf(ri).goodCount > 0 &&
      ShengHe(Rel(fu.elGong, ding.elGong)))
    G("丁奇得门，日干又与吉门吉格是相合的关系，还有天辅星与之相生，则此人一定会高中。");
  // 2
  if (Rel(fu.elGong, ding.elGong) == kGenerates && Rel(fu.elGong, ri.elGong) == kGenerates)
    G("丁奇、日干所在宫，都有天辅星来生，则此人的文章即使不是很优秀，也会因主考官施恩，而被录取。");
  // 3
  if (Pan.fuFanYin != 0) B("出现反吟、伏吟，则参加考试的童生因在考场上抄袭他人的旧文章而不会被录取。");
  // 4
  if (ri.kong) B("日干逢空亡，则考试结束，文章却没能写完。");
  // 5
  if (dingGong.door == kDoorJing1 || dingGong.door == kDoorShang) B("丁奇逢惊门、伤门，则文卷被撕破。");
  // 6
  {
    const TAnaGong& p = GongOf(xiuMen);
    // All four conditions must hold: more bad than good items in 休门's palace, a bad spirit there,
    // a positive badCount for 休门, and 休门's element overcoming 日干's.
    if (p.goodItems < p.badItems && Shen(p.spirit).kind == kKindBad && ScoreOf(xiuMen).badCount > 0 &&
        Rel(xiuMen.elGong, ri.elGong) == kOvercomes)
      B("休门上乘凶神、凶格，且对日干之宫具有冲克作用，则文章会被涂抹得很脏。");
  }
  // 7
  if (dingGong.door == kDoorJing3 || riGong.door == kDoorJing3) G("丁奇、日干乘景门，则士子会考中二等名次。");
  // 8
  if (ding.kong && riGong.goodItems < riGong.badItems && Shen(riGong.spirit).kind == kKindBad &&
      ScoreOf(ri).badCount > 0)
    N("丁奇逢空亡，而日干又逢凶神、凶格，则士子只能考中四等名次。");
  // 9
  if (Rel(fu.elGong, ri.elGong) == kOvercomes) B("遭到天辅星的克制，则士子一定会考取最劣等的名次。");
  // 10
  if (ShengHe(Rel(zhiFu.elGong, ri.elGong)) && ScoreOf(ding).goodCount > 1 && ScoreOf(jingMen).goodCount > 1)
    G("值符之宫生日干之宫，景门、丁奇之宫又多吉格，则此人定会高中。");
  // 11
  if (Rel(yue.elGong, zhiFu.elGong) == kGenerates) G("值符为月干所生，此人也会高中。");
  // 12: exactly one sentence.
  {
    // a and b relate 玄武's palace to 景门's and to 丁's. Generating either one is enough for the first
    // sentence, and the second needs both to be kOvercomeBy. Every other mix, such as one
    // kOvercomeBy with one kSameElement, falls to the third.
    const TElementRel a = Rel(xuanWu.elGong, jingMen.elGong);
    const TElementRel b = Rel(xuanWu.elGong, ding.elGong);
    if (a == kGenerates || b == kGenerates)
      G("景门、丁奇为朱雀所生，则此人会得到帘官的极力推荐。");
    else if (a == kOvercomeBy && b == kOvercomeBy)
      N("朱雀之宫遭到丁奇、景门之宫的克制，则考生得不到阅卷官的举荐。");
    else
      N("朱雀不生景门、丁奇，帘官不会举荐。");
  }
  // 13
  if ((Rel(ding.elGong, yue.elGong) == kOvercomes || Rel(jingMen.elGong, yue.elGong) == kOvercomes) &&
      (Rel(ding.elGong, zhiFu.elGong) == kOvercomes || Rel(jingMen.elGong, zhiFu.elGong) == kOvercomes))
    B("值符、月干之宫遭到丁奇、景门之宫的克制，则考生写的文章虽然十分优秀，但却得不到主考官的青睐。");
  // 14
  if (dingGong.goodItems < dingGong.badItems && dingGong.badItems > 1 && jingGong.goodItems < jingGong.badItems &&
      jingGong.badItems > 1)
    B("丁奇、景门之宫乘凶格，则考生写的文章在立意上不能让人满意。");
  // 15
  if (dingGong.kong + dingGong.ruMu + jingGong.kong + jingGong.ruMu >= 2)
    B("丁奇、景门之宫逢空亡、逢墓库，则从八股文的角度来衡量，考生写的文章是不合格的。");
  // 16
  if (xuanWu.gong == ding.gong || xuanWu.gong == jingMen.gong)
    B("丁奇、景门乘玄武神，则考生写的文章字迹混乱，还有很多错误，自然不会高中。");
  // 17
  if (ri.kong && Rel(yue.elGong, ri.elGong) == kGenerates)
    B("日干逢空亡，但得到值符月干的生助，则考生写的文章虽然很好，但最终却没有考中。");
  // 18
  if (zhiFu.kong && ri.kong && xuanWu.kong) B("值符、日干、朱雀逢空亡，则主考官根本就看不到考生所写的文章。");
  // 19
  if (GongOf(zhiFu).ruMu || riGong.ruMu) B("值符、日干逢墓库，则考生也不会考中。");
  // 20
  {
    // The first of SanMenItems supplies the palace taken as 太冲.
    const int taiChong = SanMenItems[0].gong;
    // n adds the ma flag and a 太冲 palace match for each of 值符 and 日干, so it ranges from 0 to 4.
    // Two hits are enough, for example 日干 with ma set standing in 太冲's palace.
    const int n = zhiFu.ma + (zhiFu.gong == taiChong) + ri.ma + (ri.gong == taiChong);
    if (n >= 2) B("值符、日干逢驿马、太冲等神，则考生没有考中的希望，等候发榜也是枉然。");
  }
  // 21: at most one sentence. 一等/二等 when the year stem's palace generates
  // both; when it is only in harmony with both (each relation same, generated
  // or generating), 三等 if it is strong, else the failing sentence on
  // 反吟/伏吟 or 入墓; any other relation adds nothing.
  {
    const TElementRel a = Rel(nian.elGong, ding.elGong);
    const TElementRel b = Rel(nian.elGong, jingMen.elGong);
    if (a == kGenerates && b == kGenerates) {
      // For 一等 either 丁's or 景门's palace suffices, provided it has more good than bad items and at
      // least one 奇.
      if ((dingGong.goodItems > dingGong.badItems && dingGong.qiCount > 0) ||
          (jingGong.goodItems > jingGong.badItems && jingGong.qiCount > 0))
        G("景门、丁奇预示文章，景门、丁奇之宫为岁干所乘之宫所生，又逢奇门吉格，则参加殿试的人定会考中进士一等。");
      else
        G("景门、丁奇之宫为岁干之宫所生，但没有出现奇门吉格，则此人定会考中进士二等。");
    } else if (ShengHe(a) && ShengHe(b)) {
      // Strength alone does not give 三等: 击刑 or 入墓 on the year stem rules it out even at
      // kGradeStrong. The failing sentence then still needs 反吟/伏吟 or 入墓 on the year stem's palace.
      if (nian.grade == kGradeStrong && !nian.jiXing && !nian.ruMu)
        G("岁干之宫与景门丁奇之宫并不是相生的关系，但岁干之宫乘旺相之气，则此人定会考中进士三等。");
      else if (Pan.fuFanYin != 0 || GongOf(nian).ruMu)
        B("岁干之宫与景门、丁奇之宫不是相生的关系，且又出现反吟、入墓之象，则此人一定不会考中。");
    }
  }
  // 22
  {
    // r relates 日干's palace element to the element of the palace holding the day branch. Only the
    // two generating directions produce a sentence.
    const TElementRel r = Rel(ri.elGong, art::WuXingOfGong[DayBranchGong()]);
    if (r == kGenerates)
      B("日干生日支，那么考生必定进行贿赂找人帮忙。");
    else if (r == kGeneratedBy)
      G("日支生日干，那么考生必定能够考中。");
  }
  // 23
  {
    int n = 0;
    for (int p : {DayBranchGong(), HourBranchGong()}) {
      const TAnaGong& g = Gong[p];
      // For each branch palace, n adds ruMu, kong, jiXing, and 1 when bad items exceed good ones
      // by two or more. Four or more hits are required in total. When both branches share a
      // palace, that palace is counted twice.
      n += g.ruMu + g.kong + (g.badItems - g.goodItems > 1) + g.jiXing;
    }
    if (n > 3) B("日支和时支受到刑害。一旦出现这种情况，考试的时候就应该加倍地小心谨慎。");
  }
  // 24
  if (Shen(kShenJiuTian).gong == Door(kDoorKai).gong)
    G("九天和八门中的开门相遇，那么这个考生就会被皇帝钦点成为状元。");
  // 25
  if (Shen(kShenJiuDi).gong == Door(kDoorDu).gong) B("九地和八门中的杜门相遇，那么这个考生一定考不上。");
  // 26
  if (Shen(kShenJiuDi).gong == jingMen.gong) N("九地和八门中的景门相遇，那么这个考生即使考上了，名次也一定很低。");
  // 27
  if (Has("三奇入墓-天网四张")) G("三奇入墓、天网四张，那么这个考生一定能够考中。");
  // 28
  if (Has("六仪击刑")) B("六仪击刑，就预示可能会惊慌惶恐。");
  // 29
  if (Has("太白入荧")) N("太白入荧，就预示考生通过了考试，只是名次比较低。");
  // 30
  if (WuBuYu) B("五不遇时，就预示提供了计策也没人采纳。");
  // 31
  if (Has("荧惑入白")) B("荧入太白，就预示考生一定考不中。");
  // 32
  if (Has("刑格")) B("刑格，就预示应该尽量避免写错名号。");
  // 33
  if (Has("天乙伏宫-天乙飞宫")) B("天乙伏宫、天乙飞宫，就预示考完试很可能会灾祸。");
  // 34
  if (Has("飞干格-伏干格")) B("飞干格、伏干格，就预示考场上很可能会意外事故。");
  // 35
  if (Has("朱雀入江")) B("朱雀投江，就预示考生的试卷很可能会被遗漏。");
  // 36
  if (Has("蛇夭矫")) B("蛇夭矫，就预示考生一定考不中。");
  // 37
  if (HasAnyDeShi() || Has("玉女守门")) N("三奇得使或玉女守门，就预示考生需要被推荐才能够通过考试。");
  // 38
  if (HasAnyZha() && HasAnyJia()) N("三诈门、五假，就预示考生经历过挫折才能够顺利通过考试。");
  // 39
  if (Has("龙遁-虎遁")) G("龙遁、虎遁，就预示考生一定能够考中，甚至成为状元。");
  // 40
  if (Has("天遁-人遁")) G("天遁、人遁，就预示考生是风云一时的英雄豪杰。");
  // 41
  if (Has("白虎猖狂-青龙逃走")) N("白虎猖狂、青龙逃走，就预示只有没有损伤才能够得到兴旺发达。");
  // 42
  if (Has("青龙返首-飞鸟跌穴")) N("青龙返首、飞鸟跌穴，就预示考生需要没有疏漏才能够成就名声。");
  // 43
  if (xuanWu.ma) G("马星上乘朱雀，就预示考生一定能够考中。");
  // 44
  if (ZhiShi().menPo || Pan.fuFanYin != 0) B("值使门迫、反吟格、伏吟格，就预示即使参加了考试也避免不了法律的制裁。");

  // Heading names 天辅, 丁 and 日干 as the examiner, essay and candidate.
  return Finish("【考试】(天辅星代表主考官，丁奇代表文章，日干代表考生)\r\n\r\n");
}
