// Round picture style: five rings cut into eight 45° sectors, one outer
// palace each, with the tai ji in the middle. Angles are degrees counted
// counter-clockwise from the east of the picture (its right).
#include <algorithm>
#include <cmath>

#include "engine/kavroex.h"
#include "picture/picutil.h"

using namespace pic;

namespace {

// Ring fractions of the reference radius (single precision).
constexpr float f0 = 0.1f, f1 = 0.28f, f2 = 0.55f, f3 = 0.71f, f4 = 0.98f;
constexpr float m1 = f1 - f0, m2 = f2 - f1, m3 = f3 - f2, m4 = f4 - f3;
constexpr int kMinRingFont = 5;

// Sector k (from the east, counter-clockwise): its grid cell and the home
// index of that position.
constexpr int kSectorCell[8] = {5, 2, 1, 0, 3, 6, 7, 8};  // 兑 坤 离 巽 震 艮 坎 乾
constexpr int kSectorHome[8] = {7, 2, 0, 4, 3, 8, 1, 6};

struct Pt {
  int x, y;
};

}  // namespace

void MKavroEx::DrawTaiJi(Canvas& c, int x, int y, int r) {
  c.SetPenColour(kBlack);
  c.SetBrushColour(kWhite);
  c.Ellipse(x - r, y - r, x + r, y + r);
  const int a = r / 2, e = std::max(a / 5, 3);
  c.SetBrushColour(kBlack);
  c.SetPenColour(kBlack);
  CanvasPath path;
  path.MoveTo(x, y - 2 * a);
  path.AngleArc(x, y - a, a, 90, -180);
  path.AngleArc(x, y + a, a, 90, 180);
  path.AngleArc(x, y, r, 90, 180);
  path.Close();
  c.FillPath(path);
  c.SetBrushColour(kWhite);
  c.Ellipse(x - e, y - a - e, x + e, y - a + e);
  c.SetBrushColour(kBlack);
  c.Ellipse(x - e, y + a - e, x + e, y + a + e);
  c.SetBrushColour(kWhite);
}

int MKavroEx::FitRingFont(int startSize, float a, float b, float angle) {
  Canvas& c = *PicCanvas;
  const int R = RingRadius;
  const int inner = static_cast<int>((a - 0.5 * b) * R), outer = static_cast<int>((a + 0.5 * b) * R);
  const int mid = inner + (outer - inner) / 2;
  const int chord = static_cast<int>(angle * art::DegToRad * mid);
  int size = startSize;
  c.Font.size = size;
  while (size > kMinRingFont) {
    const TTextSize g = c.TextExtent("国");
    if (g.cx < chord && g.cy < outer - inner) break;
    c.Font.size = --size;
  }
  return size;
}

void MKavroEx::DrawRingText(const std::string& text, int x, int y, float angle) {
  Canvas& c = *PicCanvas;
  c.ClearBrush();
  if (!Setting.bWordTilt) {
    c.Font.escapement = 0;
    const TTextSize s = c.TextExtent(text);
    c.TextOut(x - s.cx / 2, y - s.cy / 2, text);
    return;
  }
  // The text turned along the radius and centred on (x, y): the top-left of
  // its cell is the centre less half the cell, turned with it.
  c.Font.escapement = static_cast<int>((angle + 90) * 10);
  const TTextSize s = c.TextExtent(text);
  const double hw = 0.5 * s.cx, hd = s.cy - 0.5 * s.cy;
  const double theta = std::atan(hd != 0 ? hw / hd : 0) + (angle + 90) * art::DegToRad;
  const double d = std::sqrt(hw * hw + hd * hd);
  c.TextOut(static_cast<int>(x - std::sin(theta) * d), static_cast<int>(y - std::cos(theta) * d), text);
}

namespace {

// The round picture being drawn: the centre and reference radius of its
// rings (pixels), and the pieces of one sector after another.
struct RoundPicture {
  explicit RoundPicture(MKavroEx& engine)
      : e(engine),
        c(*engine.PicCanvas),
        pan(engine.Pan),
        set(engine.Setting),
        cen(engine.Pan.gong[4]),
        cx(engine.GridRect.left + (engine.GridRect.right - engine.GridRect.left) / 2),
        cy(engine.GridRect.top + (engine.GridRect.bottom - engine.GridRect.top) / 2),
        R((engine.GridRect.right - engine.GridRect.left) / 2),
        listA(engine.Setting.shen && engine.Pan.yang) {}

  // The point at rho pixels from the centre and angle a.
  Pt PointAt(double rho, double a) const {
    return Pt{static_cast<int>(std::cos(a * art::DegToRad) * rho + cx),
              static_cast<int>(cy - std::sin(a * art::DegToRad) * rho)};
  }

  // Text at fraction rho of the radius and angle a.
  void Put(const std::string& s, double rho, double a) {
    const Pt p = PointAt(static_cast<int>(R * rho), a);
    e.DrawRingText(s, p.x, p.y, static_cast<float>(a));
  }

  void ColourSize(int size, uint32_t colour) {
    c.Font.size = size;
    c.Font.colour = colour;
  }

  // The angle 1.5 × the width of "国" at a size takes on the circle at rho.
  double Span(double rho, int size) {
    const int saved = c.Font.size;
    c.Font.size = size;
    const int w = c.TextWidth("国");
    c.Font.size = saved;
    const int rr = static_cast<int>(R * rho);
    return rr > 0 ? 1.5 * w / rr * art::RadToDeg : 0.0;
  }

  // The five rings, the spokes between the sectors and the tai ji.
  void DrawRings() {
    c.SetBrushColour(kWhite);
    c.SetPenColour(kBlack);
    for (float f : {f4, f3, f2, f1, f0}) {
      const int rho = static_cast<int>(R * f);
      c.Ellipse(cx - rho, cy - rho, cx + rho, cy + rho);
    }
    for (int k = 0; k < 8; ++k) {
      const double a = -22.5 + 45 * k;
      const Pt p0 = PointAt(static_cast<int>(R * f0), a), p1 = PointAt(static_cast<int>(R * f4), a);
      c.MoveTo(p0.x, p0.y);
      c.LineTo(p1.x, p1.y);
    }
    e.DrawTaiJi(c, cx, cy, static_cast<int>(R * f0));
  }

  // Sector k (from the east, counter-clockwise), ring by ring outwards.
  void DrawSector(int k) {
    const int cell = kSectorCell[k];
    const TGongData& gd = pan.gong[cell];
    const double a0 = -22.5 + 45 * k;
    DrawSpirit(gd, a0);
    DrawStarsAndStems(cell, gd, a0);
    DrawDoorRing(gd, a0);
    DrawOuterRing(k, cell, gd, a0);
  }

  // Ring 1: the spirit's full name, one character inward of the other.
  void DrawSpirit(const TGongData& gd, double a0) {
    const std::vector<std::string> name = Chars(NameAt(listA ? art::ShenNamesA : art::ShenNamesB, gd.spirit));
    ColourSize(e.FitRingFont(e.FontSize, f0 + 0.25f * m1, 0.35f * m1, 30), kBlack);
    if (name.size() > 0) Put(name[0], f0 + 0.25 * m1, a0 + 22.5);
    if (name.size() > 1) Put(name[1], f0 + 0.75 * m1, a0 + 22.5);
  }

  // Ring 2: star(s), 暗干 and heaven stems.
  void DrawStarsAndStems(int cell, const TGongData& gd, double a0) {
    const double rho = f1 + 0.5 * m2;
    const bool lodged = e.CarriesLodgedHeaven(cell);
    if (lodged) {
      const int star = pan.jiGong % 9;
      ColourSize(e.FitRingFont(e.FontSize, f1 + 0.5f * m2, 0.7f * m2 / 3, 11.25f), 0);
      c.Font.colour = pan.zhiFuStar == star ? kRed : kBlack;
      Put(art::XingNames[star], rho, a0 + 5.625);
      c.Font.colour = pan.zhiFuStar == 5 ? kRed : kBlack;
      Put("禽", rho, a0 + 16.875);
    } else {
      ColourSize(e.FitRingFont(e.FontSize, f1 + 0.5f * m2, m2 / 3, 22.5f), 0);
      c.Font.colour = gd.star == pan.zhiFuStar ? kRed : kBlack;
      Put(NameAt(art::XingNames, gd.star), rho, a0 + 11.25);
    }
    if (set.angan) {
      std::vector<std::string> an;
      for (int s = 0; s < 2; ++s)
        if (gd.anGan[s] != art::kNoStem) an.push_back(NameAt(art::GanNames, gd.anGan[s]));
      DrawStems(an, f1 + 0.25 * m2, kGrey, true, a0);
    }
    std::vector<std::string> heaven{NameAt(art::GanNames, gd.heavenStem)};
    if (lodged) heaven.push_back(NameAt(art::GanNames, cen.heavenStem));
    DrawStems(heaven, set.angan ? f1 + 0.75 * m2 : f1 + 0.5 * m2, kBlack, false, a0);
  }

  // One or two stems along the sector's counter-clockwise side, at rhoS of
  // the radius; two 暗干 stand a little closer than two heaven stems.
  void DrawStems(const std::vector<std::string>& chars, double rhoS, uint32_t colour, bool angan, double a0) {
    if (chars.empty()) return;
    const bool two = chars.size() > 1;
    const double s = two ? 11.25 : 22.5;
    ColourSize(e.FitRingFont(e.FontSize, static_cast<float>(rhoS), m2 / 3 * (two ? 0.7f : 1.0f), static_cast<float>(s)),
               colour);
    double a = a0 + 45 - s / 2;
    if (two) a -= s;
    Put(chars[0], rhoS, a);
    if (two) Put(chars[1], rhoS, a + (angan ? 0.9 * s : s));
  }

  // Ring 3: door, 天三门 and 地四户.
  void DrawDoorRing(const TGongData& gd, double a0) {
    const double rho = f2 + 0.5 * m3;
    ColourSize(e.FontSize, gd.door == pan.zhiShiDoor ? kRed : kBlack);
    Put(NameAt(art::MenNames, gd.door), rho, a0 + 22.5);
    if (!set.bTianDi) return;
    const double s = Span(rho, e.FontSize - 2);
    ColourSize(e.FontSize - 2, kBlack);
    std::vector<std::string> san, hu;
    for (int slot = 0; slot < 2; ++slot) {
      if (gd.sanMen[slot]) san.push_back(NameAt(art::ZhiNames, gd.sanMen[slot]));
      if (gd.siHu[slot]) hu.push_back(NameAt(art::BiJianChuNames, gd.siHu[slot]));
    }
    if (san.size() > 0) Put(san[0], rho, a0 + s / 2);
    if (san.size() > 1) Put(san[1], rho, a0 + s);
    if (hu.size() > 0) Put(hu[0], rho, a0 + 45 - s / 2);
    if (hu.size() > 1) Put(hu[1], rho, a0 + 45 - s);
  }

  // Ring 4: the palace the contents came from, earth stems, void and
  // horse, direction, earth spirit, hour gods and the 紫白 digit.
  void DrawOuterRing(int k, int cell, const TGongData& gd, double a0) {
    const double rhoOut = f4 - 0.25 * m4;
    const double s = Span(rhoOut, e.FontSize);
    ColourSize(e.FontSize, kGrey);
    Put(NameAt(art::GongNames, gd.home), rhoOut, a0 + 22.5);
    Put(NameAt(art::XingNames, gd.home), rhoOut, a0 + 22.5 - s);
    Put(art::MenNames[kSectorHome[k]], rhoOut, a0 + 22.5 + s);
    DrawEarthStems(cell, gd, a0);
    DrawDirection(gd, a0);
    if (set.dishen) {
      ColourSize(e.FontSize, kBlack);
      Put(NameAt(listA ? art::ShenAbbrA : art::ShenAbbrB, gd.earthSpirit), rhoOut, a0 + 5 + s / 2);
    }
    DrawHourGodsAndDigit(cell, gd, a0, rhoOut);
  }

  // The earth stem (with the centre's where it lodges here), the void "○"
  // and the horse "☆", on the inner half of ring 4.
  void DrawEarthStems(int cell, const TGongData& gd, double a0) {
    const double rhoIn = f3 + 0.25 * m4;
    const double si = Span(rhoIn, e.FontSize);
    ColourSize(e.FontSize, kBlack);
    if (gd.home == pan.jiGong && cell != 4) {
      Put(NameAt(art::GanNames, gd.earthStem), rhoIn, a0 + 22.5 - si / 2);
      Put(NameAt(art::GanNames, cen.earthStem), rhoIn, a0 + 22.5 + si / 2);
    } else {
      Put(NameAt(art::GanNames, gd.earthStem), rhoIn, a0 + 22.5);
    }
    if (gd.kong[0] == 1 || gd.kong[1] == 1) Put("○", rhoIn, a0 + si / 2);
    if (gd.ma[0] == 1 || gd.ma[1] == 1) Put("☆", rhoIn, a0 + 45 - si / 2);
  }

  // The home palace's direction at the sector's clockwise edge, its second
  // character outward of the first.
  void DrawDirection(const TGongData& gd, double a0) {
    const float rhoD = f4 - 0.4125f * m4;
    ColourSize(e.FitRingFont(e.FontSize, rhoD, 0.2f * m4, 5), kGrey);
    const std::vector<std::string> dir = Chars(NameAt(art::FangWeiNames, gd.home));
    if (dir.size() > 0) Put(dir[0], rhoD, a0 + 2.5);
    if (dir.size() > 1) Put(dir[1], rhoD + 0.25 * m4, a0 + 2.5);
  }

  // The hour gods and the 紫白 digit at the counter-clockwise edge of the
  // outer half of ring 4: two characters at most, the hour gods first.
  void DrawHourGodsAndDigit(int cell, const TGongData& gd, double a0, double rhoOut) {
    std::string marks;
    if (set.Dao12)
      for (int slot = 0; slot < 2; ++slot)
        if (gd.hourGod[slot] != 100) marks += NameAt(art::HuangDaoAbbr, gd.hourGod[slot]);
    if (set.jiugong)
      marks += art::FullWidthDigits[art::Mod(e.NineStar[3][1] * kZiBaiStep[cell] + e.NineStar[3][0] + 18, 9)];
    if (marks.empty()) return;
    const double sg = Span(rhoOut, e.FontSize - 1);
    ColourSize(e.FontSize - 1, kBlack);
    const std::vector<std::string> ch = Chars(marks);
    Put(ch[0], rhoOut, a0 + 45 - sg / 2);
    if (ch.size() > 1) Put(ch[1], rhoOut, a0 + 45 - sg / 2 - sg);
  }

  MKavroEx& e;
  Canvas& c;
  const TPanData& pan;
  const TPanSetting& set;
  const TGongData& cen;
  const int cx, cy;   // the rings' centre
  const int R;        // the reference radius
  const bool listA;   // the spirits of list A
};

}  // namespace

void MKavroEx::DrawPanRound() {
  if (!PicCanvas) return;
  Canvas& c = *PicCanvas;
  c.BeginPaint();
  DrawPanFrame();
  RoundPicture pic(*this);
  // The ring fonts are fitted to this radius, and a click in the centre
  // square changes the style.
  RingRadius = pic.R;
  {
    const int r0 = static_cast<int>(pic.R * f0);
    CentreRect = {pic.cx - r0, pic.cy - r0, pic.cx + r0, pic.cy + r0};
  }
  pic.DrawRings();
  for (int k = 0; k < 8; ++k) pic.DrawSector(k);
  c.Font.escapement = 0;
  c.EndPaint();
}
