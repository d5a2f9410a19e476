#pragma once
// Helpers shared by the tests: scratch folders, whole-file reads and the
// wait for a state another thread makes.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

// A fresh folder under the system's temporary folder (or under parent),
// removed at the end. made() is false when it could not be made.
class TempDir {
 public:
  TempDir() { Make((std::filesystem::temp_directory_path() / "kavro-test-XXXXXX").string()); }
  explicit TempDir(const std::string& parent) { Make((std::filesystem::path(parent) / "kavro-test-XXXXXX").string()); }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  bool made() const { return made_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  void Make(std::string tmpl) {
    char* p = mkdtemp(tmpl.data());
    made_ = p != nullptr;
    path_ = p ? p : tmpl;
  }
  std::string path_;
  bool made_ = false;
};

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteFileBytes(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary);
  out << data;
}

// Waits until done() holds, looking again every millisecond; false when it
// still does not hold after the deadline (seconds). What is waited for is
// the state, never the time: the deadline only ends a wait that would
// never end, at any load far beyond what the state takes to come.
template <class Done>
bool WaitUntil(Done done, std::chrono::seconds deadline = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The source tree (for fixtures) as CTest passes it.
inline std::string SourceDir() {
  const char* s = std::getenv("KAVRO_SOURCE_DIR");
  return s ? s : ".";
}
