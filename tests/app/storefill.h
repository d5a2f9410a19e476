#pragma once
// Fills a case store with many cases quickly: one case through the store,
// then copies of it in one transaction (the store stores each case in a
// transaction of its own, which is slow for thousands).
#include <sqlite3.h>

#include <string>

#include "cases/recordbase.h"

// Cases 1..n named 甲0 .. 甲(n-1), class 临时保存, in a new store at path.
// False with why on failure.
inline bool FillCaseStore(const std::string& path, int n, std::string& why) {
  MRecordBase s;
  if (s.OpenBase(path, false) != 0) {
    why = s.ErrorText;
    return false;
  }
  TRecordData r;
  r.name = "甲0";
  r.year = 2000;
  r.month = 3;
  r.day = 5;
  r.hour = 10;
  r.matter = "问事";
  r.place = "未知地-未知地";
  r.province = 34;
  if (s.AddRecord(r) != 1) {
    why = s.ErrorText;
    return false;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    why = "open";
    sqlite3_close(db);
    return false;
  }
  std::string cols, values;
  for (int c = 1; c < MRecordBase::kColumns; ++c) {
    const std::string name = MRecordBase::kColumnNames[c];
    cols += "," + name;
    values += "," + (name == "name" ? std::string("'甲' || (i - 1)") : name);
  }
  const std::string sql =
      "BEGIN;"
      "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(n) + ") INSERT INTO case_data (id" + cols + ") SELECT i" + values +
      " FROM n, (SELECT * FROM case_data WHERE id = 1);"
      "UPDATE case_extra SET primaryId = " + std::to_string(n) + ";"
      "COMMIT;";
  char* err = nullptr;
  const bool ok = n <= 1 || sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK;
  if (!ok) why = err ? err : "exec";
  sqlite3_free(err);
  sqlite3_close(db);
  return ok;
}
