#include "engine/kavroex.h"

#include "common/records.h"

MKavroEx::MKavroEx(RichDocument& chartText) : ChartText(chartText) {
  ZeroRecord(SavedPan);
  Setting.siHai = 1;
  Setting.changSheng = Setting.colourStyle = Setting.gua = Setting.inner = 0;
  PicStyle = kPicSquare;
  SetFontSize(ReadFontSize());
}

MKavroEx::~MKavroEx() = default;

bool MKavroEx::IsZhuanPan() const {
  return (PanInfo.family == kFamilyShi || PanInfo.family == kFamilyKe) && Setting.zhuanFei == kPlateZhuan;
}

double MKavroEx::GetPanTime(TDateRec& date) const {
  date = ClockDate;
  return ClockJD;
}

void MKavroEx::JDToDate(double jd, TDateRec& date) { DateEx.JDToDate(jd, date); }

void MKavroEx::ResetPictureTools() {
  SelGong = -1;
  KongMode = FanMode = 0;
  KongTarget = 0;
  for (auto& c : FanChain) c = 0;
  FanCount = 0;
}

bool MKavroEx::PaiPan(const TPaiPanInfo* info) {
  if (!info) {
    ErrorText = "没有排盘信息。";
    return false;
  }
  // A refused cast leaves the previous chart whole, settings included.
  const TPanSetting before = Setting;
  ReadSetting();
  if (!Cast(*info)) {
    Setting = before;
    return false;
  }
  ResetPictureTools();

  switch (PanInfo.family) {
    case kFamilyNian:
      ShowPanHead();
      ShowYearPan((Pan.ju - 1) / 3);
      JudgeYearMonthPan();
      MarkZhiFuYear();
      break;
    case kFamilyYue:
      ShowPanHead();
      ShowMonthPan((Pan.ju - 1) / 3, FuTouYear);
      JudgeYearMonthPan();
      MarkZhiFuMonth();
      break;
    case kFamilyRi:
      ShowPanHead();
      ShowDayPan();
      MarkZhiFuDay();
      break;
    case kFamilyFeiXiao:
      ShowPanHead();
      ShowFeiGongXiaoPan();
      MarkZhiFuFeiGongXiao();
      break;
    default:  // 时家 (manual charts included) and 刻家
      if (Setting.zhuanFei == kPlateFei) {
        ShowPanHead();
        ShowFeiGongPan();
        MarkZhiFuFeiGong();
      } else {
        ShowPanHead();
        ShowZhuanPan();
        JudgePan();
        MarkZhiFuZhuan();
      }
      break;
  }
  Pan.yiXing = 0;
  SavedPan = Pan;

  if (IsZhuanPan()) {
    SetPanColor();
    switch (PicStyle) {
      case kPicSquareRing: DrawPanStyle1(); break;
      case kPicRound: DrawPanRound(); break;
      default: DrawPanStyle0(); break;
    }
  }
  return true;
}
