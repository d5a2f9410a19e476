#pragma once
// What a search shows while it runs, without knowing the window: the list
// of hits, the progress bar, and the pump that lets pending window messages
// run on the user-interface thread (the window keeps itself safe meanwhile:
// no close, no second command).
#include <functional>
#include <string>

using Pump = std::function<void()>;

class TResultList {
 public:
  virtual ~TResultList() = default;
  virtual void Clear() = 0;
  virtual void Add(const std::string& line) = 0;
};

class TProgressSink {
 public:
  virtual ~TProgressSink() = default;
  virtual void SetRange(int minimum, int maximum) = 0;
  virtual void SetPosition(int position) = 0;
};
