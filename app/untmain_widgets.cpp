// TImageView, the main window's picture widget: a fixed-size image the chart
// engine paints into, shown at the screen's device pixel ratio.
#include "app/untmain_widgets.h"

#include <QMouseEvent>
#include <QPainter>

TImageView::TImageView(QWidget* parent) : QWidget(parent) { SetImageSize(420, 545); }

void TImageView::SetImageSize(int w, int h) {
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  if (image_.width() != w || image_.height() != h || image_.devicePixelRatio() != 1)
    image_ = QImage(w, h, QImage::Format_RGB32);
  image_.fill(Qt::white);
  plain_ = QImage();
  setFixedSize(w, h);
  update();
}

void TImageView::Clear() {
  image_.fill(Qt::white);
  if (!plain_.isNull()) plain_.fill(Qt::white);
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

