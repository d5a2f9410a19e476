#pragma once
// Makes the Nth step of an operation fail, for the "nothing is lost" loops:
// a step is an I/O call of SQLite (open, read, write, truncate, sync,
// delete, through a VFS laid over the default one) or a file step of the
// whole-store operations (cases/storefiles.h). Arm(n) makes the nth step
// from then on fail, once; Disarm() stops counting.
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <string>

#include "cases/storefiles.h"

namespace faultsteps {

inline std::atomic<int>& Counter() {
  static std::atomic<int> c{0};
  return c;
}
inline std::atomic<int>& FailAt() {
  static std::atomic<int> f{0};
  return f;
}
inline std::atomic<bool>& Fired() {
  static std::atomic<bool> f{false};
  return f;
}

// Counts one step; true when it is the one to fail.
inline bool Tick() {
  if (FailAt().load() <= 0) return false;
  if (++Counter() != FailAt().load()) return false;
  Fired() = true;
  return true;
}

struct File {
  sqlite3_file base;
  sqlite3_file* real;
};

inline sqlite3_vfs*& Base() {
  static sqlite3_vfs* b = nullptr;
  return b;
}

inline sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

inline int Close(sqlite3_file* f) {
  int rc = Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
  return rc;
}
inline int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 off) {
  if (Tick()) return SQLITE_IOERR_READ;
  return Real(f)->pMethods->xRead(Real(f), p, n, off);
}
inline int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
  if (Tick()) return SQLITE_IOERR_WRITE;
  return Real(f)->pMethods->xWrite(Real(f), p, n, off);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (Tick()) return SQLITE_IOERR_TRUNCATE;
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
// A sync is counted but not made: the tests' scratch folders need no
// protection from a power loss, and the loops run many times faster.
inline int Sync(sqlite3_file*, int) { return Tick() ? SQLITE_IOERR_FSYNC : SQLITE_OK; }
inline int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
inline int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
inline int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
inline int CheckReserved(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
inline int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
inline int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
inline int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

inline const sqlite3_io_methods* Methods() {
  static sqlite3_io_methods m = [] {
    sqlite3_io_methods x{};
    x.iVersion = 1;  // no shared memory, no memory mapping: every page goes through Read and Write
    x.xClose = Close;
    x.xRead = Read;
    x.xWrite = Write;
    x.xTruncate = Truncate;
    x.xSync = Sync;
    x.xFileSize = FileSize;
    x.xLock = Lock;
    x.xUnlock = Unlock;
    x.xCheckReservedLock = CheckReserved;
    x.xFileControl = FileControl;
    x.xSectorSize = SectorSize;
    x.xDeviceCharacteristics = DeviceCharacteristics;
    return x;
  }();
  return &m;
}

inline int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* ff = reinterpret_cast<File*>(f);
  ff->base.pMethods = nullptr;
  ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
  std::memset(ff->real, 0, static_cast<size_t>(Base()->szOsFile));
  if (Tick()) return SQLITE_CANTOPEN;
  int rc = Base()->xOpen(Base(), name, ff->real, flags, outFlags);
  if (rc == SQLITE_OK) ff->base.pMethods = Methods();
  return rc;
}

inline int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  if (Tick()) return SQLITE_IOERR_DELETE;
  return Base()->xDelete(Base(), name, syncDir);
}

// Lays the counting VFS over the default one and hooks the store's file
// steps to the same counter. Once per process.
inline void Install() {
  static bool done = [] {
    Base() = sqlite3_vfs_find(nullptr);
    static sqlite3_vfs v = *Base();
    v.zName = "faultsteps";
    v.szOsFile = static_cast<int>(sizeof(File)) + Base()->szOsFile;
    v.xOpen = Open;
    v.xDelete = Delete;
    sqlite3_vfs_register(&v, 1);
    storefiles::SetFaultHook([](const char*, const std::string&) { return Tick(); });
    storefiles::SetSyncEnabled(false);
    return true;
  }();
  (void)done;
}

inline void Arm(int n) {
  Counter() = 0;
  Fired() = false;
  FailAt() = n;
}
inline void Disarm() { FailAt() = 0; }
// The step was reached (so a larger n may still fail).
inline bool HasFired() { return Fired().load(); }

}  // namespace faultsteps
