#pragma once
// Helpers of the whole-store tests: a program folder with a case store and
// remark files, a raw look at a store, and a snapshot of everything a
// whole-store operation may change.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cases/recordbase.h"
#include "cases/remarkfile.h"
#include "platform/rtf.h"
#include "testutil.h"

namespace storetest {

// A raw connection, for looking at a store behind the store object's back.
class RawDb {
 public:
  explicit RawDb(const std::string& path) {
    sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
  }
  ~RawDb() { sqlite3_close(db_); }
  bool Exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
  std::vector<std::string> Column(const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return {"ERROR"};
    while (sqlite3_step(s) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(s, 0);
      out.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
    }
    sqlite3_finalize(s);
    return out;
  }
  std::string One(const std::string& sql) {
    auto c = Column(sql);
    return c.empty() ? "" : c[0];
  }

 private:
  sqlite3* db_ = nullptr;
};

// Every value of a store: every column of every case in id order, then the
// extra row. Equal texts mean equal stores. withIds false leaves the ids
// out (a compacted store holds the same cases under new ids).
inline std::string Dump(const std::string& path, bool withIds = true) {
  if (!std::filesystem::exists(path)) return "<no file>";
  RawDb raw(path);
  std::string cols;
  for (int c = withIds ? 0 : 1; c < MRecordBase::kColumns; ++c) {
    if (!cols.empty()) cols += " || '|' || ";
    cols += std::string("quote(") + MRecordBase::kColumnNames[c] + ")";
  }
  std::string out;
  for (const std::string& row : raw.Column("SELECT " + cols + " FROM case_data ORDER BY id")) out += row + "\n";
  if (withIds) out += raw.One("SELECT quote(primaryId) FROM case_extra") + "\n";
  return out + raw.One("SELECT quote(className) || quote(baseType) FROM case_extra");
}

// Names and contents of the files of a folder (recursively, relative names).
inline std::map<std::string, std::string> Files(const std::string& folder) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  if (!std::filesystem::exists(folder)) return out;
  for (auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
    if (e.is_regular_file())
      out[std::filesystem::relative(e.path(), folder).string()] = ReadFileBytes(e.path().string());
  return out;
}

// What a whole-store operation may change in a program folder: the store's
// values and every other file of the folder (the store file itself, its
// journal and a leftover temporary file are covered by the values).
struct Snapshot {
  std::string values;
  std::map<std::string, std::string> files;
  bool operator==(const Snapshot& o) const { return values == o.values && files == o.files; }
};

inline Snapshot Take(const std::string& programDir, const std::string& dbPath) {
  Snapshot s;
  s.values = Dump(dbPath);
  s.files = Files(programDir);
  for (auto it = s.files.begin(); it != s.files.end();) {
    const std::string full = programDir + "/" + it->first;
    if (full == dbPath || full == dbPath + "-journal") it = s.files.erase(it);
    else ++it;
  }
  return s;
}

inline std::string Describe(const Snapshot& s) {
  std::string out = s.values + "\nfiles:";
  for (auto& [n, d] : s.files) out += " " + n + "(" + std::to_string(d.size()) + ")";
  return out;
}

inline TRecordData Sample(const std::string& name, const std::string& className = "经营求财", int year = 2024) {
  TRecordData r;
  r.family = kFamilyShi;
  r.year = static_cast<int16_t>(year);
  r.month = 3;
  r.day = 5;
  r.hour = 8;
  r.minute = 7;
  r.name = name;
  r.matter = "问财运";
  r.place = "福建省-福州";
  r.province = 12;
  r.city = 1;
  r.longitude = 119.3f;
  r.latitude = 26.08f;
  r.birthYear = 1980;
  r.className = className;
  r.remarkText = "评语" + name;
  r.remarkFile = name + "_" + std::to_string(year) + "03050807";
  return r;
}

// A program folder: dat/Kavro.db and Kavro_f/ with one remark file per case.
struct Program {
  TempDir dir;
  std::string app = dir.path() + "/";
  std::string db = app + "dat/Kavro.db";
  std::string remarks = app + "Kavro_f/";
  MRecordBase store;

  Program() {
    std::filesystem::create_directories(app + "dat");
    std::filesystem::create_directories(remarks);
    store.OpenBase(db, false, app);
  }
  int Add(TRecordData r, bool withFile = true) {
    int id = store.AddRecord(r);
    if (withFile) WriteRemark(r.remarkFile, r.remarkText);
    return id;
  }
  // A remark file as the program writes one (without the sync, to keep
  // the fixtures fast).
  void WriteRemark(const std::string& base, const std::string& text) const {
    RichDocument doc;
    doc.Append(text);
    WriteFileBytes(remarks + base + ".rtf", WriteRtf(doc));
  }
  Snapshot Take() const { return storetest::Take(dir.path(), db); }
};

// Adds 30 cases to p and gives the bytes of its file with the tail of the
// last page cut off, as a copy cut short leaves it: the table list still
// reads, some cases do not.
inline std::string TruncatedStore(Program& p) {
  for (int i = 0; i < 30; ++i) {
    TRecordData r = Sample("案" + std::to_string(i));
    r.remarkText = std::string(300, static_cast<char>('a' + i % 26));
    p.Add(r, false);
  }
  const std::string good = ReadFileBytes(p.db);
  return good.substr(0, good.size() - 2920);  // 17,560 of 20,480 bytes, say
}

// The cases of a dump, without the extra row.
inline std::string CasesOnly(const std::string& dump) { return dump.substr(0, dump.rfind('\n') + 1); }

// Runs fn in a child process and returns its exit status.
inline int RunInChild(const std::function<int()>& fn) {
  pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace storetest
