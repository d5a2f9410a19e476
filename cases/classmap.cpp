#include "cases/classmap.h"

#include <algorithm>
#include <cstdio>

#include "common/cleantext.h"
#include "platform/gbk.h"

bool TClassMap::Load(MRecordBase& store, std::vector<std::string>& listed) {
  Map.clear();
  listed.clear();
  if (!store.GetClassList(listed)) return false;
  for (const std::string& c : listed) Map.emplace(c, std::vector<int>{});
  if (!store.OpenDb()) return false;
  const bool reading = store.BeginReadTransaction();
  std::vector<int> ids;
  if (!store.ReadCaseIds(ids)) {
    if (reading) store.CommitTransaction();
    store.CloseDb();
    return false;
  }
  TRecordData rec;
  for (int id : ids) {
    if (!store.GetRecordNoOpen(id, rec)) continue;
    auto [it, made] = Map.try_emplace(rec.className);
    if (made) Changed = true;
    it->second.push_back(id);
  }
  if (reading) store.CommitTransaction();
  store.CloseDb();
  return true;
}

std::vector<std::string> TClassMap::Ordered(const std::vector<std::string>& listed) {
  std::vector<std::string> out;
  std::map<std::string, bool> shown;
  for (const std::string& c : listed)
    if (Map.count(c) && !shown[c]) {
      shown[c] = true;
      out.push_back(c);
    }
  for (const auto& [name, ids] : Map)
    if (!shown[name]) {
      out.push_back(name);
      Changed = true;
    }
  return out;
}

std::string TClassMap::ClassLine(const std::string& name, size_t count) {
  std::string s = OneLineText(name);
  size_t bytes = GbkByteLength(s);
  if (bytes < 12) s.append(12 - bytes, ' ');
  char tail[32];
  std::snprintf(tail, sizeof tail, "  %zu 案例", count);
  return s + tail;
}

std::vector<int> TClassMap::DeleteCases(MRecordBase& store, const std::string& cls) {
  std::vector<int> ids = Map[cls];
  if (ids.empty()) return {};
  bool ok = store.OpenDb() && store.BeginTransaction();
  for (size_t i = 0; ok && i < ids.size(); ++i) ok = store.DeleteRecordNoOpen(ids[i]);
  if (ok) ok = store.CommitTransaction();
  else if (store.IsOpen()) store.RollbackTransaction();
  store.CloseDb();
  if (!ok) return ids;
  Map[cls].clear();
  Changed = true;
  return {};
}

std::vector<int> TClassMap::MoveCases(MRecordBase& store, const std::string& cls, const std::string& target) {
  std::vector<int> ids = Map[cls];
  if (ids.empty()) return {};
  bool ok = store.OpenDb() && store.BeginTransaction();
  TRecordData rec;
  for (size_t i = 0; ok && i < ids.size(); ++i) {
    ok = store.GetRecordNoOpen(ids[i], rec);
    if (!ok) break;
    rec.className = target;
    ok = store.ModifyRecordNoOpen(ids[i], rec);
  }
  if (ok) ok = store.CommitTransaction();
  else if (store.IsOpen()) store.RollbackTransaction();
  store.CloseDb();
  if (!ok) return ids;
  std::vector<int>& to = Map[target];
  to.insert(to.end(), ids.begin(), ids.end());
  std::sort(to.begin(), to.end());
  Map[cls].clear();
  Changed = true;
  return {};
}
