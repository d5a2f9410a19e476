// Reading for 行人: 值符 is the absent traveller; 六合 shows where a lost
// child is.
#include "analysis/kavroanalysis.h"
#include "common/names.h"

using namespace ana;

std::string MKavroAnalysis::AnalyseXingRen() {
  Filter.Clear();
  const TAnaItem& ri = DayGan();
  const TAnaItem& shi = HourGan();
  const TAnaItem& zhiFu = ZhiFu();
  const TAnaItem& zhiShi = ZhiShi();
  // A nonzero Pan.yang marks a 阳遁 chart. It picks which plate's 六合 is read and reverses what outer
  // means in rule 2.
  const bool yangDun = Pan.yang != 0;
  // The heaven-plate 六合 on a 阳遁 chart, the earth-plate one on a 阴遁 chart.
  const TAnaItem& liuHe = yangDun ? Shen(kShenLiuHe) : DiShenItems[kShenLiuHe];
  const int riZhiGong = DayBranchGong();

  // 1: always.
  N(std::string("如果占测的是走失的小孩，看天盘或地盘六合神，预示方位在：") + art::FangWeiNames[liuHe.gong % 9] + "。");
  // 2: always.
  if ((yangDun && liuHe.outer == 0) || (!yangDun && liuHe.outer == 1))
    N("从六合在内外盘看，走失者在比较近的地方。");
  else
    N("从六合在内外盘看，走失者在挺远的地方。");
  // 3
  if (liuHe.gong == ri.gong && GongOf(liuHe).ruMu)
    B("六合神落于日干之墓库，则不管走失者在近的地方，还是在远的地方，都很难找到。");
  // 4
  if (zhiFu.kong) B("值符处于空亡，那么远行的人以后再也回不了家了。");
  // 5: slot 5 stands twice in the list.
  {
    // n counts the list entries whose spirit's elGong overcomes 值符's. The line needs n to be at
    // least 2.
    int n = 0;
    for (int s : {kShenBaiHu, kShenBaiHu, kShenXuanWu, kShenTengShe})
      n += Rel(Shen(s).elGong, zhiFu.elGong) == kOvercomes;
    if (n >= 2) B("出现勾陈、白虎、朱雀、螣蛇克制值符，那么远行的人一定多次推迟回家的时间，并且因此而生出是非。");
  }
  // 6
  {
    // A spirit helps when its element generates 值符's or is generated by it. Both 玄武 and 太阴 must
    // help.
    auto helps = [&](int s) {
      const TElementRel r = Rel(Shen(s).elGong, zhiFu.elGong);
      return r == kGeneratedBy || r == kGenerates;
    };
    if (helps(kShenXuanWu) && helps(kShenTaiYin))
      B("玄武、太阴能够和值符相生相合，那么远行的人一定会因为卑鄙小人的阻隔而无法顺利回家。");
  }
  // 7
  if (zhiFu.state <= kStateXiang && Gong[ZhiFuGong % 9].grade == kGradeStrong) G("值符逢生，处于旺相的状态，那么远行的人就能够顺利回家。");
  // 8
  if (zhiFu.state >= kStateXiu && Gong[ZhiFuGong % 9].grade == kGradeWeak) B("值符受到刑克，处于休囚的状态，那么远行的人一定很难回家。");
  // 9
  {
    const int g = zhiShi.gong;
    // n sums four tests: 值使 in 兑, 震, 巽 or 坤; 刑格 on 值使; 门迫; and fuFanYin equal to 1. For example,
    // 值使 in 震 with 门迫 gives n = 2 and the line.
    const int n = (g == kDui || g == kZhen || g == kXun || g == kKun) + Has("刑格", zhiShi) + zhiShi.menPo +
                  (Pan.fuFanYin == 1);
    if (n >= 2)
      N("值使遇到八门中的惊门、伤门、杜门、死门，以及出现刑格、门迫、伏吟。一旦出现以上情况，远行的人一定不会归家。");
  }
  // 10
  if (GongOf(zhiFu).ruMu) B("值符遇到墓地，那么远行的人一定很难回家。");
  // 11
  if (MengZhongJi == 0 && !zhiFu.yang)
    N("孟甲值阖，就预示远行的人还没有踏上归途。");
  else if (MengZhongJi == 1 && zhiFu.yang)
    N("仲甲值开，就预示远行的人正在回家的路上。");
  else if (MengZhongJi == 2 && zhiFu.yang)
    N("季甲值开，就预示远行的人立刻就能够回家。");
  // 12
  {
    // z is the element of the day branch's palace. The line needs the two stems in a 生合 relation,
    // and each stem overcoming z.
    const int z = art::WuXingOfGong[riZhiGong];
    if (ShengHe(Rel(ri.elGong, shi.elGong)) && Rel(ri.elGong, z) == kOvercomes && Rel(shi.elGong, z) == kOvercomes)
      N("时干和日干相生相合，并且克制日支，那么出远门的人就应该骑马或者乘车而回家。");
  }
  // 13
  if (MaGong == riZhiGong) G("日支和驿马相会，那么出远门的人很快就能够回家。");
  // 13a: kept as written: the 驿马 branch (寅 申 巳 亥) never lies in 震.
  if (MaGong == kZhen) B("驿马加临在东方，那么远行的人无法回家。");
  // 14
  if (MaGong == kGen) G("驿马出现在艮宫，能够回家。");
  // 15
  if (Has("年格")) N("逢年格，则行人在这一年内就会回来。");
  // 16
  if (Has("月格")) N("逢月格，则行人在这一个月内就会回来。");
  // 17
  if (Has("伏干格")) N("逢日格，则行人在当天就会回来。");
  // 18
  if (Has("时格")) N("逢时格，则行人在两个小时内就会回来。");
  // 19
  if (Has("白虎猖狂")) B("白虎猖狂，就预示远行的人滞留在外地而无法回家。");
  // 20
  if (Has("青龙逃走")) B("青龙逃走，就预示远行的人老是回不了家。");
  // 21
  if (Has("蛇夭矫")) B("蛇夭矫，就预示在回家的路上远行的人可能遇到灾难或者疫病。");
  // 22
  if (Has("朱雀入江")) B("朱雀投江，就预示远行的人彷徨在外不敢回家。");
  // 23
  if (Has("飞干格-伏干格")) N("飞干格、伏干格，就预示远行的人一点都不想回家。");
  // 24
  if (Has("天乙伏宫-天乙飞宫")) B("天乙伏宫、天乙飞宫，就预示远行的人所在的外乡非常凄凉。");
  // 25
  if (Has("大格-小格")) N("大格、小格，就预示远行的人拖延了回家的日期，以至于迟迟不能回家。");
  // 26
  if (Has("刑格-悖格")) B("刑格、悖格，就预示远行的人和家里等待的人都受到了损伤。");
  // 27
  if (Has("太白入荧")) N("太白入荧，就预示远行的人不久就能回到家中。");
  // 28
  if (Has("荧惑入白")) N("荧入太白，就预示完全没有远行人的书信。");
  // 29
  if (Has("六仪击刑")) N("六仪击刑，就预示远行的人受到阻碍所以无法回家。");
  // 30
  if (WuBuYu) N("五不遇时，就预示不需要盼望远行的人回家。");
  // 31
  if (Has("三奇入墓")) B("三奇入墓，就预示远行的人无法回家。");
  // 32
  if (Has("天网四张")) B("天网四张，就预示远行的人不会回家。");
  // 33
  {
    // n counts palaces other than 中 whose heaven spirit is 白虎, 玄武 or 螣蛇 and that hold any listed 诈
    // or 假 pattern. The break counts a palace once however many patterns it holds, and the line
    // needs two such palaces.
    int n = 0;
    for (int p = 0; p < 9; ++p) {
      if (p == kZhong) continue;
      const int s = Gong[p].spirit;
      if (s != kShenBaiHu && s != kShenXuanWu && s != kShenTengShe) continue;
      for (const char* name : {"真诈", "重诈", "休诈", "天假", "地假", "人假", "神假", "鬼假"})
        if (HasGeJu(name, p)) {
          ++n;
          break;
        }
    }
    if (n >= 2) G("三诈门、五假和白虎、朱雀、螣蛇相会，就预示远行的人会向家乡寄来书信。");
  }

  return Finish("【行人】(观察日干、时干，测小孩看六合)\r\n\r\n");
}
