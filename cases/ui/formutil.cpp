#include "cases/ui/formutil.h"


#include "platform/gbk.h"
#include "platform/qt/fontsetup.h"
#include "platform/qt/formplace.h"
#include "platform/qt/qtstring.h"

namespace caseui {

std::string TrimText(const QString& text) {
  qsizetype b = 0, e = text.size();
  while (b < e && text[b].unicode() <= ' ') ++b;
  while (e > b && text[e - 1].unicode() <= ' ') --e;
  return S(text.mid(b, e - b));
}

void SetFormFont(QWidget* form, int size) {
  QFont f(QString::fromUtf8(kSongFamily));
  f.setPointSize(size);
  form->setFont(f);
}

void FixAndCentre(QWidget* form, bool fixed) {
  if (fixed) {
    ::FixAndCentre(form);
    return;
  }
  form->resize(form->sizeHint());
  CentreOnScreen(form);
}

}  // namespace caseui
