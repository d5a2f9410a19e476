#pragma once
// Small helpers of the case dialogs.
#include <QString>
#include <string>

namespace caseui {

// Without leading and trailing blanks and control characters.
std::string TrimText(const QString& text);

}  // namespace caseui
