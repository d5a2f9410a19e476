#include "engine/kvcustomfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "platform/gbk.h"

namespace {

constexpr off_t kSlotBytes = sizeof(TCusPanRec);
constexpr off_t kHeadBytes = 4;

off_t SlotOffset(int32_t i) { return kHeadBytes + kSlotBytes * static_cast<off_t>(i); }

template <size_t N>
std::string FieldText(const char (&f)[N]) {
  return GbkToUtf8(std::string_view(f, strnlen(f, N)));
}

template <size_t N>
void EndInside(char (&f)[N]) {
  f[N - 1] = '\0';
}

// Every text field of a record read from a file ends inside its field.
void TerminateFields(TCusPanRec& r) {
  EndInside(r.name);
  for (auto& a : r.yinShen) EndInside(a);
  for (auto& a : r.yangShen) EndInside(a);
  for (auto& a : r.stars) EndInside(a);
  for (auto& a : r.heavenStems) EndInside(a);
  for (auto& a : r.doors) EndInside(a);
  for (auto& a : r.earthStems) EndInside(a);
  for (auto& a : r.gongs) EndInside(a);
  EndInside(r.dayStem);
  EndInside(r.hourStem);
  EndInside(r.zhiFu);
  EndInside(r.zhiShi);
}

bool PreadAll(int fd, void* buf, size_t n, off_t at) {
  auto* p = static_cast<char*>(buf);
  while (n > 0) {
    ssize_t got = pread(fd, p, n, at);
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
    at += got;
  }
  return true;
}

bool PwriteAll(int fd, const void* buf, size_t n, off_t at) {
  const auto* p = static_cast<const char*>(buf);
  while (n > 0) {
    ssize_t put = pwrite(fd, p, n, at);
    if (put <= 0) return false;
    p += put;
    n -= static_cast<size_t>(put);
    at += put;
  }
  return true;
}

// Two bytes of one GBK double-byte character.
bool IsDoubleByte(std::string_view g, size_t i) {
  return i + 1 < g.size() && static_cast<unsigned char>(g[i]) >= 0x81 && static_cast<unsigned char>(g[i + 1]) >= 0x40;
}

}  // namespace

std::string CusName(const TCusPanRec& r) { return FieldText(r.name); }

std::string CusAlias(const char (&field)[kAliasBytes]) { return FieldText(field); }

bool SetCusName(TCusPanRec& r, std::string_view utf8) {
  std::string g;
  if (!Utf8ToGbk(utf8, g) || g.size() >= sizeof r.name || g.find('\0') != std::string::npos) return false;
  std::memset(r.name, 0, sizeof r.name);
  std::memcpy(r.name, g.data(), g.size());
  return true;
}

bool SetCusAlias(char (&field)[kAliasBytes], std::string_view utf8) {
  std::string g;
  if (!Utf8ToGbk(utf8, g)) return false;
  if (g.size() == 2 && IsDoubleByte(g, 0)) {
    g += "\xA1\xA1";  // "　"
  } else if (!(g.size() == 4 && IsDoubleByte(g, 0) && IsDoubleByte(g, 2))) {
    return false;
  }
  std::memcpy(field, g.data(), 4);
  field[4] = '\0';
  return true;
}

MKvCustomFile::~MKvCustomFile() { Close(); }

void MKvCustomFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  count_ = 0;
}

void MKvCustomFile::OpenFile(const std::string& path) {
  Close();
  path_ = path;
  // Create only when missing, so an existing file is never truncated.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) {
    const int32_t zero = 0;
    if (!PwriteAll(fd, &zero, sizeof zero, 0)) {
      ::close(fd);
      return;
    }
    fd_ = fd;
  } else {
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  }
  if (fd_ >= 0) ReadCount();
}

int32_t MKvCustomFile::ReadCount() {
  count_ = 0;
  if (fd_ < 0) return 0;
  int32_t n = 0;
  if (!PreadAll(fd_, &n, sizeof n, 0)) return 0;
  struct stat st {};
  if (fstat(fd_, &st) != 0) return 0;
  const off_t present = st.st_size > kHeadBytes ? (st.st_size - kHeadBytes) / kSlotBytes : 0;
  if (n < 0) n = 0;
  if (n > present) n = static_cast<int32_t>(present);
  count_ = n;
  return n;
}

bool MKvCustomFile::ReadSlot(int32_t i, TCusPanRec& rec) {
  if (fd_ < 0 || !PreadAll(fd_, &rec, sizeof rec, SlotOffset(i))) return false;
  TerminateFields(rec);
  return true;
}

bool MKvCustomFile::WriteSlot(int32_t i, const TCusPanRec& rec) {
  return fd_ >= 0 && PwriteAll(fd_, &rec, sizeof rec, SlotOffset(i));
}

bool MKvCustomFile::WriteCount(int32_t n) { return fd_ >= 0 && PwriteAll(fd_, &n, sizeof n, 0); }

int32_t MKvCustomFile::FindLive(std::string_view name, TCusPanRec* out) {
  std::string g;
  if (!Utf8ToGbk(name, g)) return -1;
  const int32_t n = ReadCount();
  TCusPanRec r;
  for (int32_t i = 0; i < n; ++i) {
    if (!ReadSlot(i, r)) break;
    if (r.deleted != 1 && std::string_view(r.name) == g) {
      if (out) *out = r;
      return i;
    }
  }
  return -1;
}

bool MKvCustomFile::AddRecord(TCusPanRec& rec) {
  if (fd_ < 0) return false;
  const int32_t n = ReadCount();
  int32_t slot = n;
  TCusPanRec r;
  for (int32_t i = 0; i < n; ++i) {
    if (!ReadSlot(i, r)) break;
    if (r.deleted == 1) {
      slot = i;
      break;
    }
  }
  rec.slot = slot;
  rec.deleted = 0;
  const int32_t newCount = slot == n ? n + 1 : n;
  if (!WriteSlot(slot, rec) || !WriteCount(newCount)) return false;
  count_ = newCount;
  return true;
}

bool MKvCustomFile::DeleteRecord(std::string_view name) {
  int32_t i = FindLive(name, nullptr);
  if (i < 0) return false;
  // Only the flag changes; the rest of the slot keeps its bytes.
  const uint8_t deleted = 1;
  return PwriteAll(fd_, &deleted, 1, SlotOffset(i) + offsetof(TCusPanRec, deleted));
}

bool MKvCustomFile::ModifyRecord(std::string_view name, const TCusPanRec& rec) {
  int32_t i = FindLive(name, nullptr);
  return i >= 0 && WriteSlot(i, rec);
}

bool MKvCustomFile::GetRecord(std::string_view name, TCusPanRec& rec) {
  return FindLive(name, &rec) >= 0;
}

void MKvCustomFile::GetClassNames(std::vector<std::string>& names) {
  const int32_t n = ReadCount();
  TCusPanRec r;
  for (int32_t i = 0; i < n; ++i) {
    if (!ReadSlot(i, r)) break;
    if (r.deleted != 1) names.push_back(CusName(r));
  }
}
