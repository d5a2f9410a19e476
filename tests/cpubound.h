#pragma once
// Bounds the CPU time of a piece of work, so that a test of how long
// something takes fails in seconds when the work stalls, whatever the load
// of the machine (CPU time is the process's own, not the wall clock's).
//
// The work runs inside a death test of the threadsafe style: gtest starts
// the test binary afresh and runs the test up to that point in it. A plain
// fork would copy the test's threads' locks but not the threads, and Qt's
// raster engine hands the filling of tall rectangles to a pool of threads
// that the child would wait for forever.
//
//   GTEST_FLAG_SET(death_test_style, "threadsafe");
//   EXPECT_EXIT(ExitWithinCpu(8, [&] { ...; return 0; }), testing::ExitedWithCode(0), "")
//       << kPastCpuOrWall;
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

// What a failure of such a test means when the work was stopped: signal 24
// is SIGXCPU (past its CPU time), 14 SIGALRM (past a minute of wall time,
// for work that waits instead of working).
inline constexpr const char* kPastCpuOrWall =
    "(ended by signal 24: past its CPU time; by 14: past its minute of wall time)";

// Runs work with cpuSeconds of CPU time from now and a minute of wall time,
// then ends the process with the code work gave (0: all it checked held).
// Past either bound the process is stopped by a signal.
[[noreturn]] inline void ExitWithinCpu(int cpuSeconds, const std::function<int()>& work) {
  rusage used{};
  getrusage(RUSAGE_SELF, &used);
  // Starting the binary afresh has used some already; the bound is on the work.
  const rlim_t already = static_cast<rlim_t>(used.ru_utime.tv_sec + used.ru_stime.tv_sec + 1);
  const rlimit cpu{already + static_cast<rlim_t>(cpuSeconds), already + static_cast<rlim_t>(cpuSeconds) + 1};
  const rlimit core{0, 0};
  setrlimit(RLIMIT_CORE, &core);
  setrlimit(RLIMIT_CPU, &cpu);
  alarm(60);
  const int code = work();
  std::fflush(nullptr);
  _exit(code);
}
