// TFrmMain: the building of the form: the menus and popups, the tree
// column, the chart tabs over the remark editor, and the input panel.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/untmain.h"
#include "app/untmain_widgets.h"
#include "cases/remarkfile.h"
#include "platform/prompter.h"
#include "platform/qt/inputlimit.h"
#include "platform/qt/named.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/richpaste.h"
#include "platform/qt/tabstops.h"
#include "platform/qt/updown.h"
#include "platform/richdocument.h"

namespace {

QLabel* NewLabel(QWidget* parent, const char* name, const char* text) {
  return Named(new QLabel(Q(text), parent), name);
}

// Combo boxes made here show up to 24 rows when dropped down. The minimum contents length of 4
// characters is the width floor the size policy below works from, so a list can be narrower than
// its longest item.
QComboBox* NewList(QWidget* parent, const char* name) {
  QComboBox* c = Named(new QComboBox(parent), name);
  c->setMaxVisibleItems(24);
  // Narrow lists may show their items cut; the drop-down shows them whole.
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  c->setMinimumContentsLength(4);
  return c;
}

// A null or empty hint leaves the button without a tooltip; any other hint becomes its tooltip.
QToolButton* NewSpeed(QWidget* parent, const char* name, const char* text, const char* hint) {
  QToolButton* b = Named(new QToolButton(parent), name);
  b->setText(Q(text));
  if (hint && *hint) b->setToolTip(Q(hint));
  return b;
}

// The parent may be nullptr, as it is for the tab pages built below. addTab or setWidget later
// gives those pages their owner.
QWidget* NewPanel(QWidget* parent, const char* name) { return Named(new QWidget(parent), name); }

// A row of flat tool buttons (the date toolbars).
QWidget* NewToolStrip(QWidget* parent, const char* name) {
  QWidget* w = NewPanel(parent, name);
  // The layout is installed on the strip itself, so strip->layout() is non-null. NewStripButton
  // depends on that, which means its strip must come from this function.
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(1);
  // Buttons pack against the left edge instead of spreading across the strip's width.
  l->setAlignment(Qt::AlignLeft);
  return w;
}

// A button of a date toolbar: flat, with its caption as its hint, and
// disabled until its command is wired.
QToolButton* NewStripButton(QWidget* strip, const char* name, const char* text) {
  // The caption is passed as the hint too, so each strip button's tooltip repeats its text.
  QToolButton* b = NewSpeed(strip, name, text, text);
  b->setAutoRaise(true);
  b->setEnabled(false);
  // Buttons go into the strip's layout in call order, so the order of the NewStripButton calls is
  // the order on screen.
  strip->layout()->addWidget(b);
  return b;
}

// Designed width of the input panel, pixels at 9 points.
constexpr int kInputPanelWidth = 220;
// The matter buttons' panel and the reading box above it at the designed
// font (pixels); together the lower left panel's default height.
constexpr int kMatterHeight = 48;
// With the matter panel at 48, this leaves 80 - 48 = 32 pixels for the reading box.
constexpr int kReadingHeight = 80 - kMatterHeight;

// The text the chart area shows before the first cast.
const char* const kIntroText =
    "墨衡奇门遁甲 2.9\n"
    "\n"
    "使用方法：\n"
    "1. 在右边输入起局的时间（公历或农历）、地点、求测人的姓名和生年、占问的事情。\n"
    "2. 选择盘式：时家奇门、日家奇门、月家奇门、年家奇门、飞宫小奇门、刻家奇门或手工定局；"
    "时家奇门还可以选择拆补、置闰或茅山起局，以及转盘或飞宫。\n"
    "3. 点击“排盘”，这里显示文字盘；时家、刻家转盘另有图形盘。\n"
    "4. 左下方的按钮给出十类事情的分析；“存新”把当前的盘保存为案例。\n";

}  // namespace

// Adds the action to the menu and names it with fromLatin1, so object names must be plain ASCII.
// The action is returned so callers can add a shortcut or enable and connect it.
QAction* TFrmMain::newAction(QMenu* menu, const char* name, const char* text) {
  QAction* a = menu->addAction(Q(text));
  a->setObjectName(QString::fromLatin1(name));
  // Enabled when its command is wired.
  a->setEnabled(false);
  return a;
}

// Builds the menu bar. Only the quit item, the longitude and latitude item and the seven category
// items are enabled and connected here. Every other action, and the skin submenu, starts disabled.
void TFrmMain::BuildMenus() {
  QMenuBar* bar = Named(menuBar(), "MainMenu");
  // The menu keeps its own font; the font step reaches it only when the
  // settings ask for the menu font too.
  bar->setFont(font());
  QMenu* file = Named(bar->addMenu(Q("文件(&F)")), "mnuFile");
  // A disabled action's shortcut does not fire, so Ctrl+S does nothing until this action is
  // enabled.
  newAction(file, "mnuF_save", "保存记录")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  file->addSeparator();
  newAction(file, "N1", "还原案例数据");
  newAction(file, "N2", "备份案例数据");
  newAction(file, "N7", "删除案例数据");
  newAction(file, "N32", "整理数据");
  QMenu* io = Named(file->addMenu(Q("导入导出")), "N33");
  newAction(io, "db1", "添加db文件");
  newAction(io, "db2", "导出db文件");
  file->addSeparator();
  QAction* quit = newAction(file, "N6", "退出程序");
  quit->setEnabled(true);
  // close() goes through the window's normal close handling rather than ending the program
  // directly.
  connect(quit, &QAction::triggered, this, [this] { close(); });

  QMenu* tools = Named(bar->addMenu(Q("辅助工具(&T)")), "mnuTool");
  QAction* dili = newAction(tools, "mnuT_dili", "经纬度设置");
  dili->setEnabled(true);
  connect(dili, &QAction::triggered, this, [this] { mnuT_diliClick(); });
  newAction(tools, "mnuT_wnl", "万年历");
  QMenu* duan = Named(tools->addMenu(Q("分类预测")), "N13");
  // Each row pairs an object name with a caption. The row index k is what ShowDuan receives: 0 for
  // N14 (求财) through 6 for N20 (天气).
  const char* duanNames[7][2] = {{"N14", "求财"}, {"N15", "婚姻"}, {"N16", "疾病"}, {"N17", "工作"},
                                 {"N18", "考试"}, {"N19", "诉讼"}, {"N20", "天气"}};
  for (int k = 0; k < 7; ++k) {
    QAction* a = newAction(duan, duanNames[k][0], duanNames[k][1]);
    a->setEnabled(true);
    // k is captured by value, so each action keeps its own index after the loop ends.
    connect(a, &QAction::triggered, this, [this, k] { ShowDuan(k); });
  }
  newAction(tools, "N8", "相关知识");

  QMenu* opt = Named(bar->addMenu(Q("选项(&O)")), "mnuOption");
  newAction(opt, "Omnusetcan", "排盘设置");
  newAction(opt, "OmenuEndInfo", "命稿结尾信息");
  newAction(opt, "OmenuSetCus", "编辑自定义盘");
  QMenu* mg = Named(opt->addMenu(Q("命稿设置")), "Omnuminggao");
  newAction(mg, "Osetmo", "默认");
  newAction(mg, "Omnusetfont", "字体设置");
  newAction(mg, "Omnusetcolor", "背景色设置");
  // Kept as a member so it can be filled and enabled later; here it starts empty and disabled.
  Opt_Skin = Named(opt->addMenu(Q("界面风格")), "Opt_Skin");
  Opt_Skin->setEnabled(false);
  opt->addSeparator();
  newAction(opt, "N22", "放大星盘")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  newAction(opt, "N23", "缩小星盘")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));

  QMenu* help = Named(bar->addMenu(Q("帮助(&H)")), "mnuHelp");
  newAction(help, "mnuH_help", "软件帮助");
}

// Builds four context menus parented to the form, so they are deleted with it. Each of their
// actions starts disabled through newAction. The move-to submenu and the show-style submenu are
// kept as members so their contents can be changed later.
void TFrmMain::BuildPopups() {
  PopMenuEdit = Named(new QMenu(this), "PopMenuEdit");
  const char* edit[][2] = {{"ppyundo", "撤销"},   {"Rpycopy", "复制"},     {"Rpypaste", "粘贴"},
                           {"Rpycut", "剪切"},    {"Rpydel", "删除"},      {"Rpyselall", "全选"},
                           {"RdtsetF", "设置选中文字"}, {"Rdyimport", "导入文本文件"},
                           {"Rdysave", "另存为"}, {"Rpyprt", "打印"}};
  // In each row, e[0] is the object name and e[1] the caption.
  for (auto& e : edit) newAction(PopMenuEdit, e[0], e[1]);

  PopPingYu = Named(new QMenu(this), "PopPingYu");
  const char* ping[][2] = {{"MenuItem21", "撤销"}, {"MenuItem3", "复制"},  {"MenuItem4", "粘帖"},
                           {"MenuItem25", "剪切"}, {"MenuItem26", "删除"}, {"MenuItem27", "全选"},
                           {"MenuItem29", "设置选中文本"}, {"MenuItem32", "另存为"},
                           {"MenuItem33", "打印"}};
  for (auto& e : ping) newAction(PopPingYu, e[0], e[1]);

  PopImgKavro = Named(new QMenu(this), "PopImgKavro");
  newAction(PopImgKavro, "MenuItem5", "复制");
  newAction(PopImgKavro, "MenuItem6", "另存为...");
  newAction(PopImgKavro, "MenuItem7", "打印");

  PopShiLi = Named(new QMenu(this), "PopShiLi");
  newAction(PopShiLi, "pop_ming_pai", "查看案例");
  newAction(PopShiLi, "pop_ming_delete", "删除案例");
  pop_ming_move = Named(PopShiLi->addMenu(Q("移动到")), "pop_ming_move");
  PopShiLi->addSeparator();
  newAction(PopShiLi, "pMenuRecord", "案例总数");
  pMenuShowStyle = Named(PopShiLi->addMenu(Q("显示样式")), "pMenuShowStyle");
  // A QActionGroup is exclusive by default, so at most one view style can be checked. None is
  // checked here.
  auto* view = new QActionGroup(pMenuShowStyle);
  view->setObjectName("ShowStyleGroup0");
  // The pairs list object names and captions, in the order they appear in the submenu.
  for (auto& e : std::initializer_list<std::pair<const char*, const char*>>{
           {"N25", "分类显示"}, {"N26", "列表显示"}}) {
    QAction* a = newAction(pMenuShowStyle, e.first, e.second);
    a->setCheckable(true);
    view->addAction(a);
  }
  pMenuShowStyle->addSeparator();
  // This is a second, separate group, so the sort order is chosen apart from the view style even
  // though both share one submenu.
  auto* order = new QActionGroup(pMenuShowStyle);
  order->setObjectName("ShowStyleGroup2");
  for (auto& e : std::initializer_list<std::pair<const char*, const char*>>{
           {"N28", "时间降序（近-远）"}, {"N29", "时间升序（远-近）"}, {"az1", "姓氏升序（a-z）"},
           {"za1", "姓氏降序（z-a）"}, {"N30", "无"}}) {
    QAction* a = newAction(pMenuShowStyle, e.first, e.second);
    a->setCheckable(true);
    order->addAction(a);
  }
  newAction(PopShiLi, "N24", "编辑类别");
  newAction(PopShiLi, "N31", "模糊查找");
  newAction(PopShiLi, "pop_search", "条件查找");
  newAction(PopShiLi, "pop_s_full", "显示全部案例");
  newAction(PopShiLi, "pop_node_kai", "刷新显示");
}

// Builds the picture tab as an unparented page; BuildForm adds it to Page1. The only item in its
// layout is the scroll box. PanFast is a child of the page but is not in the layout, so its
// geometry has to be set by hand.
QWidget* TFrmMain::BuildPicTab() {
  QWidget* tab = NewPanel(nullptr, "TabPic");
  auto* l = new QVBoxLayout(tab);
  l->setContentsMargins(0, 0, 0, 0);
  // The strip stays where the picture's scrolling does not take it: it
  // lies in the page's top margin, over the scroll box, and follows its
  // viewport's width (PlacePicStrip).
  PanFast = NewPanel(tab, "PanFast");
  ToolBar1 = NewToolStrip(PanFast, "ToolBar1");
  TbtoOne1 = NewStripButton(ToolBar1, "TbtoOne1", "上一日");
  TbtoOne2 = NewStripButton(ToolBar1, "TbtoOne2", "下一日");
  TbtoTwo1 = NewStripButton(ToolBar1, "TbtoTwo1", "上一时");
  TbtoTwo2 = NewStripButton(ToolBar1, "TbtoTwo2", "下一时");
  Button1 = Named(new QPushButton(Q("择日"), PanFast), "Button1");
  Button1->setEnabled(false);
  ScrollBox1 = Named(new QScrollArea(tab), "ScrollBox1");
  // With widgetResizable false, PanPicPan keeps its own size. A picture larger than the viewport
  // scrolls instead of being squeezed, and a smaller one sits centred.
  ScrollBox1->setAlignment(Qt::AlignCenter);
  ScrollBox1->setWidgetResizable(false);
  ScrollBox1->setBackgroundRole(QPalette::Mid);
  // The form's eventFilter receives the viewport's events. That is how the strip can follow the
  // viewport's width.
  ScrollBox1->viewport()->installEventFilter(this);
  // The panel is created without a parent; setWidget then makes it the scroll area's contents and
  // gives it that parent.
  PanPicPan = NewPanel(nullptr, "PanPicPan");
  PanPicPan->setAutoFillBackground(true);
  ImgKavro = Named(new TImageView(PanPicPan), "ImgKavro");
  // The image view reports the button and the x and y of each press through this callback, and the
  // callback passes them on unchanged.
  ImgKavro->OnMouseDown = [this](int button, int x, int y) { ImgKavroMouseDown(button, x, y); };
  ScrollBox1->setWidget(PanPicPan);
  l->addWidget(ScrollBox1);
  return tab;
}

// Builds the text tab: a bar with the date strip and a 择日 button above the chart editor. The
// editor is filled with the introduction text until something replaces it.
QWidget* TFrmMain::BuildTextTab() {
  QWidget* tab = NewPanel(nullptr, "TabText");
  auto* l = new QVBoxLayout(tab);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  QWidget* bar = NewPanel(tab, "PanFast_T");
  auto* bl = new QHBoxLayout(bar);
  bl->setContentsMargins(1, 1, 1, 1);
  ToolBar2 = NewToolStrip(bar, "ToolBar2");
  TbtoOne1_T = NewStripButton(ToolBar2, "TbtoOne1_T", "上一日");
  TbtoOne2_T = NewStripButton(ToolBar2, "TbtoOne2_T", "下一日");
  TbtoTwo1_T = NewStripButton(ToolBar2, "TbtoTwo1_T", "上一时");
  TbtoTwo2_T = NewStripButton(ToolBar2, "TbtoTwo2_T", "下一时");
  Button2 = Named(new QPushButton(Q("择日"), bar), "Button2");
  Button2->setEnabled(false);
  // Stretch 1 gives the strip all spare width, which keeps Button2 at the right end of the bar.
  bl->addWidget(ToolBar2, 1);
  bl->addWidget(Button2);
  RedtKavro = Named(new QTextEdit(tab), "RedtKavro");
  // Rich text is not accepted, so the chart editor takes its content as plain text.
  RedtKavro->setAcceptRichText(false);
  // The readings after the chart are long paragraphs: they wrap at the
  // control's width. The header and the box lines never do (ShowChartText
  // keeps them whole); a pane narrower than they are scrolls sideways.
  RedtKavro->setLineWrapMode(QTextEdit::WidgetWidth);
  RedtKavro->setPlainText(Q(kIntroText));
  l->addWidget(bar);
  // Stretch 1 lets the editor take every pixel of height the bar does not use.
  l->addWidget(RedtKavro, 1);
  return tab;
}

// Builds the search tab. A progress row starts hidden. Below it a splitter holds the hit list and
// the text pane, and a sideways-scrolling strip at the bottom holds two rows of date lists (start
// and end). Only the 现在 button is connected here; both search buttons start disabled.
QWidget* TFrmMain::BuildSearchTab() {
  QWidget* tab = NewPanel(nullptr, "TabSearch");
  auto* l = new QVBoxLayout(tab);
  l->setContentsMargins(2, 2, 2, 2);
  PanProcess = NewPanel(tab, "PanProcess");
  auto* pl = new QHBoxLayout(PanProcess);
  pl->setContentsMargins(0, 0, 0, 0);
  ProBar1 = Named(new QProgressBar(PanProcess), "ProBar1");
  // A range of 0 to 100 means the bar's value reads as a percentage.
  ProBar1->setRange(0, 100);
  BtoSearchCan = Named(new QPushButton(Q("取消"), PanProcess), "BtoSearchCan");
  BtoSearchCan->setEnabled(false);
  pl->addWidget(ProBar1, 1);
  pl->addWidget(BtoSearchCan);
  PanProcess->hide();

  auto* split = Named(new QSplitter(Qt::Horizontal, tab), "SplitSearch");
  LstSelTime = Named(new QListWidget(split), "LstSelTime");
  // One line of one font per hit: the view need not measure 30000 lines
  // each time a batch of hits comes in.
  LstSelTime->setUniformItemSizes(true);
  MeoSelText = Named(new QPlainTextEdit(split), "MeoSelText");
  MeoSelText->setLineWrapMode(QPlainTextEdit::NoWrap);
  split->addWidget(LstSelTime);
  split->addWidget(MeoSelText);
  // Stretch on index 1 sends extra width to MeoSelText. The list starts at 160 pixels against 400
  // for the text.
  split->setStretchFactor(1, 1);
  split->setSizes({160, 400});

  PanSearchIn = NewPanel(tab, "PanSearchIn");
  auto* g = new QGridLayout(PanSearchIn);
  g->setContentsMargins(0, 0, 0, 0);
  SbtoNow1 = NewSpeed(PanSearchIn, "SbtoNow1", "现在", "现在时间");
  connect(SbtoNow1, &QToolButton::clicked, this, [this] { SbtoNow1Click(); });
  CboY1 = NewList(PanSearchIn, "CboY1");
  CboM1 = NewList(PanSearchIn, "CboM1");
  CboD1 = NewList(PanSearchIn, "CboD1");
  CboH1 = NewList(PanSearchIn, "CboH1");
  CboMin1 = NewList(PanSearchIn, "CboMin1");
  // Each row ends in its button, and Tab takes a row at a time.
  BtoSearch = Named(new QPushButton(Q("查找"), PanSearchIn), "BtoSearch");
  CboY2 = NewList(PanSearchIn, "CboY2");
  CboM2 = NewList(PanSearchIn, "CboM2");
  CboD2 = NewList(PanSearchIn, "CboD2");
  CboH2 = NewList(PanSearchIn, "CboH2");
  CboMin2 = NewList(PanSearchIn, "CboMin2");
  BtoChuXing = Named(new QPushButton(Q("出行密诀"), PanSearchIn), "BtoChuXing");
  BtoSearch->setEnabled(false);
  BtoChuXing->setEnabled(false);
  // The 现在 button spans both rows in column 0, and the labels take column 1.
  g->addWidget(SbtoNow1, 0, 0, 2, 1);
  g->addWidget(NewLabel(PanSearchIn, "LblStart", "开始"), 0, 1);
  g->addWidget(NewLabel(PanSearchIn, "LblEnd", "结束时间"), 1, 1);
  // Row r (0 for start, 1 for end) and field c land at grid column 2 + c. Year goes to column 2
  // and minute to column 6, which leaves column 7 for the buttons.
  QComboBox* rows[2][5] = {{CboY1, CboM1, CboD1, CboH1, CboMin1}, {CboY2, CboM2, CboD2, CboH2, CboMin2}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 5; ++c) g->addWidget(rows[r][c], r, 2 + c);
  g->addWidget(BtoSearch, 0, 7);
  g->addWidget(BtoChuXing, 1, 7);
  // Column 8 stays empty and takes spare width, so the fields stay packed to the left.
  g->setColumnStretch(8, 1);

  auto* strip = Named(new QScrollArea(tab), "ScrSearchIn");
  // The strip resizes its panel and has no vertical bar, so it can only scroll sideways.
  strip->setWidgetResizable(true);
  strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip->setFrameShape(QFrame::NoFrame);
  strip->setFocusPolicy(Qt::NoFocus);  // a holder, not a stop of Tab
  strip->setWidget(PanSearchIn);
  // The height is the panel's hint plus a horizontal bar's height, so a bar that appears does not
  // cover the second row. For example, a 52-pixel panel and a 16-pixel bar give 68.
  strip->setFixedHeight(PanSearchIn->sizeHint().height() +
                        strip->horizontalScrollBar()->sizeHint().height());
  l->addWidget(PanProcess);
  l->addWidget(split, 1);
  l->addWidget(strip);
  return tab;
}

// Builds the input panel on a four-column grid and returns it; it is also stored in PanInput. row
// counts the grid rows top to bottom. When two widgets share a row, the first placement uses row
// and the last uses row++.
QWidget* TFrmMain::BuildInputPanel() {
  // Every limited field keeps what fits of its input and says what it left
  // out.
  auto Limit = [this](QLineEdit* edit, int max, TInputLimit::Unit unit, const char* field) {
    LimitInput(edit, max, unit, field, prompter_);
  };
  PanInput = NewPanel(nullptr, "PanInput");
  auto* g = new QGridLayout(PanInput);
  g->setContentsMargins(4, 4, 4, 4);
  g->setHorizontalSpacing(3);
  g->setVerticalSpacing(4);
  int row = 0;

  BtoNew = Named(new QPushButton(Q("新建"), PanInput), "BtoNew");
  BtoNew->setEnabled(false);
  SbtoNow = NewSpeed(PanInput, "SbtoNow", "现在", "现在时间");
  connect(SbtoNow, &QToolButton::clicked, this, [this] { SbtoNowClick(); });
  SbtoSave = NewSpeed(PanInput, "SbtoSave", "存新", "保存记录");
  SbtoSave->setEnabled(false);
  {
    auto* h = new QHBoxLayout;
    h->addWidget(BtoNew);
    h->addWidget(SbtoNow);
    h->addWidget(SbtoSave);
    // Each full-width row spans all four columns, 0 to 3.
    g->addLayout(h, row++, 0, 1, 4);
  }

  EdtYear = Named(new QLineEdit(PanInput), "EdtYear");
  Limit(EdtYear, 5, TInputLimit::Unit::Chars, "年份");
  UpDyear = Named(new TUpDown(PanInput), "UpDyear");
  UpDyear->SetRange(-4712, 9999);
  connect(UpDyear, &TUpDown::clicked, this, [this] { UpDyearClick(); });
  g->addWidget(NewLabel(PanInput, "LblYear", "年"), row, 0);
  {
    auto* h = new QHBoxLayout;
    h->setSpacing(1);
    h->addWidget(EdtYear, 1);
    h->addWidget(UpDyear);
    g->addLayout(h, row++, 1, 1, 3);
  }
  cbom = NewList(PanInput, "cbom");
  cbod = NewList(PanInput, "cbod");
  cbos = NewList(PanInput, "cbos");
  cbomin = NewList(PanInput, "cbomin");
  // Month and day share one row, in columns 0-1 and 2-3. Hour and minute share the next row in the
  // same way.
  g->addWidget(cbom, row, 0, 1, 2);
  g->addWidget(cbod, row++, 2, 1, 2);
  g->addWidget(cbos, row, 0, 1, 2);
  g->addWidget(cbomin, row++, 2, 1, 2);

  Rdogl = Named(new QRadioButton(Q("公历"), PanInput), "Rdogl");
  Rdonl = Named(new QRadioButton(Q("农历"), PanInput), "Rdonl");
  // Both radio buttons have the same parent, and QRadioButton is auto-exclusive, so choosing 农历
  // clears 公历. 公历 is the starting choice.
  Rdogl->setChecked(true);
  Chkrun = Named(new QCheckBox(Q("农历闰月"), PanInput), "Chkrun");
  {
    auto* h = new QHBoxLayout;
    h->addWidget(Rdogl);
    h->addWidget(Rdonl);
    h->addWidget(Chkrun);
    g->addLayout(h, row++, 0, 1, 4);
  }

  EdtName = Named(new QLineEdit(Q("某人"), PanInput), "EdtName");
  // The name gets 20 GbkBytes units and the event 250, both counted by TInputLimit.
  Limit(EdtName, 20, TInputLimit::Unit::GbkBytes, "姓名");
  g->addWidget(NewLabel(PanInput, "LblName", "姓名"), row, 0);
  g->addWidget(EdtName, row++, 1, 1, 3);
  LedtShengNian = Named(new QLineEdit(Q("1978"), PanInput), "LedtShengNian");
  Limit(LedtShengNian, 5, TInputLimit::Unit::Chars, "生年");
  g->addWidget(NewLabel(PanInput, "LblShengNian", "生年"), row, 0);
  g->addWidget(LedtShengNian, row++, 1, 1, 3);
  LedtEvent = Named(new QLineEdit(Q("关心的事情。"), PanInput), "LedtEvent");
  LedtEvent->setToolTip(Q("占问事宜"));
  Limit(LedtEvent, 250, TInputLimit::Unit::GbkBytes, "占问事宜");
  g->addWidget(NewLabel(PanInput, "LblEvent", "事宜"), row, 0);
  g->addWidget(LedtEvent, row++, 1, 1, 3);

  cbodiZ = NewList(PanInput, "cbodiZ");
  // activated fires only when the user picks an item, not when code sets the index, so filling or
  // setting the list does not call cbodiZClick.
  connect(cbodiZ, &QComboBox::activated, this, [this] { cbodiZClick(); });
  SpeedButton2 = NewSpeed(PanInput, "SpeedButton2", ">", "输入县市名");
  SpeedButton2->setEnabled(false);
  cbodiC = NewList(PanInput, "cbodiC");
  cbodiC->setToolTip(Q("选择邻近城市"));
  g->addWidget(NewLabel(PanInput, "LblPlace", "地点"), row, 0);
  {
    auto* h = new QHBoxLayout;
    h->setSpacing(1);
    h->addWidget(cbodiZ, 1);
    h->addWidget(SpeedButton2);
    g->addLayout(h, row++, 1, 1, 3);
  }
  g->addWidget(cbodiC, row++, 1, 1, 3);

  CboPanShi = NewList(PanInput, "CboPanShi");
  // The list's indices follow this order: 0 for 时家奇门 through 6 for 手工定局.
  for (const char* s : {"时家奇门", "日家奇门", "月家奇门", "年家奇门", "飞宫小奇门", "刻家奇门", "手工定局"})
    CboPanShi->addItem(Q(s));
  connect(CboPanShi, &QComboBox::activated, this, [this] { CboPanShiClick(); });
  g->addWidget(NewLabel(PanInput, "LblPanShi", "盘式"), row, 0);
  g->addWidget(CboPanShi, row++, 1, 1, 3);
  CboZhuanFei = NewList(PanInput, "CboZhuanFei");
  CboZhuanFei->addItems({Q("转盘"), Q("飞宫")});
  CboPanJu = NewList(PanInput, "CboPanJu");
  CboPanJu->addItems({Q("拆补"), Q("置闰"), Q("茅山")});
  SbtoCustomPan = NewSpeed(PanInput, "SbtoCustomPan", "自定", "自定义盘");
  SbtoCustomPan->setEnabled(false);
  {
    auto* h = new QHBoxLayout;
    h->setSpacing(2);
    h->addWidget(CboZhuanFei, 1);
    h->addWidget(CboPanJu, 1);
    h->addWidget(SbtoCustomPan);
    g->addLayout(h, row++, 0, 1, 4);
  }

  LblCustom = NewLabel(PanInput, "LblCustom", "自选局数 ");
  CboCustom = NewList(PanInput, "CboCustom");
  {
    // The resulting 21 items are a blank at index 0, 阴遁一局 to 九局 at 1-9, a blank at 10, 阳遁 at
    // 11-19, and a blank at 20. For example, 阳遁三局 is at index 11 + 2 = 13.
    const char* nums[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    CboCustom->addItem(QString());
    for (const char* n : nums) CboCustom->addItem(Q("阴遁") + Q(n) + Q("局"));
    CboCustom->addItem(QString());
    for (const char* n : nums) CboCustom->addItem(Q("阳遁") + Q(n) + Q("局"));
    CboCustom->addItem(QString());
  }
  connect(CboCustom, &QComboBox::activated, this, [this] { CboCustomClick(); });
  BtoCustom = NewSpeed(PanInput, "BtoCustom", "随机", "随机起局");
  BtoCustom->setEnabled(false);
  {
    auto* h = new QHBoxLayout;
    h->setSpacing(2);
    h->addWidget(LblCustom);
    h->addWidget(CboCustom, 1);
    h->addWidget(BtoCustom);
    g->addLayout(h, row++, 0, 1, 4);
  }

  BtnPai = Named(new QPushButton(Q("排盘"), PanInput), "BtnPai");
  BtnPai->setMinimumHeight(36);
  BtnPai->setEnabled(false);
  connect(BtnPai, &QPushButton::clicked, this, [this] { BtnPaiClick(); });
  g->addWidget(BtnPai, row++, 0, 1, 4);
  // The empty row after the last one takes spare height, so the fields stay at the top of the
  // panel.
  g->setRowStretch(row, 1);
  // Only the field columns 1 and 3 stretch; the label columns keep their natural width.
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);
  return PanInput;
}

// Builds the whole window: menus and popups first, then one horizontal splitter holding the tree
// column, the chart area and the input panel. Each tab and the input panel must be built before
// the code that places or measures them. The splitter filters and drag hooks come next, then the
// central widget, and finally the tab order and the picture panel layout, once every widget
// exists.
void TFrmMain::BuildForm() {
  BuildMenus();
  BuildPopups();

  PanMain = NewPanel(this, "PanMain");
  auto* ml = new QHBoxLayout(PanMain);
  ml->setContentsMargins(2, 2, 2, 2);
  SplitMain = Named(new QSplitter(Qt::Horizontal, PanMain), "SplitMain");
  // With collapsing off, a dragged handle stops at each pane's minimum size instead of hiding the
  // pane.
  SplitMain->setChildrenCollapsible(false);
  ml->addWidget(SplitMain);

  // Tree column | chart area (the left panel) | input panel.
  PanTreeCol = NewPanel(SplitMain, "PanTreeCol");
  PanTreeCol->setMinimumWidth(TKvInit::kMinTreeWidth);
  auto* tl = new QVBoxLayout(PanTreeCol);
  tl->setContentsMargins(0, 0, 0, 0);
  SplitTree = Named(new QSplitter(Qt::Vertical, PanTreeCol), "SplitTree");
  SplitTree->setChildrenCollapsible(false);
  tl->addWidget(SplitTree);
  Tree = Named(new QTreeWidget(SplitTree), "Tree");
  Tree->setHeaderHidden(true);
  Tree->setMinimumWidth(TKvInit::kMinTreeWidth);
  PanSel = NewPanel(SplitTree, "PanSel");
  PanSel->setMinimumSize(TKvInit::kMinTreeWidth, TKvInit::kMinSelHeight);
  auto* sl = new QVBoxLayout(PanSel);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->setSpacing(0);
  MeoInfo = Named(new QPlainTextEdit(PanSel), "MeoInfo");
  // What the lower left panel's default height leaves above the matter
  // buttons (pixels at the designed font); the font scaler scales it.
  MeoInfo->setMinimumSize(TKvInit::kMinTreeWidth, kReadingHeight);
  PanMatter = NewPanel(PanSel, "PanMatter");
  PanMatter->setMinimumSize(TKvInit::kMinTreeWidth, kMatterHeight);
  // PanMatter has no layout, so its ten buttons are not placed by one. The filter hands
  // PanMatter's events to the form's eventFilter.
  PanMatter->installEventFilter(this);
  const char* matters[10] = {"考试", "求财", "疾病", "失物", "阴宅", "婚姻", "出行", "孕产", "天气", "行人"};
  for (int i = 0; i < 10; ++i) {
    // The object names run from BtoMatter0 to BtoMatter9, matching the index i.
    std::string name = "BtoMatter" + std::to_string(i);
    BtoMatter[i] = Named(new QPushButton(Q(matters[i]), PanMatter), name.c_str());
    // The Tag property holds the same index the click lambda captures.
    BtoMatter[i]->setProperty("Tag", i);
    // A 1×1 minimum removes the buttons' usual size floor, so they can be made very small.
    BtoMatter[i]->setMinimumSize(1, 1);
    connect(BtoMatter[i], &QPushButton::clicked, this, [this, i] { BtoMatterClick(i); });
  }
  sl->addWidget(MeoInfo, 1);
  sl->addWidget(PanMatter);
  SplitTree->addWidget(Tree);
  SplitTree->addWidget(PanSel);
  // The tree takes any change in height, while PanSel keeps its size.
  SplitTree->setStretchFactor(0, 1);
  SplitTree->setStretchFactor(1, 0);

  PanLeft = NewPanel(SplitMain, "PanLeft");
  PanLeft->setMinimumWidth(TKvInit::kMinLeftWidth);
  auto* cl = new QVBoxLayout(PanLeft);
  cl->setContentsMargins(0, 0, 0, 0);
  SplitCentre = Named(new QSplitter(Qt::Vertical, PanLeft), "SplitCentre");
  SplitCentre->setChildrenCollapsible(false);
  cl->addWidget(SplitCentre);
  Page1 = Named(new QTabWidget(SplitCentre), "Page1");
  Page1->setUsesScrollButtons(true);
  Page1->setMinimumWidth(TKvInit::kMinLeftWidth);
  TabPic = BuildPicTab();
  TabText = BuildTextTab();
  TabSearch = BuildSearchTab();
  Page1->addTab(TabPic, Q("奇门图形盘"));
  Page1->addTab(TabText, Q("奇门文字盘"));
  Page1->addTab(TabSearch, Q("奇门选择"));
  // Index 1 is the text tab, because the picture tab was added first at index 0.
  Page1->setCurrentIndex(1);
  // A paste keeps what a remark can hold of the clipboard's RTF or HTML.
  auto* pingYu = new RichPasteEdit(SplitCentre);
  // The handler only reports the problem; as its message says, nothing is pasted when the content
  // is too long.
  pingYu->SetTooLong([this](const RichDocument& pasted) {
    prompter_.Info("粘贴的内容太长（" + TextSizeWords(pasted) + "），评语框显示不了，没有粘贴。");
  });
  RedtPingYu = Named(pingYu, "RedtPingYu");
  RedtPingYu->setPlainText(Q("输入自己的评语："));
  RedtPingYu->setMinimumSize(TKvInit::kMinLeftWidth, TKvInit::kMinPingHeight);
  SplitCentre->addWidget(Page1);
  SplitCentre->addWidget(RedtPingYu);
  // The tab widget takes height changes, and the remark box keeps its size.
  SplitCentre->setStretchFactor(0, 1);
  SplitCentre->setStretchFactor(1, 0);

  // The input panel scrolls when the window is too low for it.
  ScrInput = Named(new QScrollArea(SplitMain), "ScrInput");
  ScrInput->setWidgetResizable(true);
  ScrInput->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrInput->setFrameShape(QFrame::NoFrame);
  // A holder, not a stop of Tab: Tab goes straight to its fields, and the
  // scroll area brings the focused one into view.
  ScrInput->setFocusPolicy(Qt::NoFocus);
  ScrInput->setWidget(BuildInputPanel());
  // The input panel keeps its designed width; the chart area takes the rest.
  ScrInput->setFixedWidth(std::max(kInputPanelWidth, PanInput->minimumSizeHint().width()) +
                          ScrInput->verticalScrollBar()->sizeHint().width());

  SplitMain->addWidget(PanTreeCol);
  SplitMain->addWidget(PanLeft);
  SplitMain->addWidget(ScrInput);
  // Only the chart area stretches when the window is resized; the tree column and input panel keep
  // their widths.
  SplitMain->setStretchFactor(0, 0);
  SplitMain->setStretchFactor(1, 1);
  SplitMain->setStretchFactor(2, 0);
  for (QSplitter* sp : {SplitMain, SplitTree, SplitCentre}) {
    sp->installEventFilter(this);
    // sp is captured by value, so each splitter's drag reports that same splitter to PanelDragged.
    connect(sp, &QSplitter::splitterMoved, this, [this, sp] { PanelDragged(sp); });
  }
  // The main window takes ownership of PanMain and everything built beneath it.
  setCentralWidget(PanMain);
  // This runs after all the widgets are built, so it is given the complete form.
  TabToCheckedRadios(this);
  LayoutPicPanel();
}
