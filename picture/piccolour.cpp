// Colour schemes of the square picture styles: 0 普通色, 1 五行色, 2 吉凶色.
#include "engine/kavroex.h"
#include "picture/picutil.h"

using namespace pic;

void MKavroEx::SetPanColor() { SetPanColor(ShenColor, XingColor, GanColor, GongColor, MenColor); }

void MKavroEx::SetPanColor(uint32_t shen[9], uint32_t xing[9], uint32_t gan[10], uint32_t gong[9],
                           uint32_t men[9]) {
  switch (Setting.colourStyle) {
    case 0:
      for (int i = 0; i < 10; ++i) gan[i] = kBlack;
      for (int i = 0; i < 9; ++i) {
        shen[i] = kMarkBrown;
        xing[i] = kBlue;
        gong[i] = kSilver;
        men[i] = kGreen;
      }
      break;
    case 1: {
      // The spirits' elements follow the names in use: 勾陈 土 and 朱雀 火,
      // or 白虎 金 and 玄武 水.
      const int* shenEl = Setting.shen && Pan.yang ? art::WuXingOfShenA : art::WuXingOfShenB;
      for (int i = 0; i < 10; ++i) gan[i] = art::WuXingColours[art::WuXingOfGan[i]];
      for (int i = 0; i < 9; ++i) {
        shen[i] = art::WuXingColours[shenEl[i]];
        xing[i] = art::WuXingColours[art::WuXingOfXing[i]];
        gong[i] = art::WuXingColours[art::WuXingOfGong[i]];
        men[i] = art::WuXingColours[art::WuXingOfMen[i]];
      }
      break;
    }
    case 2: {
      // Red good, blue middling, black bad.
      for (int i = 0; i < 10; ++i) gan[i] = i == 2 || i == 3 || i == 4 ? kRed : kBlack;  // 乙 丙 丁
      static constexpr uint32_t kShen[9] = {kRed, kBlack, kRed, kRed, kBlack, kBlack, kBlack, kRed, kRed};
      static constexpr uint32_t kXing[9] = {kBlue, kBlack, kBlack, kRed, kRed, kRed, kRed, kBlack, kRed};
      static constexpr uint32_t kMen[9] = {kBlue, kRed, kBlack, kBlack, kBlue, kBlack, kRed, kBlack, kRed};
      for (int i = 0; i < 9; ++i) {
        shen[i] = kShen[i];
        xing[i] = kXing[i];
        gong[i] = kSilver;
        men[i] = kMen[i];
      }
      break;
    }
    default:
      break;
  }
}
