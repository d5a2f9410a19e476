// Every window and dialog of the program at every font step of the settings
// dialog (-10 .. +10) on a 1366 × 768 screen (or the one KAVRO_TEST_SCREEN
// names, such as "1280x720"): it lies within the screen's work area, and
// none of its controls is cut: each one shows whole inside the window (or on
// a page that scrolls) and is large enough for its text.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/untmain.h"
#include "app/untmain_widgets.h"
#include "app/untshowtext.h"
#include "app/unttxthelp.h"
#include "app/untyixing.h"
#include "calendar/ui/untdili.h"
#include "calendar/ui/untwnl.h"
#include "cases/recordbase.h"
#include "cases/ui/unteditclass.h"
#include "cases/ui/untexportclass.h"
#include "cases/ui/untflei.h"
#include "cases/ui/untsamename.h"
#include "cases/ui/untsearch.h"
#include "common/appdir.h"
#include "common/pansetting.h"
#include "engine/kavroex.h"
#include "engine/ui/untcuspan.h"
#include "engine/ui/untendfo.h"
#include "engine/ui/untset.h"
#include "engine/ui/untshowcus.h"
#include "platform/inifile.h"
#include "platform/prompter.h"
#include "platform/qt/formplace.h"
#include "platform/qt/uifont.h"
#include "mainwindowsteps.h"
#include "programfolder.h"
#include "qtapp.h"
#include "search/ui/untgoodday.h"
#include "search/ui/untkvcond.h"
#include "search/ui/untselectcond.h"
#include "search/ui/untselectplace.h"
#include "testutil.h"
#include "child.h"

namespace {

// The screen's size: 1366 × 768 unless KAVRO_TEST_SCREEN says "WxH".
QSize TestScreen() {
  int w = 1366, h = 768;
  if (const char* s = getenv("KAVRO_TEST_SCREEN")) sscanf(s, "%dx%d", &w, &h);
  return {w, h};
}
const int kScreenWidth = TestScreen().width();
const int kScreenHeight = TestScreen().height();

// The application object on one offscreen screen of that size, whose corner
// is not the desktop's origin, so that a window placed as if it were shows.
QApplication* SmallScreenApp() {
  static TempDir dir;
  QApplication* app = AppOnScreen(dir.path(), "small", 100, 50, kScreenWidth, kScreenHeight);
  KeepWindowsOnScreen();
  return app;
}

QString Plain(QString text) { return text.remove(QLatin1Char('&')); }

// The widest line of a text (pixels).
int TextWidth(const QFontMetrics& fm, const QString& text) {
  int w = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) w = std::max(w, fm.horizontalAdvance(line));
  return w;
}

// Why the control is cut, or "" when it shows whole.
std::string CutReason(QWidget* c) {
  const QFontMetrics fm = c->fontMetrics();
  const QStyle* st = c->style();
  std::string why;
  auto need = [&](int w, int h) {
    if (c->width() < w || c->height() < h)
      why = std::to_string(c->width()) + "x" + std::to_string(c->height()) + " < " + std::to_string(w) + "x" +
            std::to_string(h);
  };
  if (auto* b = qobject_cast<QAbstractButton*>(c)) {
    // Blanks that pad a label are not part of what it says.
    const QString t = Plain(b->text()).trimmed();
    if (t.isEmpty()) return {};
    int extra = 2;
    if (qobject_cast<QCheckBox*>(c))
      extra = st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, c) +
              st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, c);
    else if (qobject_cast<QRadioButton*>(c))
      extra = st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, c) +
              st->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, c);
    need(TextWidth(fm, t) + extra, fm.height());
  } else if (auto* l = qobject_cast<QLabel*>(c)) {
    if (l->text().isEmpty()) return {};
    if (l->wordWrap())
      need(1, l->heightForWidth(l->width()));
    else
      need(l->minimumSizeHint().width(), fm.height());
  } else if (qobject_cast<QComboBox*>(c) || qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractSpinBox*>(c)) {
    need(fm.horizontalAdvance(QString::fromUtf8("国")), fm.height());
  }
  return why;
}

// Whether the control lies whole inside every widget it is drawn in, up to
// its window; the page of a scroll area counts as reachable by scrolling.
bool Inside(QWidget* c) {
  QWidget* w = c;
  QRect r = c->rect();
  while (!w->isWindow()) {
    QWidget* p = w->parentWidget();
    r.translate(w->pos());
    if (auto* area = qobject_cast<QAbstractScrollArea*>(p ? p->parentWidget() : nullptr);
        area && area->viewport() == p) {
      // Reachable by scrolling, along each way the area can scroll.
      const QRect v = p->rect().adjusted(-1, -1, 1, 1);
      if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && (r.left() < v.left() || r.right() > v.right()))
        return false;
      if (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && (r.top() < v.top() || r.bottom() > v.bottom()))
        return false;
      // Then on with the scroll area itself.
      w = area;
      r = area->rect();
      continue;
    }
    if (!p->rect().adjusted(-1, -1, 1, 1).contains(r)) return false;
    w = p;
  }
  return true;
}

// Whether the control shows whole as its window opens, before anything is
// scrolled: inside every widget that holds it, a scroll area's viewport
// too, and on the screen's work area.
bool SeenWhole(const QWidget* c) {
  QRect r = c->rect();
  for (const QWidget* w = c; !w->isWindow(); w = w->parentWidget()) {
    r.translate(w->pos());
    if (!w->parentWidget()->rect().contains(r)) return false;
  }
  return c->screen()->availableGeometry().contains(QRect(c->mapToGlobal(QPoint(0, 0)), c->size()));
}

struct Checked {
  int controls = 0;
  std::vector<std::string> faults;
};

void CheckWindow(QWidget* window, Checked& out) {
  const QRect area = window->screen()->availableGeometry();
  const QRect frame = window->frameGeometry();
  if (!area.contains(frame))
    out.faults.push_back("window " + std::to_string(frame.width()) + "x" + std::to_string(frame.height()) +
                         " at " + std::to_string(frame.x()) + "," + std::to_string(frame.y()) +
                         " beyond the work area");
  for (QWidget* c : window->findChildren<QWidget*>()) {
    if (!c->isVisible() || c->window() != window) continue;
    if (!(qobject_cast<QAbstractButton*>(c) || qobject_cast<QLabel*>(c) || qobject_cast<QComboBox*>(c) ||
          qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractSpinBox*>(c)))
      continue;
    // Parts of Qt's own composite controls are their owner's business.
    if (c->objectName().isEmpty() && c->parentWidget() && qobject_cast<QComboBox*>(c->parentWidget())) continue;
    ++out.controls;
    const std::string name = c->objectName().isEmpty() ? std::string(c->metaObject()->className())
                                                        : c->objectName().toStdString();
    if (const std::string why = CutReason(c); !why.empty()) out.faults.push_back(name + " too small: " + why);
    if (!Inside(c)) out.faults.push_back(name + " reaches out of what holds it");
    // A dialog's buttons are at hand without scrolling.
    if (qobject_cast<QDialog*>(window) && qobject_cast<QPushButton*>(c) && !SeenWhole(c))
      out.faults.push_back(name + " is not on the screen until the dialog is scrolled");
  }
}

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class WindowFit : public ::testing::Test {
 protected:
  void SetUp() override {
    SmallScreenApp();
    MakeProgramFolder(dir, true);
    WriteFileBytes(dir.File("dat/set.ini"), "");
  }
  void TearDown() override {
    TFrmShowCustom::CloseViewer();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Shows the window, checks it and closes it.
  void Check(QWidget* w, const std::string& name, int step) {
    SCOPED_TRACE(name + " at step " + std::to_string(step));
    w->show();
    Settle();
    Checked c;
    CheckWindow(w, c);
    if (getenv("FIT_DUMP"))
      printf("%s %d: %dx%d at %d,%d, %d controls, screen %dx%d\n", name.c_str(), step, w->width(), w->height(),
             w->x(), w->y(), c.controls, w->screen()->availableGeometry().width(),
             w->screen()->availableGeometry().height());
    for (const std::string& f : c.faults) ADD_FAILURE() << f;
    w->hide();
  }

  // The main window shown and settled, then a 时家 chart cast and its
  // picture's tab turned to.
  std::unique_ptr<TFrmMain> ShowCastPicture(MUiFont& font) {
    auto w = ShowMainWindow(prompter, font, store);
    Settle();
    CastToPicture(*w);
    Settle();
    return w;
  }

  TempDir dir;
  ScriptedPrompter prompter;
  MRecordBase store;
};

// The font steps the settings dialog offers.
constexpr int kSteps[] = {-10, -8, -6, -4, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

}  // namespace

TEST_F(WindowFit, EveryDialogFitsAndShowsEveryControlWholeAtEveryFontStep) {
  for (int step : kSteps) {
    MUiFont font(step, true);
    TFindDayCond cond{};
    cond.start = {2024, 2, 10};
    cond.end = {2024, 3, 1};
    std::vector<std::string> list;
    TPlaceSet places{};
    const std::string d = dir.path() + "/dat/";
    struct Form {
      const char* name;
      std::function<std::unique_ptr<QWidget>()> make;
    };
    const Form forms[] = {
        {"TFrmShowText", [&] { return std::make_unique<TFrmShowText>(&font); }},
        {"TFrmTxtHelp", [&] { return std::make_unique<TFrmTxtHelp>(&font); }},
        {"TFrmYiXing", [&] { return std::make_unique<TFrmYiXing>(&font); }},
        {"TFrmEditClass", [&] { return std::make_unique<TFrmEditClass>(font, prompter, store); }},
        {"TFrmExportClass", [&] { return std::make_unique<TFrmExportClass>(font, prompter); }},
        {"TFrmFenLei", [&] { return std::make_unique<TFrmFenLei>(font, prompter); }},
        {"TFrmSameName", [&] { return std::make_unique<TFrmSameName>(font, prompter); }},
        {"TFrmSearch", [&] { return std::make_unique<TFrmSearch>(font, prompter, store); }},
        {"TFrmDiLi", [&] { return std::make_unique<TFrmDiLi>(font, prompter, d + "dili.ini"); }},
        {"TFrmWnl", [&] { return std::make_unique<TFrmWnl>(font, prompter); }},
        {"TFrmCustomPan", [&] { return std::make_unique<TFrmCustomPan>(prompter, nullptr, d + "custom.dat"); }},
        {"TFrmEndfo",
         [&] { return std::make_unique<TFrmEndfo>(font, prompter, nullptr, d + "EndInfo.txt", d + "set.ini"); }},
        {"TFrmSet", [&] { return std::make_unique<TFrmSet>(font, prompter, nullptr, d + "set.ini"); }},
        {"TFrmGoodDay", [&] { return std::make_unique<TFrmGoodDay>(font, prompter, cond, list); }},
        {"TFrmKvCond", [&] { return std::make_unique<TFrmKvCond>(prompter); }},
        {"TFrmSelectCond", [&] { return std::make_unique<TFrmSelectCond>(font, prompter, cond); }},
        {"TFrmSelectPlace", [&] { return std::make_unique<TFrmSelectPlace>(font, places); }},
    };
    for (const Form& f : forms) {
      std::unique_ptr<QWidget> w = f.make();
      if (auto* wnl = dynamic_cast<TFrmWnl*>(w.get())) wnl->setAttribute(Qt::WA_DeleteOnClose, false);
      Check(w.get(), f.name, step);
    }
    TPaiPanInfo info{};
    info.year = 2024;
    info.month = 2;
    info.day = 10;
    info.hour = 12;
    if (QWidget* v = TFrmShowCustom::ShowViewer(font, info, &prompter, d + "custom.dat", d + "set.ini")) {
      Check(v, "TFrmShowCustom", step);
      TFrmShowCustom::CloseViewer();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

TEST_F(WindowFit, TheMainWindowFitsAndShowsEveryControlWholeAtEveryFontStep) {
  for (int step : kSteps) {
    std::filesystem::remove(dir.File("dat/kvinit.ini"));
    MUiFont font(step, true);
    auto w = std::make_unique<TFrmMain>(TMainContext{&prompter, &font, &store, AppDir()});
    Check(w.get(), "TFrmMain", step);
    // The drop-down menus take the menu bar's font.
    // (Only where the step is applied: the application keeps the menu font
    // of the last step that was.)
    if (step != 0 && 9 + step >= 3) {
      for (QMenu* m : w->menuBar()->findChildren<QMenu*>())
        EXPECT_EQ(m->font().pointSize(), w->menuBar()->font().pointSize()) << step;
    }
    // The reading box keeps its designed height, scaled.
    double rw = 1, rh = 1;
    if (step != 0) font.GetScale(w->font().pointSize() - step, rw, rh);
    EXPECT_GE(Child<QPlainTextEdit>(*w, "MeoInfo")->height(), static_cast<int>(32 * rh) - 1) << step;
    w->show();
    prompter.PlanResult(MsgResult::Yes);
    w->close();
    w.reset();
  }
}

// A first start on a screen too low for the picture at the chart font's
// default size: the picture takes the largest chart font at which the
// window shows it whole (one 缩小星盘 step more would not fit), and keeps
// it in the settings as that command does; the picture, its palaces, its
// own tool strip and buttons, and the date toolbar and 择日 above it all
// show without scrolling, and the window lies on the work area.
TEST_F(WindowFit, AFirstStartShowsTheWholePictureAndItsStripsOnALowScreen) {
  MUiFont font(0, false);
  auto w = ShowCastPicture(font);
  ASSERT_TRUE(w->Session().PanValid());
  const int size = w->Session().KavroEx()->FontSize;
  EXPECT_LT(size, 14);
  EXPECT_EQ(ReadChartFontSize(IniFile(dir.File("dat/set.ini"))), size);
  for (QWidget* c : std::initializer_list<QWidget*>{
           Child<TImageView>(*w, "ImgKavro"), Child<QToolButton>(*w, "TbtoOne1"), Child<QToolButton>(*w, "TbtoOne2"),
           Child<QToolButton>(*w, "TbtoTwo1"), Child<QToolButton>(*w, "TbtoTwo2"), Child<QPushButton>(*w, "Button1")}) {
    const QRect seen = ShownOnPictureTab(*w, c);
    EXPECT_EQ(seen.size(), c->size()) << c->objectName().toStdString() << " shows " << seen.width() << "x"
                                      << seen.height() << " of " << c->width() << "x" << c->height();
  }
  EXPECT_FALSE(Child<QScrollArea>(*w, "ScrollBox1")->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(Child<QScrollArea>(*w, "ScrollBox1")->verticalScrollBar()->isVisible());
  const QRect area = w->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(w->windowHandle()->frameGeometry()));
  // The largest that fits.
  w->Session().KavroEx()->SetFontSize(size + 1);
  EXPECT_GT(w->ChartColumnHeight(), area.height() - (w->frameGeometry().height() - w->height()));
  prompter.PlanResult(MsgResult::Yes);
  w->close();
}

// A picture zoomed larger than the window scrolls, and however far it is
// scrolled the date toolbar and 择日 stay in sight above it.
TEST_F(WindowFit, AZoomedPictureScrollsUnderItsDateStrip) {
  MUiFont font(0, false);
  auto w = ShowCastPicture(font);
  for (int i = 0; i < 6; ++i) w->N22Click();
  Child<QTabWidget>(*w, "Page1")->setCurrentWidget(Child<QWidget>(*w, "TabPic"));
  Settle();
  ASSERT_TRUE(Child<QScrollArea>(*w, "ScrollBox1")->verticalScrollBar()->isVisible());
  for (QScrollBar* bar : {Child<QScrollArea>(*w, "ScrollBox1")->verticalScrollBar(),
                          Child<QScrollArea>(*w, "ScrollBox1")->horizontalScrollBar()})
    bar->setValue(bar->maximum());
  Settle();
  for (QWidget* c : std::initializer_list<QWidget*>{
           Child<QToolButton>(*w, "TbtoOne1"), Child<QToolButton>(*w, "TbtoOne2"), Child<QToolButton>(*w, "TbtoTwo1"),
           Child<QToolButton>(*w, "TbtoTwo2"), Child<QPushButton>(*w, "Button1")}) {
    const QRect seen = ShownOnPictureTab(*w, c);
    EXPECT_EQ(seen.size(), c->size()) << c->objectName().toStdString();
  }
  prompter.PlanResult(MsgResult::Yes);
  w->close();
}

// A stored window (frame corner and client size, as the last close left
// them) that reaches off the screen opens with its whole frame, title bar
// included, on the work area: a stored corner that fits stays, one that
// does not is moved in only as far as needed, and a client too large for
// the work area is cut so that its frame fits.
TEST_F(WindowFit, AStoredWindowOpensWithItsWholeFrameOnTheScreen) {
  // Corner (pixels from the screen's corner) and client size.
  struct Stored {
    int left, top, width, height;
  };
  const Stored cases[] = {
      {0, 0, 1500, 900},       // larger than the screen, at its corner
      {10, 10, 1500, 900},     // larger than the screen
      {-100, -60, 1500, 900},  // larger, and above and left of the screen
      {300, 200, 1500, 900},   // larger, and reaching over the right and lower edges
      {900, 500, 800, 500},    // fits, but reaches over the right and lower edges
      {-40, -30, 800, 500},    // fits, but reaches over the left and upper edges
      {100, 80, 800, 500},     // fits where it is
      {0, 0, 1366, 768},       // the screen's size exactly
  };
  const QPoint origin = QGuiApplication::primaryScreen()->geometry().topLeft();
  for (const Stored& s : cases) {
    SCOPED_TRACE(std::to_string(s.left) + "," + std::to_string(s.top) + " " + std::to_string(s.width) + "x" +
                 std::to_string(s.height));
    const QPoint stored = origin + QPoint(s.left, s.top);
    WriteFileBytes(dir.File("dat/kvinit.ini"), "[winpos]\r\nleft=" + std::to_string(stored.x()) +
                                                   "\r\ntop=" + std::to_string(stored.y()) +
                                                   "\r\nwidth=" + std::to_string(s.width) +
                                                   "\r\nheight=" + std::to_string(s.height) + "\r\nstate=0\r\n");
    MUiFont font(0, false);
    auto w = std::make_unique<TFrmMain>(TMainContext{&prompter, &font, &store, AppDir()});
    w->show();
    Settle();
    QWindow* win = w->windowHandle();
    ASSERT_NE(win, nullptr);
    const QRect frame = win->frameGeometry();
    // At a fractional scale Qt rounds the screen's size to the nearest
    // pixel, so the part surely on the screen is its size rounded down.
    const qreal dpr = w->screen()->devicePixelRatio();
    const QRect area(origin, QSize(static_cast<int>(kScreenWidth / dpr), static_cast<int>(kScreenHeight / dpr)));
    EXPECT_TRUE(area.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height() << " area " << area.x() << "," << area.y() << " "
                                      << area.width() << "x" << area.height();
    // The client keeps the stored size where the work area holds it (it
    // grows to what the layout needs, as far as the area allows, so that
    // the picture shows whole); at a fractional scale each side of the
    // frame and the area's edge may take a pixel more.
    const QMargins m = win->frameMargins();
    const QSize room = area.size().shrunkBy(m);
    EXPECT_GE(w->width(), std::min(s.width, room.width()) - (dpr != 1 ? 3 : 0));
    EXPECT_GE(w->height(), std::min(s.height, room.height()) - (dpr != 1 ? 3 : 0));
    if (dpr == 1) {
      // The corner stays where the frame fits there, and is moved in only
      // as far as needed where it does not.
      const QSize size = w->size();
      QPoint corner = stored;
      corner.setX(std::clamp(corner.x(), area.left(), area.right() + 1 - (size.width() + m.left() + m.right())));
      corner.setY(std::clamp(corner.y(), area.top(), area.bottom() + 1 - (size.height() + m.top() + m.bottom())));
      EXPECT_EQ(frame.topLeft(), corner);
    }
    prompter.PlanResult(MsgResult::Yes);
    w->close();
    w.reset();
  }
}

// However far the tree's bar is dragged towards the chart, at every font
// step, the chart column keeps room for its tool strips and tab names: each
// button of the picture's and the text's strip shows its label whole inside
// its strip, and every tab shows its name; the bar stops there.
TEST_F(WindowFit, DraggingTheTreeWideLeavesTheChartColumnsControlsWhole) {
  for (int step : kSteps) {
    SCOPED_TRACE("step " + std::to_string(step));
    // A window wider than the panels need, so the bar has room to go.
    WriteFileBytes(dir.File("dat/kvinit.ini"), "[winpos]\r\nleft=100\r\ntop=50\r\nwidth=1300\r\nheight=700\r\n");
    MUiFont font(step, true);
    auto w = std::make_unique<TFrmMain>(TMainContext{&prompter, &font, &store, AppDir()});
    w->show();
    Settle();
    const int before = Child<QWidget>(*w, "PanTreeCol")->width();
    const bool room = Child<QWidget>(*w, "PanLeft")->width() > Child<QWidget>(*w, "PanLeft")->minimumWidth();
    QWidget* h = Child<QSplitter>(*w, "SplitMain")->handle(1);
    const QPoint at = h->rect().center(), to = at + QPoint(kScreenWidth, 0);
    QMouseEvent press(QEvent::MouseButtonPress, at, h->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(h, &press);
    QMouseEvent move(QEvent::MouseMove, to, h->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, h->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(h, &release);
    Settle();
    if (room) {
      EXPECT_GT(Child<QWidget>(*w, "PanTreeCol")->width(), before);  // the bar moved
    }
    EXPECT_EQ(Child<QWidget>(*w, "PanLeft")->width(),
              Child<QWidget>(*w, "PanLeft")->minimumWidth());  // as far as the chart column lets it
    EXPECT_EQ(Child<QWidget>(*w, "PanTreeCol")->width() + Child<QWidget>(*w, "PanLeft")->width() +
                  Child<QScrollArea>(*w, "ScrInput")->width() + 2 * Child<QSplitter>(*w, "SplitMain")->handleWidth(),
              Child<QSplitter>(*w, "SplitMain")->width());
    for (int tab : {0, 1}) {
      Child<QTabWidget>(*w, "Page1")->setCurrentIndex(tab);
      Settle();
      const QString strip = tab == 0 ? "ToolBar1" : "ToolBar2";
      std::vector<QAbstractButton*> buttons;
      for (auto* b : Child<QTabWidget>(*w, "Page1")->widget(tab)->findChildren<QToolButton*>())
        if (b->parentWidget()->objectName() == strip) buttons.push_back(b);
      buttons.push_back(
          Child<QTabWidget>(*w, "Page1")->widget(tab)->findChild<QPushButton*>(tab == 0 ? "Button1" : "Button2"));
      ASSERT_EQ(buttons.size(), 5u);
      for (QAbstractButton* b : buttons) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(CutReason(b), "");
        // Whole inside its strip and all that holds it (the picture's strip
        // is reached by scrolling the picture).
        EXPECT_TRUE(Inside(b)) << b->x() << "+" << b->width() << " in " << b->parentWidget()->width();
      }
    }
    // The tab bar shows every name without scrolling.
    const QTabBar* bar = Child<QTabWidget>(*w, "Page1")->tabBar();
    for (int i = 0; i < bar->count(); ++i) EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << i;
    prompter.PlanResult(MsgResult::Yes);
    w->close();
    w.reset();
  }
}

// A window's own page is what makes it scroll: a dialog it owns (a child
// window) that was put on a page of its own leaves the owner to be fitted
// all the same, with every control of the owner on a page of the owner's.
TEST_F(WindowFit, AnOwnersControlsScrollWhenADialogItOwnsScrollsAlready) {
  auto tall = [](QWidget* w, int rows) {
    auto* l = new QVBoxLayout(w);
    for (int i = 0; i < rows; ++i) l->addWidget(new QPushButton(QStringLiteral("按钮 %1").arg(i), w));
    for (int i = 0; i < l->count(); ++i) l->itemAt(i)->widget()->setMinimumHeight(40);
  };
  QWidget owner;
  auto* dialog = new QDialog(&owner);
  tall(dialog, 30);
  ASSERT_TRUE(FitOnScreen(dialog));
  ASSERT_NE(dialog->findChild<QScrollArea*>(QStringLiteral("qt_fit_scroll"), Qt::FindDirectChildrenOnly), nullptr);
  tall(&owner, 30);
  EXPECT_TRUE(FitOnScreen(&owner));
  EXPECT_NE(owner.findChild<QScrollArea*>(QStringLiteral("qt_fit_scroll"), Qt::FindDirectChildrenOnly), nullptr);
  EXPECT_LE(owner.height(), kScreenHeight);
}
