// Clicks on the picture, redraw and zoom.
#include <algorithm>
#include <cmath>

#include "common/pansetting.h"
#include "engine/kavroex.h"
#include "picture/picutil.h"

namespace {

constexpr int kSectorCell[8] = {5, 2, 1, 0, 3, 6, 7, 8};  // 兑 坤 离 巽 震 艮 坎 乾

bool Inside(const MKavroEx::TRect& r, int x, int y) { return r.left < x && x < r.right && r.top < y && y < r.bottom; }

}  // namespace

int MKavroEx::HitTestRound(int x, int y) const {
  const TRect& c = CentreRect;
  const int cx = c.left + (c.right - c.left) / 2, cy = c.top + (c.bottom - c.top) / 2;
  const int dx = x - cx, dy = y - cy;
  const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
  // Between the outer circle (0.98 of the radius) and the radius still counts.
  if (d > RingRadius || d == 0) return -1;
  float a = std::acos(dx / d) * art::RadToDeg;
  if (y > cy) a = 360 - a;
  a += 22.5f;
  if (a < 0) a += 360;
  return kSectorCell[static_cast<int>(a / 45) % 8];
}

int MKavroEx::ClickPan(int x, int y) {
  if (!IsZhuanPan()) return kClickNone;
  if (PicStyle == kPicRound) {
    if (CentreRect.left <= x && x < CentreRect.right && CentreRect.top <= y && y < CentreRect.bottom) {
      PicStyle = (PicStyle + 1) % kPicStyleCount;
      return kClickCentre;
    }
    return HitTestRound(x, y);
  }
  const TRect& g = GridRect;
  const int cw = (g.right - g.left) / 3, ch = (g.bottom - g.top) / 3;
  if (cw > 0 && ch > 0 && g.left < x && x < g.right && g.top < y && y < g.bottom) {
    // The right column and bottom row run to the grid's edge.
    const int col = std::min((x - g.left) / cw, 2), row = std::min((y - g.top) / ch, 2);
    const int cell = row * 3 + col;
    if (cell == 4) {
      const int mx = static_cast<int>(g.left + 1.5 * cw), my = static_cast<int>(g.top + 1.5 * ch);
      const double d = std::sqrt(static_cast<double>(x - mx) * (x - mx) + static_cast<double>(y - my) * (y - my));
      if (d < cw / 4) {
        PicStyle = (PicStyle + 1) % kPicStyleCount;
        return kClickCentre;
      }
      return kClickNone;
    }
    if (cell == SelGong) {
      SelGong = -1;
      return kClickSelectedAgain;
    }
    SelGong = cell;
    return cell;
  }
  // Outside the grid every box that holds the point acts; the last one's
  // code stands.
  int result = kClickNone;
  if (Inside(BtnYiXing, x, y)) result = kClickYiXing;
  if (Inside(BtnKong, x, y)) {
    KongMode = (KongMode + 1) % 3;
    result = kClickKong;
  }
  if (Inside(BtnFan, x, y)) {
    FanMode = (FanMode + 1) % 3;
    result = kClickFan;
  }
  if (Inside(SiHaiRect, x, y)) {
    Setting.siHai = Setting.siHai ? 0 : 1;
    result = kClickSiHai;
  }
  if (Inside(GuaRect, x, y)) {
    Setting.gua = Setting.gua ? 0 : 1;
    result = kClickGua;
  }
  if (Inside(ShengRect, x, y)) {
    Setting.changSheng = Setting.changSheng ? 0 : 1;
    result = kClickSheng;
  }
  if (Inside(ColourRect, x, y)) {
    Setting.colourStyle = static_cast<uint8_t>((Setting.colourStyle + 1) % 3);
    SetPanColor();
    result = kClickColour;
  }
  if (Inside(InnerRect, x, y)) {
    Setting.inner = Setting.inner ? 0 : 1;
    result = kClickInner;
  }
  return result;
}

void MKavroEx::RedrawPan() {
  if (KongMode != 0) CalcKongGong();
  if (FanMode != 0) CalcFanGong();
  switch (PicStyle) {
    case kPicSquare: DrawPanStyle0(); break;
    case kPicSquareRing: DrawPanStyle1(); break;
    case kPicRound: DrawPanRound(); break;
    default: break;
  }
}

bool MKavroEx::ZoomPan(int step) {
  const int n = FontSize + step;
  if (n < kChartFontMin || n > kChartFontMax) return false;
  SetFontSize(n);
  SaveFontSize();
  return true;
}
