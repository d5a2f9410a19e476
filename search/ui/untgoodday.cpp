#include "search/ui/untgoodday.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "platform/qt/formplace.h"
#include "platform/prompter.h"
#include "platform/qt/fontsetup.h"
#include "platform/qt/named.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/uifont.h"
#include "search/ui/searchcontrols.h"
#include "search/ui/untselectcond.h"

namespace {

constexpr int kMaxDays = 1100;

int ShownYear(int y) { return y <= 0 ? y - 1 : y; }

// The leading number of a text, as far as it goes ("" or no digit: def).
int LeadingNumber(const std::string& s, int def) {
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && s[i] == '-') {
    neg = true;
    ++i;
  }
  if (i >= s.size() || s[i] < '0' || s[i] > '9') return def;
  long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 100000; ++i) v = v * 10 + (s[i] - '0');
  return static_cast<int>(neg ? -v : v);
}

// The picture of SbtoNow1: a calendar leaf with its red top band and a
// clock face over its corner (16 x 16 pixels), for "now".
QIcon NowPicture() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  // The leaf.
  p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(1.5, 2.5, 11, 11));
  p.fillRect(QRectF(2, 3, 10, 3), QColor(0xD0, 0x20, 0x20));
  // Two rings that hold the leaf.
  p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
  p.drawLine(QPointF(4.5, 1), QPointF(4.5, 4));
  p.drawLine(QPointF(9.5, 1), QPointF(9.5, 4));
  // Day marks.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x40, 0x40, 0x90));
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 3; ++col) p.drawRect(QRectF(3 + col * 3, 7.5 + row * 3, 1.5, 1.5));
  // The clock.
  p.setPen(QPen(QColor(0x20, 0x50, 0xA0), 1));
  p.setBrush(QColor(0xFF, 0xF4, 0xC0));
  p.drawEllipse(QRectF(8.5, 8.5, 7, 7));
  p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
  p.drawLine(QPointF(12, 12), QPointF(12, 9.8));
  p.drawLine(QPointF(12, 12), QPointF(13.8, 12));
  p.end();
  return QIcon(pm);
}

}  // namespace

TFrmGoodDay::TFrmGoodDay(MUiFont& uiFont, Prompter& prompter, TFindDayCond& cond,
                         std::vector<std::string>& findDayList, QWidget* parent)
    : QDialog(parent), Cond(&cond), uiFont_(uiFont), prompter_(prompter, this), list_(findDayList) {
  BuildForm();
  progress_ = std::make_unique<TSearchProgressBar>(ProgressBar);
  FindDay.SetPump(ProcessEventsPump());
}

TFrmGoodDay::~TFrmGoodDay() = default;

void TFrmGoodDay::BuildForm() {
  setObjectName("FrmGoodDay");
  setWindowTitle(QString::fromUtf8("吉日查找"));
  setFont(SongFont(9));

  ProgressBar = Named(new QProgressBar(this), "ProgressBar");
  ProgressBar->setTextVisible(false);
  LstDate = Named(new QListWidget(this), "LstDate");
  LstDate->setToolTip(QString::fromUtf8("双击排盘"));
  LstDate->setUniformItemSizes(true);
  PanSearchIn = Named(new QWidget(this), "PanSearchIn");
  Label3 = Named(new QLabel(QString::fromUtf8("开始日期 "), PanSearchIn), "Label3");
  Label4 = Named(new QLabel(QString::fromUtf8("结束日期 "), PanSearchIn), "Label4");
  SbtoNow1 = Named(new QToolButton(PanSearchIn), "SbtoNow1");
  // A flat button with a picture.
  SbtoNow1->setAutoRaise(true);
  SbtoNow1->setIcon(NowPicture());
  SbtoNow1->setIconSize(QSize(16, 16));
  SbtoNow1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  SbtoNow1->setToolTip(QString::fromUtf8("现在时间"));
  auto combo = [&](const char* name, bool editable) {
    auto* c = Named(new QComboBox(PanSearchIn), name);
    c->setEditable(editable);
    c->setMaxVisibleItems(20);
    return c;
  };
  CboY1 = combo("CboY1", true);
  CboM1 = combo("CboM1", false);
  CboD1 = combo("CboD1", false);
  CboY2 = combo("CboY2", true);
  CboM2 = combo("CboM2", false);
  CboD2 = combo("CboD2", false);
  BtoSearch = Named(new QPushButton(QString::fromUtf8("查找"), PanSearchIn), "BtoSearch");

  auto* g = new QGridLayout(PanSearchIn);
  g->setContentsMargins(4, 4, 4, 4);
  g->addWidget(SbtoNow1, 0, 0);
  g->addWidget(Label3, 0, 1);
  g->addWidget(CboY1, 0, 2);
  g->addWidget(CboM1, 0, 3);
  g->addWidget(CboD1, 0, 4);
  g->addWidget(Label4, 1, 1);
  g->addWidget(CboY2, 1, 2);
  g->addWidget(CboM2, 1, 3);
  g->addWidget(CboD2, 1, 4);
  g->addWidget(BtoSearch, 0, 5, 2, 1);
  g->setColumnStretch(6, 1);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(ProgressBar);
  v->addWidget(LstDate, 1);
  v->addWidget(PanSearchIn);
  resize(520, 460);

  connect(SbtoNow1, &QToolButton::clicked, this, [this] { SbtoNow1Click(); });
  connect(BtoSearch, &QPushButton::clicked, this, [this] { BtoSearchClick(); });
  connect(LstDate, &QListWidget::itemDoubleClicked, this, [this] { LstDateDblClick(); });
}

void TFrmGoodDay::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

void TFrmGoodDay::FormShow() {
  if (!scaled_) {
    scaled_ = true;
    uiFont_.AdjustForm(this);
    CentreOnScreen(this);
  }
  FillCombos();
  ShowCond();
}

void TFrmGoodDay::FillCombos() {
  auto years = [](QComboBox* c, int year) {
    c->clear();
    for (int y = year - 50; y < year + 50; ++y) c->addItem(QString::number(ShownYear(y)));
  };
  years(CboY1, Cond->start.year);
  years(CboY2, Cond->end.year);
  for (QComboBox* c : {CboM1, CboM2}) {
    c->clear();
    for (int m = 1; m <= 12; ++m) c->addItem(QString::fromUtf8("%1月").arg(m));
  }
  for (QComboBox* c : {CboD1, CboD2}) {
    c->clear();
    for (int d = 1; d <= 31; ++d) c->addItem(QString::fromUtf8("%1日").arg(d));
  }
  // 1.5 × the font's size in pixels (points × pixels per inch / 72).
  const int px = LstDate->font().pointSize() * LstDate->logicalDpiY() / 72;
  ItemHeight = static_cast<int>(1.5 * px);
}

void TFrmGoodDay::ShowCond() {
  auto row = [](QComboBox* c, int v, int n) { c->setCurrentIndex(v >= 1 && v <= n ? v - 1 : 0); };
  CboY1->setEditText(QString::number(ShownYear(Cond->start.year)));
  CboY2->setEditText(QString::number(ShownYear(Cond->end.year)));
  row(CboM1, Cond->start.month, 12);
  row(CboD1, Cond->start.day, 31);
  row(CboM2, Cond->end.month, 12);
  row(CboD2, Cond->end.day, 31);
  ShowList();
}

void TFrmGoodDay::ShowList() {
  LstDate->clear();
  for (const std::string& l : list_) {
    auto* it = new QListWidgetItem(Q(l), LstDate);
    it->setSizeHint(QSize(LstDate->fontMetrics().horizontalAdvance(it->text()) + 8, ItemHeight));
  }
  LstDate->repaint();
}

void TFrmGoodDay::SbtoNow1Click() {
  TDayDate t{};
  if (Today) {
    t = Today();
  } else {
    const QDate d = QDate::currentDate();
    t = TDayDate{static_cast<int16_t>(d.year()), static_cast<int16_t>(d.month()), static_cast<int16_t>(d.day())};
  }
  CboY1->setEditText(QString::number(ShownYear(t.year)));
  CboM1->setCurrentIndex(t.month - 1);
  CboD1->setCurrentIndex(t.day - 1);
}

bool TFrmGoodDay::ReadYear(QComboBox* box, const char* message, int& year) {
  bool ok = false;
  year = box->currentText().trimmed().toInt(&ok);
  if (!ok) year = 0;
  if (year < -4713 || year > 9999 || year == 0) {
    prompter_.Warning(message, "年份错误");
    box->setFocus();
    return false;
  }
  return true;
}

bool TFrmGoodDay::CheckRange() {
  MYiDateEx& de = FindDay.Core.DateEx;
  int y = 0;
  if (!ReadYear(CboY1,
                "开始年份必须在-4713到9999年之间，并且没有公元0年\r\n注意：公元前用负数，比如公元前120年，就输入-120",
                y))
    return false;
  Cond->start = TDayDate{static_cast<int16_t>(y < 0 ? y + 1 : y), static_cast<int16_t>(CboM1->currentIndex() + 1),
                         static_cast<int16_t>(CboD1->currentIndex() + 1)};
  const TDateRec from{Cond->start.year, Cond->start.month, Cond->start.day, 0, 0};
  if (!de.IsValidDate(from)) {
    prompter_.Plain("不存在这个开始公历日期！");
    return false;
  }
  if (!ReadYear(CboY2,
                "结束年份必须在-4713到9999年之间，并且没有公元0年\r\n注意：公元前用负数，比如公元前120年，就输入-120",
                y))
    return false;
  Cond->end = TDayDate{static_cast<int16_t>(y < 0 ? y + 1 : y), static_cast<int16_t>(CboM2->currentIndex() + 1),
                       static_cast<int16_t>(CboD2->currentIndex() + 1)};
  const TDateRec to{Cond->end.year, Cond->end.month, Cond->end.day, 0, 0};
  if (!de.IsValidDate(to)) {
    prompter_.Plain("不存在这个结束公历日期！");
    return false;
  }
  const long d = std::lround(de.DateToJD(to) - de.DateToJD(from));
  if (d < 1 || d > kMaxDays) {
    prompter_.Plain("结束日期必须在开始日期后面的3年内！");
    return false;
  }
  return true;
}

void TFrmGoodDay::BtoSearchClick() {
  if (searching_) return;
  bool chosen;
  if (SelectCondHook) {
    chosen = SelectCondHook(*Cond);
  } else {
    TFrmSelectCond dlg(uiFont_, prompter_, *Cond, this);
    chosen = dlg.exec() == QDialog::Accepted;
  }
  if (!chosen || !CheckRange()) return;
  BtoSearch->setEnabled(false);
  searching_ = true;
  const bool ok = FindDay.FindDays(*Cond, list_, progress_.get());
  searching_ = false;
  if (ok)
    ShowList();
  else
    prompter_.Plain(FindDay.ErrorText);
  BtoSearch->setEnabled(true);
}

bool TFrmGoodDay::ParseResult(const std::string& line, TDateRec& out) {
  const size_t paren = line.find('(');
  if (paren == std::string::npos) return false;
  std::string s = line.substr(0, paren);
  const std::string colon = "：";
  const size_t c = s.find(colon);
  if (c != std::string::npos) s = s.substr(c + colon.size());
  // year-month-day hour:minute; the year may carry a minus sign.
  auto take = [&](char sep, size_t from, size_t& next) {
    const size_t p = s.find(sep, from);
    const std::string part = s.substr(from, p == std::string::npos ? std::string::npos : p - from);
    next = p == std::string::npos ? s.size() : p + 1;
    return LeadingNumber(part, 1);
  };
  size_t pos = 0;
  const size_t yearSep = s.find('-', s.empty() || s[0] != '-' ? 0 : 1);
  const int year = LeadingNumber(s.substr(0, yearSep), 1);
  pos = yearSep == std::string::npos ? s.size() : yearSep + 1;
  const int month = take('-', pos, pos);
  const int day = take(' ', pos, pos);
  const int hour = take(':', pos, pos);
  out = TDateRec{static_cast<int16_t>(year < 0 ? year + 1 : year), static_cast<int16_t>(month),
                 static_cast<int16_t>(day), static_cast<int16_t>(hour), 0};
  return true;
}

void TFrmGoodDay::LstDateDblClick() {
  if (searching_) return;
  QListWidgetItem* it = LstDate->currentItem();
  if (!it) return;
  TDateRec m{};
  if (!ParseResult(S(it->text()), m)) return;
  PickedTime = m;
  accept();
}

void TFrmGoodDay::done(int result) {
  // The search runs inside this dialog's event handler: it stays open.
  if (searching_) return;
  QDialog::done(result);
}

void TFrmGoodDay::closeEvent(QCloseEvent* event) {
  if (searching_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}
