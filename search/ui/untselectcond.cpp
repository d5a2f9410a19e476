#include "search/ui/untselectcond.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "common/names.h"
#include "common/records.h"
#include "platform/qt/formplace.h"
#include "platform/prompter.h"
#include "platform/qt/fontsetup.h"
#include "platform/qt/named.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/readable.h"
#include "platform/qt/tabstops.h"
#include "platform/qt/uifont.h"
#include "search/ui/checklist.h"
#include "search/ui/untselectplace.h"

using namespace findcond;

namespace {

struct GroupControls {
  const char* combo;
  const char* button;
  const char* caption;
};
constexpr GroupControls kGroupControls[kGroups] = {
    {"CboTianShen", "BtoTianShen", "落宫选择"}, {"CboXing", "BtoXing", "落宫选择"},
    {"CboTianYi", "BtoTianYi", "落宫选择"},     {"CboMen", "BtoMen", "落宫选择"},
    {"CboDiYi", "BtoDiYi", "落宫选择"},         {"CboDiShen", "BtoDiShen", "落宫选择"},
    {"CboAnGan", "BtoAnGan", "落宫选择"},       {"CboFu", "BtoFu", "直符落宫"},
    {"CboShi", "BtoShi", "直使落宫"}};

void FillPatternList(QListWidget* l, int first, int n) {
  std::vector<QString> names;
  for (int i = 0; i < n; ++i) names.push_back(Q(art::PatternName(first + i)));
  FillCheckList(l, names);
}

std::string PalaceNames(const TPlaceSet& s) {
  std::string t;
  for (int i = 0; i < SetCount(s); ++i) {
    if (i) t += "-";
    t += CellName(s.entry[i]);
  }
  return t;
}

// The read-only viewer of the help text.
void ShowTextDefault(QWidget* parent, const std::string& text) {
  QDialog d(parent);
  d.setObjectName("FrmShowText");
  d.setWindowTitle(QString::fromUtf8("说明"));
  auto* memo = new QPlainTextEdit(&d);
  memo->setReadOnly(true);
  QString t = Q(text);
  t.replace(QString::fromLatin1("\r\n"), QString::fromLatin1("\n"));
  memo->setPlainText(t);
  memo->setMinimumSize(520, 420);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &d);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  auto* v = new QVBoxLayout(&d);
  v->addWidget(memo);
  v->addWidget(buttons);
  d.exec();
}

}  // namespace

TFrmSelectCond::TFrmSelectCond(MUiFont& uiFont, Prompter& prompter, TFindDayCond& cond, QWidget* parent)
    : QDialog(parent), Cond(cond), uiFont_(uiFont), prompter_(prompter, this) {
  BuildForm();
}

TFrmSelectCond::~TFrmSelectCond() = default;

void TFrmSelectCond::BuildForm() {
  setObjectName("FrmSelectCond");
  setWindowTitle(QString::fromUtf8("选择条件"));
  setFont(SongFont(9));

  // The controls are made in their order on the screen, which is the order
  // Tab takes: the left column from the top, then the right one.
  RdoSamePos = Named(new QGroupBox(this), "RdoSamePos");
  RdoSame = Named(new QRadioButton(QString::fromUtf8("所有星神同宫"), RdoSamePos), "RdoSame");
  RdoApart = Named(new QRadioButton(QString::fromUtf8("所有星神不同宫"), RdoSamePos), "RdoApart");
  auto* rl = new QHBoxLayout(RdoSamePos);
  rl->addWidget(RdoSame);
  rl->addWidget(RdoApart);
  connect(RdoSame, &QRadioButton::clicked, this, [this] { RdoSamePosClick(0); });
  connect(RdoApart, &QRadioButton::clicked, this, [this] { RdoSamePosClick(1); });

  auto* groups = new QGridLayout;
  for (int g = 0; g < kGroups; ++g) {
    Cbo[g] = Named(new QComboBox(this), kGroupControls[g].combo);
    Bto[g] = Named(new QPushButton(QString::fromUtf8(kGroupControls[g].caption), this), kGroupControls[g].button);
    Bto[g]->setMinimumWidth(Bto[g]->fontMetrics().horizontalAdvance(QString::fromUtf8("国")) * 16);
    groups->addWidget(Cbo[g], g, 0);
    groups->addWidget(Bto[g], g, 1);
    connect(Cbo[g], &QComboBox::activated, this, [this, g](int row) { CboGroupClick(g, row); });
    connect(Bto[g], &QPushButton::clicked, this, [this, g] { BtoGroupClick(g); });
  }
  CboTianShen = Cbo[0], CboXing = Cbo[1], CboTianYi = Cbo[2], CboMen = Cbo[3], CboDiYi = Cbo[4];
  CboDiShen = Cbo[5], CboAnGan = Cbo[6], CboFu = Cbo[7], CboShi = Cbo[8];
  BtoTianShen = Bto[0], BtoXing = Bto[1], BtoTianYi = Bto[2], BtoMen = Bto[3], BtoDiYi = Bto[4];
  BtoDiShen = Bto[5], BtoAnGan = Bto[6], BtoFu = Bto[7], BtoShi = Bto[8];

  BtoRiGan = Named(new QPushButton(QString::fromUtf8("日干落宫"), this), "BtoRiGan");
  BtoShiGan = Named(new QPushButton(QString::fromUtf8("时干落宫"), this), "BtoShiGan");
  BtoSamePos = Named(new QPushButton(QString::fromUtf8("共同落宫"), this), "BtoSamePos");
  connect(BtoSamePos, &QPushButton::clicked, this, [this] { BtoSamePosClick(); });
  connect(BtoRiGan, &QPushButton::clicked, this, [this] { BtoRiGanClick(); });
  connect(BtoShiGan, &QPushButton::clicked, this, [this] { BtoShiGanClick(); });

  GroupBox1 = Named(new QGroupBox(QString::fromUtf8("选择吉格"), this), "GroupBox1");
  // Only the title is red, not the boxes inside.
  SetAccentText(GroupBox1, QColor(255, 0, 0));
  ChkJi = NewCheckList(GroupBox1, "ChkJi");
  ChkJiAll = Named(new QCheckBox(QString::fromUtf8("全选 "), GroupBox1), "ChkJiAll");
  auto* g1 = new QVBoxLayout(GroupBox1);
  g1->addWidget(ChkJi);
  g1->addWidget(ChkJiAll);
  GroupBox2 = Named(new QGroupBox(QString::fromUtf8("排除凶格"), this), "GroupBox2");
  ChkXiong = NewCheckList(GroupBox2, "ChkXiong");
  ChkXiongAll = Named(new QCheckBox(QString::fromUtf8("全选 "), GroupBox2), "ChkXiongAll");
  auto* g2 = new QVBoxLayout(GroupBox2);
  g2->addWidget(ChkXiong);
  g2->addWidget(ChkXiongAll);
  connect(ChkJiAll, &QCheckBox::clicked, this, [this] { ChkJiAllClick(); });
  connect(ChkXiongAll, &QCheckBox::clicked, this, [this] { ChkXiongAllClick(); });

  ChkWuShi = Named(new QCheckBox(QString::fromUtf8("排除五不遇时  "), this), "ChkWuShi");
  ChkXingMu = Named(new QCheckBox(QString::fromUtf8("排除刑墓  "), this), "ChkXingMu");
  ChkMenPo = Named(new QCheckBox(QString::fromUtf8("排除门迫  "), this), "ChkMenPo");
  Button1 = Named(new QPushButton(QString::fromUtf8("清空条件"), this), "Button1");
  BtnHelp = Named(new QPushButton(QString::fromUtf8("帮助"), this), "BtnHelp");
  BitBtn1 = Named(new QPushButton(QString::fromUtf8("确定"), this), "BitBtn1");
  BitBtn2 = Named(new QPushButton(QString::fromUtf8("返回"), this), "BitBtn2");
  BitBtn1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(BtnHelp, &QPushButton::clicked, this, [this] { BtnHelpClick(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

  auto* left = new QVBoxLayout;
  left->addWidget(RdoSamePos);
  left->addLayout(groups);
  auto* stems = new QHBoxLayout;
  stems->addWidget(BtoRiGan);
  stems->addWidget(BtoShiGan);
  left->addLayout(stems);
  left->addWidget(BtoSamePos);
  left->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(GroupBox1);
  right->addWidget(GroupBox2);
  auto* excl = new QHBoxLayout;
  excl->addWidget(ChkWuShi);
  excl->addWidget(ChkXingMu);
  excl->addWidget(ChkMenPo);
  excl->addStretch();
  right->addLayout(excl);
  auto* top = new QHBoxLayout;
  top->addLayout(left);
  top->addLayout(right);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button1);
  buttons->addWidget(BtnHelp);
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* v = new QVBoxLayout(this);
  v->addLayout(top);
  v->addLayout(buttons);
  TabToCheckedRadios(this);
  InitControls();
}

void TFrmSelectCond::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

void TFrmSelectCond::FormShow() {
  if (!scaled_) {
    scaled_ = true;
    uiFont_.AdjustForm(this);
    FixAndCentre(this);
  }
  InitControls();
  if (SameMode())
    ShowSameGong();
  else
    ShowApart();
}

void TFrmSelectCond::InitControls() {
  for (int g = 0; g < kGroups; ++g) {
    Cbo[g]->clear();
    Cbo[g]->addItem(Q(GroupTitle(g)));
    for (int i = 0; i < kGroupItems[g]; ++i) Cbo[g]->addItem(Q(ItemName(g, i)));
    Cbo[g]->addItem(QString::fromUtf8(kDeleteRow));
    Cbo[g]->setCurrentIndex(0);
  }
  FillPatternList(ChkJi, 0, kGoodPatterns);
  FillPatternList(ChkXiong, art::kBadPatternBase, kBadPatterns);
}

void TFrmSelectCond::ShowCommon() {
  (SameMode() ? RdoSame : RdoApart)->setChecked(true);
  BtoSamePos->setEnabled(SameMode());
  for (QListWidget* l : {ChkJi, ChkXiong})
    for (int i = 0; i < l->count(); ++i) l->item(i)->setCheckState(Qt::Unchecked);
  auto check = [](QListWidget* l, const uint8_t* list, int count) {
    for (int i = 0; i < count && i < 30; ++i)
      if (list[i] < l->count()) l->item(list[i])->setCheckState(Qt::Checked);
  };
  check(ChkJi, Cond.goodPatterns, Cond.goodCount);
  check(ChkXiong, Cond.badPatterns, Cond.badCount);
  ChkWuShi->setChecked(Cond.noWuBuYu != 0);
  ChkXingMu->setChecked(Cond.noXingMu != 0);
  ChkMenPo->setChecked(Cond.noMenPo != 0);
}

std::string TFrmSelectCond::SameCaption(int group) const {
  const TPlaceSet& s = Cond.sameItems[group];
  std::string t;
  for (int i = 0; i < SetCount(s); ++i) {
    if (!t.empty()) t += "-";
    t += ItemName(group, s.entry[i]);
  }
  return t.empty() ? std::string("星神") : t;
}

std::string TFrmSelectCond::ApartCaption(int group, int* lastItem) const {
  std::string t;
  int last = -1;
  for (int i = 0; i < kGroupItems[group]; ++i) {
    const TPlaceSet* s = Cond.ApartSet(group, i);
    if (!s || SetCount(*s) == 0) continue;
    t += ItemName(group, i) + ":" + PalaceNames(*s) + "。";
    last = i;
  }
  if (lastItem) *lastItem = last;
  if (t.empty()) return "落宫选择";
  return t.substr(0, t.size() - std::string("。").size());
}

std::string TFrmSelectCond::StemCaption(const char* stem, const TPlaceSet& set) const {
  if (SetCount(set) == 0) return std::string(stem) + "落宫";
  return std::string(stem) + "落：" + PalaceNames(set);
}

void TFrmSelectCond::ShowSameGong() {
  ShowCommon();
  for (int g = 0; g < kGroups; ++g) {
    Bto[g]->setText(Q(SameCaption(g)));
    const TPlaceSet& s = Cond.sameItems[g];
    const int n = SetCount(s);
    const int last = n > 0 ? s.entry[n - 1] : -1;
    Cbo[g]->setCurrentIndex(last >= 0 && last < kGroupItems[g] ? last + 1 : 0);
  }
  BtoRiGan->setText(QString::fromUtf8(Cond.dayStemIn == 1 ? "日干入宫" : "日干"));
  BtoShiGan->setText(QString::fromUtf8(Cond.hourStemIn == 1 ? "时干入宫" : "时干"));
  BtoSamePos->setText(SetCount(Cond.commonPalaces) ? Q("星神落：" + PalaceNames(Cond.commonPalaces))
                                                   : QString::fromUtf8("共同落宫"));
}

void TFrmSelectCond::ShowApart() {
  ShowCommon();
  for (int g = 0; g < kGroups; ++g) {
    int last = -1;
    Bto[g]->setText(Q(ApartCaption(g, &last)));
    Cbo[g]->setCurrentIndex(last + 1);
    Bto[g]->setEnabled(true);
  }
  BtoRiGan->setText(Q(StemCaption("日干", Cond.dayStemPalaces)));
  BtoShiGan->setText(Q(StemCaption("时干", Cond.hourStemPalaces)));
  BtoSamePos->setText(QString::fromUtf8("共同落宫"));
  BtoSamePos->setEnabled(false);
}

void TFrmSelectCond::CboGroupClick(int group, int row) {
  if (group < 0 || group >= kGroups) return;
  const int n = kGroupItems[group];
  if (row == n + 1) {
    const std::string text = std::string("确定要删除：") + GroupTitle(group) +
                             (SameMode() ? "，所有星神选择吗？" : "，所有落宫选择吗？");
    if (!prompter_.Ask(text, "提醒", MsgIcon::Information)) return;
    if (SameMode()) {
      ZeroRecord(Cond.sameItems[group]);
      Bto[group]->setText(QString::fromUtf8("星神"));
    } else {
      for (int i = 0; i < n; ++i) ZeroRecord(*Cond.ApartSet(group, i));
      Bto[group]->setText(QString::fromUtf8("落宫选择"));
    }
    return;
  }
  if (row < 1 || row > n || !SameMode()) return;
  // A full set (the 直符 group has ten items for nine slots) takes no more.
  TPlaceSet& s = Cond.sameItems[group];
  if (!RemoveFromSet(s, row - 1)) AddToSet(s, row - 1);
  Bto[group]->setText(Q(SameCaption(group)));
}

void TFrmSelectCond::BtoGroupClick(int group) {
  if (group < 0 || group >= kGroups || SameMode()) return;
  const int row = Cbo[group]->currentIndex();
  if (row < 1 || row > kGroupItems[group]) {
    prompter_.Plain("请选择一个星神！");
    return;
  }
  if (SelectPlace(*Cond.ApartSet(group, row - 1)) == QDialog::Accepted) Bto[group]->setText(Q(ApartCaption(group)));
}

void TFrmSelectCond::BtoRiGanClick() {
  if (SameMode()) {
    Cond.dayStemIn = Cond.dayStemIn == 1 ? 0 : 1;
    BtoRiGan->setText(QString::fromUtf8(Cond.dayStemIn == 1 ? "日干入宫" : "日干"));
  } else if (SelectPlace(Cond.dayStemPalaces) == QDialog::Accepted) {
    BtoRiGan->setText(Q(StemCaption("日干", Cond.dayStemPalaces)));
  }
}

void TFrmSelectCond::BtoShiGanClick() {
  if (SameMode()) {
    Cond.hourStemIn = Cond.hourStemIn == 1 ? 0 : 1;
    BtoShiGan->setText(QString::fromUtf8(Cond.hourStemIn == 1 ? "时干入宫" : "时干"));
  } else if (SelectPlace(Cond.hourStemPalaces) == QDialog::Accepted) {
    BtoShiGan->setText(Q(StemCaption("时干", Cond.hourStemPalaces)));
  }
}

void TFrmSelectCond::BtoSamePosClick() {
  if (!SameMode()) return;
  if (SelectPlace(Cond.commonPalaces) == QDialog::Accepted)
    BtoSamePos->setText(SetCount(Cond.commonPalaces) ? Q("星神落：" + PalaceNames(Cond.commonPalaces))
                                                     : QString::fromUtf8("共同落宫"));
}

void TFrmSelectCond::RdoSamePosClick(int row) {
  Cond.sameGong = row == 0 ? 1 : 0;
  if (SameMode())
    ShowSameGong();
  else
    ShowApart();
}

void TFrmSelectCond::ChkJiAllClick() {
  for (int i = 0; i < ChkJi->count(); ++i)
    ChkJi->item(i)->setCheckState(ChkJiAll->isChecked() ? Qt::Checked : Qt::Unchecked);
}

void TFrmSelectCond::ChkXiongAllClick() {
  for (int i = 0; i < ChkXiong->count(); ++i)
    ChkXiong->item(i)->setCheckState(ChkXiongAll->isChecked() ? Qt::Checked : Qt::Unchecked);
}

void TFrmSelectCond::Button1Click() {
  if (!prompter_.Ask("确定要删除所有已经选择的查找条件吗？", "提醒", MsgIcon::Information)) return;
  Cond.Clear();
  ShowApart();
}

void TFrmSelectCond::BitBtn1Click() {
  if (GetCond()) accept();
}

bool TFrmSelectCond::GetCond() {
  Cond.sameGong = RdoSame->isChecked() ? 1 : 0;
  if (SameMode() && SetCount(Cond.commonPalaces) == 0) {
    prompter_.Plain("共同落宫至少选择一个！");
    return false;
  }
  auto collect = [](QListWidget* l, uint8_t* list, uint8_t& count) {
    count = 0;
    for (int i = 0; i < l->count() && count < 30; ++i)
      if (l->item(i)->checkState() == Qt::Checked) list[count++] = static_cast<uint8_t>(i);
  };
  collect(ChkJi, Cond.goodPatterns, Cond.goodCount);
  collect(ChkXiong, Cond.badPatterns, Cond.badCount);
  Cond.noWuBuYu = ChkWuShi->isChecked() ? 1 : 0;
  Cond.noXingMu = ChkXingMu->isChecked() ? 1 : 0;
  Cond.noMenPo = ChkMenPo->isChecked() ? 1 : 0;
  return true;
}

int TFrmSelectCond::SelectPlace(TPlaceSet& set) {
  if (SelectPlaceHook) return SelectPlaceHook(set);
  TFrmSelectPlace dlg(uiFont_, set, this);
  return dlg.exec();
}

std::string TFrmSelectCond::HelpText() {
  return "奇门择日分成两种查找模式，以下是说明。\r\n"
         "==========星神不同宫模式==========\r\n\r\n"
         "1：各个星神可以选择不同落宫，一个星神可以选择多个落宫，有一个落宫就算符合条件。\r\n\r\n"
         "2：可以选择多个星神落宫，多个选择的情况下，要全部星神落宫都符合，才算满足条件，有一个不符合就不成立。\r\n"
         "==========星神同宫模式==========\r\n\r\n"
         "1：各个星神都在同一个宫位，可以选择多个星神，有一个星神在宫就算符合条件，例如：九星可以同时选择天蓬、天心。\r\n\r\n"
         "2：星神的共同落宫可以选择多个，至少有一个宫位是共同落宫才算条件成立。\r\n\r\n"
         "3：星神选择完毕后，最后要点“共同落宫”按钮选择落宫宫位。\r\n\r\n"
         "4：点击一个星神确定选择，再次点击取消选择。\r\n"
         "==============================\r\n"
         "其他使用说明：\r\n"
         "1：星神选择框里的最后一项“删除条件”是指删除当前类别星神已经选择的条件，恢复初始状态。\r\n\r\n"
         "2：“清空条件”按钮是清除所有选择条件，重新选择查找条件。\r\n\r\n"
         "3：“排除刑墓”“排除门迫”如果勾选，选择的星神落宫宫位不能有刑、墓，不能有门迫。\r\n\r\n"
         "4：选择吉格，如果有勾选的格局，奇门盘里面的吉格至少要有一个是勾选的吉格，才算满足条件。\r\n\r\n"
         "5：排除凶格，如果有勾选的格局，奇门盘里面的凶格不能有勾选的格局之一，如果有一个就不满足条件。\r\n\r\n";
}

void TFrmSelectCond::BtnHelpClick() {
  if (ShowTextHook)
    ShowTextHook(HelpText());
  else
    ShowTextDefault(this, HelpText());
}
