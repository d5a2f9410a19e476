#pragma once
// The logic of the class editor: every class with the ids of its cases, and
// the store batches that delete, rename or move all cases of one class. A
// batch runs in one transaction: it changes every case of the class or
// none (then every id counts as failed).
#include <map>
#include <string>
#include <vector>

#include "cases/recordbase.h"

class TClassMap {
 public:
  // Class name (compared bytewise) -> ids of its cases, ascending.
  std::map<std::string, std::vector<int>> Map;
  // The class list or some case's class was changed.
  bool Changed = false;

  // One empty entry per name of the stored class list (into listed, in its
  // order), then every stored case under its class; an entry that only a
  // case names sets Changed. False when the store cannot be read.
  bool Load(MRecordBase& store, std::vector<std::string>& listed);
  // The classes in the editor's order: the listed ones that have an entry
  // (each once), then the other entries in map order (which sets Changed).
  std::vector<std::string> Ordered(const std::vector<std::string>& listed);

  // The line of a class: its name on one line (an old store may hold one
  // over several), padded to 12 bytes, "  %d 案例".
  static std::string ClassLine(const std::string& name, size_t count);

  // Deletes every case of the class; the ids that could not be deleted.
  std::vector<int> DeleteCases(MRecordBase& store, const std::string& cls);
  // Files every case of the class under target; the ids that failed.
  std::vector<int> MoveCases(MRecordBase& store, const std::string& cls, const std::string& target);
};
