#pragma once
// MKavroAnalysis: reads a rotating-plate 时家, 刻家 or manual chart for ten
// matters (考试 求财 疾病 失物 阴宅 婚姻 出行 孕产 天气 行人).
//
// Prepare turns the chart into derived tables: one record per palace, one
// per chart item (spirit, star, stem, door, 天三门, 地四户) and a few
// chart-wide values, and completes the pattern lists with five patterns the
// engine does not detect. Each reading is a fixed list of rules over those
// tables; it returns finished text (CR LF inside), empty when no sentence
// passed the filter.
//
// In this unit "palace" always means a home index (0 离 1 坎 2 坤 3 震 4 巽
// 5 中 6 乾 7 兑 8 艮); stars and doors are numbered by their home palace.
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/explainfilter.h"
#include "common/names.h"
#include "common/records.h"

class MKavroEx;

// Index names used by the rules (the numbering of common/names.h).
namespace ana {
// Stems.
enum : int { kGui = 0, kJia, kYi, kBing, kDing, kWu, kJi, kGeng, kXin, kRen };
// Stars.
enum : int {
  kStarYing = 0, kStarPeng, kStarRui, kStarChong, kStarFu,
  kStarQin, kStarXin, kStarZhu, kStarRen
};
// Doors. 景 and 惊 are told apart by their tones.
enum : int {
  kDoorJing3 = 0,  // 景
  kDoorXiu,        // 休
  kDoorSi,         // 死
  kDoorShang,      // 伤
  kDoorDu,         // 杜
  kDoorZhong,      // 中 (no door)
  kDoorKai,        // 开
  kDoorJing1,      // 惊
  kDoorSheng       // 生
};
// Spirits of the rotating plate. Slots 5 and 6 are named 白虎 and 玄武 here
// whatever names the chart shows (勾陈 and 朱雀 with the setting shen).
enum : int {
  kShenZhiFu = 0, kShenTengShe, kShenTaiYin, kShenLiuHe, kShenTaiChang,
  kShenBaiHu, kShenXuanWu, kShenJiuDi, kShenJiuTian
};
// Palaces by home index.
enum : int { kLi = 0, kKan, kKun, kZhen, kXun, kZhong, kQian, kDui, kGen };
// Elements.
enum : int { kShui = 0, kMu, kHuo, kTu, kJin };
// Strength of an item against the season (TAnaItem::state), in the order
// of art::WangXiangNames; a spirit has none.
enum TStrength : int { kNoState = -1, kStateWang = 0, kStateXiang, kStateXiu, kStateQiu, kStateSi };
// Grade of an item or a palace (TAnaItem::grade, TAnaGong::grade); a
// spirit has none.
enum TGrade : int { kNoGrade = -1, kGradeWeak = 0, kGradeMiddle, kGradeStrong };
// Whether an item bodes well (TAnaItem::kind).
enum TItemKind : uint8_t { kKindBad = 0, kKindPlain, kKindGood };
// The relation of two elements, as the rules read it (art::ElementRelation).
using art::TElementRel;
using art::kSameElement;
using art::kGeneratedBy;
using art::kOvercomeBy;
using art::kOvercomes;
using art::kGenerates;
}  // namespace ana

// One palace of the prepared chart (indexed by home index).
struct TAnaGong {
  uint8_t spirit;        // heaven-plate spirit
  int16_t star;          // its star
  int16_t star2;         // 5 (天禽) on the palace carrying the lodged centre; else -1
  int16_t heavenStem;
  int16_t heavenStem2;   // the centre's heaven stem where star2 is set; else -1
  uint8_t door;
  int16_t earthStem;
  int16_t earthStem2;    // the centre's earth stem in the lodging palace; else -1
  uint8_t home;
  uint8_t earthSpirit;
  uint8_t elGong;        // element of the palace position
  uint8_t qiCount;       // how many of the four stems are 乙, 丙 or 丁
  uint8_t goodItems;     // counts made by RateGong
  uint8_t badItems;
  uint8_t ruMu;          // 1 = one of its stems is 入墓
  uint8_t jiXing;        // 1 = one of its stems suffers 击刑
  uint8_t kong;          // 1 = one of KongGong
  uint8_t menPo;         // the door's 门迫
  uint8_t grade;         // a TGrade
};

// One item of the prepared chart; -1 marks a field that does not apply.
struct TAnaItem {
  uint8_t cell;     // grid cell where the item stands
  uint8_t gong;     // palace (home of that cell)
  int16_t element;  // the item's own element
  int16_t state;    // a TStrength; kNoState for spirits
  int16_t stage1;   // stems: 长生 stage at the palace's first and second branch
  int16_t stage2;
  int16_t grade1;   // per-branch grades of CalcGrade
  int16_t grade2;
  int16_t grade;    // a TGrade; kNoGrade for spirits
  uint8_t jiXing;   // stems
  uint8_t ruMu;     // stems
  uint8_t menPo;    // doors
  uint8_t kong;
  uint8_t ma;
  uint8_t kind;     // a TItemKind
  uint8_t elGong;   // element of the palace position where it stands
  uint8_t yang;     // stars and doors: 1 = yang
  uint8_t outer;    // 1 = outer plate (外盘), 0 = inner plate (内盘)
};

class MKavroAnalysis {
 public:
  MKavroAnalysis();

  // Keeps a copy of the chart as cast: the three records and the judgement
  // of the eight outer palaces, given by grid cell as the engine holds them
  // and stored by home index (the centre's slot stays empty).
  void SetChart(const TPaiPanInfo& info, const TPanSetting& setting, const TPanData& pan,
                const TGongScore (&scoreByCell)[9]);
  // SetChart with the chart the engine holds: its PanInfo, Setting, Pan and
  // GongScore.
  void Take(const MKavroEx& engine);
  // Builds every derived table afresh from the kept copy; preparing twice
  // gives the same tables. Always true.
  bool Prepare();
  // SetChart, then Prepare.
  bool Prepare(const TPaiPanInfo& info, const TPanSetting& setting, const TPanData& pan,
               const TGongScore (&scoreByCell)[9]);

  // names: one or more pattern names joined by "-". True when every name is
  // among the patterns of that palace (home index), or, for palace -1, of
  // any outer palace (each name may be found in a different one).
  bool HasGeJu(std::string_view names, int palace) const;

  // The readings, by matter button: 0 考试 .. 9 行人.
  std::string AnalyseKaoShi();
  std::string AnalyseQiuCai();
  std::string AnalyseJiBing();
  std::string AnalyseShiWu();
  std::string AnalyseYinZhai();
  std::string AnalyseHunYin();
  std::string AnalyseChuXing();
  std::string AnalyseYunChan();
  std::string AnalyseTianQi();
  std::string AnalyseXingRen();
  // The reading of matter 0..9 (a matter button's Tag); "" for any other.
  std::string Analyse(int matter);
  static constexpr int kMatterCount = 10;

  // The derived tables. They describe the last chart prepared and are
  // public so that tests can build a chart's tables directly.
  MExplainFilter Filter;
  TAnaGong Gong[9];         // by home index; 5 (中) is never written
  uint8_t SeasonElem;       // element of the month branch
  uint8_t DayStem;          // day stem, a 甲 replaced by the 仪 it hides under
  uint8_t HourStem;         // hour stem, likewise
  int16_t KongGong[2];      // palaces of the void branches, in cell order; -1 none
  int16_t MaGong;           // palace of the 驿马 branch; -1 none
  uint8_t ZhiFuGong;        // palace where the duty star stands
  uint8_t ZhiShiGong;       // palace where the duty door stands
  uint8_t WuBuYu;           // 1 = the hour is a 五不遇时
  uint8_t MengZhongJi;      // 0 孟甲, 1 仲甲, 2 季甲
  TAnaItem ShenItems[9];    // heaven-plate spirits; slot 4 (太常) never written
  TAnaItem DiShenItems[9];  // earth-plate spirits; slot 4 never written
  TAnaItem XingItems[9];    // the nine stars (天禽 included)
  TAnaItem TianGanItems[10];  // heaven-plate stems; slot 1 (甲) never written
  TAnaItem DiGanItems[10];    // earth-plate stems; slot 1 never written
  TAnaItem MenItems[9];       // the eight doors; slot 5 never written
  TAnaItem SanMenItems[3];    // 天三门: 太冲 (卯), 小吉 (未), 从魁 (酉)
  TAnaItem SiHuItems[4];      // 地四户: 除, 定, 危, 开
  TPaiPanInfo PanInfo;
  TPanSetting Setting;
  TPanData Pan;
  TGongScore Score[9];        // by home index, with the extra patterns; 5 never written

  // The grade of a strength (kNoState none) and two 长生 stages (-1 none);
  // writes the per-branch grades into grade1 and grade2.
  static ana::TGrade CalcGrade(int state, int stage1, int stage2, int16_t& grade1, int16_t& grade2);
  // 1 when the palace lies on the outer plate of a chart of that yang flag.
  static int IsOuterPlate(int gong, int yang);

 private:
  void ClearTables();
  void BuildGong();
  void AddExtraGeJu();
  void BuildItems();
  void RateGong();

  // Steps of BuildItems, one per kind of item: the spirits of both plates,
  // the stars, the stems of both plates, the doors.
  void BuildSpiritItems();
  void BuildStarItems();
  void BuildStemItems();
  void BuildDoorItems();
  // The fields every item takes from the grid cell where it stands.
  void PlaceItem(TAnaItem& it, int cell) const;
  // The first outer cell, in cell order, that matches; -1 none.
  template <class Matches>
  int FindItemCell(Matches matches) const;
  // The item of a stem on one plate (kHeavenPlate or kEarthPlate).
  struct TStemPlate;
  static const TStemPlate kHeavenPlate, kEarthPlate;
  void BuildStemItem(TAnaItem& it, int stem, const TStemPlate& plate);

  // Words of the rules.
  static art::TElementRel Rel(int a, int b);
  // Same element, or one generating the other.
  static bool ShengHe(art::TElementRel rel) {
    return rel == art::kSameElement || rel == art::kGeneratedBy || rel == art::kGenerates;
  }
  const TAnaItem& Gan(int stem) const { return TianGanItems[stem]; }
  const TAnaItem& DiGan(int stem) const { return DiGanItems[stem]; }
  const TAnaItem& Star(int star) const { return XingItems[star]; }
  const TAnaItem& Door(int door) const { return MenItems[door]; }
  const TAnaItem& Shen(int spirit) const { return ShenItems[spirit]; }
  const TAnaItem& DayGan() const { return TianGanItems[DayStem]; }
  const TAnaItem& HourGan() const { return TianGanItems[HourStem]; }
  const TAnaItem& MonthGan() const;
  const TAnaItem& YearGan() const;
  const TAnaItem& ZhiFu() const { return XingItems[Pan.zhiFuStar % 9]; }   // 值符 (the duty star)
  const TAnaItem& ZhiShi() const { return MenItems[Pan.zhiShiDoor % 9]; }  // 值使 (the duty door)
  const TAnaGong& GongOf(const TAnaItem& x) const { return Gong[x.gong % 9]; }
  const TGongScore& ScoreOf(const TAnaItem& x) const { return Score[x.gong % 9]; }
  // Palaces of the day and hour branches (日支宫, 时支宫).
  int DayBranchGong() const;
  int HourBranchGong() const;
  bool Has(std::string_view names) const { return HasGeJu(names, -1); }
  bool Has(std::string_view names, const TAnaItem& x) const { return HasGeJu(names, x.gong); }
  bool HasAnyZha() const;    // 真诈 重诈 休诈
  bool HasAnyJia() const;    // 天假 地假 人假 神假 鬼假
  bool HasAnyDeShi() const;  // 乙奇得使 丙奇得使 丁奇得使
  bool HasAnyDun() const;    // the nine 遁
  void N(std::string_view s) { Filter.AddNeutral(s); }
  void G(std::string_view s) { Filter.AddGood(s); }
  void B(std::string_view s) { Filter.AddBad(s); }
  // The common end of a reading: the filtered text behind its header.
  std::string Finish(std::string_view header) const;

  TGongScore SourceScore[9];  // the judgement as handed over, by home index
};
