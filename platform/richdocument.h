#pragma once
// A rich-text document in the shape a rich edit control keeps: plain text
// split into paragraphs (each with an indent and alignment) and covered by
// runs of character attributes. Writers append entries with the current
// insertion attributes, which hold until changed, as in the chart text.
//
// Positions count characters (code points); a paragraph break counts as one
// character, whatever line end was appended ("\r\n", "\r" or "\n").
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The colour of text that names none: it is drawn in the text colour of
// the control that shows it, whatever palette that control has, and is
// written to RTF as the automatic colour. As a background, no background:
// the control's own shows. Not a colour value: none has the high byte set.
inline constexpr uint32_t kAutoColour = 0xFF000000u;

struct RichAttr {
  uint32_t colour = kAutoColour;      // 0x00BBGGRR, or kAutoColour
  uint32_t background = kAutoColour;  // 0x00BBGGRR, or kAutoColour: none, the control's own
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int size = 0;      // points; 0 = the document's default size
  std::string font;  // "" = the document's default font

  bool operator==(const RichAttr&) const = default;
};

// The largest character size a document holds, in points: what an RTF
// reader (a rich edit control among them) takes, so that every size written
// reads back as it was. Pasted and chosen sizes are brought down to it.
inline constexpr int kMaxRichSize = 1638;

// The largest indent a document holds, in pixels either way: the most
// whose twips (15 to the pixel) an RTF control word's 32-bit parameter
// holds, so that every indent written reads back as it was.
inline constexpr int kMaxRichIndent = 2147483647 / 15;

enum class RichAlign { Left, Centre, Right };

struct RichParaFormat {
  int firstIndent = 0;  // pixels, relative to the left indent
  int leftIndent = 0;   // pixels
  RichAlign align = RichAlign::Left;

  bool operator==(const RichParaFormat&) const = default;
};

struct RichSpan {
  size_t start;
  size_t length;
  RichAttr attr;
};

class RichDocument {
 public:
  RichDocument();

  // Empties the document; the insertion attributes become the defaults and
  // the paragraph format the default format.
  void Clear();

  // Default font and size of the document (the control's font).
  void SetDefaultFont(std::string family, int size);
  const std::string& DefaultFont() const { return defaultFont_; }
  int DefaultSize() const { return defaultSize_; }

  // Attributes of the next appended text.
  RichAttr& InsertAttr() { return insert_; }
  const RichAttr& InsertAttr() const { return insert_; }
  void SetInsertColour(uint32_t colour) { insert_.colour = colour; }

  // Format of the paragraph being written and of the paragraphs that follow.
  void SetParaFormat(const RichParaFormat& f);
  const RichParaFormat& ParaFormat() const { return paraFormat_; }

  // Appends UTF-8 text with the insertion attributes.
  void Append(std::string_view utf8);

  size_t Length() const { return text_.size(); }
  bool Empty() const { return text_.empty(); }
  // The whole text, paragraphs joined by lineEnd.
  std::string PlainText(std::string_view lineEnd = "\r\n") const;
  // Characters [start, start + length) as UTF-8, breaks as lineEnd.
  std::string TextRange(size_t start, size_t length, std::string_view lineEnd = "\r\n") const;
  const std::u32string& Chars() const { return text_; }

  // First position at or after start where needle (UTF-8, a "\r\n" in it
  // matching one break) begins and ends at or before end; -1 when absent.
  // Case-sensitive.
  long Find(std::string_view needle, size_t start, size_t end = SIZE_MAX) const;

  // Changes the colour (or every attribute) of a range.
  void SetColour(size_t start, size_t length, uint32_t colour);
  // Changes the attributes of every run as change says; runs that come out
  // alike join.
  void ChangeAttrs(const std::function<void(RichAttr&)>& change);
  void SetAttr(size_t start, size_t length, const RichAttr& attr);

  // Attribute runs covering the text in order; adjacent runs differ.
  const std::vector<RichSpan>& Spans() const { return spans_; }
  // Attributes of the character at pos (the insertion attributes past the end).
  RichAttr AttrAt(size_t pos) const;
  // One format per paragraph (the number of breaks plus one).
  const std::vector<RichParaFormat>& Paragraphs() const { return paras_; }

  // Appends another document's content, keeping its attributes.
  void AppendDocument(const RichDocument& other);

  bool operator==(const RichDocument& o) const;

 private:
  size_t SplitAt(size_t pos);  // index of the span starting at pos
  void Merge();
  void AppendChars(std::u32string_view chars, const RichAttr& attr);

  std::u32string text_;
  std::vector<RichSpan> spans_;
  std::vector<RichParaFormat> paras_;
  RichAttr insert_;
  RichParaFormat paraFormat_;
  std::string defaultFont_ = "宋体";
  int defaultSize_ = 9;
  bool pendingCr_ = false;  // the last appended character was a lone '\r'
};

// UTF-8 to code points ("\r\n", "\r" and "\n" each become one '\n').
std::u32string ToRichChars(std::string_view utf8);
