// The chart session alone, without Qt: a cast stands for the record until
// the record is read again or refused, and the picture engine is made once.
#include <gtest/gtest.h>

#include "app/chartsession.h"
#include "common/appdir.h"
#include "engine/kavroex.h"
#include "engine/text_fixture.h"
#include "platform/richdocument.h"
#include "testutil.h"

namespace {

// An hour chart of 2024-03-15 10:30 at Beijing.
void HourChart(TRecordData& r) {
  r.Reset();
  r.Pan() = texttest::Info(kFamilyShi, 2024, 3, 15, 10, 30);
}

TEST(ChartSession, ACastStandsForItsRecordUntilARefusalOrAForget) {
  TempDir dir;
  SetAppDir(dir.path());
  TChartSession session(dir.path() + "/");
  HourChart(session.CurRecord());
  // No engine before the window's first showing: nothing is cast, and
  // nothing is said.
  EXPECT_FALSE(session.Cast("宋体", 12, nullptr));
  EXPECT_FALSE(session.PanValid());
  EXPECT_EQ(session.ErrorText(), "");

  session.MakeEngine();
  MKavroEx* engine = session.KavroEx();
  ASSERT_NE(engine, nullptr);
  session.MakeEngine();
  EXPECT_EQ(session.KavroEx(), engine);  // made once

  ASSERT_TRUE(session.Cast("宋体", 14, nullptr)) << session.ErrorText();
  EXPECT_TRUE(session.PanValid());
  EXPECT_EQ(session.ChartDoc().DefaultSize(), 14);
  EXPECT_NE(session.ChartDoc().PlainText("\n").find("张三"), std::string::npos);

  // A record the engine refuses leaves no chart standing for it.
  session.CurRecord().month = 13;
  EXPECT_FALSE(session.Cast("宋体", 14, nullptr));
  EXPECT_FALSE(session.PanValid());
  EXPECT_NE(session.ErrorText(), "");

  HourChart(session.CurRecord());
  ASSERT_TRUE(session.Cast("宋体", 14, nullptr)) << session.ErrorText();
  session.ForgetCast();
  EXPECT_FALSE(session.PanValid());
}

}  // namespace
