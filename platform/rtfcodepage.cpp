// Decoding the bytes of an RTF document's code pages through iconv.
#include "platform/rtfcodepage.h"

#include "platform/gbk.h"

namespace {

// Builds the iconv name of a code page: the four listed get their own names, any other becomes
// "CP" and its number, so 1252 gives "CP1252".
std::string IconvName(int codePage) {
  switch (codePage) {
    case 936: return "GBK";
    case 950: return "BIG5";
    case 65001: return "UTF-8";
    case 10000: return "MACINTOSH";
    default: return "CP" + std::to_string(codePage);
  }
}

}  // namespace

int CharsetCodePage(int charset, int ansiCodePage) {
  switch (charset) {
    // A font's charset outranks the document's \ansicpg: \fcharset134 decodes as 936 even under
    // \ansicpg1252.
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return ansiCodePage;  // 1 (default), 2 (symbol) and unknown sets
  }
}

CodePageDecoders::~CodePageDecoders() {
  // Skips map entries that hold iconv's failure value.
  for (auto& [cp, cd] : open_)
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
}

std::string CodePageDecoders::Decode(std::string_view bytes, int codePage) {
  // GBK and UTF-8 are decoded without iconv; only other code pages reach Get.
  if (codePage == 936) return GbkToUtf8(bytes);
  if (codePage == 65001) {
    std::string out;
    size_t i = 0;
    while (i < bytes.size()) Utf8Append(out, Utf8Next(bytes, i));
    return out;
  }
  return IconvToUtf8(Get(codePage), bytes);
}

iconv_t CodePageDecoders::Get(int codePage) {
  auto it = open_.find(codePage);
  if (it != open_.end()) return it->second;
  // Opens each code page at most once; the result, even a failed fallback, is cached under that
  // code page.
  iconv_t cd = iconv_open("UTF-8", IconvName(codePage).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("UTF-8", "CP1252");
  open_[codePage] = cd;
  return cd;
}
