#pragma once
// Small widgets of the main window that Qt has no exact match for.
#include <QImage>
#include <QWidget>
#include <functional>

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

