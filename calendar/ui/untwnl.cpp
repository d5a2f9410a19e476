#include "calendar/ui/untwnl.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/prompter.h"
#include "platform/qt/fontsetup.h"
#include "platform/qt/inputlimit.h"
#include "platform/qt/named.h"
#include "platform/qt/qtcanvas.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/uifont.h"

namespace {

// Colours of the grid (0x00BBGGRR).
constexpr uint32_t kBackColour = 0xC8FFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x008000;
constexpr uint32_t kBlue = 0xFF0000;

// Design size of the grid: seven cells of 72 x 54 pixels each way.
constexpr int kImageWidth = 7 * 72;
constexpr int kImageHeight = 7 * 54;

const char* const kHeaderNames[7] = {"星期一", "星期二", "星期三", "星期四",
                                     "星期五", "星期六", "星期日"};

// Writes text centred in the rectangle left, top, width, height.
void CentredText(Canvas& c, int left, int top, int width, int height, const std::string& text) {
  const TTextSize e = c.TextExtent(text);
  c.TextOut(left + (width - e.cx) / 2, top + (height - e.cy) / 2, text);
}

}  // namespace

TWnlImage::TWnlImage(QWidget* parent) : QWidget(parent) {}

void TWnlImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

void TWnlImage::mousePressEvent(QMouseEvent* e) {
  if (OnMouseDown)
    OnMouseDown(e->button(), static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
}

TFrmWnl::TFrmWnl(MUiFont& uiFont, Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window), prompter_(prompter, this) {
  setAttribute(Qt::WA_DeleteOnClose);
  Now = [] {
    const QDateTime t = QDateTime::currentDateTime();
    const QDate d = t.date();
    const QTime h = t.time();
    return TDateRec{static_cast<int16_t>(d.year()), static_cast<int16_t>(d.month()),
                    static_cast<int16_t>(d.day()), static_cast<int16_t>(h.hour()),
                    static_cast<int16_t>(h.minute())};
  };
  BuildForm();
  uiFont.AdjustForm(this);
  FillCombos();
}

TFrmWnl::~TFrmWnl() = default;

void TFrmWnl::BuildForm() {
  setObjectName("FrmWnl");
  setWindowTitle(Q("墨衡万年历"));
  const QFont f = SongFont(9);
  setFont(f);

  auto arrow = [this](const char* name, Qt::ArrowType type, const char* hint) {
    QToolButton* b = Named(new QToolButton(this), name);
    b->setArrowType(type);
    b->setToolTip(Q(hint));
    b->setFixedSize(26, 24);
    return b;
  };
  BitBtn2 = arrow("BitBtn2", Qt::LeftArrow, "上一月");
  BitBtn1 = arrow("BitBtn1", Qt::RightArrow, "下一月");
  BtoNow = Named(new QToolButton(this), "BtoNow");
  BtoNow->setText(Q("今"));
  BtoNow->setToolTip(Q("当前时间"));
  BtoNow->setFixedSize(26, 24);

  LabShow = Named(new QLabel(this), "LabShow");
  LabShow->setAlignment(Qt::AlignCenter);
  LabShow->setMinimumWidth(96);
  {
    QFont lf = f;
    lf.setBold(true);
    LabShow->setFont(lf);
  }

  EdtYear = Named(new QLineEdit(Q("1900"), this), "EdtYear");
  LimitInput(EdtYear, 5, TInputLimit::Unit::Chars, "年份", prompter_);
  EdtYear->setFixedWidth(52);
  UpYear = Named(new TUpDown(this), "UpYear");
  UpYear->SetRange(MYiDateEx::kMinYear, MYiDateEx::kMaxYear);
  UpYear->SetPosition(1900);

  auto list = [this](const char* name, int width) {
    QComboBox* c = Named(new QComboBox(this), name);
    c->setFixedWidth(width);
    c->setMaxVisibleItems(16);
    return c;
  };
  CboM = list("CboM", 62);
  CboD = list("CboD", 62);
  CboH = list("CboH", 62);
  CboMinute = list("CboMinute", 62);

  auto memo = [this](const char* name, int height) {
    QPlainTextEdit* m = Named(new QPlainTextEdit(this), name);
    m->setReadOnly(true);
    m->setFixedHeight(height);
    return m;
  };
  MeoTitle = memo("MeoTitle", 48);
  MeoJie = memo("MeoJie", 132);
  MeoGanZhi = memo("MeoGanZhi", 90);
  MeoJie->setFixedWidth(150);
  MeoGanZhi->setFixedWidth(150);
  {
    QFont gf = f;
    gf.setPointSize(12);
    MeoGanZhi->setFont(gf);
  }

  Img = Named(new TWnlImage(this), "Img");
  Img->setFixedSize(kImageWidth, kImageHeight);
  Img->setCursor(Qt::PointingHandCursor);

  BtnPai = Named(new QPushButton(Q("排盘"), this), "BtnPai");
  BtnPai->setFixedSize(150, 30);

  auto* top = new QHBoxLayout;
  top->addWidget(BitBtn2);
  top->addWidget(LabShow);
  top->addWidget(BitBtn1);
  top->addWidget(BtoNow);
  top->addStretch(1);
  top->addWidget(EdtYear);
  top->addWidget(UpYear);
  top->setSpacing(3);
  for (QComboBox* c : {CboM, CboD, CboH, CboMinute}) top->addWidget(c);

  auto* side = new QVBoxLayout;
  side->addWidget(Named(new QLabel(Q("节气"), this), "LabJie"));
  side->addWidget(MeoJie);
  side->addWidget(Named(new QLabel(Q("四柱"), this), "LabGanZhi"));
  side->addWidget(MeoGanZhi);
  side->addStretch(1);
  side->addWidget(BtnPai);

  auto* body = new QHBoxLayout;
  body->addWidget(Img, 0, Qt::AlignTop);
  body->addLayout(side);

  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addWidget(MeoTitle);
  all->addLayout(body);
  // A fixed single border: the size the controls need, not resizable.
  all->setSizeConstraint(QLayout::SetFixedSize);

  connect(BitBtn2, &QToolButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn1, &QToolButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BtoNow, &QToolButton::clicked, this, [this] { BtoNowClick(); });
  connect(EdtYear, &QLineEdit::returnPressed, this, [this] { EdtYearKeyPress(); });
  connect(UpYear, &TUpDown::clicked, this, [this] { UpYearClick(); });
  for (QComboBox* c : {CboM, CboD, CboH, CboMinute})
    connect(c, &QComboBox::currentIndexChanged, this, [this] { DrawMonth(); });
  connect(BtnPai, &QPushButton::clicked, this, [this] { BtnPaiClick(); });
  Img->OnMouseDown = [this](Qt::MouseButton b, int x, int y) { ImgMouseDown(b, x, y); };
}

void TFrmWnl::FillCombos() {
  struct List {
    QComboBox* c;
    int from, to;
    const char* unit;
  } lists[] = {{CboM, 1, 12, "月"}, {CboD, 1, 31, "日"}, {CboH, 0, 23, "时"}, {CboMinute, 0, 59, "分"}};
  for (const List& l : lists) {
    QSignalBlocker block(l.c);
    l.c->clear();
    for (int i = l.from; i <= l.to; ++i) l.c->addItem(QString::number(i) + Q(l.unit));
  }
}

void TFrmWnl::Select(QComboBox* c, int row) {
  QSignalBlocker block(c);
  c->setCurrentIndex(row);
}

int TFrmWnl::FieldYear() const {
  int y;
  return ParseShownYear(S(EdtYear->text()), y) ? y : kWnlDefaultShownYear;
}

void TFrmWnl::SetDate(const TDateRec& shown) {
  FillCombos();
  auto held = [](int v, int lo, int hi) { return static_cast<int16_t>(v < lo ? lo : v > hi ? hi : v); };
  TDateRec d{static_cast<int16_t>(AstroYearOfShown(shown.Year)), held(shown.Month, 1, 12),
             held(shown.Day, 1, 31), held(shown.Hour, 0, 23), held(shown.Minute, 0, 59)};
  if (DaysInMonth(d) == 0) d.Day = 15;
  TInputLimit::Fill(EdtYear, QString::number(shown.Year));
  UpYear->SetPosition(d.Year);
  Select(CboM, d.Month - 1);
  Select(CboD, d.Day - 1);
  Select(CboH, d.Hour);
  Select(CboMinute, d.Minute);
  LoadYearJieQi();
  DrawMonth();
}

void TFrmWnl::LoadYearJieQi() { cal_.LoadYearJieQi(AstroYearOfShown(FieldYear())); }

void TFrmWnl::DrawMonth() {
  int shownYear;
  if (!ParseShownYear(S(EdtYear->text()), shownYear) || !IsShownYearInRange(shownYear)) {
    prompter_.Message("年份在-4713 到 9999年之间，并且没有公元0年", "年份不对", MsgIcon::Error);
    return;
  }
  const TDateRec selected{static_cast<int16_t>(AstroYearOfShown(shownYear)),
                          static_cast<int16_t>(CboM->currentIndex() + 1),
                          static_cast<int16_t>(CboD->currentIndex() + 1),
                          static_cast<int16_t>(CboH->currentIndex()),
                          static_cast<int16_t>(CboMinute->currentIndex())};
  TWnlPage page;
  if (!cal_.MakePage(selected, page)) {
    prompter_.Message("不存在这个日期，请重新输入！", "日期不对", MsgIcon::Information);
    return;
  }
  page_ = std::move(page);
  UpYear->SetPosition(selected.Year);
  PaintPage();
  MeoJie->setPlainText(Q(page_.TermText));
  ShowGanZhi();
}

void TFrmWnl::PaintPage() {
  // The picture follows the control's size, which the font step scales.
  const QSize size = Img->minimumSize().isEmpty() ? Img->size() : Img->minimumSize();
  QImage& image = Img->Image();
  image = QImage(size, QImage::Format_RGB32);
  QtCanvas c(&image);
  c.BeginPaint();
  const int b = font().pointSize() > 0 ? font().pointSize() : 9;
  const int cw = size.width() / 7;
  const int ch = size.height() / 7;

  c.Pen = TCanvasPen{kBackColour, PenStyle::Solid};
  c.SetBrushColour(kBackColour);
  c.Rectangle(0, 0, size.width(), size.height());
  c.SetPenColour(kBlack);
  for (int i = 1; i < 7; ++i) {
    c.MoveTo(0, i * ch);
    c.LineTo(size.width(), i * ch);
    c.MoveTo(i * cw, 0);
    c.LineTo(i * cw, size.height());
  }

  c.ClearBrush();
  c.Font.name = kSongFamily;
  c.Font.size = b + 3;
  for (int i = 0; i < 7; ++i) {
    c.Font.colour = i < 5 ? kGreen : kRed;
    CentredText(c, i * cw, 0, cw, ch, kHeaderNames[i]);
  }

  const int half = ch / 2;
  for (const TWnlDay& d : page_.Days) {
    const int left = (d.Cell % 7) * cw;
    const int top = (d.Cell / 7 + 1) * ch;
    c.Font.colour = d.Term ? kRed : kBlue;
    c.Font.size = d.Term ? b + 1 : b + 5;
    CentredText(c, left, top, cw, half, d.Upper);
    c.Font.size = d.LunarLong ? 8 : b;
    CentredText(c, left, top + half, cw, ch - half, d.Lunar);
    if (d.Selected) {
      // A red frame three pixels wide over the cell's grid lines.
      c.SetPenColour(kRed);
      for (int k = 0; k < 3; ++k) c.Rectangle(left + k, top + k, left + cw + 1 - k, top + ch + 1 - k);
    }
  }
  c.EndPaint();
  Img->update();
}

void TFrmWnl::ShowGanZhi() {
  LabShow->setText(Q(page_.Heading));
  MeoTitle->setPlainText(Q(page_.Title));
  MeoGanZhi->setPlainText(Q(page_.GanZhiText));
}

void TFrmWnl::GoToMonth(int shownYear, int month) {
  TInputLimit::Fill(EdtYear, QString::number(shownYear));
  UpYear->SetPosition(AstroYearOfShown(shownYear));
  LoadYearJieQi();
  Select(CboM, month - 1);
  Select(CboD, 0);
  DrawMonth();
}

void TFrmWnl::BitBtn2Click() {
  const int year = FieldYear();
  const int month = CboM->currentIndex() + 1;
  if (year <= kWnlMinShownYear && month == 1) return;
  if (month > 1) GoToMonth(year, month - 1);
  else GoToMonth(year == 1 ? -1 : year - 1, 12);
}

void TFrmWnl::BitBtn1Click() {
  const int year = FieldYear();
  const int month = CboM->currentIndex() + 1;
  if (year >= kWnlMaxShownYear && month == 12) return;
  if (month < 12) GoToMonth(year, month + 1);
  else GoToMonth(year == -1 ? 1 : year + 1, 1);
}

void TFrmWnl::BtoNowClick() {
  const TDateRec now = Now();
  TInputLimit::Fill(EdtYear, QString::number(now.Year));
  UpYear->SetPosition(AstroYearOfShown(now.Year));
  Select(CboM, now.Month - 1);
  Select(CboD, now.Day - 1);
  Select(CboH, now.Hour);
  Select(CboMinute, now.Minute);
  LoadYearJieQi();
  DrawMonth();
}

void TFrmWnl::UpYearClick() {
  TInputLimit::Fill(EdtYear, QString::number(ShownYearOfAstro(UpYear->Position())));
  LoadYearJieQi();
  DrawMonth();
}

void TFrmWnl::EdtYearKeyPress() {
  int year;
  if (ParseShownYear(S(EdtYear->text()), year) && IsShownYearInRange(year)) {
    LoadYearJieQi();
    DrawMonth();
    return;
  }
  prompter_.Message("年份在-4713 到 9999之间", "错误", MsgIcon::Error);
  EdtYear->setFocus();
}

void TFrmWnl::ImgMouseDown(Qt::MouseButton button, int x, int y) {
  if (button != Qt::LeftButton || page_.MonthLength == 0) return;
  const QSize size = Img->Image().size();
  const int cw = size.width() / 7;
  const int ch = size.height() / 7;
  if (cw <= 0 || ch <= 0 || x < 0 || y < 0 || x >= 7 * cw) return;
  const int day = MWnlCalendar::DayOfCell(page_, (y / ch) * 7 + x / cw - 7);
  if (day == 0) return;
  Select(CboD, day - 1);
  DrawMonth();
}

void TFrmWnl::BtnPaiClick() {
  hide();
  int year;
  if (!ParseShownYear(S(EdtYear->text()), year) || year < INT16_MIN || year > INT16_MAX) year = 0;
  const TDateRec moment{static_cast<int16_t>(year), static_cast<int16_t>(CboM->currentIndex() + 1),
                        static_cast<int16_t>(CboD->currentIndex() + 1),
                        static_cast<int16_t>(CboH->currentIndex()),
                        static_cast<int16_t>(CboMinute->currentIndex())};
  if (OnPaiPan) OnPaiPan(moment);
}
