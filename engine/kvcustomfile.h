#pragma once
// Custom alias sets: a file of fixed 352-byte records (dat/custom.dat, and
// dat/syscus.dat of the matter guides), little-endian, texts in GBK.
//
//   offset 0      int32  number of record slots, live and deleted
//   offset 4+352i        slot i, a TCusPanRec
//
// A new file is the 4-byte count 0. Slots are never removed: a deleted set
// keeps its slot until an added set reuses it.
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

static_assert(std::endian::native == std::endian::little,
              "TCusPanRec is read and written as the bytes of the file");

// One alias: two GBK double-byte characters (or one and "　", A1 A1) and a NUL.
inline constexpr int kAliasBytes = 5;
inline constexpr int kCusNameBytes = 25;  // at most 24 bytes and a NUL

#pragma pack(push, 1)
struct TCusPanRec {
  int32_t slot;      // own slot index when added (kept as written, never read)
  uint8_t deleted;   // 1 deleted, 0 live
  char name[kCusNameBytes];
  char yinShen[8][kAliasBytes];   // 阴遁: 直符 螣蛇 太阴 六合 白虎 玄武 九地 九天
  char yangShen[8][kAliasBytes];  // 阳遁: 直符 螣蛇 太阴 六合 勾陈 朱雀 九地 九天
  char stars[9][kAliasBytes];     // 英 蓬 芮 冲 辅 禽 心 柱 任
  char heavenStems[9][kAliasBytes];  // 乙 丙 丁 戊 己 庚 辛 壬 癸
  char doors[8][kAliasBytes];        // 景 休 死 伤 杜 开 惊 生
  char earthStems[9][kAliasBytes];   // 乙 .. 癸
  char gongs[8][kAliasBytes];        // 离 坎 坤 震 巽 乾 兑 艮
  char dayStem[kAliasBytes];
  uint8_t dayStemOnHeaven;
  uint8_t dayStemOnEarth;
  char hourStem[kAliasBytes];
  uint8_t hourStemOnHeaven;
  uint8_t hourStemOnEarth;
  char zhiFu[kAliasBytes];  // duty star (值符)
  uint8_t zhiFuOn;
  char zhiShi[kAliasBytes];  // duty door (直使)
  uint8_t zhiShiOn;
  uint8_t reserved;  // 0
};
#pragma pack(pop)
static_assert(sizeof(TCusPanRec) == 352);

// Spirit index (0..8, not 4) of alias column c of yinShen / yangShen, and
// back (-1 for 太常).
constexpr int CusShenSpirit(int c) { return c < 4 ? c : c + 1; }
constexpr int CusShenColumn(int spirit) { return spirit == 4 ? -1 : (spirit < 4 ? spirit : spirit - 1); }
// Stem index of alias column c of the stem fields (乙 first), and back.
constexpr int CusStemOf(int c) { return (c + 2) % 10; }
constexpr int CusStemColumn(int stem) { return stem == 1 ? -1 : (stem + 8) % 10; }
// Door (home) index of alias column c of doors / gongs (中 left out), and back.
constexpr int CusDoorOf(int c) { return c < 5 ? c : c + 1; }
constexpr int CusDoorColumn(int door) { return door == 5 ? -1 : (door < 5 ? door : door - 1); }

// The set name and aliases of a record as UTF-8 (a field is read up to its
// NUL or its end, so a field without one never runs into the next).
std::string CusName(const TCusPanRec& r);
std::string CusAlias(const char (&field)[kAliasBytes]);
// Sets the name; false (record unchanged) when it has a character without a
// GBK form or takes more than 24 GBK bytes.
bool SetCusName(TCusPanRec& r, std::string_view utf8);
// Sets an alias: one or two characters of two GBK bytes each; one character
// is followed by "　". False (field unchanged) for anything else.
bool SetCusAlias(char (&field)[kAliasBytes], std::string_view utf8);

class MKvCustomFile {
 public:
  MKvCustomFile() = default;
  virtual ~MKvCustomFile();
  MKvCustomFile(const MKvCustomFile&) = delete;
  MKvCustomFile& operator=(const MKvCustomFile&) = delete;

  // Opens the file at path for reading and writing, first creating it as the
  // 4-byte count 0 when it does not exist. When it cannot be created or
  // opened, no file is held: lookups find nothing and writes do nothing.
  void OpenFile(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  // The slot count as last read (clamped to the slots present).
  int32_t Count() const { return count_; }

  // Reuses the first deleted slot, else appends one; sets the record's slot
  // and deleted flag, writes it and the count. False when no file is open or
  // the write fails.
  bool AddRecord(TCusPanRec& rec);
  // The first live slot of that name (exact GBK bytes) is marked deleted.
  bool DeleteRecord(std::string_view name);
  // The first live slot of that name is overwritten with rec as given.
  bool ModifyRecord(std::string_view name, const TCusPanRec& rec);
  // Reads the first live slot of that name; false leaves rec untouched.
  bool GetRecord(std::string_view name, TCusPanRec& rec);
  // Appends the names of the live slots, in slot order.
  void GetClassNames(std::vector<std::string>& names);

 private:
  void Close();
  // Reads the count at offset 0 and clamps it to the whole slots the file
  // holds (a negative count reads as 0).
  int32_t ReadCount();
  bool ReadSlot(int32_t i, TCusPanRec& rec);
  bool WriteSlot(int32_t i, const TCusPanRec& rec);
  bool WriteCount(int32_t n);
  // Index of the first live slot of that name, -1 none.
  int32_t FindLive(std::string_view name, TCusPanRec* rec);

  std::string path_;
  int32_t count_ = 0;
  int fd_ = -1;
};
