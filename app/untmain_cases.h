#pragma once
// The state of the main window's case commands (app/untmain_cases.cpp and
// the data menu, app/untmain_datamenu.cpp): the case loader, the search
// criteria and the hooks tests replace.
#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "app/untmain.h"
#include "cases/caseloader.h"
#include "cases/casesearch.h"

class QDialog;

struct TFrmMain::TCaseState {
  explicit TCaseState(TFrmMain* window);
  ~TCaseState();

  // Cases the tree shows at start-up: the newest ones.
  static constexpr int kStartCases = 1000;

  TCaseSearchCond SearchCond;
  // The last loader started (TFrmMain::LoadThread); its stop flag is the one
  // value the loader shares with this thread.
  std::unique_ptr<TCaseLoader> LoadThread;
  bool Loading = false;  // from the start of a loader to its hand-over or stop
  int Generation = 0;    // a hand-over of an older loader is dropped
  bool Connected = false;
  bool Closing = false;  // the closing's loader question was answered Yes
  // The case store opened (at start or since); while not, the tree says it
  // could not be opened and the next store command tries again.
  bool StoreOpen = false;
  // The check of every page after the store opened; its verdict is taken
  // once (CheckTaken), the hand-over of an older check is dropped.
  std::unique_ptr<TStoreChecker> Checker;
  bool CheckTaken = true;
  int CheckGeneration = 0;
  bool DamageShown = false;  // the tree says that the store is damaged
  // A store wait is letting window messages run (no close, no command).
  int Pumping = 0;
  bool WaitCursor = false;  // the busy cursor is up for a store wait
  // Filters the window's events: connects the commands at the first
  // showing, asks about the loader when the window closes.
  std::unique_ptr<QObject> Hook;

  // Hooks. RunDialog shows a case dialog modally and returns its result
  // (unset: exec()). EndProgram ends the program after restore, delete all,
  // compaction and import (unset: the application's event loop is left, so
  // the window's closing steps do not run). Clock gives the local time of
  // backup and export names, DeletionCode the code of 删除案例数据 (unset:
  // four random digits), OpenFolder opens a folder in the desktop's file
  // manager and says whether it could, ProgressClock as below.
  std::function<int(QDialog&)> RunDialog;
  std::function<void()> EndProgram;
  std::function<QDateTime()> Clock;
  std::function<std::string()> DeletionCode;
  std::function<bool(const std::string&)> OpenFolder;
  // Milliseconds of a steady clock, for how often the progress lines of a
  // whole-store command are shown (unset: the system's steady clock).
  std::function<long long()> ProgressClock;
  // Runs at every step of a store wait, after the window's messages.
  std::function<void()> OnStoreWait;
  bool ProgramEnded = false;  // a whole-store command ended the program
};
