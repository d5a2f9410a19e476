#include "common/pansetting.h"

#include <gtest/gtest.h>

#include "platform/inifile.h"
#include "testutil.h"

TEST(PanSetting, NoFileGivesTheDefaults) {
  TempDir dir;
  TPanSetting s;
  ZeroRecord(s);
  s.siHai = 1;
  ReadPanSetting(dir.File("set.ini"), s);
  EXPECT_EQ(s.shen, 0);
  EXPECT_EQ(s.tianyi, 0);
  EXPECT_EQ(s.jiugong, 0);
  EXPECT_EQ(s.idate, 0);
  EXPECT_EQ(s.endinfo, 0);
  EXPECT_EQ(s.ileft, 0);
  EXPECT_EQ(s.baojian, 1);
  EXPECT_EQ(s.angan, 1);
  EXPECT_EQ(s.selyue, 0);
  EXPECT_EQ(s.kejia, 0);
  EXPECT_EQ(s.dishen, 0);
  EXPECT_EQ(s.iDiHu, 0);
  EXPECT_EQ(s.bTianDi, 1);
  EXPECT_EQ(s.iYueJiang, 0);
  EXPECT_EQ(s.Dao12, 0);
  EXPECT_EQ(s.iWuJi, 0);
  EXPECT_EQ(s.bWordTilt, 0);
  EXPECT_EQ(s.bPreSymbol, 1);
  EXPECT_EQ(s.bExplainNeutral, 1);
  EXPECT_EQ(s.bExplainGood, 1);
  EXPECT_EQ(s.bExplainBad, 1);
  EXPECT_EQ(s.siHai, 1);  // picture switches are not the file's
  EXPECT_EQ(ReadChartFontSize(IniFile(dir.File("set.ini"))), 14);
}

TEST(PanSetting, ReadsValuesAndRefusesOutOfRange) {
  TempDir dir;
  const std::string path = dir.File("set.ini");
  WriteFileBytes(path,
                 "[kavro]\r\nshen=1\r\ntianyi=1\r\nidate=2\r\nileft=40\r\nangan=2\r\niWuJi=2\r\n"
                 "iDiHu=2\r\nbaojian=0\r\nDAO12=5\r\n[set]\r\nbExplainBad=0\r\n[chart]\r\nfontSize=20\r\n");
  TPanSetting s{};
  ReadPanSetting(path, s);
  EXPECT_EQ(s.shen, 1);
  EXPECT_EQ(s.tianyi, 1);
  EXPECT_EQ(s.idate, 2);
  EXPECT_EQ(s.ileft, 40);
  EXPECT_EQ(s.angan, 2);
  EXPECT_EQ(s.iWuJi, 2);
  EXPECT_EQ(s.iDiHu, 2);
  EXPECT_EQ(s.baojian, 0);
  EXPECT_EQ(s.Dao12, 1);  // any non-zero number is on
  EXPECT_EQ(s.bExplainBad, 0);
  EXPECT_EQ(ReadChartFontSize(IniFile(path)), 20);

  // Hand-edited values outside their ranges read as the defaults.
  WriteFileBytes(path,
                 "[kavro]\r\nshen=2\r\ntianyi=-1\r\nidate=3\r\nileft=1000\r\nangan=9\r\niWuJi=3\r\n"
                 "iDiHu=-2\r\nselyue=x\r\nkejia=7\r\niYueJiang=2\r\n[chart]\r\nfontSize=400\r\n");
  ReadPanSetting(path, s);
  EXPECT_EQ(s.shen, 0);
  EXPECT_EQ(s.tianyi, 0);
  EXPECT_EQ(s.idate, 0);
  EXPECT_EQ(s.ileft, 0);
  EXPECT_EQ(s.angan, 1);
  EXPECT_EQ(s.iWuJi, 0);
  EXPECT_EQ(s.iDiHu, 0);
  EXPECT_EQ(s.selyue, 0);
  EXPECT_EQ(s.kejia, 0);
  EXPECT_EQ(s.iYueJiang, 0);
  EXPECT_EQ(ReadChartFontSize(IniFile(path)), 25);
  WriteFileBytes(path, "[chart]\r\nfontSize=0\r\n");
  EXPECT_EQ(ReadChartFontSize(IniFile(path)), 9);
}

TEST(PanSetting, ChangingTheFileBetweenReadsTakesEffect) {
  TempDir dir;
  const std::string path = dir.File("set.ini");
  TPanSetting s{};
  ReadPanSetting(path, s);
  EXPECT_EQ(s.iWuJi, 0);
  IniFile(path).WriteInteger("kavro", "iWuJi", 1);
  ReadPanSetting(path, s);
  EXPECT_EQ(s.iWuJi, 1);
}
