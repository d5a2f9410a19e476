#pragma once
// A read-only table of texts by numeric id, the replacement of the program
// file's string-table resource.
#include <span>
#include <string>
#include <string_view>

struct TextEntry {
  int id;
  const char* text;  // UTF-8; may contain CR LF
  unsigned length;   // bytes
};

class StringTable {
 public:
  StringTable() = default;
  // entries must be sorted by id and outlive the table.
  explicit StringTable(std::span<const TextEntry> entries) : entries_(entries) {}

  // The text of id; a missing id reads as an empty text.
  std::string_view Text(int id) const;
  bool Has(int id) const;
  size_t Size() const { return entries_.size(); }
  std::span<const TextEntry> Entries() const { return entries_; }

 private:
  const TextEntry* Find(int id) const;
  std::span<const TextEntry> entries_;
};
