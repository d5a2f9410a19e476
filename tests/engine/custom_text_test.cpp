// The custom chart text: its box, the aliases of every item, the duty and
// stem switches of a set, the flying stars, the lodged centre and the
// refusals of the custom cast.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/names.h"
#include "engine/castcore.h"
#include "engine/kavrocustom.h"
#include "engine/kvcustomfile.h"
#include "platform/gbk.h"
#include "platform/inifile.h"
#include "testutil.h"

namespace {

TPaiPanInfo Info(int y, int m, int d, int h, int mi, int method = kJuChaiBu) {
  TPaiPanInfo p;
  ZeroRecord(p);
  p.family = kFamilyShi;
  p.year = static_cast<int16_t>(y);
  p.month = static_cast<int16_t>(m);
  p.day = static_cast<int16_t>(d);
  p.hour = static_cast<int16_t>(h);
  p.minute = static_cast<int16_t>(mi);
  p.province = 1;
  p.longitude = 116.4f;
  p.latitude = 39.9f;
  p.birthYear = 1980;
  p.juMethod = static_cast<uint8_t>(method);
  return p;
}

void Alias(char (&field)[kAliasBytes], const char* text) { ASSERT_TRUE(SetCusAlias(field, text)) << text; }

// A set whose aliases are all different: the heaven stems are single
// characters (so they carry the full-width blank), the earth stems "地乙"..
TCusPanRec TestSet() {
  TCusPanRec r;
  std::memset(&r, 0, sizeof r);
  EXPECT_TRUE(SetCusName(r, "测试"));
  const char* yin[8] = {"阴符", "阴蛇", "阴阴", "阴合", "阴虎", "阴玄", "阴地", "阴天"};
  const char* yang[8] = {"阳符", "阳蛇", "阳太", "阳合", "阳勾", "阳雀", "阳地", "阳天"};
  for (int c = 0; c < 8; ++c) {
    Alias(r.yinShen[c], yin[c]);
    Alias(r.yangShen[c], yang[c]);
    Alias(r.doors[c], (std::string(art::MenNames[CusDoorOf(c)]) + "门").c_str());
    Alias(r.gongs[c], art::GongNumNames[CusDoorOf(c)]);
  }
  for (int s = 0; s < 9; ++s) Alias(r.stars[s], (std::string("天") + art::XingNames[s]).c_str());
  for (int c = 0; c < 9; ++c) {
    Alias(r.heavenStems[c], art::GanNames[CusStemOf(c)]);
    Alias(r.earthStems[c], (std::string("地") + art::GanNames[CusStemOf(c)]).c_str());
  }
  Alias(r.dayStem, "日干");
  Alias(r.hourStem, "时干");
  Alias(r.zhiFu, "值符");
  Alias(r.zhiShi, "直使");
  return r;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> v;
  size_t at = 0;
  while (at < text.size()) {
    size_t e = text.find("\r\n", at);
    EXPECT_NE(e, std::string::npos) << "a line without CR LF";
    if (e == std::string::npos) e = text.size();
    v.push_back(text.substr(at, e - at));
    at = e + 2;
  }
  return v;
}

// The three cells of a box line, without their bars.
std::vector<std::string> Cells(const std::string& line) {
  static const std::string bar = "│";
  std::vector<std::string> v;
  size_t at = line.find(bar);
  while (at != std::string::npos) {
    size_t next = line.find(bar, at + bar.size());
    if (next == std::string::npos) break;
    v.push_back(line.substr(at + bar.size(), next - at - bar.size()));
    at = next;
  }
  return v;
}

std::string Heaven(int s) { return std::string(art::GanNames[s]) + "　"; }
std::string Earth(int s) { return std::string("地") + art::GanNames[s]; }
std::string Star(int s) { return std::string("天") + art::XingNames[s]; }
std::string Door(int d) { return std::string(art::MenNames[d]) + "门"; }
std::string Pad(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "　";
  return s;
}

class CustomTextTest : public ::testing::Test {
 protected:
  CustomTextTest() { core.SettingsFile = ini; }
  void Set(const char* key, int v) { ASSERT_TRUE(IniFile(ini).WriteInteger("kavro", key, v)); }
  // Casts and returns the lines; the text must have its 26 lines of 34
  // full-width characters under its title.
  std::vector<std::string> Make(const TPaiPanInfo& info, const TCusPanRec& set) {
    std::string text;
    EXPECT_TRUE(core.MakeCustomPanText(info, set, text)) << core.ErrorText;
    std::vector<std::string> v = Lines(text);
    EXPECT_EQ(v.size(), 26u);
    for (size_t i = 1; i < v.size(); ++i) {
      EXPECT_EQ(Utf8Length(v[i]), 34u) << "line " << i << ": " << v[i];
      EXPECT_EQ(GbkByteLength(v[i]), 68u) << "line " << i;
    }
    v.resize(26);
    return v;
  }
  // Cell c's line l (0 spirits, 1 stars and heaven stems, 2 doors, 3 palaces
  // and earth stems).
  static std::string Cell(const std::vector<std::string>& v, int c, int l) {
    std::vector<std::string> cells = Cells(v[2 + 8 * (c / 3) + 2 * l]);
    return cells.size() == 3 ? cells[c % 3] : "?";
  }

  TempDir dir;
  std::string ini = dir.File("set.ini");
  MKavroCustom core;
  TCusPanRec set = TestSet();
};

TEST_F(CustomTextTest, BoxAndAliasesOfEveryItem) {
  // 2024-01-02 15:00: 乙丑 day, 甲申 hour, 阳遁 冬至 上元 by 拆补.
  const TPaiPanInfo info = Info(2024, 1, 2, 15, 0);
  const std::vector<std::string> v = Make(info, set);
  EXPECT_EQ(v[0], "★测试★");
  EXPECT_EQ(v[1], "┌──────────┬──────────┬──────────┐");
  EXPECT_EQ(v[9], "├──────────┼──────────┼──────────┤");
  EXPECT_EQ(v[25], "└──────────┴──────────┴──────────┘");
  for (int row = 0; row < 3; ++row)
    for (int l = 0; l < 3; ++l)
      EXPECT_EQ(v[3 + 8 * row + 2 * l], "│" + Pad(10) + "│" + Pad(10) + "│" + Pad(10) + "│");

  // The chart is the one a full cast lays out.
  MCastCore full;
  full.SettingsFile = ini;
  full.ReadSetting();
  ASSERT_TRUE(full.Cast(info));
  ASSERT_EQ(core.Pan.yang, 1);
  for (int c = 0; c < 9; ++c) {
    EXPECT_EQ(core.Pan.gong[c].star, full.Pan.gong[c].star);
    EXPECT_EQ(core.Pan.gong[c].heavenStem, full.Pan.gong[c].heavenStem);
    EXPECT_EQ(core.Pan.gong[c].door, full.Pan.gong[c].door);
    EXPECT_EQ(core.Pan.gong[c].spirit, full.Pan.gong[c].spirit);
  }

  const TGongData* g = core.Pan.gong;
  const TGongData& mid = g[4];
  for (int c = 0; c < 9; ++c) {
    if (c == 4) {
      EXPECT_EQ(Cell(v, c, 0), Pad(10));
      EXPECT_EQ(Cell(v, c, 1), Pad(10));
      EXPECT_EQ(Cell(v, c, 2), Pad(10));  // jiugong off
      EXPECT_EQ(Cell(v, c, 3), Pad(9) + art::GanNames[mid.heavenStem]);
      continue;
    }
    // 阳遁 with shen off: the 阴遁 list (白虎, 玄武).
    const char* yin[9] = {"阴符", "阴蛇", "阴阴", "阴合", "", "阴虎", "阴玄", "阴地", "阴天"};
    EXPECT_EQ(Cell(v, c, 0), yin[g[c].spirit] + Pad(8));
    if (g[c].star == 2)
      EXPECT_EQ(Cell(v, c, 1), Star(2) + Star(5) + "　" + Heaven(g[c].heavenStem) + "┄" +
                                   Heaven(mid.heavenStem));
    else
      EXPECT_EQ(Cell(v, c, 1), Star(g[c].star) + "　" + Heaven(g[c].heavenStem) + Pad(5));
    EXPECT_EQ(Cell(v, c, 2), Door(g[c].door) + Pad(8));
    const std::string gong = art::GongNumNames[art::GridToGongIdx[c]];
    if (g[c].home == 2)
      EXPECT_EQ(Cell(v, c, 3), gong + "　" + Earth(g[c].earthStem) + "┄" + Earth(mid.earthStem) + Pad(2));
    else
      EXPECT_EQ(Cell(v, c, 3), gong + "　" + Earth(g[c].earthStem) + Pad(5));
  }
}

TEST_F(CustomTextTest, SpiritListFollowsShenOnYangCharts) {
  const TPaiPanInfo info = Info(2024, 1, 2, 15, 0);  // 阳遁
  auto spirits = [&](const std::vector<std::string>& v) {
    std::string s;
    for (int c = 0; c < 9; ++c)
      if (c != 4) s += Cell(v, c, 0).substr(0, 6);
    return s;
  };
  std::string off = spirits(Make(info, set));
  EXPECT_NE(off.find("阴虎"), std::string::npos);
  EXPECT_EQ(off.find("阳"), std::string::npos);
  Set("shen", 1);
  std::string on = spirits(Make(info, set));
  EXPECT_NE(on.find("阳勾"), std::string::npos);
  EXPECT_EQ(on.find("阴"), std::string::npos);

  // A 阴遁 chart keeps the 阴遁 list with shen on.
  const TPaiPanInfo yin = Info(2024, 7, 2, 15, 0);
  std::string s = spirits(Make(yin, set));
  ASSERT_EQ(core.Pan.yang, 0);
  EXPECT_EQ(s.find("阳"), std::string::npos);
}

TEST_F(CustomTextTest, DutyStarAndDoorAliases) {
  const TPaiPanInfo info = Info(2024, 1, 2, 15, 0);
  set.zhiFuOn = 1;
  set.zhiShiOn = 1;
  const std::vector<std::string> v = Make(info, set);
  int stars = 0, doors = 0;
  for (int c = 0; c < 9; ++c) {
    if (c == 4) continue;
    const std::string line = Cell(v, c, 1);
    const bool duty = core.Pan.gong[c].star == core.Pan.zhiFuStar ||
                      (core.Pan.gong[c].star == 2 && core.Pan.zhiFuStar == 5);
    EXPECT_EQ(line.find("值符") != std::string::npos, duty) << line;
    EXPECT_EQ(line.find(Star(core.Pan.zhiFuStar)), std::string::npos) << line;
    stars += duty;
    const bool door = core.Pan.gong[c].door == core.Pan.zhiShiDoor;
    EXPECT_EQ(Cell(v, c, 2).substr(0, 6), door ? "直使" : Door(core.Pan.gong[c].door));
    doors += door;
  }
  EXPECT_EQ(stars, 1);
  EXPECT_EQ(doors, 1);

  // Switched off, the star's own alias stands.
  set.zhiFuOn = 0;
  for (const std::string& l : Make(info, set)) EXPECT_EQ(l.find("值符"), std::string::npos);
}

TEST_F(CustomTextTest, DayAndHourStemAliasesByTheirFlags) {
  // 2024-01-02 17:00: 乙丑 day, 乙酉 hour, so the day and hour stems agree.
  const TPaiPanInfo same = Info(2024, 1, 2, 17, 0);
  auto count = [](const std::vector<std::string>& v, int line, const std::string& what) {
    int n = 0;
    for (int c = 0; c < 9; ++c) {
      const std::string cell = Cell(v, c, line);
      for (size_t at = cell.find(what); at != std::string::npos; at = cell.find(what, at + 1)) ++n;
    }
    return n;
  };
  std::vector<std::string> v = Make(same, set);
  ASSERT_EQ(art::StemOf(core.Pan.pillars[2]), 2);  // 乙
  ASSERT_EQ(art::StemOf(core.Pan.pillars[3]), 2);
  const int heavenYi = count(v, 1, "乙　");
  const int earthYi = count(v, 3, "地乙");
  ASSERT_GT(heavenYi, 0);
  ASSERT_GT(earthYi, 0);
  EXPECT_EQ(count(v, 1, "日干") + count(v, 3, "日干"), 0);

  set.dayStemOnHeaven = 1;
  v = Make(same, set);
  EXPECT_EQ(count(v, 1, "日干"), heavenYi);
  EXPECT_EQ(count(v, 1, "乙　"), 0);
  EXPECT_EQ(count(v, 3, "日干"), 0);  // the earth plate keeps its own
  EXPECT_EQ(count(v, 3, "地乙"), earthYi);

  // Both flags on a shared stem: the hour's alias.
  set.hourStemOnHeaven = 1;
  set.dayStemOnEarth = 1;
  v = Make(same, set);
  EXPECT_EQ(count(v, 1, "时干"), heavenYi);
  EXPECT_EQ(count(v, 1, "日干"), 0);
  EXPECT_EQ(count(v, 3, "日干"), earthYi);

  // 15:00 of that day is a 甲申 hour: only the day's 乙 is replaced.
  const TCusPanRec plain = TestSet();
  v = Make(Info(2024, 1, 2, 15, 0), plain);
  const int heavenYi15 = count(v, 1, "乙　"), earthYi15 = count(v, 3, "地乙");
  v = Make(Info(2024, 1, 2, 15, 0), set);
  EXPECT_EQ(count(v, 1, "时干"), 0);
  EXPECT_EQ(count(v, 1, "日干"), heavenYi15);
  EXPECT_EQ(count(v, 3, "日干"), earthYi15);
  EXPECT_GT(heavenYi15 + earthYi15, 0);
}

TEST_F(CustomTextTest, NineFlyingStarsOnlyWithJiugong) {
  const TPaiPanInfo info = Info(2024, 1, 2, 15, 0);
  Set("jiugong", 1);
  std::vector<std::string> v = Make(info, set);
  const int n = core.NineStar[3][0], d = core.NineStar[3][1];
  EXPECT_EQ(Cell(v, 4, 2), Pad(2) + art::FullWidthDigits[n] + Pad(7));
  for (int c = 0; c < 9; ++c) {
    if (c == 4) continue;
    // The hour's star in the centre flies through the palaces 5 6 7 8 9 1 2 3 4.
    const int star = art::Mod(n + d * (art::GridToGongNum[c] - 5), 9);
    EXPECT_EQ(Cell(v, c, 2), Door(core.Pan.gong[c].door) + Pad(2) + art::FullWidthDigits[star] + Pad(5));
  }
  Set("jiugong", 0);
  v = Make(info, set);
  for (int c = 0; c < 9; ++c)
    for (const char* digit : art::FullWidthDigits) EXPECT_EQ(Cell(v, c, 2).find(digit), std::string::npos);
}

TEST_F(CustomTextTest, TheCentreIsShownWithTheLodgingPalace) {
  // 阳遁 with 阳艮阴坤: 禽 and the centre's stems go with 艮 and its star 任.
  Set("iWuJi", 1);
  const TPaiPanInfo info = Info(2024, 1, 2, 15, 0);
  const std::vector<std::string> v = Make(info, set);
  ASSERT_EQ(core.Pan.jiGong, 8);
  const TGongData& mid = core.Pan.gong[4];
  for (int c = 0; c < 9; ++c) {
    if (c == 4) continue;
    const TGongData& g = core.Pan.gong[c];
    const bool carries = g.star == 8;
    EXPECT_EQ(Cell(v, c, 1).find("┄") != std::string::npos, carries);
    if (carries) {
      EXPECT_EQ(Cell(v, c, 1), Star(8) + Star(5) + "　" + Heaven(g.heavenStem) + "┄" + Heaven(mid.heavenStem));
    }
    const bool holds = g.home == 8;
    EXPECT_EQ(Cell(v, c, 3).find("┄") != std::string::npos, holds);
    if (holds) {
      EXPECT_EQ(Cell(v, c, 3), "艮８　" + Earth(g.earthStem) + "┄" + Earth(mid.earthStem) + Pad(2));
    }
  }
}

TEST_F(CustomTextTest, RefusalsLeaveTheTextAsItWas) {
  struct Case {
    const char* what;
    TPaiPanInfo info;
    const char* error;
  };
  TPaiPanInfo manual = Info(2024, 1, 2, 15, 0);
  manual.family = kFamilyManual;
  manual.manualJu = 13;
  TPaiPanInfo ke = Info(2024, 1, 2, 15, 0);
  ke.family = kFamilyKe;
  TPaiPanInfo fei = Info(2024, 1, 2, 15, 0);
  fei.zhuanFei = kPlateFei;
  TPaiPanInfo badDate = manual;  // the date is named before the family
  badDate.year = 2023;
  badDate.month = 2;
  badDate.day = 29;
  const Case cases[] = {
      {"manual", manual, "只有时家转盘才能显示自定义奇门盘!"},
      {"ke", ke, "只有时家转盘才能显示自定义奇门盘!"},
      {"flying plate", fei, "只有时家转盘才能显示自定义奇门盘!"},
      {"no such date", badDate, "不存在这个日期"},
      {"置闰 2051", Info(2051, 3, 1, 12, 0, kJuZhiRun), "置闰法起局只能用于1900-2050年。"},
      {"置闰 1899", Info(1899, 12, 31, 12, 0, kJuZhiRun), "置闰法起局只能用于1900-2050年。"},
  };
  for (const Case& k : cases) {
    std::string text = "before";
    EXPECT_FALSE(core.MakeCustomPanText(k.info, set, text)) << k.what;
    EXPECT_EQ(core.ErrorText, k.error) << k.what;
    EXPECT_EQ(text, "before") << k.what;
  }
  // The main cast takes the 置闰 chart of 2051; the custom one the years
  // 1900 and 2050.
  MCastCore full;
  full.SettingsFile = ini;
  EXPECT_TRUE(full.Cast(Info(2051, 3, 1, 12, 0, kJuZhiRun))) << full.ErrorText;
  Make(Info(2050, 12, 31, 12, 0, kJuZhiRun), set);
  Make(Info(1900, 1, 1, 12, 0, kJuZhiRun), set);
  Make(Info(2024, 1, 2, 15, 0, kJuMaoShan), set);
}

}  // namespace
