// The progress bar of both searches as the user sees it when a search ends:
// what it was last painted with when the closing message comes up (a modal
// box lets the pending paints run first), on the offscreen platform.
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

#include "platform/prompter.h"
#include "platform/qt/uifont.h"
#include "qtapp.h"
#include "search/kavrosearch.h"
#include "search/ui/searchcontrols.h"
#include "search/ui/untgoodday.h"
#include "search_fixture.h"
#include "testutil.h"

namespace {

// The value a bar showed the last time it was painted.
class PaintedValue : public QObject {
 public:
  explicit PaintedValue(QProgressBar* bar) : bar_(bar) { bar_->installEventFilter(this); }
  int value = -1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == bar_ && event->type() == QEvent::Paint) value = bar_->value();
    return false;
  }

 private:
  QProgressBar* bar_;
};

// Answers like the scripted prompter, after letting the pending window
// messages run as a modal box does before the user reads it; onAsk then
// notes what the window shows.
class BoxPrompter : public ScriptedPrompter {
 public:
  std::function<void()> onAsk;
  MsgResult Message(const std::string& text, const std::string& caption, MsgIcon icon, MsgButtons buttons,
                    MsgResult defaultButton) override {
    QCoreApplication::processEvents();
    if (onAsk) onAsk();
    return ScriptedPrompter::Message(text, caption, icon, buttons, defaultButton);
  }
};

struct Seen {
  int painted = -1, value = -1, maximum = -1;
};

TEST(SearchBar, ChartSearchAtTheCapShowsItsLastStepWithTheMessage) {
  App();
  TempDir dir;
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* bar = new QProgressBar(&window);
  layout->addWidget(bar);
  window.resize(700, 100);
  window.show();
  QCoreApplication::processEvents();
  PaintedValue painted(bar);

  TSearchProgressBar progress(bar);
  BoxPrompter prompter;
  MKavroSearch s;
  s.SettingsFile = dir.File("set.ini");
  s.ResultFile = dir.File("吉利时辰.txt");
  s.SetControls(nullptr, &progress);
  s.SetPrompter(&prompter);
  StepClock clock;  // a step takes a millisecond: a pump every fiftieth step
  s.SetClock(clock.Clock());
  s.SetPump(ProcessEventsPump());
  Seen seen;
  prompter.onAsk = [&] { seen = {painted.value, bar->value(), bar->maximum()}; };

  // An empty condition takes every step: the cap ends the search after
  // 30000 of the range's 661,824 steps (the bar counts the whole steps of
  // the range, one less).
  TKvCond cond;
  cond.Clear();
  ASSERT_TRUE(s.Search({1900, 1, 1, 0, 0}, {2050, 12, 31, 23, 59}, cond, 0, 0));
  EXPECT_EQ(s.StepCount, MKavroSearch::kMaxHits);
  EXPECT_EQ(prompter.LastText(), "\r\n查找到的奇门盘过多，显示不完，因此只显示一部分。");
  EXPECT_EQ(seen.maximum, 661823);
  EXPECT_EQ(seen.value, s.StepCount);
  EXPECT_EQ(seen.painted, s.StepCount);
}

TEST(SearchBar, GoodDaySearchShowsItsLastStepWhenItEnds) {
  App();
  TempDir dir;
  MUiFont font(0, false);
  BoxPrompter prompter;
  TFindDayCond cond;
  cond.Clear();
  cond.longitude = 120;
  std::vector<std::string> list;
  TFrmGoodDay f(font, prompter, cond, list);
  f.FindDay.SettingsFile = dir.File("set.ini");
  f.SelectCondHook = [](TFindDayCond&) { return true; };
  f.show();
  QCoreApplication::processEvents();
  PaintedValue painted(f.ProgressBar);
  Seen seen;
  prompter.onAsk = [&] { seen = {painted.value, f.ProgressBar->value(), f.ProgressBar->maximum()}; };
  auto range = [&](const char* y1, int m1, int d1, const char* y2, int m2, int d2) {
    f.CboY1->setEditText(QString::fromUtf8(y1));
    f.CboM1->setCurrentIndex(m1 - 1);
    f.CboD1->setCurrentIndex(d1 - 1);
    f.CboY2->setEditText(QString::fromUtf8(y2));
    f.CboM2->setCurrentIndex(m2 - 1);
    f.CboD2->setCurrentIndex(d2 - 1);
  };

  // 置闰 stops at the first step of 2201: December 2200 (372 of 744 steps)
  // was searched when the message comes.
  cond.method = 1;
  range("2200", 12, 1, "2201", 2, 1);
  f.BtoSearchClick();
  EXPECT_EQ(prompter.LastText(), "置闰法起局只能用于1600-2200年。");
  EXPECT_EQ(f.FindDay.Steps, 372);
  EXPECT_EQ(seen.maximum, 744);
  EXPECT_EQ(seen.value, 372);
  EXPECT_EQ(seen.painted, 372);

  // A search that runs to its end shows a full bar with its list.
  cond.method = 0;
  range("2024", 1, 1, "2024", 3, 1);
  f.BtoSearchClick();
  QCoreApplication::processEvents();
  EXPECT_EQ(f.FindDay.Steps, 720);
  EXPECT_EQ(f.ProgressBar->maximum(), 720);
  EXPECT_EQ(painted.value, 720);
}

}  // namespace
