#pragma once
// Reading and writing RTF, for remark files and saved chart text. The reader
// takes what a Windows rich edit control writes (code pages such as
// \ansicpg936, \fcharset134 fonts, \'hh bytes in the font's code page, \uN,
// font and colour tables, \b \i \ul \strike \fs \cf \f \par \pard and
// paragraph indents) and skips destinations it has no use for (\pict, the
// data of an \object, whose \result text it reads, \info, \stylesheet,
// every \* group). The automatic colour (no \cf, or an entry of the colour
// table without components) reads as kAutoColour and writes back as \cf0;
// sizes and indents beyond what a document holds read and write as its
// largest. It also takes what
// LibreOffice and Word write for Chinese text: the face, size, bold and
// italic of double-byte text given after \dbch as \af \afs \ab \ai, the
// faces of other text after \loch and \hich; what follows \rtlch is for
// right-to-left scripts and is left out. A highlight (\highlight) or a
// character shading (\cb, \chcbpat) reads as the text's background, the
// highlight where both are given, and is written as a highlight; a table
// reads as its rows, one to a line, with a tab after each cell. The writer
// writes the same dialect, so what it writes reads back as the same
// document.
//
// The document's default font and size are the caller's (the control's
// font): set them on the document before reading. Runs in that font and size
// read back with font "" and size 0; the writer writes font "" and size 0 as
// the default font and size.
#include <functional>
#include <string>
#include <string_view>

#include "platform/richdocument.h"

// Twips (RTF's unit of length) to a pixel of the document's indents: 1440
// twips an inch, 96 pixels an inch.
inline constexpr int kTwipsPerPixel = 15;

// True when data starts like an RTF document ("{\rtf", after blanks).
bool LooksLikeRtf(std::string_view data);

// Replaces doc's content with the RTF document. Returns false, with a reason
// in error (when given) and doc emptied, when data is not RTF or its groups
// nest implausibly deep. Anything else reads as far as it makes sense: an
// unbalanced or truncated document keeps the text read so far.
bool ReadRtf(std::string_view data, RichDocument& doc, std::string* error = nullptr);

// A read that may stop building the document early. As the document grows
// (each time it has doubled), tooLong is asked about what was read so far;
// once it says yes (it must stay yes for a longer document), the rest is
// only counted: doc then holds the beginning of the document, and the
// counts what it left out.
struct RtfLeftOut {
  bool any = false;      // tooLong said yes: the document was not read whole
  size_t chars = 0;      // characters left out, paragraph breaks not counted
  size_t paragraphs = 0; // paragraph breaks left out
};
bool ReadRtf(std::string_view data, RichDocument& doc, std::string* error,
             const std::function<bool(const RichDocument&)>& tooLong, RtfLeftOut& leftOut);

// The document as RTF: code page 936, GBK bytes as \'hh, characters GBK
// cannot hold as \uN, one \par per paragraph (the last paragraph included).
// Text is always escaped, never taken as markup.
std::string WriteRtf(const RichDocument& doc);

// File forms of the two. SaveRtfFile replaces the file atomically (a
// temporary file beside it, renamed over it).
bool LoadRtfFile(const std::string& path, RichDocument& doc, std::string* error = nullptr);
bool SaveRtfFile(const std::string& path, const RichDocument& doc, std::string* error = nullptr);
