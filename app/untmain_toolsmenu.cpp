// TFrmMain: the tools and help menus, the good-day hand-over and the skins.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QUrl>

#include <filesystem>

#include "app/untmain.h"
#include "app/untmain_widgets.h"
#include "app/untshowtext.h"
#include "app/unttxthelp.h"
#include "calendar/ui/untwnl.h"
#include "engine/kavroex.h"
#include "platform/inifile.h"
#include "platform/prompter.h"
#include "platform/qt/inputlimit.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/uifont.h"
#include "search/ui/untgoodday.h"
#include "search/ui/untselectcond.h"

namespace {

int ShownYear(int astronomical) { return astronomical <= 0 ? astronomical - 1 : astronomical; }

void SelectRow(QComboBox* c, int row) {
  if (row >= 0 && row < c->count()) c->setCurrentIndex(row);
}

}  // namespace

void TFrmMain::PaiDate(const TDateRec& shown) {
  Rdogl->setChecked(true);
  Rdonl->setChecked(false);
  Chkrun->setChecked(false);
  TInputLimit::Fill(EdtYear, QString::number(shown.Year));
  UpDyear->SetPosition(shown.Year < 0 ? shown.Year + 1 : shown.Year);
  SelectRow(cbom, shown.Month - 1);
  SelectRow(cbod, shown.Day - 1);
  SelectRow(cbos, shown.Hour);
  SelectRow(cbomin, shown.Minute);
  BtnPaiClick();
}

void TFrmMain::mnuT_wnlClick() {
  if (!FrmWnl) {
    FrmWnl = new TFrmWnl(*ctx_.uiFont, prompter_, this);
    FrmWnl->OnPaiPan = [this](const TDateRec& shown) {
      if (!Searching()) PaiDate(shown);
    };
  }
  TDateRec d{};
  if (session_.PanValid() && session_.KavroEx()) {
    session_.KavroEx()->GetPanTime(d);
    d.Year = static_cast<int16_t>(ShownYear(d.Year));
  } else {
    d.Year = static_cast<int16_t>(ShownYear(UpDyear->Position()));
    d.Month = static_cast<int16_t>(cbom->currentIndex() + 1);
    d.Day = static_cast<int16_t>(cbod->currentIndex() + 1);
    d.Hour = static_cast<int16_t>(cbos->currentIndex());
    d.Minute = static_cast<int16_t>(cbomin->currentIndex());
  }
  FrmWnl->SetDate(d);
  FrmWnl->show();
  FrmWnl->raise();
  FrmWnl->activateWindow();
}

void TFrmMain::N8Click() {
  const std::string path = ctx_.appDir + "dat/kavro.html";
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  const bool ok = OpenDocument ? OpenDocument(path)
                               : QDesktopServices::openUrl(QUrl::fromLocalFile(Q(path)));
  if (!ok) prompter_.Plain("无法打开帮助文件 " + path);
}

void TFrmMain::mnuH_helpClick() {
  TFrmTxtHelp dlg(ctx_.uiFont, this);
  RunDialog(dlg);
}

void TFrmMain::ShowText(const std::string& text, QWidget* owner) {
  TFrmShowText dlg(ctx_.uiFont, owner ? owner : this);
  dlg.SetText(text);
  RunDialog(dlg);
}

void TFrmMain::Button1Click() {
  if (!session_.PanValid()) {
    prompter_.Info("请先点“排盘”按钮排一个正确的盘才能开始择日！", "提示");
    return;
  }
  TFrmGoodDay dlg(*ctx_.uiFont, prompter_, FindDayCond, FindDayList, this);
  dlg.SelectCondHook = [this, &dlg](TFindDayCond& cond) {
    // Each dialog belongs to the one that opened it, so none drops behind
    // this window.
    TFrmSelectCond sel(*ctx_.uiFont, prompter_, cond, &dlg);
    sel.ShowTextHook = [this, &sel](const std::string& text) { ShowText(text, &sel); };
    return RunDialog(sel) == QDialog::Accepted;
  };
  if (RunDialog(dlg) != QDialog::Accepted) return;
  TDateRec shown = dlg.PickedTime;
  shown.Year = static_cast<int16_t>(ShownYear(shown.Year));
  PaiDate(shown);
}

// ---- skins ----

void TFrmMain::ApplySkin() {
  // A skin dresses every window of the program.
  if (qApp->styleSheet() != skinSheet_) {
    // Changing the application's style sheet polishes every widget again,
    // and a widget that takes its font from its parent falls back to the
    // application's font; those fonts are made the widgets' own first.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->testAttribute(Qt::WA_SetFont)) top->setFont(top->font());
      for (QWidget* c : top->findChildren<QWidget*>())
        if (!c->testAttribute(Qt::WA_SetFont)) c->setFont(c->font());
    }
    qApp->setStyleSheet(skinSheet_);
    // A new sheet also gives every widget back the palette it had when the
    // last sheet came on, which for the save button may be the colour of
    // another case: its colour is set again for the case shown now.
    if (SbtoSave) SetSaveButton(SbtoSave->text() == QString::fromUtf8("存旧"));
    // A skin may draw the buttons and tabs larger or smaller; the picture's
    // tool strip shares its width out afresh for the new 择日.
    FitChartColumn();
    toolShare_ = 0;
    LayoutPicPanel();
  }
  skinApplied_ = !skinSheet_.isEmpty();
}

void TFrmMain::BuildSkinMenu(QMenu* menu) {
  menu->clear();
  const QDir dir(Q(ctx_.appDir + "skins"));
  const QStringList files = dir.entryList({QStringLiteral("*.skn")}, QDir::Files, QDir::Name);
  if (files.isEmpty()) {
    menu->setEnabled(false);
    return;
  }
  auto add = [this, menu](const QString& caption, int tag) {
    QString text = caption;
    text.replace('&', QStringLiteral("&&"));  // no hot keys
    QAction* a = menu->addAction(text);
    a->setObjectName(QStringLiteral("Skin_") + caption);
    a->setCheckable(true);
    a->setData(caption);
    a->setProperty("Tag", tag);
    connect(a, &QAction::triggered, this, [this, a] {
      if (!Searching()) SkinItemClick(a);
    });
  };
  for (const QString& f : files) add(f.section('.', 0, 0), 0);
  menu->addSeparator();
  add(QStringLiteral("系统默认"), 1);
  menu->setEnabled(true);
}

void TFrmMain::CheckSkinItem(QAction* item) {
  skinChecked_ = item;
  for (QAction* a : Opt_Skin->actions())
    if (a->isCheckable()) a->setChecked(a == item);
}

void TFrmMain::SkinItemClick(QAction* item) {
  if (!item) return;
  if (item->property("Tag").toInt() == 1) {
    CheckSkinItem(item);
    skinSheet_.clear();
    ApplySkin();
    repaint();
    KvInit.skined = false;
    if (KvIni) KvIni->WriteBool("window", "skined", false);
    return;
  }
  const std::string name = S(item->data().toString());
  QFile f(Q(ctx_.appDir + "skins/" + name + ".skn"));
  if (!f.exists() || !f.open(QIODevice::ReadOnly)) {
    CheckSkinItem(skinChecked_);  // the marks stay where they were
    prompter_.Plain("对应的皮肤文件已经丢失，请关闭软件，再重新打开软件！");
    return;
  }
  CheckSkinItem(item);
  skinSheet_ = QString::fromUtf8(f.readAll());
  ApplySkin();
  KvInit.skined = true;
  KvInit.skinname = name;
  if (KvIni) {
    KvIni->WriteString("window", "skinname", name);
    KvIni->WriteBool("window", "skined", true);
  }
}
