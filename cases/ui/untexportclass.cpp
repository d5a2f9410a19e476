/*
 * Lets the user check the classes whose cases are exported. SetClasses fills the list with
 * checkable names, all unchecked, and every show the program asks for checks them all and turns
 * ChkAll on. ChkAll checks or clears every line. The export button accepts only when some line is
 * checked, and the caller then reads CheckedClasses or AllChecked.
 */
#include "cases/ui/untexportclass.h"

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

TFrmExportClass::TFrmExportClass(MUiFont& uiFont, Prompter& prompter, QWidget* parent)
    : QDialog(parent), uiFont_(uiFont), prompter_(prompter) {
  setObjectName("FrmExportClass");
  setWindowTitle(Q("选择导出类别："));
  setFont(SongFont(14));
  // The list in the dialog's font: a size of its own would stand apart
  // from every other text of the dialog, and the font scaler would grow it
  // from that size too.
  LstClass = Named(new QListWidget(this), "LstClass");
  LstClass->setMinimumSize(280, 320);
  // Made in their order on the screen, which is the order Tab takes.
  ChkAll = Named(new QCheckBox(Q("全部 "), this), "ChkAll");
  BitBtn1 = Named(new QPushButton(Q("确定导出"), this), "BitBtn1");
  BitBtn2 = Named(new QPushButton(Q("返回"), this), "BitBtn2");
  // Enter in the dialog presses the export button.
  BitBtn1->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addWidget(ChkAll);
  row->addStretch();
  row->addWidget(BitBtn1);
  row->addWidget(BitBtn2);
  auto* box = new QVBoxLayout(this);
  box->addWidget(LstClass, 1);
  box->addLayout(row);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  // The return button rejects at once, with no check.
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  // clicked fires only on the user's clicks, not on the setChecked in FormShow, which checks the
  // lines itself.
  connect(ChkAll, &QCheckBox::clicked, this, [this] { ChkAllClick(); });
}

void TFrmExportClass::SetClasses(const std::vector<std::string>& classes) {
  LstClass->clear();
  for (const std::string& c : classes) {
    auto* item = new QListWidgetItem(Q(c), LstClass);
    // Each line starts unchecked, and FormShow checks them all when the dialog shows.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

void TFrmExportClass::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

void TFrmExportClass::FormShow() {
  if (!scaled_) {
    scaled_ = true;
    uiFont_.AdjustForm(this);
    FixAndCentre(this);
  }
  // Each showing starts with every class checked, so earlier choices are dropped.
  ChkAll->setChecked(true);
  CheckAll(true);
}

void TFrmExportClass::CheckAll(bool state) {
  // Checking lines this way leaves ChkAll as it is, and changing one line by hand does not update
  // ChkAll either.
  for (int i = 0; i < LstClass->count(); ++i) LstClass->item(i)->setCheckState(state ? Qt::Checked : Qt::Unchecked);
}

void TFrmExportClass::ChkAllClick() { CheckAll(ChkAll->isChecked()); }

void TFrmExportClass::BitBtn1Click() {
  if (CheckedClasses().empty()) {
    prompter_.Plain("没有选择要导出的类别！");
    return;
  }
  accept();
}

std::vector<std::string> TFrmExportClass::CheckedClasses() const {
  std::vector<std::string> out;
  for (int i = 0; i < LstClass->count(); ++i)
    if (LstClass->item(i)->checkState() == Qt::Checked) out.push_back(S(LstClass->item(i)->text()));
  return out;
}

bool TFrmExportClass::AllChecked() const {
  // An empty list is never all checked; otherwise every line must be checked.
  return LstClass->count() > 0 && CheckedClasses().size() == static_cast<size_t>(LstClass->count());
}
