#pragma once
// The Qt side of what a search shows while it runs: a list widget as its
// result list, a progress bar, and the pump that lets pending window
// messages run. The window that owns the widgets makes these and hands them
// to MKavroSearch::SetControls / SetPump (or MFindDay::FindDays).
#include "search/searchsinks.h"

class QListWidget;
class QProgressBar;

class TSearchListWidget : public TResultList {
 public:
  explicit TSearchListWidget(QListWidget* list) : list_(list) {}
  void Clear() override;
  void Add(const std::string& line) override;
  // One insertion for the whole batch: the view lays out and repaints once.
  void AddLines(const std::vector<std::string>& lines) override;

 private:
  QListWidget* list_;
};

class TSearchProgressBar : public TProgressSink {
 public:
  explicit TSearchProgressBar(QProgressBar* bar) : bar_(bar) {}
  void SetRange(int minimum, int maximum) override;
  // Held inside the bar's range; every move is painted at the next pass of
  // the event loop (a pump, or the closing message box).
  void SetPosition(int position) override;

 private:
  QProgressBar* bar_;
};

// Processes the pending events of the application's event loop.
Pump ProcessEventsPump();
