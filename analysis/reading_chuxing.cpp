// Reading for 出行: 日干 is the traveller, 时干 the destination.
#include "analysis/kavroanalysis.h"
#include "common/names.h"

using namespace ana;

// Each numbered rule below that holds calls G, B or N with its sentence. The collected text is
// returned through Finish with this reading's heading. Rules 5 and 6 read 时干's and 日干's own
// palaces; most of the others look at doors, spirits or named patterns.
std::string MKavroAnalysis::AnalyseChuXing() {
  // Filter is cleared before any rule is evaluated, as at the start of every Analyse method shown
  // here.
  Filter.Clear();
  const TAnaItem& ri = DayGan();
  const TAnaItem& shi = HourGan();
  const TAnaItem& xiuMen = Door(kDoorXiu);
  const TAnaItem& jingMen = Door(kDoorJing3);
  const TAnaItem& shangMen = Door(kDoorShang);
  // riGong and shiGong are the palace records the two stems fall in. Rules 1, 2, 6 and 7 read
  // grade, kong and ruMu from these records, not from the stems themselves.
  const TAnaGong& riGong = GongOf(ri);
  const TAnaGong& shiGong = GongOf(shi);

  // r is 时干's palace element related to 日干's, computed once for rules 1 to 4. By the sentences
  // attached, kOvercomeBy is read as 日干 overcoming 时干 and kOvercomes as the reverse, so swapping
  // the arguments would swap rules 3 and 4.
  const TElementRel r = Rel(shi.elGong, ri.elGong);
  // 1
  if (ShengHe(r) && shiGong.grade == kGradeStrong)
    G("时干是行人所前往的方向，逢吉门吉格，且与日干是相生的关系，则此次前行一定会十分吉利。");
  // 2
  if ((r == kOvercomeBy || r == kOvercomes) && shiGong.grade == kGradeWeak) B("时干是行人所前往的方向，逢凶门凶格，且与日干相克，出行不吉。");
  // 3
  if (r == kOvercomeBy) N("日干克时干，那么此人出门就是为了追求财富。");
  // 4
  if (r == kOvercomes) N("时干克日干，那么出门的目的地一定存在危险。");
  // 5: always.
  N(std::string("从时干落宫推测出行方位：") + art::FangWeiNames[shi.gong % 9] + "。");
  // 6
  if (riGong.grade != kGradeWeak) G("日干逢吉，出行平安。");
  // 7
  if (riGong.kong && riGong.ruMu) B("落入空亡之境，又逢墓库，不吉利。");
  // 8
  {
    const TAnaGong& p = GongOf(xiuMen);
    // The palace qualifies only with no 击刑, no 入墓 and at least one 奇 (qiCount above zero). Rule 9
    // repeats the same test for 景门.
    if (!p.jiXing && !p.ruMu && p.qiCount > 0)
      G("休门位居之宫，天盘、地盘之间是相合的关系，且乘三奇，则走水路是吉利的。");
  }
  // 9
  {
    const TAnaGong& p = GongOf(jingMen);
    if (!p.jiXing && !p.ruMu && p.qiCount > 0) G("景门逢三奇，则吉利的是旱路。");
  }
  // 10
  if (shangMen.gong == kKan) G("伤门预示船，伤门加临于休门之上，则水上行船会一帆风顺。");
  // 11
  if (xiuMen.gong == kZhen) B("休门加临于伤门之上，则船会沉入水底。");
  // 12
  if (Shen(kShenXuanWu).gong == Star(kStarPeng).gong) B("逢玄武、天蓬星，恐会遭到盗贼。");
  // 13: the second sentence only with the first.
  if (xiuMen.gong == kLi) {
    B("休门加临景门，是道路泥泞不堪难以通行的征兆。");
    // Inside this branch xiuMen.gong is kLi, so GongOf(xiuMen) here is always the 离 palace.
    if (GongOf(xiuMen).ruMu) B("休门、景门逢墓库，则关卡、桥梁处会遇到阻隔，前行也因此而变得艰难。");
  }
  // 14
  {
    // q relates the palace elements of 九地 and 太阴. Only the two overcoming directions give a
    // sentence, so 生 or 比和 between them adds nothing.
    const TElementRel q = Rel(Shen(kShenJiuDi).elGong, Shen(kShenTaiYin).elGong);
    if (q == kOvercomeBy || q == kOvercomes) B("九地和太阴相克相制，那么一定路途不明。");
  }
  // 15
  if (Has("太白入荧", jingMen) || Has("太白入荧", shangMen))
    B("景门预示道路、伤门预示马车，逢太白入荧格，则会遭到盗贼的入侵。");
  // 16
  if (Has("青龙逃走-白虎猖狂")) B("行船遇到青龙逃走格和白虎猖狂格，则会有风暴等凶险的事情发生。");
  // 17
  if (Has("蛇夭矫")) B("应该注意说话，小心因此而招惹是非。如果是行船，则会有凶灾降临。");
  // 18
  if (Has("朱雀入江")) B("遇到朱雀投江格，则会被江河夺取生命。");
  // 19
  if (Has("荧惑入白")) B("逢荧入太白格，可能被强盗抢劫或者遇到火灾。");
  // 20
  if (Has("朱雀入江")) B("朱雀投江，就表示应该避免出远门。");
  // 21
  if (Has("飞干格-伏干格")) B("飞干格、伏干格，就表示在出行的过程中可能会发生变故。");
  // 22
  if (Has("天乙伏宫-天乙飞宫")) B("天乙伏宫、天乙飞宫，就表示住店的时候应该小心谨慎，防备灾祸的发生。");
  // 23
  if (Has("大格-小格")) B("大格、小格，就表示坐船乘车的时候都应该小心交通事故。");
  // 24
  if (Has("刑格-悖格")) B("刑格、悖格，就表示一定会被强盗抢劫或者因为争斗而受伤。");
  // 25
  if (WuBuYu) B("五不遇时，就表示一定不要出远门。");
  // 26
  if (Has("六仪击刑")) B("六仪击刑，就预示一定不要出门。");
  // 27
  if (Has("三奇入墓") && (Has("天网四张") || Has("地网遮蔽")))
    B("三奇入墓和天网四张、地网遮蔽，就预示没有防备的时候一定不要去凶险的地方。");
  // 28
  if (ZhiShi().menPo || Pan.fuFanYin != 0) B("值使门迫、反吟格、伏吟格，就预示很可能陷入进退两难的困境。");

  // The heading carries its own trailing CRLF pairs, as in every reading in this set.
  return Finish("【出行】(日干代表出行人，时干代表出行地点)\r\n\r\n");
}
