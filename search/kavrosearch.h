#pragma once
// MKavroSearch: the chart search of the main window's search tab. It walks a
// time range in steps of two hours, casts a rotating-plate hour chart for
// each step with a casting core of its own, and lists the moments whose
// charts meet a TKvCond. It also writes a listed moment's chart as
// box-drawn text and the 出行密诀 verse of a moment.
//
// The search's arithmetic is the engine's with the search's options: Beijing
// clock time (no solar-time correction), the centre always lodged in 坤, no
// palace marks, 置闰 by the older table (1900..2050), and only the pattern
// tests the condition asks for. It never touches the chart engine of the
// main window.
//
// Everything runs on the user-interface thread: Search pumps pending window
// messages on a clock (at the first step, then every kPumpIntervalMs), so
// the window repaints and its 取消 can call StopSearch; the hits found
// meanwhile go to the list in one batch and the progress bar moves just
// before each pump.
#include <cstdint>
#include <string>
#include <vector>

#include "calendar/daterec.h"
#include "common/records.h"
#include "engine/castcore.h"
#include "search/kvcond.h"
#include "search/searchsinks.h"

class LongTexts;
class Prompter;

class MKavroSearch {
 public:
  static constexpr int kMaxHits = 30000;
  static constexpr int kFirstYear = 1900;
  static constexpr int kLastYear = 2050;
  // The hit list the search leaves in the program's folder (GBK, CR LF).
  static constexpr const char* kResultFileName = "吉利时辰.txt";

  MKavroSearch();
  virtual ~MKavroSearch();
  MKavroSearch(const MKavroSearch&) = delete;
  MKavroSearch& operator=(const MKavroSearch&) = delete;

  // The result list and the progress bar of the window (not owned; either
  // may be nullptr). The list is cleared at the start of every search and
  // gets one line per hit, in batches; when the search ends it holds every
  // hit and the bar stands at the number of steps cast.
  void SetControls(TResultList* list, TProgressSink* progress);
  // Called before the step that is due by the clock while a search runs.
  void SetPump(Pump pump);
  // The clock of the pump (unset: the steady clock).
  void SetClock(SearchClock clock);
  // Shows the closing message of a search (a plain box); without one the
  // message is only kept in DoneText.
  void SetPrompter(Prompter* prompter);

  // Searches [start, end) in two-hour steps from start (the first step is
  // always cast). method: 0 拆补, 1 置闰, any other 茅山; plate is kept and
  // never read (every chart is a rotating-plate chart). False with
  // ErrorText when the range is refused (nothing touched then); true when
  // the range was searched, also after a cancel or at the cap of 30000 hits.
  bool Search(const TDateRec& start, const TDateRec& end, const TKvCond& cond, int method, int plate);
  // The running search stops after the step in progress.
  void StopSearch();
  bool IsSearching() const { return searching_; }

  // The chart text of one line of the result list ("第N条:" and the chart of
  // its moment, cast with the method and settings of the last search).
  // False with ErrorText when the line holds no usable moment.
  bool GetResultText(const std::string& line, std::string& out);
  // The 出行密诀 of a moment (1900..2050); false with ErrorText.
  bool GetChuXing(const TDateRec& date, std::string& out);

  // ---- The steps of one chart ----
  // [kavro] of the settings file into the core's settings (shen, tianyi
  // and dishen are the ones the search uses).
  void ReadSetting();
  // Casts the chart of a moment (Beijing time): pillars, 局 by the method
  // of the last search, the rotating plate. False only for a moment outside
  // what the method covers.
  bool CastStep(const TDateRec& moment);
  // The pattern ids of one palace (home index 0..8, the centre 5 included),
  // running only the good or bad rules the condition chose; the score is
  // the patterns' alone.
  void JudgeGong(int home, const TGongData& g, TGongScore& s) const;
  // The short box-drawn text of the chart last cast.
  std::string ShowZhuanPan() const;

  const TPanData& Pan() const { return core_.Pan; }
  const TPanSetting& Setting() const { return core_.Setting; }
  const TDateRec& ClockDate() const { return core_.ClockDate; }

  // ---- State ----
  int Method = 0;  // of the last search (0 拆补, 1 置闰, 2 茅山)
  int Plate = 0;   // of the last search, kept only
  std::string ErrorText;
  // The closing message of the last search.
  std::string DoneText;
  int HitCount = 0;   // hits of the last search
  int StepCount = 0;  // steps cast by the last search
  bool Cancelled = false;

  // The settings file; empty: dat/set.ini of the program's folder.
  std::string SettingsFile;
  // The hit file; empty: 吉利时辰.txt in the program's folder.
  std::string ResultFile;
  // The long texts of the 出行 verses; nullptr: the built-in table.
  const LongTexts* Texts = nullptr;

 private:
  // The loop shared by both kinds of search; sameGong: the items marked
  // "any palace" must share one palace.
  bool RunSteps(const TDateRec& start, const TDateRec& end, bool sameGong);
  bool MatchStep(int groups);
  bool MatchSameGong();
  // Counts the chosen good and bad pattern ids of the chart (each id once);
  // withCentre: the centre is judged too.
  void CountPatterns(bool withCentre, int& good, int& bad) const;
  int PatternPasses(int good, int bad) const;
  bool WriteResultFile(const std::vector<std::string>& lines);
  void Finish(const std::string& message);

  MCastCore core_;
  TKvCond cond_{};
  // Targets of the "any palace" search: spirit and door columns, star,
  // heaven and earth stems (100: none), the 符使 duty star.
  int targetShen_ = 100, targetXing_ = 100, targetTianYi_ = 100, targetMen_ = 100, targetDiYi_ = 100;
  int targetFuShi_ = 100;
  int targets_ = 0;  // L: groups with a target
  int needTargets_ = 0;  // N
  int needed_ = 0;       // Needed
  TResultList* list_ = nullptr;
  TProgressSink* progress_ = nullptr;
  Pump pump_;
  SearchClock clock_;
  Prompter* prompter_ = nullptr;
  bool cancel_ = false;
  bool searching_ = false;
};
