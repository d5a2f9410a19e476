// Reading for 疾病: 日干 is the patient, 天芮 the illness, 天心 and 乙 the
// doctor.
#include <vector>

#include "analysis/kavroanalysis.h"
#include "common/names.h"

using namespace ana;

namespace {

// What the illness is, by the palace of 天芮.
constexpr const char* kIllnessByGong[9] = {
    "落离为头眼目，在内为心，为病为火。",
    "落坎在内为小肠、肾气、丹田，在病为寒疾、遗精、泄泻或淋漓、便闭，或茶酒久宿、腹痛，在外为肾、在病为阴虚、疮痒、疝气。",
    "落坤为腹，在内为胃、在病为蛊胀，在外为肌肤，又为右肩，右耳，在病为疮。",
    "落震在内为肝胆，在外为左肋。内病则为血虚，为痨症、吐血、寤寐、惊悖、狂言，外病则目盲、耳聋及肤疯、癞疮痛，在股筋脊之疾。",
    "落巽在内为胃口，膏盲，又为胆病，内则中风不语、肝肺相伤、三焦虚炎、感伤风热、喘急，在外为左耳、左肩、左肱，又为筋、外病则手足浮热、四肢无力为火为疾，又为瘫疾，狂悖筋舒之疾。",
    "",
    "落乾为腿足，亦为头，在内为大肠、在病，内则膀胱、便闭、壅结，外则腿足筋骨疼痛，又为疮。",
    "落兑为咽喉、胸膈，为肺，在内为咳嗽、噎疾、喘急、嗜哑，在外为口齿、额角、右肋、在病为痞。",
    "落艮在内为脾，内病主虚胀，在外为腿足脚气，在病为麻木风湿，又为疮。",
};

// Lines of the 击刑 rule: two element names, "-", then the sentence's tail.
constexpr const char* kXingLines[4] = {
    "木土-出现木克土，就预示脾胃有问题。",
    "火金-出现火克金，就预示肺有问题。",
    "金木-出现金克木，就预示血脉和肌筋有问题。",
    "水火-出现水克火，就预示心、肾有大问题。",
};

}  // namespace

// Rules 5, 6, 41 and 48 always add a sentence; every other rule only when its test holds. Rule 19
// can add several sentences, one per matched 击刑 line.
std::string MKavroAnalysis::AnalyseJiBing() {
  Filter.Clear();
  const TAnaItem& ri = DayGan();
  const TAnaItem& shi = HourGan();
  const TAnaItem& rui = Star(kStarRui);
  const TAnaItem& xin = Star(kStarXin);
  const TAnaItem& yi = Gan(kYi);
  const TAnaItem& shengMen = Door(kDoorSheng);
  const TAnaItem& zhiFu = ZhiFu();
  const TAnaItem& zhiFuShen = Shen(kShenZhiFu);  // the spirit 直符
  // riGong supplies the star, second star, spirit, door and qiCount read by rules 2 and 14.
  const TAnaGong& riGong = GongOf(ri);

  // 1
  if (ri.gong == shengMen.gong && shengMen.grade != kGradeWeak && ri.gong == kKun)
    B("生门有日干，且生门不死，又逢死门，病人难被治愈。");
  // 2
  {
    // The palace's main star or its second star may be the bad one. star2 of -1 means the palace
    // has no second star, and the || stops before it is looked up.
    const bool badStar =
        Star(riGong.star % 9).kind == kKindBad || (riGong.star2 != -1 && Star(riGong.star2 % 9).kind == kKindBad);
    // Three things must hold together: 日干's state at or past kStateXiu, a bad star in its palace,
    // and a positive badCount from ScoreOf(ri).
    if (ri.state >= kStateXiu && badStar && ScoreOf(ri).badCount > 0) B("日干处于休、囚、死的状态，还有凶星凶格，病人不好医治。");
  }
  // 3
  if (rui.state >= kStateQiu) G("天芮星处于废、囚状态时，疾病痊愈。");
  // 4
  if (shi.ruMu) B("如果是占测儿女疾病，时干入墓，病人会丢掉性命。");
  // 5: always.
  N(std::string("占何病症：天芮断定，以天芮所落之官决之，以戴九履一之法论是何病？") + kIllnessByGong[rui.gong % 9]);
  // 6: always.
  {
    // The doctor counts as skilled when either 天心 or 乙 is at kGradeStrong with a positive
    // goodCount. Only one of the two needs to qualify.
    const bool skilled = (xin.grade == kGradeStrong && ScoreOf(xin).goodCount > 0) ||
                         (yi.grade == kGradeStrong && ScoreOf(yi).goodCount > 0);
    N(std::string("天心星、乙奇代表医生，") +
      (skilled ? "旺相并且得吉格，医生医术高明。" : "衰弱或不得吉格，医生医术比较普通。"));
  }
  // 7
  {
    // v is settled by 天心 first: any overcoming relation between 天心 and 天芮 decides it. Only when
    // there is none does 乙's relation decide. For example, 天心 generating 天芮 while 乙 overcomes it
    // gives v = 1.
    int v = 0;
    const TElementRel a = Rel(xin.elGong, rui.elGong);
    if (a == kOvercomes) {
      v = 1;
    } else if (a == kOvercomeBy) {
      v = -1;
    } else {
      const TElementRel b = Rel(yi.elGong, rui.elGong);
      v = b == kOvercomes ? 1 : (b == kOvercomeBy ? -1 : 0);
    }
    if (v == 1)
      G("天心或乙奇二神位居之宫，克天芮所在宫，患者疾病会痊愈。");
    else if (v == -1)
      B("天芮所在宫，克天心或乙奇二神位居之宫，则即使是良医，病也比较不好治。");
  }
  // 8
  if (rui.gong == shengMen.gong) G("天芮星逢生门，则病人不会因病而亡。");
  // 9
  if (rui.gong == Door(kDoorSi).gong) B("天芮星逢死门，则病人恐怕不治而亡。");
  // 10
  if (rui.state >= kStateQiu && (rui.gong == kQian || rui.gong == kDui))
    B("天芮星位居乾宫或兑宫，即使处于旺相的状态，也说明疾病不会得到治愈。");
  // 11
  if (rui.gong == kZhen || rui.gong == kXun) G("天芮星位居震宫、巽宫，则病神受到克制，说明疾病将会不治而愈。");
  // 12
  if (rui.gong == kKan) G("天芮星位居坎宫，则处于休囚的状态，说明病人生病的时间虽然很长，但终能治愈。");
  // 13
  if (rui.kong)
    N("如果是新染疾病，天芮星逢空亡，则病人不会因病而死去。如果患病很长时间了，天芮星若逢空亡，则病人一定会因病而亡。");
  // 14
  if (ri.grade == kGradeWeak && Shen(riGong.spirit % 9).kind == kKindBad && ScoreOf(ri).badCount > 0 &&
      Door(riGong.door % 9).kind == kKindBad && riGong.qiCount == 0)
    B("日干处干死囚的状态，还带有凶神、凶格，但不得奇门，病人会死去。");
  // 15
  if (Rel(shi.elGong, ri.elGong) == kOvercomes) B("时干克日干，那么疾病就会很凶险。");
  // 16
  if (Rel(shi.elGong, ri.elGong) == kOvercomeBy) G("日干克时干，那么疾病就能够被治好。");
  // 17
  {
    int n = 0;
    // The loop runs over nine door indices but skips kDoorZhong. Any door not of kKindGood counts
    // if its state is at or before kStateXiang, and three or more are needed.
    for (int d = 0; d < 9; ++d)
      if (d != kDoorZhong && Door(d).kind != kKindGood && Door(d).state <= kStateXiang) ++n;
    if (n > 2) B("八门中的五凶门处于旺相，那么疾病一定很难医治。");
  }
  // 18
  {
    int n = 0;
    // This is the mirror count: good doors at kStateXiu or later, where two or more are enough.
    for (int d = 0; d < 9; ++d)
      if (d != kDoorZhong && Door(d).kind == kKindGood && Door(d).state >= kStateXiu) ++n;
    if (n > 1) B("八门中的三吉门处于休囚，那么疾病一定很难医治，需要很长时间才能治愈。");
  }
  // 19: 击刑 between the plates of a palace, each line used once.
  {
    // A Pair holds the element of the stem carrying 击刑, the element of a stem on the other plate
    // of the same palace, and that palace's index.
    struct Pair {
      int a, b, gong;
    };
    std::vector<Pair> pairs;
    for (int p = 0; p < 9; ++p) {
      // The centre palace is skipped. Every other palace gives one or two heaven stems and one or
      // two earth stems, a second stem of -1 being absent.
      if (p == kZhong) continue;
      const TAnaGong& g = Gong[p];
      std::vector<int> heaven{g.heavenStem}, earth{g.earthStem};
      if (g.heavenStem2 != -1) heaven.push_back(g.heavenStem2);
      if (g.earthStem2 != -1) earth.push_back(g.earthStem2);
      // A 击刑 heaven stem pairs with every earth stem of its palace, and a 击刑 earth stem with every
      // heaven stem. One palace can therefore yield up to eight pairs.
      for (int h : heaven)
        if (Gan(h % 10).jiXing)
          for (int e : earth) pairs.push_back({Gan(h % 10).element, DiGan(e % 10).element, p});
      for (int e : earth)
        if (DiGan(e % 10).jiXing)
          for (int h : heaven) pairs.push_back({DiGan(e % 10).element, Gan(h % 10).element, p});
    }
    // lines is a working copy of kXingLines, so matched entries can be removed while the table
    // stays intact. Each of the four sentences is used at most once per reading.
    std::vector<std::string> lines(std::begin(kXingLines), std::end(kXingLines));
    for (const Pair& pr : pairs) {
      // ab and ba are the two element names joined in each order. A line matches when its first
      // ab.size() bytes equal either, so a pair reading 木土 or 土木 both select the first line.
      const std::string ab = std::string(art::WuXingNames[art::Mod(pr.a, 5)]) + art::WuXingNames[art::Mod(pr.b, 5)];
      const std::string ba = std::string(art::WuXingNames[art::Mod(pr.b, 5)]) + art::WuXingNames[art::Mod(pr.a, 5)];
      for (auto it = lines.begin(); it != lines.end(); ++it) {
        const std::string head = it->substr(0, ab.size());
        if (head == ab || head == ba) {
          // After a match, ab and ba have the same length, so ab.size() + 1 skips both names and
          // the one-byte '-' separator. The palace name is then prefixed to the remaining tail.
          B(std::string(art::GongNames[pr.gong]) + "宫有击刑，" + it->substr(ab.size() + 1));
          // erase is followed at once by break, so the iterator it invalidates is never advanced.
          // The next pair searches the shortened list.
          lines.erase(it);
          break;
        }
      }
    }
  }
  // 20
  if (Has("青龙返首-飞鸟跌穴")) B("青龙返首、飞鸟跌穴，就预示本来的吉兆反而变成了凶兆。");
  // 21
  if (Has("白虎猖狂-青龙逃走")) N("白虎猖狂、青龙逃走，就预示凶中有吉。");
  // 22
  if (HasGeJu("刑格", ZhiFuGong) || HasGeJu("刑格", ZhiShiGong)) B("刑格迫值使、值符，那么就必定是凶兆。");
  // 23
  if (Has("鬼遁-人遁")) B("鬼遁、人遁，不可能是吉兆。");
  // 24
  if (Has("鬼假-人假")) B("鬼假、人假，不是好兆头。");
  // 25
  if (HasAnyZha()) B("三诈门，就预示不久之后病情会反复。");
  // 26
  if (HasAnyDeShi() && Has("鬼遁")) G("三奇得使并且克制鬼遁，就预示对病情有好处。");
  // 27
  if (Has("玉女守门")) B("玉女守门，就预示痼疾无法痊愈。");
  // 28
  if (Has("蛇夭矫")) B("蛇夭矫，就预示可能会遇到鬼怪。");
  // 29
  if (Has("朱雀入江")) B("朱雀投江，就预示必定会死亡。");
  // 30
  if (Has("飞干格-伏干格")) B("飞干格、伏干格，就预示医生无法准确判断病情，开的药方并不对症。");
  // 31
  if (Has("天乙伏宫-天乙飞宫")) B("天乙伏宫、天乙飞宫，就预示病人心里不安导致家人惊惶恐惧。");
  // 32
  if (Has("大格-小格")) B("大格、小格，就预示胸口憋闷，大小便也不通畅。");
  // 33
  if (Has("刑格-悖格")) B("刑格、悖格，就预示四肢身体脉络受到损害。");
  // 34
  if (Has("荧惑入白")) B("荧入太白，就预示病情可能会加重。");
  // 35
  if (Has("太白入荧")) B("太白入荧，就预示疾病不治自好。");
  // 36
  {
    int n = 0;
    // n counts how many of the six named patterns Has reports, and three or more are needed.
    for (const char* name : {"年格", "月格", "时格", "上格", "悖格", "伏干格"}) n += Has(name);
    if (n > 2) G("年格、月格、日格、时格、上格、悖格，就预示不管是新疾还是旧病，都能够得到良好的治疗。");
  }
  // 37
  if (WuBuYu) G("五不遇时，就预示疾病将会慢慢痊愈。");
  // 38
  if (Has("三奇入墓") && (Has("天网四张") || Has("地网遮蔽"))) B("三奇入墓和天网四张、地网遮蔽，就预示旧病刚好新病又生。");
  // 39
  if (ZhiShi().menPo || Pan.fuFanYin != 0) B("值使门迫、反吟格或伏吟格，就预示多次承受灾祸凶险。");
  // 40
  {
    // atDuty looks for a pattern only in the 值符 and 值使 palaces.
    auto atDuty = [&](const char* name) { return HasGeJu(name, ZhiFuGong) || HasGeJu(name, ZhiShiGong); };
    bool jia = false;
    // jia becomes true at the first of the five 假 names found at duty, and the loop stops since
    // one is enough.
    for (const char* name : {"天假", "地假", "人假", "神假", "鬼假"})
      if (atDuty(name)) {
        jia = true;
        break;
      }
    if (atDuty("鬼遁") && jia) B("鬼遁和五假当权，就预示疾病非常的凶险。");
  }
  // 41: always.
  {
    const bool kai = zhiFu.yang;
    // 0 and 1 select 孟甲 and 仲甲, and any other value falls to 季甲. Within each case zhiFu.yang picks
    // the 开 or 阖 clause.
    switch (MengZhongJi) {
      case 0:
        N(std::string("孟甲：在这里预示着上焦之病。") +
          (kai ? "值开，就是呕吐，病因在表。" : "值阖，就是抑郁，病因在里。"));
        break;
      case 1:
        N(std::string("仲甲：在这里预示着中焦之病。") +
          (kai ? "值开，就是尝噎，病因在表。" : "值阖，就是隔闷，病因在里。"));
        break;
      default:
        N(std::string("季甲：在这里预示着下焦之病。") +
          (kai ? "值开，就是痔漏，病因在表。" : "值阖，就是痔闭，病因在里。"));
        break;
    }
  }
  // 42-45: spirits against the spirit 直符.
  auto hurts = [&](int spirit) { return Rel(Shen(spirit).elGong, zhiFuShen.elGong) == kOvercomes; };
  // hurts is true only when the given spirit's palace element overcomes that of the spirit 直符, not
  // the reverse. Each of these four rules needs both of its named spirits to do so.
  if (hurts(kShenTaiYin) && hurts(kShenLiuHe)) B("太阴、六合遥克值符，那么不久之后就有可能生病。");
  if (hurts(kShenBaiHu) && hurts(kShenJiuDi)) B("勾陈、九地克值符，那么疾病即使治疗了很久也不会痊愈。");
  if (hurts(kShenXuanWu) && hurts(kShenTengShe)) B("朱雀、螣蛇克制值符，那么会因为家里的事情而产生忧郁的情绪。");
  if (hurts(kShenBaiHu) && hurts(kShenJiuTian)) B("白虎、九天克制值符，那么一定会遇到让人惊慌恐惧的灾难。");
  // 46
  if (zhiFuShen.kong) G("值符处于空亡，就不会受到伤害。");
  // 47
  {
    std::string list;
    for (int p = 0; p < 9; ++p) {
      // Only palaces whose element overcomes 天芮's palace element contribute their stems. The
      // centre palace is skipped.
      if (p == kZhong || Rel(art::WuXingOfGong[p], rui.elGong) != kOvercomes) continue;
      // Both stems are widened to int, so the initializer list has one element type. A second stem
      // of -1 is then skipped, and names are joined with 、.
      for (int s : {static_cast<int>(Gong[p].heavenStem), static_cast<int>(Gong[p].heavenStem2)}) {
        if (s == -1) continue;
        if (!list.empty()) list += "、";
        list += art::GanNames[s % 11];
      }
    }
    // When no palace qualifies the list stays empty and no sentence is written.
    if (!list.empty()) N("疾病痊愈日期，可以看克制天芮的天干日期，逢" + list + "年月日时。");
  }
  // 48: always one of four.
  {
    auto score = [&](const TAnaItem& x) {
      const TAnaGong& p = GongOf(x);
      // harm sums the jiXing, ruMu, menPo and kong flags of the item's palace, plus 1 when bad
      // items outnumber good ones. For example, a palace with only kong and ruMu set has harm 2
      // and scores -1, while a single flag scores 1.
      const int harm = p.jiXing + p.ruMu + p.menPo + p.kong + (p.goodItems < p.badItems ? 1 : 0);
      return harm >= 2 ? -1 : 1;
    };
    int t = 0, d = 0;
    // t and d are the score sums for SanMenItems and SiHuItems. A group counts as hurt only when
    // its sum is negative, that is when damaged items outnumber sound ones.
    for (const TAnaItem& x : SanMenItems) t += score(x);
    for (const TAnaItem& x : SiHuItems) d += score(x);
    // The four branches cover every sign combination: both sums non-negative, both negative, only
    // d negative, or only t negative.
    if (t >= 0 && d >= 0)
      G("天三门、地四户没有收到伤害，身体健康。");
    else if (t < 0 && d < 0)
      N("天三门、地四户都受到刑伤，那么就应该表里一起下手进行治疗，疾病比较难治。");
    else if (t >= 0)
      N("地四户受到刑伤，那么就应该从里开始治疗疾病。");
    else
      N("天三门受到刑伤，那么就应该从表开始治疗疾病。");
  }

  // Heading names 日干, 天芮 and the two doctor items used throughout.
  return Finish("【疾病】(日干代表病人，天芮星代表病神，天心星、乙奇代表医生)\r\n\r\n");
}
