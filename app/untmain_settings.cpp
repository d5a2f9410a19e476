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
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWindow>

#include "app/untmain.h"
#include "app/untmain_widgets.h"
#include "platform/inifile.h"
#include "platform/prompter.h"
#include "platform/qt/qtstring.h"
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

}  // namespace

void TFrmMain::PutMoment(int year, int month, int day, int hour, int minute) {
  UpDyear->SetPosition(year);
  EdtYear->setText(QString::number(year <= 0 ? year - 1 : year));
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
  // window system, which puts the frame there once it knows its size.
  resize(KvInit.width, KvInit.height);
  const QPoint corner = FramePlace(QRect(KvInit.left, KvInit.top, KvInit.width, KvInit.height));
  if (QWindow* win = windowHandle())
    win->setFramePosition(corner);
  else
    move(corner);
  PendingWindowState = KvInit.state;

  CboPanJu->setCurrentIndex(KvInit.iJu);
  CboZhuanFei->setCurrentIndex(KvInit.iZhuanFei);

  QFont cf(Q(KvInit.fname));
  cf.setPointSize(KvInit.fsize);
  RedtKavro->setFont(cf);
  RedtKavro->document()->setDefaultFont(cf);
  QPalette pal = RedtKavro->palette();
  pal.setColor(QPalette::Base, QColorFromWin(KvInit.bcolor));
  RedtKavro->setPalette(pal);

  CboPanShi->setCurrentIndex(KvInit.panshi);
  CboPanShiClick();

  cbodiZ->setCurrentIndex(KvInit.sheng);
  cbodiZClick();
  cbodiC->setCurrentIndex(KvInit.shi < cbodiC->count() ? KvInit.shi : 0);

  GongMove = 1;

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

void TFrmMain::ApplyPanelSizes() {
  // Lays the window out at its restored size first, so the splitters share
  // out their real sizes; the input panel and the chart tabs take what the
  // stored sizes leave.
  if (layout()) layout()->activate();
  if (PanMain->layout()) PanMain->layout()->activate();
  // The input panel has a fixed width, so the left panel is what the tree
  // and the input panel leave of the window (leftwid when the window is as
  // wide as when it was closed).
  const int across = SplitMain->width() - 2 * SplitMain->handleWidth();
  const int input = ScrInput->width();
  if (across > 0)
    SplitMain->setSizes({KvInit.treewid,
                         std::max(TKvInit::kMinLeftWidth, across - KvInit.treewid - input), input});
  for (QWidget* w : {PanTreeCol, PanLeft})
    if (w->layout()) w->layout()->activate();
  auto lower = [](QSplitter* s, int second) {
    const int total = s->height() - s->handleWidth();
    if (total > 0) s->setSizes({std::max(1, total - second), second});
  };
  lower(SplitTree, KvInit.selhei);
  lower(SplitCentre, KvInit.pinghei);
}

void TFrmMain::ApplyWindowSettings() {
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
  KvInit.leftwid = PanLeft->width();
  KvInit.treewid = PanTreeCol->width();
  KvInit.selhei = PanSel->height();
  KvInit.pinghei = RedtPingYu->height();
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
