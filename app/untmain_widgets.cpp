#include "app/untmain_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/gbk.h"
#include "platform/qt/qtstring.h"

TUpDown::TUpDown(QWidget* parent) : QWidget(parent) {
  up_ = new QToolButton(this);
  down_ = new QToolButton(this);
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    b->setAutoRepeat(true);
    b->setFixedSize(16, 11);
    b->setFocusPolicy(Qt::NoFocus);
  }
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addWidget(up_);
  l->addWidget(down_);
  connect(up_, &QToolButton::clicked, this, &TUpDown::StepUp);
  connect(down_, &QToolButton::clicked, this, &TUpDown::StepDown);
}

void TUpDown::SetRange(int min, int max) {
  min_ = min;
  max_ = max;
  SetPosition(pos_);
}

void TUpDown::SetPosition(int p) { pos_ = p < min_ ? min_ : p > max_ ? max_ : p; }

void TUpDown::StepUp() {
  SetPosition(pos_ + 1);
  emit clicked();
}

void TUpDown::StepDown() {
  SetPosition(pos_ - 1);
  emit clicked();
}

TImageView::TImageView(QWidget* parent) : QWidget(parent) { SetImageSize(420, 545); }

void TImageView::SetImageSize(int w, int h) {
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  if (image_.width() != w || image_.height() != h)
    image_ = QImage(w, h, QImage::Format_RGB32);
  image_.fill(Qt::white);
  setFixedSize(w, h);
  update();
}

void TImageView::Clear() {
  image_.fill(Qt::white);
  update();
}

void TImageView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

void TImageView::mousePressEvent(QMouseEvent* e) {
  if (OnMouseDown)
    OnMouseDown(static_cast<int>(e->button()), static_cast<int>(e->position().x()),
                static_cast<int>(e->position().y()));
}

QValidator::State TGbkValidator::validate(QString& input, int&) const {
  const std::string s = S(input);
  if (!IsGbkEncodable(s)) return Invalid;
  return GbkByteLength(s) <= static_cast<size_t>(max_) ? Acceptable : Invalid;
}

