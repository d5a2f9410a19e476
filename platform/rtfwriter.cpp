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

// The character attributes in force where the writer stands: table indices
// and half points, as last written.
struct Written {
  size_t font = 0;
  int halfPoints = 0;
  bool bold = false, italic = false, underline = false, strike = false;
  size_t colour = 0;
  size_t background = 0;
};

class RtfWriter {
 public:
  explicit RtfWriter(const RichDocument& doc)
      : doc_(doc),
        paras_(doc.Paragraphs()),
        defaultHalfPoints_(2 * (doc.DefaultSize() > 0 ? std::min(doc.DefaultSize(), kMaxRichSize) : 9)),
        fonts_{doc.DefaultFont()} {
    for (const RichSpan& s : doc.Spans()) {
      FontIndex(s.attr.font);
      ColourIndex(s.attr.colour);
      ColourIndex(s.attr.background);
    }
    written_.halfPoints = defaultHalfPoints_;
  }

  std::string Write() {
    Header();
    for (const RichSpan& s : doc_.Spans()) {
      AttrWords(s.attr);
      SpanText(s);
    }
    out_ += "\\par\r\n}\r\n";
    return std::move(out_);
  }

 private:
  // A font's entry of the font table (the default font, "", is entry 0); a
  // font not yet in it is added.
  size_t FontIndex(const std::string& f) {
    if (f.empty()) return 0;
    for (size_t i = 0; i < fonts_.size(); ++i)
      if (fonts_[i] == f) return i;
    fonts_.push_back(f);
    return fonts_.size() - 1;
  }

  // A colour's entry of the colour table (the automatic colour is entry 0);
  // a colour not yet in it is added.
  size_t ColourIndex(uint32_t c) {
    if (c == kAutoColour) return 0;
    for (size_t i = 0; i < colours_.size(); ++i)
      if (colours_[i] == c) return i + 1;
    colours_.push_back(c);
    return colours_.size();
  }

  // The code page, the font and colour tables, and the format of the first
  // paragraph with the default font and size.
  void Header() {
    out_ = "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl";
    for (size_t i = 0; i < fonts_.size(); ++i) {
      out_ += "{\\f" + std::to_string(i) + "\\fnil\\fcharset134";
      bool delim = true;
      AppendText(out_, fonts_[i], delim, true);
      out_ += ";}";
    }
    out_ += "}\r\n";
    if (!colours_.empty()) {
      out_ += "{\\colortbl ;";
      for (uint32_t c : colours_)
        out_ += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) +
                "\\blue" + std::to_string((c >> 16) & 0xFF) + ";";
      out_ += "}\r\n";
    }
    out_ += "\\viewkind4\\uc1" + ParaWords(paras_.empty() ? RichParaFormat{} : paras_[0]) +
            "\\lang2052\\f0\\fs" + std::to_string(defaultHalfPoints_);
    needDelim_ = true;
  }

  // The words that take the attributes in force to a span's.
  void AttrWords(const RichAttr& a) {
    const size_t f = FontIndex(a.font);
    const int hp = a.size > 0 ? 2 * std::min(a.size, kMaxRichSize) : defaultHalfPoints_;
    const size_t cf = ColourIndex(a.colour);
    const size_t bg = ColourIndex(a.background);
    Written& w = written_;
    if (f != w.font) Word("\\f" + std::to_string(f)), w.font = f;
    if (hp != w.halfPoints) Word("\\fs" + std::to_string(hp)), w.halfPoints = hp;
    if (a.bold != w.bold) Word(a.bold ? "\\b" : "\\b0"), w.bold = a.bold;
    if (a.italic != w.italic) Word(a.italic ? "\\i" : "\\i0"), w.italic = a.italic;
    if (a.underline != w.underline) Word(a.underline ? "\\ul" : "\\ulnone"), w.underline = a.underline;
    if (a.strikeOut != w.strike) Word(a.strikeOut ? "\\strike" : "\\strike0"), w.strike = a.strikeOut;
    if (cf != w.colour) Word("\\cf" + std::to_string(cf)), w.colour = cf;
    // A background is written as a rich edit control writes it: a
    // highlight, whose \highlight0 is none.
    if (bg != w.background) Word("\\highlight" + std::to_string(bg)), w.background = bg;
  }

  void Word(const std::string& word) {
    out_ += word;
    needDelim_ = true;
  }

  // A span's characters; a line end ends the paragraph, and the next one's
  // format is written where it differs.
  void SpanText(const RichSpan& s) {
    const std::u32string& text = doc_.Chars();
    for (size_t i = s.start; i < s.start + s.length; ++i) {
      char32_t c = text[i];
      if (c == '\n') {
        // The line end after \par delimits it; a blank here would be text.
        out_ += "\\par\r\n";
        needDelim_ = false;
        ++para_;
        if (para_ < paras_.size() && !(paras_[para_] == paras_[para_ - 1])) {
          out_ += ParaWords(paras_[para_]);
          needDelim_ = true;
        }
      } else {
        AppendChar(out_, c, needDelim_);
      }
    }
  }

  const RichDocument& doc_;
  const std::vector<RichParaFormat>& paras_;
  const int defaultHalfPoints_;
  std::vector<std::string> fonts_;
  std::vector<uint32_t> colours_;  // entries 1.. of the table
  std::string out_;
  bool needDelim_ = true;  // a control word was written last: text must not run into it
  Written written_;
  size_t para_ = 0;  // paragraphs ended so far
};

}  // namespace

std::string WriteRtf(const RichDocument& doc) { return RtfWriter(doc).Write(); }

bool SaveRtfFile(const std::string& path, const RichDocument& doc, std::string* error) {
  return WriteFileAtomic(path, WriteRtf(doc), error);
}
