// Reading for 阴宅 (grave sites): 死门 and its palace stand for the grave.
#include "analysis/kavroanalysis.h"
#include "common/names.h"

using namespace ana;

// Reads the grave by 死门 and the day and hour stems, then adds each rule's line when its test
// holds. Rule 27 always gives one line.
std::string MKavroAnalysis::AnalyseYinZhai() {
  Filter.Clear();
  const TAnaItem& ri = DayGan();
  const TAnaItem& shi = HourGan();
  const TAnaItem& siMen = Door(kDoorSi);
  const TAnaItem& zhiFu = ZhiFu();
  const TAnaItem& zhiShi = ZhiShi();

  // 1, 2
  const int x = ShengHe(Rel(siMen.element, siMen.elGong)) ? 1 : -1;
  if (GongOf(siMen).qiCount > 0 && x == 1)
    G("死门之宫逢三奇，且与地盘之星之间是相生相合的关系，而并不是相克制的关系，则死者的灵魂会在黄泉之下得到安宁，后代子孙兴旺发达。");
  if (x == -1) B("死门之宫与地盘之星之间是相克的关系，则活人与死者都不会得到安宁。");
  // 3
  if (Pan.fuFanYin == 2) B("反吟之象，迁移坟墓才会吉利。");
  // 4
  if (siMen.kong) B("死门逢空亡，则此地没有地气，葬后一定会人丁败亡、家业破败。");
  // 5
  if (ShengHe(Rel(ri.elGong, shi.elGong))) N("日干和时干相生相合，那么就可以移动墓穴的位置。");
  // 6
  if (Rel(ri.elGong, shi.elGong) == kOvercomeBy) N("时干克日干，那么就不能移动墓穴的位置。");
  // 7
  if (zhiFu.state <= kStateXiang && zhiShi.state <= kStateXiang)
    G("值符、值使处于旺的状态，那么后代必定一生顺利，不会遇到困难，可以安葬在这个墓穴里面。");
  // 8
  if (zhiFu.state >= kStateQiu && zhiShi.state >= kStateQiu) B("值符、值使处于休囚，就预示墓穴的位置不好。");
  // 9
  if (Has("太白入荧")) B("太白入荧，就预示棺材尸体腐烂，一定会遇到灾祸。");
  // 10
  if (Has("荧惑入白")) B("荧入太白，就预示名声不好，容易惹上官司。");
  // 11
  if (Has("刑格-悖格")) B("刑格、悖格，就预示砂不合，家门受损。");
  // 12
  if (Has("大格-小格")) B("大格、小格，就预示水不朝，会反射。");
  // 13
  if (Has("天乙伏宫-天乙飞宫")) B("天乙伏宫、天乙飞宫，就预示此地必定会遇到凶咎，可能会有蚂蚁筑巢或者大风吹过。");
  // 14
  if (Has("飞干格-伏干格")) N("飞干格、伏干格，就预示此地必定会更变，以后可能改变用途。");
  // 15
  if (Has("朱雀入江")) N("朱雀投江，就预示案山低卸，元神流经墓穴。");
  // 16
  if (Has("蛇夭矫")) B("蛇夭矫，就预示穴情不实，应该避免有道路从中穿过。");
  // 17
  if (Has("玉女守门")) N("玉女守门，就预示拱护森严。");
  // 18
  if (HasAnyDeShi()) G("三奇得使，就预示气脉远布。");
  // 19
  if (HasAnyZha()) N("三诈门，就预示应该确定好墓穴的深浅。");
  // 20
  if (HasAnyJia()) N("五假，就预示各有区别，最好能够遇到鬼假。");
  // 21
  if (!shi.jiXing && !shi.ruMu && shi.grade == kGradeStrong) {
    // The hour stem picks the second half of the line in pairs; any stem not named in a case takes
    // the 壬/癸 text.
    const char* tail = "";
    switch (HourStem) {
      case kJia: case kYi:
        tail = "甲干、乙干能够兴隆，左脉威，那么就应该让树木变得稀少。";
        break;
      case kBing: case kDing:
        tail = "丙干、丁干得令，那么墓穴的地势一定比较好。但是只有存在一点不好，必然会导致出现口舌纠纷。";
        break;
      case kWu: case kJi:
        tail = "戊干、己干位于胎息之地，那么就应该让生煞进入墓穴。还应该观察一下处于孤克缺的天干，然后推断墓穴缺废残的位置。";
        break;
      case kGeng: case kXin:
        tail = "庚干、辛干，那么就应该不会出现惊险，然而墓穴的位置比较高，那么右脉就有可能受到损伤。";
        break;
      default:  // 壬 癸
        tail = "壬干、癸干得元，那么脉气一定很厚。但是处于枯涩休囚，必然导致生不出子嗣。";
        break;
    }
    N(std::string("时干旺相，") + tail);
  }
  // 22
  if (HasAnyDun()) N("各种遁格，就预示在取用上各有不同，最好的是地遁。");
  // 23
  if (Has("青龙逃走")) N("青龙逃走，就预示应该尽量避免左脉奔腾。");
  // 24
  if (Has("白虎猖狂")) N("白虎猖狂，就预示应该推算一下右水反跳。");
  // 25
  if (Has("飞鸟跌穴")) B("飞鸟跌穴，就预示蛇入龙窝，墓穴的地势不好。");
  // 26
  if (Has("青龙返首")) G("青龙返首，就预示回龙顾祖，墓穴的地势不错。");
  // 27: always one of four.
  {
    // An item scores +1 when its palace has at least as many good items as bad, else -1, so a tie
    // counts as good.
    auto score = [&](const TAnaItem& it) { return GongOf(it).goodItems < GongOf(it).badItems ? -1 : 1; };
    int t = 0, d = 0;
    // For example, 三门 scores of +1, -1 and +1 give t = 1, which reads as good; a sum of 0 also
    // reads as good.
    for (const TAnaItem& it : SanMenItems) t += score(it);
    for (const TAnaItem& it : SiHuItems) d += score(it);
    if (t >= 0 && d >= 0)
      G("天三门和地四户都为吉，那么墓穴的主人家业昌盛。");
    else if (t < 0 && d < 0)
      B("天三门和地四户都为凶，墓穴的主人家业衰败。");
    else if (t >= 0)
      B("天三门为吉，地四户为凶，那么墓穴的主人就会慢慢衰败。");
    else
      N("天三门为凶，地四户为吉，那么墓穴的主人刚开始一定无法发达。");
  }

  return Finish("【阴宅】(占测坟墓，以死门落宫的地盘上的星代表死者，死门落宫的天盘上的星代表活人)\r\n\r\n");
}
