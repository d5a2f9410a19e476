/*
 * Holds an INI file as its raw GBK lines, each with its own line ending, plus an index of sections
 * and keys that Parse builds from them. Reads look names up without regard to ASCII case and
 * decode a value to UTF-8 only when it is asked for. Each write changes a copy of the lines,
 * writes the copy whole, and only then replaces the lines and parses again; lines a write does not
 * touch keep their bytes.
 */
#include "platform/inifile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>

#include "platform/fileutil.h"
#include "platform/gbk.h"

namespace {

// Folds only A to Z, so non-ASCII bytes in names must match exactly.
bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

// Strips only spaces and tabs; Reload has already removed a trailing carriage return.
std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) { Reload(); }

// A missing or unreadable file gives no lines, so the first write creates the file.
void IniFile::Reload() {
  lines_.clear();
  std::string data;
  if (std::FILE* f = std::fopen(path_.c_str(), "rb")) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    std::fclose(f);
  }
  size_t pos = 0;
  // Each line keeps its own ending so that Save writes it back unchanged: "a=1\r\nb=2" gives "a=1"
  // with "\r\n", then "b=2" with no ending.
  while (pos < data.size()) {
    const size_t nl = data.find('\n', pos);
    Line line;
    if (nl == std::string::npos) {
      line.raw = data.substr(pos);
      pos = data.size();
    } else {
      line.raw = data.substr(pos, nl - pos);
      line.eol = "\n";
      pos = nl + 1;
    }
    if (!line.raw.empty() && line.raw.back() == '\r') {
      line.raw.pop_back();
      line.eol.insert(line.eol.begin(), '\r');
    }
    lines_.push_back(std::move(line));
  }
  Parse();
}

// Lines are examined as GBK bytes. Blanks, '=', ';', quotes and '[' never
// occur inside a GBK character (its second byte is 0x40 or above), so a
// line splits at them as its UTF-8 form would; only the names are decoded
// here, and a value when it is read.
void IniFile::Parse() {
  sections_.clear();
  // Keys above the first header belong to no section and are skipped.
  Section* cur = nullptr;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::string& raw = lines_[i].raw;
    std::string_view t = Trim(raw);
    if (t.empty() || t[0] == ';') continue;
    if (t[0] == '[') {
      // ']' may be the second byte of a GBK character: found in the text.
      const std::string text = GbkToUtf8(t);
      std::string_view u = text;
      const size_t close = u.find(']');
      // A header without ']' takes the rest of the line as its name: "[Main" gives Main.
      std::string_view name = Trim(u.substr(1, close == std::string_view::npos ? u.size() - 1 : close - 1));
      sections_.push_back(Section{i, std::string(name), {}});
      cur = &sections_.back();
      continue;
    }
    if (!cur) continue;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = Trim(t.substr(0, eq));
    std::string_view value = Trim(t.substr(eq + 1));
    // One pair of matching quotes is removed; WriteString rewrites the whole line, so quotes are
    // not kept after a write.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    const std::string name = GbkToUtf8(key);
    // The value is stored as an offset and a length into its raw line, so it is valid only while
    // lines_ is unchanged; Save parses again each time it replaces them.
    cur->keys.push_back(Key{i, std::string(Trim(name)), static_cast<size_t>(value.data() - raw.data()),
                            value.size()});
  }
}

std::string_view IniFile::RawValue(const Key& k) const {
  return std::string_view(lines_[k.line].raw).substr(k.valueStart, k.valueLength);
}

std::string IniFile::Value(const Key& k) const { return GbkToUtf8(RawValue(k)); }

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  // When a section header appears twice, the first one wins, and keys under the later header are
  // never found.
  for (const Section& s : sections_)
    if (AsciiEqualNoCase(s.name, name)) return &s;
  return nullptr;
}

const IniFile::Key* IniFile::FindKey(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return nullptr;
  for (const Key& k : s->keys)
    if (AsciiEqualNoCase(k.name, key)) return &k;
  return nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  const Key* k = FindKey(section, key);
  return k ? Value(*k) : std::string(def);
}

bool IniFile::ParseInt(std::string_view text, int& value) {
  std::string_view t = Trim(text);
  bool neg = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    neg = t[0] == '-';
    t.remove_prefix(1);
  }
  int base = 10;
  if (!t.empty() && t[0] == '$') {
    base = 16;
    t.remove_prefix(1);
  } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    t.remove_prefix(2);
  }
  if (t.empty()) return false;
  long long v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
  if (ec != std::errc() || p != t.data() + t.size()) return false;
  if (neg) v = -v;
  // A 32-bit hex value wraps to the int with the same bits: "$FFFFFFFF" is 4294967295, minus 2^32
  // gives -1; "-$FFFFFFFF" is out of range and fails.
  if (base == 16 && !neg && v > 0x7FFFFFFFLL && v <= 0xFFFFFFFFLL) v -= 0x100000000LL;
  if (v < -2147483648LL || v > 2147483647LL) return false;
  value = static_cast<int>(v);
  return true;
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  const Key* k = FindKey(section, key);
  int v;
  // Digits, signs and blanks are the same bytes in GBK and UTF-8, and any
  // other character makes the value no number.
  if (k && ParseInt(RawValue(*k), v)) return v;
  return def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // Any non-zero integer is true; a value that is no integer, such as "true", gives def.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
  const Key* k = FindKey(section, key);
  if (!k) return def;
  std::string_view t = Trim(RawValue(*k));
  if (t.empty()) return def;
  double v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size()) return def;
  return v;
}

std::string IniFile::FormatFloat(double value) {
  char buf[64];
  // Fifteen significant digits, in fixed or scientific form: 0.1 gives "0.1", 1e20 gives "1e+20".
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  if (ec != std::errc()) return "0";
  return std::string(buf, p);
}

// New lines copy the first ending found in the file; a file with no line break gets "\r\n".
std::string IniFile::NewLineEnd() const {
  for (const Line& l : lines_)
    if (!l.eol.empty()) return l.eol;
  return "\r\n";
}

bool IniFile::Save(const std::vector<Line>& lines) {
  std::string data;
  for (const Line& l : lines) {
    data += l.raw;
    data += l.eol;
  }
  if (!WriteFileAtomic(path_, data, &error_)) return false;
  lines_ = lines;
  Parse();
  return true;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::string gSection, gKey, gValue;
  // All three parts must encode to GBK before anything changes; the message is set here because
  // Save is never reached.
  if (!Utf8ToGbk(section, gSection) || !Utf8ToGbk(key, gKey) || !Utf8ToGbk(value, gValue)) {
    error_ = "文字含有GBK编码以外的字符";
    return false;
  }
  std::vector<Line> lines = lines_;
  const std::string eol = NewLineEnd();
  if (const Key* k = FindKey(section, key)) {
    std::string gName;
    // The key keeps its spelling from the file, but the whole line is rewritten, so blanks around
    // '=' and quotes are dropped.
    Utf8ToGbk(k->name, gName);
    lines[k->line].raw = gName + "=" + gValue;
  } else if (const Section* s = FindSection(section)) {
    // A new key goes after the section's last key, or after the header when the section has none,
    // so comments below that line stay below the new key.
    size_t after = s->keys.empty() ? s->line : s->keys.back().line;
    // A last line without a line break gets one first; otherwise the new line would join it.
    if (lines[after].eol.empty()) lines[after].eol = eol;
    lines.insert(lines.begin() + static_cast<long>(after) + 1, Line{gKey + "=" + gValue, eol});
  } else {
    if (!lines.empty() && lines.back().eol.empty()) lines.back().eol = eol;
    lines.push_back(Line{"[" + gSection + "]", eol});
    lines.push_back(Line{gKey + "=" + gValue, eol});
  }
  return Save(lines);
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

bool IniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  return WriteString(section, key, FormatFloat(value));
}

bool IniFile::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindKey(section, key) != nullptr;
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> out;
  for (const Section& s : sections_) {
    bool seen = false;
    for (const std::string& o : out)
      if (AsciiEqualNoCase(o, s.name)) seen = true;
    if (!seen) out.push_back(s.name);
  }
  return out;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> out;
  if (const Section* s = FindSection(section))
    for (const Key& k : s->keys) out.push_back(k.name);
  return out;
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSectionValues(
    std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> out;
  if (const Section* s = FindSection(section))
    for (const Key& k : s->keys) out.emplace_back(k.name, Value(k));
  return out;
}

bool IniFile::EraseSection(std::string_view section) {
  const Section* s = FindSection(section);
  // Erasing a section or key that is missing succeeds without writing the file.
  if (!s) return true;
  size_t begin = s->line;
  size_t end = lines_.size();
  // Removes the header and everything up to the next header, comments included; only the first
  // section of that name is removed.
  for (const Section& o : sections_)
    if (o.line > begin && o.line < end) end = o.line;
  std::vector<Line> lines = lines_;
  lines.erase(lines.begin() + static_cast<long>(begin), lines.begin() + static_cast<long>(end));
  return Save(lines);
}

bool IniFile::DeleteKey(std::string_view section, std::string_view key) {
  const Key* k = FindKey(section, key);
  if (!k) return true;
  std::vector<Line> lines = lines_;
  lines.erase(lines.begin() + static_cast<long>(k->line));
  return Save(lines);
}
