/*
 * Trims a QString of code points up to the blank at both ends, so "\t a b \n" gives "a b".
 */
#include "cases/ui/formutil.h"

#include "platform/qt/qtstring.h"

namespace caseui {

std::string TrimText(const QString& text) {
  qsizetype b = 0, e = text.size();
  while (b < e && text[b].unicode() <= ' ') ++b;
  while (e > b && text[e - 1].unicode() <= ' ') --e;
  return S(text.mid(b, e - b));
}

}  // namespace caseui
