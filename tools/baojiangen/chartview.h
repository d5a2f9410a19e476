#pragma once
// One cast and judged chart as the reference-text composers read it: where
// each door, star, spirit and stem stands, and the small words the texts are
// built from. Cells are grid cells (common/names.h); the centre is never
// returned by a lookup, its lodged star and stems are found in the palace
// that carries them.
#include <string>
#include <vector>

#include "calendar/daterec.h"
#include "common/names.h"
#include "common/records.h"
#include "engine/judge.h"

namespace baojian {

// Door, star, spirit and stem indexes the rules name.
enum Door : int { kJingD = 0, kXiuD = 1, kSiD = 2, kShangD = 3, kDuD = 4, kKaiD = 6, kJingM = 7, kShengD = 8 };
enum Star : int { kYing = 0, kPeng = 1, kRui = 2, kChong = 3, kFu = 4, kQin = 5, kXin = 6, kZhu = 7, kRen = 8 };
enum Spirit : int { kZhiFu = 0, kTengShe = 1, kTaiYin = 2, kLiuHe = 3, kTaiChang = 4, kBaiHu = 5, kXuanWu = 6,
                    kJiuDi = 7, kJiuTian = 8 };
enum Stem : int { kGui = 0, kJia = 1, kYi = 2, kBing = 3, kDing = 4, kWu = 5, kJi = 6, kGeng = 7, kXinG = 8,
                  kRenG = 9 };

struct ChartView {
  int group = 0;   // 1 甲己 .. 5 戊癸
  int branch = 0;  // hour branch index (0 亥, 1 子 .. 11 戌)
  TPanData pan{};
  TGongScore scores[9] = {};
  judge::ChartVerdict verdict;
  TDateRec moment{};  // the moment cast, Beijing time

  // ---- Where things stand (grid cells, never 4) ----
  int CellOfDoor(int door) const;
  int CellOfStar(int star) const;  // 天禽 goes with the star of the lodging palace
  int CellOfSpirit(int spirit) const;
  int CellOfHeaven(int stem) const;  // -1 for 甲 (never on a plate)
  int CellOfEarth(int stem) const;
  int CellOfBranch(int branch) const { return art::ZhiToGrid[art::Mod(branch, 12)]; }

  // The hour stem as the plates know it: the 旬's stem on a 甲 hour.
  int HourStem() const;
  int DayStem() const { return art::StemOf(pan.pillars[2]); }
  // Host (主): where the duty star stands. Guest (客): where the hour stem
  // stands on the heaven plate; on a 甲 hour, whose stem rides with the duty
  // star, the palace of the duty door.
  int HostCell() const { return CellOfStar(pan.zhiFuStar); }
  int GuestCell() const;
  int DutyDoorCell() const { return CellOfDoor(pan.zhiShiDoor); }

  // ---- One palace ----
  int Home(int cell) const { return art::GridToGongIdx[cell]; }
  int Element(int cell) const { return art::WuXingOfGong[Home(cell)]; }
  const TGongData& G(int cell) const { return pan.gong[cell]; }
  bool CarriesCentre(int cell) const { return pan.gong[cell].star == LodgeHome(); }
  bool HoldsCentre(int cell) const { return Home(cell) == LodgeHome(); }
  int LodgeHome() const { return judge::LodgeOf(pan); }
  bool Kong(int cell) const { return G(cell).kong[0] || G(cell).kong[1]; }
  bool Ma(int cell) const { return G(cell).ma[0] || G(cell).ma[1]; }
  bool MenPo(int cell) const { return G(cell).menPo != 0; }
  int Score(int cell) const { return scores[cell].score; }
  // Pattern ids of the palace, good or bad, each name once.
  std::vector<int> Patterns(int cell, bool good) const;

  // 旺 相 休 囚 死 (0..4) of a door and 旺 相 休 囚 废 (0..4) of a star in
  // the chart's month.
  int DoorState(int door) const;
  int StarState(int star) const;
};

// ---- Words ----
std::string Gong(int home);      // "坎一宫"
std::string GongOf(const ChartView& v, int cell);
std::string Fang(const ChartView& v, int cell);  // "正北"
std::string StarName(int star);  // "天蓬"
std::string DoorName(int door);  // "休门"
std::string SpiritName(int spirit);
std::string StemName(int stem);
std::string PillarName(int pillar);  // "甲子"
std::string JuName(const ChartView& v);  // "阳遁三局"
std::string CnNumber(int n);             // 0..99 in Chinese numerals
// Names of pattern ids joined by "、".
std::string PatternList(const std::vector<int>& ids);
// What a pattern bodes, in a few words ("" for an id without a test).
const char* PatternGist(int id);

// Kind of an item: 1 good, 0 middling, -1 bad.
int DoorKind(int door);
int StarKind(int star);
int SpiritKind(int spirit);

// ---- The composers ----
// The 1,080 charts in the order of their ids.
std::vector<ChartView> CastAll();
std::string EvenText(const ChartView& v);
std::string OddText(const ChartView& v);

}  // namespace baojian
