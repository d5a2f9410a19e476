#pragma once
// Remark files: the user's notes on a case as an RTF file in Kavro_f/, and
// their plain text as the case store keeps it.
#include <string>

#include "platform/richdocument.h"

// The plain remark text of a document as the store keeps it: paragraphs
// joined by "\r\n", every apostrophe removed.
std::string RemarkPlainText(const RichDocument& doc);

// Writes plain text as a remark file in the default formatting.
// exclusive: the file must not exist yet (nothing is overwritten); otherwise
// an existing file is replaced whole.
bool WriteRemarkText(const std::string& path, const std::string& text, bool exclusive,
                     std::string* error = nullptr);
bool WriteRemarkFile(const std::string& path, const RichDocument& doc, bool exclusive,
                     std::string* error = nullptr);

// Reads a remark file into doc (whose default font and size the caller has
// set). A file that is not RTF is taken as plain text (UTF-8, or GBK when it
// is not UTF-8), as a rich edit control loads one.
bool ReadRemarkFile(const std::string& path, RichDocument& doc, std::string* error = nullptr);

// The plain text of a remark file (RemarkPlainText of what it holds).
bool ReadRemarkPlainText(const std::string& path, std::string& text);
