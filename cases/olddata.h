#pragma once
// The old case file dat/Kavro.dat: a run of 196-byte records without a
// header (a partial record at the end is ignored), numbers little-endian,
// texts GBK and NUL-terminated inside their fields. MDataBase reads it;
// MRecordBase::ConvertOldData (cases/recordbase.h) takes it over.
//
//   offset size field
//        4    1 deleted flag (0 = live)
//        5   11 name               16  14 class name
//       30   10 year month day hour minute (int16 each)
//       40    1 lunar flag         41   1 leap-month flag
//       44    2 province (int16)   46   2 city (int16)
//       52    4 longitude (float)  56   4 latitude (float)
//       60    1 chart family (250 = 手工定局)   61   1 manual chart code
//       68   51 place text        119  31 remark file base name
//      150    2 birth year (int16) 152  41 matter
//      193    1 chart-number method          194  1 plate
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "cases/recorddata.h"

class MDataBase {
 public:
  static constexpr size_t kRecordSize = 196;
  using Buffer = std::array<uint8_t, kRecordSize>;

  MDataBase() = default;
  virtual ~MDataBase();
  MDataBase(const MDataBase&) = delete;
  MDataBase& operator=(const MDataBase&) = delete;

  // The file dat/Kavro.dat under folder (kind 0, the only kind). Nothing is
  // created: the old file is only ever read.
  void SetFile(const std::string& folder, int kind = 0);
  const std::string& Path() const { return path_; }
  // Records in the file (size / 196); 0 when it cannot be read.
  int GetCount();
  // Opens the file for reading and takes the record count.
  bool OpenFile();
  // Reads record index into buf; true when it is a live record. False for
  // an index outside 0..count-1, a deleted record or a read error (then
  // Failed() is true).
  bool ReadRecord(int index, Buffer& buf);
  bool Failed() const { return failed_; }
  void CloseFile();

  // A live record as a case (after TRecordData::Reset): the fields copied,
  // family 250 as 100, texts from GBK; id 0, extras -1.
  static void DecodeRecord(const Buffer& buf, TRecordData& rec);
  // The remark file base name of a record, as UTF-8.
  static std::string RemarkName(const Buffer& buf);

 private:
  std::string folder_;
  std::string path_;
  FILE* file_ = nullptr;
  int count_ = 0;
  bool failed_ = false;
};
