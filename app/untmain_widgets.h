#pragma once
// Small widgets of the main window that Qt has no exact match for.
#include <QImage>
#include <QValidator>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/qt/updown.h"

class QLineEdit;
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

// The limit of a line edit of the input panel, counted where the input
// enters: in GBK bytes (the fields the records keep in GBK-sized slots) or in
// characters. Whatever comes in (typed, pasted, dropped, from an input
// method, or set by the program) keeps what fits, as an edit with a maximum
// length does: with a byte limit a character without a GBK form is left out,
// and the rest is cut where the limit is reached. What was left out, and why,
// goes to OnLeftOut once the edit holds its new text. The validator belongs
// to the edit it is made for.
class TInputLimit : public QValidator {
 public:
  enum class Unit { GbkBytes, Chars };
  // field: the field's name in the message ("姓名").
  TInputLimit(QLineEdit* edit, int max, Unit unit, std::string field);
  State validate(QString& input, int& pos) const override;
  // The message for what a change left out.
  std::function<void(const std::string& message)> OnLeftOut;

 private:
  int Cost(char32_t c) const;
  QLineEdit* edit_;
  int max_;
  Unit unit_;
  std::string field_;
  QString last_;  // the edit's text before the change in hand
};
