#pragma once
// Helpers of the search tests: recording sinks and the moments of a range.
#include <string>
#include <vector>

#include "calendar/yidateex.h"
#include "search/searchsinks.h"

struct RecordingList : TResultList {
  std::vector<std::string> lines;
  int clears = 0;
  int adds = 0;  // calls of Add and of AddLines
  void Clear() override {
    lines.clear();
    ++clears;
  }
  void Add(const std::string& line) override {
    lines.push_back(line);
    ++adds;
  }
  void AddLines(const std::vector<std::string>& batch) override {
    lines.insert(lines.end(), batch.begin(), batch.end());
    ++adds;
  }
};

struct RecordingProgress : TProgressSink {
  int minimum = -1, maximum = -1, position = -1;
  int moves = 0;  // calls of SetPosition
  void SetRange(int lo, int hi) override {
    minimum = lo;
    maximum = hi;
  }
  void SetPosition(int p) override {
    position = p;
    ++moves;
  }
};

// A search clock that moves on by one millisecond at every reading (a
// search reads it once per step).
struct StepClock {
  int64_t now = 0;
  SearchClock Clock() {
    return [this] { return now++; };
  }
};

// The moments start + 2 h × k for k = 0 .. n - 1.
inline std::vector<TDateRec> StepMoments(const TDateRec& start, int n) {
  MYiDateEx de;
  const double jd0 = de.DateToJD(start);
  std::vector<TDateRec> v(n);
  for (int k = 0; k < n; ++k) de.JDToDate(jd0 + k / 12.0, v[k]);
  return v;
}

inline std::vector<std::string> SplitLines(const std::string& text, const std::string& eol = "\r\n") {
  std::vector<std::string> v;
  size_t p = 0;
  for (size_t q; (q = text.find(eol, p)) != std::string::npos; p = q + eol.size()) v.push_back(text.substr(p, q - p));
  if (p < text.size()) v.push_back(text.substr(p));
  return v;
}
