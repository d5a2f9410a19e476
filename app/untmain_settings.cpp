// TFrmMain: the window settings of dat/kvinit.ini.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/untmain.h"
#include "app/untmain_widgets.h"
#include "common/pansetting.h"
#include "engine/kavroex.h"
#include "platform/inifile.h"
#include "platform/prompter.h"
#include "platform/qt/formplace.h"
#include "platform/qt/inputlimit.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/readable.h"
#include "platform/qt/uifont.h"
#include "platform/qt/updown.h"

namespace {

// The first screen the rectangle touches; false when it lies off every screen.
bool OnSomeScreen(const QRect& r) {
  const auto screens = QGuiApplication::screens();
  if (screens.isEmpty()) return true;
  for (QScreen* s : screens)
    if (s->availableGeometry().intersects(r)) return true;
  return false;
}

// Where a window whose frame has its corner at frame.topLeft() goes: back to
// (10, 10) when it would lie off every screen, and never with its title bar
// above the top of the screen it is on.
QPoint FramePlace(QRect frame) {
  if (!OnSomeScreen(frame)) frame.moveTo(10, 10);
  const QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
  if (!screen) {
    for (QScreen* s : QGuiApplication::screens())
      if (s->availableGeometry().intersects(frame)) {
        screen = s;
        break;
      }
  }
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen && frame.top() < screen->availableGeometry().top())
    frame.moveTop(screen->availableGeometry().top());
  return frame.topLeft();
}

// The client size a window may have on the primary screen's work area,
// within the frame the window system has put round it (none until then).
QSize ClientRoom(const QWidget* w) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const QMargins frame = FrameOf(w);
  return {area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom()};
}

}  // namespace

QSize TFrmMain::LayoutSize() const {
  const int handle = SplitMain->handleWidth();
  const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  // The chart tabs: every tab name, the text tab's tool strip with its 择日,
  // the picture whole.
  const QWidget* textBar = TabText->findChild<QWidget*>("PanFast_T");
  int chartW = std::max(Page1->tabBar()->sizeHint().width(), textBar ? textBar->sizeHint().width() : 0);
  chartW = std::max(chartW, PanPicPan->width() + 2 * ScrollBox1->frameWidth());
  chartW = std::max(chartW + 2 * frame, PanLeft->minimumSizeHint().width());
  const int treeW = std::max({KvInit.treewid, PanTreeCol->minimumWidth(), PanTreeCol->minimumSizeHint().width()});
  const QMargins pm = PanMain->layout() ? PanMain->layout()->contentsMargins() : QMargins();
  const int inputW = std::max(ScrInput->minimumWidth(), ScrInput->sizeHint().width());
  const int width = pm.left() + pm.right() + treeW + chartW + inputW + 2 * handle;
  const int inputH = PanInput->sizeHint().height();
  const int treeH = Tree->sizeHint().height() + handle + std::max(KvInit.selhei, PanSel->minimumHeight());
  const int menuH = menuBar() ? menuBar()->sizeHint().height() : 0;
  const int outer = menuH + pm.top() + pm.bottom();
  const int height = std::max({ChartColumnHeight(), outer + inputH, outer + treeH});
  return {width, height};
}

int TFrmMain::ChartColumnHeight() const {
  // The menu bar, then the chart tabs over the remark editor: the tab names,
  // the picture's tool strip, the picture whole in its scroll box, the
  // splitter bar and the remark editor at its given height.
  const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  const QMargins pm = PanMain->layout() ? PanMain->layout()->contentsMargins() : QMargins();
  const int menuH = menuBar() ? menuBar()->sizeHint().height() : 0;
  return menuH + pm.top() + pm.bottom() + Page1->tabBar()->sizeHint().height() + PanFast->height() +
         PanPicPan->height() + 2 * ScrollBox1->frameWidth() + 2 * frame + SplitMain->handleWidth() +
         std::max(KvInit.pinghei, RedtPingYu->minimumHeight());
}

bool TFrmMain::FitPictureToRoom(int roomHeight) {
  // A step of 缩小星盘 at a time, down to the least chart font, while the
  // chart column is taller than the room; the size reached is kept as that
  // command keeps it.
  MKavroEx* engine = session_.KavroEx();
  if (!engine || !PicCanvas) return false;
  const int was = engine->FontSize;
  while (ChartColumnHeight() > roomHeight && engine->FontSize > kChartFontMin)
    engine->SetFontSize(engine->FontSize - 1);
  if (engine->FontSize == was) return false;
  engine->SaveFontSize();
  // A chart already shown is drawn again at the new size.
  session_.RedrawPicture();
  return true;
}

int TFrmMain::ReadingPanelHeight(int lines) const {
  // The reading box's lines, its document's margins and its frame, and the
  // matter buttons below it (pixels).
  const int text = lines * MeoInfo->fontMetrics().lineSpacing() +
                   2 * static_cast<int>(std::ceil(MeoInfo->document()->documentMargin())) + 2 * MeoInfo->frameWidth();
  return text + PanMatter->minimumHeight();
}

void TFrmMain::PlaceFirstStart() {
  // As large as the layout wants, within the screen's work area (the frame
  // is taken into account once the window system has framed the window).
  const QSize room = ClientRoom(this);
  // A first start on a screen too low for the picture at the chart font's
  // size: the largest picture that fits, as 缩小星盘 would make it; once
  // more with the frame the window system puts round the window.
  if (!KvInit.sized) {
    FitPictureToRoom(room.height());
    if (FrameOf(this).isNull() && windowHandle()) {
      fitWhenFramed_ = true;
      windowHandle()->installEventFilter(this);
    }
  }
  QSize want = LayoutSize();
  // Too low for the picture even so: its scroll box scrolls up and down,
  // and its scroll bar takes from the picture's width unless the column is
  // that much wider.
  if (ChartColumnHeight() > room.height()) want.rwidth() += ScrollBox1->verticalScrollBar()->sizeHint().width();
  if (KvInit.sized) {
    // A kept size from another font step, or a window made small, would
    // cut the picture or its strips: the window opens at least as large as
    // its layout needs, as far as the work area allows, where it was kept.
    const QSize size = want.boundedTo(room).expandedTo(this->size());
    if (size != this->size()) resize(size);
    return;
  }
  resize(want.boundedTo(room));
  CentreOnScreen(this);
}

void TFrmMain::FitPictureWhenFramed() {
  if (FrameOf(this).isNull()) return;
  fitWhenFramed_ = false;
  windowHandle()->removeEventFilter(this);
  FitPictureToRoom(ClientRoom(this).height());
}

void TFrmMain::PutMoment(int year, int month, int day, int hour, int minute) {
  UpDyear->SetPosition(year);
  TInputLimit::Fill(EdtYear, QString::number(year <= 0 ? year - 1 : year));
  cbom->setCurrentIndex(month - 1);
  cbod->setCurrentIndex(day - 1);
  cbos->setCurrentIndex(hour);
  cbomin->setCurrentIndex(minute);
}

void TFrmMain::SbtoNow1Click() {
  const QDateTime now = QDateTime::currentDateTime();
  int y = now.date().year();
  if (y < 1900 || y > 2050) y = 2050;
  for (QComboBox* c : {CboY1, CboY2}) c->setCurrentIndex(y - 1900);
  for (QComboBox* c : {CboM1, CboM2}) c->setCurrentIndex(now.date().month() - 1);
  for (QComboBox* c : {CboD1, CboD2}) c->setCurrentIndex(now.date().day() - 1);
  for (QComboBox* c : {CboH1, CboH2}) c->setCurrentIndex(now.time().hour());
  for (QComboBox* c : {CboMin1, CboMin2}) c->setCurrentIndex(now.time().minute());
}

void TFrmMain::LoadSettings() {
  KvIni = std::make_unique<IniFile>(ctx_.appDir + "dat/kvinit.ini");
  KvInit.Read(*KvIni);

  const QDateTime now = QDateTime::currentDateTime();
  int year = now.date().year();
  if (year > 9999) year = 3000;
  PutMoment(year, now.date().month(), now.date().day(), now.time().hour(), now.time().minute());
  cbodiZ->setCurrentIndex(cbodiZ->count() - 1);
  cbodiC->setCurrentIndex(0);
  SbtoNow1Click();
  CityLon.assign(1, 120.0f);
  CityLat.assign(1, 30.0f);

  const std::vector<std::string> spare{"ImgKavro"};
  ctx_.uiFont->AdjustForm(this, &spare);
  FitPanelsToFont();
  if (!KvInit.selheiKept) KvInit.selhei = std::max(KvInit.selhei, ReadingPanelHeight(TKvInit::kReadingLines));

  // A skin is a style sheet in skins/<name>.skn; it is switched on when the
  // window is first shown.
  BuildSkinMenu(Opt_Skin);
  skinSheet_.clear();
  const auto skins = Opt_Skin->actions();
  if (KvInit.skined) {
    for (QAction* a : skins)
      if (a->isCheckable() && a->property("Tag").toInt() == 0 && S(a->data().toString()) == KvInit.skinname)
        CheckSkinItem(a);
    QFile f(Q(ctx_.appDir + "skins/" + KvInit.skinname + ".skn"));
    if (f.open(QIODevice::ReadOnly)) skinSheet_ = QString::fromUtf8(f.readAll());
  } else if (skins.size() >= 2) {
    CheckSkinItem(skins.back());  // 系统默认
  }

  // Position (the frame's corner, as saved at close), client size and the
  // panel sizes; the state is applied once the window shows. The window is
  // already made but not yet framed, so the frame's corner goes to the
  // window system, which puts the frame there once it knows its size. With
  // no size kept yet the window is sized once the picture has its size
  // (PlaceFirstStart).
  if (KvInit.sized) {
    resize(KvInit.width, KvInit.height);
    PlaceFrameAt(this, FramePlace(QRect(KvInit.left, KvInit.top, KvInit.width, KvInit.height)));
  }
  PendingWindowState = KvInit.state;

  CboPanJu->setCurrentIndex(KvInit.iJu);
  CboZhuanFei->setCurrentIndex(KvInit.iZhuanFei);

  QFont cf(Q(KvInit.fname));
  cf.setPointSize(KvInit.fsize);
  RedtKavro->setFont(cf);
  RedtKavro->document()->setDefaultFont(cf);
  SetEditBackground(RedtKavro, QColorFromWin(KvInit.bcolor));

  CboPanShi->setCurrentIndex(KvInit.panshi);
  CboPanShiClick();

  cbodiZ->setCurrentIndex(KvInit.sheng);
  cbodiZClick();
  cbodiC->setCurrentIndex(KvInit.shi < cbodiC->count() ? KvInit.shi : 0);

  session_.ResetGongMove();

  const QDate today = QDate::currentDate();
  SeedFindDayCond(FindDayCond, CboPanJu->currentIndex(),
                  TDayDate{static_cast<int16_t>(today.year()), static_cast<int16_t>(today.month()),
                           static_cast<int16_t>(today.day())});
  FindDayList.clear();

  TreeShowStyle = KvInit.showStyle;
  TreeSort = KvInit.sort;
  const char* view[2] = {"N25", "N26"};
  const char* order[5] = {"N30", "N28", "N29", "az1", "za1"};
  if (QAction* a = Action(view[TreeShowStyle])) a->setChecked(true);
  if (QAction* a = Action(order[TreeSort])) a->setChecked(true);
}

namespace {

// The least size a splitter lets a pane have along its orientation (pixels):
// an explicit minimum, else what the pane's layout needs.
int LeastExtent(const QWidget* w, Qt::Orientation o) {
  const int set = o == Qt::Horizontal ? w->minimumWidth() : w->minimumHeight();
  const QSize hint = w->minimumSizeHint();
  return set > 0 ? set : std::max(0, o == Qt::Horizontal ? hint.width() : hint.height());
}

// Lays a splitter's panes out at its present size: every pane but `stretch`
// keeps its given size (pixels), and the stretch pane takes what they leave.
// When the splitter is too small for that, the other panes give way, down to
// their least sizes, before the stretch pane goes below its own; the given
// sizes themselves stay as they are.
void ShareOut(QSplitter* s, int stretch, std::vector<int> given) {
  const int n = s->count();
  if (n != static_cast<int>(given.size())) return;
  const int total = (s->orientation() == Qt::Horizontal ? s->width() : s->height()) -
                    (n - 1) * s->handleWidth();
  if (total <= 0) return;
  std::vector<int> least(n);
  for (int i = 0; i < n; ++i) {
    least[i] = LeastExtent(s->widget(i), s->orientation());
    if (i != stretch) given[i] = std::max(given[i], least[i]);
  }
  int fixed = 0;
  for (int i = 0; i < n; ++i)
    if (i != stretch) fixed += given[i];
  int over = fixed + least[stretch] - total;
  for (int i = 0; i < n && over > 0; ++i) {
    if (i == stretch) continue;
    const int give = std::min(over, given[i] - least[i]);
    given[i] -= give;
    fixed -= give;
    over -= give;
  }
  given[stretch] = std::max(least[stretch], total - fixed);
  s->setSizes(QList<int>(given.begin(), given.end()));
}

}  // namespace

void TFrmMain::PlacePanels(QSplitter* s) {
  // The tree column, the lower left panel and the remark editor keep the
  // sizes they were given (read from the file or dragged by the user); the
  // chart tabs take whatever a change of the window's size brings. Only the
  // splitter that changed size is laid out again: the inner ones change size
  // while the user drags the outer bar.
  if (!panelsGiven_) return;
  if (s == SplitMain)
    ShareOut(SplitMain, 1, {KvInit.treewid, 0, ScrInput->width()});
  else if (s == SplitTree)
    ShareOut(SplitTree, 0, {0, KvInit.selhei});
  else if (s == SplitCentre)
    ShareOut(SplitCentre, 0, {0, KvInit.pinghei});
}

void TFrmMain::ApplyPanelSizes() {
  // Lays the window out at its restored size first, so the splitters share
  // out their real sizes.
  if (layout()) layout()->activate();
  if (PanMain->layout()) PanMain->layout()->activate();
  panelsGiven_ = true;
  PlacePanels(SplitMain);
  for (QWidget* w : {PanTreeCol, PanLeft})
    if (w->layout()) w->layout()->activate();
  PlacePanels(SplitTree);
  PlacePanels(SplitCentre);
}

void TFrmMain::PanelDragged(QSplitter* s) {
  // Only the user's drag of a splitter bar gives a panel a new size; a window
  // too small for the panels squeezes them without changing what is kept.
  // The left panel's width is what the others leave, and is not kept.
  if (s == SplitMain) {
    KvInit.treewid = PanTreeCol->width();
  } else if (s == SplitTree) {
    KvInit.selhei = PanSel->height();
  } else if (s == SplitCentre) {
    KvInit.pinghei = RedtPingYu->height();
  }
}

void TFrmMain::ApplyWindowSettings() {
  // A window to be minimised or maximised is fitted to the screen first (as
  // every window is when it shows): a cut of its size after that would bring
  // it back to normal.
  if (PendingWindowState == 1 || PendingWindowState == 2) FitOnScreen(this);
  ApplyPanelSizes();
  switch (PendingWindowState) {
    case 1: setWindowState(Qt::WindowMinimized); break;
    case 2: setWindowState(Qt::WindowMaximized); break;
    default: break;
  }
}

void TFrmMain::ReadWindowSettings() {
  const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
  if (normal) {
    // The frame's corner, asked of the window system: the widget's own idea
    // of the frame lags until the window has been moved once.
    const QPoint corner = windowHandle() ? windowHandle()->frameGeometry().topLeft() : pos();
    KvInit.left = corner.x();
    KvInit.top = corner.y();
    KvInit.width = width();
    KvInit.height = height();
  }
  KvInit.state = (windowState() & Qt::WindowMinimized)   ? 1
                 : (windowState() & Qt::WindowMaximized) ? 2
                                                         : 0;
  const QFont f = RedtKavro->font();
  KvInit.fname = S(f.family());
  KvInit.fsize = f.pointSize();
  KvInit.bcolor = WinFromQColor(RedtKavro->palette().color(QPalette::Base));
  // The panel sizes are the given ones (PanelDragged), not what a small
  // window has squeezed them to.
  KvInit.panshi = CboPanShi->currentIndex();
  KvInit.sheng = cbodiZ->currentIndex();
  KvInit.shi = cbodiC->currentIndex();
  KvInit.iJu = CboPanJu->currentIndex();
  KvInit.iZhuanFei = CboZhuanFei->currentIndex();
  KvInit.showStyle = TreeShowStyle;
  KvInit.sort = TreeSort;
  KvInit.Clamp();
}

bool TFrmMain::SaveSettings() {
  if (!KvIni) return true;
  ReadWindowSettings();
  const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
  std::string error;
  if (!KvInit.Write(*KvIni, normal, error)) {
    prompter_.Error("窗口设置没有保存：" + error, "错误");
    return false;
  }
  return true;
}
