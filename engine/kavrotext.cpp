// The chart text of a cast: the header, the box-drawn chart of each family,
// the tail text and the red marks of the chart's key items.
//
// Every writer adds its text as one entry (the text and a line break, as a
// rich edit's Lines.Add does) with the insertion attributes it finds or sets
// before it; attributes hold until a writer changes them, and the header
// resets them at every cast.
//
// Box-drawn charts are laid out for a fixed-pitch Chinese font: every
// character of a box line is a full-width one (two bytes in GBK), "　" fills
// the empty places and digits are full-width, so each palace is a fixed
// number of characters wide (six between the bars of the hour, year and
// month charts, five on the flying plate, four on the day and small flying
// charts).
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "calendar/wnlmonth.h"
#include "common/appdir.h"
#include "common/names.h"
#include "engine/kavroex.h"
#include "engine/layout.h"
#include "platform/fileutil.h"
#include "platform/gbk.h"
#include "platform/richdocument.h"

using art::Mod;

namespace {

// Colour values (0x00BBGGRR).
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;

constexpr int kCentre = 4;

void AddLine(RichDocument& doc, std::string_view text) {
  doc.Append(text);
  doc.Append("\r\n");
}

std::string Fmt(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Fmt(const char* fmt, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, fmt);
  const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return std::string(buf, n < 0 ? 0 : std::min<size_t>(static_cast<size_t>(n), sizeof buf - 1));
}

// Names by index, every index brought into its table.
const char* Gan(int stem) { return stem >= 0 && stem <= 10 ? art::GanNames[stem] : art::GanNames[10]; }
const char* Zhi(int branch) { return art::ZhiNames[Mod(branch, 12)]; }
const char* Xing(int star) { return art::XingNames[Mod(star, 9)]; }
const char* Men(int door) { return art::MenNames[Mod(door, 9)]; }
const char* Digit(int n) { return art::FullWidthDigits[Mod(n, 9)]; }
const char* GongNum(int cell) { return art::GongNumNames[art::GridToGongIdx[cell]]; }

void AddGanZhi(std::string& s, int sexagenary) {
  s += Gan(art::StemOf(sexagenary));
  s += Zhi(art::BranchOf(sexagenary));
}

// Degrees and minutes of an angle for the header: whole degrees and the
// remainder in whole minutes (an exact half going down); minutes that round
// to 60 carry into the degree, and a negative angle keeps its sign on the
// whole value ("-0:30" for half a degree west).
std::string DegreesMinutes(float value) {
  const double a = std::fabs(static_cast<double>(value));
  int deg = static_cast<int>(std::floor(a));
  int min = static_cast<int>(MYiDateEx::RoundDigits((a - deg) * 60.0, 0));
  if (min >= 60) {
    ++deg;
    min -= 60;
  }
  const bool negative = value < 0 && (deg != 0 || min != 0);
  return Fmt("%s%d:%d", negative ? "-" : "", deg, min);
}

std::string DateText(const TDateRec& d) {
  return Fmt("公历:%d年%d月%d日%d时%d分", ShownYearOfAstro(d.Year), d.Month, d.Day, d.Hour, d.Minute);
}

// Flying star of a grid cell from the centre's star n and direction d: the
// cell's step from the centre in the Luo Shu order.
int FlyingStar(int n, int d, int cell) {
  constexpr int kStep[9] = {8, 4, 6, 7, 0, 2, 3, 5, 1};
  return Mod(d * kStep[cell] + n + 18, 9);
}

// The door line of grid row r of the hour, year and month boxes: each door
// with "门" and, with the flying stars shown, the star of the cell; the
// centre shows only its own star n (d: the stars' direction of flight).
void AppendDoorLine(std::string& t, const TGongData* g, int r, bool jiugong, int n, int d) {
  for (int c = 3 * r; c < 3 * r + 3; ++c) {
    if (c == kCentre) {
      if (jiugong) {
        t += "│　　";
        t += Digit(n);
        t += "　　　";
      } else {
        t += "│　　　　　　";
      }
      continue;
    }
    t += "│";
    t += Men(g[c].door);
    t += "门";
    if (jiugong) {
      t += "　　";
      t += Digit(FlyingStar(n, d, c));
      t += "　";
    } else {
      t += "　　　　";
    }
  }
  t += "│\r\n";
}

// The twelve hour gods with their kind, 青龙-first.
constexpr const char* kHuangHeiDao[12] = {"青龙黄道", "明堂黄道", "天刑黑道", "朱雀黑道",
                                          "金匮黄道", "天德黄道", "白虎黑道", "玉堂黄道",
                                          "天牢黑道", "玄武黑道", "司命黄道", "勾陈黑道"};
// The day chart's gods.
constexpr const char* kDayGods[9] = {"太乙", "摄提", "轩辕", "招摇", "天符",
                                     "青龙", "咸池", "太阴", "天乙"};

}  // namespace

// ---- Header ----

void MKavroEx::ShowPanHead() {
  RichDocument& doc = ChartText;
  doc.Clear();
  TailLeftOut = RtfLeftOut{};
  RichParaFormat para;
  para.firstIndent = Setting.ileft;
  para.align = RichAlign::Left;
  doc.SetParaFormat(para);
  doc.InsertAttr() = RichAttr{};  // the control's size, black, no style
  doc.SetInsertColour(kBlack);
  TextBoxStart = TextBoxEnd = 0;

  const int family = PanInfo.family;
  const bool hourLike = family == kFamilyShi || family == kFamilyKe;
  std::string& h = HeadText;
  h.clear();
  h.reserve(640);

  // What was cast.
  switch (family) {
    case kFamilyShi:
    case kFamilyKe:
      h += family == kFamilyShi ? "盘式:时家奇门" : "盘式:刻家奇门";
      h += Setting.zhuanFei == kPlateFei ? "(飞宫" : "(转盘";
      if (family == kFamilyKe)
        h += Setting.kejia == 1 ? "拆补刻家局)  " : "张氏分家局)  ";
      else
        h += Setting.juMethod == kJuZhiRun ? "置闰局)  " : Setting.juMethod == kJuMaoShan ? "茅山局)  " : "拆补局)  ";
      break;
    case kFamilyRi: h += "盘式:日家奇门  "; break;
    case kFamilyYue: h += "盘式:月家奇门  "; break;
    case kFamilyNian: h += "盘式:年家奇门  "; break;
    case kFamilyFeiXiao: h += "盘式:飞宫小奇门  "; break;
    default: break;
  }
  h += "占问事宜:";
  h += PanInfo.matter.View();
  h += "\r\n求测人:";
  h += PanInfo.name.View();
  // The birth year as typed; its pillar counts from the astronomical year.
  h += Fmt("(%d年-", PanInfo.birthYear);
  AddGanZhi(h, Pan.birthPillar);
  h += ")，地点:";
  h += PanInfo.place.View();

  const char* week = art::WeekNames[Mod(DateEx.WeekDay(UsedDate), 7)];
  if (Setting.idate == 1 || Setting.idate == 2) {
    h += ",经度" + DegreesMinutes(PanInfo.longitude) + ",纬度" + DegreesMinutes(PanInfo.latitude) + "\r\n";
    h += DateText(ClockDate) + "(北京时间)\r\n";
    h += DateText(UsedDate) + ",星期" + week + (Setting.idate == 1 ? "(真太阳时)\r\n" : "(地方时)\r\n");
  } else {
    h += "\r\n" + DateText(UsedDate) + ",星期" + week + "(北京时间)\r\n";
  }

  // The lunar date of the used day.
  // Its year is shown as the Gregorian one is: astronomical 0 is 1 BC, 前一.
  h += "农历:" + MYiDateEx::NumToChinese(ShownYearOfAstro(LunarDate.Year)) + "年";
  const std::string month = LunarDate.Month == 1 ? "正" : MYiDateEx::NumToChinese(LunarDate.Month);
  h += (PanInfo.leap ? " 闰" : " ") + month + "月 ";
  if (LunarDate.Day >= 1 && LunarDate.Day <= 10) h += "初";
  h += MYiDateEx::NumToChinese(LunarDate.Day) + "日 ";
  h += Zhi(art::BranchOf(Pan.pillars[3]));
  h += LunarMonthDays == 29 ? "时(小月)" : "时(大月)";

  // The two terms of the chart's solar month, named by the Gregorian month
  // of its 节 (丑 month: January .. 子 month: December). A 亥 or 子 month
  // before 立春 belongs to the year before the clock year.
  if (family != kFamilyNian) {
    const int b = art::BranchOf(Pan.pillars[1]);
    const int c = Mod(b - 2, 12) + 1;
    int year = ClockDate.Year;
    if ((b == 0 || b == 1) && Mod(year + 57, 60) != Mod(Pan.pillars[0], 60)) --year;
    TDateRec jie{}, zhong{};
    DateEx.GetJieQi(year, c, 1, jie);
    DateEx.GetJieQi(year, c, 0, zhong);
    h += Fmt("\r\n节气:%s:%d-%d %d:%d  ", art::JieQiNames[2 * (c - 1)], jie.Month, jie.Day, jie.Hour,
             jie.Minute);
    h += Fmt("%s:%d-%d %d:%d ", art::JieQiNames[2 * (c - 1) + 1], zhong.Month, zhong.Day, zhong.Hour,
             zhong.Minute);
  }
  AddLine(doc, h);

  // The pillars, in red.
  const int pillarCount = family == kFamilyKe ? 5 : 4;
  static constexpr const char* kPillarNames[5] = {"年", "月", "日", "时", "刻"};
  std::string s;
  s.reserve(160);
  s += "干支:";
  for (int i = 0; i < pillarCount; ++i) {
    if (i) s += " ";
    AddGanZhi(s, Pan.pillars[i]);
    s += kPillarNames[i];
  }
  doc.SetInsertColour(kRed);
  AddLine(doc, s);

  // The void branches of each pillar's 旬 and the four 紫白 stars.
  s = "空亡:";
  for (int i = 0; i < pillarCount; ++i) {
    s += Zhi(art::KongFirst(Pan.pillars[i]));
    s += Zhi(art::KongSecond(Pan.pillars[i]));
    s += "　 ";
  }
  s += "\r\n九星:";
  for (int i = 0; i < 4; ++i) {
    s += art::ZiBaiNames[Mod(NineStar[i][0], 9)];
    s += "　 ";
  }
  AddLine(doc, s);

  // 遁, chart number, 旬 and the duty star and door, in blue.
  s.clear();
  if (family != kFamilyRi && family != kFamilyFeiXiao) {
    s += Pan.yang ? "※阳遁" : "※阴遁";
    s += art::JuNumNames[Pan.ju >= 1 && Pan.ju <= 9 ? Pan.ju : 0];
    s += "局,旬首:";
    AddGanZhi(s, Pan.xunHead);
    s += "(";
    s += Gan(art::XunYi(art::XunHead(Pan.xunHead)));
    s += ")";
    if (hourLike) {
      s += "  月将:";
      s += Zhi(Pan.yueJiang);
      if (Pan.termYuan != kTermYuanNone) {
        static constexpr const char* kYuan[3] = {"上元", "中元", "下元"};
        s += "  ";
        if (Pan.runFlag) s += "闰";
        s += art::JieQiNames[Mod(TermOf(Pan.termYuan), 24)];
        s += kYuan[Mod(YuanOf(Pan.termYuan), 3)];
      }
    }
    s += "\r\n★直符天";
    s += Xing(Pan.zhiFuStar);
    s += Fmt("落%d宫,直使", Pan.zhiFuGong);
    s += Men(Pan.zhiShiDoor);
    s += Fmt("门落%d宫", Pan.zhiShiGong);
  }
  doc.SetInsertColour(kBlue);
  AddLine(doc, s);
}

// ---- Boxes ----

void MKavroEx::AddBox(const std::string& text) {
  RichDocument& doc = ChartText;
  const size_t from = doc.Length();
  AddLine(doc, text);
  const long start = doc.Find("┌", from);
  const long end = start < 0 ? -1 : doc.Find("┘", static_cast<size_t>(start));
  if (start < 0 || end < 0) {
    TextBoxStart = TextBoxEnd = 0;
    return;
  }
  TextBoxStart = static_cast<size_t>(start);
  TextBoxEnd = static_cast<size_t>(end) + 1;
}

void MKavroEx::ShowZhuanPan() {
  const bool border = Setting.bTianDi != 0;  // 天三门 and 地四户 round the box
  const bool ke = PanInfo.family == kFamilyKe;
  const bool listA = Setting.shen && Pan.yang;
  const char* const* names = listA ? art::ShenNamesA : art::ShenNamesB;
  const char* const* abbr = listA ? art::ShenAbbrA : art::ShenAbbrB;
  const TGongData* g = Pan.gong;
  const TGongData& mid = g[kCentre];
  const int n = NineStar[3][0], d = NineStar[3][1];

  // The 天三门 branch and the 地四户 officer standing on a branch, "　" none.
  auto sanMen = [g](int branch) -> const char* {
    const int v = g[art::ZhiToGrid[branch]].sanMen[art::BranchSlot(branch)];
    return v ? Zhi(v) : "　";
  };
  auto siHu = [g](int branch) -> const char* {
    const int v = g[art::ZhiToGrid[branch]].siHu[art::BranchSlot(branch)];
    return v ? art::BiJianChuNames[Mod(v, 12)] : "　";
  };
  auto stem = [](int s) { return Gan(s); };

  std::string t;
  t.reserve(3072);
  t += "\r\n";
  if (border) {
    t += "　　";
    for (int b : {6, 7, 8}) {  // 巳 午 未 over 巽 离 坤
      t += "　　";
      t += sanMen(b);
      t += "　　";
      t += siHu(b);
      t += "　";
    }
    t += "\r\n";
  }
  const char* lead = border ? "　　" : "　";
  t += lead;
  t += "┌──────┬──────┬──────┐\r\n";

  constexpr int kLeft[3] = {5, 4, 3};     // 辰 卯 寅
  constexpr int kRight[3] = {9, 10, 11};  // 申 酉 戌
  for (int r = 0; r < 3; ++r) {
    // Spirits, 空亡 and 驿马, 暗干.
    t += "　";
    if (border) t += siHu(kLeft[r]);
    for (int c = 3 * r; c < 3 * r + 3; ++c) {
      const TGongData& x = g[c];
      if (c == kCentre) {
        t += "│　　　　　";
        t += Setting.angan ? stem(mid.anGan[0]) : "　";
        continue;
      }
      t += "│";
      t += names[Mod(x.spirit, 9)];
      t += x.kong[0] || x.kong[1] ? "○" : "　";
      t += x.ma[0] || x.ma[1] ? "◇" : "　";
      if (!Setting.angan) {
        t += "　　";
      } else if (x.anGan[1] != art::kNoStem) {
        t += stem(x.anGan[0]);
        t += stem(x.anGan[1]);
      } else {
        t += "　";
        t += stem(x.anGan[0]);
      }
    }
    t += "│";
    if (border) t += sanMen(kRight[r]);
    t += "\r\n";

    // Stars and heaven stems; the centre shows the governing pillars.
    t += lead;
    for (int c = 3 * r; c < 3 * r + 3; ++c) {
      const TGongData& x = g[c];
      t += "│";
      if (c == kCentre) {
        AddGanZhi(t, Pan.pillars[ke ? 3 : 2]);
        t += ke ? "时" : "日";
        AddGanZhi(t, Pan.pillars[ke ? 4 : 3]);
        t += ke ? "刻" : "时";
      } else if (CarriesLodgedHeaven(c)) {
        t += Xing(x.star);
        t += "禽　";
        t += stem(x.heavenStem);
        t += "┄";
        t += stem(mid.heavenStem);
      } else {
        t += "天";
        t += Xing(x.star);
        t += "　";
        t += stem(x.heavenStem);
        t += "　　";
      }
    }
    t += "│\r\n";

    // Doors and the flying hour stars.
    t += lead;
    AppendDoorLine(t, g, r, Setting.jiugong, n, d);

    // Palace (or earth spirit) and earth stems.
    t += "　";
    if (border) t += sanMen(kLeft[r]);
    for (int c = 3 * r; c < 3 * r + 3; ++c) {
      const TGongData& x = g[c];
      if (c == kCentre) {
        t += "│　　　　　";
        t += stem(mid.heavenStem);
        continue;
      }
      t += "│";
      if (Setting.dishen) {
        t += abbr[Mod(x.earthSpirit, 9)];
        t += "　　";
      } else {
        t += GongNum(c);
        t += "　";
      }
      t += stem(x.earthStem);
      if (HoldsLodgedEarth(c)) {
        t += "┄";
        t += stem(mid.earthStem);
      } else {
        t += "　　";
      }
    }
    t += "│";
    if (border) t += siHu(kRight[r]);
    t += "\r\n";

    t += lead;
    t += r < 2 ? "├──────┼──────┼──────┤\r\n" : "└──────┴──────┴──────┘\r\n";
  }
  if (border) {
    t += "　　";
    for (int b : {2, 1, 0}) {  // 丑 子 亥 under 艮 坎 乾
      t += "　　";
      t += siHu(b);
      t += "　　";
      t += sanMen(b);
      t += "　";
    }
    t += "\r\n";
  }
  t += "\r\n";
  if (border) {
    t += "【甲子戊 甲戌己 甲申庚 甲午辛 甲辰壬 甲寅癸，○-空亡、◇-马星】\r\n";
    t += "【天三门：卯-太冲、未-小吉、酉-天魁。　地四户：除、定、危、开】\r\n";
    t += std::string(63, '-');
  }
  AddBox(t);
}

void MKavroEx::ShowFeiGongPan() {
  const char* const* abbr = Pan.yang ? art::FeiShenAbbrA : art::FeiShenAbbrB;
  const TGongData* g = Pan.gong;
  const int n = NineStar[3][0], d = NineStar[3][1];
  std::string t;
  t.reserve(1536);
  t += "\r\n┌─────┬─────┬─────┐\r\n";
  for (int r = 0; r < 3; ++r) {
    for (int c = 3 * r; c < 3 * r + 3; ++c) {
      t += "│";
      t += abbr[Mod(g[c].spirit, 9)];
      t += "　";
      t += Xing(g[c].star);
      t += "　";
      t += Gan(g[c].heavenStem);
    }
    t += "│\r\n";
    for (int c = 3 * r; c < 3 * r + 3; ++c) {
      t += "│　　";
      t += Men(g[c].door);
      if (Setting.jiugong) {
        t += "　";
        t += Digit(FlyingStar(n, d, c));
      } else {
        t += "门　";
      }
    }
    t += "│\r\n";
    for (int c = 3 * r; c < 3 * r + 3; ++c) {
      t += "│";
      t += abbr[Mod(g[c].earthSpirit, 9)];
      t += "　";
      t += art::GongNames[art::GridToGongIdx[c]];
      t += "　";
      t += Gan(g[c].earthStem);
    }
    t += "│\r\n";
    t += r < 2 ? "├─────┼─────┼─────┤\r\n" : "└─────┴─────┴─────┘\r\n";
  }
  AddBox(t);
}

void MKavroEx::ShowYearMonthBox(bool monthChart, int yuan, int centrePillar) {
  const bool listA = Setting.shen && Pan.yang;
  const char* const* names = listA ? art::ShenNamesA : art::ShenNamesB;
  const char* const* abbr = listA ? art::ShenAbbrA : art::ShenAbbrB;
  const TGongData* g = Pan.gong;
  const TGongData& mid = g[kCentre];
  // The year's or the month's 紫白 star; these fly forward.
  const int n = NineStar[monthChart ? 1 : 0][0], d = NineStar[monthChart ? 1 : 0][1];
  static constexpr const char* kYuan[3] = {"│　上元", "│　中元", "│　下元"};

  std::string t;
  t.reserve(2560);
  if (monthChart) t += "\r\n";
  t += "┌──────┬──────┬──────┐\r\n";
  for (int r = 0; r < 3; ++r) {
    for (int c = 3 * r; c < 3 * r + 3; ++c) {
      t += "│";
      if (c == kCentre) {
        if (monthChart) {
          AddGanZhi(t, Pan.pillars[0]);
          t += "年";
          AddGanZhi(t, Pan.pillars[1]);
          t += "月";
        } else {
          t += "　　　　　　";
        }
      } else {
        t += names[Mod(g[c].spirit, 9)];
        t += "　　　　";
      }
    }
    t += "│\r\n";

    for (int c = 3 * r; c < 3 * r + 3; ++c) {
      const TGongData& x = g[c];
      if (c == kCentre) {
        t += kYuan[Mod(yuan, 3)];
        AddGanZhi(t, centrePillar);
        t += "　";
      } else if (x.star == 2) {  // 天芮 carries the centre's 禽 (lodged in 坤)
        t += "│芮禽　";
        t += Gan(x.heavenStem);
        t += "┄";
        t += Gan(mid.heavenStem);
      } else {
        t += "│天";
        t += Xing(x.star);
        t += "　";
        t += Gan(x.heavenStem);
        t += "　　";
      }
    }
    t += "│\r\n";

    AppendDoorLine(t, g, r, Setting.jiugong, n, d);

    for (int c = 3 * r; c < 3 * r + 3; ++c) {
      const TGongData& x = g[c];
      if (c == kCentre) {
        t += "│　　　　　";
        t += Gan(mid.heavenStem);
        continue;
      }
      t += "│";
      if (Setting.dishen) {
        t += abbr[Mod(x.earthSpirit, 9)];
        t += "　　";
      } else {
        t += GongNum(c);
        t += "　";
      }
      t += Gan(x.earthStem);
      if (c == layout::kCellKun) {
        t += "┄";
        t += Gan(mid.earthStem);
      } else {
        t += "　　";
      }
    }
    t += "│\r\n";
    t += r < 2 ? "├──────┼──────┼──────┤\r\n" : "└──────┴──────┴──────┘\r\n";
  }
  ChartText.SetInsertColour(kBlack);
  AddBox(t);
}

void MKavroEx::ShowYearPan(int yuan) { ShowYearMonthBox(false, yuan, Pan.pillars[0]); }

void MKavroEx::ShowMonthPan(int yuan, int fuTouYear) { ShowYearMonthBox(true, yuan, fuTouYear); }

void MKavroEx::ShowDayPan() {
  // The cast laid the day chart out (MCastCore::PanDay) into DayPan.
  const TDayPan& p = DayPan;
  const int n = NineStar[2][0], d = NineStar[2][1];
  const int dayPillar = Pan.pillars[2];
  std::string t;
  t.reserve(2048);
  t += "┌────┬────┬────┐\r\n";
  for (int r = 0; r < 3; ++r) {
    for (int c = 3 * r; c < 3 * r + 3; ++c) {
      if (c == kCentre) {
        t += DayPanYang ? "│阳" : "│阴";
        AddGanZhi(t, dayPillar);
        t += "日";
      } else {
        t += "│　";
        t += kDayGods[Mod(p.star[c], 9)];
        t += "　";
      }
    }
    t += "│\r\n";
    for (int c = 3 * r; c < 3 * r + 3; ++c) {
      if (c == kCentre) {
        if (Setting.jiugong) {
          t += "│";
          t += kDayGods[Mod(p.star[c], 9)];
          t += "　";
          t += Digit(n);
        } else {
          t += "│　";
          t += kDayGods[Mod(p.star[c], 9)];
          t += "　";
        }
      } else if (Setting.jiugong) {
        t += "│";
        t += Men(p.door[c]);
        t += "门　";
        t += Digit(FlyingStar(n, d, c));
      } else {
        t += "│　";
        t += Men(p.door[c]);
        t += "门　";
      }
    }
    t += "│\r\n";
    for (int c = 3 * r; c < 3 * r + 3; ++c) {
      if (c == kCentre) {
        t += "│　　　　";
      } else {
        t += "│　";
        t += art::GongNumNames[Mod(p.home[c], 9)];
        t += "　";
      }
    }
    t += "│\r\n";
    t += r < 2 ? "├────┼────┼────┤\r\n" : "└────┴────┴────┘\r\n";
  }

  // The day's good directions and its twelve hour gods, by the day stem.
  const int stem = art::StemOf(dayPillar);
  static constexpr const char* kXiShen[10] = {
      "巽方。(吉)", "艮方。(吉)", "乾方。(吉)", "坤方。(吉)", "离方。(吉)",
      "巽方。(吉)", "艮方。(吉)", "乾方。(吉)", "坤方。(吉)", "离方。(吉)"};
  static constexpr const char* kGuiRen[10] = {
      "卯、巳。(逢凶化吉)", "丑、未。(逢凶化吉)", "子、申。(逢凶化吉)", "酉、亥。(逢凶化吉)",
      "酉、亥。(逢凶化吉)", "丑、未。(逢凶化吉)", "子、申。(逢凶化吉)", "丑、未。(逢凶化吉)",
      "寅、午。(逢凶化吉)", "卯、巳。(逢凶化吉)"};
  static constexpr const char* kJieLu[10] = {
      "乾、坎方，戌、亥、子、丑时。(吉凶不成)", "坤方，申、酉时。(吉凶不成)",
      "离方，午、未时。(吉凶不成)",             "巽方，辰、巳时。(吉凶不成)",
      "震方，寅、卯时。(吉凶不成)",             "乾、坎方，戌、亥、子、丑时。(吉凶不成)",
      "坤方，申、酉时。(吉凶不成)",             "离方，午、未时。(吉凶不成)",
      "巽方，辰、巳时。(吉凶不成)",             "震方，寅、卯时。(吉凶不成)"};
  t += "\r\n喜神方位：";
  t += kXiShen[stem];
  t += "\r\n天乙贵人：";
  t += kGuiRen[stem];
  t += "\r\n截路空亡：";
  t += kJieLu[stem];
  t += "\r\n十二黑黄道：(黄道吉，黑道凶)\r\n";
  const int start = layout::kQingLongStart[art::BranchOf(dayPillar)];
  for (int i = 0; i < 12; ++i) {
    const int branch = (i + 1) % 12;  // 子 丑 .. 亥
    t += Zhi(branch);
    t += "-";
    t += kHuangHeiDao[Mod(branch - start, 12)];
    t += "\r\n";
  }
  t += "★以上神煞用事时辰或方位临之，吉神主吉，凶神主凶。";
  t += "\r\n注：日家奇门应用于预测一天所发生的事情。";
  ChartText.SetInsertColour(kBlack);
  AddBox(t);
}

void MKavroEx::ShowFeiGongXiaoPan() {
  // The cast laid the chart out (MCastCore::PanFeiGongXiao) into XiaoPan.
  const TXiaoGong* p = XiaoPan;
  auto god = [](int i) { return art::HuangDaoNames[Mod(i, 12)]; };
  auto officer = [](int i) { return art::JianChuNames[Mod(i, 12)]; };
  std::string t;
  t.reserve(1024);
  t += "┌────┬────┬────┐\r\n";
  for (int r = 0; r < 3; ++r) {
    for (int c = 3 * r; c < 3 * r + 3; ++c) {
      if (c == kCentre) {
        t += "│　　　　";
      } else {
        t += "│";
        t += god(p[c].god1);
        t += "　";
        t += officer(p[c].officer1);
      }
    }
    t += "│\r\n";
    for (int c = 3 * r; c < 3 * r + 3; ++c) {
      if (c == kCentre) {
        t += "│　";
        t += Gan(p[c].god1);
        t += Gan(p[c].god2);
        t += "　";
      } else if (c % 2 == 1) {  // 离 震 兑 坎 have one branch
        t += "│　　　　";
      } else {
        t += "│";
        t += god(p[c].god2);
        t += "　";
        t += officer(p[c].officer2);
      }
    }
    t += "│\r\n";
    for (int c = 3 * r; c < 3 * r + 3; ++c) {
      if (c == kCentre) {
        t += "│　　　　";
      } else {
        t += "│";
        t += Men(p[c].door);
        t += "门　";
        t += Gan(p[c].stem);
      }
    }
    t += "│\r\n";
    t += r < 2 ? "├────┼────┼────┤\r\n" : "└────┴────┴────┘\r\n";
  }
  ChartText.SetInsertColour(kBlack);
  AddBox(t);
}

// ---- Tail text and red marks ----

std::string MKavroEx::EndInfoPath() { return DataPath("EndInfo.txt"); }

bool MKavroEx::LoadEndInfo(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  const std::string text = GbkToUtf8(ss.str());
  // Lines end with CR LF, LF or CR; a final line break opens no line.
  size_t i = 0;
  while (i < text.size()) {
    const size_t e = text.find_first_of("\r\n", i);
    if (e == std::string::npos) {
      lines.push_back(text.substr(i));
      break;
    }
    lines.push_back(text.substr(i, e - i));
    i = e + (text[e] == '\r' && e + 1 < text.size() && text[e + 1] == '\n' ? 2 : 1);
  }
  return true;
}

bool MKavroEx::SaveEndInfo(const std::string& path, const std::vector<std::string>& lines,
                           std::string& error) {
  error.clear();
  std::string gbk;
  for (const std::string& line : lines) {
    std::string part;
    if (!Utf8ToGbk(line, part)) {
      error = "命稿尾部信息中有不能保存的字符（只能保存GBK字符）。";
      return false;
    }
    gbk += part;
    gbk += "\r\n";
  }
  return WriteFileAtomic(path, gbk, &error);
}

namespace {

// A GBK text file read as UTF-8 in pieces of about kPieceBytes bytes. A
// piece never ends inside a character: GBK has no shift states, so each
// character depends only on its own one or two bytes, and a piece whose
// decoding ends in U+FFFD for a last byte above 0x7F (a lead byte whose
// trail is still unread reads so at the end of a text) gives that byte to
// the next piece instead. The pieces together are GbkToUtf8 of the whole.
class GbkPieces {
 public:
  static constexpr size_t kPieceBytes = 64 * 1024;

  explicit GbkPieces(const std::string& path) : in_(path, std::ios::binary) {}
  bool Opened() const { return static_cast<bool>(in_); }
  bool Failed() const { return failed_; }

  // The next piece into utf8; false at the end of the file or on a read
  // error (Failed).
  bool Next(std::string& utf8) {
    utf8.clear();
    if (done_) return false;
    bytes_.resize(carry_.size() + kPieceBytes);
    std::copy(carry_.begin(), carry_.end(), bytes_.begin());
    in_.read(bytes_.data() + carry_.size(), static_cast<std::streamsize>(kPieceBytes));
    const size_t got = static_cast<size_t>(in_.gcount());
    if (in_.bad()) failed_ = true;
    done_ = !in_ || failed_;
    bytes_.resize(carry_.size() + got);
    carry_.clear();
    if (bytes_.empty()) return false;
    utf8 = GbkToUtf8(bytes_);
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    if (!done_ && static_cast<unsigned char>(bytes_.back()) >= 0x80 && utf8.size() >= kReplacement.size() &&
        std::string_view(utf8).substr(utf8.size() - kReplacement.size()) == kReplacement) {
      utf8.resize(utf8.size() - kReplacement.size());
      carry_.assign(1, bytes_.back());
    }
    return true;
  }

 private:
  std::ifstream in_;
  std::string bytes_;
  std::string carry_;
  bool done_ = false;
  bool failed_ = false;
};

// Length of the chart text (characters) at which a tail text is first asked
// about: every chart without a long tail text is shorter, and what is read
// before the refusal stays small, the measuring with it.
constexpr size_t kFirstAsk = 1 << 16;

// Counts what a tail text leaves out: characters without its line breaks
// (CR LF, LF or CR, each one), and the breaks.
struct BreakCounter {
  bool afterCr = false;
  void Count(std::string_view utf8, RtfLeftOut& out) {
    for (const char ch : utf8) {
      const unsigned char c = static_cast<unsigned char>(ch);
      if (c == '\n') {
        if (!afterCr) ++out.paragraphs;
        afterCr = false;
      } else if (c == '\r') {
        ++out.paragraphs;
        afterCr = true;
      } else {
        afterCr = false;
        if ((c & 0xC0) != 0x80) ++out.chars;  // a first byte: one character
      }
    }
  }
};

}  // namespace

void MKavroEx::AddEndInfo() {
  GbkPieces file(EndInfoFile.empty() ? EndInfoPath() : EndInfoFile);
  if (!file.Opened()) return;
  RichDocument& doc = ChartText;
  // Each line ends in a break (a final break opens no line), and the entry
  // in one more. A file that cannot be read adds nothing; one that fails
  // part-way keeps what it gave.
  bool started = false;
  size_t nextAsk = 0;
  BreakCounter counter;
  char last = '\n';
  std::string piece;
  while (file.Next(piece)) {
    if (!started) {
      started = true;
      doc.Append("\r\n\r\n");
      nextAsk = std::max<size_t>(kFirstAsk, 2 * doc.Length());
    }
    if (piece.empty()) continue;
    last = piece.back();
    if (TailLeftOut.any) {
      counter.Count(piece, TailLeftOut);
      continue;
    }
    doc.Append(piece);
    if (TextTooLong && doc.Length() >= nextAsk) {
      nextAsk = doc.Length() + doc.Length() / 2;
      if (TextTooLong(doc)) {
        TailLeftOut.any = true;
        counter.afterCr = last == '\r';
      }
    }
  }
  if (!started) {
    if (file.Failed()) return;
    doc.Append("\r\n\r\n");
  }
  const bool open = last != '\n' && last != '\r';
  if (TailLeftOut.any) {
    TailLeftOut.paragraphs += open ? 2 : 1;
  } else {
    doc.Append(open ? "\r\n\r\n" : "\r\n");
  }
}

void MKavroEx::MarkRed(std::string_view item, size_t offset, size_t length) {
  if (TextBoxEnd <= TextBoxStart) return;
  const long pos = ChartText.Find(item, TextBoxStart, TextBoxEnd);
  if (pos >= 0) ChartText.SetColour(static_cast<size_t>(pos) + offset, length, kRed);
}

void MKavroEx::MarkDutyRotating(int lodgedStar) {
  // A star that carries the centre's 禽 reads "芮禽" or "任禽" in its cell,
  // and 禽 itself stands only there: those are found by the bare name.
  const int star = Pan.zhiFuStar;
  if (star == 2 || star == 5 || star == lodgedStar)
    MarkRed(Xing(star), 0, 1);
  else
    MarkRed(std::string("天") + Xing(star), 0, 2);
  MarkRed(std::string(Men(Pan.zhiShiDoor)) + "门", 0, 2);
}

void MKavroEx::MarkZhiFuZhuan() {
  if (Setting.endinfo) AddEndInfo();
  MarkDutyRotating(Pan.jiGong);
}

void MKavroEx::MarkZhiFuYear() {
  if (Setting.endinfo) AddEndInfo();
  MarkDutyRotating(2);
}

void MKavroEx::MarkZhiFuMonth() {
  if (Setting.endinfo) AddEndInfo();
  MarkDutyRotating(2);
}

void MKavroEx::MarkZhiFuFeiGong() {
  if (Setting.endinfo) AddEndInfo();
  MarkRed(Xing(Pan.zhiFuStar), 0, 1);
  if (Setting.jiugong)  // the door line then reads "│　　休　５": no "门"
    MarkRed(std::string("│　　") + Men(Pan.zhiShiDoor) + "　", 3, 1);
  else
    MarkRed(std::string(Men(Pan.zhiShiDoor)) + "门", 0, 2);
}

void MKavroEx::MarkZhiFuDay() {
  if (Setting.endinfo) AddEndInfo();
  for (const char* item : {"太乙", "天乙", "生门", "开门"}) MarkRed(item, 0, 2);
}

void MKavroEx::MarkZhiFuFeiGongXiao() {
  if (Setting.endinfo) AddEndInfo();
  MarkRed("成", 0, 1);
  MarkRed("收", 0, 1);
  for (const char* item : {"生门", "开门", "金匮", "天德"}) MarkRed(item, 0, 2);
}
