#include "app/untyixing.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/fontsetup.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/uifont.h"

namespace {

constexpr int kChoices = 15;

}  // namespace

TFrmYiXing::TFrmYiXing(MUiFont* uiFont, QWidget* parent) : QDialog(parent), uiFont_(uiFont) {
  setObjectName("FrmYiXing");
  setWindowTitle(Q("移星换斗"));
  setFont(SongFont(9));
  CboGong = new QComboBox(this);
  CboGong->setObjectName("CboGong");
  CboGong->setEditable(false);
  CboGong->setMinimumWidth(140);
  BitBtn2 = new QPushButton(Q("确定"), this);
  BitBtn2->setObjectName("BitBtn2");
  BitBtn2->setDefault(true);
  BitBtn1 = new QPushButton(Q("取消"), this);
  BitBtn1->setObjectName("BitBtn1");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BitBtn2);
  buttons->addWidget(BitBtn1);
  auto* main = new QVBoxLayout(this);
  main->addWidget(CboGong);
  main->addLayout(buttons);
  connect(BitBtn2, &QPushButton::clicked, this, &TFrmYiXing::BitBtn2Click);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  // A dialog border: a fixed size, no resizing.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TFrmYiXing::FormShow() {
  CboGong->clear();
  CboGong->addItem(Q("原位不动"));
  for (int n = 1; n <= 7; ++n) CboGong->addItem(Q("顺转 %1 宫").arg(n));
  for (int n = 1; n <= 7; ++n) CboGong->addItem(Q("逆转 %1 宫").arg(n));
  CboGong->setCurrentIndex(iGongMove >= 0 && iGongMove < kChoices ? iGongMove : 0);
}

void TFrmYiXing::showEvent(QShowEvent* e) {
  if (uiFont_) uiFont_->AdjustForm(this);
  FormShow();
  QDialog::showEvent(e);
}

void TFrmYiXing::BitBtn2Click() {
  iGongMove = CboGong->currentIndex();
  accept();
}

int TFrmYiXing::Ask(MUiFont* uiFont, int current, QWidget* parent) {
  TFrmYiXing dlg(uiFont, parent);
  dlg.iGongMove = current;
  if (dlg.exec() != QDialog::Accepted) return -1;
  return dlg.iGongMove;
}
