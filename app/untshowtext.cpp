#include "app/untshowtext.h"

#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/qt/fontsetup.h"
#include "platform/qt/formplace.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/uifont.h"

TFrmShowText::TFrmShowText(MUiFont* uiFont, QWidget* parent) : QDialog(parent), uiFont_(uiFont) {
  setObjectName("FrmShowText");
  setWindowTitle(QString::fromUtf8("说明"));
  setFont(SongFont(9));
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(2, 2, 2, 2);
  l->addWidget(Memo1);
  resize(480, 400);
}

void TFrmShowText::SetText(const std::string& text) { Memo1->setPlainText(Q(text)); }

void TFrmShowText::FormShow() {
  if (scaled_) return;
  scaled_ = true;
  if (uiFont_) uiFont_->AdjustForm(this);
  CentreOnScreen(this);
}

void TFrmShowText::showEvent(QShowEvent* e) {
  if (!e->spontaneous()) FormShow();
  QDialog::showEvent(e);
}
