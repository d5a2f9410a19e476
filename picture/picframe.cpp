// Picture state, size, header block and frame shared by every style.
#include <algorithm>
#include <cmath>

#include "calendar/wnlmonth.h"
#include "common/pansetting.h"
#include "engine/kavroex.h"
#include "picture/picutil.h"
#include "platform/inifile.h"

using namespace pic;

namespace {

// 1.3 held in single precision, the product taken in double: a width of 420
// gives 545, not 546.
constexpr float kHeightFactor = 1.3f;

}  // namespace

void MKavroEx::SetCanvas(Canvas* canvas) {
  PicCanvas = canvas;
  if (PicCanvas) SetFontSize(FontSize);
}

int MKavroEx::ReadFontSize() { return ReadChartFontSize(IniFile(SettingsFile.empty() ? SetIniPath() : SettingsFile)); }

bool MKavroEx::SaveFontSize() {
  IniFile ini(SettingsFile.empty() ? SetIniPath() : SettingsFile);
  return SaveChartFontSize(ini, FontSize);
}

void MKavroEx::SetFontSize(int size) {
  FontSize = size;
  if (!PicCanvas) return;
  const TTextSize g = Guo(*PicCanvas, FontSize);
  PicWidth = 30 * g.cx;
  PicHeight = static_cast<int>(PicWidth * static_cast<double>(kHeightFactor));
  PicCanvas->SetSize(PicWidth, PicHeight);
  Guo(*PicCanvas, FontSize);
}

bool MKavroEx::IsWaiPan(int g, bool yang) {
  const bool n = g == 1 || g == 3 || g == 4 || g == 8;  // 坎 震 巽 艮
  return yang ? !n : n;
}

MKavroEx::TRect MKavroEx::CellRect(int c) const {
  const TRect& g = GridRect;
  const int cw = (g.right - g.left) / 3, ch = (g.bottom - g.top) / 3;
  constexpr int p = 1;  // pen width
  TRect r;
  r.left = g.left + (c % 3) * cw + p;
  r.top = g.top + (c / 3) * ch + p;
  r.right = r.left + cw - p;
  r.bottom = r.top + ch - p;
  return r;
}

int MKavroEx::DrawPanHead() {
  Canvas& c = *PicCanvas;
  // Named colours that thin strokes or a shaded ground would leave too
  // faint are drawn in a shade that reads.
  c.TextContrast = kTextContrast;
  c.SetBrushColour(BackColor);
  c.SetPenColour(BackColor);
  c.Rectangle(0, 0, PicWidth, PicHeight);
  const TTextSize g = Guo(c, FontSize);
  c.Font.colour = kBlack;
  const int H = g.cy;
  const int step = static_cast<int>(1.2 * H);
  int y = H / 3;
  // The header is written on the solid white brush.
  auto line = [&](const std::string& s, uint32_t colour) {
    c.Font.colour = colour;
    c.TextOut(2, y, s);
    y += step;
  };

  std::string s;
  if (PanInfo.family == kFamilyKe) {
    s = "刻家奇门(转盘";
    s += Setting.kejia == 1 ? "拆补刻家局)  " : "张氏分家局)  ";
  } else {
    s = "时家奇门(转盘";
    static const char* kMethod[3] = {"拆补局)  ", "置闰局)  ", "茅山局)  "};
    s += NameAt(kMethod, PanInfo.juMethod);
  }
  s += PanInfo.matter.Str();
  line(s, kBlack);

  s = Fmt("%s(%d年-%s),", PanInfo.name.c_str(), static_cast<int>(PanInfo.birthYear), GanZhi(Pan.birthPillar).c_str());
  s += PanInfo.place.Str();
  if (Setting.idate != 0) s += ",";
  line(s, kBlack);

  auto dateText = [&](const TDateRec& d) {
    return Fmt("公历:%d年%d月%d日%d时%d分", ShownYearOfAstro(d.Year), d.Month, d.Day, d.Hour, d.Minute);
  };
  const std::string week = NameAt(art::WeekNames, DateEx.WeekDay(UsedDate));
  if (Setting.idate == 0) {
    line(dateText(UsedDate) + ",星期" + week + "(北京时间)", kBlack);
  } else {
    line(dateText(ClockDate) + "(北京时间)", kBlack);
    line(dateText(UsedDate) + ",星期" + week + (Setting.idate == 1 ? "(真太阳时)" : "(地方时)"), kBlack);
  }

  s = "农历:" + MYiDateEx::NumToChinese(ShownYearOfAstro(LunarDate.Year)) + "年";
  std::string month = LunarDate.Month == 1 ? " 正月 " : " " + MYiDateEx::NumToChinese(LunarDate.Month) + "月 ";
  if (PanInfo.leap) month = " 闰" + month.substr(1);
  s += month;
  if (LunarDate.Day <= 10) s += "初";
  s += MYiDateEx::NumToChinese(LunarDate.Day) + "日";
  {
    int h = LunarDate.Hour;
    if (h % 2 == 1) h = (h + 1) % 24;
    s += Fmt(" %s时", NameAt(art::ZhiNames, (h / 2 + 1) % 12));
  }
  s += LunarMonthDays == 29 ? "(小月)" : "(大月)";
  line(s, kBlack);

  s = Fmt("干支:%s年 %s月 %s日 %s时", GanZhi(Pan.pillars[0]).c_str(), GanZhi(Pan.pillars[1]).c_str(),
          GanZhi(Pan.pillars[2]).c_str(), GanZhi(Pan.pillars[3]).c_str());
  if (PanInfo.family == kFamilyKe) s += Fmt(" %s刻", GanZhi(Pan.pillars[4]).c_str());
  line(s, kRed);

  s = Fmt("月将:%s 日建:%s", NameAt(art::ZhiNames, Pan.yueJiang), NameAt(art::BiJianChuNames, Pan.jianChu));
  if (Pan.jianChu == 1 || Pan.jianChu == 2 || Pan.jianChu == 5 || Pan.jianChu == 8 || Pan.jianChu == 11) s += "吉";
  s += Fmt(" 时辰:%s", NameAt(art::HuangDaoNames, Pan.huangDao));
  if (Pan.huangDao == 0 || Pan.huangDao == 1 || Pan.huangDao == 4 || Pan.huangDao == 5 || Pan.huangDao == 7)
    s += "吉";
  {
    int t = (PanInfo.family == kFamilyKe ? Pan.pillars[4] : Pan.pillars[3]) - 1;
    if (t < 0) t += 60;
    const int v = art::Mod(11 - 2 * (t / 10), 12);
    s += Fmt(" (%s-%s空、马星:%s)", art::ZhiNames[v], art::ZhiNames[(v + 1) % 12], NameAt(art::ZhiNames, Pan.maBranch));
  }
  line(s, kBlack);

  s = Pan.yang ? "※阳" : "※阴";
  s += Fmt("遁%s局,", NameAt(art::JuNumNames, Pan.ju));
  s += Fmt("旬首:%s(%s)", GanZhi(Pan.xunHead).c_str(), art::GanNames[art::Mod((Pan.xunHead - 1) / 10 + 5, 10)]);
  if (Pan.termYuan != kTermYuanNone) {
    static const char* kYuan[3] = {"上元", "中元", "下元"};
    s += "  ";
    if (Pan.runFlag) s += "闰";
    s += NameAt(art::JieQiNames, TermOf(Pan.termYuan));
    s += NameAt(kYuan, YuanOf(Pan.termYuan));
  }
  line(s, kBlue);

  line(Fmt("★直符天%s落%d宫,直使%s门落%d宫", NameAt(art::XingNames, Pan.zhiFuStar), Pan.zhiFuGong,
           NameAt(art::MenNames, Pan.zhiShiDoor), Pan.zhiShiGong),
       kBlue);
  return y;
}

void MKavroEx::DrawPanFrame() {
  Canvas& c = *PicCanvas;
  BackColor = kWhite;
  const int y0 = DrawPanHead();
  const TTextSize g = Guo(c, FontSize);
  c.Font.colour = kBlack;
  const int W = g.cx, H = g.cy;

  switch (PicStyle) {
    case kPicSquare:
      GridRect = {W / 2, static_cast<int>(y0 + 1.5 * H), PicWidth - W / 2, static_cast<int>(PicHeight - 5.5 * H)};
      break;
    case kPicSquareRing:
      GridRect = {3 * W, y0 + 3 * H, PicWidth - 3 * W, PicHeight - 7 * H};
      break;
    default: {
      const int m = W / 2;
      const int aw = PicWidth - 2 * m, ah = PicHeight - H - y0;
      const int side = std::min(aw, ah);
      GridRect.top = y0 + (ah - side) / 2;
      GridRect.bottom = GridRect.top + side;
      GridRect.left = m + (aw - side) / 2;
      GridRect.right = GridRect.left + side;
      break;
    }
  }

  const int b = static_cast<int>(PicWidth * 0.7 * (1.0 / 3));
  const int bw = static_cast<int>(4.5 * W), bh = static_cast<int>(1.8 * H);
  BtnYiXing.left = static_cast<int>((b - bw) / 2 + 0.3 * PicWidth);
  BtnKong.left = BtnYiXing.left + b;
  BtnFan.left = BtnKong.left + b;
  for (TRect* r : {&BtnYiXing, &BtnKong, &BtnFan}) {
    r->right = r->left + bw;
    r->bottom = PicHeight - W / 2;  // W, not H, sets the bottom margin
    r->top = r->bottom - bh;
  }
  if (PicStyle == kPicRound) return;

  const TRect& gr = GridRect;
  c.SetPenColour(kBlack);
  c.Rectangle(gr.left, gr.top, gr.right, gr.bottom);
  const int cw = (gr.right - gr.left) / 3, ch = (gr.bottom - gr.top) / 3;
  for (int k = 1; k <= 2; ++k) {
    c.MoveTo(gr.left, gr.top + k * ch);
    c.LineTo(gr.right, gr.top + k * ch);
    c.MoveTo(gr.left + k * cw, gr.top);
    c.LineTo(gr.left + k * cw, gr.bottom);
  }

  auto fillCell = [&](int cell, uint32_t colour) {
    const TRect r = CellRect(cell);
    c.SetBrushColour(colour);
    c.Pen.style = PenStyle::Clear;
    c.Rectangle(r.left, r.top, r.right, r.bottom);
  };
  if (Setting.inner) {
    for (int cell = 0; cell < 9; ++cell)
      if (cell != 4 && !IsWaiPan(art::GridToGongIdx[cell], Pan.yang != 0)) fillCell(cell, kInnerPlate);
  }
  if (SelGong >= 0 && SelGong <= 8) {
    fillCell(SelGong, kSelected);
    // The centre has no void target (100); only a real cell is shaded.
    if (KongMode != 0 && KongTarget >= 0 && KongTarget <= 8 && KongTarget != 4)
      fillCell(KongTarget, art::PicColours[5 + KongMode]);
  }
  c.ClearBrush();
  c.Pen.style = PenStyle::Solid;
}
