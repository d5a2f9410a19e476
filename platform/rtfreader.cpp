// The RTF reader: a document's groups, control words and text into a
// RichDocument.
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/gbk.h"
#include "platform/rtf.h"
#include "platform/rtfcodepage.h"

namespace {

// Destinations whose content is not text of the document.
const std::unordered_set<std::string_view>& SkippedDestinations() {
  static const std::unordered_set<std::string_view> s = {
      "annotation", "atnauthor", "atnid", "author", "bkmkend", "bkmkstart", "buptim",
      "colorschememapping", "comment", "creatim", "datastore", "docvar", "doccomm",
      "falt", "fldinst", "filetbl", "footer", "footerf", "footerl", "footerr", "footnote",
      "generator", "header", "headerf", "headerl", "headerr", "info", "keywords",
      "latentstyles", "listoverridetable", "listtable", "listtext", "mmathPr", "nonshppict",
      "objdata", "operator", "panose", "pgdsctbl", "pict", "pn", "pntext",
      "printim", "private1", "protusertbl", "revtbl", "revtim", "rsidtbl", "shp", "shpinst",
      "shppict", "sp", "stylesheet", "subject", "tc", "template", "themedata", "title",
      "txe", "upr", "userprops", "xe", "xmlnstbl"};
  return s;
}

// Object: an embedded object, whose data is not text but whose \result
// group holds the text (or picture) that stands for it.
enum class Dest { Body, Skip, FontTable, ColourTable, Object };

// Which text the associated character properties (\af \afs \ab \ai) that
// follow are for: \loch low ASCII, \hich other single-byte text, \dbch
// double-byte text (Chinese, Japanese, Korean); \rtlch right-to-left
// scripts, which the remark does not hold; None before any of them.
enum class Assoc { None, Rtl, Loch, Hich, Dbch };

// Character properties a writer gave for one kind of text; unset ones are
// the run's own (\f \fs \b \i).
struct AssocProps {
  int font = -2;        // -2: unset
  int halfPoints = -1;  // -1: unset
  int bold = -1;        // -1 unset, 0 off, 1 on
  int italic = -1;
};

struct State {
  Dest dest = Dest::Body;
  bool starPending = false;  // "\*" opened this group: an unknown destination follows
  int font = -1;             // -1: the \deff font
  int halfPoints = 24;       // RTF's default size is 12 points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  int colour = -1;  // colour table index; -1: no \cf given (the automatic colour)
  // Colour table indices of the background: a highlight (\highlight)
  // shows over a character shading (\cb, \chcbpat); 0 or below is none.
  int highlight = 0;
  int shading = 0;
  // LibreOffice keeps Western, Asian and complex-script attributes apart
  // and writes the Asian ones after \dbch as \af \afs \ab \ai (Word
  // writes \b and \fs for Chinese and only the face after \dbch); the
  // last of \loch \hich \dbch also says what kind of text follows.
  Assoc assoc = Assoc::None;
  AssocProps loch, hich, dbch;
  RichParaFormat para;
  int uc = 1;  // fallback characters after \uN
};

struct FontEntry {
  std::string name;       // UTF-8, as far as read
  std::string nameBytes;  // bytes of the name not yet decoded
  int charset = 1;
  int codePage = 0;
  bool closed = false;
  char32_t high = 0;  // a \u high surrogate waiting for the low half after it
};

constexpr size_t kMaxDepth = 4096;
// Largest \fs taken, in half points: the largest size a document holds.
// Larger values (up to 2^31 - 1 as parsed) are brought down to it before any
// arithmetic on the size.
constexpr int kMaxHalfPoints = 2 * kMaxRichSize;

// Bytes of text the reader holds before it hands them on: a long run then
// costs the same for every character.
constexpr size_t kChunk = 65536;

class RtfReader {
 public:
  RtfReader(std::string_view data, RichDocument& doc) : d_(data), doc_(doc) {}

  // The caller's question whether what was read is too long already, and
  // what was only counted once it said so.
  void AskTooLong(const std::function<bool(const RichDocument&)>* tooLong, RtfLeftOut* leftOut) {
    tooLong_ = tooLong;
    leftOut_ = leftOut;
  }

  bool Run(std::string* error) {
    doc_.Clear();
    size_t start = 0;
    while (start < d_.size() && (d_[start] == ' ' || d_[start] == '\t' || d_[start] == '\r' ||
                                 d_[start] == '\n'))
      ++start;
    if (!LooksLikeRtf(d_)) {
      if (error) *error = "不是RTF文件";
      return false;
    }
    pos_ = start + 1;
    stack_.push_back(State{});
    while (pos_ < d_.size() && !ended_) {
      char c = d_[pos_];
      if (c == '{') {
        FlushBytes();
        skipChars_ = 0;
        if (stack_.size() >= kMaxDepth) {
          doc_.Clear();
          if (error) *error = "RTF文件的分组嵌套过深";
          return false;
        }
        State s = stack_.back();
        s.starPending = false;
        stack_.push_back(s);
        ++pos_;
      } else if (c == '}') {
        FlushBytes();
        skipChars_ = 0;
        ++pos_;
        if (stack_.size() == 1) {
          ended_ = true;  // the document's own group closed; anything after it is not read
        } else {
          State inner = stack_.back();
          stack_.pop_back();
          if (inner.dest == Dest::FontTable && stack_.back().dest != Dest::FontTable) curFont_ = -1;
        }
      } else if (c == '\\') {
        ++pos_;
        Control();
      } else {
        ++pos_;
        if (c == '\r' || c == '\n') continue;
        if (skipChars_ > 0) {
          --skipChars_;
          continue;
        }
        Char(c);
      }
    }
    Finish();
    return true;
  }

 private:
  State& St() { return stack_.back(); }

  // --- control words and symbols
  // A control word or symbol; pos_ is past its backslash.
  void Control() {
    if (pos_ >= d_.size()) return;
    if (IsLetter(d_[pos_])) {
      if (!PlainPar()) ControlWord();
    } else {
      ControlSymbol();
    }
  }

  static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

  // \par without a parameter in the body, the commonest word by far (a
  // remark of empty lines is nothing else), read without the general parse.
  // False, with nothing read, when the word is another.
  bool PlainPar() {
    if (d_[pos_] != 'p' || d_.compare(pos_, 3, "par") != 0 || St().starPending || St().dest != Dest::Body)
      return false;
    const char next = pos_ + 3 < d_.size() ? d_[pos_ + 3] : ' ';
    if (IsLetter(next) || (next >= '0' && next <= '9') || next == '-') return false;
    pos_ += 3;
    if (pos_ < d_.size() && d_[pos_] == ' ') ++pos_;
    skipChars_ = 0;
    Break();
    return true;
  }

  // A word of up to 32 letters, its parameter and the blank that may end it.
  void ControlWord() {
    size_t b = pos_;
    while (pos_ < d_.size() && pos_ - b < 32 && IsLetter(d_[pos_])) ++pos_;
    std::string_view word = d_.substr(b, pos_ - b);
    bool hasParam = false;
    const int param = Parameter(hasParam);
    if (pos_ < d_.size() && d_[pos_] == ' ') ++pos_;
    FlushBytes();
    skipChars_ = 0;
    Word(word, hasParam, param);
  }

  // A word's decimal parameter, with its sign: digits past the tenth are
  // read and dropped, and the value is held to 32 bits.
  int Parameter(bool& hasParam) {
    long long param = 0;
    bool neg = false;
    if (pos_ < d_.size() && d_[pos_] == '-' && pos_ + 1 < d_.size() && d_[pos_ + 1] >= '0' &&
        d_[pos_ + 1] <= '9') {
      neg = true;
      ++pos_;
    }
    size_t digits = 0;
    while (pos_ < d_.size() && d_[pos_] >= '0' && d_[pos_] <= '9') {
      if (digits < 10) param = param * 10 + (d_[pos_] - '0');
      ++digits;
      ++pos_;
      hasParam = true;
    }
    if (param > 2147483647LL) param = 2147483647LL;
    if (neg) param = -param;
    return static_cast<int>(param);
  }

  // A backslash and one character that is no letter.
  void ControlSymbol() {
    const char c = d_[pos_];
    ++pos_;
    switch (c) {
      case '\'':
        HexBytes();
        return;
      case '\\':
      case '{':
      case '}':
        if (skipChars_ > 0) {
          --skipChars_;
          return;
        }
        Char(c);
        return;
      case '*':
        St().starPending = true;
        return;
      case '\r':
      case '\n':
        FlushBytes();
        skipChars_ = 0;
        if (St().dest == Dest::Body) Break();
        return;
      case '~':
        Unicode(0xA0);
        return;
      case '_':
        Unicode(0x2011);
        return;
      default:
        return;  // \- \| \: and unknown symbols carry no text
    }
  }

  // \'hh, a byte in the code page of the font, with the \'hh bytes straight
  // after it; pos_ is past the quote.
  void HexBytes() {
    int hi = pos_ < d_.size() ? Hex(d_[pos_]) : -1;
    int lo = pos_ + 1 < d_.size() ? Hex(d_[pos_ + 1]) : -1;
    if (hi < 0 || lo < 0) return;
    pos_ += 2;
    if (skipChars_ > 0) {
      --skipChars_;
      return;
    }
    Byte(static_cast<char>(hi * 16 + lo));
    // Bytes that follow as \'hh straight away are of the same state
    // and font: they go on together.
    if (St().dest == Dest::Body) {
      while (pos_ + 3 < d_.size() && d_[pos_] == '\\' && d_[pos_ + 1] == '\'') {
        const int h = Hex(d_[pos_ + 2]), l = Hex(d_[pos_ + 3]);
        if (h < 0 || l < 0) break;
        pos_ += 4;
        bytes_ += static_cast<char>(h * 16 + l);
        if (bytes_.size() >= kChunk && bytesCodePage_ == 936) FlushWholeGbk();
      }
    }
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  void Word(std::string_view w, bool hasParam, int p) {
    if (DestinationWord(w, p)) return;
    if (St().dest == Dest::FontTable) return FontTableWord(w, p);
    if (St().dest == Dest::ColourTable) return ColourTableWord(w, p);
    if (HeaderWord(w, p) || ParagraphWord(w, p) || CharacterWord(w, hasParam, p)) return;
    TextWord(w, p);
  }

  // Words that say where what follows goes (or skip it); true when w was
  // one, or what follows is not read.
  bool DestinationWord(std::string_view w, int p) {
    State& s = St();
    if (w == "bin") {
      // Binary data of p bytes follows (inside a picture or object).
      size_t n = p > 0 ? static_cast<size_t>(p) : 0;
      pos_ += std::min(n, d_.size() - pos_);
      return true;
    }
    if (s.starPending) {
      s.starPending = false;
      s.dest = Dest::Skip;
      return true;
    }
    if (s.dest == Dest::Skip) return true;
    if (w == "fonttbl") {
      s.dest = Dest::FontTable;
      return true;
    }
    if (w == "colortbl") {
      s.dest = Dest::ColourTable;
      return true;
    }
    if (w == "object") {
      s.dest = Dest::Object;
      return true;
    }
    if (s.dest == Dest::Object) {
      if (w == "result") s.dest = Dest::Body;
      return true;
    }
    if (SkippedDestinations().count(w)) {
      s.dest = Dest::Skip;
      return true;
    }
    return false;
  }

  void FontTableWord(std::string_view w, int p) {
    lastFont_ = -2;  // names are still being read
    if (w == "f") {
      curFont_ = p;
      fonts_[p] = FontEntry{};
    } else if (curFont_ >= 0 && w == "fcharset") {
      fonts_[curFont_].charset = p;
    } else if (curFont_ >= 0 && w == "cpg") {
      fonts_[curFont_].codePage = p;
    } else if (curFont_ >= 0 && w == "u") {
      FontEntry& f = fonts_[curFont_];
      if (!f.closed) {
        FlushFontName(f);
        char32_t cp = static_cast<char32_t>(p < 0 ? p + 65536 : p);
        if (f.high && cp >= 0xDC00 && cp <= 0xDFFF) {
          cp = 0x10000 + ((f.high - 0xD800) << 10) + (cp - 0xDC00);
          f.high = 0;
        } else {
          EndHalfPair(f);
          if (cp >= 0xD800 && cp <= 0xDBFF) f.high = cp;
        }
        const bool bad = cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
        if (!f.high) Utf8Append(f.name, bad ? 0xFFFD : cp);
      }
      skipChars_ = St().uc;
    }
  }

  void ColourTableWord(std::string_view w, int p) {
    int v = std::clamp(p, 0, 255);
    if (w == "red") red_ = v, anyComponent_ = true;
    else if (w == "green") green_ = v, anyComponent_ = true;
    else if (w == "blue") blue_ = v, anyComponent_ = true;
  }

  // The document's code page and default font.
  bool HeaderWord(std::string_view w, int p) {
    if (w == "ansi") ansiCodePage_ = 1252;
    else if (w == "ansicpg") ansiCodePage_ = p > 0 ? p : 1252;
    else if (w == "mac") ansiCodePage_ = 10000;
    else if (w == "pc") ansiCodePage_ = 437;
    else if (w == "pca") ansiCodePage_ = 850;
    else if (w == "deff") defaultFont_ = p;
    else return false;
    return true;
  }

  // Paragraphs and breaks.
  bool ParagraphWord(std::string_view w, int p) {
    State& s = St();
    if (w == "par" || w == "line" || w == "sect" || w == "page" || w == "row") Break();
    else if (w == "pard") s.para = RichParaFormat{};
    else if (w == "fi") s.para.firstIndent = p / kTwipsPerPixel;
    else if (w == "li") s.para.leftIndent = p / kTwipsPerPixel;
    else if (w == "ql" || w == "qj" || w == "qd") s.para.align = RichAlign::Left;
    else if (w == "qc") s.para.align = RichAlign::Centre;
    else if (w == "qr") s.para.align = RichAlign::Right;
    else return false;
    return true;
  }

  // Character attributes.
  bool CharacterWord(std::string_view w, bool hasParam, int p) {
    State& s = St();
    if (w == "plain") {
      s.font = -1;
      s.halfPoints = 24;
      s.bold = s.italic = s.underline = s.strike = false;
      s.colour = -1;
      s.highlight = s.shading = 0;
      s.assoc = Assoc::None;
      s.loch = s.hich = s.dbch = AssocProps{};
    } else if (w == "b") s.bold = !hasParam || p != 0;
    else if (w == "i") s.italic = !hasParam || p != 0;
    else if (w == "loch") s.assoc = Assoc::Loch;
    else if (w == "hich") s.assoc = Assoc::Hich;
    else if (w == "dbch") s.assoc = Assoc::Dbch;
    else if (w == "rtlch") s.assoc = Assoc::Rtl;
    else if (w == "ltrch") s.assoc = Assoc::None;
    else if (w == "ab" || w == "ai" || w == "afs" || w == "af") {
      AssocProps* a = s.assoc == Assoc::Dbch   ? &s.dbch
                      : s.assoc == Assoc::Hich ? &s.hich
                      : s.assoc == Assoc::Loch ? &s.loch
                                               : nullptr;  // right-to-left text, or for no kind of text
      if (!a) return true;
      if (w == "ab") a->bold = !hasParam || p != 0;
      else if (w == "ai") a->italic = !hasParam || p != 0;
      else if (w == "afs") a->halfPoints = p > 0 ? std::min(p, kMaxHalfPoints) : 24;
      else a->font = std::max(p, -1);
    }
    else if (w == "highlight") s.highlight = p;
    else if (w == "cb" || w == "chcbpat") s.shading = p;
    else if (w == "strike" || w == "striked") s.strike = !hasParam || p != 0;
    else if (w == "ulnone") s.underline = false;
    else if (w == "ul" || w == "uld" || w == "uldash" || w == "uldashd" || w == "uldashdd" ||
             w == "uldb" || w == "ulhwave" || w == "ulldash" || w == "ulth" || w == "ulthd" ||
             w == "ulthdash" || w == "ulthdashd" || w == "ulthdashdd" || w == "ulthldash" ||
             w == "ululdbwave" || w == "ulw" || w == "ulwave")
      s.underline = !hasParam || p != 0;
    else if (w == "fs") s.halfPoints = p > 0 ? std::min(p, kMaxHalfPoints) : 24;
    else if (w == "cf") s.colour = p;
    else if (w == "f") s.font = p;
    else if (w == "uc") s.uc = std::max(0, p);
    else return false;
    return true;
  }

  // Words that stand for characters.
  void TextWord(std::string_view w, int p) {
    if (w == "u") {
      Unicode(static_cast<char32_t>(p < 0 ? p + 65536 : p));
      skipChars_ = St().uc;
    } else if (w == "tab" || w == "cell") Unicode('\t');
    else if (w == "emdash") Unicode(0x2014);
    else if (w == "endash") Unicode(0x2013);
    else if (w == "emspace") Unicode(0x2003);
    else if (w == "enspace") Unicode(0x2002);
    else if (w == "qmspace") Unicode(0x2005);
    else if (w == "bullet") Unicode(0x2022);
    else if (w == "lquote") Unicode(0x2018);
    else if (w == "rquote") Unicode(0x2019);
    else if (w == "ldblquote") Unicode(0x201C);
    else if (w == "rdblquote") Unicode(0x201D);
  }

  // --- text
  void Char(char c) {
    State& s = St();
    switch (s.dest) {
      case Dest::Skip:
      case Dest::Object:
        return;
      case Dest::FontTable:
        if (curFont_ < 0) return;
        lastFont_ = -2;
        EndHalfPair(fonts_[curFont_]);
        if (c == ';') fonts_[curFont_].closed = true;
        else if (!fonts_[curFont_].closed) fonts_[curFont_].nameBytes += c;
        return;
      case Dest::ColourTable:
        if (c == ';') {
          // An entry without components is the automatic colour.
          colours_.push_back(anyComponent_ ? static_cast<uint32_t>(red_ | (green_ << 8) | (blue_ << 16))
                                           : kAutoColour);
          red_ = green_ = blue_ = 0;
          anyComponent_ = false;
        }
        return;
      case Dest::Body:
        break;
    }
    if (static_cast<unsigned char>(c) >= 0x80) {
      Byte(c);
      return;
    }
    FlushBytes();
    if (c == '\t' || static_cast<unsigned char>(c) >= 0x20) Unicode(static_cast<unsigned char>(c));
  }

  void Byte(char b) {
    State& s = St();
    if (s.dest == Dest::FontTable) {
      if (curFont_ >= 0 && !fonts_[curFont_].closed) fonts_[curFont_].nameBytes += b;
      return;
    }
    if (s.dest != Dest::Body) return;
    int cp = CodePageOf(ByteFont(s));
    if (!bytes_.empty() && cp != bytesCodePage_) FlushBytes();
    bytesCodePage_ = cp;
    bytes_ += b;
    if (bytes_.size() >= kChunk && cp == 936) FlushWholeGbk();
  }

  // A long run of GBK bytes goes on in pieces of whole characters (a lead
  // byte, 0x81 to 0xFE, takes the next byte with it; a trail byte that makes
  // no character with it is never a lead byte itself, so the pieces break
  // where the decoder's characters do), so that neither it nor its text is
  // ever held whole.
  void FlushWholeGbk() {
    size_t whole = 0;
    while (whole < bytes_.size()) {
      const unsigned char b = static_cast<unsigned char>(bytes_[whole]);
      const size_t step = b >= 0x81 && b <= 0xFE ? 2 : 1;
      if (whole + step > bytes_.size()) break;
      whole += step;
    }
    const std::string tail = bytes_.substr(whole);
    bytes_.resize(whole);
    FlushBytes();
    bytes_ = tail;
  }

  void FlushBytes() {
    if (bytes_.empty()) return;
    std::string text = decoders_.Decode(bytes_, bytesCodePage_);
    bytes_.clear();
    if (counting_) {
      // Only counted: a decoder's text is well-formed UTF-8, one lead byte
      // a character.
      size_t n = 0;
      for (unsigned char c : text) n += (c & 0xC0) != 0x80;
      if (n > 0 && pendingBreak_) EmitBreak();
      leftOut_->chars += n;
      return;
    }
    size_t i = 0;
    while (i < text.size()) AddChar(Utf8Next(text, i));
  }

  void Unicode(char32_t cp) {
    if (St().dest != Dest::Body) return;
    FlushBytes();
    if (cp > 0xFFFF) cp = 0xFFFD;  // \uN is a 16-bit value
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      highSurrogate_ = cp;
      return;
    }
    if (cp >= 0xDC00 && cp <= 0xDFFF) {
      if (highSurrogate_) cp = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (cp - 0xDC00);
      else cp = 0xFFFD;
      highSurrogate_ = 0;
    } else if (highSurrogate_) {
      AddChar(0xFFFD);
      highSurrogate_ = 0;
    }
    AddChar(cp);
  }

  void AddChar(char32_t cp) {
    if (pendingBreak_) EmitBreak();
    if (counting_) {
      ++leftOut_->chars;
      return;
    }
    RichAttr a = CurrentAttr(cp);
    if (!text_.empty() && !(a == textAttr_)) FlushText();
    textAttr_ = a;
    Utf8Append(text_, cp);
    // A long run goes into the document in pieces: they join one span.
    if (text_.size() >= kChunk) FlushText();
  }

  void FlushText() {
    if (text_.empty()) return;
    doc_.InsertAttr() = textAttr_;
    doc_.Append(text_);
    text_.clear();
    Ask();
  }

  // Asks whether the document read so far is too long each time it has
  // doubled (so asking costs at most about what reading does); from a yes on
  // the reader only counts.
  void Ask() {
    if (!tooLong_ || counting_) return;
    const size_t length = doc_.Length();
    if (length < nextAsk_) return;
    nextAsk_ = 2 * length;
    if ((*tooLong_)(doc_)) {
      counting_ = true;
      leftOut_->any = true;
    }
  }

  // A paragraph mark. It is held back until more text follows, because the
  // last mark of a document ends its last paragraph and is no break.
  void Break() {
    FlushBytes();
    FlushText();
    if (pendingBreak_) EmitBreak();
    pendingBreak_ = true;
    if (counting_) return;
    breakAttr_ = CurrentAttr('\n');
    breakPara_ = St().para;
  }

  void EmitBreak() {
    FlushText();
    if (counting_) {
      ++leftOut_->paragraphs;
      pendingBreak_ = false;
      return;
    }
    doc_.SetParaFormat(breakPara_);
    doc_.InsertAttr() = breakAttr_;
    doc_.Append("\n");
    pendingBreak_ = false;
    Ask();
  }

  void Finish() {
    FlushBytes();
    FlushText();
    if (highSurrogate_) AddChar(0xFFFD), FlushText();
    if (counting_) return;
    doc_.SetParaFormat(pendingBreak_ ? breakPara_ : St().para);
    doc_.InsertAttr() = RichAttr{};
  }

  const FontEntry* FontOf(int font) const {
    auto it = fonts_.find(font < 0 ? defaultFont_ : font);
    return it == fonts_.end() ? nullptr : &it->second;
  }

  int CodePageOf(int font) const {
    const FontEntry* f = FontOf(font);
    if (!f) return ansiCodePage_;
    if (f->codePage > 0) return f->codePage;
    return CharsetCodePage(f->charset, ansiCodePage_);
  }

  // A high surrogate of a font name that no low half followed: U+FFFD.
  static void EndHalfPair(FontEntry& f) {
    if (!f.high) return;
    Utf8Append(f.name, 0xFFFD);
    f.high = 0;
  }

  void FlushFontName(FontEntry& f) {
    if (f.nameBytes.empty()) return;
    int cp = f.codePage > 0 ? f.codePage : CharsetCodePage(f.charset, ansiCodePage_);
    f.name += decoders_.Decode(f.nameBytes, cp);
    f.nameBytes.clear();
  }

  std::string FontName(int font) {
    auto it = fonts_.find(font < 0 ? defaultFont_ : font);
    if (it == fonts_.end()) return std::string();
    EndHalfPair(it->second);
    FlushFontName(it->second);
    return it->second.name;
  }

  // The font whose code page decodes \'hh bytes: that of the kind of text
  // last declared, when the writer gave it one.
  static int ByteFont(const State& s) {
    if (s.assoc == Assoc::Dbch && s.dbch.font != -2) return s.dbch.font;
    if (s.assoc == Assoc::Hich && s.hich.font != -2) return s.hich.font;
    return s.font;
  }

  // Characters of the scripts that take a writer's double-byte properties:
  // CJK ideographs, kana, Hangul, CJK punctuation and the full-width forms.
  static bool IsDoubleByteChar(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
  }

  // The attributes of character c. After \dbch every character is
  // double-byte text, as the writer declared; otherwise a character's own
  // script decides (Word declares \loch last and relies on that).
  RichAttr CurrentAttr(char32_t c) {
    const State& s = St();
    const AssocProps& k = (s.assoc == Assoc::Dbch || IsDoubleByteChar(c)) ? s.dbch
                          : c < 0x80                                      ? s.loch
                                                                          : s.hich;
    const int font = k.font != -2 ? k.font : s.font;
    const int halfPoints = k.halfPoints > 0 ? k.halfPoints : s.halfPoints;
    RichAttr a;
    a.bold = k.bold >= 0 ? k.bold != 0 : s.bold;
    a.italic = k.italic >= 0 ? k.italic != 0 : s.italic;
    a.underline = s.underline;
    a.strikeOut = s.strike;
    // No \cf, or one naming no entry of the table, is the automatic colour.
    a.colour = (s.colour >= 0 && static_cast<size_t>(s.colour) < colours_.size())
                   ? colours_[static_cast<size_t>(s.colour)]
                   : kAutoColour;
    const int background = s.highlight > 0 ? s.highlight : s.shading;
    a.background = (background > 0 && static_cast<size_t>(background) < colours_.size())
                       ? colours_[static_cast<size_t>(background)]
                       : kAutoColour;
    int size = (halfPoints + 1) / 2;
    a.size = size == doc_.DefaultSize() ? 0 : size;
    if (font != lastFont_) {
      lastFont_ = font;
      lastFontName_ = FontName(font);
    }
    a.font = (lastFontName_.empty() || lastFontName_ == doc_.DefaultFont()) ? std::string()
                                                                           : lastFontName_;
    return a;
  }

  std::string_view d_;
  RichDocument& doc_;
  size_t pos_ = 0;
  bool ended_ = false;
  std::vector<State> stack_;
  std::map<int, FontEntry> fonts_;
  int curFont_ = -1;
  std::vector<uint32_t> colours_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool anyComponent_ = false;
  int ansiCodePage_ = 1252;
  int defaultFont_ = 0;
  int skipChars_ = 0;
  char32_t highSurrogate_ = 0;
  std::string bytes_;
  int bytesCodePage_ = 1252;
  std::string text_;
  RichAttr textAttr_;
  bool pendingBreak_ = false;
  const std::function<bool(const RichDocument&)>* tooLong_ = nullptr;
  RtfLeftOut* leftOut_ = nullptr;
  bool counting_ = false;
  size_t nextAsk_ = 4096;  // document length (characters) at which to ask next
  RichAttr breakAttr_;
  RichParaFormat breakPara_;
  CodePageDecoders decoders_;
  int lastFont_ = -2;
  std::string lastFontName_;
};

}  // namespace

bool LooksLikeRtf(std::string_view data) {
  size_t i = 0;
  while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
    ++i;
  return data.substr(i, 5) == "{\\rtf";
}

bool ReadRtf(std::string_view data, RichDocument& doc, std::string* error) {
  RtfReader r(data, doc);
  return r.Run(error);
}

bool ReadRtf(std::string_view data, RichDocument& doc, std::string* error,
             const std::function<bool(const RichDocument&)>& tooLong, RtfLeftOut& leftOut) {
  leftOut = RtfLeftOut{};
  RtfReader r(data, doc);
  r.AskTooLong(&tooLong, &leftOut);
  return r.Run(error);
}

bool LoadRtfFile(const std::string& path, RichDocument& doc, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "无法打开文件：" + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return ReadRtf(ss.str(), doc, error);
}
