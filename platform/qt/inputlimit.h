#pragma once
// Limits of line edits, counted where the input enters.
#include <QString>
#include <QValidator>
#include <functional>
#include <string>

class QLineEdit;
class Prompter;

// The limit of a line edit, counted where the input enters: in GBK bytes
// (the fields the records keep in GBK-sized slots) or in characters. Whatever
// comes in (typed, pasted, dropped, from an input method, or set by the
// program) keeps what fits, as an edit with a maximum length does: with a byte
// limit a character without a GBK form is left out, and the rest is cut where
// the limit is reached. Typing past the limit takes no more characters and
// says nothing, nor does the program's own filling of the edit; a paste, a
// drop or an input-method commit that was cut tells OnLeftOut what was left
// out, and why, once the edit holds its new text. The validator belongs to
// the edit it is made for.
class TInputLimit : public QValidator {
 public:
  enum class Unit { GbkBytes, Chars };
  // field: the field's name in the message ("姓名").
  TInputLimit(QLineEdit* edit, int max, Unit unit, std::string field);
  State validate(QString& input, int& pos) const override;
  // The message for what a change left out.
  std::function<void(const std::string& message)> OnLeftOut;

 protected:
  // Notes whether the change that comes next is a typed key.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int Cost(char32_t c) const;
  // Whether a cut of the change in hand is told.
  bool Tells() const;
  QLineEdit* edit_;
  int max_;
  Unit unit_;
  std::string field_;
  QString last_;        // the edit's text before the change in hand
  bool typing_ = false;  // a key press that types text is being handled
};

// Puts a TInputLimit on edit whose messages go to prompter as 提示 boxes.
TInputLimit* LimitInput(QLineEdit* edit, int max, TInputLimit::Unit unit, std::string field,
                        Prompter& prompter);
