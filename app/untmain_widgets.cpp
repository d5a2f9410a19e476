#include "app/untmain_widgets.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/gbk.h"
#include "platform/qt/qtstring.h"

TImageView::TImageView(QWidget* parent) : QWidget(parent) { SetImageSize(420, 545); }

void TImageView::SetImageSize(int w, int h) {
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  if (image_.width() != w || image_.height() != h)
    image_ = QImage(w, h, QImage::Format_RGB32);
  image_.fill(Qt::white);
  setFixedSize(w, h);
  update();
}

void TImageView::Clear() {
  image_.fill(Qt::white);
  update();
}

void TImageView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

void TImageView::mousePressEvent(QMouseEvent* e) {
  if (OnMouseDown)
    OnMouseDown(static_cast<int>(e->button()), static_cast<int>(e->position().x()),
                static_cast<int>(e->position().y()));
}

namespace {

// Left-out text shown in a message: its first characters.
std::string Excerpt(const std::u32string& text) {
  constexpr size_t kShown = 20;  // characters
  QString head = QString::fromUcs4(text.data(), static_cast<qsizetype>(std::min(text.size(), kShown)));
  for (QChar& c : head)
    if (c == QChar('\n') || c == QChar('\r') || c == QChar('\t')) c = QChar(' ');
  return "“" + S(head) + (text.size() > kShown ? "……" : "") + "”";
}

}  // namespace

TInputLimit::TInputLimit(QLineEdit* edit, int max, Unit unit, std::string field)
    : QValidator(edit), edit_(edit), max_(max), unit_(unit), field_(std::move(field)),
      last_(edit->text()) {
  connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { last_ = t; });
}

int TInputLimit::Cost(char32_t c) const {
  if (unit_ == Unit::Chars) return 1;
  return c < 0x80 ? 1 : 2;
}

QValidator::State TInputLimit::validate(QString& input, int& pos) const {
  // The change in hand replaced the old text between start and the old
  // text's last `tail` characters by input[start, pos).
  const QString& old = last_;
  const qsizetype cursor = std::clamp<qsizetype>(pos, 0, input.size());
  const qsizetype tail = std::min(input.size() - cursor, old.size());
  qsizetype start = 0;
  const qsizetype most = std::min(cursor, old.size() - tail);
  while (start < most && input[start] == old[start]) ++start;
  if (start > 0 && input[start - 1].isHighSurrogate()) --start;
  const QString kept = input.left(start) + input.mid(cursor);
  const std::u32string added = input.mid(start, cursor - start).toStdU32String();

  int room = max_;
  for (char32_t c : kept.toStdU32String()) room -= Cost(c);
  std::u32string fits, over, noGbk;
  for (char32_t c : added) {
    const std::string one = S(QString::fromUcs4(&c, 1));
    if (unit_ == Unit::GbkBytes && !IsGbkEncodable(one)) {
      noGbk += c;
    } else if (over.empty() && Cost(c) <= room) {
      fits += c;
      room -= Cost(c);
    } else {
      over += c;  // past the limit everything is cut, as a maximum length does
    }
  }
  if (over.empty() && noGbk.empty()) return Acceptable;

  const QString in = QString::fromUcs4(fits.data(), static_cast<qsizetype>(fits.size()));
  input = input.left(start) + in + input.mid(cursor);
  pos = static_cast<int>(start + in.size());
  std::string message;
  if (!noGbk.empty())
    message = field_ + "只能保存有GBK编码的字符，" + Excerpt(noGbk) + "没有加入。";
  if (!over.empty()) {
    if (!message.empty()) message += "\n";
    message += field_ + "最长" + std::to_string(max_) +
               (unit_ == Unit::GbkBytes ? "个字节（一个汉字占两个字节）" : "个字符") + "，超出的" +
               std::to_string(over.size()) + "个字" + Excerpt(over) + "没有加入。";
  }
  // The message waits until the edit has taken its text: a box must not open
  // in the middle of the edit's own work.
  if (OnLeftOut)
    QMetaObject::invokeMethod(
        edit_, [f = OnLeftOut, message] { f(message); }, Qt::QueuedConnection);
  return Acceptable;
}
