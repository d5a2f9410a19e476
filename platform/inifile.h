#pragma once
// INI file access, as INI files are read and written everywhere:
// sections and keys match without regard to ASCII case, the file's order and
// every byte not written are kept, an unknown key reads as its default, a
// value that is not a number reads as the default, and every write reaches
// the file at once (a temporary file renamed over the old one).
//
// The file is GBK on disk; every text crossing this interface is UTF-8.
// Numbers are written and parsed in the C locale.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class IniFile {
 public:
  // Loads the file. A missing or unreadable file reads as empty; the first
  // write creates it.
  explicit IniFile(std::string path);

  const std::string& FileName() const { return path_; }
  // Reads the file again, dropping nothing but the in-memory copy.
  void Reload();

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  double ReadFloat(std::string_view section, std::string_view key, double def) const;

  // Each write returns false (and keeps LastError) when the text has no GBK
  // form or the file cannot be written; the file is then unchanged.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  bool WriteInteger(std::string_view section, std::string_view key, int value);
  bool WriteBool(std::string_view section, std::string_view key, bool value);
  bool WriteFloat(std::string_view section, std::string_view key, double value);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // Section names in file order (the first of repeated names only).
  std::vector<std::string> ReadSections() const;
  // Keys of a section in file order.
  std::vector<std::string> ReadSection(std::string_view section) const;
  // Key and value pairs of a section in file order.
  std::vector<std::pair<std::string, std::string>> ReadSectionValues(
      std::string_view section) const;

  bool EraseSection(std::string_view section);
  bool DeleteKey(std::string_view section, std::string_view key);

  const std::string& LastError() const { return error_; }

  // Parses a whole number as the settings readers do: optional blanks, an
  // optional sign, decimal digits, or hexadecimal after "$" or "0x".
  static bool ParseInt(std::string_view text, int& value);
  // Formats a floating value in the C locale with up to 15 significant digits.
  static std::string FormatFloat(double value);

 private:
  struct Line {
    std::string raw;  // GBK bytes without the line end
    std::string eol;  // "\r\n", "\n" or "" on a last line without one
  };
  struct Key {
    size_t line;
    std::string name;  // UTF-8, as written in the file
    // The value, trimmed and unquoted, as bytes [valueStart, valueStart +
    // valueLength) of the line: decoded when read, so a long value nobody
    // asks for costs no more than finding the end of its line.
    size_t valueStart;
    size_t valueLength;
  };
  struct Section {
    size_t line;
    std::string name;  // UTF-8
    std::vector<Key> keys;
  };

  void Parse();
  const Section* FindSection(std::string_view name) const;
  const Key* FindKey(std::string_view section, std::string_view key) const;
  std::string_view RawValue(const Key& k) const;
  std::string Value(const Key& k) const;
  bool Save(const std::vector<Line>& lines);
  std::string NewLineEnd() const;

  std::string path_;
  std::vector<Line> lines_;
  std::vector<Section> sections_;
  std::string error_;
};
