#pragma once
// The casting core: every step of the arithmetic of one chart, from the
// moment entered to the palaces and their marks, written once.
//
// The chart engine MKavroEx is a core with the chart text, the judgement and
// the picture on top. The custom chart viewer and the two searches hold cores
// of their own (each with its own date service and records, so a search never
// touches the chart shown in the main window) and say through TCastOptions
// where their arithmetic is the reduced one (Beijing time only, the centre
// always lodged in 坤, no marks, the older 置闰 table).
//
// Every index in the records follows common/names.h. Every value that comes
// from outside (a chart input typed, stored or imported) is checked by
// CheckInput before anything is indexed with it.
#include <cstdint>
#include <string>
#include <vector>

#include "calendar/yidateex.h"
#include "common/records.h"

struct TCastOptions {
  // Correct the moment of the day, hour and ke pillars to solar time by the
  // setting idate; false: Beijing time as given, whatever idate says.
  bool solarTime = true;
  // Lodge the centre by the setting iWuJi; false: always in 坤.
  bool lodgingBySetting = true;
  // On the rotating plate, everything after the heaven plate and the doors:
  // 建除, 黄道, 击刑, 入墓, 门迫, 伏吟/反吟, 驿马, 空亡, hour gods, 暗干,
  // 天三门/地四户, 四害, 长生, strengths and elements.
  bool marks = true;
  // The lunar date of the used day (the chart header shows it).
  bool lunarDate = true;
  // 置闰 from the older 1900-based table (no term, yuan or 闰 flag), refused
  // outside the clock years 1900..2050.
  bool zhiRun1900 = false;
};

// The day chart (日家), by grid cell.
struct TDayPan {
  uint8_t star[9];  // 0 太乙, 1 摄提, 2 轩辕, 3 招摇, 4 天符, 5 青龙, 6 咸池, 7 太阴, 8 天乙
  uint8_t door[9];  // door indexes of the outer cells; the centre 0
  uint8_t home[9];  // home index of each cell
};

// One palace of the small flying-palace chart (飞宫小奇门). The centre has
// no branches: its two god bytes hold its two stems.
struct TXiaoGong {
  uint8_t god1;      // 青龙-first index of the god in the first branch slot
  uint8_t officer1;  // 建-first index of the officer in the first slot
  uint8_t god2;
  uint8_t officer2;
  uint8_t door;
  uint8_t stem;
};

class MCastCore {
 public:
  MCastCore();
  explicit MCastCore(const TCastOptions& options);
  virtual ~MCastCore();

  // ---- Inputs and results (plain records, copied whole) ----
  TCastOptions Options;
  MYiDateEx DateEx;  // this core's own date service
  // The moment of the day, hour and ke pillars (after the solar-time
  // correction), the Beijing clock moment (Gregorian), the lunar date of the
  // used day (the next day's when its hour is 23) and that month's length.
  TDateRec UsedDate{};
  TDateRec ClockDate{};
  TDateRec LunarDate{};
  int16_t LunarMonthDays = 0;
  TPaiPanInfo PanInfo{};
  TPanSetting Setting{};
  double ClockJD = 0;  // Julian day of ClockDate (Beijing civil time)
  TPanData Pan{};
  // 紫白 star (number mod 9, 0 九紫) and direction (+1 / -1) of the year,
  // month, day and hour.
  int16_t NineStar[4][2] = {};
  double ZhongQiJD = 0;  // Julian day of the 中气 of the chart's solar month
  TGongScore GongScore[9] = {};
  // The day chart and the small flying-palace chart of the last cast of
  // those families (zero otherwise), and the day chart's 阳遁 flag.
  TDayPan DayPan{};
  uint8_t DayPanYang = 0;
  TXiaoGong XiaoPan[9] = {};
  // Month charts: the 符头 year pillar the chart number came from.
  int16_t FuTouYear = 0;
  std::string ErrorText;

  // ---- The whole cast ----
  // Reads dat/set.ini into Setting (the plate, method and picture bytes are
  // left as they are).
  void ReadSetting();
  // Casts info with the current Setting: checks the input, converts the
  // moment, computes the pillars, nine stars, month element, month general,
  // the chart number and the family's layout. False with ErrorText when the
  // input cannot be cast; the records then hold the previous chart unchanged.
  bool Cast(const TPaiPanInfo& info);

  // ---- Steps of the cast (also used by callers that compose their own) ----
  // Range checks of a chart input; false with ErrorText.
  bool CheckInput(const TPaiPanInfo& info);
  // Converts the moment of PanInfo into UsedDate, ClockDate, ClockJD and the
  // lunar date (and the leap flag of PanInfo); false with ErrorText, the
  // records then unchanged.
  bool CheckDate();
  // The same conversion of any input into the given records.
  struct TMoment {
    TDateRec used, clock, lunar;
    int16_t monthDays;
    uint8_t leap;
    double clockJD;
  };
  bool ConvertMoment(const TPaiPanInfo& info, TMoment& out);
  // The five pillars and ZhongQiJD.
  void CalcGanZhi();
  // The four 紫白 stars.
  void JiuXing();
  // Month element and month general from the pillars.
  void CalcMonthGeneral();

  // Chart-number methods: yang and ju into Pan, with termYuan where the
  // method knows it.
  void ChaiBuJu(uint8_t& yang, int16_t& ju);
  void MaoShanJu(uint8_t& yang, int16_t& ju);
  // code: term and yuan (term counted from 冬至, × 3, plus the yuan). False
  // when the used day lies outside the table.
  bool ZhiRunJu1600(uint8_t& yang, int16_t& ju, int& code, uint8_t& run);
  bool ZhiRunJu1900(uint8_t& yang, int16_t& ju);
  void KeJiaJu(uint8_t& yang, int16_t& ju);
  void YearJu();   // 年家: yang 0, ju by the 180-year cycle
  void MonthJu();  // 月家: yang 0, ju by the 符头 of the year pillar

  // Layouts.
  // Turns items of one kind round the outer ring by steps palaces clockwise:
  // kind 1 spirits, 2 heaven stems with stars, 3 doors, 4 earth spirits.
  void ZhuanGong(int kind, int steps);
  void PanZhuan();     // rotating plate of an hour, ke or manual chart
  void PanFeiGong();   // flying plate
  void PanYear();      // year chart
  void PanMonth();     // month chart
  void PanDay(TDayPan& buf, uint8_t& yang);
  void PanFeiGongXiao(TXiaoGong buf[9]);
  int JianChu();  // day officer, 闭-first index

  // Marks of the rotating plate.
  void CalcSanMenSiHu();
  void CalcSiHai();
  static int GetChangSheng(int stem, int branch);
  void CalcChangSheng();
  // 击刑, 入墓 and 门迫 of one outer palace (and of the lodged centre stems
  // it carries), recomputed from its present contents.
  void CalcXingMuMenPo(int cell);

  // ---- Helpers of the numbering that the writers need ----
  // The governing hour pillar of the layout (the ke pillar on a 刻家 chart).
  int GovHour() const;
  // True when the palace of the cell carries the lodged centre heaven stem
  // (its star is the star of the lodging palace) / holds the lodged centre
  // earth stem (its home is the lodging palace).
  bool CarriesLodgedHeaven(int cell) const;
  bool HoldsLodgedEarth(int cell) const;
  // Julian day (DateToJD of the minute) of the solar term of Gregorian
  // year/month: flag 1 the 节, 0 the 中气. Remembered per core.
  double TermJD(int year, int month, int flag);

  // Settings file read by ReadSetting; empty: dat/set.ini of the program.
  std::string SettingsFile;

 protected:
  // Term of the clock moment (冬至-first) for 拆补, 茅山 and 拆补刻家, with
  // the 节 (jie) and 中气 (zhong) that bound it; year and month of the 节.
  struct TermOfClock {
    int c;        // Gregorian month holding the 节 that opened the solar month
    int year;     // its year
    double jie;   // Julian days of that 节 and its 中气
    double zhong;
  };
  TermOfClock FindTermOfClock();
  void SetJuFromTerm(int f, int yuan, uint8_t& yang, int16_t& ju);
  // Index of the 置闰 entry of a day (its five-day period since
  // 1599-12-30); -1 outside the table.
  int ZhiRunIndex(const TDateRec& date);

  // The solar month that holds a moment, named by the Gregorian year and
  // month of the 节 that opens it (its branch is (month + 1) mod 12).
  struct TSolarMonth {
    int year;
    int month;
  };
  TSolarMonth SolarMonthAt(double jd, int year, int month);
  // Julian day of 23:59 of a moment's civil day.
  double EndOfDayJD(const TDateRec& date);
  // True in the half-year from a 冬至 up to the next 夏至 (阳), false from a
  // 夏至 up to the next 冬至; year is the Gregorian year of the moment. The
  // half is found by the solstices that bracket the moment, not by their
  // nominal months: in the drifted Julian calendar of antiquity the 冬至
  // named after a year falls in the January or February after it.
  bool InYangHalf(double jd, int year);

 private:
  // Shared rotating-plate steps of hour, ke, manual, year and month charts:
  // the governing pillar and the lodging palace (2 or 8).
  void LayRotating(int gov, int lodging);
  void LayMarksZhuan();
  void LayAnGan();

  // Refusals of a chart-number method that depend only on the moment (the
  // table ranges of 置闰); false with ErrorText.
  bool CheckMethodRange(const TPaiPanInfo& info, TMoment& m);

  struct TTermSlot {
    int32_t key;
    double jd;
  };
  std::vector<TTermSlot> termMemo_;
};
