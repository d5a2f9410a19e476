#pragma once
// The plain records that carry a chart through the program. They hold no
// pointers and are copied whole wherever a chart is held. Every index value
// follows the numbering of common/names.h.
#include <cstdint>
#include <type_traits>

#include "common/fixedtext.h"

// Chart families.
enum : uint8_t {
  kFamilyShi = 0,     // 时家
  kFamilyRi = 1,      // 日家
  kFamilyYue = 2,     // 月家
  kFamilyNian = 3,    // 年家
  kFamilyFeiXiao = 4, // 飞宫小奇门
  kFamilyKe = 5,      // 刻家
  kFamilyManual = 100 // 手工定局
};

// Chart-number methods of 时家 charts.
enum : uint8_t { kJuChaiBu = 0, kJuZhiRun = 1, kJuMaoShan = 2 };
// Plates.
enum : uint8_t { kPlateZhuan = 0, kPlateFei = 1 };

// The chart input: what the user asked.
struct TPaiPanInfo {
  uint8_t family;    // kFamily*
  uint8_t manualJu;  // family 100 only: 1..9 阴遁一..九局, 11..19 阳遁一..九局
  uint8_t lunar;     // 1 = the moment is a lunar date
  uint8_t leap;      // 1 = leap lunar month (the engine's copy: as computed)
  int16_t year;      // astronomical (1 BC = 0)
  int16_t month;
  int16_t day;
  int16_t hour;    // 0..23, Beijing time
  int16_t minute;  // 0..59
  FixedText<10> name;     // the querent
  FixedText<125> matter;  // the matter asked
  FixedText<150> place;   // "province-city"
  int16_t province;       // 0..34 (34 = 未知地)
  int16_t city;           // index within the province
  float longitude;        // degrees east
  float latitude;         // degrees north
  int32_t birthYear;      // as typed (no year 0)
  uint8_t juMethod;       // kJu*
  uint8_t zhuanFei;       // kPlate*
};

// The settings of one cast.
struct TPanSetting {
  uint8_t zhuanFei;  // copied from TPaiPanInfo at every cast
  uint8_t juMethod;  // copied from TPaiPanInfo at every cast
  uint8_t shen;
  uint8_t tianyi;
  uint8_t dishen;
  uint8_t jiugong;
  uint8_t baojian;
  uint8_t idate;
  uint8_t kejia;
  int16_t ileft;
  uint8_t endinfo;
  uint8_t angan;
  uint8_t selyue;
  uint8_t iDiHu;
  uint8_t bTianDi;
  uint8_t iYueJiang;
  uint8_t Dao12;
  uint8_t iWuJi;
  // Picture switches, set by the engine and by clicks on the picture.
  uint8_t siHai;
  uint8_t changSheng;
  uint8_t colourStyle;
  uint8_t gua;
  uint8_t inner;
  uint8_t bWordTilt;
  uint8_t bPreSymbol;
  uint8_t bExplainNeutral;
  uint8_t bExplainGood;
  uint8_t bExplainBad;
};

// One palace.
struct TGongData {
  uint8_t spirit;
  uint8_t heavenStem;
  uint8_t star;
  uint8_t door;
  uint8_t earthStem;
  uint8_t home;
  uint8_t earthSpirit;
  uint8_t sanMen[2];  // 天三门 by branch slot: 卯, 未 or 酉; 0 none
  uint8_t siHu[2];    // 地四户 by branch slot: 2 除, 5 定, 8 危, 11 开 (闭-first); 0 none
  uint8_t xingHeaven;
  uint8_t xingEarth;
  uint8_t xingHeavenOwn;
  uint8_t xingHeavenLodged;
  uint8_t xingEarthOwn;
  uint8_t xingEarthLodged;
  uint8_t muHeaven;
  uint8_t muEarth;
  uint8_t muHeavenOwn;
  uint8_t muHeavenLodged;
  uint8_t muEarthOwn;
  uint8_t muEarthLodged;
  uint8_t menPo;
  uint8_t kong[2];
  uint8_t ma[2];
  uint8_t anGan[2];      // 10 = none; both 0 when angan is 0
  uint8_t hourGod[2];    // 0 青龙, 1 明堂, 4 金匮, 5 天德, 7 玉堂, 10 司命; 100 none
  uint8_t siHaiMark[5];  // heaven, earth, 暗干 1, 暗干 2, door: 0, 1 击刑, 2 入墓, 4 both; door 3 门迫
  uint8_t csHeaven[2];
  uint8_t csHeavenLodged[2];
  uint8_t starState;  // 旺 相 休 囚 废
  uint8_t doorState;  // 旺 相 休 囚 死
  uint8_t csEarth[2];
  uint8_t csEarthLodged[2];
  uint8_t gongState;  // 旺 相 休 囚 废
  uint8_t csAnGan1[2];
  uint8_t csAnGan2[2];
  uint8_t elSpirit;
  uint8_t elHeaven;
  uint8_t elHeavenLodged;
  uint8_t elStar;
  uint8_t elDoor;
  uint8_t elEarth;
  uint8_t elEarthLodged;
  uint8_t elHome;
  uint8_t elAnGan[2];
  uint8_t elEarthSpirit;
  uint8_t elGong;
};

// One computed chart.
struct TPanData {
  int16_t pillars[5];  // year, month, day, hour, ke (sexagenary numbers)
  int16_t monthElement;
  int16_t xunHead;  // 1, 11, 21, 31, 41 or 51
  uint8_t yang;     // 1 阳遁, 0 阴遁
  int16_t ju;       // 1..9; 0 where the family has none
  uint8_t zhiFuStar;
  uint8_t zhiShiDoor;
  uint8_t zhiFuGong;   // palace number
  uint8_t zhiShiGong;  // palace number
  int16_t termYuan;    // term in the low byte, yuan in the high byte; -1 none
  uint8_t runFlag;
  TGongData gong[9];  // by grid cell
  uint8_t yueJiang;   // a branch
  uint8_t fuFanYin;   // 0 none, 1 伏吟, 2 反吟
  uint8_t anGanStart; // 10 = none
  int16_t birthPillar;
  uint8_t maBranch;
  uint8_t jianChu;   // 闭-first index (1 = 建)
  uint8_t huangDao;  // 青龙-first index
  int32_t yiXing;    // 移星换斗 turn: 0, 1..7 clockwise, -1..-7 counter-clockwise
  uint8_t jiGong;    // 2 (坤) or 8 (艮)
};

// The judgement of one palace.
struct TGongScore {
  int16_t ids[30];  // good 0..29, bad 10000..10029
  int16_t count;    // -1 in cell 0: the chart has no judgement
  int16_t goodCount;
  int16_t badCount;
  int16_t score;
};

inline constexpr int kTermYuanNone = -1;
inline constexpr int TermOf(int termYuan) { return termYuan & 0xFF; }
inline constexpr int YuanOf(int termYuan) { return (termYuan >> 8) & 0xFF; }
inline constexpr int16_t MakeTermYuan(int term, int yuan) { return static_cast<int16_t>(term | (yuan << 8)); }

static_assert(std::is_trivially_copyable_v<TPaiPanInfo>);
static_assert(std::is_trivially_copyable_v<TPanSetting>);
static_assert(std::is_trivially_copyable_v<TPanData>);
static_assert(std::is_trivially_copyable_v<TGongData>);
static_assert(std::is_trivially_copyable_v<TGongScore>);

// Zeroed records (the state "cleared" means everywhere).
template <class T>
inline void ZeroRecord(T& r) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memset(&r, 0, sizeof r);
}
