#pragma once
// MKavroEx: the one chart engine of the main window. It is a casting core
// (engine/castcore.h: the records, the pillars, chart numbers, layouts and
// marks) with the chart text, the judgement, the reference text and the
// picture on top. Its methods live in several files, one per subject; each
// section below names the file that defines it.
#include <cstdint>
#include <string>

#include "engine/castcore.h"

class RichDocument;
class MKavroDuan;
class MKavroAnalysis;

class MKavroEx : public MCastCore {
 public:
  // chartText: the main window's text chart, which every cast rewrites; it
  // belongs to the window.
  explicit MKavroEx(RichDocument& chartText);
  ~MKavroEx() override;

  MKavroEx(const MKavroEx&) = delete;
  MKavroEx& operator=(const MKavroEx&) = delete;

  // ---- Casting (engine/kavroex.cpp) ----
  RichDocument& ChartText;
  std::string HeadText;  // the header text of the last cast
  // The chart as cast; 移星换斗 always starts again from it.
  TPanData SavedPan{};

  // Casts one chart: re-reads the settings, casts, writes the header and
  // the chart text, judges it, adds the reference and tail texts and draws
  // the picture of a rotating-plate hour or ke chart. False with ErrorText
  // when the input cannot be cast; then the engine still holds the previous
  // chart (records and text unchanged).
  bool PaiPan(const TPaiPanInfo* info);
  // True for 时家 (manual charts included) and 刻家 charts on the rotating
  // plate: only those have a picture, palace scores and an interpretation.
  bool IsZhuanPan() const;
  // The clock moment of the chart; returns its Julian day.
  double GetPanTime(TDateRec& date) const;
  void JDToDate(double jd, TDateRec& date);
  // Resets the picture tools as every cast does: no palace selected, the
  // void and 翻宫 modes off.
  void ResetPictureTools();

  // Hands PanInfo, Setting and Pan to MKavroDuan::SetPan (defined with
  // MKavroDuan).
  void CopyToDuan(MKavroDuan& duan);

  // ---- 移星换斗, void target and 翻宫 chain (engine/yixing.cpp) ----
  // choice 0 as cast, 1..7 clockwise by that many palaces, 8..14
  // counter-clockwise by choice - 7. False (nothing changed) for another
  // choice or when the chart is not a rotating-plate hour or ke chart.
  bool YiXingHuanDou(int choice);
  void CalcKongGong();
  void CalcFanGong();

  // ---- Chart text (engine/kavrotext.cpp) ----
  void ShowPanHead();
  void ShowZhuanPan();
  void ShowFeiGongPan();
  void ShowYearPan(int yuan);
  void ShowMonthPan(int yuan, int fuTouYear);
  void ShowDayPan();
  void ShowFeiGongXiaoPan();
  // Tail text (when endinfo is on) and red marks, one per kind of chart.
  void MarkZhiFuZhuan();
  void MarkZhiFuFeiGong();
  void MarkZhiFuYear();
  void MarkZhiFuMonth();
  void MarkZhiFuDay();
  void MarkZhiFuFeiGongXiao();

  // ---- Judgement and palace readings (engine/kavrojudge.cpp) ----
  // Rotating-plate judgement into GongScore, with the reference text when
  // baojian is on.
  void JudgePan();
  void JudgeYearMonthPan();

  // ---- Picture (picture/) ----
  int PicStyle = 0;  // 0, 1 or 2
  int PicWidth = 0;
  int PicHeight = 0;
  int FontSize = 14;
  int SelGong = -1;     // selected grid cell, -1 none
  int KongMode = 0;     // 0 off, 1 近空断, 2 远空断
  int FanMode = 0;      // 0 off, 1 翻前因, 2 翻后果
  int KongTarget = 0;   // target cell of the void tool (100: none)
  int32_t FanChain[8] = {};
  int FanCount = 0;
  int ReadFontSize();
  void SetFontSize(int size);
  void SetPanColor();
  void DrawPanStyle0();
  void DrawPanStyle1();
  void DrawPanRound();

  // ---- Analysis hand-over (analysis/) ----
  // Copies PanInfo, Setting and Pan and the outer GongScore (by home index)
  // into the interpretation.
  void CopyToAnalysis(MKavroAnalysis& analysis);
};
