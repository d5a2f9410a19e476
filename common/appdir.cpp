#include "common/appdir.h"

#include <unistd.h>

#include <mutex>

namespace {

std::string WithSlash(std::string d) {
  if (d.empty() || d.back() != '/') d += '/';
  return d;
}

std::string& Dir() {
  static std::string dir = ProgramDir();
  return dir;
}

}  // namespace

std::string ProgramDir() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string p(buf, static_cast<size_t>(n));
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? std::string("./") : p.substr(0, slash + 1);
}

const std::string& AppDir() { return Dir(); }

void SetAppDir(std::string dir) { Dir() = WithSlash(std::move(dir)); }

std::string AppPath(std::string_view rel) { return Dir() + std::string(rel); }

std::string DataPath(std::string_view name) { return Dir() + "dat/" + std::string(name); }
