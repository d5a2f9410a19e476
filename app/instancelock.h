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
  // Takes the lock file in the folder datDir (created when missing).
  // InUse: another process (or another lock object) holds it. Unavailable:
  // the file cannot be made (a read-only folder); ErrorText says why.
  Result Acquire(const std::string& datDir);
  void Release();
  bool Held() const { return fd_ >= 0; }

  std::string ErrorText;

 private:
  int fd_ = -1;
};

// The message shown when the data folder is in use.
std::string InstanceInUseText(const std::string& dataDir);
