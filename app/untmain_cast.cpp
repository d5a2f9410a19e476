// TFrmMain: the input panel and the road of a cast.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>

#include "analysis/kavroanalysis.h"
#include "app/untmain.h"
#include "app/untmain_widgets.h"
#include "calendar/placelist.h"
#include "cases/remarkfile.h"
#include "common/cleantext.h"
#include "engine/kavroduan.h"
#include "engine/kavroex.h"
#include "engine/ui/untshowcus.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "platform/qt/inputlimit.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/richtextbridge.h"
#include "platform/qt/updown.h"

namespace {

// A whole decimal number with blanks around it; false for anything else.
bool ParseYear(const QString& text, int& v) {
  bool ok = false;
  const int r = text.trimmed().toInt(&ok, 10);
  if (!ok) return false;
  v = r;
  return true;
}

constexpr const char* kYearHint = "注意：公元前用负数，比如公元前120年，就输入-120";

// Height in pixels below which a chart text surely fits its pane: a fifth
// of what a text pane is trusted to lay out.
constexpr double kSurelyFitsPx = 1.0e6;

// Whether the chart text fits the pane whatever its width, without
// measuring a character: laid out one character a line at its largest size
// (a line of a face at most three times its size in pixels), it stays below
// kSurelyFitsPx. Every chart without a long tail text does; measuring its
// characters would cost more than showing them.
bool SurelyFits(const RichDocument& d, const QWidget* pane) {
  int points = d.DefaultSize();
  for (const RichSpan& s : d.Spans()) points = std::max(points, static_cast<int>(s.attr.size));
  const double linePx = 3.0 * points * pane->logicalDpiY() / 72.0 + 1;
  return static_cast<double>(d.Length() + 1) * linePx <= kSurelyFitsPx;
}

}  // namespace

void TFrmMain::CboPanShiClick() {
  const int i = CboPanShi->currentIndex();
  const bool manual = i == CboPanShi->count() - 1;
  CboCustom->setEnabled(manual);
  LblCustom->setEnabled(manual);
  BtoCustom->setEnabled(manual);
  CboPanJu->setEnabled(i == 0);
  CboZhuanFei->setEnabled(i == 0 || i == 5);

  static const char* const kHints[3][4] = {
      {"　上一年　", "　下一年　", "　上一月　", "　下一月　"},
      {"　上一日　", "　下一日　", "　上一时　", "　下一时　"},
      {"　上一时　", "　下一时　", "　上一刻　", "　下一刻　"}};
  if (i == 2 || i == 3) {
    StepMode = 1;
  } else if (i == 0 || i == 1 || i == 4) {
    StepMode = 2;
  } else {
    StepMode = 3;
  }
  QToolButton* buttons[2][4] = {{TbtoOne1, TbtoOne2, TbtoTwo1, TbtoTwo2},
                                {TbtoOne1_T, TbtoOne2_T, TbtoTwo1_T, TbtoTwo2_T}};
  for (auto& bar : buttons)
    for (int b = 0; b < 4; ++b) {
      bar[b]->setToolTip(QString::fromUtf8(kHints[StepMode - 1][b]));
      bar[b]->setText(QString::fromUtf8(kHints[StepMode - 1][b]));
    }
  // The strips' buttons are as wide as their new captions.
  FitChartColumn();
}

void TFrmMain::UpDyearClick() {
  const int p = UpDyear->Position();
  TInputLimit::Fill(EdtYear, QString::number(p <= 0 ? p - 1 : p));
}

void TFrmMain::SbtoNowClick() {
  Rdogl->setChecked(true);
  Rdonl->setChecked(false);
  Chkrun->setChecked(false);
  const QDateTime now = QDateTime::currentDateTime();
  int y = now.date().year();
  if (y > 9999) y = 2500;
  PutMoment(y, now.date().month(), now.date().day(), now.time().hour(), now.time().minute());
}

void TFrmMain::cbodiZClick() {
  const int p = cbodiZ->currentIndex();
  if (p < 0) return;
  CityLon.clear();
  CityLat.clear();
  cbodiC->clear();
  if (p < kPlaceProvinceCount) {
    MPlaceList places(ctx_.appDir + "dat/dili.ini");
    for (const auto& [name, c] : places.PlaceCoords(p)) {
      cbodiC->addItem(Q(name));
      CityLon.push_back(static_cast<float>(c.Longitude()));
      CityLat.push_back(static_cast<float>(c.Latitude()));
    }
  }
  // 未知地, and a province whose section lists no place, stand at 120 E 30 N.
  if (cbodiC->count() == 0) {
    cbodiC->addItem(QString::fromUtf8("未知地"));
    CityLon.push_back(120.0f);
    CityLat.push_back(30.0f);
  }
  cbodiC->setCurrentIndex(0);
}

void TFrmMain::SpeedButton2Click() {
  const auto text = prompter_.InputQuery("输入", "输入县、市、区名：", "");
  if (!text || text->empty()) return;
  const QString t = Q(*text);
  const size_t limit = GbkByteLength(*text) + 2;
  for (int i = 0; i < cbodiC->count(); ++i) {
    const QString item = cbodiC->itemText(i);
    if (item.contains(t) && GbkByteLength(S(item)) <= limit) {
      cbodiC->setCurrentIndex(i);
      return;
    }
  }
}

bool TFrmMain::CheckYearField(QLineEdit* edit, const char* firstLine, int& value) {
  int y = 0;
  if (!ParseYear(edit->text(), y)) y = 0;
  // 4714 BC still holds moments of the first chart day (1 January 4713
  // BC): lunar dates from its 十月廿二 on, and the hour from 23:00 of its
  // last day. A lunar date of that year goes to the cast, which refuses
  // the earlier ones with its own message.
  const bool firstDay = edit == EdtYear && (Rdonl->isChecked() || (cbom->currentIndex() == 11 &&
                                                                    cbod->currentIndex() == 30 &&
                                                                    cbos->currentIndex() == 23));
  const int lowest = firstDay ? -4714 : -4713;
  if (y < lowest || y > 9999 || y == 0) {
    prompter_.Warning(std::string(firstLine) + "\n" + kYearHint, "年份错误");
    edit->setFocus();
    return false;
  }
  value = y;
  return true;
}

bool TFrmMain::ReadInputPanel(bool custom) {
  TPaiPanInfo& info = session_.CurRecord().Pan();
  if (custom) {
    info.family = kFamilyShi;
    const std::string name = S(EdtName->text());
    const std::string matter = S(LedtEvent->text());
    if (name.empty()) {
      prompter_.Info("姓名不能为空", "提示");
      EdtName->setFocus();
      return false;
    }
    if (matter.empty()) {
      prompter_.Info("占问事宜不能为空", "提示");
      LedtEvent->setFocus();
      return false;
    }
    info.name = name;
    info.matter = matter;
  } else {
    if (CboPanShi->currentIndex() == CboPanShi->count() - 1) {
      const int r = CboCustom->currentIndex();
      if (r < 0 || r % 10 == 0) {
        prompter_.Plain("手工定局，要选择局数");
        CboCustom->setFocus();
        return false;
      }
      info.manualJu = static_cast<uint8_t>(r);
      info.family = kFamilyManual;
    } else {
      info.family = static_cast<uint8_t>(std::max(0, CboPanShi->currentIndex()));
    }
    std::string name = S(EdtName->text().trimmed());
    if (CleanText(name, kCleanNameLimit)) {
      prompter_.Plain(
          "姓名中包含：\"、*、<、>、?、\\、/、|、'、：等字符。已经处理为合适的文本！");
      TInputLimit::Fill(EdtName, Q(name));
    }
    info.name = name;
    std::string matter = S(LedtEvent->text());
    if (CleanText(matter, kCleanMatterLimit)) {
      prompter_.Plain(
          "占问事宜中包含：\"、*、<、>、?、\\、/、|、'、：等字符。已经处理为合适的文本！");
      TInputLimit::Fill(LedtEvent, Q(matter));
    }
    info.matter = matter;
  }

  int y = 0, b = 0;
  if (!CheckYearField(EdtYear, "年份必须在-4713到9999年之间，并且没有公元0年", y)) return false;
  if (!CheckYearField(LedtShengNian, "求测人生年必须在-4713到9999年之间，并且没有公元0年", b))
    return false;

  info.year = static_cast<int16_t>(y < 0 ? y + 1 : y);
  UpDyear->SetPosition(info.year);
  info.birthYear = b;
  info.lunar = Rdonl->isChecked() ? 1 : 0;
  info.leap = Chkrun->isChecked() ? 1 : 0;
  info.month = static_cast<int16_t>(cbom->currentIndex() + 1);
  info.day = static_cast<int16_t>(cbod->currentIndex() + 1);
  info.hour = static_cast<int16_t>(cbos->currentIndex());
  info.minute = static_cast<int16_t>(cbomin->currentIndex());
  info.province = static_cast<int16_t>(cbodiZ->currentIndex());
  const int city = cbodiC->currentIndex();
  info.city = static_cast<int16_t>(city);
  if (city >= 0 && city < static_cast<int>(CityLon.size())) {
    info.longitude = CityLon[city];
    info.latitude = CityLat[city];
  } else {
    info.longitude = 120.0f;
    info.latitude = 30.0f;
  }
  const std::string place = S(cbodiZ->currentText()) + "-" + S(cbodiC->currentText());
  info.place = Utf8PrefixGbkBytes(place, 301);
  info.juMethod = static_cast<uint8_t>(std::max(0, CboPanJu->currentIndex()));
  info.zhuanFei = static_cast<uint8_t>(std::max(0, CboZhuanFei->currentIndex()));
  return true;
}

void TFrmMain::ShowChartText() {
  const bool modified = RedtKavro->document()->isModified();
  const RichDocument& chart = session_.ChartDoc();
  const RtfLeftOut& leftOut = session_.KavroEx()->TailLeftOut;
  if (!leftOut.any && (SurelyFits(chart, RedtKavro) || FitsTextEdit(RedtKavro, chart))) {
    ShowRichDocument(RedtKavro, chart, true);
  } else {
    // Only a tail text can make a chart this long; the chart itself stands.
    // A tail found too long part-way was only counted from there on.
    RedtKavro->clear();
    prompter_.Info("命稿太长（" + TextSizeWords(chart, leftOut) +
                   "），命稿框显示不了，没有显示。请在“命稿结尾信息”里把尾部信息改短。");
  }
  RedtKavro->document()->setModified(modified);
}

void TFrmMain::BtnPaiClick() {
  session_.ForgetCast();
  if (!ReadInputPanel(false)) return;
  CastCurRecord();
}

void TFrmMain::ShowPendingChartText() {
  disconnect(chartTextWatch_);
  if (!chartTextPending_) return;
  chartTextPending_ = false;
  ShowChartText();
}

bool TFrmMain::CastCurRecord(bool textLater) {
  if (!session_.KavroEx()) return false;
  // A font without a point size (one set in pixels) writes the chart at 12
  // points, and a tail text too long to show is read no further than that.
  const QFont f = RedtKavro->font();
  if (!session_.Cast(S(f.family()), f.pointSize() > 0 ? f.pointSize() : 12,
                     [this](const RichDocument& d) { return !FitsTextEdit(RedtKavro, d); })) {
    prompter_.Error(session_.ErrorText(), "错误");
    return false;
  }
  if (textLater) {
    // One show for every cast until the event loop comes round to it. What
    // else writes to the pane meanwhile (a new case empties it) stands.
    if (!chartTextPending_) {
      chartTextPending_ = true;
      chartTextWatch_ = connect(RedtKavro->document(), &QTextDocument::contentsChanged, this,
                                [this] { chartTextPending_ = false; });
      QTimer::singleShot(0, this, [this] { ShowPendingChartText(); });
    }
  } else {
    disconnect(chartTextWatch_);
    chartTextPending_ = false;
    ShowChartText();
  }
  ShowPan();
  return true;
}

void TFrmMain::ShowPan() {
  const TRecordData& rec = session_.CurRecord();
  MKavroEx& engine = *session_.KavroEx();
  MKavroAnalysis& analysis = session_.Analysis();
  int f = rec.family;
  if (f == kFamilyManual) f = kFamilyShi;
  if (f == kFamilyShi) {
    engine.CopyToDuan(session_.Duan());
  } else {
    session_.Duan().SetPanShi(rec.family);
  }
  TFrmShowCustom::CloseViewer();
  MeoInfo->clear();
  if ((f != kFamilyShi && f != kFamilyKe) || rec.zhuanFei == kPlateFei) {
    ImgKavro->Clear();
    Page1->setCurrentIndex(1);
  }
  RefreshFindDayCond(FindDayCond, CboPanJu->currentIndex(), rec.longitude, rec.latitude);
  if (engine.IsZhuanPan()) {
    analysis.Take(engine);
    analysis.Prepare();
    BtoMatterClick(1);
  }
}

void TFrmMain::BtoMatterClick(int tag) {
  const MKavroEx* engine = session_.KavroEx();
  if (!session_.PanValid() || !engine || !engine->IsZhuanPan()) return;
  if (tag < 0 || tag > 9) return;
  MeoInfo->setPlainText(Q(session_.Analysis().Analyse(tag)));
}

void TFrmMain::ShowDuan(int item) {
  if (!session_.PanValid()) {
    prompter_.Info("请先排一个正确的奇门盘", "先排盘");
    return;
  }
  MKavroDuan& duan = session_.Duan();
  std::string text;
  if (!duan.Duan(item, text)) text = duan.ErrorText;
  MeoInfo->setPlainText(Q(text));
}

void TFrmMain::CboCustomClick() {
  if (!CboCustom->isEnabled()) return;
  const int r = CboCustom->currentIndex();
  if (r < 0 || r % 10 == 0) {
    prompter_.Plain("未选择！");
    return;
  }
  CboPanShi->setCurrentIndex(CboPanShi->count() - 1);
  session_.CurRecord().manualJu = static_cast<uint8_t>(r);
  BtnPaiClick();
}

void TFrmMain::BtoCustomClick() {
  const int r = std::rand() % 18;
  // Rows 1..9 阴遁, 11..19 阳遁; never a blank row.
  CboCustom->setCurrentIndex(r < 9 ? r + 1 : r + 2);
  CboCustomClick();
}

void TFrmMain::SbtoCustomPanClick() {
  if (CboPanShi->currentIndex() != 0) {
    prompter_.Warning("只能使用时家转盘法排自定义盘", "选择盘式");
    CboPanShi->setFocus();
    return;
  }
  // The viewer casts with an engine of its own, so the chart shown here and
  // its record stay as they are.
  TPaiPanInfo& record = session_.CurRecord().Pan();
  const TPaiPanInfo shown = record;
  const bool ok = ReadInputPanel(true);
  const TPaiPanInfo input = record;
  record = shown;
  if (!ok) return;
  TFrmShowCustom::ShowViewer(*ctx_.uiFont, input, &prompter_, ctx_.appDir + "dat/custom.dat",
                             ctx_.appDir + "dat/set.ini");
}
