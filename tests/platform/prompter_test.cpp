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

// A font dialog is recorded with the font it starts from and answered with
// the planned font, colour and effects included; unplanned or cancelled, it
// gives nothing.
TEST(ScriptedPrompter, FontDialogRecordsItsStartAndGivesThePlannedFont) {
  ScriptedPrompter p;
  FontChoice start;
  start.size = 12;
  start.colour = 0x008000;
  FontChoice chosen;
  chosen.family = "DejaVu Sans";
  chosen.bold = chosen.italic = chosen.underline = chosen.strikeOut = true;
  chosen.colour = 0x0000FF;
  p.Plan(ScriptedPrompter::Answer{{}, {}, chosen, {}, true});
  const auto r = p.ChooseFont(start);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->family, "DejaVu Sans");
  EXPECT_TRUE(r->bold && r->italic && r->underline && r->strikeOut);
  EXPECT_EQ(r->colour, 0x0000FFu);
  ASSERT_EQ(p.asked().size(), 1u);
  EXPECT_EQ(p.asked()[0].kind, "font");
  ASSERT_TRUE(p.asked()[0].font.has_value());
  EXPECT_EQ(p.asked()[0].font->size, 12);
  EXPECT_EQ(p.asked()[0].font->colour, 0x008000u);

  p.PlanCancel();
  EXPECT_FALSE(p.ChooseFont(start).has_value());
  EXPECT_FALSE(p.ChooseFont(start).has_value());
  // Only a font dialog records a font.
  p.Info("m");
  EXPECT_FALSE(p.asked().back().font.has_value());
}
