#pragma once
// Keeps a data folder to one running copy of the program: an exclusive lock
// on dat/Kavro.lock, held for the program's life. The system drops the lock
// when the process ends, however it ends, so a crash never leaves the folder
// locked.
#include <string>

class MDataLock {
 public:
  MDataLock() = default;
  ~MDataLock();
  MDataLock(const MDataLock&) = delete;
  MDataLock& operator=(const MDataLock&) = delete;

  // Takes the lock of the folder (with or without a trailing '/'); false,
  // with the reason in ErrorText, when another copy holds it or the lock
  // file cannot be made.
  bool Acquire(const std::string& datFolder);
  void Release();
  bool Held() const { return fd_ >= 0; }

  std::string ErrorText;

 private:
  int fd_ = -1;
};
