#pragma once
// An up-down pair of arrow buttons with a position in min..max, the partner
// of a separate edit that shows the position in its own way (the year fields).
#include <QWidget>

class QToolButton;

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
