#pragma once
// Keeps a second copy of the program off a data folder in use: the first
// copy holds exclusive locks for its whole run, on dat/kavro.lock and on the
// folder's stand-in lock file outside it; a lock goes with its process, so a
// crash never leaves a stale one.
#include <string>

class MInstanceLock {
 public:
  MInstanceLock() = default;
  ~MInstanceLock();
  MInstanceLock(const MInstanceLock&) = delete;
  MInstanceLock& operator=(const MInstanceLock&) = delete;

  enum class Result { Locked, InUse, Unavailable };
  // Takes the stand-in lock of the folder datDir (StandInPath), then the
  // lock file in it (both made when missing; the folder too). A lock file
  // the user may not write is locked read-only; one that cannot be made is
  // left to the other. InUse: another process (or another lock object)
  // holds either. Unavailable: neither can be had; ErrorText says why.
  Result Acquire(const std::string& datDir);
  // The stand-in lock file of datDir: in the system's lock folder (/run/lock;
  // /tmp where that is no folder every user may make files in), named by the
  // device and inode of datDir (or of its nearest folder that exists). It
  // depends on nothing but the folder, so every copy of the program on this
  // machine, whoever started it and from wherever, names the same file. ""
  // when no folder of it exists.
  static std::string StandInPath(const std::string& datDir);
  void Release();
  bool Held() const { return folderFd_ >= 0 || standInFd_ >= 0; }

  std::string ErrorText;

 private:
  int folderFd_ = -1;
  int standInFd_ = -1;
  std::string standInPath_;
};

// The message shown when the data folder is in use.
std::string InstanceInUseText(const std::string& dataDir);
