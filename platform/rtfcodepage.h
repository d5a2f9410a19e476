#pragma once
// The 8-bit Windows code pages an RTF document names (\ansicpg, a font's
// \fcharset or \cpg) and their text decoded to UTF-8, for the RTF reader.
#include <iconv.h>

#include <map>
#include <string>
#include <string_view>

// The code page of a font's \fcharset (Windows charset numbers); the default
// and symbol sets and unknown ones take the document's ansiCodePage.
int CharsetCodePage(int charset, int ansiCodePage);

// Decoders for the code pages one document uses, opened on first use. A byte
// no decoder takes reads as U+FFFD; a code page iconv does not know reads as
// code page 1252.
class CodePageDecoders {
 public:
  CodePageDecoders() = default;
  CodePageDecoders(const CodePageDecoders&) = delete;
  CodePageDecoders& operator=(const CodePageDecoders&) = delete;
  ~CodePageDecoders();

  std::string Decode(std::string_view bytes, int codePage);

 private:
  iconv_t Get(int codePage);

  std::map<int, iconv_t> open_;
};
