#include "cases/ui/untflei.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "cases/ui/formutil.h"
#include "common/cleantext.h"
#include "platform/prompter.h"
#include "platform/qt/fontsetup.h"
#include "platform/qt/formplace.h"
#include "platform/qt/inputlimit.h"
#include "platform/qt/named.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/readable.h"
#include "platform/qt/uifont.h"

using namespace caseui;

TFrmFenLei::TFrmFenLei(MUiFont& uiFont, Prompter& prompter, QWidget* parent)
    : QDialog(parent), uiFont_(uiFont), prompter_(prompter) {
  setObjectName("FrmFenLei");
  setWindowTitle(Q("分类保存"));
  setFont(SongFont(14));
  Label1 = Named(new QLabel(Q("保存类别"), this), "Label1");
  CboFenLei = Named(new QComboBox(this), "CboFenLei");
  CboFenLei->setEditable(true);
  CboFenLei->setInsertPolicy(QComboBox::NoInsert);
  CboFenLei->setMaxVisibleItems(16);
  // Every name the class editor allows can be typed: as many characters as
  // a class name keeps.
  LimitInput(CboFenLei->lineEdit(), kCleanClassLimit, TInputLimit::Unit::Chars, "类别", prompter_);
  SetAccentText(CboFenLei, QColor(0, 0, 255), QPalette::Text);
  // Room for the longest class name, kCleanClassLimit Chinese characters; the
  // length counts widths of "x", each half a Chinese character.
  CboFenLei->setMinimumContentsLength(2 * kCleanClassLimit + 1);
  Btnok = Named(new QPushButton(Q("确定"), this), "Btnok");
  Btnno = Named(new QPushButton(Q("取消"), this), "Btnno");
  Btnok->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addWidget(Label1);
  row->addWidget(CboFenLei, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Btnok);
  buttons->addWidget(Btnno);
  auto* box = new QVBoxLayout(this);
  box->addLayout(row);
  box->addLayout(buttons);
  connect(Btnok, &QPushButton::clicked, this, [this] { BtnokClick(); });
  connect(Btnno, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmFenLei::SetClasses(const std::vector<std::string>& classes) {
  CboFenLei->clear();
  // A blank class is not offered: a case filed under it would show under no
  // class name.
  // A class is listed on one line, as its field shows it; the item keeps the
  // stored name, under which the case is filed (an old store may hold a
  // name with control characters, which only the class editor renames).
  for (const std::string& c : classes)
    if (!IsBlankText(c)) CboFenLei->addItem(Q(TrimText(TInputLimit::OneLine(Q(c)))), Q(c));
}

void TFrmFenLei::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

void TFrmFenLei::FormShow() {
  if (!scaled_) {
    scaled_ = true;
    uiFont_.AdjustForm(this);
    FixAndCentre(this);
  }
  if (CboFenLei->count() > 0) CboFenLei->setCurrentIndex(0);
}

void TFrmFenLei::BtnokClick() {
  const QString typed = Q(TrimText(CboFenLei->currentText()));
  for (int i = 0; i < CboFenLei->count(); ++i) {
    if (CboFenLei->itemText(i).compare(typed, Qt::CaseInsensitive) == 0) {
      FenLei = S(CboFenLei->itemData(i).toString());
      accept();
      return;
    }
  }
  prompter_.Error("请输入已经存在的类别名！如果要增加一个新的类别，请到案例列表上按鼠标右键-编辑类别！", "错误");
}
