// TImageView, the main window's picture widget: a fixed-size image the chart
// engine paints into, shown at the screen's device pixel ratio.
#include "app/untmain_widgets.h"

#include <QMouseEvent>
#include <QPainter>

// A white picture of the chart's size at ratio 1 until the chart engine
// sizes it (logical pixels); the widget takes the same size.
TImageView::TImageView(QWidget* parent) : QWidget(parent), image_(420, 545, QImage::Format_RGB32) {
  image_.fill(Qt::white);
  setFixedSize(image_.size());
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

