// The RTF writer: a RichDocument as the dialect a Windows rich edit control
// writes (code page 936, GBK bytes as \'hh).
#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/fileutil.h"
#include "platform/gbk.h"
#include "platform/rtf.h"

namespace {

void AppendHexByte(std::string& out, unsigned char b) {
  static const char kHex[] = "0123456789abcdef";
  out += "\\'";
  out += kHex[b >> 4];
  out += kHex[b & 15];
}

void AppendUnicodeWord(std::string& out, char32_t cp) {
  auto one = [&out](unsigned v) {
    int s = v >= 0x8000 ? static_cast<int>(v) - 65536 : static_cast<int>(v);
    out += "\\u" + std::to_string(s) + "?";
  };
  if (cp > 0xFFFF) {
    cp -= 0x10000;
    one(0xD800 + (cp >> 10));
    one(0xDC00 + (cp & 0x3FF));
  } else {
    one(cp);
  }
}

// Writes one character of text. needDelim: a control word was just written
// and the next text must not run into it. In a font name, ';' would end the
// name and \tab means nothing: both go as \uN.
void AppendChar(std::string& out, char32_t c, bool& needDelim, bool fontName = false) {
  if (fontName && (c == ';' || c == '\t')) {
    needDelim = false;
    AppendUnicodeWord(out, c);
    return;
  }
  if (c == '\t') {
    out += "\\tab";
    needDelim = true;
    return;
  }
  if (c == 0) {
    // \u0 is no character to most readers; the byte 0 is NUL in any code page.
    needDelim = false;
    out += "\\'00";
    return;
  }
  if (c >= 0x20 && c < 0x7F) {
    if (needDelim) out += ' ';
    needDelim = false;
    if (c == '\\' || c == '{' || c == '}') out += '\\';
    out += static_cast<char>(c);
    return;
  }
  needDelim = false;
  if (c >= 0x80) {
    std::string utf8, gbk;
    Utf8Append(utf8, c);
    if (Utf8ToGbk(utf8, gbk) && !gbk.empty()) {
      for (unsigned char b : gbk) AppendHexByte(out, b);
      return;
    }
  }
  AppendUnicodeWord(out, c);
}

void AppendText(std::string& out, std::string_view utf8, bool& needDelim, bool fontName = false) {
  size_t i = 0;
  while (i < utf8.size()) AppendChar(out, Utf8Next(utf8, i), needDelim, fontName);
}

// An indent in twips, brought within what a document holds first.
std::string Twips(int pixels) {
  return std::to_string(std::clamp(pixels, -kMaxRichIndent, kMaxRichIndent) * kTwipsPerPixel);
}

std::string ParaWords(const RichParaFormat& p) {
  std::string w = "\\pard";
  if (p.firstIndent != 0) w += "\\fi" + Twips(p.firstIndent);
  if (p.leftIndent != 0) w += "\\li" + Twips(p.leftIndent);
  if (p.align == RichAlign::Centre) w += "\\qc";
  else if (p.align == RichAlign::Right) w += "\\qr";
  return w;
}

struct Written {
  size_t font = 0;
  int halfPoints = 0;
  bool bold = false, italic = false, underline = false, strike = false;
  size_t colour = 0;
  size_t background = 0;
};

}  // namespace

std::string WriteRtf(const RichDocument& doc) {
  const int defaultHalfPoints = 2 * (doc.DefaultSize() > 0 ? std::min(doc.DefaultSize(), kMaxRichSize) : 9);
  std::vector<std::string> fonts{doc.DefaultFont()};
  std::vector<uint32_t> colours;  // entries 1.. of the table; entry 0 is the automatic colour
  auto fontIndex = [&fonts](const std::string& f) -> size_t {
    if (f.empty()) return 0;
    for (size_t i = 0; i < fonts.size(); ++i)
      if (fonts[i] == f) return i;
    fonts.push_back(f);
    return fonts.size() - 1;
  };
  auto colourIndex = [&colours](uint32_t c) -> size_t {
    if (c == kAutoColour) return 0;
    for (size_t i = 0; i < colours.size(); ++i)
      if (colours[i] == c) return i + 1;
    colours.push_back(c);
    return colours.size();
  };
  for (const RichSpan& s : doc.Spans()) {
    fontIndex(s.attr.font);
    colourIndex(s.attr.colour);
    colourIndex(s.attr.background);
  }

  std::string out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl";
  for (size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset134";
    bool delim = true;
    AppendText(out, fonts[i], delim, true);
    out += ";}";
  }
  out += "}\r\n";
  if (!colours.empty()) {
    out += "{\\colortbl ;";
    for (uint32_t c : colours)
      out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) +
             "\\blue" + std::to_string((c >> 16) & 0xFF) + ";";
    out += "}\r\n";
  }
  const auto& paras = doc.Paragraphs();
  out += "\\viewkind4\\uc1" + ParaWords(paras.empty() ? RichParaFormat{} : paras[0]) +
         "\\lang2052\\f0\\fs" + std::to_string(defaultHalfPoints);
  bool needDelim = true;
  Written w;
  w.halfPoints = defaultHalfPoints;

  std::u32string_view text(doc.Chars());
  size_t para = 0;
  for (const RichSpan& s : doc.Spans()) {
    const RichAttr& a = s.attr;
    size_t f = fontIndex(a.font);
    int hp = a.size > 0 ? 2 * std::min(a.size, kMaxRichSize) : defaultHalfPoints;
    size_t cf = colourIndex(a.colour);
    size_t bg = colourIndex(a.background);
    auto word = [&](const std::string& wd) {
      out += wd;
      needDelim = true;
    };
    if (f != w.font) word("\\f" + std::to_string(f)), w.font = f;
    if (hp != w.halfPoints) word("\\fs" + std::to_string(hp)), w.halfPoints = hp;
    if (a.bold != w.bold) word(a.bold ? "\\b" : "\\b0"), w.bold = a.bold;
    if (a.italic != w.italic) word(a.italic ? "\\i" : "\\i0"), w.italic = a.italic;
    if (a.underline != w.underline) word(a.underline ? "\\ul" : "\\ulnone"), w.underline = a.underline;
    if (a.strikeOut != w.strike) word(a.strikeOut ? "\\strike" : "\\strike0"), w.strike = a.strikeOut;
    if (cf != w.colour) word("\\cf" + std::to_string(cf)), w.colour = cf;
    // A background is written as a rich edit control writes it: a
    // highlight, whose \highlight0 is none.
    if (bg != w.background) word("\\highlight" + std::to_string(bg)), w.background = bg;
    for (size_t i = s.start; i < s.start + s.length; ++i) {
      char32_t c = text[i];
      if (c == '\n') {
        // The line end after \par delimits it; a blank here would be text.
        out += "\\par\r\n";
        needDelim = false;
        ++para;
        if (para < paras.size() && !(paras[para] == paras[para - 1])) {
          out += ParaWords(paras[para]);
          needDelim = true;
        }
      } else {
        AppendChar(out, c, needDelim);
      }
    }
  }
  out += "\\par\r\n}\r\n";
  return out;
}

bool SaveRtfFile(const std::string& path, const RichDocument& doc, std::string* error) {
  return WriteFileAtomic(path, WriteRtf(doc), error);
}
