// The engine's judgement steps on real casts: scores stored by cell, the
// verdict, readings and reference text in the chart text, the picture-click
// explanation and the hand-over to the matter guides.
#include <gtest/gtest.h>

#include "common/appdir.h"
#include "engine/judge.h"
#include "engine/kavroduan.h"
#include "engine/kavroex.h"
#include "engine/longtext.h"
#include "judge_fixture.h"
#include "platform/richdocument.h"
#include "testutil.h"

namespace {

class KavroJudgeTest : public ::testing::Test {
 protected:
  KavroJudgeTest() : texts(tagged.Table()), engine(doc) {
    // No dat/set.ini: every setting at its default (baojian on, centre in 坤).
    SetAppDir(dir.path());
    engine.SetLongTexts(&texts);
  }

  TPaiPanInfo Moment(int y, int mo, int d, int h, int mi, uint8_t family) {
    TPaiPanInfo info;
    ZeroRecord(info);
    info.family = family;
    info.year = static_cast<int16_t>(y);
    info.month = static_cast<int16_t>(mo);
    info.day = static_cast<int16_t>(d);
    info.hour = static_cast<int16_t>(h);
    info.minute = static_cast<int16_t>(mi);
    info.province = 34;
    info.longitude = 120;
    info.latitude = 30;
    info.birthYear = 1980;
    return info;
  }
  // 阳遁一局 at 2024-01-01 00:30: 甲子 day, 甲子 hour.
  void CastManualYangOne() {
    TPaiPanInfo info = Moment(2024, 1, 1, 0, 30, kFamilyManual);
    info.manualJu = 11;
    ASSERT_TRUE(engine.PaiPan(&info)) << engine.ErrorText;
  }
  std::vector<int> Ids(int home) const {
    const TGongScore& s = engine.GongScore[art::GongIdxToGrid[home]];
    return std::vector<int>(s.ids, s.ids + s.count);
  }

  TempDir dir;
  fixture::TaggedTable tagged;
  LongTexts texts;
  RichDocument doc;
  MKavroEx engine;
};

}  // namespace

TEST_F(KavroJudgeTest, ManualYangOneJiaZiHour) {
  CastManualYangOne();
  ASSERT_EQ(engine.Pan.fuFanYin, 1);
  EXPECT_EQ(Ids(1), (std::vector<int>{10020, 10021, 10022}));
  EXPECT_EQ(Ids(2), (std::vector<int>{10015}));
  EXPECT_EQ(engine.GongScore[art::GongIdxToGrid[1]].score, -8);
  EXPECT_EQ(engine.GongScore[art::GongIdxToGrid[2]].score, -9);

  const std::string text = doc.PlainText();
  const size_t verdict = text.find("※综合分析整个遁甲盘");
  ASSERT_NE(verdict, std::string::npos);
  EXPECT_NE(text.find("凶格：六仪击刑(2宫),", verdict), std::string::npos);
  EXPECT_NE(text.find("九星伏吟(1宫),直符伏吟(1宫),八门伏吟(1宫),"), std::string::npos);
  // Readings by palace number after the lists, then the reference text of
  // 甲己 days, 子 hour, 阳遁一局 (k = 9).
  size_t at = verdict;
  for (const char* title : {"[坎宫-正北方]", "[坤宫-西南方]", "[震宫-正东方]", "[巽宫-东南方]", "[乾宫-西北方]",
                            "[兑宫-正西方]", "[艮宫-东北方]", "[离宫-正南方]"}) {
    size_t next = text.find(title, at);
    ASSERT_NE(next, std::string::npos) << title;
    at = next;
  }
  EXPECT_NE(text.find("御定奇门宝鉴：\r\n〈118〉〈119〉\r\n", at), std::string::npos);
  const RichAttr last = doc.AttrAt(doc.Length() - 1);
  EXPECT_EQ(last.colour, judge::kBlue);
  EXPECT_TRUE(last.bold);
  EXPECT_EQ(last.size, doc.DefaultSize() + 1);
  // The verdict line is green.
  EXPECT_EQ(doc.AttrAt(doc.Find("※综合", 0)).colour, judge::kGreen);
}

TEST_F(KavroJudgeTest, PictureClickExplanations) {
  CastManualYangOne();
  std::string out;
  engine.GetGongJieShi(4, out);
  EXPECT_EQ(out, "御定奇门宝鉴：\r\n〈118〉〈119〉");
  EXPECT_EQ(engine.GetBaoJian(), out);
  engine.GetGongJieShi(art::GongIdxToGrid[1], out);
  EXPECT_EQ(out.rfind("[坎宫-正北方]\r\n◎〈2701〉\r\n\r\n状态：旺2811。", 0), 0u) << out;
  EXPECT_NE(out.find("动应：〈3500〉"), std::string::npos);  // 天蓬 at 子

  // A day chart has no judgement; the centre still gives the reference text.
  TPaiPanInfo day = Moment(2024, 1, 1, 12, 0, kFamilyRi);
  ASSERT_TRUE(engine.PaiPan(&day)) << engine.ErrorText;
  engine.GetGongJieShi(art::GongIdxToGrid[1], out);
  EXPECT_EQ(out, "当前奇门盘没有八宫解释！");
  engine.GetGongJieShi(4, out);
  EXPECT_EQ(out.rfind("御定奇门宝鉴：\r\n", 0), 0u);
}

TEST_F(KavroJudgeTest, KeChartReadsHourAndKePillarsForTheReferenceText) {
  // 2023-12-31 23:25: 甲子 hour, 丙寅 ke; 张氏分家 gives 阳遁一局 for a 子 hour.
  TPaiPanInfo info = Moment(2023, 12, 31, 23, 25, kFamilyKe);
  ASSERT_TRUE(engine.PaiPan(&info)) << engine.ErrorText;
  ASSERT_EQ(engine.Pan.pillars[3], 1);
  ASSERT_EQ(engine.Pan.pillars[4], 3);
  ASSERT_EQ(engine.Pan.yang, 1);
  ASSERT_EQ(engine.Pan.ju, 1);
  // Group 甲己, branch 寅: k = 2 * 18 + 9.
  EXPECT_EQ(engine.GetBaoJian(), "御定奇门宝鉴：\r\n〈190〉〈191〉");
}

TEST_F(KavroJudgeTest, YearChartLodgesInKunAndClosesWithItsNote) {
  TPaiPanInfo info = Moment(2024, 6, 1, 12, 0, kFamilyNian);
  ASSERT_TRUE(engine.PaiPan(&info)) << engine.ErrorText;
  ASSERT_EQ(engine.Pan.jiGong, 0);
  EXPECT_NE(engine.GongScore[0].count, -1);
  const std::string text = doc.PlainText();
  EXPECT_NE(text.find("※综合分析整个遁甲盘"), std::string::npos);
  EXPECT_EQ(text.find("五不遇时"), std::string::npos);
  EXPECT_EQ(text.find("御定奇门宝鉴"), std::string::npos);
  EXPECT_NE(text.find("注：年家奇门主要是应用于国家大事和年内吉凶的预测。"), std::string::npos);
  // The palace holding 芮 reads the lodged 禽 as well (no responses here).
  int ruiCell = -1;
  for (int c = 0; c < 9; ++c)
    if (c != 4 && engine.Pan.gong[c].star == 2) ruiCell = c;
  ASSERT_GE(ruiCell, 0);
  std::string out;
  engine.GetGongJieShi(ruiCell, out);
  EXPECT_NE(out.find("☆〈2715〉"), std::string::npos) << out;
  EXPECT_EQ(out.find("动应："), std::string::npos);
}

TEST_F(KavroJudgeTest, CopyToDuanHandsOverTheChart) {
  MKavroDuan duan(dir.File("syscus.dat"), &texts);
  TPaiPanInfo fei = Moment(2024, 1, 1, 12, 0, kFamilyShi);
  fei.zhuanFei = kPlateFei;
  ASSERT_TRUE(engine.PaiPan(&fei)) << engine.ErrorText;
  engine.CopyToDuan(duan);
  std::string out;
  EXPECT_FALSE(duan.DuanQiuCai(out));
  CastManualYangOne();
  engine.CopyToDuan(duan);
  EXPECT_EQ(duan.PanInfo.family, kFamilyShi);
  EXPECT_TRUE(duan.DuanQiuCai(out));
  EXPECT_EQ(out, "〈3100〉〈3101〉");
}
