#include "common/cleantext.h"

#include "platform/gbk.h"

namespace {

// The characters a Windows file name cannot hold, the apostrophe (which once
// ended SQL literals), the store's separator, and the control characters: a
// name is one line of text wherever it is shown, stored or made a file name.
bool IsRemoved(char c) {
  if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  switch (c) {
    case '"': case '*': case '<': case '>': case '?':
    case '\\': case '/': case '|': case ':': case '\'':
      return true;
    default:
      return c == DataSeparator[0];
  }
}

}  // namespace

bool CleanText(std::string& text, int limit) {
  if (text.empty()) {
    text = "甲";
    return true;
  }
  bool changed = false;
  // In UTF-8 an ASCII byte is never part of a longer character, so removing
  // ASCII bytes can never split a Chinese character.
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (IsRemoved(c)) changed = true;
    else kept += c;
  }
  if (limit > 0) {
    std::string_view cut = Utf8Prefix(kept, static_cast<size_t>(limit));
    if (cut.size() < kept.size()) {
      kept.resize(cut.size());
      changed = true;
    }
  }
  if (changed) text = std::move(kept);
  return changed;
}

std::string OneLineText(std::string_view text) {
  // Most texts hold no byte that could begin a line break or a control
  // character: they stay as they are.
  bool plain = true;
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == 0xC2 || c == 0xE2) {
      plain = false;
      break;
    }
  }
  if (plain) return std::string(text);
  std::string line;
  line.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // CR LF is one line break: its LF makes the blank.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\r' || c == '\n' || c == '\t') {
      line += ' ';
    } else if (c < 0x20 || c == 0x7F) {
      continue;
    } else if (c != 0xC2 && c != 0xE2) {
      line += text[i];  // no line break begins with this byte
    } else if (text.compare(i, 2, "\xC2\x85") == 0) {  // U+0085
      line += ' ';
      ++i;
    } else if (text.compare(i, 3, "\xE2\x80\xA8") == 0 || text.compare(i, 3, "\xE2\x80\xA9") == 0) {
      line += ' ';  // U+2028, U+2029
      i += 2;
    } else {
      line += text[i];
    }
  }
  return line;
}

bool IsBlankText(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) > 0x20) return false;
  return true;
}
