// The chart text through the whole cast (MKavroEx::PaiPan): the tail text
// after the judgement and the reference text, the red marks inside the box.
#include <gtest/gtest.h>

#include "common/appdir.h"
#include "engine/text_fixture.h"
#include "platform/inifile.h"
#include "testutil.h"

using namespace texttest;

namespace {

// Every star and door name the marks look for, twice over.
constexpr const char* kTail = "天英天蓬天芮天冲天辅天禽天心天柱天任芮禽任禽\r\n休门生门伤门杜门景门死门惊门开门";

class TextPaiPanTest : public ::testing::Test {
 protected:
  TextPaiPanTest() : e(doc) {
    SetAppDir(dir.path());
    e.SettingsFile = dir.File("set.ini");
    e.EndInfoFile = dir.File("EndInfo.txt");
    WriteFileBytes(e.EndInfoFile, Utf8ToGbkLossy(kTail));
    IniFile(e.SettingsFile).WriteBool("kavro", "endinfo", true);
  }

  // Checks a cast's text: the tail text closes it after an empty line and
  // keeps the attributes it was written with; red marks lie in the box.
  void CheckCast(const TPaiPanInfo& info) {
    ASSERT_TRUE(e.PaiPan(&info)) << e.ErrorText;
    const std::string text = doc.PlainText("\n");
    const std::string tail = std::string("\n\n") + "天英天蓬天芮天冲天辅天禽天心天柱天任芮禽任禽\n" +
                             "休门生门伤门杜门景门死门惊门开门\n\n";
    ASSERT_TRUE(text.ends_with(tail)) << text.substr(text.size() > 400 ? text.size() - 400 : 0);
    const size_t tailStart = doc.Length() - ToRichChars(tail).size() + 1;
    const RichAttr before = doc.AttrAt(tailStart - 1);
    for (size_t i = tailStart; i < doc.Length(); ++i) ASSERT_EQ(doc.AttrAt(i), before) << i;
    ASSERT_GT(e.TextBoxEnd, e.TextBoxStart);
    EXPECT_FALSE(RedRuns(doc, e.TextBoxStart, e.TextBoxEnd).empty());
    // Nothing in the box is red but the marks (a name of one or two
    // characters each).
    for (const std::string& r : RedRuns(doc, e.TextBoxStart, e.TextBoxEnd)) EXPECT_LE(ToRichChars(r).size(), 2u) << r;
  }

  TempDir dir;
  RichDocument doc;
  MKavroEx e;
};

TEST_F(TextPaiPanTest, TailTextFollowsJudgementAndReferenceText) {
  TPaiPanInfo info = Info(kFamilyShi, 2024, 3, 15, 10, 30);
  CheckCast(info);
  // The judgement and the reference text stand between the box and the tail.
  const std::string afterBox = doc.TextRange(e.TextBoxEnd, doc.Length() - e.TextBoxEnd, "\n");
  EXPECT_GT(ToRichChars(afterBox).size(), 300u) << afterBox;
  EXPECT_EQ(RedRuns(doc, e.TextBoxStart, e.TextBoxEnd), (std::vector<std::string>{"景门", "天英"}));

  for (int family : {kFamilyNian, kFamilyYue, kFamilyRi, kFamilyFeiXiao, kFamilyKe}) {
    info.family = static_cast<uint8_t>(family);
    CheckCast(info);
  }
  info.family = kFamilyShi;
  info.zhuanFei = kPlateFei;
  CheckCast(info);
}

TEST_F(TextPaiPanTest, RefusedCastKeepsThePreviousText) {
  TPaiPanInfo info = Info(kFamilyShi, 2024, 3, 15, 10, 30);
  ASSERT_TRUE(e.PaiPan(&info));
  const RichDocument before = doc;
  const size_t start = e.TextBoxStart, end = e.TextBoxEnd;
  info.month = 2;
  info.day = 30;
  EXPECT_FALSE(e.PaiPan(&info));
  EXPECT_TRUE(doc == before);
  EXPECT_EQ(e.TextBoxStart, start);
  EXPECT_EQ(e.TextBoxEnd, end);
}

}  // namespace
