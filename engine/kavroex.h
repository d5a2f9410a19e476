#pragma once
// MKavroEx: the one chart engine of the main window. It is a casting core
// (engine/castcore.h: the records, the pillars, chart numbers, layouts and
// marks) with the chart text, the judgement, the reference text and the
// picture on top. Its methods live in several files, one per subject; each
// section below names the file that defines it.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/castcore.h"
#include "platform/rtf.h"

class RichDocument;
class MKavroDuan;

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

  // ---- Chart text (engine/textheader.cpp, texthourbox.cpp,
  // textotherboxes.cpp, texttail.cpp; shared pieces in charttext.h) ----
  // Clears the chart text, resets its attributes (the control's size,
  // black, no style; first-line indent ileft) and writes the header: what
  // was cast, for whom, when and where, the pillars (red), their void
  // branches and the 紫白 stars, and 遁, 局, 旬 and the duty star and door
  // (blue). HeadText keeps the first of these entries.
  void ShowPanHead();
  // The box-drawn chart of each family, one entry after the header. The
  // hour-chart boxes keep the header's last colour; the others set black.
  void ShowZhuanPan();
  void ShowFeiGongPan();
  // yuan: 0 上元, 1 中元, 2 下元; fuTouYear: the 符头 year pillar.
  void ShowYearPan(int yuan);
  void ShowMonthPan(int yuan, int fuTouYear);
  void ShowDayPan();
  void ShowFeiGongXiaoPan();
  // Tail text (when endinfo is on) and red marks, one per kind of chart:
  // the duty star and door, or the good items of the day and small flying
  // charts. Every mark is searched inside the chart's own box only, so the
  // user's name, matter, place and tail text are never coloured.
  void MarkZhiFuZhuan();
  void MarkZhiFuFeiGong();
  void MarkZhiFuYear();
  void MarkZhiFuMonth();
  void MarkZhiFuDay();
  void MarkZhiFuFeiGongXiao();
  // Adds the tail text file as one entry ("\r\n\r\n", then every line and a
  // line break after each); nothing when the file is missing or unreadable.
  // The file is read piece by piece: once TextTooLong says the chart text
  // is too long to show, the rest is only counted, in TailLeftOut.
  void AddEndInfo();
  // Asked, as the tail text goes in, whether the chart text so far is too
  // long to show (from 64k characters on, each time it has grown by half:
  // what is kept past the point of refusal stays small; once yes, it must
  // stay yes for a longer text). Unset: the tail is read whole.
  std::function<bool(const RichDocument&)> TextTooLong;
  // What the last cast left out of its tail text (none when it was read
  // whole): the chart text then holds only its beginning.
  RtfLeftOut TailLeftOut;
  // The chart's box in ChartText: from its first corner to just past its
  // last; both 0 when the chart text holds no box.
  size_t TextBoxStart = 0;
  size_t TextBoxEnd = 0;
  // The tail text file; empty: EndInfoPath().
  std::string EndInfoFile;
  // dat/EndInfo.txt of the program's folder.
  static std::string EndInfoPath();
  // The tail text file (GBK; lines end with CR LF, LF or CR): false when it
  // is missing or cannot be read.
  static bool LoadEndInfo(const std::string& path, std::vector<std::string>& lines);
  // Writes the lines whole (GBK, CR LF after each), replacing the file only
  // once the new text is written; false with the reason in error (a
  // character GBK cannot hold, or a file that cannot be written).
  static bool SaveEndInfo(const std::string& path, const std::vector<std::string>& lines,
                          std::string& error);

 private:
  // Steps of ShowPanHead. The first entry: the chart kind; the matter, the
  // asker with the birth year and the place; the clock and corrected
  // moments with the weekday; the lunar date of the used day; the month's
  // two solar terms.
  void ResetChartText();
  void AppendChartKind(std::string& h) const;
  void AppendAsker(std::string& h) const;
  void AppendMoments(std::string& h);
  void AppendLunarDate(std::string& h) const;
  void AppendSolarTerms(std::string& h);
  // The red entries: the pillars; their void branches and the 紫白 stars.
  std::string PillarsText() const;
  std::string VoidsAndStarsText() const;
  // The blue entry: 遁, 局, 旬 and the duty star and door.
  std::string JuAndDutyText() const;

  // Adds a box-drawn chart as one entry and finds its box.
  void AddBox(const std::string& text);
  // Lines of grid row r of the rotating box (border: bTianDi is on, the
  // 天三门 and 地四户 stand round it): the spirits with 空亡, 驿马 and 暗干;
  // the stars and heaven stems; the palaces or earth spirits and the earth
  // stems. The row of gates above (top) or below the box, and the legend.
  void AppendZhuanSpiritLine(std::string& t, int r, bool border) const;
  void AppendZhuanStarLine(std::string& t, int r, bool border) const;
  void AppendZhuanEarthLine(std::string& t, int r, bool border) const;
  void AppendZhuanBorderRow(std::string& t, bool top) const;
  void AppendZhuanLegend(std::string& t) const;
  // Pieces of the six-wide boxes: the star cell c (the star and its heaven
  // stem, or 禽 and the centre's heaven stem beside its own), and the earth
  // line's cells of row r up to its last bar. lodgedInKun: the year and
  // month charts, whose centre lodges in 坤 (天芮) whatever jiGong says.
  void AppendStarCell(std::string& t, int c, bool lodgedInKun) const;
  void AppendEarthCells(std::string& t, int r, bool lodgedInKun) const;
  void ShowYearMonthBox(bool monthChart, int yuan, int centrePillar);
  // Colours red length characters from offset of the first occurrence of
  // item inside the box.
  void MarkRed(std::string_view item, size_t offset, size_t length);
  // Duty star and duty door of a rotating-plate, year or month box;
  // lodgedStar: the star that carries the centre's 禽.
  void MarkDutyRotating(int lodgedStar);

 public:

  // ---- Judgement and palace readings (engine/kavrojudge.cpp) ----
  // Rotating-plate judgement into GongScore, with the reference text when
  // baojian is on.
  void JudgePan();
  void JudgeYearMonthPan();
  // The reference text (御定奇门宝鉴) of the chart's day group, hour branch,
  // 遁 and 局 (hour and ke pillars on a 刻家 chart): appended to the chart
  // text, or as one text for a click on the centre of the picture.
  void ShowBaoJian();
  std::string GetBaoJian() const;
  // The reading of grid cell 0..8 for a click on the picture, from the last
  // judgement; the centre gives the reference text.
  void GetGongJieShi(int cell, std::string& out) const;
  // Strength of a star in the chart's month, 0..4; its state text's part is
  // the result + 1 (旺 相 休 囚 废).
  int GetXingWangShuai(int star) const;
  // The long texts of the readings: the built-in table unless one is set
  // (tests hand in a fixture table). The table must outlive the engine.
  void SetLongTexts(const class LongTexts* texts);
  const class LongTexts& Texts() const;
  const class LongTexts* LongTextTable = nullptr;
  // Where the judgement lodges the centre: jiGong, or 坤 on year and month
  // charts; the branch of the star responses (the hour's, the ke's on 刻家
  // charts; -1 on other families).
  int JudgeLodge() const;
  int ResponseBranch() const;
  // The two reference texts joined ("" when the chart has no 局).
  std::string BaoJianTexts() const;

  // ---- Picture (picture/) ----
  // The picture of a rotating-plate hour or ke chart, drawn on a Canvas the
  // window hands over with SetCanvas (the engine draws nothing without one).
  // Every size derives from the glyph "国" at FontSize; colours are
  // 0x00BBGGRR. The picture is always redrawn whole.
  struct TRect {
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  // The canvas is the window's; it must outlive the engine or be detached
  // with SetCanvas(nullptr). Attaching one sizes it for FontSize.
  void SetCanvas(class Canvas* canvas);
  class Canvas* PicCanvas = nullptr;

  // Styles of the picture, in the order a click on the centre steps through.
  enum TPicStyle : int {
    kPicSquare = 0,      // square, every mark of a palace in its top row
    kPicSquareRing = 1,  // square, the branch marks on a ring round the grid
    kPicRound = 2,
  };
  static constexpr int kPicStyleCount = 3;
  int PicStyle = kPicSquare;  // a TPicStyle
  int PicWidth = 0;  // pixels: 30 × the width of "国"
  int PicHeight = 0; // pixels: 1.3 × PicWidth
  uint32_t BackColor = 0xFFFFFF;
  int FontSize = 14;    // points, 9..25
  TRect BtnYiXing, BtnKong, BtnFan;  // tool buttons 斗转星移, void, 翻宫
  TRect SiHaiRect;                   // the 四害 legend
  TRect GridRect;                    // the 3 × 3 grid (round style: the rings' square)
  TRect GuaRect, ShengRect;          // toggle boxes 卦 and 生
  TRect ColourRect;                  // colour-scheme box
  TRect InnerRect;                   // toggle box 内
  int SelGong = -1;     // selected grid cell, -1 none
  int KongMode = 0;     // 0 off (转宫法), 1 近空断, 2 远空断
  int FanMode = 0;      // 0 off (翻宫法), 1 翻前因, 2 翻后果
  int KongTarget = 0;   // target cell of the void tool (100: none)
  int32_t FanChain[8] = {};
  int FanCount = 0;
  // Colours by spirit, star, stem, home index and door for the square styles.
  uint32_t ShenColor[9] = {}, XingColor[9] = {}, GanColor[10] = {}, GongColor[9] = {}, MenColor[9] = {};
  int RingRadius = 0;   // round style: outer reference radius, pixels
  TRect CentreRect;     // round style: the centre square (a click there changes the style)

  // [chart] fontSize of the settings file (9..25, default 14), and writing it.
  int ReadFontSize();
  bool SaveFontSize();
  // Keeps the size and resizes the picture for it (white).
  void SetFontSize(int size);
  // Colour arrays for the current scheme (colourStyle), shen and yang.
  void SetPanColor();
  void SetPanColor(uint32_t shen[9], uint32_t xing[9], uint32_t gan[10], uint32_t gong[9], uint32_t men[9]);

  bool IsRoundPan() const { return PicStyle == kPicRound; }
  // True for the outer plate (外盘): the palaces 离 坤 兑 乾 of a 阳遁 chart,
  // 坎 艮 震 巽 of a 阴遁 chart (home index g).
  static bool IsWaiPan(int g, bool yang);
  // The whole picture in its style.
  void DrawPanStyle0();
  void DrawPanStyle1();
  void DrawPanRound();
  // Header block; returns the y just below it.
  int DrawPanHead();
  // Background, header, grid and button layout, grid lines and shadings.
  void DrawPanFrame();
  // Inside of cell c of GridRect (within the grid lines).
  TRect CellRect(int c) const;
  // Style 0's seven top-row items ("text_colour", colours in decimal; an
  // empty item is ""); returns the font size at which they fit in width.
  int GetGongDrawItems(int cell, int startSize, int width, std::vector<std::string>& items);
  // A silver 长生 or strength note (kind 1..5) under or beside a glyph.
  void DrawGongMark(int kind, int x, int y, int size, int cell, int which);
  // Style 1's marks of the twelve branches round the grid.
  void DrawGongStyle1(int left, int top, int right, int bottom);
  void DrawFanGong();
  void DrawToolBar();
  // Round style pieces.
  void DrawTaiJi(class Canvas& c, int x, int y, int r);
  int FitRingFont(int startSize, float fraction, float thickness, float angle);
  void DrawRingText(const std::string& text, int x, int y, float angle);

  // What a left click on the picture hit, where it was no outer palace.
  enum TPicClick : int {
    kClickNone = -1,          // nothing, or the chart has no picture
    kClickSelectedAgain = 9,  // the selected palace, which is no longer selected
    kClickYiXing = 101,       // the 斗转星移 button (the window asks for the shift)
    kClickKong = 102,         // the void tool's button
    kClickFan = 103,          // the 翻宫 tool's button
    kClickSiHai = 200,        // the 四害 legend
    kClickGua = 201,          // the 卦 box
    kClickSheng = 202,        // the 生 box
    kClickColour = 203,       // the colour-scheme box
    kClickInner = 204,        // the 内 box
    kClickCentre = 300,       // the centre: the style has moved on
  };
  // A left click at (x, y) of the picture: the grid cell 0..8 of the outer
  // palace it hit (the square styles select it), or a TPicClick.
  int ClickPan(int x, int y);
  // Round style: grid cell of the sector under the point, -1 outside.
  int HitTestRound(int x, int y) const;
  // The void target and 翻宫 chain when their tools are on, then the style.
  void RedrawPan();
  // FontSize + step within 9..25: resizes the picture and saves the size;
  // false (nothing changed) beyond that.
  bool ZoomPan(int step);
};
