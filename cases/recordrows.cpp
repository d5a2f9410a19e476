// The rows of the case store and the transactions around them: connections
// and brackets, adding, changing, deleting and reading cases, the id lists,
// the store-wide row of case_extra, and the column texts of a record.
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <limits>

#include "cases/recordbase.h"
#include "cases/recordsql.h"
#include "common/cleantext.h"
#include "platform/fileutil.h"
#include "platform/gbk.h"

using namespace recordsql;

namespace {

// Texts the user sees.
constexpr const char kBeginFailed[] = "无法开始写入数据库！";
constexpr const char kCommitFailed[] = "无法把改动写入数据库！";
constexpr const char kPrimaryIdFailed[] = "无法更新主键id！";
constexpr const char kClassListFailed[] = "无法更新案例类别！";
constexpr const char kClassListMissing[] = "无法读取案例类别！";
constexpr const char kPrimaryIdUnreadable[] = "无法读取额外表的主键id！";

// Defaults of the columns read back.
constexpr const char kDefaultClass[] = "临时保存";
constexpr const char kDefaultMatter[] = "要问的事情。";
constexpr const char kDefaultRemark[] = "输入自己的评语：";

constexpr const char kInsertCase[] =
    "INSERT INTO case_data (id, name, sex, className, dateY, dateNum, dateStyle, addrInd, "
    "addrName, addrNum, remarkFile, tag1, tag2, selPanel, event, juMode, remarkText) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)";
constexpr const char kUpdateCase[] =
    "UPDATE case_data SET name = ?2, sex = ?3, className = ?4, dateY = ?5, dateNum = ?6, "
    "dateStyle = ?7, addrInd = ?8, addrName = ?9, addrNum = ?10, remarkFile = ?11, tag1 = ?12, "
    "tag2 = ?13, selPanel = ?14, event = ?15, juMode = ?16, remarkText = ?17 WHERE id = ?1";
constexpr const char kSelectCase[] = "SELECT * FROM case_data WHERE id = ?1";
constexpr const char kDeleteCase[] = "DELETE FROM case_data WHERE id = ?1";
constexpr const char kSelectPrimaryId[] = "SELECT primaryId FROM case_extra LIMIT 1";
// Only ids in 1..kMaxCaseId are cases; others are damaged rows.
constexpr const char kSelectMaxId[] = "SELECT MAX(id) FROM case_data WHERE id BETWEEN 1 AND 2147483646";
static_assert(kMaxCaseId == 2147483646, "the SQL texts above spell the highest id out");

// A whole text as a decimal integer in [lo, hi]: an optional '-' and digits,
// nothing else (no blanks, no '+'); C locale by construction.
bool ParseInt(std::string_view s, long long lo, long long hi, long long& v) {
  size_t i = 0;
  bool neg = false;
  if (!s.empty() && s[0] == '-') {
    neg = true;
    i = 1;
  }
  if (i >= s.size() || s.size() - i > 12) return false;
  long long x = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    x = x * 10 + (s[i] - '0');
  }
  if (neg) x = -x;
  if (x < lo || x > hi) return false;
  v = x;
  return true;
}

template <class T>
T IntOr(std::string_view s, T def) {
  long long v;
  if (!ParseInt(s, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v)) return def;
  return static_cast<T>(v);
}

float FloatOr(std::string_view s, float def) {
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v) ||
      std::fabs(v) > std::numeric_limits<float>::max())
    return def;
  return static_cast<float>(v);
}

std::string Fixed6(float f) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(f), std::chars_format::fixed, 6);
  return ec == std::errc() ? std::string(buf, p) : std::string("0.000000");
}

// A stored text as UTF-8: bytes that are not UTF-8 become U+FFFD each, so a
// damaged byte costs one character, not the whole text.
std::string Utf8Text(std::string_view s) {
  if (IsValidUtf8(s)) return std::string(s);
  std::string out;
  size_t i = 0;
  while (i < s.size()) Utf8Append(out, Utf8Next(s, i));
  return out;
}

// Utf8Text into a text or field already there, without a copy between
// when the stored text is UTF-8 (a case's texts nearly always are): a
// reading of every case keeps the fields' room from one case to the next.
void SetUtf8(std::string& out, std::string_view s) {
  if (IsValidUtf8(s)) out.assign(s);
  else out = Utf8Text(s);
}
template <size_t N>
void SetUtf8(FixedText<N>& out, std::string_view s) {
  if (IsValidUtf8(s)) out = s;
  else out = Utf8Text(s);
}

// The class list joined for case_extra. A blank name is left out: joined,
// it would leave two separators in a row or one at the start, and the list
// would no longer split into its names.
std::string JoinClasses(const std::vector<std::string>& list) {
  std::vector<std::string> names;
  for (const std::string& n : list)
    if (!IsBlankText(n)) names.push_back(n);
  return Join(names);
}

// Splits a stored class list at every separator and drops blank pieces, so a
// list damaged by a blank name still reads back as its real names.
void SplitClasses(std::string_view text, std::vector<std::string>& list) {
  list.clear();
  const char sep = DataSeparator[0];
  while (!text.empty()) {
    size_t p = text.find(sep);
    std::string_view name = text.substr(0, p);
    if (!IsBlankText(name)) list.emplace_back(name);
    if (p == std::string_view::npos) break;
    text.remove_prefix(p + 1);
  }
}

// Binds the 17 values of a record; parameter 1 is the id given.
void BindRecord(sqlite3_stmt* s, long long id, const TRecordData& rec) {
  MRecordBase::Columns cols = MRecordBase::RecordToColumns(rec);
  for (int c = 0; c < MRecordBase::kColumns; ++c) {
    if (c == 0) sqlite3_bind_int64(s, 1, id);
    else if (c == 2) sqlite3_bind_int64(s, 3, 1);
    else if (c == 4) sqlite3_bind_int64(s, 5, rec.year);
    else BindText(s, c + 1, cols[static_cast<size_t>(c)]);
  }
}

}  // namespace

namespace recordsql {

std::string_view ColumnText(sqlite3_stmt* s, int col) {
  const unsigned char* t = sqlite3_column_text(s, col);
  if (!t) return {};
  return std::string_view(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, col)));
}

void BindText(sqlite3_stmt* s, int i, std::string_view t) {
  sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

std::string Join(const std::vector<std::string>& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += DataSeparator;
    out += list[i];
  }
  return out;
}

}  // namespace recordsql

const char* const MRecordBase::kColumnNames[kColumns] = {
    "id",      "name",       "sex",  "className", "dateY",    "dateNum", "dateStyle", "addrInd", "addrName",
    "addrNum", "remarkFile", "tag1", "tag2",      "selPanel", "event",   "juMode",    "remarkText"};

const std::vector<std::string>& DefaultClassList() {
  static const std::vector<std::string> list = {"经营求财", "事业工作", "股票证券", "出行", "疾病",
                                                "开业",     "住宅",     "婚姻",     "考学", "考公",
                                                "购物",     "天气",     "博彩",     "风水", "临时保存"};
  return list;
}

MRecordBase::MRecordBase() = default;

MRecordBase::~MRecordBase() {
  depth_ = 1;
  CloseDb();
}

// ---------------------------------------------------------------------------
// Connections

bool MRecordBase::Connect(bool create, bool readOnly) {
  if (db_) {
    ++depth_;
    return true;
  }
  connectReason_.clear();
  if (!refused_.empty()) {
    ErrorText = refused_;
    return false;
  }
  if (DbPath.empty()) {
    ErrorText = kOpenFailed;
    return false;
  }
  // A connection is used by one thread only (each thread opens its own).
  readOnly = readOnly || readOnly_;
  int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  if (create && !readOnly) flags |= SQLITE_OPEN_CREATE;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(DbPath.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    connectReason_ = db ? OpenReason(sqlite3_extended_errcode(db), sqlite3_system_errno(db), DbPath,
                                     (flags & SQLITE_OPEN_CREATE) != 0)
                        : SqlReason(rc);
    reason_ = connectReason_;
    ErrorText = WithReason(kOpenFailed, connectReason_);
    sqlite3_close(db);
    return false;
  }
  sqlite3_extended_result_codes(db, 1);
  if (!readOnly) sqlite3_set_authorizer(db, &MRecordBase::Authorize, this);
  if (busyPump_) sqlite3_busy_handler(db, &MRecordBase::BusyWait, this);
  else sqlite3_busy_timeout(db, busyMs_);
  // The store's schema is never trusted to run functions with side effects,
  // and nothing may write the schema behind SQLite's back.
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  // A commit ends by removing the rollback journal; at FULL that removal
  // may still be lost in a power cut, which brings the journal back and
  // rolls the commit back at the next start. EXTRA syncs the folder too.
  if (!readOnly) sqlite3_exec(db, "PRAGMA synchronous = EXTRA", nullptr, nullptr, nullptr);
  db_ = db;
  depth_ = 1;
  return true;
}

void MRecordBase::Disconnect() {
  if (!db_) return;
  if (--depth_ > 0) return;
  for (sqlite3_stmt*& s : stmts_) {
    sqlite3_finalize(s);
    s = nullptr;
  }
  // A transaction left open by a failure is rolled back by the close.
  sqlite3_close_v2(db_);
  db_ = nullptr;
  depth_ = 0;
  columnSql_.fill(std::string());
  fieldsMask_ = 0;
  if (waited_) {
    waited_ = false;
    if (busyPump_) busyPump_(false);
  }
}

int MRecordBase::BusyWait(void* self, int count) {
  auto* store = static_cast<MRecordBase*>(self);
  const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
  if (count == 0) store->waitStartMs_ = now;
  const long long left = store->busyMs_ - (now - store->waitStartMs_);
  if (left <= 0) return 0;  // SQLITE_BUSY goes back to the statement
  store->waited_ = true;
  store->busyPump_(true);
  // 20 ms between pumps: the window repaints often enough to look alive.
  sqlite3_sleep(static_cast<int>(std::min<long long>(left, 20)));
  return 1;
}

bool MRecordBase::OpenDb() { return Connect(false); }

void MRecordBase::CloseDb() { Disconnect(); }

bool MRecordBase::BeginTransaction() {
  txPrimaryId_ = PrimaryId;
  if (db_ && Exec("BEGIN IMMEDIATE")) return true;
  ErrorText = db_ ? WithReason(kBeginFailed, SqlMessage()) : std::string(kOpenFailed);
  return false;
}

bool MRecordBase::CommitTransaction() {
  if (db_ && Exec("COMMIT")) return true;
  ErrorText = db_ ? WithReason(kCommitFailed, SqlMessage()) : std::string(kOpenFailed);
  if (db_) Exec("ROLLBACK");
  PrimaryId = txPrimaryId_;
  return false;
}

bool MRecordBase::BeginReadTransaction() {
  txPrimaryId_ = PrimaryId;
  if (db_ && Exec("BEGIN DEFERRED")) return true;
  ErrorText = db_ ? WithReason(kBeginFailed, SqlMessage()) : std::string(kOpenFailed);
  return false;
}

void MRecordBase::RollbackTransaction() {
  if (db_) Exec("ROLLBACK");
  PrimaryId = txPrimaryId_;  // the ids handed out inside were never stored
}

sqlite3_stmt* MRecordBase::Prepare(int slot, const char* sql) {
  sqlite3_stmt*& s = stmts_[static_cast<size_t>(slot)];
  if (s) {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return s;
  }
  if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    s = nullptr;
  }
  return s;
}

bool MRecordBase::Exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string MRecordBase::SqlMessage() const {
  if (!db_) return connectReason_;
  const int rc = sqlite3_extended_errcode(db_);
  const int code = rc & 0xFF;
  if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) damaged_ = true;
  // The store's own file says what follows for the user; a source store
  // (OpenSource) is named by the operation that reads it.
  if (damaged_ && !readOnly_ && (code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_AUTH))
    return kDamagedReason;
  return SqlReason(rc, sqlite3_system_errno(db_));
}

int MRecordBase::Authorize(void* self, int action, const char*, const char*, const char* dbName, const char*) {
  if (!static_cast<const MRecordBase*>(self)->damaged_) return SQLITE_OK;
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
    case SQLITE_PRAGMA:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
      return SQLITE_OK;
    default:
      // A temporary table lies in no page of the file.
      return dbName && std::string_view(dbName) == "temp" ? SQLITE_OK : SQLITE_DENY;
  }
}

bool MRecordBase::RefuseDamaged(const char* text) {
  if (!damaged_) return false;
  ErrorText = WithReason(text, kDamagedReason);
  return true;
}

void MRecordBase::FailText(const char* text) {
  ErrorText = refused_.empty() ? WithReason(text, connectReason_) : refused_;
}

bool MRecordBase::ReadIdColumn(const std::string& sql, std::vector<long long>& ids) {
  ids.clear();
  if (!Connect(false)) return false;
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      // A table without the primary key may repeat an id, or hold one that
      // is no integer; each case is read once, by its whole-number id.
      if (sqlite3_column_type(s, 0) != SQLITE_INTEGER) continue;
      const long long id = sqlite3_column_int64(s, 0);
      if (ids.empty() || ids.back() != id) ids.push_back(id);
    }
  }
  bool ok = rc == SQLITE_DONE;
  if (!ok) {
    ErrorText = SqlMessage();
    ids.clear();
  }
  sqlite3_finalize(s);
  Disconnect();
  return ok;
}

bool MRecordBase::ReadCaseIds(std::vector<int>& ids, bool newestFirst, int limit) {
  ids.clear();
  std::string sql = "SELECT id FROM case_data WHERE id BETWEEN 1 AND 2147483646 ORDER BY id";
  if (newestFirst) sql += " DESC";
  if (limit > 0) sql += " LIMIT " + std::to_string(limit);
  std::vector<long long> read;
  if (!ReadIdColumn(sql, read)) return false;
  ids.reserve(read.size());
  for (long long id : read) ids.push_back(static_cast<int>(id));
  return true;
}

bool MRecordBase::ReadDamagedIds(std::vector<long long>& ids) {
  return ReadIdColumn(
      "SELECT id FROM case_data WHERE typeof(id) = 'integer' AND "
      "NOT (id BETWEEN 1 AND 2147483646) ORDER BY id",
      ids);
}

bool MRecordBase::ReadMaxId(long long& maxId) {
  sqlite3_stmt* s = Prepare(kMax, kSelectMaxId);
  if (!s) return false;
  int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW) {
    sqlite3_reset(s);
    return false;
  }
  maxId = sqlite3_column_type(s, 0) == SQLITE_NULL ? 0 : sqlite3_column_int64(s, 0);
  sqlite3_reset(s);
  return true;
}

int MRecordBase::ReadPrimaryIdNoOpen() {
  sqlite3_stmt* s = Prepare(kPrimary, kSelectPrimaryId);
  if (!s) {
    ErrorText = WithReason(kPrimaryIdUnreadable, SqlMessage());
    return -1;
  }
  int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    ErrorText = WithReason(kPrimaryIdUnreadable, SqlMessage());
    sqlite3_reset(s);
    return -1;
  }
  if (rc == SQLITE_DONE) {
    sqlite3_reset(s);
    ErrorText = kPrimaryIdUnreadable;
    return -1;
  }
  long long v = -1;
  const bool number = sqlite3_column_type(s, 0) == SQLITE_INTEGER
                          ? (v = sqlite3_column_int64(s, 0), true)
                          : ParseInt(ColumnText(s, 0), LLONG_MIN, LLONG_MAX, v);
  sqlite3_reset(s);
  // A damaged value (NULL, a text or a real number that is no whole
  // decimal number, or one outside 0..kMaxCaseId) counts as none: the
  // highest stored id takes its place (OpenBase writes it back, as does the
  // next add).
  primaryDamaged_ = !number || v < 0 || v > kMaxCaseId;
  return primaryDamaged_ ? 0 : static_cast<int>(v);
}

int MRecordBase::ReadPrimaryId() {
  if (!Connect(false)) return -1;
  int v = ReadPrimaryIdNoOpen();
  Disconnect();
  return v;
}

bool MRecordBase::TableExists(const std::string& name) {
  if (!Connect(false)) return false;
  sqlite3_stmt* s = nullptr;
  bool found = false;
  if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &s,
                         nullptr) == SQLITE_OK) {
    BindText(s, 1, name);
    int rc = sqlite3_step(s);
    found = rc == SQLITE_ROW;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ErrorText = SqlMessage();
  } else {
    ErrorText = SqlMessage();
  }
  sqlite3_finalize(s);
  Disconnect();
  return found;
}

// ---------------------------------------------------------------------------
// Cases

int MRecordBase::AddRecord(TRecordData& rec) {
  if (!Connect(false)) {
    rec.id = PrimaryId + 1;
    FailText(kAddFailed);
    return -1;
  }
  int id = AddRecordNoOpen(rec);
  Disconnect();
  return id;
}

int MRecordBase::AddRecordNoOpen(TRecordData& rec) {
  rec.id = PrimaryId + 1;
  // A statement prepared before the damage was met would still write.
  if (RefuseDamaged(kAddFailed)) return -1;
  if (!db_) {
    ErrorText = kAddFailed;
    return -1;
  }
  // Inside a caller's transaction a savepoint keeps this add all-or-nothing.
  const bool nested = sqlite3_get_autocommit(db_) == 0;
  if (!Exec(nested ? "SAVEPOINT add_case" : "BEGIN IMMEDIATE")) {
    ErrorText = WithReason(kAddFailed, SqlMessage());
    return -1;
  }
  auto fail = [&](const char* text, bool withReason = true) {
    const std::string why = withReason ? SqlMessage() : std::string();
    if (nested) Exec("ROLLBACK TO add_case; RELEASE add_case");
    else Exec("ROLLBACK");
    ErrorText = WithReason(text, why);
    return -1;
  };
  const int next = NextIdNoOpen();
  if (next == 0) return fail(kIdsUsedUp, false);
  if (next < 0) return fail(kAddFailed);
  rec.id = next;

  sqlite3_stmt* s = Prepare(kInsert, kInsertCase);
  if (!s) return fail(kAddFailed);
  BindRecord(s, next, rec);
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) return fail(kAddFailed);

  s = Prepare(kSetPrimary, kSetPrimaryId);
  if (!s) return fail(kPrimaryIdFailed);
  sqlite3_bind_int64(s, 1, next);
  rc = sqlite3_step(s);
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) return fail(kPrimaryIdFailed);

  if (!Exec(nested ? "RELEASE add_case" : "COMMIT")) return fail(kAddFailed);
  PrimaryId = rec.id;
  return rec.id;
}

// The id after every id handed out: another connection may have added
// cases since this object last looked. 0 when that would pass kMaxCaseId,
// -1 when the store cannot be read.
int MRecordBase::NextIdNoOpen() {
  const int stored = ReadPrimaryIdNoOpen();
  if (stored < 0) return -1;
  long long maxId = 0;
  if (!ReadMaxId(maxId)) return -1;
  const long long next = std::max({static_cast<long long>(PrimaryId), static_cast<long long>(stored), maxId}) + 1;
  return next > kMaxCaseId ? 0 : static_cast<int>(next);
}

bool MRecordBase::ModifyRecord(int id, const TRecordData& rec) {
  if (!Connect(false)) {
    FailText(kModifyFailed);
    return false;
  }
  bool ok = ModifyRecordNoOpen(id, rec);
  Disconnect();
  return ok;
}

bool MRecordBase::ModifyRecordNoOpen(int id, const TRecordData& rec) {
  if (RefuseDamaged(kModifyFailed)) return false;
  sqlite3_stmt* s = db_ ? Prepare(kUpdate, kUpdateCase) : nullptr;
  if (!s) {
    ErrorText = WithReason(kModifyFailed, SqlMessage());
    return false;
  }
  BindRecord(s, id, rec);
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) {
    ErrorText = WithReason(kModifyFailed, SqlMessage());
    return false;
  }
  return true;
}

bool MRecordBase::DeleteRecord(int id) {
  if (!Connect(false)) {
    FailText(kDeleteFailed);
    return false;
  }
  bool ok = DeleteRecordNoOpen(id);
  Disconnect();
  return ok;
}

bool MRecordBase::DeleteRecordNoOpen(int id) {
  if (RefuseDamaged(kDeleteFailed)) return false;
  sqlite3_stmt* s = db_ ? Prepare(kDelete, kDeleteCase) : nullptr;
  if (!s) {
    ErrorText = WithReason(kDeleteFailed, SqlMessage());
    return false;
  }
  sqlite3_bind_int64(s, 1, id);
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) {
    ErrorText = WithReason(kDeleteFailed, SqlMessage());
    return false;
  }
  return true;
}

bool MRecordBase::GetRecord(int id, TRecordData& rec) {
  if (!Connect(false)) return false;
  bool ok = GetRecordNoOpen(id, rec);
  Disconnect();
  return ok;
}

bool MRecordBase::GetRecordNoOpen(int id, TRecordData& rec) { return GetRowNoOpen(id, rec); }

bool MRecordBase::GetRowNoOpen(long long id, TRecordData& rec) {
  sqlite3_stmt* s = nullptr;
  if (db_) {
    const bool fresh = stmts_[kGet] == nullptr;
    s = Prepare(kGet, kSelectCase);
    // By column name: a store whose table has its columns in another order,
    // or lacks some, still reads (a missing column reads as an empty text).
    if (s && fresh) {
      getColumns_.fill(-1);
      int n = sqlite3_column_count(s);
      for (int i = 0; i < n; ++i) {
        const char* name = sqlite3_column_name(s, i);
        for (int c = 0; name && c < kColumns; ++c)
          if (std::string_view(name) == kColumnNames[c] && getColumns_[static_cast<size_t>(c)] < 0)
            getColumns_[static_cast<size_t>(c)] = i;
      }
    }
  }
  if (!s) {
    ErrorText = db_ ? SqlMessage() : std::string(kOpenFailed);
    return false;
  }
  sqlite3_bind_int64(s, 1, id);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_DONE) {
    sqlite3_reset(s);
    return false;
  }
  if (rc != SQLITE_ROW) {
    ErrorText = SqlMessage();
    sqlite3_reset(s);
    return false;
  }
  std::array<std::string_view, kColumns> cols{};
  for (int c = 0; c < kColumns; ++c) {
    int i = getColumns_[static_cast<size_t>(c)];
    if (i >= 0) cols[static_cast<size_t>(c)] = ColumnText(s, i);
  }
  ColumnsToRecord(cols, rec);
  sqlite3_reset(s);
  return true;
}

// ---------------------------------------------------------------------------
// Some columns of many cases

static_assert(kSlots <= 8, "one statement slot per recordsql::Slot");

bool MRecordBase::ReadColumnSql() {
  if (!columnSql_[0].empty()) return true;
  if (!db_) {
    ErrorText = kOpenFailed;
    return false;
  }
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT * FROM case_data LIMIT 0", -1, &s, nullptr) != SQLITE_OK) {
    ErrorText = SqlMessage();
    sqlite3_finalize(s);
    return false;
  }
  // The same pairing of names as GetRowNoOpen's: exact names, the first
  // column of a name.
  std::array<int, kColumns> at;
  at.fill(-1);
  const int n = sqlite3_column_count(s);
  for (int i = 0; i < n; ++i) {
    const char* name = sqlite3_column_name(s, i);
    for (int c = 0; name && c < kColumns; ++c)
      if (std::string_view(name) == kColumnNames[c] && at[static_cast<size_t>(c)] < 0) at[static_cast<size_t>(c)] = i;
  }
  for (int c = 0; c < kColumns; ++c) {
    std::string& sql = columnSql_[static_cast<size_t>(c)];
    if (at[static_cast<size_t>(c)] < 0) {
      sql = "NULL";
      continue;
    }
    sql = "\"";
    for (const char* p = kColumnNames[c]; *p; ++p) sql += *p;
    sql += '"';
  }
  sqlite3_finalize(s);
  return true;
}

std::string MRecordBase::ColumnSql(int c) {
  if (c < 0 || c >= kColumns || !ReadColumnSql()) return std::string();
  return columnSql_[static_cast<size_t>(c)];
}

// The id, then the columns of mask in column order.
std::string MRecordBase::FieldsSql(ColumnMask mask) {
  std::string sql = "id";
  for (int c = 1; c < kColumns; ++c)
    if (mask & ColumnBit(c)) sql += ", " + columnSql_[static_cast<size_t>(c)];
  return sql;
}

void MRecordBase::RowToRecord(sqlite3_stmt* s, ColumnMask mask, TRecordData& rec, bool onlyMask) {
  // id and dateY are stored as integers: their decimal texts are written
  // here, not turned into texts kept by SQLite with each row.
  auto integerText = [s](int col, char (&buf)[24]) {
    if (sqlite3_column_type(s, col) != SQLITE_INTEGER) return ColumnText(s, col);
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, sqlite3_column_int64(s, col));
    return std::string_view(buf, static_cast<size_t>(end - buf));
  };
  char idText[24], yearText[24];
  std::array<std::string_view, kColumns> cols{};
  cols[0] = integerText(0, idText);
  int i = 1;
  for (int c = 1; c < kColumns; ++c) {
    if (!(mask & ColumnBit(c))) continue;
    cols[static_cast<size_t>(c)] = c == 4 ? integerText(i, yearText) : ColumnText(s, i);
    ++i;
  }
  if (onlyMask) ColumnsToRecord(cols, rec, mask | ColumnBit(0));
  else ColumnsToRecord(cols, rec);
}

bool MRecordBase::GetFieldsNoOpen(int id, ColumnMask mask, TRecordData& rec) {
  if (!ReadColumnSql()) return false;
  sqlite3_stmt*& cached = stmts_[kFields];
  if (cached && fieldsMask_ != mask) {
    sqlite3_finalize(cached);
    cached = nullptr;
  }
  sqlite3_stmt* s = cached ? Prepare(kFields, nullptr)
                           : Prepare(kFields, ("SELECT " + FieldsSql(mask) + " FROM case_data WHERE id = ?1").c_str());
  if (!s) {
    ErrorText = SqlMessage();
    return false;
  }
  fieldsMask_ = mask;
  sqlite3_bind_int64(s, 1, id);
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) RowToRecord(s, mask, rec);
  else if (rc != SQLITE_DONE) ErrorText = SqlMessage();
  sqlite3_reset(s);
  return rc == SQLITE_ROW;
}

bool MRecordBase::ScanCasesNoOpen(ColumnMask mask, const std::string& where,
                                  const std::function<void(sqlite3_stmt*)>& bind,
                                  const std::function<bool(int id, const TRecordData& rec)>& each,
                                  bool newestFirst) {
  if (!ReadColumnSql()) return false;
  // The rows ReadCaseIds gives ids of, in its order.
  std::string sql = "SELECT " + FieldsSql(mask) +
                    " FROM case_data WHERE typeof(id) = 'integer' AND id BETWEEN 1 AND 2147483646";
  if (!where.empty()) sql += " AND (" + where + ")";
  sql += newestFirst ? " ORDER BY id DESC" : " ORDER BY id";
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    ErrorText = SqlMessage();
    sqlite3_finalize(s);
    return false;
  }
  if (bind) bind(s);
  // The fields of the columns not read are an empty text's, set once; each
  // row then sets the fields of the columns read (a scan of every case
  // decodes a few columns, not all of them, each time).
  TRecordData rec;
  ColumnsToRecord({}, rec);
  long long last = 0;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const long long id = sqlite3_column_int64(s, 0);
    if (id == last) continue;  // a table without its primary key may repeat an id
    last = id;
    RowToRecord(s, mask, rec, true);
    if (!each(static_cast<int>(id), rec)) break;
  }
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) ErrorText = SqlMessage();
  sqlite3_finalize(s);
  return rc == SQLITE_DONE;
}

// ---------------------------------------------------------------------------
// Store-wide data

bool MRecordBase::GetClassList(std::vector<std::string>& list) {
  if (!Connect(false)) return false;
  sqlite3_stmt* s = nullptr;
  bool ok = false;
  if (sqlite3_prepare_v2(db_, "SELECT className FROM case_extra LIMIT 1", -1, &s, nullptr) == SQLITE_OK) {
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      SplitClasses(Utf8Text(ColumnText(s, 0)), list);
      ok = true;
    } else if (rc == SQLITE_DONE) {
      ErrorText = kClassListMissing;
    } else {
      ErrorText = WithReason(kClassListMissing, SqlMessage());
    }
  } else {
    ErrorText = WithReason(kClassListMissing, SqlMessage());
  }
  sqlite3_finalize(s);
  Disconnect();
  return ok;
}

bool MRecordBase::SetClassList(const std::vector<std::string>& list) {
  if (RefuseDamaged(kClassListFailed)) return false;
  if (!Connect(false)) {
    FailText(kClassListFailed);
    return false;
  }
  sqlite3_stmt* s = nullptr;
  bool ok = false;
  if (sqlite3_prepare_v2(db_, "UPDATE case_extra SET className = ?1", -1, &s, nullptr) == SQLITE_OK) {
    BindText(s, 1, JoinClasses(list));
    ok = sqlite3_step(s) == SQLITE_DONE;
  }
  if (!ok) ErrorText = WithReason(kClassListFailed, SqlMessage());
  sqlite3_finalize(s);
  Disconnect();
  return ok;
}

bool MRecordBase::CheckBaseType(std::string_view type) {
  if (!Connect(false)) return false;
  sqlite3_stmt* s = nullptr;
  bool ok = false;
  if (sqlite3_prepare_v2(db_, "SELECT baseType FROM case_extra LIMIT 1", -1, &s, nullptr) == SQLITE_OK) {
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) ok = ColumnText(s, 0) == type;
    else if (rc != SQLITE_DONE) ErrorText = SqlMessage();
  } else {
    ErrorText = SqlMessage();
  }
  sqlite3_finalize(s);
  Disconnect();
  return ok;
}

// ---------------------------------------------------------------------------
// Column texts

void MRecordBase::SplitText(std::string_view text, std::vector<std::string>& list) {
  list.clear();
  const char sep = DataSeparator[0];
  for (;;) {
    size_t p = text.find(sep);
    if (p == std::string_view::npos || p == 0) break;
    list.emplace_back(text.substr(0, p));
    text.remove_prefix(p + 1);
  }
  if (!text.empty()) list.emplace_back(text);
}

MRecordBase::Columns MRecordBase::RecordToColumns(const TRecordData& r) {
  const std::string sep(DataSeparator);
  auto num = [](long long v) { return std::to_string(v); };
  Columns c;
  c[0] = num(r.id);
  c[1] = r.name.Str();
  c[2] = "1";
  c[3] = r.className;
  c[4] = num(r.year);
  c[5] = num(r.month) + sep + num(r.day) + sep + num(r.hour) + sep + num(r.minute);
  c[6] = std::string(r.lunar ? "1" : "0") + sep + (r.leap ? "1" : "0");
  c[7] = num(r.province) + sep + num(r.city);
  for (int e : r.extra) {
    if (e == -1) break;
    c[7] += sep + num(e);
  }
  c[8] = r.place.Str();
  c[9] = Fixed6(r.longitude) + sep + Fixed6(r.latitude) + sep + "8";
  c[10] = r.remarkFile;
  c[11] = " ";
  c[12] = " ";
  c[13] = num(r.family) + sep + num(r.manualJu);
  c[14] = r.matter.Str();
  c[15] = num(r.juMethod) + sep + num(r.zhuanFei) + sep + num(r.birthYear);
  c[16] = r.remarkText;
  return c;
}

void MRecordBase::ColumnsToRecord(const std::array<std::string_view, kColumns>& c, TRecordData& r,
                                  ColumnMask only) {
  // The pieces of one column, SplitText's, as views into the column's
  // text: the first ones kept, all of them counted (a reading of every
  // case splits six columns a case).
  std::array<std::string_view, 2 + std::tuple_size_v<decltype(r.extra)>> kept;
  size_t count = 0;
  auto split = [&](std::string_view text) {
    count = 0;
    auto add = [&](std::string_view piece) {
      if (count < kept.size()) kept[count] = piece;
      ++count;
    };
    const char sep = DataSeparator[0];
    for (;;) {
      const size_t at = text.find(sep);
      if (at == std::string_view::npos || at == 0) break;
      add(text.substr(0, at));
      text.remove_prefix(at + 1);
    }
    if (!text.empty()) add(text);
  };
  auto piece = [&](size_t i) { return i < count && i < kept.size() ? kept[i] : std::string_view(); };
  auto has = [only](int column) { return (only & ColumnBit(column)) != 0; };

  if (has(0)) r.id = IntOr<int32_t>(c[0], 0);
  if (has(1)) SetUtf8(r.name, c[1]);
  // A blank class could be neither shown nor chosen: such a case is filed
  // under the default class, as one with no class is.
  if (has(3)) {
    if (IsBlankText(c[3])) r.className.assign(kDefaultClass);
    else SetUtf8(r.className, c[3]);
  }
  if (has(4)) r.year = IntOr<int16_t>(c[4], 1900);

  if (has(5)) {
    split(c[5]);
    r.month = count > 0 ? IntOr<int16_t>(piece(0), 1) : 1;
    r.day = count > 1 ? IntOr<int16_t>(piece(1), 1) : 1;
    r.hour = count > 2 ? IntOr<int16_t>(piece(2), 1) : 1;
    r.minute = count > 3 ? IntOr<int16_t>(piece(3), 1) : 1;
  }

  // A flag is set when its piece reads as 1; a piece that is no number reads as 1.
  if (has(6)) {
    split(c[6]);
    r.lunar = 0;
    r.leap = 0;
    if (count > 0) r.lunar = IntOr<int32_t>(piece(0), 1) == 1;
    if (count > 1) r.leap = IntOr<int32_t>(piece(1), 1) == 1;
  }

  if (has(7)) {
    split(c[7]);
    r.province = count > 0 ? IntOr<int16_t>(piece(0), 0) : 0;
    r.city = count > 1 ? IntOr<int16_t>(piece(1), 0) : 0;
    for (size_t i = 0; i < r.extra.size(); ++i)
      r.extra[i] = count > i + 2 ? IntOr<int32_t>(piece(i + 2), -1) : -1;
  }

  if (has(8)) SetUtf8(r.place, c[8]);

  if (has(9)) {
    split(c[9]);
    r.longitude = count > 0 ? FloatOr(piece(0), 120.0f) : 120.0f;
    r.latitude = count > 1 ? FloatOr(piece(1), 30.0f) : 30.0f;
  }

  if (has(10)) {
    if (c[10].empty()) r.remarkFile.assign(" ");
    else SetUtf8(r.remarkFile, c[10]);
  }

  if (has(13)) {
    if (c[13].empty()) {
      r.family = 0;
      r.manualJu = 0;
    } else {
      split(c[13]);
      r.family = IntOr<uint8_t>(piece(0), 0);
      if (r.family == kFamilyManual && count == 2) r.manualJu = IntOr<uint8_t>(piece(1), 1);
    }
  }

  if (has(14)) {
    if (c[14].empty()) r.matter = std::string_view(kDefaultMatter);
    else SetUtf8(r.matter, c[14]);
  }

  if (has(15)) {
    split(c[15]);
    r.juMethod = count > 0 ? IntOr<uint8_t>(piece(0), 0) : 0;
    r.zhuanFei = count > 1 ? IntOr<uint8_t>(piece(1), 0) : 0;
    r.birthYear = count > 2 ? IntOr<int32_t>(piece(2), 1978) : 1978;
  }

  if (has(16)) {
    if (c[16].empty()) r.remarkText.assign(kDefaultRemark);
    else SetUtf8(r.remarkText, c[16]);
  }
}

