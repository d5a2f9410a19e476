#include "engine/ui/untset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "common/pansetting.h"
#include "common/records.h"
#include "platform/qt/formplace.h"
#include "platform/inifile.h"
#include "platform/prompter.h"
#include "platform/qt/fontsetup.h"
#include "platform/qt/inputlimit.h"
#include "platform/qt/named.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/tabstops.h"
#include "platform/qt/uifont.h"

namespace {

constexpr const char* kKavro = "kavro";
constexpr const char* kSet = "set";
constexpr int kUiSizeDefaultItem = 10;  // "0(默认)"

}  // namespace

// ---- TRadioGroup ----

TRadioGroup::TRadioGroup(const char* name, const QString& caption,
                         const std::vector<const char*>& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent) {
  setObjectName(QString::fromLatin1(name));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setVerticalSpacing(2);
  const int cols = columns < 1 ? 1 : columns;
  const int rows = (static_cast<int>(items.size()) + cols - 1) / cols;
  for (size_t i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(Q(items[i]), this);
    b->setObjectName(objectName() + QString::number(static_cast<int>(i)));
    // Items run down the first column, then the next, as a radio group's do.
    grid->addWidget(b, static_cast<int>(i) % rows, static_cast<int>(i) / rows);
    buttons_.push_back(b);
  }
}

int TRadioGroup::ItemIndex() const {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i]->isChecked()) return static_cast<int>(i);
  return -1;
}

void TRadioGroup::SetItemIndex(int index) {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    // Exclusive buttons cannot all be unchecked one by one.
    buttons_[i]->setAutoExclusive(false);
    buttons_[i]->setChecked(static_cast<int>(i) == index);
    buttons_[i]->setAutoExclusive(true);
  }
}

// ---- TFrmSet ----

TFrmSet::TFrmSet(MUiFont& uiFont, Prompter& prompter, QWidget* parent, std::string setIniPath)
    : QDialog(parent),
      uiFont_(uiFont),
      prompter_(prompter),
      iniPath_(setIniPath.empty() ? SetIniPath() : std::move(setIniPath)) {
  BuildForm();
  FormCreate();
}

TFrmSet::~TFrmSet() = default;

void TFrmSet::BuildForm() {
  setObjectName("FrmSet");
  setWindowTitle(Q("排盘设置"));
  setFont(SongFont(9));

  GpDiHu = new TRadioGroup("GpDiHu", Q("地四户起法"), {"起法一", "起法二", "起法三"}, 2, this);
  GpShen = new TRadioGroup("GpShen", Q("时刻家阳遁神盘名称（转盘）"),
                                 {"值符-螣蛇-太阴-六合-白虎-玄武-九地-九天",
                                  "值符-螣蛇-太阴-六合-勾陈-朱雀-九地-九天"},
                                 1, this);
  GpTianQy = new TRadioGroup("GpTianQy", Q("时刻家天盘奇仪"), {"以大值符为准", "以天心星为准"}, 1, this);
  GpAnGan = new TRadioGroup("GpAnGan", Q("时刻家暗干"), {"不用暗干", "转盘法", "飞宫法"}, 1, this);
  // Tab goes down each column in turn: 月将起法 and 刻家起局 stand one
  // above the other, left of 5宫寄宫.
  RdoYueJiang = new TRadioGroup("RdoYueJiang", Q("月将起法"), {"按中气起", "按节入起"}, 1, this);
  GpKeJia = new TRadioGroup("GpKeJia", Q("刻家起局"), {"张氏分家", "拆补刻家"}, 1, this);
  RdoWuJi = new TRadioGroup("RdoWuJi", Q("5宫寄宫"), {"寄坤宫", "阳艮阴坤", "阳坤阴艮"}, 1, this);
  // Kept off the dialog: the value read is written back unchanged.
  GpSelYue = new TRadioGroup("GpSelYue", Q("阴盘分月"), {"以农历分", "以节气分"}, 1, this);
  GpSelYue->hide();

  LblSelDate = Named(new QLabel(Q("使用时间"), this), "LblSelDate");
  CboSelDate = Named(new QComboBox(this), "CboSelDate");
  CboSelDate->addItems({Q("北京时间"), Q("真太阳时"), Q("地方时")});
  LblSelDate->setBuddy(CboSelDate);

  LblLeftText = Named(new QLabel(Q("文本左距"), this), "LblLeftText");
  LedtLeftText = Named(new QLineEdit(this), "LedtLeftText");
  LimitInput(LedtLeftText, 3, TInputLimit::Unit::Chars, "文本左距", prompter_);
  LblLeftText->setBuddy(LedtLeftText);

  ChkJiuGong = Named(new QCheckBox(Q("显示九宫飞星"), this), "ChkJiuGong");
  ChkBaoJian = Named(new QCheckBox(Q("显示御定奇门宝鉴"), this), "ChkBaoJian");
  ChkDiShen = Named(new QCheckBox(Q("显示地盘八神"), this), "ChkDiShen");
  ChkTianDi = Named(new QCheckBox(Q("显示天门、地户"), this), "ChkTianDi");
  Chk12Dao = Named(new QCheckBox(Q("显示十二黑黄道星"), this), "Chk12Dao");
  ChkWordTilt = Named(new QCheckBox(Q("圆盘文字倾斜 "), this), "ChkWordTilt");

  GpUiFont = Named(new QGroupBox(Q("界面字体(需重启) "), this), "GpUiFont");
  CboUiSize = Named(new QComboBox(GpUiFont), "CboUiSize");
  CboUiSize->setEditable(true);
  CboUiSize->setInsertPolicy(QComboBox::NoInsert);
  CboUiSize->setMaxVisibleItems(15);
  ChkMenuSize = Named(new QCheckBox(Q("同时更改菜单字体 "), GpUiFont), "ChkMenuSize");
  {
    auto* h = new QHBoxLayout(GpUiFont);
    h->setContentsMargins(6, 4, 6, 4);
    h->addWidget(CboUiSize);
    h->addWidget(ChkMenuSize);
    h->addStretch();
  }

  Button1 = Named(new QPushButton(Q("默认值"), this), "Button1");
  BitBtn1 = Named(new QPushButton(Q("保存设置"), this), "BitBtn1");
  BitBtn2 = Named(new QPushButton(Q("取消"), this), "BitBtn2");
  BitBtn1->setDefault(true);

  auto* left = new QVBoxLayout;
  left->addWidget(GpDiHu);
  left->addWidget(GpShen);
  left->addWidget(GpTianQy);
  left->addWidget(GpAnGan);
  left->addStretch();

  auto* right = new QVBoxLayout;
  {
    auto* groups = new QHBoxLayout;
    auto* col = new QVBoxLayout;
    col->addWidget(RdoYueJiang);
    col->addWidget(GpKeJia);
    groups->addLayout(col);
    groups->addWidget(RdoWuJi, 0, Qt::AlignTop);
    right->addLayout(groups);
  }
  {
    auto* grid = new QGridLayout;
    grid->addWidget(LblSelDate, 0, 0);
    grid->addWidget(CboSelDate, 0, 1);
    grid->addWidget(LblLeftText, 1, 0);
    grid->addWidget(LedtLeftText, 1, 1);
    right->addLayout(grid);
  }
  {
    auto* checks = new QGridLayout;
    checks->addWidget(ChkJiuGong, 0, 0);
    checks->addWidget(ChkBaoJian, 0, 1);
    checks->addWidget(ChkDiShen, 1, 0);
    checks->addWidget(ChkTianDi, 1, 1);
    checks->addWidget(Chk12Dao, 2, 0);
    checks->addWidget(ChkWordTilt, 2, 1);
    right->addLayout(checks);
  }
  right->addWidget(GpUiFont);
  right->addStretch();

  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button1);
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);

  auto* box = new QVBoxLayout(this);
  box->addLayout(columns);
  box->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  TabToCheckedRadios(this);
}

void TFrmSet::FormCreate() {
  ini_ = std::make_unique<IniFile>(iniPath_);
  // The values a cast would use: a missing key, or a hand-edited one outside
  // its choices, shows as its default.
  TPanSetting s{};
  ReadPanSetting(*ini_, s);
  GpShen->SetItemIndex(s.shen);
  GpTianQy->SetItemIndex(s.tianyi);
  ChkJiuGong->setChecked(s.jiugong != 0);
  TInputLimit::Fill(LedtLeftText, QString::number(s.ileft));
  ChkBaoJian->setChecked(s.baojian != 0);
  GpAnGan->SetItemIndex(s.angan);
  GpSelYue->SetItemIndex(s.selyue);
  CboSelDate->setCurrentIndex(s.idate);
  GpKeJia->SetItemIndex(s.kejia);
  ChkDiShen->setChecked(s.dishen != 0);
  GpDiHu->SetItemIndex(s.iDiHu);
  ChkTianDi->setChecked(s.bTianDi != 0);
  RdoYueJiang->SetItemIndex(s.iYueJiang);
  Chk12Dao->setChecked(s.Dao12 != 0);
  RdoWuJi->SetItemIndex(s.iWuJi);
  ChkWordTilt->setChecked(s.bWordTilt != 0);
  FillUiSize();
}

void TFrmSet::FillUiSize() { FillUiSize(uiFont_.CalcRecommendVar(this)); }

bool TFrmSet::UiSizeNumber(const QString& text, int& value) {
  QString t = text.trimmed();
  const qsizetype paren = t.indexOf(QChar('('));
  if (paren > 0) t = t.left(paren);
  return IniFile::ParseInt(S(t), value);
}

void TFrmSet::FillUiSize(int recommended) {
  CboUiSize->clear();
  for (int i = 10; i >= 1; --i) CboUiSize->addItem("+" + QString::number(i));
  CboUiSize->addItem(Q("0(默认)"));
  for (int i = 1; i <= 10; ++i) CboUiSize->addItem("-" + QString::number(i));

  const QString mark = Q("(推荐)");
  if (recommended >= -10 && recommended <= 10) {
    const int item = kUiSizeDefaultItem - recommended;
    CboUiSize->setItemText(item, CboUiSize->itemText(item) + mark);
  } else {
    CboUiSize->addItem(QString::number(recommended) + mark);
  }

  const int stored = ini_ ? ini_->ReadInteger(kSet, "iFontSizeVar", 0) : 0;
  int found = -1;
  for (int i = 0; i < CboUiSize->count() && found < 0; ++i) {
    int v = 0;
    if (UiSizeNumber(CboUiSize->itemText(i), v) && v == stored) found = i;
  }
  if (found < 0) {
    CboUiSize->addItem(QString::number(stored));
    found = CboUiSize->count() - 1;
  }
  CboUiSize->setCurrentIndex(found);
  ChkMenuSize->setChecked(ini_ ? ini_->ReadBool(kSet, "bChangeMenuSize", false) : false);
}

void TFrmSet::Button1Click() {
  GpDiHu->SetItemIndex(0);
  GpShen->SetItemIndex(0);
  GpTianQy->SetItemIndex(0);
  GpAnGan->SetItemIndex(1);
  RdoYueJiang->SetItemIndex(0);
  RdoWuJi->SetItemIndex(0);
  GpKeJia->SetItemIndex(0);
  GpSelYue->SetItemIndex(0);
  CboSelDate->setCurrentIndex(0);
  TInputLimit::Fill(LedtLeftText, QStringLiteral("0"));
  ChkJiuGong->setChecked(false);
  ChkBaoJian->setChecked(true);
  ChkDiShen->setChecked(false);
  ChkTianDi->setChecked(true);
  Chk12Dao->setChecked(false);
  ChkWordTilt->setChecked(false);
  CboUiSize->setCurrentIndex(kUiSizeDefaultItem);
  ChkMenuSize->setChecked(false);
}

bool TFrmSet::Save() {
  if (!ini_) ini_ = std::make_unique<IniFile>(iniPath_);
  int left = -1;
  if (!IniFile::ParseInt(S(LedtLeftText->text()), left)) left = -1;
  auto index = [](int i) { return i < 0 ? 0 : i; };
  struct Item {
    const char* key;
    bool isBool;
    int value;
  };
  const Item items[] = {
      {"ileft", false, left},
      {"shen", false, index(GpShen->ItemIndex())},
      {"tianyi", false, index(GpTianQy->ItemIndex())},
      {"jiugong", true, ChkJiuGong->isChecked()},
      {"baojian", true, ChkBaoJian->isChecked()},
      {"angan", false, index(GpAnGan->ItemIndex())},
      {"selyue", false, index(GpSelYue->ItemIndex())},
      {"idate", false, index(CboSelDate->currentIndex())},
      {"kejia", false, index(GpKeJia->ItemIndex())},
      {"dishen", true, ChkDiShen->isChecked()},
      {"iDiHu", false, index(GpDiHu->ItemIndex())},
      {"bTianDi", true, ChkTianDi->isChecked()},
      {"iYueJiang", false, index(RdoYueJiang->ItemIndex())},
      {"Dao12", true, Chk12Dao->isChecked()},
      {"iWuJi", false, index(RdoWuJi->ItemIndex())},
      {"bWordTilt", true, ChkWordTilt->isChecked()},
  };
  for (const Item& it : items) {
    const bool ok = it.isBool ? ini_->WriteBool(kKavro, it.key, it.value != 0)
                              : ini_->WriteInteger(kKavro, it.key, it.value);
    if (!ok) return false;
  }
  int step = 0;
  if (!UiSizeNumber(CboUiSize->currentText(), step)) step = 0;
  return ini_->WriteInteger(kSet, "iFontSizeVar", step) &&
         ini_->WriteBool(kSet, "bChangeMenuSize", ChkMenuSize->isChecked());
}

void TFrmSet::BitBtn1Click() {
  int left = -1;
  if (!IniFile::ParseInt(S(LedtLeftText->text()), left)) left = -1;
  if (left < 0) {
    prompter_.Plain("文本左边距离在0-999");
    LedtLeftText->setFocus();
    return;
  }
  if (!Save()) {
    prompter_.Error("设置没有全部保存：无法写入 " + iniPath_ + "\n" + ini_->LastError());
    return;
  }
  accept();
}

void TFrmSet::FormClose() { ini_.reset(); }

void TFrmSet::showEvent(QShowEvent* event) {
  if (!placed_ && !event->spontaneous()) {
    placed_ = true;
    FixAndCentre(this);
  }
  QDialog::showEvent(event);
}

void TFrmSet::done(int result) {
  FormClose();
  QDialog::done(result);
}
