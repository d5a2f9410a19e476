#include "platform/prompter.h"

#include <gtest/gtest.h>

TEST(ScriptedPrompter, RecordsAndAnswersAsPlanned) {
  ScriptedPrompter p;
  p.Error("bad");
  EXPECT_EQ(p.asked().back().caption, "错误");
  EXPECT_EQ(p.asked().back().icon, MsgIcon::Error);

  // Unplanned questions take their default button; notices take no plan.
  EXPECT_FALSE(p.Ask("删除？", "提示", MsgIcon::Warning, /*defaultNo=*/true));
  EXPECT_TRUE(p.Ask("继续？", "提示"));
  p.PlanResult(MsgResult::Yes);
  p.Info("notice");
  EXPECT_TRUE(p.Ask("删除？", "提示", MsgIcon::Warning, true));
  EXPECT_EQ(p.PlannedLeft(), 0u);

  p.PlanText("abc");
  EXPECT_EQ(p.InputQuery("c", "p", "").value_or(""), "abc");
  EXPECT_FALSE(p.InputQuery("c", "p", "").has_value());
  p.PlanCancel();
  EXPECT_FALSE(p.OpenFileName("open", "*.rtf", "").has_value());
  EXPECT_FALSE(p.ChoosePrinter());
  EXPECT_EQ(p.asked().size(), 9u);
}
