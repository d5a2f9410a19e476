// TFrmMain: construction, the layout of the panels and of the picture's
// tool strip, the first showing and closing.
#include "app/untmain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QTextCursor>
#include <QWindow>

#include "app/untmain_cases.h"
#include "app/untmain_widgets.h"
#include "calendar/ui/untdili.h"
#include "calendar/ui/untwnl.h"
#include "cases/recordbase.h"
#include "cases/ui/casetreeview.h"
#include "common/names.h"
#include "engine/kavroex.h"
#include "engine/ui/untshowcus.h"
#include "search/kavrosearch.h"
#include "search/ui/searchcontrols.h"
#include "platform/inifile.h"
#include "platform/prompter.h"
#include "platform/qt/fontsetup.h"
#include "platform/qt/qtcanvas.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/richtextbridge.h"
#include "platform/qt/uifont.h"

namespace {

// The gap round and between the matter buttons (pixels): a sixth of a
// Chinese character of the window's font, so the grid grows with the font.
int MatterGap(const QWidget* window) { return QFontMetrics(window->font()).horizontalAdvance(Q("国")) / 6; }

}  // namespace

TFrmMain::TFrmMain(const TMainContext& ctx, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), prompter_(*ctx.prompter), session_(ctx.appDir) {
  setObjectName("FrmMain");
  setWindowTitle(Q(kTitle));
  setFont(SongFont(9));
  BuildForm();
  KavroSearch = std::make_unique<MKavroSearch>();
  // The file dialogs' folders outlast the restarts that adding a case
  // database and a restore end with.
  FileFolders.KeepIn(ctx_.appDir + "dat/dialogfolders.txt");
  ConnectCommands();
}

TFrmMain::~TFrmMain() {
  // The store outlives the window.
  if (ctx_.recordBase) ctx_.recordBase->SetBusyPump(nullptr);
  TFrmShowCustom::CloseViewer();
  if (skinApplied_) qApp->setStyleSheet(QString());
  if (MKavroEx* engine = session_.KavroEx()) engine->SetCanvas(nullptr);
}

QAction* TFrmMain::Action(const char* name) const {
  return findChild<QAction*>(QString::fromLatin1(name));
}

void TFrmMain::mnuT_diliClick() {
  {
    TFrmDiLi dlg(*ctx_.uiFont, prompter_, ctx_.appDir + "dat/dili.ini", this);
    RunDialog(dlg);
  }
  // The editor may have added, moved or deleted places of the province the
  // input panel shows: its city list is read again, keeping the city picked
  // while it is still there.
  const QString city = cbodiC->currentText();
  cbodiZClick();
  const int row = cbodiC->findText(city, Qt::MatchExactly);
  if (row >= 0) cbodiC->setCurrentIndex(row);
}

bool TFrmMain::eventFilter(QObject* obj, QEvent* e) {
  if (obj == PanMatter && e->type() == QEvent::Resize) LayoutMatterButtons();
  if ((obj == SplitMain || obj == SplitTree || obj == SplitCentre) && e->type() == QEvent::Resize)
    PlacePanels(static_cast<QSplitter*>(obj));
  if (TabPic && obj == ScrollBox1->viewport() && e->type() == QEvent::Resize) PlacePicStrip();
  if (fitWhenFramed_ && obj == windowHandle() && (e->type() == QEvent::Expose || e->type() == QEvent::Move))
    FitPictureWhenFramed();
  return QMainWindow::eventFilter(obj, e);
}

void TFrmMain::LayoutMatterButtons() {
  const int m = MatterGap(this);
  const QRect r = PanMatter->contentsRect();
  const int w = (r.width() - 6 * m) / 5;
  const int h = (r.height() - 3 * m) / 2;
  for (int i = 0; i < 10; ++i) {
    const int col = i % 5, line = i / 5;
    BtoMatter[i]->setGeometry(r.left() + m + col * (w + m), r.top() + m + line * (h + m),
                              w > 0 ? w : 0, h > 0 ? h : 0);
  }
}

void TFrmMain::FitPanelsToFont() {
  // The buttons' grid as LayoutMatterButtons lays it: gaps of m pixels,
  // five columns, two rows; each button as wide as its label and a frame.
  const int m = MatterGap(this);
  int label = 0;
  for (QPushButton* b : BtoMatter) label = std::max(label, b->fontMetrics().horizontalAdvance(b->text()));
  const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2;
  const int w = 6 * m + 5 * (label + frame);
  const int h = 3 * m + 2 * (BtoMatter[0]->fontMetrics().height() + frame);
  PanMatter->setMinimumSize(PanMatter->minimumSize().expandedTo(QSize(w, h)));
  PanSel->setMinimumSize(PanSel->minimumSize().expandedTo(
      QSize(PanMatter->minimumWidth(), PanMatter->minimumHeight() + MeoInfo->minimumHeight())));
  for (QWidget* c : {static_cast<QWidget*>(Tree), static_cast<QWidget*>(PanTreeCol)})
    c->setMinimumWidth(std::max(c->minimumWidth(), PanSel->minimumWidth()));
  // The input panel scrolls up and down only: its width holds its fields,
  // which a smaller font does not shrink in proportion to its bounds.
  const int input = PanInput->minimumSizeHint().width() + ScrInput->verticalScrollBar()->sizeHint().width();
  if (ScrInput->width() < input || ScrInput->minimumWidth() < input) ScrInput->setFixedWidth(input);
  FitChartColumn();
}

namespace {

// The least width of a strip's button (pixels): its caption without the
// blanks that pad it, and the margins the style gives the button. The
// button shrinks to that before its caption is cut.
int LabelWidth(const QAbstractButton* b) {
  const QFontMetrics fm = b->fontMetrics();
  const QString text = b->text();
  const int margins = std::max(0, b->sizeHint().width() - fm.horizontalAdvance(text));
  return fm.horizontalAdvance(text.trimmed()) + margins;
}

// What the picture's tool strip needs (pixels): the date buttons at their
// least widths, and the 择日 button beside them with a gap.
int PicStripWidth(const QWidget* bar, const QWidget* button) {
  return bar->minimumSizeHint().width() + button->sizeHint().width() + 4;
}

}  // namespace

void TFrmMain::FitChartColumn() {
  for (QToolButton* b : {TbtoOne1, TbtoOne2, TbtoTwo1, TbtoTwo2, TbtoOne1_T, TbtoOne2_T, TbtoTwo1_T, TbtoTwo2_T})
    b->setMinimumWidth(LabelWidth(b));
  // Each page as wide as its tool strip; the picture page also keeps its
  // scroll box's frame round the strip. The tab widget then needs its pages'
  // width and its frame, or all its tab names, whichever is more.
  const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  if (QWidget* textBar = TabText->findChild<QWidget*>("PanFast_T"))
    TabText->setMinimumWidth(textBar->minimumSizeHint().width());
  TabPic->setMinimumWidth(PicStripWidth(ToolBar1, Button1) + 2 * ScrollBox1->frameWidth());
  const int tabs = Page1->tabBar()->sizeHint().width() + frame;
  const int chart = std::max({Page1->minimumSizeHint().width(), tabs,
                              static_cast<int>(TKvInit::kMinLeftWidth)});
  Page1->setMinimumWidth(chart);
  PanLeft->setMinimumWidth(std::max(chart, RedtPingYu->minimumWidth()));
  // Nor is the window narrower than its panes at their least, as far as its
  // screen allows: a kept size from a smaller font would cut the input panel
  // off at the right.
  const QMargins pm = PanMain->layout() ? PanMain->layout()->contentsMargins() : QMargins();
  int least = SplitMain->minimumSizeHint().width() + pm.left() + pm.right();
  if (const QScreen* s = screen())
    least = std::min(least, s->availableGeometry().width() - (frameGeometry().width() - width()));
  setMinimumWidth(least);
  // The splitter lays its panes out again with the new least width.
  if (panelsGiven_) PlacePanels(SplitMain);
}

void TFrmMain::LayoutPicPanel() {
  // The tool strip over the scroll box, and the picture with a margin of 6
  // pixels round it in the box.
  const int fastH = std::max(ToolBar1->sizeHint().height(), Button1->sizeHint().height()) + 2;
  const int imgW = ImgKavro->width(), imgH = ImgKavro->height();
  PanPicPan->setFixedSize(imgW + 12, imgH + 12);
  ImgKavro->move(6, 6);
  // The share is kept as a fraction, not read back from the rounded widths,
  // so zoom after zoom leaves it where it was.
  if (toolShare_ <= 0 || toolShare_ >= 1) {
    // The first layout with the picture at its real size: the button as
    // wide as its caption wants, flush right as on the text tab's strip;
    // the toolbar has the rest of the picture's width.
    const int full = std::max(imgW + 12, PicStripWidth(ToolBar1, Button1));
    const double x = static_cast<double>(full - Button1->sizeHint().width() - 4) / full;
    if (PicCanvas) toolShare_ = x;
  }
  PanFast->resize(PanFast->width(), fastH);
  TabPic->layout()->setContentsMargins(0, fastH, 0, 0);
  PlacePicStrip();
}

void TFrmMain::PlacePicStrip() {
  // As wide as the picture's panel, centred over it, while the viewport
  // shows the panel's width; over a narrower viewport the strip is as wide
  // as the viewport, never narrower than its buttons need, so 择日 stays
  // in sight when the picture scrolls sideways.
  const QWidget* port = ScrollBox1->viewport();
  const int need = PicStripWidth(ToolBar1, Button1);
  const int w = std::clamp(port->width(), need, std::max(PanPicPan->width(), need));
  const int x = std::max(0, port->mapTo(TabPic, QPoint(0, 0)).x() + (port->width() - w) / 2);
  const int fastH = PanFast->height();
  PanFast->setGeometry(x, 0, w, fastH);
  // The toolbar keeps its share of the strip; the 择日 button takes the
  // rest, flush right.
  const double share = toolShare_ > 0 && toolShare_ < 1
                           ? toolShare_
                           : static_cast<double>(w - Button1->sizeHint().width() - 4) / w;
  const int barNeed = ToolBar1->minimumSizeHint().width(), btnNeed = Button1->sizeHint().width();
  const int barW = std::clamp(static_cast<int>(w * share), barNeed, w - btnNeed - 4);
  const int btnW = std::clamp(static_cast<int>(w * (1 - share)), btnNeed, w - barW - 2);
  ToolBar1->setGeometry(1, 1, barW, fastH - 2);
  Button1->setGeometry(w - btnW, 1, btnW, fastH - 2);
}

void TFrmMain::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (!shown_) FormShow();
}

void TFrmMain::closeEvent(QCloseEvent* e) {
  if (FormClose()) {
    e->accept();
  } else {
    e->ignore();
  }
}

void TFrmMain::FillDateCombos() {
  srand(static_cast<unsigned>(QDateTime::currentMSecsSinceEpoch()));
  for (QComboBox* c : {CboY1, CboY2}) {
    c->clear();
    for (int y = 1900; y <= 2050; ++y) c->addItem(QString::number(y));
  }
  for (QComboBox* c : {cbom, CboM1, CboM2}) {
    c->clear();
    for (int m = 1; m <= 12; ++m) c->addItem(QString::number(m) + Q("月"));
  }
  for (QComboBox* c : {cbod, CboD1, CboD2}) {
    c->clear();
    for (int d = 1; d <= 31; ++d) c->addItem(QString::number(d) + Q("日"));
  }
  for (QComboBox* c : {cbos, CboH1, CboH2}) {
    c->clear();
    for (int h = 0; h < 24; ++h) {
      const int branch = ((h % 2 ? (h + 1) % 24 : h) / 2 + 1) % 12;
      c->addItem(QString::number(h) + Q("时") + Q(art::ZhiNames[branch]));
    }
  }
  for (QComboBox* c : {cbomin, CboMin1, CboMin2}) {
    c->clear();
    for (int m = 0; m < 60; ++m) c->addItem(QString::number(m) + Q("分"));
  }
  cbodiZ->clear();
  for (const char* p : art::ProvinceNames) cbodiZ->addItem(Q(p));
  cbodiC->clear();
  cbodiC->addItem(Q("未知地"));
}

void TFrmMain::FormShow() {
  if (shown_) return;
  shown_ = true;
  FillDateCombos();
  LoadSettings();
  searchList_ = std::make_unique<TSearchListWidget>(LstSelTime);
  searchProgress_ = std::make_unique<TSearchProgressBar>(ProBar1);
  KavroSearch->SetControls(searchList_.get(), searchProgress_.get());
  session_.MakeEngine();
  PicCanvas = std::make_unique<QtCanvas>(&ImgKavro->Image(), &ImgKavro->PlainImage());
  PicCanvas->SetPixelRatio(ImgKavro->devicePixelRatioF());
  // On a screen of another ratio the picture is drawn afresh at that one.
  if (QWindow* win = windowHandle())
    connect(win, &QWindow::screenChanged, this, [this] {
      if (!PicCanvas || PicCanvas->PixelRatio() == ImgKavro->devicePixelRatioF()) return;
      PicCanvas->SetPixelRatio(ImgKavro->devicePixelRatioF());
      session_.RedrawPicture();
    });
  PicCanvas->OnResized = [this](int w, int h) {
    ImgKavro->setFixedSize(w, h);
    LayoutPicPanel();
  };
  PicCanvas->OnPainted = [this] { ImgKavro->update(); };
  session_.KavroEx()->SetCanvas(PicCanvas.get());
  BtnPai->setEnabled(true);
  ApplySkin();
  LayoutPicPanel();
  PlaceFirstStart();
  OpenCaseStore();
  ApplyWindowSettings();
}

void TFrmMain::SetCaseCount(int n) {
  CaseCount = n;
  if (QAction* a = Action("pMenuRecord")) a->setText(Q("【 ") + QString::number(n) + Q(" 条案例】"));
}

void TFrmMain::OpenCaseStore() {
  MRecordBase* store = ctx_.recordBase;
  if (!store) return;
  // A store another program holds is waited for with the busy cursor up and
  // the window painted.
  store->SetBusyPump([this](bool waiting) { StoreWaits(waiting); });
  TCaseTree::Hooks hooks;
  hooks.setCaption = [this](const std::string& s) { setWindowTitle(Q(s)); };
  hooks.pump = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
  hooks.setCaseCount = [this](int n) { SetCaseCount(n); };
  CaseTree = std::make_unique<TCaseTree>(Tree, *store, hooks);
  SurnameOrder = GetBaiJiaXing();
  if (!ReopenCaseStore()) {
    SetCaseCount(0);
    return;
  }
  const int maxId = store->GetMaxId();
  if (maxId > TCaseState::kStartCases) {
    WithoutUndo(RedtPingYu->document(), [&] {
      QTextCursor c(RedtPingYu->document());
      c.movePosition(QTextCursor::End);
      c.insertText(Q("\n\n") + Q("案例总数大致：") + QString::number(maxId) +
                   Q("个，可以在树表上按鼠标右键，点击“显示全部案例“"));
    });
    RedtPingYu->document()->setModified(false);
  }
}

bool TFrmMain::FormClose() {
  if (closing_) return true;
  // A chart search lets window messages run; the window stays until it ends.
  if (Searching()) {
    prompter_.Plain("正在查找，请等待这次查找结束！");
    return false;
  }
  // A tree fill lets window messages run; the window stays until it ends.
  if (CaseTree && CaseTree->Busy()) {
    prompter_.Plain("请等待案例加载完毕！");
    return false;
  }
  if (!prompter_.Ask("确定要关闭软件吗？", "关闭", MsgIcon::Information)) return false;
  // A stored case whose remark was edited since it was saved or opened. A
  // save that fails keeps the window open with the edit in it; a later
  // close can leave it unsaved by answering No.
  if (session_.CurCaseStored() && RedtPingYu->document()->isModified() &&
      prompter_.Ask("当前评语文本已改变，要保存吗？", "提示", MsgIcon::Warning) &&
      SaveCase("评语没有保存，软件没有关闭。可以稍后再保存，或者再次关闭时选择不保存。") == TSaveResult::Failed)
    return false;
  CityLon.clear();
  CityLat.clear();
  TFrmShowCustom::CloseViewer();
  if (FrmWnl) FrmWnl->close();
  SaveSettings();
  KvIni.reset();
  closing_ = true;
  return true;
}
