// The main window's panels across window sizes and start/close cycles: the
// tree column, the lower left panel and the remark editor keep the sizes they
// were given (the defaults, or what the user dragged them to); a change of
// the window's size goes to the chart tabs, and close writes the given sizes.
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>

#include <filesystem>

#include "app/untmain.h"
#include "cases/recordbase.h"
#include "common/appdir.h"
#include "platform/inifile.h"
#include "platform/prompter.h"
#include "platform/qt/uifont.h"
#include "mainwindowsteps.h"
#include "programfolder.h"
#include "qtapp.h"
#include "testutil.h"
#include "child.h"

namespace {

// The application object on one offscreen screen of 1600 × 1000 pixels, room
// for the whole window of a first start at the chart font's default size.
QApplication* RoomyScreenApp() {
  static TempDir dir;
  return AppOnScreen(dir.path(), "roomy", 0, 0, 1600, 1000);
}

struct Kept {
  int treewid, leftwid, selhei, pinghei;
};

class WindowPanels : public ::testing::Test {
 protected:
  void SetUp() override {
    RoomyScreenApp();
    MakeProgramFolder(dir);
  }

  std::unique_ptr<TFrmMain> Start() {
    auto w = std::make_unique<TFrmMain>(TMainContext{&prompter, &uiFont, &store, AppDir()});
    w->show();
    Settle();
    reading = w->ReadingPanelHeight(TKvInit::kReadingLines);
    return w;
  }
  void Close(std::unique_ptr<TFrmMain>& w) {
    prompter.PlanResult(MsgResult::Yes);  // "确定要关闭软件吗？"
    ASSERT_TRUE(w->close());
    w.reset();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  static void Resize(TFrmMain& w, int width, int height) {
    w.resize(width, height);
    Settle();
  }
  // The client size the next start restores.
  void StoreSize(int width, int height) {
    IniFile ini(dir.File("dat/kvinit.ini"));
    ini.WriteInteger("winpos", "width", width);
    ini.WriteInteger("winpos", "height", height);
  }
  Kept Written() const {
    IniFile ini(dir.File("dat/kvinit.ini"));
    return {ini.ReadInteger("winpos", "treewid", -1), ini.ReadInteger("winpos", "leftwid", -1),
            ini.ReadInteger("winpos", "selhei", -1), ini.ReadInteger("winpos", "pinghei", -1)};
  }
  // Drags bar `index` of the splitter by `by` pixels as the mouse would.
  static void Drag(QSplitter* s, int index, int by) {
    QWidget* h = s->handle(index);
    const QPoint at = h->rect().center();
    const QPoint to = at + (s->orientation() == Qt::Horizontal ? QPoint(by, 0) : QPoint(0, by));
    QMouseEvent press(QEvent::MouseButtonPress, at, h->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h, &press);
    QMouseEvent move(QEvent::MouseMove, to, h->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(h, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, h->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(h, &release);
    Settle();
  }
  // The chart tabs take what the other columns leave.
  static void ExpectChartTakesTheRest(const TFrmMain& w) {
    const int across = Child<QSplitter>(w, "SplitMain")->width() - 2 * Child<QSplitter>(w, "SplitMain")->handleWidth();
    EXPECT_EQ(Child<QWidget>(w, "PanLeft")->width(),
              across - Child<QWidget>(w, "PanTreeCol")->width() - Child<QScrollArea>(w, "ScrInput")->width());
  }

  TempDir dir;
  ScriptedPrompter prompter;
  MUiFont uiFont{0, false};
  MRecordBase store;
  // The lower left panel of a file without selhei: eight lines of the
  // reading above the matter buttons.
  int reading = 0;
};

}  // namespace

TEST_F(WindowPanels, AFirstStartShowsTheDefaultPanelsWholeAndKeepsThem) {
  // No size kept yet: the window takes the size its layout needs within the
  // screen, so the default panels show at their sizes; the file keeps them.
  auto w = Start();
  EXPECT_EQ(Child<QWidget>(*w, "PanTreeCol")->width(), 180);
  EXPECT_EQ(Child<QWidget>(*w, "PanSel")->height(), reading);
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtPingYu")->height(), 80);
  ExpectChartTakesTheRest(*w);
  Close(w);
  const Kept k = Written();
  EXPECT_EQ(k.treewid, 180);
  EXPECT_EQ(k.leftwid, 100);
  EXPECT_EQ(k.selhei, reading);
  EXPECT_EQ(k.pinghei, 80);
}

TEST_F(WindowPanels, AFirstStartShowsTheWholePictureOfATimeChart) {
  // The chart column of a first start is as wide as the picture the chart
  // font gives, so after a 时家 cast the picture's tab shows the picture
  // and its tool strip, 择日 included, without scrolling sideways.
  auto w = Start();
  CastToPicture(*w);
  Settle();
  ASSERT_TRUE(w->Session().PanValid());
  QWidget* port = Child<QScrollArea>(*w, "ScrollBox1")->viewport();
  const QRect seen = port->rect();
  const QRect pic(Child<QWidget>(*w, "PanPicPan")->mapTo(port, QPoint(0, 0)), Child<QWidget>(*w, "PanPicPan")->size());
  EXPECT_GE(pic.left(), seen.left()) << pic.left();
  EXPECT_LE(pic.right(), seen.right()) << pic.right() << " > " << seen.right();
  const QRect button = ShownOnPictureTab(*w, Child<QPushButton>(*w, "Button1"));
  EXPECT_EQ(button.size(), Child<QPushButton>(*w, "Button1")->size())
      << button.left() << "," << button.top() << " " << button.width() << "x" << button.height();
  EXPECT_FALSE(Child<QScrollArea>(*w, "ScrollBox1")->horizontalScrollBar()->isVisible());
  // The whole window, the picture's height included, fits this screen.
  EXPECT_TRUE(seen.contains(pic)) << pic.height() << " > " << seen.height();
  EXPECT_TRUE(w->screen()->availableGeometry().contains(w->geometry()));
  EXPECT_EQ(Child<QWidget>(*w, "PanTreeCol")->width(), 180);
  Close(w);
}

TEST_F(WindowPanels, AFileWithoutTheWindowsSizeKeepsTheDefaultPanels) {
  // A file that holds other keys but no client size starts as a first
  // start does; the panel keys it lacks keep their defaults.
  WriteFileBytes(dir.File("dat/kvinit.ini"), "[winpos]\r\nleft=20\r\nstate=0\r\n[set]\r\npanshi=0\r\n");
  auto w = Start();
  EXPECT_EQ(w->KvInit.treewid, 180);
  EXPECT_EQ(w->KvInit.leftwid, 100);
  EXPECT_EQ(Child<QWidget>(*w, "PanTreeCol")->width(), 180);
  EXPECT_EQ(Child<QWidget>(*w, "PanSel")->height(), reading);
  Close(w);
  const Kept k = Written();
  EXPECT_EQ(k.treewid, 180);
  EXPECT_EQ(k.leftwid, 100);
}

TEST_F(WindowPanels, StartCloseCyclesAtSeveralSizesKeepTheGivenPanels) {
  // Each start restores the given panels whatever the window's size was at
  // the start before; a size too small squeezes them only for its own run.
  struct Cycle {
    int width, height;
    bool roomy;  // wide and high enough for the panels at their sizes (the
                 // smallest is below the window's least size, which wins)
  };
  const Cycle cycles[] = {{400, 400, false}, {1000, 700, true}, {300, 200, false},
                          {1200, 850, true}, {520, 360, false}, {900, 600, true}};
  for (const Cycle& c : cycles) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    StoreSize(c.width, c.height);
    auto w = Start();
    if (c.roomy) {
      // (A kept size smaller than the layout needs opens at that.)
      ASSERT_EQ(w->size(), QSize(c.width, c.height).expandedTo(w->LayoutSize()));
      EXPECT_EQ(Child<QWidget>(*w, "PanTreeCol")->width(), 180);
      EXPECT_EQ(Child<QWidget>(*w, "PanSel")->height(), reading);
      EXPECT_EQ(Child<QTextEdit>(*w, "RedtPingYu")->height(), 80);
      ExpectChartTakesTheRest(*w);
    }
    Close(w);
    const Kept k = Written();
    EXPECT_EQ(k.treewid, 180);
    EXPECT_EQ(k.leftwid, 100);
    EXPECT_EQ(k.selhei, reading);
    EXPECT_EQ(k.pinghei, 80);
  }
}

TEST_F(WindowPanels, ASizeChangeGoesToTheChartTabs) {
  auto w = Start();
  Resize(*w, 1000, 700);
  EXPECT_EQ(Child<QWidget>(*w, "PanTreeCol")->width(), 180);
  ExpectChartTakesTheRest(*w);
  // Narrower than the panels, then wide again: the tree comes back whole.
  Resize(*w, 380, 300);
  EXPECT_LT(Child<QWidget>(*w, "PanTreeCol")->width(), 180);
  // (760 pixels hold the tree, the chart column at its least and the input
  // panel.)
  for (QSize size : {QSize(760, 500), QSize(1100, 800)}) {
    Resize(*w, size.width(), size.height());
    EXPECT_EQ(Child<QWidget>(*w, "PanTreeCol")->width(), 180);
    EXPECT_EQ(Child<QWidget>(*w, "PanSel")->height(), reading);
    EXPECT_EQ(Child<QTextEdit>(*w, "RedtPingYu")->height(), 80);
    ExpectChartTakesTheRest(*w);
  }
  Close(w);
  EXPECT_EQ(Written().treewid, 180);
}

TEST_F(WindowPanels, DraggedPanelsAreKeptAcrossSmallAndLargeStarts) {
  StoreSize(1000, 700);
  auto w = Start();
  Drag(Child<QSplitter>(*w, "SplitMain"), 1, 60);
  Drag(Child<QSplitter>(*w, "SplitTree"), 1, -30);
  Drag(Child<QSplitter>(*w, "SplitCentre"), 1, -40);
  EXPECT_EQ(Child<QWidget>(*w, "PanTreeCol")->width(), 240);
  EXPECT_EQ(Child<QWidget>(*w, "PanSel")->height(), reading + 30);
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtPingYu")->height(), 120);
  Close(w);
  // The chart tabs take what the others leave: their width is not kept,
  // and the file's leftwid goes back as it was.
  Kept k = Written();
  EXPECT_EQ(k.treewid, 240);
  EXPECT_EQ(k.leftwid, 100);
  EXPECT_EQ(k.selhei, reading + 30);
  EXPECT_EQ(k.pinghei, 120);

  // A small window squeezes them and writes them back as dragged.
  StoreSize(420, 300);
  w = Start();
  Close(w);
  k = Written();
  EXPECT_EQ(k.treewid, 240);
  EXPECT_EQ(k.leftwid, 100);
  EXPECT_EQ(k.selhei, reading + 30);
  EXPECT_EQ(k.pinghei, 120);

  StoreSize(1000, 700);
  w = Start();
  EXPECT_EQ(Child<QWidget>(*w, "PanTreeCol")->width(), 240);
  EXPECT_EQ(Child<QWidget>(*w, "PanSel")->height(), reading + 30);
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtPingYu")->height(), 120);
  ExpectChartTakesTheRest(*w);
  Close(w);
}

// Without a kept selhei the reading box shows eight lines at the window's
// font, at every font step; a kept selhei is the panel's height, as ever.
TEST_F(WindowPanels, TheReadingBoxShowsEightLinesUnlessAHeightIsKept) {
  for (int step : {-2, 0, 2, 4}) {
    SCOPED_TRACE("step " + std::to_string(step));
    std::filesystem::remove(dir.File("dat/kvinit.ini"));
    MUiFont font(step, false);
    auto w = std::make_unique<TFrmMain>(TMainContext{&prompter, &font, &store, AppDir()});
    w->show();
    Settle();
    const int line = Child<QPlainTextEdit>(*w, "MeoInfo")->fontMetrics().lineSpacing();
    EXPECT_GE(Child<QPlainTextEdit>(*w, "MeoInfo")->viewport()->height(), TKvInit::kReadingLines * line)
        << Child<QPlainTextEdit>(*w, "MeoInfo")->viewport()->height() << " for lines of " << line;
    Close(w);
  }
  WriteFileBytes(dir.File("dat/kvinit.ini"), "[winpos]\r\nwidth=1000\r\nheight=700\r\nselhei=90\r\n");
  auto w = Start();
  EXPECT_EQ(Child<QWidget>(*w, "PanSel")->height(), 90);
  Close(w);
  EXPECT_EQ(Written().selhei, 90);
}

// At every font step the settings offer, the window the program opens with
// (a first start, or the size a first start at step 0 kept) shows the whole
// picture of a time chart and its tool strip without scrolling. The screen
// holds the window its layout needs at each step; a row whose window it
// cannot hold says so and fails, as it could check nothing.
TEST_F(WindowPanels, TheOpeningWindowShowsTheWholePictureAtEveryFontStep) {
  QSize kept;
  {
    auto w = Start();
    kept = w->size();
    Close(w);
  }
  for (int step : {-10, -6, -2, -1, 0, 1, 2, 3, 4, 6, 8, 10}) {
    for (bool first : {true, false}) {
      SCOPED_TRACE("step " + std::to_string(step) + (first ? ", first start" : ", kept size"));
      std::filesystem::remove(dir.File("dat/kvinit.ini"));
      if (!first) StoreSize(kept.width(), kept.height());
      MUiFont font(step, false);
      auto w = std::make_unique<TFrmMain>(TMainContext{&prompter, &font, &store, AppDir()});
      w->show();
      Settle();
      CastToPicture(*w);
      Settle();
      ASSERT_TRUE(w->Session().PanValid());
      const QRect area = w->screen()->availableGeometry();
      const QSize need = w->LayoutSize();
      EXPECT_TRUE(need.width() <= area.width() && need.height() <= area.height())
          << "the window's layout needs " << need.width() << "x" << need.height() << ", the screen's work area is "
          << area.width() << "x" << area.height() << ": this row cannot check the picture";
      QWidget* port = Child<QScrollArea>(*w, "ScrollBox1")->viewport();
      const QRect pic(Child<QWidget>(*w, "PanPicPan")->mapTo(port, QPoint(0, 0)),
                      Child<QWidget>(*w, "PanPicPan")->size());
      EXPECT_TRUE(port->rect().contains(pic)) << pic.width() << "x" << pic.height() << " in " << port->width()
                                              << "x" << port->height() << ", window " << w->width() << "x"
                                              << w->height();
      EXPECT_FALSE(Child<QScrollArea>(*w, "ScrollBox1")->horizontalScrollBar()->isVisible());
      Close(w);
    }
  }
}
