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
  // The picture as shown: on a screen of more device pixels a pixel it has
  // that many more (its device pixel ratio says how many).
  QImage& Image() { return image_; }
  const QImage& Image() const { return image_; }
  // The picture at one pixel a logical pixel, drawn beside the shown one
  // when their ratios differ (null while they do not): what is copied and
  // saved.
  QImage& PlainImage() { return plain_; }
  const QImage& Plain() const { return plain_.isNull() ? image_ : plain_; }
  // Paints the whole picture white.
  void Clear();
  // Called for every mouse press: button (Qt::MouseButton), x, y in image pixels.
  std::function<void(int, int, int)> OnMouseDown;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  QImage image_;
  QImage plain_;
};

