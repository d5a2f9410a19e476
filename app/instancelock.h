#pragma once
// Keeps a second copy of the program off a data folder in use: the first
// copy holds an exclusive lock on dat/kavro.lock for its whole run; the
// lock goes with the process, so a crash never leaves a stale one.
#include <string>

class MInstanceLock {
 public:
  MInstanceLock() = default;
  ~MInstanceLock();
  MInstanceLock(const MInstanceLock&) = delete;
  MInstanceLock& operator=(const MInstanceLock&) = delete;

  enum class Result { Locked, InUse, Unavailable };
  // Takes the lock file in the folder datDir (created when missing), or,
  // when that file cannot be made or locked (a folder the user may not
  // write into), the stand-in lock file of the folder (StandInPath).
  // InUse: another process (or another lock object) holds the one taken.
  // Unavailable: neither can be made; ErrorText says why.
  Result Acquire(const std::string& datDir);
  // The lock file kept for datDir outside it: in $XDG_RUNTIME_DIR, else in
  // /tmp with the user's id, named by the device and inode of datDir (or of
  // its nearest folder that exists). "" when no folder of it exists.
  static std::string StandInPath(const std::string& datDir);
  void Release();
  bool Held() const { return fd_ >= 0; }

  std::string ErrorText;

 private:
  int fd_ = -1;
};

// The message shown when the data folder is in use.
std::string InstanceInUseText(const std::string& dataDir);
