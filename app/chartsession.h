#pragma once
// TChartSession: the chart the main window works on. It holds the record
// being edited and the stored one, whether the record is cast, which stored
// case it is, and the engine objects that cast and read it: the chart
// engine with the chart text it writes, the matter guides and the
// interpretation. Plain C++: the window's files turn what the user does
// into calls on it and show what it holds.
#include <functional>
#include <memory>
#include <string>

#include "cases/recorddata.h"

class MKavroAnalysis;
class MKavroDuan;
class MKavroEx;
class RichDocument;

class TChartSession {
 public:
  // appDir: the program's folder with a trailing '/'; the matter guides
  // read dat/syscus.dat in it.
  explicit TChartSession(const std::string& appDir);
  ~TChartSession();
  TChartSession(const TChartSession&) = delete;
  TChartSession& operator=(const TChartSession&) = delete;

  // ---- the engine objects ----
  // Makes the chart engine, which writes into ChartDoc (once, at the
  // window's first showing: the engine reads the chart settings as it is
  // made).
  void MakeEngine();
  // The chart engine; null before MakeEngine.
  MKavroEx* KavroEx() const { return kavroEx_.get(); }
  MKavroDuan& Duan() const { return *duan_; }
  MKavroAnalysis& Analysis() const { return *analysis_; }
  // The chart text the engine writes.
  RichDocument& ChartDoc() const { return *chartDoc_; }

  // ---- the record and its chart ----
  // The record being edited: what the input panel last gave, or the case
  // as it was opened.
  TRecordData& CurRecord() { return curRecord_; }
  const TRecordData& CurRecord() const { return curRecord_; }
  // The case as it was stored or opened: its name is what a save asks
  // about, its class what it keeps.
  const TRecordData& SavedRecord() const { return savedRecord_; }
  // The engine holds the chart of CurRecord.
  bool PanValid() const { return panValid_; }
  // Casts CurRecord into ChartDoc, whose text starts in the face `family`
  // at `points` points; tooLong says of a tail text being read whether it
  // is already too long to show (the rest is then not read). False when
  // there is no engine yet, or with ErrorText when the engine refuses the
  // record; PanValid says whether it cast.
  bool Cast(const std::string& family, int points, std::function<bool(const RichDocument&)> tooLong);
  // Why the last cast was refused.
  const std::string& ErrorText() const;
  // The chart no longer stands for the record: its input is being read
  // again, or a new case begins.
  void ForgetCast() { panValid_ = false; }
  // Draws the picture of a rotating-plate chart again (at a new size or
  // pixel ratio); nothing without one.
  void RedrawPicture();
  // The palace-shift choice of 移星换斗 last made (1 until one is).
  int GongMove() const { return gongMove_; }
  // Makes the palace-shift choice and moves the chart's stars by it.
  void MoveGong(int choice);
  void ResetGongMove() { gongMove_ = 1; }

  // ---- the stored case ----
  // CurRecord is a case of the store, of id CurCaseId, whose remark file is
  // CurRemarkPath.
  bool CurCaseStored() const { return curCaseStored_; }
  int CurCaseId() const { return curCaseId_; }
  const std::string& CurRemarkPath() const { return curRemarkPath_; }
  // The case of that id is the one shown.
  bool Shows(int id) const { return curCaseStored_ && curCaseId_ == id; }
  // A case opened from the store becomes the record, and the stored one.
  void TakeStoredCase(int id, const TRecordData& record, const std::string& remarkPath);
  // CurRecord was stored as a new case of that id, with that remark file.
  void StoredAsNew(int id, const std::string& remarkPath);
  // CurRecord was saved over the stored case: its name is the one asked
  // about from now on.
  void StoredEdit() { savedRecord_.name = curRecord_.name; }
  // The stored case's remark file is now at path.
  void SetRemarkPath(const std::string& path) { curRemarkPath_ = path; }
  // The stored case is filed under another class.
  void SetClassName(const std::string& className);
  // The record is no case of the store (a new case begins, or the case was
  // deleted): a save stores it anew.
  void ForgetStoredCase() { curCaseStored_ = false; }

 private:
  std::unique_ptr<RichDocument> chartDoc_;  // outlives the engine that writes it
  std::unique_ptr<MKavroEx> kavroEx_;
  std::unique_ptr<MKavroDuan> duan_;
  std::unique_ptr<MKavroAnalysis> analysis_;
  TRecordData curRecord_;
  TRecordData savedRecord_;
  bool panValid_ = false;
  int gongMove_ = 1;
  bool curCaseStored_ = false;
  int curCaseId_ = 0;
  std::string curRemarkPath_;
};
