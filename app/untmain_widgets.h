#pragma once
// Small widgets of the main window that Qt has no exact match for.
#include <QImage>
#include <QValidator>
#include <QWidget>
#include <functional>

class QToolButton;

// An up-down pair of arrow buttons with a position in min..max, the partner
// of a separate edit (the year field shows the position in its own way).
class TUpDown : public QWidget {
  Q_OBJECT
 public:
  explicit TUpDown(QWidget* parent = nullptr);
  void SetRange(int min, int max);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return pos_; }
  // Clamped to the range; emits nothing.
  void SetPosition(int p);
  // The arrows: position moved by one (held in the range), then clicked().
  void StepUp();
  void StepDown();

 signals:
  void clicked();

 private:
  QToolButton* up_;
  QToolButton* down_;
  int min_ = 0;
  int max_ = 100;
  int pos_ = 0;
};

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

