#include "analysis/explainfilter.h"

#include <gtest/gtest.h>

namespace {

TPanSetting Switches(int mark, int neutral, int good, int bad) {
  TPanSetting s{};
  s.bPreSymbol = static_cast<uint8_t>(mark);
  s.bExplainNeutral = static_cast<uint8_t>(neutral);
  s.bExplainGood = static_cast<uint8_t>(good);
  s.bExplainBad = static_cast<uint8_t>(bad);
  return s;
}

struct Case {
  const char* what;
  TPanSetting setting;
  const char* expected;
};

// Each case adds, in this order: bad "B1", neutral "N1", good "G1", neutral "N2".
TEST(ExplainFilter, KindsSwitchesAndMarks) {
  const Case cases[] = {
      {"all on: by kind, then by order of adding", Switches(1, 1, 1, 1),
       "　●N1\r\n\r\n　●N2\r\n\r\n　★G1\r\n\r\n　☆B1\r\n\r\n"},
      {"no marks", Switches(0, 1, 1, 1), "　N1\r\n\r\n　N2\r\n\r\n　G1\r\n\r\n　B1\r\n\r\n"},
      {"good off", Switches(1, 1, 0, 1), "　●N1\r\n\r\n　●N2\r\n\r\n　☆B1\r\n\r\n"},
      {"neutral off", Switches(1, 0, 1, 1), "　★G1\r\n\r\n　☆B1\r\n\r\n"},
      {"bad only, unmarked", Switches(0, 0, 0, 1), "　B1\r\n\r\n"},
      {"all off", Switches(1, 0, 0, 0), ""},
  };
  for (const Case& c : cases) {
    MExplainFilter f;
    f.Init(c.setting);
    f.SetSeparator("\r\n\r\n");
    f.Clear();
    f.AddBad("B1");
    f.AddNeutral("N1");
    f.AddGood("G1");
    f.AddNeutral("N2");
    EXPECT_EQ(f.GetText(), c.expected) << c.what;
  }
}

TEST(ExplainFilter, InitSetsSingleLineSeparatorAndClearEmpties) {
  MExplainFilter f;
  f.Init(Switches(1, 1, 1, 1));
  f.AddGood("S");
  EXPECT_EQ(f.GetText(), "　★S\r\n");
  f.Clear();
  EXPECT_EQ(f.GetText(), "");
  f.AddNeutral("T");
  EXPECT_EQ(f.GetText(), "　●T\r\n");
}

TEST(ExplainFilter, NothingShownBeforeInit) {
  MExplainFilter f;
  f.AddNeutral("N");
  f.AddGood("G");
  f.AddBad("B");
  EXPECT_EQ(f.GetText(), "");
}

}  // namespace
