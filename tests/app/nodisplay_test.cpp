// Without a display to show on, the program says in plain words that it
// needs a desktop and ends with status 1, instead of Qt's abort that talks
// of reinstalling; the offscreen platform still starts.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/instancelock.h"
#include "app/kavromain.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;
constexpr int kDeadlineMs = 60000;  // for the child's end, in ms

struct Ended {
  bool ended = false;  // false: still running at the deadline (then killed)
  int status = 0;
  std::string err;     // what it wrote to stderr
};

// The program's run in a child, in the environment the program's own start
// had, with the display and platform variables only those given (a null
// value unsets one). A window that does come up ends the child with 0.
Ended StartProgram(const std::string& programDir, const std::vector<std::pair<const char*, const char*>>& env) {
  Ended out;
  int err[2];
  if (pipe(err) != 0) return out;
  const pid_t pid = fork();
  if (pid == 0) {
    close(err[0]);
    dup2(err[1], 2);
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) unsetenv(v);
    for (const auto& [name, value] : env) {
      if (value) setenv(name, value, 1);
      else unsetenv(name);
    }
    static char arg0[] = "kavro";
    char* argv[] = {arg0, nullptr};
    int argc = 1;
    const int rc = KavroMain(argc, argv, programDir, [](TFrmMain&) { _exit(0); });
    _exit(rc == 0 ? 100 : rc);
  }
  close(err[1]);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
  auto left = [&] {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
  };
  // Its stderr to the end, then its status, each within what is left.
  char buf[4096];
  for (;;) {
    pollfd p{err[0], POLLIN, 0};
    if (left() <= 0 || poll(&p, 1, left()) != 1) break;
    const ssize_t n = read(err[0], buf, sizeof buf);
    if (n <= 0) break;
    out.err.append(buf, static_cast<size_t>(n));
  }
  close(err[0]);
  while (waitpid(pid, &out.status, WNOHANG) == 0) {
    if (left() <= 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &out.status, 0);
      return out;
    }
    poll(nullptr, 0, 5);
  }
  out.ended = true;
  return out;
}

// An X display number no server listens on (no socket in /tmp/.X11-unix,
// none in the abstract namespace).
std::string UnservedDisplay() {
  const std::string sockets = ReadFileBytes("/proc/net/unix");
  for (int n = 4711;; ++n) {
    const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
    if (!fs::exists(name) && sockets.find("@" + name + "\n") == std::string::npos &&
        sockets.find("@" + name + " ") == std::string::npos)
      return ":" + std::to_string(n);
  }
}

// A program folder like the shipped one, in a folder named with a blank and
// Chinese characters.
std::string MakeProgramDir(const TempDir& tmp) {
  const fs::path dir = fs::path(tmp.path()) / "墨衡 程序";
  fs::create_directories(dir / "dat");
  fs::create_directories(dir / "fonts");
  fs::copy_file(SourceDir() + "/resources/dat/dili.ini", dir / "dat" / "dili.ini");
  if (const char* runtime = std::getenv("KAVRO_RUNTIME_DIR"))
    fs::copy_file(fs::path(runtime) / "fonts" / "fonts.conf", dir / "fonts" / "fonts.conf");
  return dir.string() + "/";
}

}  // namespace

TEST(NoDisplay, TheProgramSaysItNeedsADesktopAndEndsWithOne) {
  TempDir tmp;
  const std::string programDir = MakeProgramDir(tmp);
  const std::string nowhere = UnservedDisplay();
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> env;
    std::string named;  // a value the words must name
  } cases[] = {
      {"neither display set", {}, "DISPLAY 未设置"},
      {"DISPLAY pointing nowhere", {{"DISPLAY", nowhere.c_str()}}, "DISPLAY=" + nowhere},
      {"an X11 session without its server", {{"DISPLAY", nowhere.c_str()}, {"XDG_SESSION_TYPE", "x11"}}, nowhere},
      {"a Wayland session without its compositor",
       {{"WAYLAND_DISPLAY", "kavro-nowhere-0"}, {"XDG_SESSION_TYPE", "wayland"}},
       "WAYLAND_DISPLAY=kavro-nowhere-0"},
      {"the Wayland platform asked for",
       {{"WAYLAND_DISPLAY", "kavro-nowhere-0"}, {"QT_QPA_PLATFORM", "wayland"}},
       "QT_QPA_PLATFORM=wayland"},
      {"a platform that does not exist", {{"QT_QPA_PLATFORM", "kavro-no-such-platform"}}, "kavro-no-such-platform"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ended e = StartProgram(programDir, c.env);
    ASSERT_TRUE(e.ended) << e.err;
    EXPECT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) == 1)
        << (WIFSIGNALED(e.status) ? "signal " + std::to_string(WTERMSIG(e.status))
                                  : "status " + std::to_string(WEXITSTATUS(e.status)))
        << "\n" << e.err;
    EXPECT_NE(e.err.find("需要在 X11 或 Wayland 桌面会话里运行"), std::string::npos) << e.err;
    EXPECT_NE(e.err.find("needs a desktop (an X11 or Wayland session)"), std::string::npos) << e.err;
    EXPECT_NE(e.err.find(c.named), std::string::npos) << e.err;
    EXPECT_EQ(e.err.find("Reinstalling"), std::string::npos) << e.err;
    // Nothing was made in the data folder: not even the lock.
    EXPECT_FALSE(fs::exists(fs::path(programDir) / "dat" / "kavro.lock"));
  }
  // What the tests run on still starts, and its window comes up.
  const Ended offscreen = StartProgram(programDir, {{"QT_QPA_PLATFORM", "offscreen"}});
  ASSERT_TRUE(offscreen.ended) << offscreen.err;
  EXPECT_TRUE(WIFEXITED(offscreen.status) && WEXITSTATUS(offscreen.status) == 0) << offscreen.err;
  EXPECT_EQ(offscreen.err.find("X11 或 Wayland"), std::string::npos) << offscreen.err;
  // It ended without letting its locks go, as a killed copy does.
  std::error_code ec;
  fs::remove(MInstanceLock::StandInPath(programDir + "dat"), ec);
}
