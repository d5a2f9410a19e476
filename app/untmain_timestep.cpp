// TFrmMain: the date toolbars' time stepping.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "app/untmain.h"
#include "app/untmain_widgets.h"
#include "engine/kavroex.h"
#include "platform/prompter.h"
#include "platform/qt/qtstring.h"

namespace {

constexpr int kFirstYear = -4712;
constexpr int kLastYear = 9999;

}  // namespace

void TFrmMain::StepTime(int button, QToolButton* sender) {
  MKavroEx* engine = session_.KavroEx();
  if (!session_.PanValid() || !engine) {
    prompter_.Info("请先排一个正确的盘！", "先排盘");
    return;
  }
  // The picture tab's toolbar steps only a chart with a picture; on any
  // other chart it switches the input back to 时家 on the rotating plate.
  if (!engine->IsZhuanPan() && sender && sender->parentWidget() == ToolBar1) {
    CboPanShi->setCurrentIndex(0);
    CboZhuanFei->setCurrentIndex(0);
    CboPanShiClick();
    prompter_.Plain("已经切换回时家、转盘，再次点击可以快速排盘！");
    BtnPaiClick();
    return;
  }

  TDateRec m{};
  double jd = engine->GetPanTime(m);
  const int d = (button == 1 || button == 3) ? -1 : 1;
  const bool second = button == 3 || button == 4;
  if (StepMode == 1) {
    int year = m.Year, month = m.Month;
    if (second) {
      month += d;
      if (month < 1) {
        month = 12;
        --year;
      } else if (month > 12) {
        month = 1;
        ++year;
      }
    } else {
      year += d;
    }
    // At either end of the calendar the moment stays.
    if (year < kFirstYear || year > kLastYear) {
      year = m.Year;
      month = m.Month;
    }
    m.Year = static_cast<int16_t>(year);
    m.Month = static_cast<int16_t>(month);
  } else {
    if (StepMode == 2)
      jd += second ? d / 12.0 : d;
    else
      jd += second ? d / 144.0 : d / 12.0;
    jd += 5.0 / 86400.0;
    engine->JDToDate(jd, m);
  }
  PutMoment(m.Year, m.Month, m.Day, m.Hour, m.Minute);
  Rdogl->setChecked(true);
  Rdonl->setChecked(false);
  Chkrun->setChecked(false);
  // As BtnPaiClick, but the chart text is shown once the steps already
  // waiting have all been cast: a step costs microseconds, showing its text
  // milliseconds, so a held key or button never runs ahead of the window.
  session_.ForgetCast();
  if (ReadInputPanel(false)) CastCurRecord(true);
}
