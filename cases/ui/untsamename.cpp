#include "cases/ui/untsamename.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/prompter.h"
#include "platform/qt/fontsetup.h"
#include "platform/qt/formplace.h"
#include "platform/qt/named.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/uifont.h"

TFrmSameName::TFrmSameName(MUiFont& uiFont, Prompter& prompter, QWidget* parent)
    : QDialog(parent), uiFont_(uiFont), prompter_(prompter) {
  setObjectName("FrmSameName");
  setFont(SongFont(14));
  LstRecord = Named(new QListWidget(this), "LstRecord");
  LstRecord->setFont(SongFont(16));
  LstRecord->setMinimumSize(460, 260);
  // Made in their order on the screen, which is the order Tab takes.
  ChkShow = Named(new QCheckBox(Q("全部显示到列表"), this), "ChkShow");
  ChkClear = Named(new QCheckBox(Q("清空现有列表 "), this), "ChkClear");
  BtnSee = Named(new QPushButton(Q("查看案例"), this), "BtnSee");
  BitBtn2 = Named(new QPushButton(Q("返回"), this), "BitBtn2");
  BtnSee->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addWidget(ChkShow);
  row->addWidget(ChkClear);
  row->addStretch();
  row->addWidget(BtnSee);
  row->addWidget(BitBtn2);
  auto* box = new QVBoxLayout(this);
  box->addWidget(LstRecord, 1);
  box->addLayout(row);
  connect(BtnSee, &QPushButton::clicked, this, [this] { BtnSeeClick(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(LstRecord, &QListWidget::itemDoubleClicked, this, [this] { LstRecordDblClick(); });
}

void TFrmSameName::SetCases(const std::vector<std::string>& lines, const std::vector<int>& ids) {
  LstRecord->clear();
  ids_ = ids;
  for (const std::string& l : lines) LstRecord->addItem(Q(l));
}

void TFrmSameName::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

void TFrmSameName::FormShow() {
  setWindowTitle(QString::number(LstRecord->count()) + Q("个案例"));
  if (LstRecord->count() > 0) {
    LstRecord->setCurrentRow(0);
    LstRecord->setFocus();
  }
  if (!scaled_) {
    scaled_ = true;
    uiFont_.AdjustForm(this);
    FixAndCentre(this);
  }
}

bool TFrmSameName::CheckSelected() {
  if (LstRecord->currentRow() >= 0 && LstRecord->currentItem() && LstRecord->currentItem()->isSelected()) return true;
  prompter_.Plain("请点击选择要查看的案例！");
  return false;
}

void TFrmSameName::BtnSeeClick() {
  if (CheckSelected()) accept();
}

void TFrmSameName::LstRecordDblClick() {
  if (CheckSelected()) accept();
}

int TFrmSameName::SelectedId() const {
  const int row = LstRecord->currentRow();
  return row >= 0 && static_cast<size_t>(row) < ids_.size() ? ids_[static_cast<size_t>(row)] : -1;
}
