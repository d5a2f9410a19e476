// The last text step of a cast: the user's tail text (dat/EndInfo.txt,
// read and written here for the tail-text editor too) and the red marks of
// the chart's key items, each searched inside the chart's own box.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "common/appdir.h"
#include "engine/charttext.h"
#include "engine/kavroex.h"
#include "platform/fileutil.h"
#include "platform/gbk.h"
#include "platform/richdocument.h"

using namespace charttext;

std::string MKavroEx::EndInfoPath() { return DataPath("EndInfo.txt"); }

bool MKavroEx::LoadEndInfo(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  const std::string text = GbkToUtf8(ss.str());
  // Lines end with CR LF, LF or CR; a final line break opens no line.
  size_t i = 0;
  while (i < text.size()) {
    const size_t e = text.find_first_of("\r\n", i);
    if (e == std::string::npos) {
      lines.push_back(text.substr(i));
      break;
    }
    lines.push_back(text.substr(i, e - i));
    i = e + (text[e] == '\r' && e + 1 < text.size() && text[e + 1] == '\n' ? 2 : 1);
  }
  return true;
}

bool MKavroEx::SaveEndInfo(const std::string& path, const std::vector<std::string>& lines,
                           std::string& error) {
  error.clear();
  std::string gbk;
  for (const std::string& line : lines) {
    std::string part;
    if (!Utf8ToGbk(line, part)) {
      error = "命稿尾部信息中有不能保存的字符（只能保存GBK字符）。";
      return false;
    }
    gbk += part;
    gbk += "\r\n";
  }
  return WriteFileAtomic(path, gbk, &error);
}

namespace {

// A GBK text file read as UTF-8 in pieces of about kPieceBytes bytes. A
// piece never ends inside a character: GBK has no shift states, so each
// character depends only on its own one or two bytes, and a piece whose
// decoding ends in U+FFFD for a last byte above 0x7F (a lead byte whose
// trail is still unread reads so at the end of a text) gives that byte to
// the next piece instead. The pieces together are GbkToUtf8 of the whole.
class GbkPieces {
 public:
  static constexpr size_t kPieceBytes = 64 * 1024;

  explicit GbkPieces(const std::string& path) : in_(path, std::ios::binary) {}
  bool Opened() const { return static_cast<bool>(in_); }
  bool Failed() const { return failed_; }

  // The next piece into utf8; false at the end of the file or on a read
  // error (Failed).
  bool Next(std::string& utf8) {
    utf8.clear();
    if (done_) return false;
    bytes_.resize(carry_.size() + kPieceBytes);
    std::copy(carry_.begin(), carry_.end(), bytes_.begin());
    in_.read(bytes_.data() + carry_.size(), static_cast<std::streamsize>(kPieceBytes));
    const size_t got = static_cast<size_t>(in_.gcount());
    if (in_.bad()) failed_ = true;
    done_ = !in_ || failed_;
    bytes_.resize(carry_.size() + got);
    carry_.clear();
    if (bytes_.empty()) return false;
    utf8 = GbkToUtf8(bytes_);
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    if (!done_ && static_cast<unsigned char>(bytes_.back()) >= 0x80 && utf8.size() >= kReplacement.size() &&
        std::string_view(utf8).substr(utf8.size() - kReplacement.size()) == kReplacement) {
      utf8.resize(utf8.size() - kReplacement.size());
      carry_.assign(1, bytes_.back());
    }
    return true;
  }

 private:
  std::ifstream in_;
  std::string bytes_;
  std::string carry_;
  bool done_ = false;
  bool failed_ = false;
};

// Length of the chart text (characters) at which a tail text is first asked
// about: every chart without a long tail text is shorter, and what is read
// before the refusal stays small, the measuring with it.
constexpr size_t kFirstAsk = 1 << 16;

// Counts what a tail text leaves out: characters without its line breaks
// (CR LF, LF or CR, each one), and the breaks.
struct BreakCounter {
  bool afterCr = false;
  void Count(std::string_view utf8, RtfLeftOut& out) {
    for (const char ch : utf8) {
      const unsigned char c = static_cast<unsigned char>(ch);
      if (c == '\n') {
        if (!afterCr) ++out.paragraphs;
        afterCr = false;
      } else if (c == '\r') {
        ++out.paragraphs;
        afterCr = true;
      } else {
        afterCr = false;
        if ((c & 0xC0) != 0x80) ++out.chars;  // a first byte: one character
      }
    }
  }
};

}  // namespace

void MKavroEx::AddEndInfo() {
  GbkPieces file(EndInfoFile.empty() ? EndInfoPath() : EndInfoFile);
  if (!file.Opened()) return;
  RichDocument& doc = ChartText;
  // Each line ends in a break (a final break opens no line), and the entry
  // in one more. A file that cannot be read adds nothing; one that fails
  // part-way keeps what it gave.
  bool started = false;
  size_t nextAsk = 0;
  BreakCounter counter;
  char last = '\n';
  std::string piece;
  while (file.Next(piece)) {
    if (!started) {
      started = true;
      doc.Append("\r\n\r\n");
      nextAsk = std::max<size_t>(kFirstAsk, 2 * doc.Length());
    }
    if (piece.empty()) continue;
    last = piece.back();
    if (TailLeftOut.any) {
      counter.Count(piece, TailLeftOut);
      continue;
    }
    doc.Append(piece);
    if (TextTooLong && doc.Length() >= nextAsk) {
      nextAsk = doc.Length() + doc.Length() / 2;
      if (TextTooLong(doc)) {
        TailLeftOut.any = true;
        counter.afterCr = last == '\r';
      }
    }
  }
  if (!started) {
    if (file.Failed()) return;
    doc.Append("\r\n\r\n");
  }
  const bool open = last != '\n' && last != '\r';
  if (TailLeftOut.any) {
    TailLeftOut.paragraphs += open ? 2 : 1;
  } else {
    doc.Append(open ? "\r\n\r\n" : "\r\n");
  }
}

void MKavroEx::MarkRed(std::string_view item, size_t offset, size_t length) {
  if (TextBoxEnd <= TextBoxStart) return;
  const long pos = ChartText.Find(item, TextBoxStart, TextBoxEnd);
  if (pos >= 0) ChartText.SetColour(static_cast<size_t>(pos) + offset, length, kRed);
}

void MKavroEx::MarkDutyRotating(int lodgedStar) {
  // A star that carries the centre's 禽 reads "芮禽" or "任禽" in its cell,
  // and 禽 itself stands only there: those are found by the bare name.
  const int star = Pan.zhiFuStar;
  if (star == 2 || star == 5 || star == lodgedStar)
    MarkRed(Xing(star), 0, 1);
  else
    MarkRed(std::string("天") + Xing(star), 0, 2);
  MarkRed(std::string(Men(Pan.zhiShiDoor)) + "门", 0, 2);
}

void MKavroEx::MarkZhiFuZhuan() {
  if (Setting.endinfo) AddEndInfo();
  MarkDutyRotating(Pan.jiGong);
}

void MKavroEx::MarkZhiFuYear() {
  if (Setting.endinfo) AddEndInfo();
  MarkDutyRotating(2);
}

void MKavroEx::MarkZhiFuMonth() {
  if (Setting.endinfo) AddEndInfo();
  MarkDutyRotating(2);
}

void MKavroEx::MarkZhiFuFeiGong() {
  if (Setting.endinfo) AddEndInfo();
  MarkRed(Xing(Pan.zhiFuStar), 0, 1);
  if (Setting.jiugong)  // the door line then reads "│　　休　５": no "门"
    MarkRed(std::string("│　　") + Men(Pan.zhiShiDoor) + "　", 3, 1);
  else
    MarkRed(std::string(Men(Pan.zhiShiDoor)) + "门", 0, 2);
}

void MKavroEx::MarkZhiFuDay() {
  if (Setting.endinfo) AddEndInfo();
  for (const char* item : {"太乙", "天乙", "生门", "开门"}) MarkRed(item, 0, 2);
}

void MKavroEx::MarkZhiFuFeiGongXiao() {
  if (Setting.endinfo) AddEndInfo();
  MarkRed("成", 0, 1);
  MarkRed("收", 0, 1);
  for (const char* item : {"生门", "开门", "金匮", "天德"}) MarkRed(item, 0, 2);
}
