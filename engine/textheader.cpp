// The header of the chart text: what was cast, for whom, when and where
// (the first entry, kept in HeadText), the pillars in red, their void
// branches and the 紫白 stars, and 遁, 局, 旬 and the duty star and door in
// blue.
#include <cmath>

#include "calendar/wnlmonth.h"
#include "engine/charttext.h"
#include "engine/kavroex.h"
#include "platform/richdocument.h"

using art::Mod;
using namespace charttext;

namespace {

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

// The pillars the header shows: year, month, day, hour, and the ke on a
// 刻家 chart.
int ShownPillarCount(int family) { return family == kFamilyKe ? 5 : 4; }

}  // namespace

void MKavroEx::ShowPanHead() {
  ResetChartText();
  std::string& h = HeadText;
  h.clear();
  h.reserve(640);
  AppendChartKind(h);
  AppendAsker(h);
  AppendMoments(h);
  AppendLunarDate(h);
  if (PanInfo.family != kFamilyNian) AppendSolarTerms(h);
  AddLine(ChartText, h);

  ChartText.SetInsertColour(kRed);
  AddLine(ChartText, PillarsText());
  AddLine(ChartText, VoidsAndStarsText());
  ChartText.SetInsertColour(kBlue);
  AddLine(ChartText, JuAndDutyText());
}

void MKavroEx::ResetChartText() {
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
}

void MKavroEx::AppendChartKind(std::string& h) const {
  const int family = PanInfo.family;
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
}

void MKavroEx::AppendAsker(std::string& h) const {
  h += "占问事宜:";
  h += PanInfo.matter.View();
  h += "\r\n求测人:";
  h += PanInfo.name.View();
  // The birth year as typed; its pillar counts from the astronomical year.
  h += Fmt("(%d年-", PanInfo.birthYear);
  AddGanZhi(h, Pan.birthPillar);
  h += ")，地点:";
  h += PanInfo.place.View();
}

void MKavroEx::AppendMoments(std::string& h) {
  const char* week = art::WeekNames[Mod(DateEx.WeekDay(UsedDate), 7)];
  if (Setting.idate == 1 || Setting.idate == 2) {
    h += ",经度" + DegreesMinutes(PanInfo.longitude) + ",纬度" + DegreesMinutes(PanInfo.latitude) + "\r\n";
    h += DateText(ClockDate) + "(北京时间)\r\n";
    h += DateText(UsedDate) + ",星期" + week + (Setting.idate == 1 ? "(真太阳时)\r\n" : "(地方时)\r\n");
  } else {
    h += "\r\n" + DateText(UsedDate) + ",星期" + week + "(北京时间)\r\n";
  }
}

void MKavroEx::AppendLunarDate(std::string& h) const {
  // Its year is shown as the Gregorian one is: astronomical 0 is 1 BC, 前一.
  h += "农历:" + MYiDateEx::NumToChinese(ShownYearOfAstro(LunarDate.Year)) + "年";
  const std::string month = LunarDate.Month == 1 ? "正" : MYiDateEx::NumToChinese(LunarDate.Month);
  h += (PanInfo.leap ? " 闰" : " ") + month + "月 ";
  if (LunarDate.Day >= 1 && LunarDate.Day <= 10) h += "初";
  h += MYiDateEx::NumToChinese(LunarDate.Day) + "日 ";
  h += Zhi(art::BranchOf(Pan.pillars[3]));
  h += LunarMonthDays == 29 ? "时(小月)" : "时(大月)";
}

void MKavroEx::AppendSolarTerms(std::string& h) {
  // The two terms of the chart's solar month, named by the Gregorian month
  // of its 节 (丑 month: January .. 子 month: December). A 亥 or 子 month
  // before 立春 belongs to the year before the clock year.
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

std::string MKavroEx::PillarsText() const {
  static constexpr const char* kPillarNames[5] = {"年", "月", "日", "时", "刻"};
  std::string s;
  s.reserve(160);
  s += "干支:";
  for (int i = 0; i < ShownPillarCount(PanInfo.family); ++i) {
    if (i) s += " ";
    AddGanZhi(s, Pan.pillars[i]);
    s += kPillarNames[i];
  }
  return s;
}

std::string MKavroEx::VoidsAndStarsText() const {
  std::string s = "空亡:";
  for (int i = 0; i < ShownPillarCount(PanInfo.family); ++i) {
    s += Zhi(art::KongFirst(Pan.pillars[i]));
    s += Zhi(art::KongSecond(Pan.pillars[i]));
    s += "　 ";
  }
  s += "\r\n九星:";
  for (int i = 0; i < 4; ++i) {
    s += art::ZiBaiNames[Mod(NineStar[i][0], 9)];
    s += "　 ";
  }
  return s;
}

std::string MKavroEx::JuAndDutyText() const {
  // The day and small flying charts have no 局: their entry stays empty.
  const int family = PanInfo.family;
  std::string s;
  if (family == kFamilyRi || family == kFamilyFeiXiao) return s;
  s += Pan.yang ? "※阳遁" : "※阴遁";
  s += art::JuNumNames[Pan.ju >= 1 && Pan.ju <= 9 ? Pan.ju : 0];
  s += "局,旬首:";
  AddGanZhi(s, Pan.xunHead);
  s += "(";
  s += Gan(art::XunYi(art::XunHead(Pan.xunHead)));
  s += ")";
  if (family == kFamilyShi || family == kFamilyKe) {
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
  return s;
}
