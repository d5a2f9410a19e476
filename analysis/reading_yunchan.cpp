// Reading for 孕产: 日干 is the mother, 时干 the child.
#include "analysis/kavroanalysis.h"
#include "common/names.h"

using namespace ana;

namespace {

// The birth, by the duty door.
constexpr const char* kBirthByDoor[9] = {
    "景门，在这里就是指胎儿安稳出生得很快，生的是女孩。",
    "休门，在这里就是指胎儿出生的比较稳并且迟缓，生的是男孩。",
    "死门，在这里就是指胎儿产妇都出现了危险，生的是女孩。",
    "伤门，在这里就是指生产的时候产妇受到了惊吓，生的是男孩。",
    "杜门，在这里就是指很可能会产空，生的是女孩。",
    "",
    "开门，在这里就是指出生得很顺利，胎儿可能遇到危险，生的是男孩。",
    "惊门，在这里就是指可能会有损折，生的是女孩。",
    "生门，在这里就是指胎儿出生得很顺利，生的是男孩。",
};

}  // namespace

// Reads the birth by 日干 as mother and 时干 as child. Rules 1 and 5 always add a line; the others add
// one when their test holds.
std::string MKavroAnalysis::AnalyseYunChan() {
  Filter.Clear();
  const TAnaItem& ri = DayGan();
  const TAnaItem& shi = HourGan();

  // 1: always.
  N(std::string("值使") + kBirthByDoor[Pan.zhiShiDoor % 9]);
  // 2
  {
    // hurt turns true when any 地四户 item's palace is 刑; the good line needs none of them to be.
    bool hurt = false;
    for (const TAnaItem& x : SiHuItems)
      if (GongOf(x).jiXing) hurt = true;
    if (!hurt) G("地四户没有遇到刑伤，那么胎儿一定很安稳。");
  }
  // 3
  {
    // True when any 天三门 item shares a palace with 驿马.
    bool withMa = false;
    for (const TAnaItem& x : SanMenItems)
      if (x.gong == MaGong) withMa = true;
    if (withMa) G("天三门、驿马同在为吉，那么生产的时候一定不会遇到什么危险。");
  }
  // 4
  {
    // Each 三门-四户 pair that shares a palace votes by the yang-ness of that palace's star. For
    // example, two yang votes and one yin vote gives the boy line; a tie, or no shared palace at
    // all, gives no line.
    int yang = 0, yin = 0;
    for (const TAnaItem& s : SanMenItems)
      for (const TAnaItem& h : SiHuItems)
        if (s.gong == h.gong) {
          if (Star(Gong[s.gong % 9].star % 9).yang)
            ++yang;
          else
            ++yin;
        }
    if (yang > yin)
      N("天三门和地四户以阳星相合，那么生的就是男孩。");
    else if (yin > yang)
      N("天三门和地四户以阴星相合，那么生的就是女孩。");
  }
  // 5: always.
  switch (MengZhongJi) {
    // Values 0 and 1 pick 孟 and 仲, and any other value falls to 季. Only 孟 looks at whether 值符 is
    // yang.
    case 0:
      N(std::string("孟甲：在这里预示着胎儿安稳，生产得比较慢。") +
        (ZhiFu().yang ? "值开，生的就是男孩。" : "值阖，生的就是女孩。"));
      break;
    case 1:
      N("仲甲：在这里预示着胎儿不稳，快要生产。不管值开还是值阖，一旦遇到刑冲，必定小产。");
      break;
    default:
      N("季甲：在这里预示着胎儿虚弱，马上要生产。无论值开还是值阖，都应该立刻准备接生。");
      break;
  }
  // 6
  if (Rel(ri.elGong, shi.elGong) == kGenerates) G("日干生时干，就能够顺利生产。");
  // 7
  if (Rel(ri.elGong, shi.elGong) == kGeneratedBy) B("时干生日干，就会妨碍生产。");
  // 8
  if (Has("青龙返首")) G("青龙返首，就预示适合占卜关于怀孕的事情。");
  // 9
  if (Has("飞鸟跌穴")) G("飞鸟跌穴，就预示占卜生产的情况为吉。");
  // 10
  if (Has("白虎猖狂")) B("白虎猖狂，就预示生产的时候产妇会遇到危险。");
  // 11
  if (Has("青龙逃走")) B("青龙逃走，就预示胎儿在母体里会感到惊慌。");
  // 12
  if (HasAnyZha() && HasAnyJia()) B("三诈门、五假局，怀孕和生产期间都会遇到凶险。");
  // 13
  if (HasAnyDun()) B("九遁格，即使为吉，但还是存在微小的凶险。");
  // 14
  if (Has("玉女守门")) G("玉女守门，无论宫位逢生还是入墓，都预示吉。");
  // 15
  if (Has("蛇夭矫")) B("蛇夭矫，就预示因为接生婆的关系，所以生产不顺。");
  // 16
  if (Has("朱雀入江")) B("朱雀投江，就预示生孩子的时候比较晚，所以应该小心谨慎避免小产。");
  // 17
  if (Has("飞干格-伏干格")) B("飞干格、伏干格，就预示产妇会发生危险。");
  // 18
  if (Has("天乙伏宫-天乙飞宫")) B("天乙伏宫、天乙飞宫，就预示婴儿会发生危险。");
  // 19
  if (Has("大格-小格")) B("大格、小格，就预示母子双方必有一伤。");
  // 20
  if (Has("刑格-悖格")) B("刑格、悖格，就预示无论是怀孕的时候还是生产之后都不属于吉。");
  // 21
  if (Has("年格-月格")) G("年格、月格，就预示胎儿体型比较肥胖。");
  // 22
  if (Has("伏干格") && Has("时格")) N("日格、时格，就预示婴儿比较娇气难养。");
  // 23
  if (WuBuYu) B("五不遇时，就预示会有灾难发生。");
  // 24
  if (Has("六仪击刑")) B("六仪击刑，就预示会凶险灾祸。");
  // 25
  if (Has("三奇入墓") && (Has("天网四张") || Has("地网遮蔽"))) B("三奇入墓和天网四张、地网遮蔽，就预示生产必定不会顺利。");
  // 26: 反吟 only.
  if (ZhiShi().menPo || Pan.fuFanYin == 2) B("值使门迫、反吟局，就预示即使孩子生得比较快，也会遇到凶险。");

  return Finish("【孕产】(日干代表着孕妇，时干代表着婴儿)\r\n\r\n");
}
