#include "search/ui/untselectplace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/qt/formplace.h"
#include "platform/qt/fontsetup.h"
#include "platform/qt/named.h"
#include "platform/qt/uifont.h"

TFrmSelectPlace::TFrmSelectPlace(MUiFont& uiFont, TPlaceSet& set, QWidget* parent)
    : QDialog(parent), Set(set), uiFont_(uiFont) {
  setObjectName("FrmSelectPlace");
  setWindowTitle(QString::fromUtf8("落宫选择"));
  setFont(SongFont(9));
  auto box = [&](int cell, const char* name, const char* text) {
    chk_[cell] = Named(new QCheckBox(QString::fromUtf8(text), this), name);
    return chk_[cell];
  };
  Chk4 = box(0, "Chk4", "巽4（东南方）  ");
  Chk9 = box(1, "Chk9", "离9（正南方）   ");
  Chk2 = box(2, "Chk2", "坤2（西南方）  ");
  Chk3 = box(3, "Chk3", "震3（正东方）   ");
  Chk7 = box(5, "Chk7", "兑7（正西方）  ");
  Chk8 = box(6, "Chk8", "艮8（东北方）  ");
  Chk1 = box(7, "Chk1", "坎1（正北方）  ");
  Chk6 = box(8, "Chk6", "乾6（西北方）  ");
  ChkAll = Named(new QCheckBox(QString::fromUtf8("全选 "), this), "ChkAll");
  BitBtn1 = Named(new QPushButton(QString::fromUtf8("选定"), this), "BitBtn1");
  BitBtn2 = Named(new QPushButton(QString::fromUtf8("取消"), this), "BitBtn2");
  BitBtn1->setDefault(true);

  auto* grid = new QGridLayout;
  for (int cell = 0; cell < 9; ++cell)
    if (chk_[cell]) grid->addWidget(chk_[cell], cell / 3, cell % 3);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ChkAll);
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* v = new QVBoxLayout(this);
  v->addLayout(grid);
  v->addLayout(buttons);

  connect(ChkAll, &QCheckBox::clicked, this, [this] { ChkAllClick(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmSelectPlace::~TFrmSelectPlace() = default;

void TFrmSelectPlace::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

void TFrmSelectPlace::FormShow() {
  if (!scaled_) {
    scaled_ = true;
    uiFont_.AdjustForm(this);
    FixAndCentre(this);
  }
  for (QCheckBox* c : chk_)
    if (c) c->setChecked(false);
  for (int i = 0; i < findcond::SetCount(Set); ++i)
    if (QCheckBox* c = Box(Set.entry[i])) c->setChecked(true);
}

void TFrmSelectPlace::ChkAllClick() {
  for (QCheckBox* c : chk_)
    if (c) c->setChecked(ChkAll->isChecked());
}

void TFrmSelectPlace::BitBtn1Click() {
  TPlaceSet s{};
  for (int cell = 0; cell < 9; ++cell)
    if (chk_[cell] && chk_[cell]->isChecked()) s.entry[s.count++] = static_cast<uint8_t>(cell);
  Set = s;
  accept();
}
