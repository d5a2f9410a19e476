#pragma once
// What a search shows while it runs, without knowing the window: the list
// of hits, the progress bar, and the pump that lets pending window messages
// run on the user-interface thread (the window keeps itself safe meanwhile:
// no close, no second command).
//
// A step of a search costs a microsecond or a few; a pump, a progress bar
// repaint or a list insertion costs far more. So a search shows its state on
// a clock rather than at every step: at its first step and then whenever
// kPumpIntervalMs have passed, it hands the list the hits found since the
// last time (one batch), moves the progress bar and pumps.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using Pump = std::function<void()>;

// A monotonic clock in milliseconds. A search reads it once per step; tests
// hand in one of their own.
using SearchClock = std::function<int64_t()>;

inline int64_t SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The pause between two pumps of a running search: short enough that the
// window answers at once, long enough that the search's own work dominates.
constexpr int64_t kPumpIntervalMs = 50;

// Says when a running search is due to show its state and pump.
class TPumpPacer {
 public:
  explicit TPumpPacer(SearchClock clock) : clock_(std::move(clock)) {}
  // True at the first call, then at the first call kPumpIntervalMs or more
  // after the last true.
  bool Due() {
    const int64_t now = clock_ ? clock_() : SteadyMilliseconds();
    if (started_ && now - last_ < kPumpIntervalMs) return false;
    started_ = true;
    last_ = now;
    return true;
  }

 private:
  SearchClock clock_;
  int64_t last_ = 0;
  bool started_ = false;
};

class TResultList {
 public:
  virtual ~TResultList() = default;
  virtual void Clear() = 0;
  virtual void Add(const std::string& line) = 0;
  // The lines in order at the end of the list; a list that can take them in
  // one go does so.
  virtual void AddLines(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) Add(l);
  }
};

class TProgressSink {
 public:
  virtual ~TProgressSink() = default;
  virtual void SetRange(int minimum, int maximum) = 0;
  virtual void SetPosition(int position) = 0;
};
