// TFrmMain: the wiring of the menus, popups and buttons to their commands,
// the dialog and printer hooks, and the window's busy state while a search
// runs.
#include <QAction>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include <functional>

#include "app/untmain.h"
#include "app/untmain_widgets.h"
#include "platform/qt/qtprompter.h"
#include "search/kavrosearch.h"
#include "search/ui/searchcontrols.h"

namespace {

// The popup of an editor at a position of its viewport.
void AttachPopup(QTextEdit* edit, QMenu* menu) {
  // Custom policy makes the editor emit the request signal with a point instead of showing its own
  // menu. The editor reports that point in viewport coordinates, so it is mapped through the
  // viewport.
  edit->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu is the connection's context object, so the connection ends when the menu is
  // destroyed.
  QObject::connect(edit, &QWidget::customContextMenuRequested, menu,
                   [edit, menu](const QPoint& p) { menu->popup(edit->viewport()->mapToGlobal(p)); });
}

}  // namespace

// Each command is checked against Searching() when it fires, not when it is wired, so the same
// connection works before, during and after a search.
void TFrmMain::ConnectCommands() {
  // A command does nothing while a chart search runs (the search lets window
  // messages through).
  auto wire = [this](const char* name, std::function<void()> fn) {
    QAction* a = Action(name);
    // An action that Action() cannot find is left unwired, with no message.
    if (!a) return;
    a->setEnabled(true);
    // fn is copied into the slot, so the temporary std::function passed to wire may go out of
    // scope.
    connect(a, &QAction::triggered, this, [this, fn] {
      if (!Searching()) fn();
    });
  };
  // Buttons get the same guard as menu actions, and are enabled here too.
  auto press = [this](QAbstractButton* b, std::function<void()> fn) {
    b->setEnabled(true);
    connect(b, &QAbstractButton::clicked, this, [this, fn] {
      if (!Searching()) fn();
    });
  };

  // Chart text.
  AttachPopup(RedtKavro, PopMenuEdit);
  wire("ppyundo", [this] { ppyundoClick(); });
  wire("Rpycopy", [this] { RpycopyClick(); });
  wire("Rpypaste", [this] { RpypasteClick(); });
  wire("Rpycut", [this] { RpycutClick(); });
  wire("Rpydel", [this] { RpydelClick(); });
  wire("Rpyselall", [this] { RpyselallClick(); });
  wire("RdtsetF", [this] { RdtsetFClick(); });
  wire("Rdyimport", [this] { RdyimportClick(); });
  wire("Rdysave", [this] { RdysaveClick(); });
  wire("Rpyprt", [this] { RpyprtClick(); });

  // Remark editor.
  AttachPopup(RedtPingYu, PopPingYu);
  wire("MenuItem21", [this] { MenuItem21Click(); });
  wire("MenuItem3", [this] { MenuItem3Click(); });
  wire("MenuItem4", [this] { MenuItem4Click(); });
  wire("MenuItem25", [this] { MenuItem25Click(); });
  wire("MenuItem26", [this] { MenuItem26Click(); });
  wire("MenuItem27", [this] { MenuItem27Click(); });
  wire("MenuItem29", [this] { MenuItem29Click(); });
  wire("MenuItem32", [this] { MenuItem32Click(); });
  wire("MenuItem33", [this] { MenuItem33Click(); });

  // Picture.
  ImgKavro->setContextMenuPolicy(Qt::CustomContextMenu);
  // The picture maps the point from its own coordinates, not through a viewport as the editors do.
  connect(ImgKavro, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopImgKavro->popup(ImgKavro->mapToGlobal(p)); });
  wire("MenuItem5", [this] { MenuItem5Click(); });
  wire("MenuItem6", [this] { MenuItem6Click(); });
  wire("MenuItem7", [this] { MenuItem7Click(); });

  // Options.
  wire("Omnusetcan", [this] { OmnusetcanClick(); });
  wire("OmenuEndInfo", [this] { OmenuEndInfoClick(); });
  wire("OmenuSetCus", [this] { OmenuSetCusClick(); });
  wire("Osetmo", [this] { OsetmoClick(); });
  wire("Omnusetfont", [this] { OmnusetfontClick(); });
  wire("Omnusetcolor", [this] { OmnusetcolorClick(); });
  wire("N22", [this] { N22Click(); });
  wire("N23", [this] { N23Click(); });

  // Tools and help.
  wire("mnuT_wnl", [this] { mnuT_wnlClick(); });
  wire("N8", [this] { N8Click(); });
  wire("mnuH_help", [this] { mnuH_helpClick(); });
  press(Button1, [this] { Button1Click(); });
  // Button2 runs Button1's command.
  press(Button2, [this] { Button1Click(); });

  // Time stepping and the input panel.
  for (QToolButton* b : {TbtoOne1, TbtoOne1_T}) press(b, [this, b] { TbtoOne1Click(b); });
  for (QToolButton* b : {TbtoOne2, TbtoOne2_T}) press(b, [this, b] { TbtoOne2Click(b); });
  for (QToolButton* b : {TbtoTwo1, TbtoTwo1_T}) press(b, [this, b] { TbtoTwo1Click(b); });
  for (QToolButton* b : {TbtoTwo2, TbtoTwo2_T}) press(b, [this, b] { TbtoTwo2Click(b); });
  press(BtoCustom, [this] { BtoCustomClick(); });
  // press() enabled it; CboPanShiClick enables it again only when the last chart family is chosen.
  BtoCustom->setEnabled(false);  // follows the chart family
  press(SpeedButton2, [this] { SpeedButton2Click(); });
  press(SbtoCustomPan, [this] { SbtoCustomPanClick(); });

  // Search tab.
  connect(Page1, &QTabWidget::currentChanged, this, [this](int i) { Page1Change(i); });
  press(BtoSearch, [this] { BtoSearchClick(); });
  press(BtoChuXing, [this] { BtoChuXingClick(); });
  // 取消 is the one command a running search takes.
  BtoSearchCan->setEnabled(true);
  connect(BtoSearchCan, &QPushButton::clicked, this, [this] { BtoSearchCanClick(); });
  // A list double-click is not a button, so it gets its own guard.
  connect(LstSelTime, &QListWidget::itemDoubleClicked, this, [this] {
    if (!Searching()) LstSelTimeDblClick();
  });
  // The search runs a pump that processes events, which is why every other command needs the
  // Searching() guard.
  KavroSearch->SetPump(ProcessEventsPump());
  KavroSearch->SetPrompter(&prompter_);
  KavroSearch->SettingsFile = ctx_.appDir + "dat/set.ini";
  KavroSearch->ResultFile = ctx_.appDir + MKavroSearch::kResultFileName;
}

// A set ExecDialog hook replaces the modal exec().
int TFrmMain::RunDialog(QDialog& dlg) { return ExecDialog ? ExecDialog(dlg) : dlg.exec(); }

// The GetPrinter hook comes first, then the Qt prompter's printer; any other prompter gives null.
QPrinter* TFrmMain::Printer() {
  if (GetPrinter) return GetPrinter();
  if (auto* qt = dynamic_cast<QtPrompter*>(&prompter_)) return qt->Printer();
  return nullptr;
}

// The printer chooser appears only after the user answers Yes.
bool TFrmMain::AskToPrint() {
  return prompter_.Ask("准备开始打印吗?", "打印", MsgIcon::Information) && prompter_.ChoosePrinter();
}

// ---- while a search runs ----

void TFrmMain::SetSearchBusy(bool busy) {
  // Calls must come in pairs, true then false: a second true would rebuild the list from actions
  // that are already disabled, so the false call would re-enable none of them.
  if (busy) {
    busyActions_.clear();
    std::function<void(QMenu*)> collect = [&](QMenu* m) {
      for (QAction* a : m->actions()) {
        // Submenus are walked first, and the action that opens a submenu is also collected if it
        // is enabled.
        if (a->menu()) collect(a->menu());
        if (a->isEnabled() && !a->isSeparator()) busyActions_.emplace_back(a);
      }
    };
    for (QAction* a : menuBar()->actions())
      if (a->menu()) collect(a->menu());
    for (QAction* a : busyActions_) a->setEnabled(false);
  } else {
    // Only the actions recorded as enabled come back, so actions disabled before the search stay
    // disabled.
    for (QAction* a : busyActions_)
      if (a) a->setEnabled(true);
    busyActions_.clear();
  }
  // Only Page1's tab bar is disabled, so the user cannot switch pages, but the current page's own
  // widgets stay usable.
  for (QWidget* w : {static_cast<QWidget*>(ScrInput), static_cast<QWidget*>(PanTreeCol),
                     static_cast<QWidget*>(Page1->tabBar()), static_cast<QWidget*>(PanSel)})
    w->setEnabled(!busy);
}
