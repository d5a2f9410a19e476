#include "platform/qt/inputlimit.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <algorithm>

#include "platform/gbk.h"
#include "platform/prompter.h"
#include "platform/qt/qtstring.h"

namespace {

// Left-out text shown in a message: its first characters.
std::string Excerpt(const std::u32string& text) {
  constexpr size_t kShown = 20;  // characters
  const QString head =
      QString::fromUcs4(text.data(), static_cast<qsizetype>(std::min(text.size(), kShown)));
  return "“" + S(head) + (text.size() > kShown ? "……" : "") + "”";
}

bool IsLineBreak(char16_t c) {
  return c == u'\n' || c == u'\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

}  // namespace

TInputLimit::TInputLimit(QLineEdit* edit, int max, Unit unit, std::string field)
    : QValidator(edit), edit_(edit), max_(max), unit_(unit), field_(std::move(field)) {
  // What the program put in before the rule came is made one line as well.
  const QString line = OneLine(edit->text());
  if (line != edit->text()) edit->setText(line);
  last_ = line;
  connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { last_ = t; });
  // The line edit of a combo box gets its keys from the combo box, which
  // holds the focus for it.
  edit->installEventFilter(this);
  if (QWidget* proxy = edit->focusProxy()) proxy->installEventFilter(this);
}

QString TInputLimit::OneLine(const QString& text) {
  QString line;
  line.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    // CR LF is one line break: its LF makes the blank.
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    if (IsLineBreak(c) || c == u'\t') line += u' ';
    else if (c >= 0x20 && c != 0x7F) line += text[i];
  }
  return line;
}

bool TInputLimit::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      typing_ = !key->text().isEmpty() && !key->matches(QKeySequence::Paste);
      // The key's change is made while the edit handles the press; whatever
      // comes after it is no longer typing.
      if (typing_)
        QMetaObject::invokeMethod(this, [this] { typing_ = false; }, Qt::QueuedConnection);
      break;
    }
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::ContextMenu:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      typing_ = false;
      break;
    default:
      break;
  }
  return QValidator::eventFilter(watched, event);
}

void TInputLimit::Fill(QLineEdit* edit, const QString& text) {
  auto* limit = dynamic_cast<TInputLimit*>(const_cast<QValidator*>(edit->validator()));
  if (limit) limit->filling_ = true;
  edit->setText(text);
  if (limit) limit->filling_ = false;
}

void TInputLimit::Fill(QComboBox* combo, const QString& text) {
  // A combo box that cannot be edited has no text of its own to fill.
  if (QLineEdit* edit = combo->lineEdit()) Fill(edit, text);
}

bool TInputLimit::FromList(const QString& text) const {
  const auto* combo = qobject_cast<const QComboBox*>(edit_->parentWidget());
  return combo && combo->lineEdit() == edit_ && !text.isEmpty() && combo->findText(text, Qt::MatchFixedString) >= 0;
}

int TInputLimit::Cost(char32_t c) const {
  if (unit_ == Unit::Chars) return 1;
  return c < 0x80 ? 1 : 2;
}

TInputLimit::Held TInputLimit::Hold(const QString& line, int room) const {
  Held held;
  std::u32string fits;
  for (char32_t c : line.toStdU32String()) {
    const std::string one = S(QString::fromUcs4(&c, 1));
    if (unit_ == Unit::GbkBytes && !IsGbkEncodable(one)) {
      held.noGbk += c;
    } else if (max_ <= 0 || (held.over.empty() && Cost(c) <= room)) {
      fits += c;
      room -= Cost(c);
    } else {
      held.over += c;  // past the limit everything is cut, as a maximum length does
    }
  }
  held.kept = QString::fromUcs4(fits.data(), static_cast<qsizetype>(fits.size()));
  return held;
}

std::string TInputLimit::LeftOut(const Held& held) const {
  std::string message;
  if (!held.noGbk.empty()) message = field_ + "只能保存有GBK编码的字符，" + Excerpt(held.noGbk) + "没有加入。";
  if (!held.over.empty()) {
    if (!message.empty()) message += "\n";
    message += field_ + "最长" + std::to_string(max_) +
               (unit_ == Unit::GbkBytes ? "个字节（一个汉字占两个字节）" : "个字符") + "，超出的" +
               std::to_string(held.over.size()) + "个字" + Excerpt(held.over) + "没有加入。";
  }
  return message;
}

QValidator::State TInputLimit::validate(QString& input, int& pos) const {
  if (filling_ || FromList(input)) {
    // The program's text is made one line and kept whole, past the limit too.
    const QString line = OneLine(input);
    if (line != input) {
      pos = static_cast<int>(std::min(OneLine(input.left(pos)).size(), line.size()));
      input = line;
    }
    return Acceptable;
  }
  // The change in hand replaced the old text between start and the old
  // text's last `tail` characters by input[start, pos).
  const QString& old = last_;
  const qsizetype cursor = std::clamp<qsizetype>(pos, 0, input.size());
  const qsizetype tail = std::min(input.size() - cursor, old.size());
  qsizetype start = 0;
  const qsizetype most = std::min(cursor, old.size() - tail);
  while (start < most && input[start] == old[start]) ++start;
  if (start > 0 && input[start - 1].isHighSurrogate()) --start;
  const QString added = input.mid(start, cursor - start);
  const QString line = OneLine(added);

  int room = max_;
  for (char32_t c : (input.left(start) + input.mid(cursor)).toStdU32String()) room -= Cost(c);
  const Held held = Hold(line, room);
  if (held.over.empty() && held.noGbk.empty() && line == added) return Acceptable;

  input = input.left(start) + held.kept + input.mid(cursor);
  pos = static_cast<int>(start + held.kept.size());
  // Typing is cut without a word, as an edit with a maximum length does.
  if (!typing_) Tell(held);
  return Acceptable;
}

void TInputLimit::Tell(const Held& held) const {
  // The one-line rule itself says nothing.
  if (!OnLeftOut || (held.over.empty() && held.noGbk.empty())) return;
  // The message waits until the edit has taken its text: a box must not open
  // in the middle of the edit's own work.
  QMetaObject::invokeMethod(
      edit_, [f = OnLeftOut, message = LeftOut(held)] { f(message); }, Qt::QueuedConnection);
}

TInputLimit* LimitInput(QLineEdit* edit, int max, TInputLimit::Unit unit, std::string field,
                        Prompter& prompter) {
  // The plain one-line rule an edit may already have gives way to its limit.
  if (auto* plain = dynamic_cast<TInputLimit*>(const_cast<QValidator*>(edit->validator())))
    plain->deleteLater();
  auto* limit = new TInputLimit(edit, max, unit, std::move(field));
  limit->OnLeftOut = [&prompter](const std::string& message) { prompter.Info(message, "提示"); };
  edit->setValidator(limit);
  return limit;
}
