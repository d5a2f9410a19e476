#pragma once
// Name and order tables of the art, and the numbering every chart record uses:
//   stems       0 癸, 1 甲 .. 9 壬 (odd = yang); 10 = none, shown "　"
//   branches    0 亥, 1 子 .. 11 戌
//   sexagenary  1 甲子 .. 59 壬戌, 0 癸亥; stem = n % 10, branch = n % 12
//   elements    0 水, 1 木, 2 火, 3 土, 4 金
//   grid cells  0..8 row by row, south on top:
//                 巽4 离9 坤2 / 震3 中5 兑7 / 艮8 坎1 乾6
//   palace numbers 1..9 (Luo Shu), home index = number % 9 (0 离 .. 8 艮),
//   which is also the index of the star and the door that belong there.
// Names are UTF-8.
#include <cstdint>

namespace art {

inline constexpr int kNoStem = 10;

// Order and element tables.
inline constexpr int GridToGongNum[9] = {4, 9, 2, 3, 5, 7, 8, 1, 6};
inline constexpr int GridToGongIdx[9] = {4, 0, 2, 3, 5, 7, 8, 1, 6};
inline constexpr int GongNumToGrid[9] = {7, 2, 3, 0, 4, 8, 5, 6, 1};  // by number - 1
// Home index -> grid cell (the inverse of GridToGongIdx).
inline constexpr int GongIdxToGrid[9] = {1, 7, 2, 3, 0, 4, 8, 5, 6};
// The outer ring clockwise from 巽.
inline constexpr int GongRing[8] = {0, 1, 2, 5, 8, 7, 6, 3};
// The ring with the centre between 乾 and 坎.
inline constexpr int GongOrderWithCentre[9] = {0, 1, 2, 5, 8, 4, 7, 6, 3};
// Home index -> home index of the opposite palace.
inline constexpr int DuiGongIdx[9] = {1, 0, 8, 7, 6, 0, 4, 3, 2};
// Branch -> grid cell of the palace that holds it.
inline constexpr int ZhiToGrid[12] = {8, 7, 6, 6, 3, 0, 0, 1, 2, 2, 5, 8};

inline constexpr int WuXingOfMen[9] = {2, 0, 3, 1, 1, 3, 4, 4, 3};
inline constexpr int WuXingOfXing[9] = {2, 0, 3, 1, 1, 3, 4, 4, 3};
inline constexpr int WuXingOfGong[9] = {2, 0, 3, 1, 1, 3, 4, 4, 3};
inline constexpr int WuXingOfShenB[9] = {3, 2, 4, 1, 3, 4, 0, 3, 4};
inline constexpr int WuXingOfShenA[9] = {3, 2, 4, 1, 3, 3, 2, 3, 4};
inline constexpr int WuXingOfZhi[12] = {0, 0, 3, 1, 1, 3, 2, 2, 3, 4, 4, 3};
inline constexpr int WuXingOfGan[10] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 0};
// Stem -> branch of its 长生.
inline constexpr int ChangShengStart[10] = {4, 0, 7, 3, 10, 3, 10, 6, 1, 9};
inline constexpr int YangXingFlag[9] = {0, 1, 0, 1, 1, 1, 0, 0, 1};
inline constexpr int YangMenFlag[9] = {0, 1, 0, 1, 0, 1, 1, 0, 1};
inline constexpr int YangGongFlag[9] = {0, 1, 0, 1, 1, 0, 0, 0, 1};

// Name tables.
inline constexpr const char* GanNames[11] = {"癸", "甲", "乙", "丙", "丁", "戊",
                                             "己", "庚", "辛", "壬", "　"};
inline constexpr const char* ZhiNames[12] = {"亥", "子", "丑", "寅", "卯", "辰",
                                             "巳", "午", "未", "申", "酉", "戌"};
inline constexpr const char* XingNames[9] = {"英", "蓬", "芮", "冲", "辅", "禽", "心", "柱", "任"};
inline constexpr const char* MenNames[9] = {"景", "休", "死", "伤", "杜", "中", "开", "惊", "生"};
inline constexpr const char* GongNames[9] = {"离", "坎", "坤", "震", "巽", "中", "乾", "兑", "艮"};
inline constexpr const char* GongNumNames[9] = {"离９", "坎１", "坤２", "震３", "巽４",
                                                "中５", "乾６", "兑７", "艮８"};
inline constexpr const char* GongCnNumNames[9] = {"离九", "坎一", "坤二", "震三", "巽四",
                                                  "中五", "乾六", "兑七", "艮八"};
inline constexpr const char* FangWeiNames[9] = {"正南", "正北", "西南", "正东", "东南",
                                                "中央", "西北", "正西", "东北"};
inline constexpr const char* ShenNamesA[9] = {"直符", "螣蛇", "太阴", "六合", "太常",
                                              "勾陈", "朱雀", "九地", "九天"};
inline constexpr const char* ShenAbbrA[9] = {"符", "蛇", "阴", "合", "常", "勾", "雀", "地", "天"};
inline constexpr const char* ShenNamesB[9] = {"直符", "螣蛇", "太阴", "六合", "太常",
                                              "白虎", "玄武", "九地", "九天"};
inline constexpr const char* ShenAbbrB[9] = {"符", "蛇", "阴", "合", "常", "虎", "玄", "地", "天"};
inline constexpr const char* FeiShenAbbrA[9] = {"符", "蛇", "阴", "合", "勾", "常", "雀", "地", "天"};
inline constexpr const char* FeiShenAbbrB[9] = {"符", "蛇", "阴", "合", "虎", "常", "玄", "地", "天"};
inline constexpr const char* WuXingNames[5] = {"水", "木", "火", "土", "金"};
inline constexpr const char* WangXiangNames[5] = {"旺", "相", "休", "囚", "死"};
inline constexpr const char* WangXiangFeiNames[5] = {"旺", "相", "休", "囚", "废"};
inline constexpr const char* ChangShengNames[12] = {"生", "沐", "冠", "官", "旺", "衰",
                                                    "病", "死", "墓", "绝", "胎", "养"};
inline constexpr const char* JianChuNames[12] = {"建", "除", "满", "平", "定", "执",
                                                 "破", "危", "成", "收", "开", "闭"};
inline constexpr const char* BiJianChuNames[12] = {"闭", "建", "除", "满", "平", "定",
                                                   "执", "破", "危", "成", "收", "开"};
inline constexpr const char* HuangDaoNames[12] = {"青龙", "明堂", "天刑", "朱雀", "金匮", "天德",
                                                  "白虎", "玉堂", "天牢", "玄武", "司命", "勾陈"};
inline constexpr const char* HuangDaoAbbr[12] = {"龙", "明", "刑", "雀", "匮", "德",
                                                 "虎", "玉", "牢", "玄", "司", "勾"};
inline constexpr const char* JieQiNames[24] = {
    "小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满", "芒种", "夏至",
    "小暑", "大暑", "立秋", "处暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"};
inline constexpr const char* ZiBaiNames[9] = {"九紫", "一白", "二黑", "三碧", "四绿",
                                              "五黄", "六白", "七赤", "八白"};
inline constexpr const char* FullWidthDigits[9] = {"９", "１", "２", "３", "４", "５", "６", "７", "８"};
inline constexpr const char* JuNumNames[10] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
inline constexpr const char* WeekNames[7] = {"日", "一", "二", "三", "四", "五", "六"};
inline constexpr const char* ProvinceNames[35] = {
    "福建省", "北京市", "天津市", "河北省", "山西省", "内蒙古", "辽宁省", "吉林省", "黑龙江省",
    "上海市", "江苏省", "浙江省", "安徽省", "江西省", "山东省", "河南省", "湖北省", "湖南省",
    "广东省", "广西", "海南省", "四川省", "重庆市", "贵州省", "云南省", "西藏", "陕西省",
    "甘肃省", "青海省", "宁夏", "新疆", "台湾省", "香港", "澳门", "未知地"};
inline constexpr int kUnknownProvince = 34;
inline constexpr const char* JiGeNames[30] = {
    "乙奇逢马", "乙奇逢犬", "丙奇逢鼠", "丙奇逢鼠", "丁奇逢龙", "丁奇逢虎", "玉女守门", "真诈",
    "重诈", "休诈", "天遁", "地遁", "人遁", "神遁", "鬼遁", "龙遁", "风遁", "云遁", "虎遁",
    "飞鸟跌穴", "青龙返首", "三奇升殿", "天假", "地假", "人假", "神假", "鬼假", "乙奇得使",
    "丙奇得使", "丁奇得使"};
inline constexpr const char* XiongGeNames[30] = {
    "悖格", "伏干格", "飞干格", "天乙伏宫", "天乙飞宫", "大格", "刑格", "上格", "戏格", "月格",
    "时格", "蛇夭矫", "朱雀入江", "青龙逃走", "白虎猖狂", "六仪击刑", "三奇入墓", "时墓格",
    "荧惑入白", "太白入荧", "九星伏吟", "直符伏吟", "八门伏吟", "九星反吟", "八门反吟", "直符反吟",
    "天网四张", "地网遮蔽", "小格", "年格"};
inline constexpr int kBadPatternBase = 10000;

// Picture colours (values 0x00BBGGRR, red in the low byte).
inline constexpr uint32_t WuXingColours[5] = {0x000000, 0x008000, 0x0000FF, 0x00C0FF, 0xC0C0C0};
inline constexpr uint32_t PicColours[11] = {0xFFFFFF, 0xA00000, 0x008000, 0x9A009A,
                                            0x008080, 0x808080, 0x93F0CD, 0xC0C0C0,
                                            0x808080, 0xFF0000, 0x008000};
inline constexpr float DegToRad = 0.017453292f;
inline constexpr float RadToDeg = 57.29578f;

// Arithmetic of the numbering.

// Non-negative remainder.
constexpr int Mod(int a, int m) { return ((a % m) + m) % m; }

constexpr int StemOf(int sexagenary) { return Mod(sexagenary, 10); }
constexpr int BranchOf(int sexagenary) { return Mod(sexagenary, 12); }
// Sexagenary number of a stem and a branch of the same parity (-1 otherwise).
constexpr int Sexagenary(int stem, int branch) {
  for (int n = 0; n < 60; ++n)
    if (n % 10 == stem && n % 12 == branch) return n;
  return -1;
}
// Head of the 旬 of n: 1, 11, 21, 31, 41 or 51 (n = 0 counts as 60).
constexpr int XunHead(int sexagenary) {
  int n = Mod(sexagenary, 60);
  if (n == 0) n = 60;
  return (n - 1) / 10 * 10 + 1;
}
// The stem that hides 甲 in the 旬 of that head (戊 for 甲子 .. 癸 for 甲寅).
constexpr int XunYi(int head) { return ((head - 1) / 10 + 5) % 10; }
// The two void branches (空亡) of the 旬 of n, first and second.
constexpr int KongFirst(int sexagenary) { return Mod(11 - 2 * ((XunHead(sexagenary) - 1) / 10), 12); }
constexpr int KongSecond(int sexagenary) { return Mod(KongFirst(sexagenary) + 1, 12); }
constexpr bool IsYangStem(int stem) { return stem % 2 == 1; }
// 长生 stage (0 生 .. 11 养) of a stem at a branch.
constexpr int ChangSheng(int stem, int branch) {
  return IsYangStem(stem) ? Mod(branch - ChangShengStart[stem], 12)
                          : Mod(ChangShengStart[stem] - branch, 12);
}
// Branch slot in a corner palace: 0 first (b % 3 is 1 or 2), 1 second.
constexpr int BranchSlot(int branch) { return branch % 3 == 0 ? 1 : 0; }
// How element a stands to element b, seen from a. The values index tables
// by relation.
enum TElementRel : int {
  kSameElement = 0,  // 比和
  kGeneratedBy = 1,  // b generates a (生我)
  kOvercomeBy = 2,   // b overcomes a (克我)
  kOvercomes = 3,    // a overcomes b (我克)
  kGenerates = 4,    // a generates b (我生)
};
constexpr TElementRel ElementRelation(int a, int b) { return static_cast<TElementRel>(Mod(a - b + 5, 5)); }
// 旺 相 死 囚 休 of element e in the month of element m, as an index into
// WangXiangNames (旺 相 休 囚 死).
constexpr int DoorStateIndex(int e, int m) {
  constexpr int kByRelation[5] = {0, 1, 4, 3, 2};
  return kByRelation[ElementRelation(e, m)];
}
// Element of a month branch: 水 亥子, 木 寅卯, 火 巳午, 金 申酉, 土 otherwise.
constexpr int MonthElement(int branch) { return WuXingOfZhi[Mod(branch, 12)]; }

// Name of a pattern id (good 0..29, bad 10000..10029); "" when out of range.
constexpr const char* PatternName(int id) {
  if (id >= 0 && id < 30) return JiGeNames[id];
  if (id >= kBadPatternBase && id < kBadPatternBase + 30) return XiongGeNames[id - kBadPatternBase];
  return "";
}

// Home index of a palace number, and back.
constexpr int GongIdxOfNum(int num) { return num % 9; }
constexpr int GongNumOfIdx(int idx) { return idx == 0 ? 9 : idx; }

}  // namespace art
