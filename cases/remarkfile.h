#pragma once
// Remark files: the user's notes on a case as an RTF file in Kavro_f/, and
// their plain text as the case store keeps it.
#include <functional>
#include <string>

#include "platform/richdocument.h"
#include "platform/rtf.h"

class MRecordBase;
struct TRecordData;

// The plain remark text of a document as the store keeps it: paragraphs
// joined by "\r\n", every apostrophe removed.
std::string RemarkPlainText(const RichDocument& doc);

// Writes plain text as a remark file in the default formatting. The remark
// folder is made first when it is missing. The file is written whole beside
// its target under a temporary name and then moved into place, so a kill
// never leaves it empty or half written.
// exclusive: the file must not exist yet (nothing is overwritten); otherwise
// an existing file is replaced whole.
bool WriteRemarkText(const std::string& path, const std::string& text, bool exclusive,
                     std::string* error = nullptr);
bool WriteRemarkFile(const std::string& path, const RichDocument& doc, bool exclusive,
                     std::string* error = nullptr);
// The bytes of the file WriteRemarkText writes for text, for a caller that
// writes many remark files as one batch (cases/storefiles.h).
std::string RemarkTextFile(const std::string& text);

// Reads a remark file into doc (whose default font and size the caller has
// set). A file that is not RTF is taken as plain text (UTF-8, or GBK when it
// is not UTF-8), as a rich edit control loads one.
bool ReadRemarkFile(const std::string& path, RichDocument& doc, std::string* error = nullptr);
// The same, reading no further once tooLong says what was read is too long
// (ReadRtf's early stop; a plain-text file is read whole).
bool ReadRemarkFile(const std::string& path, RichDocument& doc, std::string* error,
                    const std::function<bool(const RichDocument&)>& tooLong, RtfLeftOut& leftOut);

// The plain text of a remark file (RemarkPlainText of what it holds).
bool ReadRemarkPlainText(const std::string& path, std::string& text);

// Whether the remark file at path can stand for a case's remark: it reads,
// and it is not empty unless the case's stored text is empty as well. The
// program never writes an empty file (even an empty remark is an RTF
// document), so an empty one beside a stored text is a write cut short, not
// the user's remark; the stored text is the one to keep.
bool RemarkFileHolds(const std::string& path, const std::string& storedText);
// The same, reading the file into doc.
bool ReadRemarkFileFor(const std::string& path, const std::string& storedText, RichDocument& doc);
bool ReadRemarkFileFor(const std::string& path, const std::string& storedText, RichDocument& doc,
                       const std::function<bool(const RichDocument&)>& tooLong, RtfLeftOut& leftOut);

// Whether a file name in a remark folder is a temporary file of a remark
// write ("<name>.rtf.tmp-XXXXXX", "<name>.rtf.part", or a 存旧's new file
// "<name>.rtf.new" and its ".part"), which only a write or save cut short
// leaves behind (the start's recovery of the notes runs first, so a new
// file a note still needs is moved in before this).
bool IsRemarkWriteLeftover(const std::string& fileName);

// The size of a text as the user is told it: "N个字，M段" (characters
// without the paragraph breaks, and paragraphs).
std::string TextSizeWords(const RichDocument& doc);
// The size of a document read in part and what its read left out.
std::string TextSizeWords(const RichDocument& doc, const RtfLeftOut& leftOut);

// The remark a stored case is shown with when it is opened.
struct TShownRemark {
  enum class From {
    File,        // its remark file
    StoredText,  // the plain text the store keeps: the file is missing,
                 // unreadable, or empty beside a stored text (a write cut
                 // short); the next save writes the file again
    TooLong,     // neither: the remark is too long to show
  };
  From from = From::StoredText;
  RichDocument doc;     // what the remark editor shows; empty when TooLong
  std::string path;     // the case's remark file; "" when its name names none
  std::string message;  // TooLong: what the user is told
};

// Reads the remark of a stored case for the remark editor, whose default
// font and size (points) the document takes. fits says whether the editor
// can show a document; a remark it cannot show is refused with a message
// naming the case and the remark's size, and nothing is read into the
// editor or changed on disk.
TShownRemark RemarkToShow(const MRecordBase& store, const TRecordData& rec, const std::string& font,
                          int size, const std::function<bool(const RichDocument&)>& fits);
