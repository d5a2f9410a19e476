// Reading for 失物: 时干 and 六合 are the lost thing, 天蓬 and 玄武 the thief,
// 白虎 (勾陈) the pursuer.
#include "analysis/kavroanalysis.h"
#include "common/names.h"

using namespace ana;

namespace {

// What the lost thing is, by the palace of 六合.
constexpr const char* kThingByGong[9] = {
    "离预示文明、图书、手卷、字画、印信、文券、彩禽、暖衣之类的东西，还预示马。",
    "坎预示水晶、珍珠、笔墨、毛发、细软的东西，还预示猪。",
    "坤预示铜、铁、鼓磐、中空有声以及象牙之物，还预示牛、羊。",
    "震预示车、船、木器、碧色的衣服、驴、骡。",
    "巽预示丝绸、缎布等细软的东西，还预示彩色细长、成对的东西。",
    "",
    "乾预示金锁、宝物、铜圈、铁圈、帽子缨、马。",
    "兑预示金银首饰、有曰对襟之物，还预示羊、鸡、飞禽。推断的时候，要开其中是否有气，有气，则其中是活生之物；无气，则其中是死囚废旧之物。",
    "艮预示山、玉石器皿、马镫、靴、牛、狗、猫。",
};

// Who the thief is, by the palace of 天蓬 or 玄武.
constexpr const char* kThiefByGong[9] = {
    "离预示家中的中女。",
    "坎预示即刚开始健壮的中男。",
    "坤预示家中的老妇人。",
    "震预示家中己经长大且十分强壮的长男。",
    "巽预示家中的长女。",
    "",
    "乾预示家中的老男人。",
    "兑预示家中的少女。",
    "艮预示还处干童年时期的少男。",
};

}  // namespace

// Rules 9 to 12 and 21 to 24 run the same four 格 tests on 庚, once for the lost thing and once for
// the thief. A single 格 can therefore add two sentences.
std::string MKavroAnalysis::AnalyseShiWu() {
  Filter.Clear();
  const TAnaItem& ri = DayGan();
  const TAnaItem& shi = HourGan();
  const TAnaItem& liuHe = Shen(kShenLiuHe);
  const TAnaItem& peng = Star(kStarPeng);
  const TAnaItem& baiHu = Shen(kShenBaiHu);
  const TAnaItem& xuanWu = Shen(kShenXuanWu);
  const TAnaItem& geng = Gan(kGeng);
  // liuHeGong supplies the stars, door and earth spirit read by rules 3 to 8.
  const TAnaGong& liuHeGong = GongOf(liuHe);

  // 1
  if (shi.outer == 0 && liuHe.outer == 0) G("时干之宫和六合之宫都在内盘，则找到走失之物是一件很容易的事情。");
  // 2
  if (shi.outer == 1 && liuHe.outer == 1) B("时干之宫和六合之官都在外盘，则走失的东西很难再找到。");
  // 3
  {
    // n counts the stars in 六合's palace, main and second (skipped at -1), whose state is at or
    // before kStateXiang.
    int n = Star(liuHeGong.star % 9).state <= kStateXiang ? 1 : 0;
    if (liuHeGong.star2 != -1 && Star(liuHeGong.star2 % 9).state <= kStateXiang) ++n;
    const int door = liuHeGong.door;
    const bool strongDoor = door == kDoorKai || door == kDoorXiu || door == kDoorSheng || door == kDoorDu;
    // The bad sentence needs both at least one such star and a door among 开, 休, 生 and 杜. If either
    // fails, the good sentence is chosen, so this rule always yields exactly one sentence.
    if (n == 0 || !strongDoor)
      G("六合之宫逢休囚之星，或得景门、死门、惊门、伤门这四门，走失的东西能被找到。");
    else
      B("六合之宫逢旺相之星，又得到开门、休门、生门、杜门这四门，则不会找到走失的东西。");
  }
  // 4-8: the earth-plate spirit under 六合.
  {
    // e is compared with five distinct spirits and can equal only one, so at most one of these
    // sentences appears.
    const int e = liuHeGong.earthSpirit;
    if (e == kShenJiuDi) B("六合之官乘九地星，则走失的东西会被人藏起来。");
    if (e == kShenJiuTian) B("六合之官乘九天星，则走失的东西已经被人带到了很远的地方。");
    if (e == kShenXuanWu) B("六合之官乘玄武星，则走失的东西已经被他人盗走了。");
    if (e == kShenTengShe) B("六合之宫乘螣蛇星，则走失的东西因被人盘问而在某一地方停留。");
    if (e == kShenBaiHu) B("六合之宫乘勾陈星，则走失的东西被人勾引而去。");
  }
  // 9
  if (Has("年格", geng)) N("六庚逢年格，则一年之内，就能找到走失的东西。");
  // 10
  if (Has("月格", geng)) N("六庚逢月格，则一个月之内就能将走失的东西找到。");
  // 11
  if (Has("伏干格", geng)) N("六庚逢日格，则一天之内就能找到走失的东西。");
  // 12
  if (Has("时格", geng)) G("六庚逢时格，则走失的东西会在两个小时内被找到。");
  // 13
  if (Pan.fuFanYin == 2) G("出现反吟格，丢失的东西能找到。");
  // 14
  if (shi.grade == kGradeStrong && !shi.jiXing && !shi.ruMu && ShengHe(Rel(ri.elGong, shi.elGong)))
    G("时干位居之宫乘旺相之气，且与日干位居之宫相生，则失去的东西还能找到。");
  // 15: always.
  N(std::string("看六合所在宫，") + kThingByGong[liuHe.gong % 9]);
  // 16
  if (Rel(baiHu.elGong, peng.elGong) == kOvercomes) G("天蓬位居之宫遭到勾陈位居之宫的克制，则盗贼一定能被捕获。");
  // 17-19
  {
    // a and b relate 天蓬's and 玄武's palaces to 白虎's. The overcoming sentence needs only one of
    // them, while 比和 and generating need both. For example, a = kOvercomes with b = kSameElement
    // gives only the first sentence.
    const TElementRel a = Rel(peng.elGong, baiHu.elGong);
    const TElementRel b = Rel(xuanWu.elGong, baiHu.elGong);
    if (a == kOvercomes || b == kOvercomes) B("天蓬星、玄武神克制勾陈位居之宫，则对盗贼有利，追捕的人不敢将其捕获。");
    if (a == kSameElement && b == kSameElement) B("天蓬、玄武位居之宫与勾陈位居之宫是相比和的关系，则追捕盗贼的人会与盗贼串通一气。");
    if (a == kGenerates && b == kGenerates)
      B("天蓬星、玄武神位居之宫生勾陈位居之宫，则追捕盗贼的人会收受他人的贿赂，因此，任盗贼行窃，也不去追捕。");
  }
  // 20
  {
    const int e = GongOf(peng).earthSpirit;
    // The three count as gathered when 天蓬 shares a palace with one of 白虎 and 玄武, and the other is
    // that palace's earth spirit.
    if ((peng.gong == baiHu.gong && e == kShenXuanWu) || (peng.gong == xuanWu.gong && e == kShenBaiHu))
      B("勾陈神、天蓬星、玄武神位居同一宫，则追捕盗贼的人也是盗贼，同样做着抢劫钱财的恶事。");
  }
  // 21
  if (Has("年格", geng)) N("六庚逢年格，则当年盗贼就会被捕获。");
  // 22
  if (Has("月格", geng)) N("六庚逢月格，则当月盗贼就会被捕获。");
  // 23
  if (Has("伏干格", geng)) N("六庚逢日格，则当日盗贼就会被捕获。");
  // 24
  if (Has("时格", geng)) G("六庚逢时格，则盗贼一个时辰内就会被捕获。");
  // 25
  {
    const TAnaItem& du = Door(kDoorDu);
    // Any one of the four 格 on 杜门 is enough, and the else branch means one sentence always comes
    // out.
    if (Has("年格", du) || Has("月格", du) || Has("伏干格", du) || Has("时格", du))
      G("杜门有格，一定能抓获盗贼。");
    else
      B("杜门无格，则盗贼依然逍遥法外。");
  }
  // 26: always.
  {
    std::string s = "天蓬、玄武为盗主神，察二神所在宫看盗贼：";
    // The 天蓬 entry always appears. The 玄武 entry is appended only from a different palace, so a
    // shared palace is described once.
    s += kThiefByGong[peng.gong % 9];
    if (xuanWu.gong != peng.gong) s += kThiefByGong[xuanWu.gong % 9];
    N(s);
  }
  // 27
  if (peng.outer == xuanWu.outer) {
    // Reached only when both thief items have the same outer value. Mixed values give no sentence,
    // and 0 selects the 内盘 wording.
    if (peng.outer == 0)
      N("盗贼星在内盘，则为亲密的亲戚、朋友。");
    else
      N("盗贼星在外盘，则为比较疏远的外人。");
  }
  // 28
  {
    const TAnaItem& rui = Star(kStarRui);
    // Both must hold: 天芮 in 空亡 and its state at or past kStateQiu.
    if (rui.kong && rui.state >= kStateQiu) B("天芮星逢空亡，逢死、囚，则失去的东西再也找不到了。");
  }
  // 29
  if (shi.outer == liuHe.outer) {
    // As in rule 27, 时干 and 六合 must share the same outer value, and mixed values say nothing.
    if (shi.outer == 0)
      N("时干、六合在内盘，失物离自己比较近。");
    else
      N("时干、六合在外盘，丢失的东西离自己远。");
  }

  // Heading names the owner, the lost-thing items and the thief items used above.
  return Finish("【失物】(日干代表失主，时干、六合代表失物，天蓬、玄武为盗贼)\r\n\r\n");
}
