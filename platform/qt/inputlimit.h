#pragma once
// What a one-line edit holds: one line, and at most its limit of what the
// user puts in.
#include <QString>
#include <QValidator>
#include <functional>
#include <string>

class QLineEdit;
class Prompter;

// The input rule of a one-line edit, applied where the input enters.
//
// Whatever the user puts in (typed, pasted, dropped, or committed by an input
// method) is made one line: a line break (CR LF, CR, LF, U+0085, U+2028,
// U+2029) or a tab becomes one blank and every other control character (below
// U+0020, and U+007F) is left out. What remains is held to the limit, when
// there is one: in GBK bytes (the fields the records keep in GBK-sized slots,
// where a character without a GBK form is left out as well) or in characters;
// past the limit everything is cut, as an edit with a maximum length does.
// Typing past the limit takes no more characters and says nothing; a paste,
// a drop or an input-method commit that was cut tells OnLeftOut what was left
// out, and why, once the edit holds its new text.
//
// What the program puts in (its own setText, an item picked from a combo
// box's list, the list's completion of what is typed, and the text the edit
// held before the validator was made) is made one line by the same rule but
// kept whole: the limit holds the user's input, not the stored texts the
// program shows, and no message is given. The validator belongs to the edit
// it is made for.
class TInputLimit : public QValidator {
 public:
  enum class Unit { GbkBytes, Chars };
  // max: the limit in unit, 0 for none. field: the field's name in the
  // message ("姓名").
  TInputLimit(QLineEdit* edit, int max, Unit unit, std::string field);
  State validate(QString& input, int& pos) const override;
  // The message for what a change left out.
  std::function<void(const std::string& message)> OnLeftOut;

  // text as a one-line edit takes it from the user (see above).
  static QString OneLine(const QString& text);

 protected:
  // Notes whether the change that comes next is a typed key.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int Cost(char32_t c) const;
  // Whether the change in hand is the user's (and not the program's own
  // filling of the edit).
  bool ByUser() const;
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
