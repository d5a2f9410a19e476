#pragma once
// What a one-line edit holds: one line, and at most its limit of what the
// user puts in.
#include <QString>
#include <QValidator>
#include <functional>
#include <string>

class QComboBox;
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
// What the program puts in is made one line by the same rule but kept whole,
// and nothing is said: the limit holds the user's input, not the stored texts
// the program shows. The program's texts are the ones it gives Fill (every
// text the program sets in a limited field goes through it), the text the
// edit held before the validator was made, and, in the edit of a combo box,
// a text that is one of the items of its list (an item picked, or the list's
// completion of what is typed; compared as the list compares, letter case
// ignored). The validator belongs to the edit it is made for.
class TInputLimit : public QValidator {
 public:
  enum class Unit { GbkBytes, Chars };
  // max: the limit in unit, 0 for none. field: the field's name in the
  // message ("姓名").
  TInputLimit(QLineEdit* edit, int max, Unit unit, std::string field);
  State validate(QString& input, int& pos) const override;
  // The message for what a change left out.
  std::function<void(const std::string& message)> OnLeftOut;

  // The program's own text in edit (or in the edit of combo), kept whole.
  static void Fill(QLineEdit* edit, const QString& text);
  static void Fill(QComboBox* combo, const QString& text);

  // text as a one-line edit takes it from the user (see above).
  static QString OneLine(const QString& text);

 protected:
  // Notes whether the change that comes next is a typed key.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What a change of the user's brings, held to the room left for it.
  struct Held {
    QString kept;          // what goes in
    std::u32string over;   // cut at the limit
    std::u32string noGbk;  // without a GBK form
  };
  Held Hold(const QString& line, int room) const;
  // The message about what was left out, and its telling (once the edit
  // holds its new text).
  std::string LeftOut(const Held& held) const;
  void Tell(const Held& held) const;
  // The text is an item of the list of the combo box the edit belongs to.
  bool FromList(const QString& text) const;
  int Cost(char32_t c) const;
  QLineEdit* edit_;
  int max_;
  Unit unit_;
  std::string field_;
  QString last_;          // the edit's text before the change in hand
  bool typing_ = false;   // a key press that types text is being handled
  bool filling_ = false;  // the program's Fill is setting the text
};

// Puts a TInputLimit on edit whose messages go to prompter as 提示 boxes.
TInputLimit* LimitInput(QLineEdit* edit, int max, TInputLimit::Unit unit, std::string field,
                        Prompter& prompter);
