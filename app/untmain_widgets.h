#pragma once
// Small widgets of the main window that Qt has no exact match for.
#include <QImage>
#include <QValidator>
#include <QWidget>
#include <functional>

#include "platform/qt/updown.h"

class QToolButton;

// The picture: a fixed-size image the chart engine paints into.
class TImageView : public QWidget {
  Q_OBJECT
 public:
  explicit TImageView(QWidget* parent = nullptr);
  QImage& Image() { return image_; }
  const QImage& Image() const { return image_; }
  // A new image size, filled white; the widget takes the same size.
  void SetImageSize(int w, int h);
  // Paints the whole image white.
  void Clear();
  // Called for every mouse press: button (Qt::MouseButton), x, y in image pixels.
  std::function<void(int, int, int)> OnMouseDown;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  QImage image_;
};

// Accepts a text only when it has a GBK form of at most maxBytes bytes
// (the fields the records keep in GBK-sized slots).
class TGbkValidator : public QValidator {
 public:
  TGbkValidator(int maxBytes, QObject* parent) : QValidator(parent), max_(maxBytes) {}
  State validate(QString& input, int& pos) const override;

 private:
  int max_;
};

