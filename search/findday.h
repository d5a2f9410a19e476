#pragma once
// MFindDay: the good-day search (择日). It walks the date range of a
// TFindDayCond in two-hour steps, casts each step's hour chart (时家 on the
// rotating plate, with the chart engine's arithmetic and settings: solar
// time by idate, lodging by iWuJi, every palace mark and the patterns of
// the eight outer palaces, no text), tests it against the condition and
// lists the moments that pass under a summary line.
//
// It casts with a core of its own, so a search never disturbs the chart of
// the main window. Everything runs on the user-interface thread; the
// progress bar moves and pending window messages are pumped on a clock
// (after the first step, then every kPumpIntervalMs); there is no cancel.
#include <cstdint>
#include <string>
#include <vector>

#include "common/records.h"
#include "engine/castcore.h"
#include "search/findcond.h"
#include "search/searchsinks.h"

class MFindDay {
 public:
  MFindDay();
  ~MFindDay();
  MFindDay(const MFindDay&) = delete;
  MFindDay& operator=(const MFindDay&) = delete;

  // ---- Casting (search/findday.cpp) ----
  // The chart members: the moment, settings, TPanData with its nine
  // palaces and nine TGongScore (the centre's stays empty) of the last step.
  MCastCore Core;
  // The chart input PaiPan casts.
  TPaiPanInfo PanInfo{};
  std::string ErrorText;
  // The settings file; empty: dat/set.ini of the program's folder.
  std::string SettingsFile;

  // [kavro] of the settings file.
  void ReadSetting();
  // Reads the settings and casts PanInfo (plate and method from it): the
  // moment checked and converted, pillars, nine stars, month general, the
  // chart number, and on the rotating plate the layout, every mark and the
  // patterns of the outer palaces. False with ErrorText.
  bool PaiPan();
  // The same with the settings as they stand (a search reads them once).
  bool CastChart();

  // ---- The search (search/findday2.cpp) ----
  // Searches from 00:00 of cond.start to 22:00 of the day before cond.end.
  // list gets the summary line first, then one line per hit; progress may
  // be nullptr. True when every step could be cast; after a failed cast the
  // list keeps what was found (under its summary) and ErrorText says why.
  // The bar ends at the number of steps searched.
  bool FindDays(const TFindDayCond& cond, std::vector<std::string>& list, TProgressSink* progress);
  void SetPump(Pump pump) { pump_ = std::move(pump); }
  // The clock of the pump (unset: the steady clock).
  void SetClock(SearchClock clock) { clock_ = std::move(clock); }

  // The items of one outer palace in the condition's numbering (kNone
  // where there is none).
  struct TGongItems {
    int spirit, earthSpirit, heavenStem, earthStem, door;
    int anGan[2];
  };
  // Stars of a palace: its own and, in the palace of the lodging star, 禽;
  // the duty star's item when the duty star lies here (else kNone).
  struct TStarItems {
    int item[2];
    int count;
    int duty;
  };
  // Stems of a palace on one plate: its own and the centre's when it is
  // lodged here (else kNone).
  struct TStemItems {
    int item[2];
    int stem[2];  // the stems themselves (0 癸 .. 9 壬; kNoStem for none)
  };

  // Fills Items, DutyDoorItem, DayStem and HourStem from the chart.
  void GetGongItems();
  TStarItems GetStarItems(int cell) const;
  TStemItems GetStemItems(int cell, bool heaven) const;
  bool MatchApart() const;
  bool MatchSameGong() const;
  // False when a palace of the set carries a mark the condition excludes.
  bool CheckSiHai(const TPlaceSet& palaces) const;
  // A list of chosen pattern indexes: good passes when one occurs in an
  // outer palace, bad when none does; an empty list passes.
  bool MatchGeJu(const uint8_t* list, int count, bool good) const;
  // The hit text after its number and "：": the clock moment, its lunar
  // date, the hour branch and the weekday.
  std::string FormatDay();

  static bool InSet(const TPlaceSet& s, int value) { return findcond::InSet(s, value); }
  static void AddSet(const TPlaceSet& source, TPlaceSet& target) { findcond::AddSet(source, target); }
  // Every palace of the 不同宫 part (all per-item sets, the day-stem and
  // hour-stem sets).
  void AllPalaces(TPlaceSet& out) const;

  TFindDayCond Cond{};  // the condition of the running search
  TGongItems Items[9]{};
  int DutyDoorItem = findcond::kNone;
  int DayStem = 0;   // stems of the day and hour pillars, 甲 read as its 仪
  int HourStem = 0;
  int Steps = 0;  // of the last search
  int Hits = 0;

 private:
  bool AnGanOn() const { return Core.Setting.angan == 1 || Core.Setting.angan == 2; }
  Pump pump_;
  SearchClock clock_;
};
