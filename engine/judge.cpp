#include "engine/judge.h"

#include <cstdio>

#include "common/names.h"
#include "engine/longtext.h"
#include "platform/gbk.h"
#include "platform/richdocument.h"

namespace judge {

const int8_t XingMenScore[9][9] = {
    // 景 休 死 伤 杜 中 开 惊 生
    {-1, -1, -1, -1, -1, 0, 2, -1, 2},   // 英
    {-2, -1, -1, -1, -1, 0, 2, -1, 2},   // 蓬
    {1, 2, -2, -1, -1, 0, 2, -1, -1},    // 芮
    {1, 2, -1, -2, -1, 0, 2, -2, 2},     // 冲
    {1, 2, -1, -1, -2, 0, 1, -1, 2},     // 辅
    {1, 2, -1, -1, -1, 0, 2, -1, 2},     // 禽
    {1, 2, -1, -1, -2, 0, -1, -1, 2},    // 心
    {1, 2, -1, -2, -1, 0, 2, -2, 2},     // 柱
    {1, 2, -2, -1, -1, 0, 2, -1, -1},    // 任
};

const int8_t GanGanScore[10][10] = {
    // heaven: 癸 甲 乙 丙 丁 戊 己 庚 辛 壬
    {-1, 0, -1, -1, 2, -1, -1, -1, -1, -1},  // earth 癸
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},          // 甲
    {-1, 0, -1, 2, 2, 1, 1, 1, -1, -1},      // 乙
    {-1, 0, 1, -1, 1, 1, -1, -1, 1, -1},     // 丙
    {1, 0, 1, 2, 1, -1, 1, -1, -1, 1},       // 丁
    {1, 0, 1, 2, 1, -1, 1, -1, -1, 1},       // 戊
    {-1, 0, 2, 2, -1, -1, -1, -1, -1, -1},   // 己
    {-1, 0, -1, -1, 1, -1, -1, -1, -1, -1},  // 庚
    {-1, 0, -1, 1, -1, -1, -1, -1, -1, -1},  // 辛
    {-1, 0, 1, 1, 2, 1, -1, -1, -1, -1},     // 壬
};

namespace {

// Stem indexes.
enum : int { kGui = 0, kYi = 2, kBing = 3, kDing = 4, kWu = 5, kJi = 6, kGeng = 7, kXin = 8, kRen = 9 };
// Door indexes.
enum : int { kJing = 0, kXiu = 1, kSi = 2, kShang = 3, kDu = 4, kKai = 6, kJingMen = 7, kSheng = 8 };
// Home indexes.
enum : int { kLi = 0, kKan = 1, kKun = 2, kZhen = 3, kXun = 4, kQian = 6, kDui = 7, kGen = 8 };
// Rotating-plate spirits.
enum : int { kTaiYin = 2, kLiuHe = 3, kJiuDi = 7, kJiuTian = 8 };
inline constexpr int kQinStar = 5;

bool IsQi(int stem) { return stem == kYi || stem == kBing || stem == kDing; }
bool IsGoodDoor(int door) { return door == kXiu || door == kKai || door == kSheng; }

// Clashing plate stems: 戊 辛, 己 壬, 庚 癸.
bool Clash(int a, int b) {
  auto one = [](int x, int y) {
    return (x == kWu && y == kXin) || (x == kJi && y == kRen) || (x == kGeng && y == kGui);
  };
  return one(a, b) || one(b, a);
}

bool ValidStem(int s) { return s >= 0 && s <= 9; }

class Tester {
 public:
  Tester(const TPanData& pan, const GongItems& it, int lodge) : pan_(pan), it_(it), lodge_(lodge) {}

  template <class F>
  bool AnyPair(F f) const {
    for (int i = 0; i < it_.heavenCount; ++i)
      for (int j = 0; j < it_.earthCount; ++j)
        if (f(it_.heaven[i], it_.earth[j])) return true;
    return false;
  }
  bool Pair(int h, int e) const {
    return AnyPair([&](int x, int y) { return x == h && y == e; });
  }
  template <class F>
  bool AnyHeaven(F f) const {
    for (int i = 0; i < it_.heavenCount; ++i)
      if (f(it_.heaven[i])) return true;
    return false;
  }
  bool Heaven(int h) const {
    return AnyHeaven([&](int x) { return x == h; });
  }
  bool Earth(int e) const {
    for (int j = 0; j < it_.earthCount; ++j)
      if (it_.earth[j] == e) return true;
    return false;
  }
  bool StarIs(int star) const {
    for (int i = 0; i < it_.starCount; ++i)
      if (it_.stars[i] == star) return true;
    return false;
  }
  bool HomeIs(int home) const {
    for (int j = 0; j < it_.homeCount; ++j)
      if (it_.homes[j] == home) return true;
    return false;
  }
  // A heaven stem (h0, or the lodged centre's) over the palace's own earth stem.
  bool HeavenOverOwnEarth(int h, int e) const { return Heaven(h) && it_.earth[0] == e; }

  // Duty palaces; the centre is read as the lodging palace.
  int DutyStarGong() const { return pan_.zhiFuGong == 5 ? lodge_ : pan_.zhiFuGong; }
  int DutyDoorGong() const { return pan_.zhiShiGong == 5 ? lodge_ : pan_.zhiShiGong; }

 private:
  const TPanData& pan_;
  const GongItems& it_;
  int lodge_;
};

void Hit(TGongScore& s, int id) {
  if (AppendPattern(s, id)) s.score += id >= art::kBadPatternBase ? -kPatternPoints : kPatternPoints;
}

void GoodTests(const GongItems& it, const Tester& t, const TPanData& pan, TGongScore& s) {
  const int p = it.home, m = it.door, sp = it.spirit;
  const bool goodDoor = IsGoodDoor(m);
  const bool qiHeaven = t.AnyHeaven(IsQi);
  if (t.Pair(kYi, kXin)) Hit(s, 0);   // 乙奇逢马
  if (t.Pair(kYi, kJi)) Hit(s, 1);    // 乙奇逢犬
  if (t.Pair(kBing, kWu)) Hit(s, 2);  // 丙奇逢鼠
  if (t.Pair(kBing, kGeng)) Hit(s, 3);
  if (t.Pair(kDing, kRen)) Hit(s, 4);  // 丁奇逢龙
  if (t.Pair(kDing, kGui)) Hit(s, 5);  // 丁奇逢虎
  if (m == pan.zhiShiDoor && (it.earth[0] == kDing || (it.lodges && it.earth[1] == kDing)))
    Hit(s, 6);  // 玉女守门
  if (qiHeaven && goodDoor && sp == kTaiYin) Hit(s, 7);  // 真诈
  if (qiHeaven && goodDoor && sp == kJiuDi) Hit(s, 8);   // 重诈
  if (qiHeaven && goodDoor && sp == kLiuHe) Hit(s, 9);   // 休诈
  if (t.Pair(kBing, kDing) && m == kSheng) Hit(s, 10);  // 天遁
  if (t.Pair(kYi, kJi) && m == kKai) Hit(s, 11);        // 地遁
  if (t.Heaven(kDing) && m == kXiu && sp == kTaiYin) Hit(s, 12);    // 人遁
  if (t.Heaven(kBing) && m == kSheng && sp == kJiuTian) Hit(s, 13);  // 神遁
  if (t.Heaven(kDing) && m == kDu && sp == kJiuDi) Hit(s, 14);      // 鬼遁
  if (goodDoor && t.AnyPair([&](int h, int e) { return h == kYi && (e == kGui || p == kKan); }))
    Hit(s, 15);  // 龙遁
  if (t.Heaven(kYi) && goodDoor && p == kXun) Hit(s, 16);       // 风遁
  if (t.Pair(kYi, kXin) && goodDoor) Hit(s, 17);                // 云遁
  if (t.Pair(kYi, kXin) && m == kXiu && p == kGen) Hit(s, 18);  // 虎遁
  if (t.Pair(kBing, kWu)) Hit(s, 19);                           // 飞鸟跌穴
  if (t.Pair(kWu, kBing)) Hit(s, 20);                           // 青龙返首
  if ((t.Heaven(kYi) && p == kZhen) || (t.Heaven(kBing) && p == kLi) || (t.Heaven(kDing) && p == kDui))
    Hit(s, 21);  // 三奇升殿
  if (qiHeaven && m == kJing && sp == kJiuTian) Hit(s, 22);  // 天假
  const bool dingJiGui = t.Heaven(kDing) || t.Heaven(kGui) || t.Heaven(kJi);
  if (dingJiGui && m == kDu && (sp == kJiuTian || sp == kTaiYin || sp == kLiuHe)) Hit(s, 23);  // 地假
  if (t.Heaven(kRen) && m == kJingMen && sp == kJiuTian) Hit(s, 24);  // 人假
  if (dingJiGui && m == kShang && sp == kJiuDi) Hit(s, 25);           // 神假
  if (dingJiGui && m == kSi && sp == kJiuDi) Hit(s, 26);              // 鬼假
}

void BadTests(const GongItems& it, const Tester& t, const TPanData& pan, TGongScore& s) {
  const int p = it.home, n = it.number;
  const int yearStem = art::StemOf(pan.pillars[0]);
  const int monthStem = art::StemOf(pan.pillars[1]);
  const int dayStem = art::StemOf(pan.pillars[2]);
  const int hourStem = art::StemOf(pan.pillars[3]);
  const int hourPillar = art::Mod(pan.pillars[3], 60);
  const int dutyStar = pan.zhiFuStar;
  const int nd = t.DutyStarGong(), nm = t.DutyDoorGong();

  // 悖格: the duty star over 丙, 丙 over a pillar's stem, or 丙 in the duty star's home.
  bool bei = (t.Earth(kBing) && t.StarIs(dutyStar)) ||
             t.AnyPair([&](int h, int e) {
               return h == kBing && (e == yearStem || e == monthStem || e == dayStem || e == hourStem);
             }) ||
             (t.Heaven(kBing) && t.HomeIs(dutyStar));
  if (bei) Hit(s, 10000);
  if (t.Pair(kGeng, dayStem)) Hit(s, 10001);                 // 伏干格
  if (t.Pair(dayStem, kGeng)) Hit(s, 10002);                 // 飞干格
  if (t.Heaven(kGeng) && t.HomeIs(dutyStar)) Hit(s, 10003);  // 天乙伏宫
  if (t.Earth(kGeng) && t.StarIs(dutyStar)) Hit(s, 10004);   // 天乙飞宫
  if (t.Pair(kGeng, kGui)) Hit(s, 10005);                    // 大格
  if (t.Pair(kGeng, kJi)) Hit(s, 10006);                     // 刑格
  if (t.Pair(kGeng, kRen)) Hit(s, 10007);                    // 上格
  if (t.Pair(kGeng, yearStem)) Hit(s, 10008);                // 戏格
  if (t.Pair(kGeng, monthStem)) Hit(s, 10009);               // 月格
  if (t.Pair(kGeng, hourStem)) Hit(s, 10010);                // 时格
  if (t.Pair(kGui, kDing)) Hit(s, 10011);                    // 蛇夭矫
  if (t.Pair(kDing, kGui)) Hit(s, 10012);                    // 朱雀入江
  if (t.Pair(kYi, kXin)) Hit(s, 10013);                      // 青龙逃走
  if (t.Pair(kXin, kYi)) Hit(s, 10014);                      // 白虎猖狂
  if ((t.Heaven(kWu) && p == kZhen) || (t.Heaven(kJi) && p == kKun) || (t.Heaven(kGeng) && p == kGen) ||
      (t.Heaven(kXin) && p == kLi) || ((t.Heaven(kRen) || t.Heaven(kGui)) && p == kXun))
    Hit(s, 10015);  // 六仪击刑
  if (((t.Heaven(kYi) || t.Heaven(kBing)) && p == kQian) || (t.Heaven(kDing) && p == kGen))
    Hit(s, 10016);  // 三奇入墓
  auto at = [&](int stem, int home, int branch) {
    return t.Heaven(stem) && p == home && hourPillar == art::Sexagenary(stem, branch);
  };
  if (at(kGui, kKun, 8) || at(kBing, kQian, 11) || at(kWu, kQian, 11) || at(kDing, kGen, 2) ||
      at(kRen, kXun, 5))
    Hit(s, 10017);  // 时墓格: 癸未 丙戌 戊戌 丁丑 壬辰
  if (t.HeavenOverOwnEarth(kBing, kGeng)) Hit(s, 10018);  // 荧惑入白
  if (t.HeavenOverOwnEarth(kGeng, kBing)) Hit(s, 10019);  // 太白入荧
  if (it.star == it.ownHome && n == nd) Hit(s, 10020);    // 九星伏吟
  if (n == nd && t.AnyPair([](int h, int e) { return h == e && !IsQi(h); })) Hit(s, 10021);  // 直符伏吟
  if (it.door == p && n == nm) Hit(s, 10022);                                          // 八门伏吟
  if (it.ownHome == art::DuiGongIdx[it.star] && n == nd) Hit(s, 10023);               // 九星反吟
  if (p == art::DuiGongIdx[it.door] && n == nm) Hit(s, 10024);                         // 八门反吟
  if (n == nd && t.AnyPair([](int h, int e) { return !IsQi(h) && !IsQi(e) && Clash(h, e); }))
    Hit(s, 10025);                              // 直符反吟
  if (t.Pair(kGui, hourStem)) Hit(s, 10026);  // 天网四张
  if (t.Pair(kRen, hourStem)) Hit(s, 10027);  // 地网遮蔽
}

}  // namespace

GongItems GetGongItems(const TPanData& pan, int home, const TGongData& g, int lodge) {
  const TGongData& centre = pan.gong[4];
  GongItems it;
  it.home = art::Mod(home, 9);
  it.number = art::GongNumOfIdx(it.home);
  it.spirit = g.spirit;
  it.star = g.star % 9;
  it.door = g.door % 9;
  it.ownHome = g.home % 9;
  it.carriesCentre = it.home != 5 && g.star == lodge;
  it.lodges = it.home == lodge;
  it.heaven[0] = g.heavenStem;
  it.earth[0] = g.earthStem;
  it.stars[0] = it.star;
  it.homes[0] = it.home;
  if (it.carriesCentre) {
    it.heaven[1] = centre.heavenStem;
    it.heavenCount = 2;
    it.stars[1] = kQinStar;
    it.starCount = 2;
  }
  if (it.lodges) {
    it.earth[1] = centre.earthStem;
    it.earthCount = 2;
    it.homes[1] = 5;
    it.homeCount = 2;
  }
  return it;
}

bool AppendPattern(TGongScore& s, int id) {
  if (s.count < 0 || s.count >= kMaxPatterns) return false;
  s.ids[s.count++] = static_cast<int16_t>(id);
  return true;
}

void CountKinds(TGongScore& s) {
  s.goodCount = s.badCount = 0;
  for (int i = 0; i < s.count && i < kMaxPatterns; ++i)
    ++(s.ids[i] >= art::kBadPatternBase ? s.badCount : s.goodCount);
}

void JudgeGong(const TPanData& pan, int home, const TGongData& g, TGongScore& s, const JudgeOptions& opt) {
  ZeroRecord(s);
  const GongItems it = GetGongItems(pan, home, g, opt.lodge);
  const Tester t(pan, it, opt.lodge);
  int score = 0;
  if (opt.baseScore) {
    score = XingMenScore[it.star][it.door];
    // The lodged 天禽 scores with the row of 天辅.
    if (it.carriesCentre) score += XingMenScore[4][it.door];
    for (int i = 0; i < it.heavenCount; ++i)
      for (int j = 0; j < it.earthCount; ++j)
        if (ValidStem(it.heaven[i]) && ValidStem(it.earth[j])) score += GanGanScore[it.earth[j]][it.heaven[i]];
    switch (art::ElementRelation(art::WuXingOfMen[it.door], art::WuXingOfGong[it.home])) {
      case art::kOvercomes: score -= 1; break;
      case art::kGeneratedBy:
      case art::kGenerates: score += 1; break;
      default: break;
    }
  }
  s.score = static_cast<int16_t>(score);
  if (opt.goodTests) GoodTests(it, t, pan, s);
  if (opt.badTests) BadTests(it, t, pan, s);
  if (opt.kindCounts) CountKinds(s);
}

void JudgeGongs(const TPanData& pan, TGongScore scores[9], const JudgeOptions& opt) {
  for (int cell = 0; cell < 9; ++cell)
    if (cell != 4) JudgeGong(pan, art::GridToGongIdx[cell], pan.gong[cell], scores[cell], opt);
}

const char* VerdictText(int sum) {
  if (sum <= -15) return "大凶。";
  if (sum <= -5) return "凶。";
  if (sum <= 5) return "平平。";
  if (sum <= 14) return "吉。";
  return "大吉。";
}

bool IsWuBuYu(int dayPillar, int hourPillar) {
  return art::StemOf(hourPillar) == (art::StemOf(dayPillar) + 6) % 10;
}

ChartVerdict SumUpChart(const TPanData& pan, const TGongScore scores[9], bool withWuBuYu) {
  ChartVerdict v;
  for (int cell = 0; cell < 9; ++cell)
    if (cell != 4) v.sum += scores[cell].score;
  v.verdictLine = "※综合分析整个遁甲盘，考量了吉、凶格局，每宫的星、门、神、奇仪的组合关系，判断此盘：";
  v.goodList = "吉格：";
  v.badList = "凶格：";
  if (withWuBuYu && IsWuBuYu(pan.pillars[2], pan.pillars[3])) {
    v.wuBuYu = true;
    v.badList += "五不遇时,";
    v.sum -= 1;
  }
  v.verdictLine += VerdictText(v.sum);
  for (int cell = 0; cell < 9; ++cell) {
    if (cell == 4) continue;
    const TGongScore& s = scores[cell];
    for (int i = 0; i < s.count && i < kMaxPatterns; ++i) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%s(%d宫),", art::PatternName(s.ids[i]), art::GridToGongNum[cell]);
      (s.ids[i] >= art::kBadPatternBase ? v.badList : v.goodList) += buf;
    }
  }
  v.badList += "\r\n";
  return v;
}

void AddEntry(RichDocument& doc, std::string_view text) {
  doc.Append(text);
  doc.Append("\r\n");
}

void WriteVerdict(RichDocument& doc, const ChartVerdict& v) {
  doc.SetInsertColour(kGreen);
  AddEntry(doc, v.verdictLine);
  doc.SetInsertColour(kBlue);
  AddEntry(doc, v.goodList);
  doc.SetInsertColour(kBlue);
  AddEntry(doc, v.badList);
}

int XingWangShuai(int star, int monthElement) {
  static constexpr int kByRelation[5] = {1, 4, 3, 2, 0};
  return kByRelation[art::ElementRelation(art::WuXingOfXing[star % 9], monthElement)];
}

int StatePartOf(int element, int monthElement) {
  static constexpr int kByRelation[5] = {1, 2, 5, 4, 3};
  return kByRelation[art::ElementRelation(element, monthElement)];
}

// ---- Palace readings ----

namespace {

constexpr std::string_view kRule18 = "==================";
constexpr std::string_view kRule10 = "==========\r\n";
// Texts of at most this many GBK bytes count as absent.
constexpr size_t kAbsentPair = 4;
constexpr size_t kAbsentOther = 5;

class Reader {
 public:
  Reader(const ReadingContext& ctx, int cell, bool trim)
      : ctx_(ctx),
        cell_(cell),
        g_(ctx.pan.gong[cell]),
        it_(GetGongItems(ctx.pan, art::GridToGongIdx[cell], g_, ctx.lodge)),
        trim_(trim) {}

  const GongItems& Items() const { return it_; }

  std::string Title() const {
    return "[" + std::string(art::GongNames[it_.home]) + "宫-" + art::FangWeiNames[it_.home] + "方]";
  }
  std::string_view Text(int id) const { return ctx_.texts.Text(id); }
  // The text, or "" when it is absent (a single blank where the combination
  // has none); the year and month readings test it trimmed.
  std::string_view Optional(int id, size_t maxAbsent) const {
    std::string_view t = Text(id);
    if (trim_) t = TrimBlanks(t);
    return GbkByteLength(t) > maxAbsent ? t : std::string_view();
  }

  std::string DoorDesc() const { return std::string(Text(longtext::DoorDescId(it_.door))); }
  std::string DoorState() const {
    return ctx_.texts.StatePart(longtext::DoorStateId(it_.door),
                                StatePartOf(art::WuXingOfMen[it_.door], ctx_.pan.monthElement));
  }
  std::string ShengKe() const {
    static constexpr const char* kLines[5] = {"生克：门宫比和。\r\n", "生克：宫生门，吉。\r\n",
                                              "生克：宫克门，凶。\r\n", "生克：门克宫，凶。\r\n",
                                              "生克：门生宫，吉。\r\n"};
    return kLines[art::ElementRelation(art::WuXingOfMen[it_.door], art::WuXingOfGong[it_.home])];
  }
  std::string StarDesc(int star) const { return std::string(Text(longtext::StarDescId(star))); }
  std::string StarState(int star) const {
    return ctx_.texts.StatePart(longtext::StarStateId(star),
                                XingWangShuai(star, ctx_.pan.monthElement) + 1);
  }
  std::string StarResponse(int star) const {
    return std::string(Text(longtext::StarResponseId(star, ctx_.responseBranch)));
  }
  bool GouChen() const { return ctx_.gouChen && (it_.spirit == 5 || it_.spirit == 6); }
  std::string SpiritDesc() const {
    return std::string(Text(longtext::SpiritDescId(it_.spirit, GouChen())));
  }
  std::string SpiritState() const {
    int sp = it_.spirit % 9;
    int el = GouChen() ? art::WuXingOfShenA[sp] : art::WuXingOfShenB[sp];
    return ctx_.texts.StatePart(longtext::SpiritStateId(it_.spirit, GouChen()),
                                StatePartOf(el, ctx_.pan.monthElement));
  }

  // "◆" pieces of the stem pairs and of 乙 丙 丁 in the palace.
  std::string StemPieces() const {
    std::string out;
    for (int i = 0; i < it_.heavenCount; ++i)
      for (int j = 0; j < it_.earthCount; ++j)
        if (ValidStem(it_.heaven[i]) && ValidStem(it_.earth[j]))
          Piece(out, Optional(longtext::StemPairId(it_.heaven[i], it_.earth[j]), kAbsentPair));
    for (int i = 0; i < it_.heavenCount; ++i)
      if (it_.heaven[i] >= 2 && it_.heaven[i] <= 4)
        Piece(out, Optional(longtext::QiInGongId(it_.home, it_.heaven[i]), kAbsentOther));
    return out;
  }
  // "◆" pieces of the door in the palace and over the earth stems.
  std::string DoorPieces() const {
    std::string out;
    Piece(out, Optional(longtext::DoorInGongId(it_.door, it_.home), kAbsentOther));
    for (int j = 0; j < it_.earthCount; ++j)
      if (ValidStem(it_.earth[j]))
        Piece(out, Optional(longtext::DoorOverStemId(it_.door, it_.earth[j]), kAbsentOther));
    return out;
  }
  std::string DoorResponse() const { return std::string(Text(longtext::DoorResponseId(it_.door, it_.home))); }
  // "○name:" / "●name:" with the pattern's text, one line per pattern.
  std::string PatternPieces() const {
    std::string out;
    const TGongScore& s = ctx_.scores[cell_];
    for (int i = 0; i < s.count && i < kMaxPatterns; ++i) {
      int id = s.ids[i];
      out += id >= art::kBadPatternBase ? "●" : "○";
      out += art::PatternName(id);
      out += ":";
      out += Optional(longtext::PatternTextId(id), kAbsentOther);
      out += "\r\n";
    }
    return out;
  }

 private:
  static void Piece(std::string& out, std::string_view t) {
    if (t.empty()) return;
    out += "◆";
    out += t;
    out += "\r\n";
  }

  const ReadingContext& ctx_;
  int cell_;
  const TGongData& g_;
  GongItems it_;
  bool trim_;
};

void SetTitleAttr(RichDocument& doc) {
  doc.InsertAttr().colour = kBlue;
  doc.InsertAttr().bold = true;
  doc.InsertAttr().size = doc.DefaultSize() + 1;
}

}  // namespace

void WriteGongReading(RichDocument& doc, const ReadingContext& ctx, int cell) {
  Reader r(ctx, cell, false);
  const GongItems& it = r.Items();
  SetTitleAttr(doc);
  AddEntry(doc, r.Title());
  AddEntry(doc, "◎" + r.DoorDesc() + "\r\n" + "状态：" + r.DoorState() + "。\r\n" + r.ShengKe());
  auto star = [&](int x) {
    return "☆" + r.StarDesc(x) + "\r\n" + "状态：" + r.StarState(x) + "。\r\n" + "动应：" + r.StarResponse(x) +
           "\r\n";
  };
  AddEntry(doc, star(it.star) + (it.carriesCentre ? star(kQinStar) : std::string()));
  AddEntry(doc, "▲" + r.SpiritDesc() + "\r\n" + "状态：" + r.SpiritState() + "。\r\n" + std::string(kRule18));
  std::string stems = r.StemPieces();
  if (!stems.empty()) AddEntry(doc, stems + std::string(kRule18));
  AddEntry(doc, "八门静应（用于测事）\r\n" + r.DoorPieces() + "\r\n八门动应（用于择吉）\r\n" + r.DoorResponse() +
                    "\r\n" + std::string(kRule18));
  AddEntry(doc, r.PatternPieces());
}

void WriteYearMonthGongReading(RichDocument& doc, const ReadingContext& ctx, int cell) {
  Reader r(ctx, cell, true);
  SetTitleAttr(doc);
  AddEntry(doc, r.Title());
  AddEntry(doc, r.ShengKe());
  std::string stems = r.StemPieces();
  if (!stems.empty()) AddEntry(doc, stems);
  AddEntry(doc, r.DoorPieces() + "\r\n" + std::string(TrimBlanks(r.DoorResponse())) + "\r\n");
  AddEntry(doc, r.PatternPieces());
}

std::string GongExplanation(const ReadingContext& ctx, int cell) {
  Reader r(ctx, cell, false);
  const GongItems& it = r.Items();
  std::string s = r.Title() + "\r\n";
  s += "◎" + r.DoorDesc() + "\r\n\r\n" + "状态：" + r.DoorState() + "。\r\n\r\n" + r.ShengKe() + "\r\n";
  auto star = [&](int x) {
    std::string t = "☆" + r.StarDesc(x) + "\r\n\r\n" + "状态：" + r.StarState(x) + "。\r\n\r\n";
    if (ctx.responseBranch >= 0) t += "动应：" + r.StarResponse(x) + "\r\n\r\n";
    return t;
  };
  s += star(it.star);
  if (it.carriesCentre) s += star(kQinStar);
  s += "\r\n";
  s += "▲" + r.SpiritDesc() + "\r\n\r\n" + "状态：" + r.SpiritState() + "。\r\n" + std::string(kRule10);
  std::string stems = r.StemPieces();
  if (!stems.empty()) s += stems + std::string(kRule10);
  s += "八门静应（用于测事）\r\n" + r.DoorPieces() + "\r\n八门动应（用于择吉）\r\n" + r.DoorResponse() + "\r\n" +
       std::string(kRule10);
  s += r.PatternPieces();
  return s;
}

}  // namespace judge
