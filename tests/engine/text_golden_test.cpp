// Golden chart texts: the plain text and the attribute runs of a few
// telling charts, one of each family and plate. KAVRO_UPDATE_GOLDEN=1
// rewrites the files (read every change before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine/text_fixture.h"
#include "testutil.h"

using namespace texttest;

namespace {

struct GoldenCase {
  const char* name;
  std::function<void(TPaiPanInfo&, TPanSetting&)> set;
};

const GoldenCase kCases[] = {
    // Rotating plate with the border: 天三门 and 地四户, 暗干, 芮禽 lodged in 坤.
    {"zhuan_border", [](TPaiPanInfo&, TPanSetting&) {}},
    // 2 BC in true solar time: years shown one lower, a typed BC birth year,
    // longitude and latitude, and 乾 void and horse at once ("○◇").
    {"zhuan_bc_void_horse",
     [](TPaiPanInfo& p, TPanSetting& s) {
       p.year = -1;
       p.birthYear = -5;
       s.idate = 1;
     }},
    // A manual chart from a leap lunar month at 23:30 (the next day's
    // lunar date), local mean time, lodged in 艮 (任禽).
    {"manual_leap_lodged_gen",
     [](TPaiPanInfo& p, TPanSetting& s) {
       p.family = kFamilyManual;
       p.manualJu = 13;
       p.lunar = 1;
       p.leap = 1;
       p.year = 2023;
       p.month = 2;
       p.day = 10;
       p.hour = 23;
       s.idate = 2;
       s.iWuJi = 1;
     }},
    // 刻家 (拆补刻家) without the border and 暗干, with the nine stars, the
    // earth spirits and the 勾陈/朱雀 names of a 阳遁 chart.
    {"ke_plain_jiugong",
     [](TPaiPanInfo& p, TPanSetting& s) {
       p.family = kFamilyKe;
       s.kejia = 1;
       s.bTianDi = 0;
       s.angan = 0;
       s.jiugong = 1;
       s.dishen = 1;
       s.shen = 1;
     }},
    // Flying plate by 茅山 with the nine stars (the door lines lose "门").
    {"fei_maoshan_jiugong",
     [](TPaiPanInfo& p, TPanSetting& s) {
       p.zhuanFei = kPlateFei;
       p.juMethod = kJuMaoShan;
       s.jiugong = 1;
     }},
    {"year", [](TPaiPanInfo& p, TPanSetting&) { p.family = kFamilyNian; }},
    {"month_jiugong_dishen",
     [](TPaiPanInfo& p, TPanSetting& s) {
       p.family = kFamilyYue;
       s.jiugong = 1;
       s.dishen = 1;
     }},
    // A 子 day with the nine stars.
    {"day_zi",
     [](TPaiPanInfo& p, TPanSetting& s) {
       p.family = kFamilyRi;
       p.day = 13;
       s.jiugong = 1;
     }},
    // 1 January 4713 BC lies before the 冬至 named after the year before
    // (the Julian calendar has drifted): the day chart is 阴遁 like the hour
    // chart of that moment, 太乙 in 兑 and the doors counter-clockwise from
    // 离; the hour star counts backward.
    {"day_ancient_yin",
     [](TPaiPanInfo& p, TPanSetting&) {
       p.family = kFamilyRi;
       p.year = -4712;
       p.month = 1;
       p.day = 1;
       p.hour = 12;
       p.minute = 0;
     }},
    // The last hour of 4714 BC belongs to 1 January 4713 BC, the first chart
    // day: the clock date stays in the year before, the lunar date and the
    // day pillar are the first day's.
    {"zhuan_before_first_day",
     [](TPaiPanInfo& p, TPanSetting&) {
       p.year = -4713;
       p.month = 12;
       p.day = 31;
       p.hour = 23;
       p.minute = 30;
     }},
    // A 子 hour: 甲 in 坎, 休 starting in 坤.
    {"xiao_zi_hour",
     [](TPaiPanInfo& p, TPanSetting&) {
       p.family = kFamilyFeiXiao;
       p.hour = 0;
     }},
};

class GoldenText : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenText, MatchesItsFile) {
  const GoldenCase& c = GetParam();
  TPaiPanInfo info = Info(kFamilyShi, 2024, 3, 15, 10, 30);
  TPanSetting setting = Defaults();
  c.set(info, setting);
  RichDocument doc;
  MKavroEx e(doc);
  e.EndInfoFile = "/nonexistent/EndInfo.txt";
  ASSERT_TRUE(CastText(e, info, setting)) << e.ErrorText;
  const std::string got = Dump(doc);
  const std::string path = SourceDir() + "/tests/engine/golden/text_" + c.name + ".txt";
  if (const char* u = std::getenv("KAVRO_UPDATE_GOLDEN"); u && *u == '1') {
    WriteFileBytes(path, got);
    GTEST_SKIP() << "rewrote " << path;
  }
  const std::string want = ReadFileBytes(path);
  ASSERT_FALSE(want.empty()) << "missing " << path;
  EXPECT_EQ(got, want) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Charts, GoldenText, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& i) { return std::string(i.param.name); });

}  // namespace
