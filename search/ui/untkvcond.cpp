#include "search/ui/untkvcond.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/names.h"
#include "platform/qt/formplace.h"
#include "platform/prompter.h"
#include "platform/qt/fontsetup.h"
#include "platform/qt/inputlimit.h"
#include "platform/qt/named.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/readable.h"
#include "platform/qt/tabstops.h"
#include "search/ui/checklist.h"

using namespace kvcond;

namespace {

constexpr const char* kCaption = "输入错误";
// The 符使 items, by duty star.
constexpr const char* kFuShiItems[9] = {"天英、景门", "天蓬、休门", "天芮、死门", "天冲、伤门", "天辅、杜门",
                                        "天禽、死门", "天心、开门", "天柱、惊门", "天任、生门"};
// Spirit names of the columns (太常 has none), door columns (中 has none).
constexpr int kShenOfColumn[8] = {0, 1, 2, 3, 5, 6, 7, 8};
constexpr int kMenOfColumn[8] = {0, 1, 2, 3, 4, 6, 7, 8};

void Colour(QWidget* w, const QColor& c) { SetAccentText(w, c); }

QTableWidget* NewGrid(QWidget* parent, const char* name, int columns) {
  auto* g = Named(new QTableWidget(2, columns, parent), name);
  g->horizontalHeader()->hide();
  g->verticalHeader()->hide();
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionMode(QAbstractItemView::NoSelection);
  g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->setFocusPolicy(Qt::NoFocus);
  // Tab goes from cell to cell through the cells' edits and on out of the
  // grid, never round the grid's own cells.
  g->setTabKeyNavigation(false);
  const int w = g->fontMetrics().horizontalAdvance(QString::fromUtf8("国")) * 3 + 8;
  const int h = g->fontMetrics().height() + 8;
  for (int c = 0; c < columns; ++c) {
    g->setColumnWidth(c, w);
    auto* head = new QTableWidgetItem;
    head->setFlags(Qt::ItemIsEnabled);
    head->setTextAlignment(Qt::AlignCenter);
    g->setItem(0, c, head);
    auto* edit = new QLineEdit(g);
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignCenter);
    g->setCellWidget(1, c, edit);
  }
  g->setRowHeight(0, h);
  g->setRowHeight(1, h);
  g->setFixedSize(w * columns + 2 * g->frameWidth(), 2 * h + 2 * g->frameWidth());
  return g;
}

void FillTextList(QListWidget* l, const std::vector<std::string>& items) {
  std::vector<QString> texts;
  for (const auto& s : items) texts.push_back(Q(s));
  FillCheckList(l, texts);
}

bool Checked(QListWidget* l, int i) { return i < l->count() && l->item(i)->checkState() == Qt::Checked; }
void SetChecked(QListWidget* l, int i, bool on) {
  if (i < l->count()) l->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

TFrmKvCond::TFrmKvCond(Prompter& prompter, QWidget* parent) : QDialog(parent), prompter_(prompter) {
  BuildForm();
}

TFrmKvCond::~TFrmKvCond() = default;

QLineEdit* TFrmKvCond::CellEdit(QTableWidget* grid, int column) {
  return qobject_cast<QLineEdit*>(grid->cellWidget(1, column));
}

QString TFrmKvCond::CellText(QTableWidget* grid, int column) {
  QLineEdit* e = CellEdit(grid, column);
  return e ? e->text() : QString();
}

void TFrmKvCond::SetCellText(QTableWidget* grid, int column, const QString& text) {
  if (QLineEdit* e = CellEdit(grid, column)) e->setText(text);
}

void TFrmKvCond::BuildForm() {
  setObjectName("FrmKvCond");
  setWindowTitle(QString::fromUtf8("查找条件"));
  setFont(SongFont(9));
  const QColor blue(0, 0, 255), red(255, 0, 0), green(0, 128, 0);

  StaticText1 = Named(new QLabel(QString::fromUtf8("输入所落的宫位数，0表示不用此项，10表示任意宫位。宫位数,坎=1、坤=2、震="
                                                    "3、巽=4、乾=6、兑=7、艮=8、离=9"),
                                 this),
                      "StaticText1");
  StaticText1->setWordWrap(true);

  auto* grids = new QGridLayout;
  auto addGrid = [&](int row, const char* label, QTableWidget*& grid, const char* name, int columns,
                     QCheckBox*& all, const char* allName) {
    auto* l = new QLabel(QString::fromUtf8(label), this);
    Colour(l, blue);
    grid = NewGrid(this, name, columns);
    all = Named(new QCheckBox(QString::fromUtf8("同时成立"), this), allName);
    grids->addWidget(l, row, 0);
    grids->addWidget(grid, row, 1, Qt::AlignLeft);
    grids->addWidget(all, row, 2);
  };
  addGrid(0, "神盘", GrdShenYin, "GrdShenYin", 8, ChkShenYinAll, "ChkShenYinAll");
  addGrid(1, "九星", GrdXing, "GrdXing", 9, ChkXingAll, "ChkXingAll");
  addGrid(2, "天盘奇仪", GrdTianYi, "GrdTianYi", 9, ChkTianYiAll, "ChkTianYiAll");
  addGrid(3, "八门", GrdMen, "GrdMen", 8, ChkMenAll, "ChkMenAll");
  addGrid(4, "地盘奇仪", GrdDiYi, "GrdDiYi", 9, ChkDiYiAll, "ChkDiYiAll");

  auto* fuLabel = new QLabel(QString::fromUtf8("直符直使"), this);
  Colour(fuLabel, blue);
  ChkFuShi = NewCheckList(this, "ChkFuShi");
  LedtFuGong = Named(new QLineEdit(this), "LedtFuGong");
  LedtShiGong = Named(new QLineEdit(this), "LedtShiGong");
  LimitInput(LedtFuGong, 2, TInputLimit::Unit::Chars, "直符落宫", prompter_);
  LimitInput(LedtShiGong, 2, TInputLimit::Unit::Chars, "直使落宫", prompter_);
  for (QLineEdit* e : {LedtFuGong, LedtShiGong}) {
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString::fromUtf8("国")) * 3);
  }
  auto* duty = new QHBoxLayout;
  auto* fuGongLabel = new QLabel(QString::fromUtf8("直符落宫"), this);
  auto* shiGongLabel = new QLabel(QString::fromUtf8("直使落宫"), this);
  Colour(fuGongLabel, blue);
  Colour(shiGongLabel, blue);
  duty->addWidget(fuGongLabel);
  duty->addWidget(LedtFuGong);
  duty->addSpacing(16);
  duty->addWidget(shiGongLabel);
  duty->addWidget(LedtShiGong);
  duty->addStretch();

  auto* jiLabel = new QLabel(QString::fromUtf8("选定吉格"), this);
  Colour(jiLabel, red);
  // Each 同时成立 stands on its list's title line, so Tab meets it first.
  ChkJiAll = Named(new QCheckBox(QString::fromUtf8("同时成立"), this), "ChkJiAll");
  ChkJiGe = NewCheckList(this, "ChkJiGe");
  auto* xiongLabel = new QLabel(QString::fromUtf8("去除凶格"), this);
  Colour(xiongLabel, green);
  ChkXiongAll = Named(new QCheckBox(QString::fromUtf8("同时成立"), this), "ChkXiongAll");
  ChkXiongGe = NewCheckList(this, "ChkXiongGe");

  RdoAll = Named(new QRadioButton(QString::fromUtf8("条件同时成立"), this), "RdoAll");
  RdoPart = Named(new QRadioButton(QString::fromUtf8("条件部分成立"), this), "RdoPart");
  RdoPart->setChecked(true);
  BtoClear = Named(new QPushButton(QString::fromUtf8("清除"), this), "BtoClear");
  BtoSearch = Named(new QPushButton(QString::fromUtf8("确定"), this), "BtoSearch");
  Button2 = Named(new QPushButton(QString::fromUtf8("取消"), this), "Button2");
  BtoSearch->setDefault(true);

  // Two columns, so that the dialog is wider than high and fits a low
  // screen whole, 确定 and 取消 in sight: the palace grids and the duty
  // items at the left, the pattern lists at the right.
  auto* left = new QVBoxLayout;
  left->addLayout(grids);
  left->addWidget(fuLabel);
  left->addWidget(ChkFuShi);
  left->addLayout(duty);
  left->addStretch();
  auto* lists = new QGridLayout;
  lists->addWidget(jiLabel, 0, 0);
  lists->addWidget(ChkJiAll, 0, 1, Qt::AlignRight);
  lists->addWidget(ChkJiGe, 1, 0, 1, 2);
  lists->addWidget(xiongLabel, 2, 0);
  lists->addWidget(ChkXiongAll, 2, 1, Qt::AlignRight);
  lists->addWidget(ChkXiongGe, 3, 0, 1, 2);
  lists->setRowStretch(4, 1);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addSpacing(8);
  columns->addLayout(lists);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(RdoAll);
  buttons->addWidget(RdoPart);
  buttons->addStretch();
  buttons->addWidget(BtoClear);
  buttons->addWidget(BtoSearch);
  buttons->addWidget(Button2);

  auto* box = new QVBoxLayout(this);
  box->addWidget(StaticText1);
  box->addLayout(columns);
  box->addLayout(buttons);

  connect(BtoSearch, &QPushButton::clicked, this, [this] { BtoSearchClick(); });
  connect(BtoClear, &QPushButton::clicked, this, [this] { BtoClearClick(); });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  TabToCheckedRadios(this);
  FillHeaders();
}

void TFrmKvCond::FillHeaders() {
  std::vector<std::string> items;
  for (const char* s : kFuShiItems) items.emplace_back(s);
  FillTextList(ChkFuShi, items);
  items.clear();
  for (int id = 0; id < kGoodPatterns; ++id) items.emplace_back(art::PatternName(id));
  FillTextList(ChkJiGe, items);
  items.clear();
  for (int id = 0; id < kBadPatterns; ++id) items.emplace_back(art::PatternName(art::kBadPatternBase + id));
  FillTextList(ChkXiongGe, items);

  auto head = [](QTableWidget* g, int c, const std::string& text) { g->item(0, c)->setText(Q(text)); };
  for (int c = 0; c < 8; ++c) {
    head(GrdShenYin, c, art::ShenNamesB[kShenOfColumn[c]]);
    head(GrdMen, c, std::string(art::MenNames[kMenOfColumn[c]]) + "门");
  }
  for (int c = 0; c < 9; ++c) {
    head(GrdXing, c, std::string("天") + art::XingNames[c]);
    head(GrdTianYi, c, art::GanNames[ColumnStem(c)]);
    head(GrdDiYi, c, art::GanNames[ColumnStem(c)]);
  }
}

void TFrmKvCond::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) {
    if (!placed_) {
      placed_ = true;
      FixAndCentre(this);
    }
    FormShow();
  }
  QDialog::showEvent(event);
}

void TFrmKvCond::FormShow() {
  FillHeaders();
  TKvCond zero;
  zero.Clear();
  ShowCond(Cond ? *Cond : zero);
}

void TFrmKvCond::ShowCond(const TKvCond& c) {
  auto cells = [&](QTableWidget* g, const Group& group) {
    for (int i = 0; i < group.columns; ++i) SetCellText(g, i, QString::number(c[group.first + i]));
  };
  cells(GrdShenYin, kShenGroup);
  cells(GrdXing, kXingGroup);
  cells(GrdTianYi, kTianYiGroup);
  cells(GrdMen, kMenGroup);
  cells(GrdDiYi, kDiYiGroup);
  for (int i = 0; i < 9; ++i) SetChecked(ChkFuShi, i, c[kFuShi + i] == 1);
  for (int i = 0; i < kGoodPatterns; ++i) SetChecked(ChkJiGe, i, c[kJiGe + i] == 1);
  for (int i = 0; i < kBadPatterns; ++i) SetChecked(ChkXiongGe, i, c[kXiongGe + i] == 1);
  ChkShenYinAll->setChecked(c[kShenAll] == 1);
  ChkXingAll->setChecked(c[kXingAll] == 1);
  ChkTianYiAll->setChecked(c[kTianYiAll] == 1);
  ChkMenAll->setChecked(c[kMenAll] == 1);
  ChkDiYiAll->setChecked(c[kDiYiAll] == 1);
  ChkJiAll->setChecked(c[kJiAll] == 1);
  ChkXiongAll->setChecked(c[kXiongAll] == 1);
  TInputLimit::Fill(LedtFuGong, QString::number(c[kFuGong]));
  TInputLimit::Fill(LedtShiGong, QString::number(c[kShiGong]));
  if (c[kAll] != 0)
    RdoAll->setChecked(true);
  else
    RdoPart->setChecked(true);
}

int TFrmKvCond::ParseGong(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  return ok && v >= 0 && v <= 10 ? v : -1;
}

bool TFrmKvCond::GetCond() {
  if (!Cond) return false;
  TKvCond& c = *Cond;
  auto fail = [&](const char* text) {
    prompter_.Message(text, kCaption, MsgIcon::Error);
    return false;
  };
  // One group of palace cells; false at the first bad cell.
  auto group = [&](QTableWidget* g, const Group& grp, bool refuseCentre, QCheckBox* all) {
    c[grp.count] = 0;
    for (int i = 0; i < grp.columns; ++i) {
      const int v = ParseGong(CellText(g, i));
      if (v < 0 || (refuseCentre && v == 5)) return false;
      c[grp.first + i] = static_cast<uint8_t>(v);
      if (v != 0) ++c[grp.count];
    }
    c[grp.flag] = all->isChecked() ? 1 : 0;
    return true;
  };
  if (!group(GrdShenYin, kShenGroup, true, ChkShenYinAll))
    return fail("神盘落宫输入错误，宫数在1－9，5宫请输入2");
  if (!group(GrdXing, kXingGroup, false, ChkXingAll)) return fail("九星落宫输入错误，宫数在1－9");
  if (!group(GrdTianYi, kTianYiGroup, false, ChkTianYiAll)) return fail("天盘奇仪落宫输入错误，宫数在1－9");
  if (!group(GrdMen, kMenGroup, true, ChkMenAll)) return fail("八门落宫输入错误，宫数在1－9，5宫请输入2");
  if (!group(GrdDiYi, kDiYiGroup, false, ChkDiYiAll)) return fail("地盘奇仪落宫输入错误，宫数在1－9");

  c[kFuShiCount] = 0;
  for (int i = 0; i < 9; ++i) {
    c[kFuShi + i] = Checked(ChkFuShi, i) ? 1 : 0;
    if (c[kFuShi + i]) ++c[kFuShiCount];
  }
  c[kFuShiUsed] = c[kFuShiCount] != 0 ? 1 : 0;

  int v = ParseGong(LedtFuGong->text());
  if (v < 0) return fail("直符落宫输入错误，宫数在1－9");
  c[kFuGong] = static_cast<uint8_t>(v);
  v = ParseGong(LedtShiGong->text());
  if (v < 0) return fail("直使落宫输入错误，宫数在1－9");
  c[kShiGong] = static_cast<uint8_t>(v);

  c[kJiCount] = 0;
  for (int i = 0; i < kGoodPatterns; ++i) {
    c[kJiGe + i] = Checked(ChkJiGe, i) ? 1 : 0;
    if (c[kJiGe + i]) ++c[kJiCount];
  }
  c[kJiAll] = ChkJiAll->isChecked() ? 1 : 0;
  c[kXiongCount] = 0;
  for (int i = 0; i < kBadPatterns; ++i) {
    c[kXiongGe + i] = Checked(ChkXiongGe, i) ? 1 : 0;
    if (c[kXiongGe + i]) ++c[kXiongCount];
  }
  c[kXiongAll] = ChkXiongAll->isChecked() ? 1 : 0;
  c[kAll] = RdoAll->isChecked() ? 1 : 0;
  return true;
}

void TFrmKvCond::BtoSearchClick() {
  if (GetCond()) accept();
}

void TFrmKvCond::BtoClearClick() {
  if (!prompter_.Ask("这将清除已输入信息,设置为默认值", "注意", MsgIcon::Warning)) return;
  TKvCond zero;
  zero.Clear();
  ShowCond(zero);
}

bool EditKvCond(Prompter& prompter, TKvCond& cond, QWidget* parent) {
  TFrmKvCond dlg(prompter, parent);
  dlg.Cond = &cond;
  return dlg.exec() == QDialog::Accepted;
}
