// The chart text: header lines, box geometry over many random casts, the
// red marks and the tail text.
#include <gtest/gtest.h>

#include <random>

#include "engine/text_fixture.h"
#include "testutil.h"

using namespace texttest;

namespace {

class TextTest : public ::testing::Test {
 protected:
  TextTest() : e(doc) { e.EndInfoFile = dir.File("EndInfo.txt"); }

  // Casts and returns the plain text (lines joined by "\n").
  std::string Cast(const TPaiPanInfo& info, const TPanSetting& s) {
    EXPECT_TRUE(CastText(e, info, s)) << e.ErrorText;
    return doc.PlainText("\n");
  }
  std::string Cast(const TPaiPanInfo& info) { return Cast(info, Defaults()); }
  // The line of the text that begins with prefix ("" when none).
  static std::string LineStarting(const std::string& text, const std::string& prefix) {
    size_t at = text.rfind("\n" + prefix);
    if (text.compare(0, prefix.size(), prefix) == 0) at = 0;
    else if (at == std::string::npos) return "";
    else ++at;
    return text.substr(at, text.find('\n', at) - at);
  }
  std::string Box() const { return doc.TextRange(e.TextBoxStart, e.TextBoxEnd - e.TextBoxStart, "\n"); }

  TempDir dir;
  RichDocument doc;
  MKavroEx e;
};

// The width of the cells of a family's box.
int CellWidth(const MKavroEx& e) {
  if (e.PanInfo.family == kFamilyRi || e.PanInfo.family == kFamilyFeiXiao) return 4;
  if ((e.PanInfo.family == kFamilyShi || e.PanInfo.family == kFamilyKe) && e.Setting.zhuanFei == kPlateFei)
    return 5;
  return 6;
}

bool HasBorder(const MKavroEx& e) { return CellWidth(e) == 6 && e.Setting.bTianDi && e.IsZhuanPan(); }

// What the red marks of a chart must be, in the order of the text.
std::vector<std::string> ExpectedMarks(const MKavroEx& e) {
  const int family = e.PanInfo.family;
  if (family == kFamilyRi) return {"太乙", "天乙", "生门", "开门"};
  if (family == kFamilyFeiXiao) return {"成", "收", "生门", "开门", "金匮", "天德"};
  const std::string star = art::XingNames[e.Pan.zhiFuStar];
  const std::string door = art::MenNames[e.Pan.zhiShiDoor];
  if (e.Setting.zhuanFei == kPlateFei && family != kFamilyNian && family != kFamilyYue)
    return {star, e.Setting.jiugong ? door : door + "门"};
  const int lodged = e.IsZhuanPan() ? e.Pan.jiGong : 2;
  const bool bare = e.Pan.zhiFuStar == 2 || e.Pan.zhiFuStar == 5 || e.Pan.zhiFuStar == lodged;
  return {bare ? star : "天" + star, door + "门"};
}

TEST_F(TextTest, EveryBoxKeepsItsGeometryAndMarksStayInsideIt) {
  std::mt19937 rng(20240315);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  constexpr int kFamilies[7] = {kFamilyShi, kFamilyRi, kFamilyYue, kFamilyNian, kFamilyFeiXiao, kFamilyKe,
                                kFamilyManual};
  int cast = 0;
  for (int i = 0; i < 3000; ++i) {
    const int year = pick(0, 3) == 0 ? pick(-4712, 9999) : pick(1600, 2200);
    TPaiPanInfo info = Info(kFamilies[pick(0, 6)], year, pick(1, 12), pick(1, 28), pick(0, 23), pick(0, 59));
    info.manualJu = static_cast<uint8_t>(pick(0, 1) * 10 + pick(1, 9));
    info.juMethod = static_cast<uint8_t>(pick(0, 2));
    info.zhuanFei = static_cast<uint8_t>(pick(0, 1));
    info.longitude = static_cast<float>(pick(-18000, 18000)) / 100.0f;
    TPanSetting s = Defaults();
    s.shen = pick(0, 1);
    s.tianyi = pick(0, 1);
    s.dishen = pick(0, 1);
    s.jiugong = pick(0, 1);
    s.idate = pick(0, 2);
    s.kejia = pick(0, 1);
    s.angan = pick(0, 2);
    s.bTianDi = pick(0, 1);
    s.iWuJi = pick(0, 2);
    s.iDiHu = pick(0, 2);
    s.iYueJiang = pick(0, 1);
    if (!CastText(e, info, s)) continue;  // 置闰 outside its years
    ++cast;
    const std::string what = std::to_string(year) + "-" + std::to_string(info.month) + "-" +
                             std::to_string(info.day) + " " + std::to_string(info.hour) + ":" +
                             std::to_string(info.minute) + " family " + std::to_string(info.family) +
                             " plate " + std::to_string(info.zhuanFei);
    ASSERT_EQ(CheckBox(doc, CellWidth(e), HasBorder(e)), "") << what << "\n" << doc.PlainText("\n");

    // Before the box only the header's pillar lines are red; inside it
    // exactly the expected items; after it nothing.
    std::vector<std::string> before, inside;
    for (const RichSpan& sp : doc.Spans()) {
      if (sp.attr.colour != kRed) continue;
      const std::string t = doc.TextRange(sp.start, sp.length, "\n");
      if (sp.start + sp.length <= e.TextBoxStart) before.push_back(t);
      else if (sp.start >= e.TextBoxStart && sp.start + sp.length <= e.TextBoxEnd) inside.push_back(t);
      else ADD_FAILURE() << "red outside the box: " << t << " " << what;
    }
    ASSERT_EQ(before.size(), 1u) << what;
    EXPECT_EQ(before[0].rfind("干支:", 0), 0u) << what;
    std::vector<std::string> expected = ExpectedMarks(e);
    std::sort(expected.begin(), expected.end());
    std::sort(inside.begin(), inside.end());
    ASSERT_EQ(inside, expected) << what << "\n" << Box();
  }
  EXPECT_GT(cast, 2600);
}

TEST_F(TextTest, HeaderOfARotatingChart) {
  const std::string t = Cast(Info(kFamilyShi, 2024, 3, 15, 10, 30));
  const std::vector<std::string> expected = {
      "盘式:时家奇门(转盘拆补局)  占问事宜:求财",
      "求测人:张三(1980年-庚申)，地点:北京市-北京",
      "公历:2024年3月15日10时30分,星期五(北京时间)",
      "农历:二○二四年 二月 初六日 巳时(大月)",
      "节气:惊蛰:3-5 10:22  春分:3-20 11:6 ",
      "干支:甲辰年 丁卯月 戊寅日 丁巳时",
      "空亡:寅卯　 戌亥　 申酉　 子丑　 ",
      "九星:三碧　 四绿　 三碧　 三碧　 ",
      "※阳遁四局,旬首:甲寅(癸)  月将:亥  惊蛰下元",
      "★直符天英落1宫,直使景门落3宫"};
  size_t at = 0;
  for (const std::string& line : expected) {
    const size_t nl = t.find('\n', at);
    EXPECT_EQ(t.substr(at, nl - at), line);
    at = nl + 1;
  }
  EXPECT_EQ(e.HeadText.rfind("盘式:时家奇门", 0), 0u);
  EXPECT_EQ(e.HeadText.find("干支"), std::string::npos);
  // Black first entry, red pillars and void branches, blue from the 遁 line on.
  const size_t red = t.find("干支:"), blue = t.find("※");
  EXPECT_EQ(doc.AttrAt(0).colour, 0u);
  EXPECT_EQ(doc.AttrAt(ToRichChars(t.substr(0, red)).size()).colour, kRed);
  EXPECT_EQ(doc.AttrAt(ToRichChars(t.substr(0, t.find("九星:"))).size()).colour, kRed);
  EXPECT_EQ(doc.AttrAt(ToRichChars(t.substr(0, blue)).size()).colour, kBlue);
}

TEST_F(TextTest, HeaderYearsPlaceAndTimes) {
  // 1 BC (astronomical 0) reads -1 in both lines; the birth year stays as
  // typed and its pillar counts from the astronomical year (-1 typed is 0).
  TPanSetting s = Defaults();
  s.idate = 1;
  TPaiPanInfo info = Info(kFamilyShi, 0, 6, 1, 12, 0);
  info.birthYear = -1;
  std::string t = Cast(info, s);
  EXPECT_NE(t.find("求测人:张三(-1年-庚申)"), std::string::npos) << t;
  EXPECT_EQ(LineStarting(t, "公历:-1年6月1日12时0分(北京时间)"), "公历:-1年6月1日12时0分(北京时间)") << t;
  EXPECT_EQ(LineStarting(t, "公历:-1年6月1日").find("(真太阳时)") != std::string::npos, true) << t;
  EXPECT_EQ(LineStarting(t, "农历:").rfind("农历:前一年", 0), 0u) << t;

  // Beijing time alone: one line of the moment.
  t = Cast(Info(kFamilyShi, 2024, 3, 15, 10, 30));
  EXPECT_EQ(LineStarting(t, "求测人:"), "求测人:张三(1980年-庚申)，地点:北京市-北京");
  EXPECT_EQ(LineStarting(t, "公历:"), "公历:2024年3月15日10时30分,星期五(北京时间)");

  // Degrees and minutes: minutes that round to 60 carry into the degree; a
  // west or south position keeps its sign on the whole value.
  struct Case {
    float lon, lat;
    const char* shown;
  };
  const Case cases[] = {{116.4f, 39.9f, ",经度116:24,纬度39:54"},
                        {116.9999f, 39.99999f, ",经度117:0,纬度40:0"},
                        {-120.25f, -0.5f, ",经度-120:15,纬度-0:30"},
                        {-0.001f, 0.0f, ",经度0:0,纬度0:0"}};
  s.idate = 2;
  for (const Case& c : cases) {
    info = Info(kFamilyShi, 2024, 3, 15, 10, 30);
    info.longitude = c.lon;
    info.latitude = c.lat;
    t = Cast(info, s);
    EXPECT_EQ(LineStarting(t, "求测人:"), std::string("求测人:张三(1980年-庚申)，地点:北京市-北京") + c.shown);
    EXPECT_NE(t.find("(地方时)\n"), std::string::npos);
  }
}

TEST_F(TextTest, HeaderLunarDaysTermsAndEmptyFourthEntry) {
  TPaiPanInfo info = Info(kFamilyShi, 2024, 1, 10, 12, 0);  // 正月初十
  info.lunar = 1;
  EXPECT_NE(Cast(info).find("农历:二○二四年 正月 初十日 午时"), std::string::npos);
  info.day = 11;
  EXPECT_NE(Cast(info).find("农历:二○二四年 正月 十一日 午时"), std::string::npos);
  info.month = 2;
  info.day = 21;
  info.year = 2023;
  info.leap = 1;
  EXPECT_NE(Cast(info).find("农历:二○二三年 闰二月 廿一日 午时(小月)"), std::string::npos);

  // A 子 month on 3 January takes the terms of the December before.
  std::string t = Cast(Info(kFamilyShi, 2024, 1, 3, 12, 0));
  EXPECT_EQ(LineStarting(t, "节气:"), "节气:大雪:12-7 17:33  冬至:12-22 11:27 ");

  // A year chart has no term line; the day and small flying charts leave
  // the fourth entry empty.
  t = Cast(Info(kFamilyNian, 2024, 3, 15, 10, 30));
  EXPECT_EQ(t.find("节气:"), std::string::npos);
  EXPECT_NE(t.find("※阴遁七局,旬首:甲辰(壬)\n★直符天冲落3宫,直使伤门落3宫\n┌"), std::string::npos) << t;
  for (int family : {kFamilyRi, kFamilyFeiXiao}) {
    t = Cast(Info(family, 2024, 3, 15, 10, 30));
    EXPECT_NE(t.find("九星:三碧　 四绿　 三碧　 三碧　 \n\n┌"), std::string::npos) << t;
    EXPECT_EQ(t.find("※"), std::string::npos);
  }
}

TEST_F(TextTest, HeaderResetsTheAttributesOfTheLastCast) {
  TPanSetting s = Defaults();
  s.ileft = 24;
  Cast(Info(kFamilyShi, 2024, 3, 15, 10, 30), s);
  doc.InsertAttr().bold = true;
  doc.InsertAttr().size = 20;
  doc.Append("left over");
  s.ileft = 0;
  Cast(Info(kFamilyShi, 2024, 3, 15, 10, 30), s);
  EXPECT_EQ(doc.PlainText("\n").find("left over"), std::string::npos);
  RichAttr reset;  // the control's size, black, no style
  reset.colour = 0;
  EXPECT_EQ(doc.AttrAt(0), reset);
  for (const RichSpan& sp : doc.Spans()) {
    EXPECT_FALSE(sp.attr.bold);
    EXPECT_EQ(sp.attr.size, 0);
  }
  for (const RichParaFormat& p : doc.Paragraphs()) EXPECT_EQ(p.firstIndent, 0);
  s.ileft = 24;
  Cast(Info(kFamilyShi, 2024, 3, 15, 10, 30), s);
  for (const RichParaFormat& p : doc.Paragraphs()) EXPECT_EQ(p.firstIndent, 24);
}

TEST_F(TextTest, RotatingBoxWithAndWithoutBorder) {
  TPanSetting s = Defaults();
  std::string t = Cast(Info(kFamilyShi, 2024, 3, 15, 10, 30), s);
  EXPECT_NE(t.find("\n　　┌──────┬"), std::string::npos);
  EXPECT_NE(t.find("【天三门：卯-太冲、未-小吉、酉-天魁。　地四户：除、定、危、开】\n" + std::string(63, '-') + "\n"),
            std::string::npos);
  // 芮 carries the centre's stems in 艮, and 坤 holds the centre's earth stem.
  EXPECT_NE(Box().find("│芮禽　丙┄己│"), std::string::npos) << Box();
  EXPECT_NE(Box().find("│坤２　丙┄己│"), std::string::npos) << Box();

  s.bTianDi = 0;
  s.angan = 0;
  t = Cast(Info(kFamilyShi, 2024, 3, 15, 10, 30), s);
  EXPECT_NE(t.find("★直符天英落1宫,直使景门落3宫\n\n　┌──────┬"), std::string::npos) << t;
  EXPECT_EQ(t.find("【"), std::string::npos);
  EXPECT_NE(t.find("└──────┴──────┴──────┘\n\n"), std::string::npos);
  // Without 暗干 the spirit lines end every cell in two blanks, the centre too.
  const std::vector<std::u32string> lines = Lines(doc);
  size_t top = 0;
  while (lines[top].find(U'┌') == std::u32string::npos) ++top;
  for (size_t row = 0; row < 3; ++row) {
    const std::u32string& l = lines[top + 1 + 5 * row];
    for (size_t bar = l.find(U'│'); bar + 1 < l.size(); bar = l.find(U'│', bar + 1))
      EXPECT_EQ(l.substr(bar + 5, 2), U"　　") << U8(l);
  }
}

TEST_F(TextTest, VoidAndHorseShareACell) {
  // 己巳 hour of the 甲子 旬: 戌 and 亥 are void and 亥 is the horse, all in 乾.
  TPaiPanInfo info = Info(kFamilyShi, -1, 3, 15, 10, 30);
  Cast(info);
  EXPECT_EQ(e.Pan.pillars[3], 6);
  EXPECT_NE(Box().find("○◇己壬│"), std::string::npos) << Box();
}

TEST_F(TextTest, NineStarsInTheDoorLines) {
  TPanSetting s = Defaults();
  s.jiugong = 1;
  Cast(Info(kFamilyShi, 2024, 3, 15, 10, 30), s);
  // Hour star 三碧, flying forward: 巽 gets 2, the centre 3.
  EXPECT_NE(Box().find("│死门　　２　│"), std::string::npos) << Box();
  EXPECT_NE(Box().find("│　　３　　　│"), std::string::npos) << Box();
  s.zhuanFei = 1;
  TPaiPanInfo info = Info(kFamilyShi, 2024, 3, 15, 10, 30);
  info.zhuanFei = kPlateFei;
  Cast(info, s);
  EXPECT_NE(Box().find("│　　休　２│"), std::string::npos) << Box();
  EXPECT_EQ(Box().find("门"), std::string::npos);

  // Year and month charts without the stars: the door and four blanks.
  s.jiugong = 0;
  Cast(Info(kFamilyYue, 2024, 3, 15, 10, 30), s);
  EXPECT_NE(Box().find("│惊门　　　　│"), std::string::npos) << Box();
}

TEST_F(TextTest, YearMonthAndDayBoxesStart) {
  std::string t = Cast(Info(kFamilyNian, 2024, 3, 15, 10, 30));
  EXPECT_NE(t.find("直使伤门落3宫\n┌──────┬"), std::string::npos);
  EXPECT_NE(Box().find("│　下元甲辰　│"), std::string::npos);
  t = Cast(Info(kFamilyYue, 2024, 3, 15, 10, 30));
  EXPECT_NE(t.find("直使惊门落4宫\n\n┌──────┬"), std::string::npos);
  EXPECT_NE(Box().find("│甲辰年丁卯月│"), std::string::npos);

  // A 子 day: the hour gods begin 子 金匮 and put 青龙 on 申.
  t = Cast(Info(kFamilyRi, 2024, 3, 13, 10, 30));
  ASSERT_EQ(art::BranchOf(e.Pan.pillars[2]), 1);
  const size_t list = t.find("十二黑黄道：(黄道吉，黑道凶)\n");
  ASSERT_NE(list, std::string::npos);
  EXPECT_EQ(t.substr(list).find("\n子-金匮黄道\n丑-天德黄道\n"), t.substr(list).find('\n'));
  EXPECT_NE(t.find("\n申-青龙黄道\n酉-明堂黄道\n"), std::string::npos);
  EXPECT_NE(t.find("★以上神煞用事时辰或方位临之，吉神主吉，凶神主凶。\n注：日家奇门应用于预测一天所发生的事情。\n"),
            std::string::npos);
}

// Steps through the hours from a moment until the chart meets pred.
template <class Pred>
bool FindChart(MKavroEx& e, TPaiPanInfo info, const TPanSetting& s, Pred pred) {
  for (int step = 0; step < 2000; ++step) {
    if (CastText(e, info, s) && pred()) return true;
    TDateRec d{info.year, info.month, info.day, info.hour, info.minute};
    e.DateEx.JDToDate(e.DateEx.DateToJD(d) + 1.0 / 12, d);
    info.year = d.Year, info.month = d.Month, info.day = d.Day, info.hour = d.Hour, info.minute = d.Minute;
  }
  return false;
}

TEST_F(TextTest, DutyStarsThatCarryTheCentre) {
  // 天禽 on a chart lodged in 坤 is marked as the 禽 of 芮禽.
  TPanSetting s = Defaults();
  ASSERT_TRUE(FindChart(e, Info(kFamilyShi, 2024, 1, 1, 1, 0), s, [&] { return e.Pan.zhiFuStar == 5; }));
  EXPECT_EQ(RedRuns(doc, e.TextBoxStart), (std::vector<std::string>{"禽", std::string(art::MenNames[e.Pan.zhiShiDoor]) + "门"}));
  const long qin = doc.Find("芮禽", e.TextBoxStart, e.TextBoxEnd);
  ASSERT_GE(qin, 0);
  EXPECT_EQ(doc.AttrAt(static_cast<size_t>(qin) + 1).colour, kRed);
  EXPECT_NE(doc.AttrAt(static_cast<size_t>(qin)).colour, kRed);

  // Lodged in 艮, 天任 reads 任禽 and is still marked.
  s.iWuJi = 1;
  ASSERT_TRUE(FindChart(e, Info(kFamilyShi, 2024, 1, 1, 1, 0), s,
                        [&] { return e.Pan.jiGong == 8 && e.Pan.zhiFuStar == 8; }));
  EXPECT_NE(Box().find("任禽"), std::string::npos);
  const std::vector<std::string> marks = RedRuns(doc, e.TextBoxStart);
  EXPECT_NE(std::find(marks.begin(), marks.end(), "任"), marks.end());
}

TEST_F(TextTest, MarksNeverColourTheUsersText) {
  // Name, matter, place and tail text all hold the duty star and door.
  WriteFileBytes(e.EndInfoFile, Utf8ToGbkLossy("天英景门\r\n英 景\r\n"));
  TPaiPanInfo info = Info(kFamilyShi, 2024, 3, 15, 10, 30);
  info.name.Set("天英");
  info.matter.Set("景门天英");
  info.place.Set("景门-天英");
  TPanSetting s = Defaults();
  s.endinfo = 1;
  for (int plate : {kPlateZhuan, kPlateFei}) {
    info.zhuanFei = static_cast<uint8_t>(plate);
    const std::string t = Cast(info, s);
    const size_t tail = t.rfind("天英景门");
    ASSERT_NE(tail, std::string::npos);
    ASSERT_GE(doc.Length(), e.TextBoxEnd);
    const std::vector<std::string> marks = RedRuns(doc, e.TextBoxStart);
    EXPECT_EQ(marks.size(), 2u);
    for (const RichSpan& sp : doc.Spans()) {
      if (sp.attr.colour != kRed) continue;
      EXPECT_TRUE(sp.start + sp.length <= e.TextBoxStart || sp.start >= e.TextBoxStart)
          << doc.TextRange(sp.start, sp.length);
      if (sp.start >= e.TextBoxStart) {
        EXPECT_LE(sp.start + sp.length, e.TextBoxEnd);
      }
    }
    // The tail text keeps the colour it was written in (the box's blue).
    const size_t tailPos = ToRichChars(t.substr(0, tail)).size();
    for (size_t i = tailPos; i < doc.Length(); ++i) ASSERT_EQ(doc.AttrAt(i).colour, kBlue) << i;
  }
}

TEST_F(TextTest, TailTextIsOneEntryAfterTheChart) {
  WriteFileBytes(e.EndInfoFile, Utf8ToGbkLossy("第一行\r\n第二行\r\n\r\n"));
  TPanSetting s = Defaults();
  s.endinfo = 1;
  std::string t = Cast(Info(kFamilyShi, 2024, 3, 15, 10, 30), s);
  EXPECT_TRUE(t.ends_with("----\n\n\n第一行\n第二行\n\n\n")) << t;
  // Three lines: two breaks, the lines with a break after each, then the
  // entry's own break.
  WriteFileBytes(e.EndInfoFile, "a\r\nb\nc");
  t = Cast(Info(kFamilyRi, 2024, 3, 15, 10, 30), s);
  EXPECT_TRUE(t.ends_with("事情。\n\n\na\nb\nc\n\n")) << t;
  // Switched off, or no file: nothing.
  s.endinfo = 0;
  t = Cast(Info(kFamilyRi, 2024, 3, 15, 10, 30), s);
  EXPECT_TRUE(t.ends_with("事情。\n")) << t;
  std::filesystem::remove(e.EndInfoFile);
  s.endinfo = 1;
  t = Cast(Info(kFamilyRi, 2024, 3, 15, 10, 30), s);
  EXPECT_TRUE(t.ends_with("事情。\n")) << t;
}

// The tail is read in pieces; what goes in is the file decoded whole, at
// every place a piece may end: inside a pair of bytes, after a lone lead
// byte, between CR and LF.
TEST_F(TextTest, TailTextReadInPiecesIsTheWholeFileDecoded) {
  std::mt19937 rng(20261217);
  const char* const kUnits[] = {"\xBC\xD7", "\xD2\xD2", "\x81", "\xFF", "\x80", "\xB0\x20", "a", "\r",
                                "\n",       "\r\n"};
  std::string gbk;
  while (gbk.size() < 300000) {
    // Long runs of two-byte characters, so that pieces end inside them.
    const int u = std::uniform_int_distribution<int>(0, 99)(rng);
    gbk += kUnits[u < 90 ? u % 2 : 2 + (u - 90) % 8];
  }
  gbk += "\xBC";  // a lead byte at the very end
  WriteFileBytes(e.EndInfoFile, gbk);
  TPanSetting s = Defaults();
  s.endinfo = 1;
  const std::string t = Cast(Info(kFamilyShi, 2024, 3, 15, 10, 30), s);
  RichDocument whole;
  whole.Append(GbkToUtf8(gbk));
  whole.Append("\r\n\r\n");
  const std::string tail = whole.PlainText("\n");
  ASSERT_GT(t.size(), tail.size());
  EXPECT_TRUE(t.ends_with("\n\n\n" + tail));
  EXPECT_FALSE(e.TailLeftOut.any);
}

// Once the chart text is found too long to show, the rest of the tail is
// only counted: the text keeps what was read by then, and the count gives
// the size of the whole.
TEST_F(TextTest, TailTextTooLongIsReadNoFurther) {
  std::string gbk;
  for (int i = 0; i < 200000; ++i) gbk += "\xBC\xD7\xD2\xD2\xB1\xFB\r\n";  // 甲乙丙
  gbk += "abc";  // a last line without its break
  WriteFileBytes(e.EndInfoFile, gbk);
  TPanSetting s = Defaults();
  s.endinfo = 1;
  Cast(Info(kFamilyShi, 2024, 3, 15, 10, 30), s);
  ASSERT_FALSE(e.TailLeftOut.any);
  // Characters without the breaks, and paragraphs.
  auto size = [&](const RtfLeftOut& out) {
    const size_t paragraphs = doc.Paragraphs().size();
    return std::make_pair(doc.Length() - (paragraphs - 1) + out.chars, paragraphs + out.paragraphs);
  };
  const auto wholeSize = size(RtfLeftOut{});
  const size_t wholeLength = doc.Length();

  size_t asked = 0;
  e.TextTooLong = [&](const RichDocument&) {
    ++asked;
    return true;
  };
  Cast(Info(kFamilyShi, 2024, 3, 15, 10, 30), s);
  EXPECT_TRUE(e.TailLeftOut.any);
  EXPECT_LT(doc.Length(), wholeLength / 2);
  EXPECT_EQ(asked, 1u);
  EXPECT_EQ(size(e.TailLeftOut), wholeSize);
  // The next cast starts afresh.
  std::filesystem::remove(e.EndInfoFile);
  Cast(Info(kFamilyShi, 2024, 3, 15, 10, 30), s);
  EXPECT_FALSE(e.TailLeftOut.any);
}

// The chart text is asked about from 64k characters on, and again each time
// it has grown by half since the last ask: what a refusal keeps past the
// length that was too long stays within half again of it (and one piece of
// the file, at most 64 KiB, a character a byte at the most).
TEST_F(TextTest, TailTextIsAskedAboutEachTimeItGrowsByHalf) {
  std::string gbk;
  for (int i = 0; i < 200000; ++i) gbk += "\xBC\xD7\xD2\xD2\xB1\xFB\r\n";  // 甲乙丙
  WriteFileBytes(e.EndInfoFile, gbk);
  TPanSetting s = Defaults();
  s.endinfo = 1;
  std::vector<size_t> asked;  // the text's length at each ask, in characters
  e.TextTooLong = [&](const RichDocument& d) {
    asked.push_back(d.Length());
    return false;
  };
  Cast(Info(kFamilyShi, 2024, 3, 15, 10, 30), s);
  ASSERT_FALSE(e.TailLeftOut.any);
  constexpr size_t kFirst = 1 << 16, kPiece = 1 << 16;
  ASSERT_GE(asked.size(), 3u);
  EXPECT_GE(asked[0], kFirst);
  EXPECT_LT(asked[0], kFirst + kPiece);
  for (size_t i = 1; i < asked.size(); ++i) {
    SCOPED_TRACE("ask " + std::to_string(i));
    EXPECT_GE(asked[i], asked[i - 1] + asked[i - 1] / 2);
    EXPECT_LT(asked[i], asked[i - 1] + asked[i - 1] / 2 + kPiece);
  }
  // Past the last ask the text did not grow by half again.
  EXPECT_LT(doc.Length(), asked.back() + asked.back() / 2 + kPiece);
}

TEST(EndInfoFile, SavesAndLoadsGbkLines) {
  TempDir dir;
  const std::string path = dir.File("EndInfo.txt");
  std::string error;
  ASSERT_TRUE(MKavroEx::SaveEndInfo(path, {"墨衡奇门", "", "第三行"}, error)) << error;
  EXPECT_EQ(ReadFileBytes(path), Utf8ToGbkLossy("墨衡奇门\r\n\r\n第三行\r\n"));
  std::vector<std::string> lines;
  ASSERT_TRUE(MKavroEx::LoadEndInfo(path, lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"墨衡奇门", "", "第三行"}));

  // A character GBK cannot hold, or a folder that is not there: refused,
  // the file as it was.
  EXPECT_FALSE(MKavroEx::SaveEndInfo(path, {"😀"}, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(MKavroEx::SaveEndInfo(dir.File("no/such/EndInfo.txt"), {"x"}, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadFileBytes(path), Utf8ToGbkLossy("墨衡奇门\r\n\r\n第三行\r\n"));
  EXPECT_FALSE(MKavroEx::LoadEndInfo(dir.File("missing.txt"), lines));
  EXPECT_TRUE(lines.empty());
}

}  // namespace
