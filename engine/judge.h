#pragma once
// Pattern detection (格局) and judgement of the palaces of a rotating-layout
// chart, and the palace readings composed from the long texts.
//
// Everything here works on the plain chart records, so the chart engine, the
// interpretation and both searches share one implementation; the searches
// switch parts of it off through JudgeOptions.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/records.h"

class LongTexts;
class RichDocument;

namespace judge {

// Star (row, star index) by door (column, door index).
extern const int8_t XingMenScore[9][9];
// Earth stem (row) by heaven stem (column), stem indexes 0 癸 .. 9 壬.
extern const int8_t GanGanScore[10][10];

inline constexpr int kMaxPatterns = 30;
// Points one pattern adds (good) or takes (bad).
inline constexpr int kPatternPoints = 2;

// Colours of the judgement's lines (0x00BBGGRR).
inline constexpr uint32_t kGreen = 0x008000;
inline constexpr uint32_t kBlue = 0xFF0000;

struct JudgeOptions {
  // Home index (= palace number) where the centre lodges: 2 坤 or 8 艮.
  int lodge = 2;
  bool goodTests = true;   // ids 0..26
  bool badTests = true;    // ids 10000..10027
  // Star by door, stem pairs and door against palace; off, the score is made
  // of the patterns alone.
  bool baseScore = true;
  // Fill goodCount and badCount.
  bool kindCounts = true;
};

// The centre's lodging palace of a cast rotating-plate chart (2 unless 8).
inline int LodgeOf(const TPanData& pan) { return pan.jiGong == 8 ? 8 : 2; }

// The items of one palace with the lodged centre joined to it. The palace
// carries the lodged centre (carriesCentre) when its star is the star of the
// lodging palace: the centre's heaven stem and 天禽 stand on its heaven plate
// too. It is the lodging palace (lodges) when its home index is the lodging
// palace: the centre's earth stem and home 5 belong to its earth plate too.
struct GongItems {
  int home = 0;    // home index p of the palace judged
  int number = 0;  // palace number N (9 for 离)
  int spirit = 0, star = 0, door = 0, ownHome = 0;
  bool carriesCentre = false;
  bool lodges = false;
  int heaven[2] = {0, 0};  // h0, then the centre's heaven stem
  int heavenCount = 1;
  int earth[2] = {0, 0};  // e0, then the centre's earth stem
  int earthCount = 1;
  int stars[2] = {0, 5};  // own star, then 天禽
  int starCount = 1;
  int homes[2] = {0, 5};  // home index p, then the centre's 5
  int homeCount = 1;
};
GongItems GetGongItems(const TPanData& pan, int home, const TGongData& g, int lodge);

// Appends a pattern id; false (nothing written) when the list holds 30 ids.
bool AppendPattern(TGongScore& s, int id);
// goodCount and badCount from the ids.
void CountKinds(TGongScore& s);

// Fills s completely for the palace of home index `home` (0..8; the centre
// only for the searches) whose record is g.
void JudgeGong(const TPanData& pan, int home, const TGongData& g, TGongScore& s,
               const JudgeOptions& opt = {});
// JudgeGong for the eight outer grid cells into scores[cell]; the centre's
// record is not touched.
void JudgeGongs(const TPanData& pan, TGongScore scores[9], const JudgeOptions& opt = {});

// "大凶。" .. "大吉。" by the sum of the palace scores.
const char* VerdictText(int sum);
// 五不遇时: the hour stem overcomes the day stem as yang over yang, yin over yin.
bool IsWuBuYu(int dayPillar, int hourPillar);

struct ChartVerdict {
  int sum = 0;
  bool wuBuYu = false;
  std::string verdictLine;  // ends with the verdict
  std::string goodList;     // "吉格：" ...
  std::string badList;      // "凶格：" ... "\r\n"
};
// Sums the eight outer scores, applies 五不遇时 when withWuBuYu and lists the
// patterns of every outer cell in cell order.
ChartVerdict SumUpChart(const TPanData& pan, const TGongScore scores[9], bool withWuBuYu);

// One entry of the chart text, as a rich edit adds a line: the text and a
// line break, with the insertion attributes.
void AddEntry(RichDocument& doc, std::string_view text);
// The verdict line in green, the two pattern lists in blue.
void WriteVerdict(RichDocument& doc, const ChartVerdict& v);

// Strength of a star against the month, 0..4; the state text's part is the
// result + 1 (旺 when the star generates the month .. 废 when generated).
int XingWangShuai(int star, int monthElement);
// Part (1..5) of a door or spirit state text for an item of that element.
int StatePartOf(int element, int monthElement);

// What a palace reading needs besides the palace.
struct ReadingContext {
  const TPanData& pan;
  const TGongScore* scores;  // nine, by grid cell
  const LongTexts& texts;
  int lodge = 2;
  bool gouChen = false;     // the 勾陈/朱雀 names are in use (shen on, 阳遁)
  int responseBranch = -1;  // branch of the star responses (动应); -1 none
};

// Reading of one outer cell in the chart text of an hour or ke chart.
void WriteGongReading(RichDocument& doc, const ReadingContext& ctx, int cell);
// The shorter reading of a year or month chart.
void WriteYearMonthGongReading(RichDocument& doc, const ReadingContext& ctx, int cell);
// The reading of one outer cell as one plain text (picture click).
std::string GongExplanation(const ReadingContext& ctx, int cell);

}  // namespace judge
