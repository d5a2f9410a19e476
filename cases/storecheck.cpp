// Checking and repairing a case store: the opening, which checks the pages
// it reads and writes before anything is written, makes missing tables and mends the
// bookkeeping of case_extra; the read-only opening of a source store; the
// page check; the rebuild of missing remark files.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "cases/recordbase.h"
#include "cases/recordsql.h"
#include "cases/remarkfile.h"
#include "cases/storefiles.h"

using namespace recordsql;

namespace {

// Texts the user sees.
constexpr const char kStoreDamaged[] = "案例数据库文件已经损坏，程序没有改动它，请用备份还原！";
constexpr const char kFileDamaged[] = "数据库文件已经损坏！";
constexpr const char kDamagedRows[] = "案例数据库中有 %lld 个案例的编号已经损坏（超出 1 到 2147483646），这些案例无法打开，已经跳过；整理数据可以给它们新的编号。";
constexpr const char kDataTableFailed[] = "无法创建数据主表！";
constexpr const char kExtraTableFailed[] = "无法创建额外表！";
constexpr const char kExtraRowFailed[] = "无法往额外表写入数据！";
constexpr const char kRemarkSyncFailed[] = "无法把评语文件写到磁盘上";
constexpr const char kExtraEmpty[] = "额外表 case_extra 中没有数据，找不到最后的案例编号";

constexpr const char kCreateData[] =
    "CREATE TABLE case_data (id integer primary key, name char(20), sex integer, "
    "className char(20), dateY integer, dateNum char(30), dateStyle char(5), addrInd char(30), "
    "addrName varchar(150), addrNum char(40), remarkFile char(50), tag1 varchar(100), "
    "tag2 varchar(100), selPanel varchar(10), event varchar(150), juMode varchar(30), "
    "remarkText text)";
constexpr const char kCreateExtra[] =
    "CREATE TABLE case_extra (PlatformId, verCode, primaryId, className, baseType)";
constexpr const char kInsertExtra[] =
    "INSERT INTO case_extra (PlatformId, verCode, primaryId, className, baseType) "
    "VALUES (0, 1000, ?1, ?2, ?3)";
// id is the rowid: each count is a walk from one end of the table that
// stops at the first sound id, not a read of every row.
constexpr const char kCountDamaged[] =
    "SELECT (SELECT COUNT(*) FROM case_data WHERE id < 1) + (SELECT COUNT(*) FROM case_data WHERE id > 2147483646)";
static_assert(kMaxCaseId == 2147483646, "the SQL texts above spell the highest id out");

// The columns of case_extra as the store makes them; case_data's are
// MRecordBase::kColumnNames.
constexpr const char* kExtraColumns[] = {"PlatformId", "verCode", "primaryId", "className", "baseType"};

// Whether the table has every one of the columns (it may have more: a
// later version may add some). Names match as SQLite matches them, without
// regard to ASCII case. SQLITE_DONE when the columns were read.
int HasColumns(sqlite3* db, const char* table, const char* const* columns, size_t count, bool& has) {
  std::vector<std::string> names;
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1)", -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) names.emplace_back(ColumnText(s, 0));
  }
  sqlite3_finalize(s);
  has = true;
  for (size_t i = 0; i < count && has; ++i)
    has = std::any_of(names.begin(), names.end(),
                      [&](const std::string& n) { return sqlite3_stricmp(n.c_str(), columns[i]) == 0; });
  return rc;
}

// What a read-only look at the schema finds: no table or view at all (a new
// file), a case store, the case table of one without its extra table, or
// anything else (another program's tables, ours in another shape), which
// is not ours to write into.
enum class StoreShape { kEmpty, kStore, kCasesOnly, kForeign };

// SQLITE_DONE with the shape, or the code of the failure that kept the
// schema from being read. SQLite's own objects (sqlite_...) do not count;
// an index or trigger belongs to a table and goes with it.
int ReadShape(sqlite3* db, StoreShape& shape) {
  bool hasData = false, hasExtra = false, hasOther = false;
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master WHERE type IN ('table', 'view')", -1, &s,
                              nullptr);
  if (rc == SQLITE_OK) rc = SQLITE_ROW;
  while (rc == SQLITE_ROW && (rc = sqlite3_step(s)) == SQLITE_ROW) {
    const std::string type(ColumnText(s, 0)), name(ColumnText(s, 1));
    if (sqlite3_strnicmp(name.c_str(), "sqlite_", 7) == 0) continue;
    if (type == "table" && sqlite3_stricmp(name.c_str(), "case_data") == 0) hasData = true;
    else if (type == "table" && sqlite3_stricmp(name.c_str(), "case_extra") == 0) hasExtra = true;
    else hasOther = true;
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) return rc;
  bool dataColumns = false, extraColumns = false;
  if (hasData && (rc = HasColumns(db, "case_data", MRecordBase::kColumnNames, MRecordBase::kColumns,
                                  dataColumns)) != SQLITE_DONE)
    return rc;
  if (hasExtra && (rc = HasColumns(db, "case_extra", kExtraColumns, std::size(kExtraColumns), extraColumns)) !=
                      SQLITE_DONE)
    return rc;
  // A file without tables is a new store only when no other program has
  // marked it as its own (SQLite's application_id and user_version, which
  // a case store leaves 0).
  const bool noTables = !hasData && !hasExtra && !hasOther;
  bool marked = false;
  if (noTables) {
    for (const char* pragma : {"PRAGMA application_id", "PRAGMA user_version"}) {
      rc = sqlite3_prepare_v2(db, pragma, -1, &s, nullptr);
      if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW && sqlite3_column_int64(s, 0) != 0) marked = true;
      sqlite3_finalize(s);
      if (rc != SQLITE_ROW) return rc;
    }
  }
  if (noTables && !marked) shape = StoreShape::kEmpty;
  else if (hasData && dataColumns && hasExtra && extraColumns) shape = StoreShape::kStore;
  // The cases of a store that lost its extra table: it is made again.
  else if (hasData && dataColumns && !hasExtra) shape = StoreShape::kCasesOnly;
  else shape = StoreShape::kForeign;
  return SQLITE_DONE;
}

}  // namespace

void MRecordBase::SetOpenError(int rc, const std::string& detail) {
  reason_ = detail.empty() ? SqlReason(rc) : detail;
  switch (rc & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      ErrorText = kNotCaseStore;
      refused_ = kNotCaseStore;
      break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      ErrorText = kStoreBusy;
      break;
    default:
      // detail: the reason in Chinese (SqlMessage); the two above say it
      // already.
      ErrorText = WithReason(kOpenFailed, detail);
      break;
  }
}

// ---------------------------------------------------------------------------
// Opening and checking

bool MRecordBase::CreateTables(bool data, bool extra) {
  if (!Exec("BEGIN IMMEDIATE")) {
    ErrorText = WithReason(data ? kDataTableFailed : kExtraTableFailed, SqlMessage());
    return false;
  }
  const char* failure = nullptr;
  if (data && !Exec(kCreateData)) failure = kDataTableFailed;
  if (!failure && extra) {
    if (!Exec(kCreateExtra)) {
      failure = kExtraTableFailed;
    } else {
      sqlite3_stmt* s = nullptr;
      bool ok = sqlite3_prepare_v2(db_, kInsertExtra, -1, &s, nullptr) == SQLITE_OK;
      if (ok) {
        sqlite3_bind_int64(s, 1, PrimaryId);
        BindText(s, 2, Join(DefaultClassList()));
        BindText(s, 3, kCaseStoreType);
        ok = sqlite3_step(s) == SQLITE_DONE;
      }
      sqlite3_finalize(s);
      if (!ok) failure = kExtraRowFailed;
    }
  }
  if (!failure && !Exec("COMMIT")) failure = data ? kDataTableFailed : kExtraTableFailed;
  if (failure) {
    std::string detail = SqlMessage();
    Exec("ROLLBACK");
    ErrorText = std::string(failure) + "（" + detail + "）";
    return false;
  }
  return true;
}

int MRecordBase::OpenBase(const std::string& path, bool convert, const std::string& programDir) {
  replaced_.reset();  // the removal after a backup or restore, before the recovery looks
  Disconnect();
  readOnly_ = false;
  refused_.clear();
  reason_.clear();
  DbPath = path;
  ProgramDir = storefiles::WithSlash(programDir);
  PrimaryId = 0;
  ErrorText.clear();
  OpenNotice.clear();
  damaged_ = false;

  struct stat st;
  bool exists = stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    ErrorText = WithReason(kOpenFailed, SqlReason(SQLITE_CANTOPEN_ISDIR) + "：" + path);
    return -1;
  }
  bool dataTable = true;
  // Set once every page passed, before the first write into an existing
  // file; the common start writes nothing and reads only what is flat.
  bool checked = !exists;
  const bool startWrites = convert && StartHasWrites();
  if (!exists) {
    if (!Connect(true)) return -1;  // ErrorText says why
    if (!CreateTables(true, true)) {
      // Nothing of ours may stay behind: the file was made by this call.
      std::string why = ErrorText;
      Disconnect();
      unlink(path.c_str());
      unlink((path + "-journal").c_str());
      ErrorText = why;
      return -1;
    }
  } else {
    if (!Connect(false)) return -1;
    // The pages the opening reads and writes, before anything is written:
    // a damaged file stays as it is.
    std::string detail;
    int rc = OpeningCheckNoOpen(detail);
    if (rc != SQLITE_OK) {
      RefuseOpening(rc, detail);
      return -1;
    }
    // Decided from the schema as it is, before anything is made: a file
    // that is no case store (nor an empty one to make a store of) is
    // another program's, or ours damaged, and gets nothing added.
    StoreShape shape = StoreShape::kForeign;
    rc = ReadShape(db_, shape);
    if (rc != SQLITE_DONE || shape == StoreShape::kForeign) {
      // A damaged table list or header reads as other tables: the pages
      // say which it is.
      std::string found;
      if (rc == SQLITE_DONE && QuickCheckNoOpen(found) == SQLITE_CORRUPT) damaged_ = true;
      if (damaged_) ErrorText = refused_ = kStoreDamaged;
      else if (rc != SQLITE_DONE) SetOpenError(rc, SqlMessage());
      else ErrorText = refused_ = kForeignStore;
      Disconnect();
      return -1;
    }
    bool hasData = shape != StoreShape::kEmpty, hasExtra = shape == StoreShape::kStore;
    if ((!hasData || !hasExtra || startWrites) && !checked) {
      if (!CheckBeforeOpeningWrites()) return -1;
      checked = true;
    }
    // A missing table is made; when that fails the opening goes on and the
    // operations that need the table report it.
    if (!hasData || !hasExtra) {
      if (CreateTables(!hasData, !hasExtra)) {
        hasData = hasExtra = true;
      } else if (!hasExtra) {
        std::string why = ErrorText;
        Disconnect();
        ErrorText = why;
        return -1;
      }
    }
    dataTable = hasData;
  }

  // A case store whose own pages fail to read is damaged, not another
  // program's file.
  auto refuseDamaged = [&] {
    if (!damaged_) return false;
    Disconnect();
    ErrorText = kStoreDamaged;
    refused_ = kStoreDamaged;
    return true;
  };
  int id = ReadPrimaryIdNoOpen();
  if (id < 0) {
    if (refuseDamaged()) return -1;
    Disconnect();
    return -1;
  }
  PrimaryId = id;
  // A crash of an older program between its insert and its primaryId update
  // leaves primaryId below the highest id; the next add would collide.
  long long maxId = 0;
  if (dataTable) {
    if (!ReadMaxId(maxId)) {
      int rc = sqlite3_extended_errcode(db_);
      std::string detail = SqlMessage();
      if (refuseDamaged()) return -1;
      Disconnect();
      SetOpenError(rc, detail);
      return -1;
    }
    long long damaged = 0;
    if (CountDamagedRows(damaged) && damaged > 0) {
      char text[512];
      std::snprintf(text, sizeof text, kDamagedRows, damaged);
      OpenNotice = text;
    }
    // A damaged primaryId is written back too, from the stored rows.
    if (maxId > PrimaryId || primaryDamaged_) {
      // A primaryId out of step is also what a page of cases in the place
      // of case_extra's reads as: the write would go over those cases.
      if (!checked && !CheckBeforeOpeningWrites()) return -1;
      checked = true;
      PrimaryId = static_cast<int>(std::max<long long>(maxId, PrimaryId));
      if (sqlite3_stmt* s = Prepare(kSetPrimary, kSetPrimaryId)) {
        sqlite3_bind_int64(s, 1, PrimaryId);
        sqlite3_step(s);  // a read-only store keeps the old value; the next add writes it
        sqlite3_reset(s);
      }
    }
  }
  Disconnect();
  if (!convert) return 0;
  RecoverNotes();
  return ConvertOldData();
}

int MRecordBase::OpenSource(const std::string& path, const std::string& programDir) {
  Disconnect();
  readOnly_ = true;
  refused_.clear();
  reason_.clear();
  DbPath = path;
  ProgramDir = storefiles::WithSlash(programDir);
  PrimaryId = 0;
  ErrorText.clear();
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    ErrorText = kOpenFailed;
    return -1;
  }
  if (!Connect(false, true)) return -1;
  // Only a whole case store is a source: one without its case table, or
  // with tables of another shape, would bring back or add nothing sound.
  StoreShape shape = StoreShape::kForeign;
  int rc = ReadShape(db_, shape);
  if (rc != SQLITE_DONE || shape != StoreShape::kStore) {
    if (rc != SQLITE_DONE) SetOpenError(rc, SqlMessage());
    else ErrorText = refused_ = kForeignStore;
    Disconnect();
    return -1;
  }
  int id = ReadPrimaryIdNoOpen();
  if (id < 0) {
    reason_ = SqlMessage();
    // No failed statement: the table holds no row.
    if (reason_.empty()) reason_ = kExtraEmpty;
  }
  long long maxId = 0;
  if (id >= 0 && !ReadMaxId(maxId)) {
    SetOpenError(sqlite3_extended_errcode(db_), SqlMessage());
    id = -1;
  }
  Disconnect();
  if (id < 0) return -1;
  PrimaryId = static_cast<int>(std::max<long long>(id, maxId));
  return 0;
}

void MRecordBase::RefuseOpening(int rc, const std::string& detail) {
  Disconnect();
  if (rc == SQLITE_CORRUPT) {
    ErrorText = kStoreDamaged;
    refused_ = kStoreDamaged;
  } else {
    SetOpenError(rc, detail);
  }
}

bool MRecordBase::CheckBeforeOpeningWrites() {
  std::string detail;
  const int rc = QuickCheckNoOpen(detail);
  if (rc == SQLITE_OK) return true;
  RefuseOpening(rc, detail);
  return false;
}

bool MRecordBase::StartHasWrites() const {
  for (const std::string& note : NotePaths())
    if (storefiles::Exists(note)) return true;
  if (storefiles::Exists(ClearNote()) || storefiles::Exists(RebuildNote()) || !KeptBackupNotes().empty())
    return true;
  // The old case file, or one whose conversion was cut short.
  const std::string dat = ProgramDir + "dat/";
  const std::string old = std::string(DbBaseName) + ".dat";
  if (storefiles::Exists(dat + old)) return true;
  return !storefiles::ListFilesNamed(dat, [&](const std::string& n) { return n.compare(0, old.size() + 1, old + ".") == 0; })
              .empty();
}

bool MRecordBase::CountDamagedRows(long long& count) {
  sqlite3_stmt* s = nullptr;
  bool ok = sqlite3_prepare_v2(db_, kCountDamaged, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW;
  count = ok ? sqlite3_column_int64(s, 0) : 0;
  sqlite3_finalize(s);
  return ok;
}

// SQLITE_OK when every page passes, SQLITE_CORRUPT when one does not (detail
// the first finding), or the code of the failure that kept the check from
// running (detail SQLite's message). table: only the pages of that table.
int MRecordBase::QuickCheckNoOpen(std::string& detail, const char* table) {
  sqlite3_stmt* s = nullptr;
  const std::string sql = std::string("PRAGMA quick_check(") + (table ? table : "1") + ")";
  int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    detail = std::string(ColumnText(s, 0));
    rc = detail == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
    // A page the check could not read ("... error code=266") is a failed
    // read of the disk, not a damaged file.
    const size_t at = detail.find("error code=");
    if (rc == SQLITE_CORRUPT && at != std::string::npos) {
      const int code = std::atoi(detail.c_str() + at + 11);
      if ((code & 0xFF) != SQLITE_CORRUPT && code != 0) {
        rc = code;
        detail = SqlReason(code);
      }
    }
  } else {
    detail = SqlMessage();
    if (rc == SQLITE_DONE) rc = SQLITE_CORRUPT;
  }
  sqlite3_finalize(s);
  return rc;
}

// The opening reads the table list and case_extra and writes nothing else:
// their pages are checked, and the file's length, which a copy cut short
// leaves at no whole number of pages (SQLite itself refuses a file shorter
// than its header says). The case rows are checked by the operations that
// copy them (CheckPages); a read of a damaged row fails and says so. A
// check of every page would read the whole file at every start.
int MRecordBase::OpeningCheckNoOpen(std::string& detail) {
  int rc = QuickCheckNoOpen(detail, "sqlite_schema");
  if (rc != SQLITE_OK) return rc;
  // Read after the check, which rolled a hot journal back first.
  sqlite3_stmt* s = nullptr;
  long long pageSize = 0;
  if (sqlite3_prepare_v2(db_, "PRAGMA page_size", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    pageSize = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  struct stat st;
  if (pageSize > 0 && stat(DbPath.c_str(), &st) == 0 && st.st_size % pageSize != 0) {
    detail = "file length " + std::to_string(st.st_size) + " is no whole number of pages";
    return SQLITE_CORRUPT;
  }
  bool extra = false;
  if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'case_extra'", -1, &s,
                         nullptr) == SQLITE_OK)
    extra = sqlite3_step(s) == SQLITE_ROW;
  sqlite3_finalize(s);
  return extra ? QuickCheckNoOpen(detail, "case_extra") : SQLITE_OK;
}

bool MRecordBase::CheckPages(bool* damaged) {
  if (damaged) *damaged = false;
  if (!Connect(false)) return false;
  std::string detail;
  int rc = QuickCheckNoOpen(detail);
  Disconnect();
  if (rc == SQLITE_OK) return true;
  const int code = rc & 0xFF;
  const bool bad = code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_FORMAT;
  if (damaged) *damaged = bad;
  if (bad) damaged_ = true;
  if (rc == SQLITE_CORRUPT) {
    ErrorText = kFileDamaged;
    reason_ = SqlReason(rc);
  } else {
    SetOpenError(rc, detail);
  }
  return false;
}

std::string MRecordBase::RebuildNote() const { return DbPath + ".rebuild"; }

bool MRecordBase::RebuildRemarkFiles() {
  int last = ReadPrimaryId();
  if (last < 0) return false;
  // Kept until every case was looked at and every missing file written: a
  // rebuild cut short, or one that could not write a file, is run again by
  // the next start.
  const std::string note = RebuildNote();
  storefiles::NoteBegin(note, "rebuild");
  const bool hadFolder = storefiles::IsDir(RemarkFolder());
  storefiles::MakeDir(RemarkFolder());
  if (!OpenDb()) return false;
  const bool reading = BeginReadTransaction();
  TRecordData rec;
  std::string path;
  std::string why;  // the first failure
  int unwritten = 0;
  bool wrote = false;
  std::vector<int> ids;
  if (!ReadCaseIds(ids)) why = ErrorText;  // the stored rows, not every id up to the last
  auto write = [&](bool exclusive) {
    std::string error;
    if (WriteRemarkText(path, rec.remarkText, exclusive, &error)) {
      wrote = true;
    } else {
      if (unwritten++ == 0 && why.empty()) why = error;
    }
  };
  for (int id : ids) {
    ErrorText.clear();
    if (!GetRecordNoOpen(id, rec)) {
      if (!ErrorText.empty() && why.empty()) why = ErrorText;
      continue;
    }
    if (!RemarkPath(rec.remarkFile, path)) continue;
    if (!storefiles::Exists(path)) {
      write(true);
    } else if (storefiles::IsFile(path) && !RemarkFileHolds(path, rec.remarkText)) {
      // An empty or unreadable file beside a stored text: the text wins.
      write(false);
    }
  }
  if (reading) CommitTransaction();
  CloseDb();
  // Each file written is synced by its write; their names (and the folder's
  // own, when it was made here) must reach the disk before the note goes,
  // or a power cut after a later sync of the note's folder would leave the
  // cases without their files and no note to write them again.
  if (why.empty() && ((wrote && !storefiles::SyncFolder(RemarkFolder())) ||
                      (!hadFolder && !storefiles::SyncFolder(ProgramDir))))
    why = WithReason(kRemarkSyncFailed, 0, errno);
  if (!why.empty()) {
    ErrorText = why;
    if (unwritten > 0) ErrorText += "；共有 " + std::to_string(unwritten) + " 个案例的评语文件没有写入";
    ErrorText += "。下次启动时会再写入。";
    return false;
  }
  storefiles::NoteEnd(note);
  return true;
}
