#include "cases/remarkfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "cases/recordbase.h"
#include "cases/storefiles.h"
#include "cases/storetxn.h"
#include "platform/fileutil.h"
#include "platform/gbk.h"
#include "platform/rtf.h"

std::string RemarkPlainText(const RichDocument& doc) {
  std::string text = doc.PlainText("\r\n");
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\'') out += c;
  return out;
}

namespace {

// The RTF of a remark. A NUL character (a plain-text remark file may hold
// one) goes as the byte \'00, which reads back as NUL, where the writer's
// \u0 would read back as nothing and the text would change on the next read.
std::string RemarkRtf(const RichDocument& doc) {
  std::string rtf = WriteRtf(doc);
  if (rtf.find("\\u0?") == std::string::npos) return rtf;
  std::string out;
  out.reserve(rtf.size());
  for (size_t i = 0; i < rtf.size(); ++i) {
    if (rtf.compare(i, 4, "\\u0?") == 0) {
      // Only a control word: a backslash that no other backslash escapes.
      size_t slashes = 0;
      for (size_t j = i; j > 0 && rtf[j - 1] == '\\'; --j) ++slashes;
      if (slashes % 2 == 0) {
        out += "\\'00";
        i += 3;
        continue;
      }
    }
    out += rtf[i];
  }
  return out;
}

std::string WriteError(const std::string& path, int err) {
  return "无法写入评语文件：" + path + "（" + SystemErrorText(err) + "）";
}

// The remark folder, when the file's folder is missing (its parent, the
// program folder, exists).
void MakeFolderOf(const std::string& path) { storefiles::MakeDir(storefiles::DirName(path)); }

}  // namespace

bool WriteRemarkFile(const std::string& path, const RichDocument& doc, bool exclusive,
                     std::string* error) {
  MakeFolderOf(path);
  if (!exclusive) {
    // Through the store's file steps: written beside, synced, renamed over.
    if (storefiles::WriteFile(path, RemarkRtf(doc))) return true;
    if (error) *error = WriteError(path, errno);
    return false;
  }
  if (storefiles::Fault("write", path)) {
    if (error) *error = WriteError(path, errno);
    return false;
  }
  if (storefiles::Exists(path)) {
    if (error) *error = WriteError(path, EEXIST);
    return false;
  }
  std::string tmpl = path + ".tmp-XXXXXX";
  std::vector<char> tmp(tmpl.begin(), tmpl.end());
  tmp.push_back('\0');
  int fd = mkstemp(tmp.data());
  if (fd < 0) {
    if (error) *error = WriteError(path, errno);
    return false;
  }
  fchmod(fd, 0644);
  const std::string data = RemarkRtf(doc);
  size_t done = 0;
  int err = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (err == 0 && storefiles::SyncEnabled() && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && err == 0) err = errno;
  // Into place without replacing anything: a link fails on an existing
  // name. A file system without links gets the rename after the check.
  if (err == 0 && link(tmp.data(), path.c_str()) != 0) {
    err = errno;
    if (err == EPERM || err == ENOTSUP || err == ENOSYS || err == EMLINK) {
      err = storefiles::Exists(path) ? EEXIST : (std::rename(tmp.data(), path.c_str()) == 0 ? 0 : errno);
    }
  }
  unlink(tmp.data());
  if (err != 0) {
    if (error) *error = WriteError(path, err);
    return false;
  }
  return true;
}

std::string RemarkTextFile(const std::string& text) {
  RichDocument doc;
  doc.Append(text);
  return RemarkRtf(doc);
}

bool WriteRemarkText(const std::string& path, const std::string& text, bool exclusive,
                     std::string* error) {
  RichDocument doc;
  doc.Append(text);
  return WriteRemarkFile(path, doc, exclusive, error);
}


bool ReadRemarkFile(const std::string& path, RichDocument& doc, std::string* error) {
  RtfLeftOut leftOut;
  return ReadRemarkFile(path, doc, error, {}, leftOut);
}

bool ReadRemarkFile(const std::string& path, RichDocument& doc, std::string* error,
                    const std::function<bool(const RichDocument&)>& tooLong, RtfLeftOut& leftOut) {
  leftOut = RtfLeftOut{};
  storefiles::FileBytes bytes;
  if (!bytes.Read(path)) {
    if (error) *error = "无法打开评语文件：" + path;
    return false;
  }
  const std::string_view data = bytes.View();
  if (LooksLikeRtf(data)) return tooLong ? ReadRtf(data, doc, error, tooLong, leftOut) : ReadRtf(data, doc, error);
  doc.Clear();
  doc.Append(IsValidUtf8(data) ? data : GbkToUtf8(data));
  return true;
}

bool ReadRemarkPlainText(const std::string& path, std::string& text) {
  RichDocument doc;
  if (!ReadRemarkFile(path, doc)) return false;
  text = RemarkPlainText(doc);
  return true;
}

bool ReadRemarkFileFor(const std::string& path, const std::string& storedText, RichDocument& doc) {
  RtfLeftOut leftOut;
  return ReadRemarkFileFor(path, storedText, doc, {}, leftOut);
}

bool ReadRemarkFileFor(const std::string& path, const std::string& storedText, RichDocument& doc,
                       const std::function<bool(const RichDocument&)>& tooLong, RtfLeftOut& leftOut) {
  leftOut = RtfLeftOut{};
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st.st_size == 0 && !storedText.empty()) return false;
  return ReadRemarkFile(path, doc, nullptr, tooLong, leftOut);
}

bool RemarkFileHolds(const std::string& path, const std::string& storedText) {
  RichDocument doc;
  return ReadRemarkFileFor(path, storedText, doc);
}

bool IsRemarkWriteLeftover(const std::string& fileName) {
  auto endsWith = [&](const std::string& tail) {
    return fileName.size() > tail.size() && fileName.compare(fileName.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (endsWith(".rtf.part") || endsWith(".rtf.new") || endsWith(".rtf.new.part")) return true;
  // mkstemp's six letters or digits after ".rtf.tmp-".
  const std::string mark = ".rtf.tmp-";
  if (fileName.size() < mark.size() + 6 + 1) return false;
  const size_t at = fileName.size() - 6 - mark.size();
  if (fileName.compare(at, mark.size(), mark) != 0) return false;
  for (size_t i = fileName.size() - 6; i < fileName.size(); ++i) {
    const char c = fileName[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

std::string TextSizeWords(const RichDocument& doc) { return TextSizeWords(doc, RtfLeftOut{}); }

std::string TextSizeWords(const RichDocument& doc, const RtfLeftOut& leftOut) {
  // Each paragraph but the last ends in a break, which is no character.
  const size_t paragraphs = doc.Paragraphs().size();
  return std::to_string(doc.Length() - (paragraphs - 1) + leftOut.chars) + "个字，" +
         std::to_string(paragraphs + leftOut.paragraphs) + "段";
}

TShownRemark RemarkToShow(const MRecordBase& store, const TRecordData& rec, const std::string& font,
                          int size, const std::function<bool(const RichDocument&)>& fits) {
  TShownRemark shown;
  if (!store.RemarkPath(rec.remarkFile, shown.path)) shown.path.clear();
  shown.doc.SetDefaultFont(font, size);
  // A file found too long part-way is read no further: only counted, for
  // the message.
  RtfLeftOut leftOut;
  const auto tooLong = [&](const RichDocument& d) { return !fits(d); };
  if (!shown.path.empty() && ReadRemarkFileFor(shown.path, rec.remarkText, shown.doc, tooLong, leftOut)) {
    shown.from = TShownRemark::From::File;
  } else {
    shown.doc.Clear();
    shown.doc.Append(rec.remarkText);
    shown.from = TShownRemark::From::StoredText;
    leftOut = RtfLeftOut{};
  }
  if (leftOut.any || !fits(shown.doc)) {
    shown.message = "案例“" + rec.name.Str() + "”的评语太长（" + TextSizeWords(shown.doc, leftOut) +
                    "），评语框显示不了，案例没有打开。评语文件没有改动。";
    shown.doc.Clear();
    shown.from = TShownRemark::From::TooLong;
  }
  return shown;
}

// ---------------------------------------------------------------------------
// Remark names of a case store (Kavro_f/ under its ProgramDir)

std::string MRecordBase::RemarkFolder() const {
  return ProgramDir + std::string(DbBaseName) + "_f/";
}

bool MRecordBase::RemarkPath(std::string_view remarkFile, std::string& path) const {
  if (remarkFile.empty()) return false;
  // A name the file system cannot hold (a store from elsewhere) names no
  // file: the case is then one without a remark file.
  if (remarkFile.size() + 4 > kMaxFileNameBytes) return false;
  bool control = false;
  for (char c : remarkFile) {
    if (c == '/' || c == '\\' || c == '\0') return false;
    // A line break would split the name over two lines of the notes that
    // list the files an operation makes or removes.
    if (c == '\r' || c == '\n') return false;
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) control = true;
  }
  std::string full = RemarkFolder() + std::string(remarkFile) + ".rtf";
  // A name with any other control character (a store from elsewhere) names
  // its file only while that file exists: the case's remark is still found,
  // shown, saved and deleted, but no such file is ever made; a case
  // without one gets a new name (FreeRemarkName) when its file is written.
  if (control && !storefiles::Exists(full)) return false;
  path = std::move(full);
  return true;
}

namespace {

// What a file name on FAT and exFAT may not hold, besides control
// characters.
bool RefusedInFileName(char c) {
  return c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
         c == '|' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// A letter of the Latin (basic, Latin-1, Extended-A), Greek, Cyrillic and
// full-width Latin alphabets in lower case; any other character as it is.
// Upper and lower case of one letter have the same UTF-8 length.
char32_t FoldLetter(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0x80) return c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
  if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && (c & 1)) return c + 1;
  if (c == 0x178) return 0xFF;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;
  return c;
}

std::string FoldCase(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  size_t i = 0;
  while (i < name.size()) {
    const unsigned char b = static_cast<unsigned char>(name[i]);
    if (b < 0x80) {
      out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
      ++i;
      continue;
    }
    const size_t at = i;
    const char32_t c = Utf8Next(name, i);
    const char32_t f = FoldLetter(c);
    if (f == c) out.append(name.substr(at, i - at));  // a damaged byte stays as it is
    else Utf8Append(out, f);
  }
  return out;
}

// Whether some other name differs from this one only in letter case: it
// holds a letter of those alphabets, in either case.
bool HasCasedLetter(std::string_view name) {
  size_t i = 0;
  while (i < name.size()) {
    const char32_t c = Utf8Next(name, i);
    if (FoldLetter(c) != c) return true;
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0x17F && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9) ||
        (c >= 0x430 && c <= 0x45F) || (c >= 0xFF41 && c <= 0xFF5A))
      return true;
  }
  return false;
}

// The names in folder of byteLength bytes, folded. Only names of that
// length can fold to a name of that length.
void AddFoldedNames(const std::string& folder, size_t byteLength, std::unordered_set<std::string>& out) {
  DIR* d = opendir(folder.c_str());
  if (!d) return;
  while (const dirent* e = readdir(d)) {
    const size_t n = std::strlen(e->d_name);
    if (byteLength == 0 || n == byteLength) out.insert(FoldCase(std::string_view(e->d_name, n)));
  }
  closedir(d);
}

// Whether a file name of the folder matches file in all but letter case,
// through the operation's memo (the folder is read once).
bool CaseTaken(const std::string& folder, const std::string& file, MRecordBase::RemarkNameMemo& names) {
  if (!names.listed) {
    AddFoldedNames(folder, 0, names.folded);
    names.listed = true;
  }
  return names.folded.count(FoldCase(file)) > 0;
}

}  // namespace

bool MRecordBase::KeepRemarkName(std::string_view remarkFile, std::string& path, RemarkNameMemo& names) const {
  std::string full;
  if (!IsPortableRemarkName(remarkFile) || !RemarkPath(remarkFile, full) || storefiles::Exists(full)) return false;
  const std::string file = std::string(remarkFile) + ".rtf";
  if (HasCasedLetter(file) && CaseTaken(RemarkFolder(), file, names)) return false;
  names.folded.insert(FoldCase(file));
  path = std::move(full);
  return true;
}

bool MRecordBase::IsPortableRemarkName(std::string_view remarkFile) {
  for (char c : remarkFile)
    if (RefusedInFileName(c)) return false;
  return true;
}

std::string MRecordBase::FreeRemarkName(const TRecordData& rec, std::string& remarkFile,
                                        const std::function<bool(const std::string&)>& take,
                                        RemarkNameMemo* names) const {
  const std::string folder = RemarkFolder();
  char moment[64];
  std::snprintf(moment, sizeof moment, "_%04d%02d%02d%02d%02d", rec.year, rec.month, rec.day, rec.hour,
                rec.minute);
  // The name goes into a file name: a slash or NUL in it (possible only in
  // an imported store) would leave the folder, a line break would split the
  // name in the notes of the operations that make it, any other control
  // character would make a name no file list shows as it is, the marks FAT
  // and exFAT refuse would make a file a USB stick cannot hold, and a name
  // too long for one file name is cut at a character boundary, leaving room
  // for the moment, a "_k" counter and ".rtf".
  const size_t room = kMaxFileNameBytes - std::strlen(moment) - 12 - 4;
  std::string name;
  for (char c : rec.name.View())
    if (!RefusedInFileName(c)) name += c;
  if (name.size() > room) {
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  const std::string base = name + moment;
  std::string candidate, path;
  long k = -1;
  if (names) {
    auto it = names->next.find(base);
    if (it != names->next.end()) k = it->second;
  }
  // A name with letters must not match another in all but their case: the
  // folder's names of each length a candidate has, folded (read once per
  // operation when there is a memo).
  const bool cased = HasCasedLetter(base);
  std::unordered_set<std::string> ownFolded;
  std::unordered_set<std::string>& folded = names ? names->folded : ownFolded;
  std::unordered_set<size_t> lengthsRead;
  auto caseTaken = [&](const std::string& file) {
    if (!cased) return false;
    if (names) return CaseTaken(folder, file, *names);
    if (lengthsRead.insert(file.size()).second) AddFoldedNames(folder, file.size(), folded);
    return folded.count(FoldCase(file)) > 0;
  };
  for (;; ++k) {
    candidate = k < 0 ? base : base + "_" + std::to_string(k);
    path = folder + candidate + ".rtf";
    if (storefiles::Exists(path) || caseTaken(candidate + ".rtf")) continue;
    if (take(path)) break;
  }
  // The name is the caller's now: the next case of this base starts after it.
  if (names) {
    names->next[base] = k + 1;
    names->folded.insert(FoldCase(candidate + ".rtf"));
  }
  remarkFile = candidate;
  return path;
}

std::string MRecordBase::MakeRemarkFileName(const TRecordData& rec, std::string& remarkFile, StoreTxn* files,
                                            RemarkNameMemo* names) {
  const std::string folder = RemarkFolder();
  if (files) files->MakeDir(folder.substr(0, folder.size() - 1));
  else storefiles::MakeDir(folder.substr(0, folder.size() - 1));
  return FreeRemarkName(rec, remarkFile, [&](const std::string& path) {
    // Through the transaction, the name is noted before its file is made:
    // an operation killed before it stored the case leaves no file the next
    // start cannot tell as its own.
    if (files ? files->Take(path) : storefiles::MakeEmpty(path)) return true;
    // Taken meanwhile: the next candidate. Any other failure (no folder, no
    // permission): the name is still the first free one, and writing the
    // remark will report the failure.
    return (files ? files->Error() : errno) != EEXIST;
  }, names);
}
