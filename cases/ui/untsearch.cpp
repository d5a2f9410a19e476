#include "cases/ui/untsearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "cases/casesearch.h"
#include "cases/recordbase.h"
#include "cases/ui/formutil.h"
#include "common/names.h"
#include "platform/prompter.h"
#include "platform/qt/fontsetup.h"
#include "platform/qt/formplace.h"
#include "platform/qt/inputlimit.h"
#include "platform/qt/named.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/uifont.h"

using namespace caseui;

namespace {

QString TypedYear(int y) { return QString::number(y <= 0 ? y - 1 : y); }

}  // namespace

TFrmSearch::TFrmSearch(MUiFont& uiFont, Prompter& prompter, MRecordBase& store, QWidget* parent)
    : QDialog(parent), uiFont_(uiFont), prompter_(prompter), store_(store) {
  setObjectName("FrmSearch");
  setWindowTitle(Q("查找案例"));
  setFont(SongFont(9));

  CboProv = Named(new QComboBox(this), "CboProv");
  CboProv->setMaxVisibleItems(25);
  LedtY1 = Named(new QLineEdit(this), "LedtY1");
  LimitInput(LedtY1, 4, TInputLimit::Unit::Chars, "年份", prompter_);
  LedtY2 = Named(new QLineEdit(this), "LedtY2");
  LimitInput(LedtY2, 4, TInputLimit::Unit::Chars, "年份", prompter_);
  // The fields are made in their order on the screen, which is the order
  // Tab takes.
  EdtName = Named(new QLineEdit(this), "EdtName");
  LimitInput(EdtName, 20, TInputLimit::Unit::GbkBytes, "姓名", prompter_);
  ChkName = Named(new QCheckBox(Q("全字匹配"), this), "ChkName");
  Label2 = Named(new QLabel(Q("类别"), this), "Label2");
  CboClass = Named(new QComboBox(this), "CboClass");
  CboClass->setEditable(true);
  CboClass->setInsertPolicy(QComboBox::NoInsert);
  CboClass->setMaxVisibleItems(16);
  LimitInput(CboClass->lineEdit(), 20, TInputLimit::Unit::GbkBytes, "类别", prompter_);
  ChkClass = Named(new QCheckBox(Q("全字匹配"), this), "ChkClass");
  EdtComment = Named(new QLineEdit(this), "EdtComment");
  LimitInput(EdtComment, 40, TInputLimit::Unit::GbkBytes, "评语", prompter_);
  BtoAll = Named(new QPushButton(Q("清空"), this), "BtoAll");
  BtnSearch = Named(new QPushButton(Q("查找"), this), "BtnSearch");
  BtnSearch->setDefault(true);
  BtoCancel = Named(new QPushButton(Q("关闭"), this), "BtoCancel");
  Animate1 = Named(new QProgressBar(this), "Animate1");
  Animate1->setRange(0, 0);
  Animate1->setTextVisible(false);
  Animate1->hide();
  Bevel1 = Named(new QFrame(this), "Bevel1");
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);

  auto* g = new QGridLayout;
  int row = 0;
  g->addWidget(new QLabel(Q("省份"), this), row, 0);
  g->addWidget(CboProv, row++, 1, 1, 3);
  g->addWidget(new QLabel(Q("起课年从"), this), row, 0);
  g->addWidget(LedtY1, row, 1);
  g->addWidget(new QLabel(Q("到"), this), row, 2);
  g->addWidget(LedtY2, row++, 3);
  g->addWidget(new QLabel(Q("姓名"), this), row, 0);
  g->addWidget(EdtName, row, 1, 1, 2);
  g->addWidget(ChkName, row++, 3);
  g->addWidget(Label2, row, 0);
  g->addWidget(CboClass, row, 1, 1, 2);
  g->addWidget(ChkClass, row++, 3);
  g->addWidget(new QLabel(Q("评语"), this), row, 0);
  g->addWidget(EdtComment, row++, 1, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Animate1, 1);
  buttons->addStretch();
  buttons->addWidget(BtoAll);
  buttons->addWidget(BtnSearch);
  buttons->addWidget(BtoCancel);
  auto* box = new QVBoxLayout(this);
  box->addLayout(g);
  box->addWidget(Bevel1);
  box->addLayout(buttons);

  connect(BtoAll, &QPushButton::clicked, this, [this] { BtoAllClick(); });
  connect(BtnSearch, &QPushButton::clicked, this, [this] { BtnSearchClick(); });
  connect(BtoCancel, &QPushButton::clicked, this, [this] { BtoCancelClick(); });
}

void TFrmSearch::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

void TFrmSearch::FormShow() {
  std::vector<std::string> classes;
  store_.GetClassList(classes);
  CboClass->clear();
  for (const std::string& c : classes) CboClass->addItem(Q(c));
  CboProv->clear();
  CboProv->addItem(Q("全部省份"));
  for (const char* p : art::ProvinceNames) CboProv->addItem(Q(p));
  TCaseSearchCond none;
  const TCaseSearchCond& c = Cond ? *Cond : none;
  CboProv->setCurrentIndex(c.province >= 0 && c.province < CboProv->count() - 1 ? c.province + 1 : 0);
  if (c.yearOn) {
    TInputLimit::Fill(LedtY1, TypedYear(c.yearFrom));
    TInputLimit::Fill(LedtY2, TypedYear(c.yearTo));
  } else {
    LedtY1->clear();
    LedtY2->clear();
  }
  ChkName->setChecked(c.nameMode == kCaseMatchEquals);
  TInputLimit::Fill(EdtName, c.nameMode != kCaseMatchOff && !c.name.empty() ? Q(c.name) : QString());
  ChkClass->setChecked(c.classMode == kCaseMatchEquals);
  TInputLimit::Fill(CboClass, c.classMode != kCaseMatchOff && !c.className.empty() ? Q(c.className) : QString());
  TInputLimit::Fill(EdtComment, c.remarkOn ? Q(c.remark) : QString());
  Tag = 0;
  if (!scaled_) {
    scaled_ = true;
    uiFont_.AdjustForm(this);
    FixAndCentre(this);
  }
}

void TFrmSearch::BtoAllClick() {
  if (!prompter_.Ask("这将清除所有输入的条件参数，确定吗？", "提示", MsgIcon::Information)) return;
  LedtY1->clear();
  LedtY2->clear();
  EdtName->clear();
  CboClass->setEditText(QString());
  EdtComment->clear();
  ChkName->setChecked(false);
  ChkClass->setChecked(false);
  CboProv->setCurrentIndex(0);
}

void TFrmSearch::BtnSearchClick() {
  if (RunSearch()) {
    Tag = 1;
    accept();
  }
}

void TFrmSearch::BtoCancelClick() {
  Tag = 0;
  reject();
}

bool TFrmSearch::RunSearch() {
  if (!Cond) return false;
  TCaseSearchCond& c = *Cond;
  const int prov = CboProv->currentIndex();
  c.province = static_cast<int16_t>(prov <= 0 ? -1 : prov - 1);
  switch (ReadSearchYears(S(LedtY1->text()), S(LedtY2->text()), c)) {
    case TYearRangeCheck::OutOfRange:
      prompter_.Warning(
          "年份必须在-850到2100年之间，并且没有公元0年\r\n注意：公元前用负数，比如公元前120年，就输入-120",
          "年份错误");
      return false;
    case TYearRangeCheck::Reversed:
      prompter_.Warning("结束年必须大于或等于起始年", "年份错误");
      return false;
    case TYearRangeCheck::Ok:
      break;
  }
  c.name = TrimText(EdtName->text());
  c.nameMode = c.name.empty() ? kCaseMatchOff : (ChkName->isChecked() ? kCaseMatchEquals : kCaseMatchContains);
  c.className = TrimText(CboClass->currentText());
  c.classMode =
      c.className.empty() ? kCaseMatchOff : (ChkClass->isChecked() ? kCaseMatchEquals : kCaseMatchContains);
  c.remark = TrimText(EdtComment->text());
  c.remarkOn = c.remark.empty() ? 0 : 1;
  if (store_.GetMaxId() == 0) {
    prompter_.Plain("没有记录，无从查找。");
    return false;
  }
  for (QWidget* b : {static_cast<QWidget*>(BtoAll), static_cast<QWidget*>(BtnSearch), static_cast<QWidget*>(BtoCancel)})
    b->setEnabled(false);
  Animate1->show();
  FoundIds.clear();
  const bool read = store_.SearchRecords(c, FoundIds);
  Animate1->hide();
  for (QWidget* b : {static_cast<QWidget*>(BtoAll), static_cast<QWidget*>(BtnSearch), static_cast<QWidget*>(BtoCancel)})
    b->setEnabled(true);
  if (!read) {
    // No case found would pass for an answer.
    prompter_.Plain("无法查找案例！（" + store_.ErrorText + "）");
    return false;
  }
  if (!FoundIds.empty()) return true;
  prompter_.Message("没有找到符合条件的案例。", "信息", MsgIcon::Information);
  return false;
}
