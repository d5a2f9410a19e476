// The old case file and its conversion into the case store.
#include "cases/olddata.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "cases/recordbase.h"
#include "cases/remarkfile.h"
#include "cases/recordsql.h"
#include "cases/storefiles.h"
#include "cases/storetxn.h"
#include "common/cleantext.h"
#include "platform/fileutil.h"
#include "platform/gbk.h"

namespace {

constexpr const char kDefaultRemark[] = "输入自己的评语：";
constexpr const char kConvertFailed[] = "无法转换旧版案例数据，旧版数据文件已保留！";
constexpr const char kOldUnreadable[] = "无法读取旧版案例数据文件！";
// While a conversion commits, the old file waits under this name followed by
// the last case id before the conversion; the next opening of the store
// tells from that id whether the conversion was stored.
constexpr const char kPendingPrefix[] = "Kavro.dat.converting-";
constexpr uint8_t kOldManualFamily = 250;

int16_t I16(const MDataBase::Buffer& b, size_t at) {
  return static_cast<int16_t>(static_cast<uint16_t>(b[at] | (b[at + 1] << 8)));
}

float F32(const MDataBase::Buffer& b, size_t at, float fallback) {
  uint32_t u = static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
               static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
  float f;
  std::memcpy(&f, &u, sizeof f);
  return std::isfinite(f) ? f : fallback;
}

// A GBK text field, up to its first NUL or its end.
std::string Text(const MDataBase::Buffer& b, size_t at, size_t size) {
  size_t n = 0;
  while (n < size && b[at + n] != 0) ++n;
  return GbkToUtf8(std::string_view(reinterpret_cast<const char*>(b.data() + at), n));
}

std::string Message(const std::string& detail) {
  return detail.empty() ? std::string(kConvertFailed) : std::string(kConvertFailed) + "（" + detail + "）";
}

void AddMissing(std::vector<std::string>& list, const std::string& name) {
  for (const std::string& s : list)
    if (s == name) return;
  list.push_back(name);
}

}  // namespace

// ---------------------------------------------------------------------------
// MDataBase

MDataBase::~MDataBase() { CloseFile(); }

void MDataBase::SetFile(const std::string& folder, int kind) {
  (void)kind;
  folder_ = storefiles::WithSlash(folder);
  path_ = folder_ + "dat/" + std::string(DbBaseName) + ".dat";
}

int MDataBase::GetCount() {
  struct stat st;
  if (stat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<int>(std::min<long long>(st.st_size / static_cast<long long>(kRecordSize), INT32_MAX));
}

bool MDataBase::OpenFile() {
  CloseFile();
  failed_ = false;
  file_ = std::fopen(path_.c_str(), "rbe");
  if (!file_) return false;
  count_ = GetCount();
  return true;
}

bool MDataBase::ReadRecord(int index, Buffer& buf) {
  if (!file_ || index < 0 || index >= count_) return false;
  if (std::fseek(file_, static_cast<long>(index) * static_cast<long>(kRecordSize), SEEK_SET) != 0 ||
      std::fread(buf.data(), 1, kRecordSize, file_) != kRecordSize) {
    failed_ = true;
    return false;
  }
  return buf[4] == 0;
}

void MDataBase::CloseFile() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void MDataBase::DecodeRecord(const Buffer& b, TRecordData& r) {
  r.name = Text(b, 5, 11);
  r.className = Text(b, 16, 14);
  r.year = I16(b, 30);
  r.month = I16(b, 32);
  r.day = I16(b, 34);
  r.hour = I16(b, 36);
  r.minute = I16(b, 38);
  r.lunar = b[40];
  r.leap = b[41];
  r.province = I16(b, 44);
  r.city = I16(b, 46);
  r.longitude = F32(b, 52, 120.0f);
  r.latitude = F32(b, 56, 30.0f);
  r.family = b[60] == kOldManualFamily ? static_cast<uint8_t>(kFamilyManual) : b[60];
  r.manualJu = b[61];
  r.place = Text(b, 68, 51);
  r.remarkFile = RemarkName(b);
  r.birthYear = I16(b, 150);
  r.matter = Text(b, 152, 41);
  r.juMethod = b[193];
  r.zhuanFei = b[194];
  r.id = 0;
  r.extra.fill(-1);
}

std::string MDataBase::RemarkName(const Buffer& b) { return Text(b, 119, 31); }

// ---------------------------------------------------------------------------
// Conversion

bool MRecordBase::CleanNames(TRecordData& rec, StoreTxn& files, RemarkNameMemo* names) {
  std::string place = rec.place.Str();
  CleanText(place, kCleanPlaceLimit);
  rec.place = place;
  CleanText(rec.className, kCleanClassLimit);
  std::string name = rec.name.Str();
  const bool changed = CleanText(name, kCleanNameLimit);
  rec.name = name;
  // Noted before it is made: a conversion killed before its commit leaves
  // no file the next run cannot tell as its own.
  if (changed) MakeRemarkFileName(rec, rec.remarkFile, &files, names);
  return changed;
}

int MRecordBase::ConvertOldData() {
  const std::string dat = ProgramDir + "dat/";
  const std::string oldPath = dat + std::string(DbBaseName) + ".dat";

  // A conversion that was cut short: stored (the last id moved on) or not.
  if (DIR* d = opendir(dat.c_str())) {
    std::vector<std::string> pending;
    while (dirent* e = readdir(d))
      if (std::strncmp(e->d_name, kPendingPrefix, std::strlen(kPendingPrefix)) == 0) pending.push_back(e->d_name);
    closedir(d);
    for (const std::string& name : pending) {
      const std::string digits = name.substr(std::strlen(kPendingPrefix));
      char* end = nullptr;
      errno = 0;
      long before = std::strtol(digits.c_str(), &end, 10);
      if (digits.empty() || *end != '\0' || errno != 0) continue;
      if (PrimaryId > before) {
        // Stored; what was left to do is writing the missing remark files.
        RebuildRemarkFiles();
        storefiles::RemoveFile(dat + name);
      } else if (!storefiles::Exists(oldPath)) storefiles::Rename(dat + name, oldPath);
    }
  }
  RecoverNote(ConvertNote());
  if (!storefiles::Exists(oldPath)) return 0;

  MDataBase old;
  old.SetFile(ProgramDir);
  if (!old.OpenFile()) {
    ErrorText = Message(kOldUnreadable);
    return 2;
  }

  struct Converted {
    TRecordData rec;
    std::string oldRemark;  // the old remark file, moved to the case's new name
  };
  std::vector<Converted> cases;
  // The remark files this conversion writes, all synced together before
  // the commit, and given up when it fails.
  StoreTxn files(ConvertNote(), StoreTxn::kAfterId, PrimaryId);
  auto fail = [&](const std::string& why) {
    files.GiveUp();
    ErrorText = Message(why);
    return 2;
  };
  auto writeFailed = [&](const std::string& path) {
    return fail(recordsql::WithReason(recordsql::kRemarkWriteFailed + path, 0, files.Error()));
  };
  if (!files.Begun()) return fail(recordsql::StoreReason(0, files.Error()));

  const int count = old.GetCount();
  RemarkNameMemo names;
  MDataBase::Buffer buf;
  // An old remark file that does not read: after the commit the rebuild
  // gives it the stored (default) text. Every other file is whole already.
  bool unreadable = false;
  for (int i = 0; i < count; ++i) {
    if (!old.ReadRecord(i, buf)) {
      if (old.Failed()) {
        old.CloseFile();
        return fail(kOldUnreadable);
      }
      continue;  // a deleted record
    }
    Converted c;
    c.rec.Reset();
    MDataBase::DecodeRecord(buf, c.rec);
    std::string oldRemark;
    const bool hasOld = RemarkPath(c.rec.remarkFile, oldRemark) && storefiles::IsFile(oldRemark);
    std::string text = kDefaultRemark;
    // An empty old file holds no remark (even an empty one is an RTF
    // document): like a file that does not read, it gives the default text.
    struct stat st;
    const bool empty = hasOld && stat(oldRemark.c_str(), &st) == 0 && st.st_size == 0;
    const bool readable = hasOld && !empty && ReadRemarkPlainText(oldRemark, text);
    if (hasOld && !readable) {
      text = kDefaultRemark;
      unreadable = true;
    }
    c.rec.remarkText = text;
    std::string path;
    if (CleanNames(c.rec, files, &names)) {
      // The name changed, and with it the remark file name: the remark goes
      // with the case under its new name.
      RemarkPath(c.rec.remarkFile, path);
      std::string data;
      bool ok = readable ? storefiles::ReadFile(oldRemark, data) : (data = RemarkTextFile(text), true);
      if (!ok || !files.Fill(path, data)) {
        old.CloseFile();
        return writeFailed(path);
      }
      if (hasOld) c.oldRemark = oldRemark;
    } else if (!RemarkPath(c.rec.remarkFile, path)) {
      // An old remark name that is empty or leads out of the remark folder.
      path = MakeRemarkFileName(c.rec, c.rec.remarkFile, &files, &names);
      if (!files.Fill(path, RemarkTextFile(text))) {
        old.CloseFile();
        return writeFailed(path);
      }
    } else if (!storefiles::Exists(path)) {
      // No remark file yet: one from the default text.
      if (!files.Write(path, RemarkTextFile(text))) {
        old.CloseFile();
        return writeFailed(path);
      }
    }
    cases.push_back(std::move(c));
  }
  old.CloseFile();
  // Once stored, the old remark files of renamed cases go, unless a case
  // still names them.
  std::set<std::string> kept;
  for (const Converted& c : cases) kept.insert(c.rec.remarkFile);
  for (const Converted& c : cases) {
    if (c.oldRemark.empty()) continue;
    std::string base = c.oldRemark.substr(RemarkFolder().size());
    base.resize(base.size() - 4);  // ".rtf"
    if (!kept.count(base) && !files.RemoveAfter(c.oldRemark)) return fail(recordsql::StoreReason(0, files.Error()));
  }
  // Every remark file on the disk before the cases that name it are stored.
  if (!files.Sync()) return fail(recordsql::WithReason("无法把评语文件写到磁盘上", 0, files.Error()));

  // Every case in one transaction, with the class list: the classes of the
  // converted cases in the order met, then those the store lists already,
  // then the missing defaults.
  const int before = PrimaryId;
  const std::string pending = dat + kPendingPrefix + std::to_string(before);
  if (!OpenDb()) return fail(ErrorText);
  if (!BeginTransaction()) {
    std::string why = ErrorText;
    CloseDb();
    return fail(why);
  }
  auto abort = [&](const std::string& why) {
    RollbackTransaction();
    CloseDb();
    return fail(why);
  };
  std::vector<std::string> classes;
  for (Converted& c : cases) {
    if (AddRecordNoOpen(c.rec) < 0) return abort(ErrorText);
    AddMissing(classes, c.rec.className);
  }
  std::vector<std::string> listed;
  if (!GetClassList(listed)) return abort(ErrorText);
  for (const std::string& s : listed) AddMissing(classes, s);
  for (const std::string& s : DefaultClassList()) AddMissing(classes, s);
  if (!SetClassList(classes)) return abort(ErrorText);
  if (!cases.empty() && !storefiles::Rename(oldPath, pending))
    return abort(std::string("无法改名旧版数据文件：") + SystemErrorText(errno));
  if (!CommitTransaction()) {
    std::string why = ErrorText;
    CloseDb();
    if (!cases.empty()) storefiles::Rename(pending, oldPath);
    return fail(why);
  }
  CloseDb();
  files.Keep();
  int result = 0;
  if (!cases.empty()) {
    // A remark file the rebuild could not write is said with the message;
    // the next start writes it.
    std::string rebuild;
    if (unreadable && !RebuildRemarkFiles()) rebuild = "\n" + ErrorText;
    char msg[160];
    std::snprintf(msg, sizeof msg, "已经把旧版数据库转换到新版，共转换 %d 个案例！", static_cast<int>(cases.size()));
    ErrorText = msg + rebuild;
    result = 1;
    storefiles::RemoveFile(pending);
  } else {
    storefiles::RemoveFile(oldPath);
  }
  return result;
}
