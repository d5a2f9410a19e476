#include "platform/stringtable.h"

#include <algorithm>

const TextEntry* StringTable::Find(int id) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const TextEntry& e, int v) { return e.id < v; });
  if (it == entries_.end() || it->id != id) return nullptr;
  return &*it;
}

std::string_view StringTable::Text(int id) const {
  const TextEntry* e = Find(id);
  return e ? std::string_view(e->text, e->length) : std::string_view();
}

bool StringTable::Has(int id) const { return Find(id) != nullptr; }
