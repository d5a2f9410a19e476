#include "platform/qt/fontdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/qtstring.h"
#include "platform/richdocument.h"

namespace {

// The sizes the size list offers, in points; any whole size in the range
// below can be typed.
constexpr int kListedSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr int kLeastSize = 1;     // points
constexpr int kLargestSize = kMaxRichSize;  // points, the largest a remark holds

// Rows the three lists show when the screen has room, and the fewest they
// keep on a screen too low for that.
constexpr int kListRows = 8;
constexpr int kLeastListRows = 3;

const char kSampleText[] = "AaBbYyZz 奇门遁甲";

int CustomIndex() { return static_cast<int>(TFontDialog::BasicColours().size()); }

QIcon Swatch(const QColor& colour, int height) {
  QPixmap p(height * 2, height);
  p.fill(colour);
  QPainter paint(&p);
  // Grey: the edge of a black swatch shows on a dark skin as well.
  paint.setPen(Qt::gray);
  paint.drawRect(0, 0, p.width() - 1, p.height() - 1);
  return QIcon(p);
}

// The widest of the texts in the font of w, in pixels.
int Widest(const QWidget* w, const QStringList& texts) {
  const QFontMetrics fm(w->font());
  int most = 0;
  for (const QString& t : texts) most = std::max(most, fm.horizontalAdvance(t));
  return most;
}

int RowOf(const QListWidget* list, const QString& text) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Moves the list to row without the list's own signal: the edit above it
// keeps what the user typed.
void SelectQuietly(QListWidget* list, int row) {
  const bool was = list->blockSignals(true);
  list->setCurrentRow(row);
  if (row < 0) list->clearSelection();
  else list->scrollToItem(list->item(row));
  list->blockSignals(was);
}

}  // namespace

TFontSample::TFontSample(QWidget* parent) : QWidget(parent), colour_(Qt::black) {
  setObjectName(QStringLiteral("PnlSample"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TFontSample::SetLook(const QFont& font, const QColor& colour) {
  look_ = font;
  colour_ = colour;
  update();
}

QSize TFontSample::sizeHint() const {
  // Fixed in the dialog's own font, so the dialog keeps its size whatever
  // size is chosen; a sample larger than the box is cut, as on the desktop.
  const QFontMetrics fm(font());
  return {fm.horizontalAdvance(QStringLiteral("国")) * 10, fm.height() * 4};
}

void TFontSample::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Page white under any skin: the colours are chosen for the page.
  p.fillRect(rect(), Qt::white);
  p.setPen(Qt::gray);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.setClipRect(rect().adjusted(1, 1, -1, -1));
  p.setFont(look_);
  p.setPen(colour_);
  p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QString::fromUtf8(kSampleText));
}

const std::vector<QString>& TFontDialog::StyleNames() {
  static const std::vector<QString> names{QStringLiteral("常规"), QStringLiteral("倾斜"),
                                          QStringLiteral("粗体"), QStringLiteral("粗偏斜体")};
  return names;
}

const std::vector<TFontDialog::NamedColour>& TFontDialog::BasicColours() {
  static const std::vector<NamedColour> colours{
      {0x000000, "黑色"},   {0x000080, "褐红色"}, {0x008000, "绿色"},   {0x008080, "橄榄色"},
      {0x800000, "深蓝色"}, {0x800080, "紫色"},   {0x808000, "深青色"}, {0x808080, "灰色"},
      {0xC0C0C0, "银色"},   {0x0000FF, "红色"},   {0x00FF00, "酸橙色"}, {0x00FFFF, "黄色"},
      {0xFF0000, "蓝色"},   {0xFF00FF, "紫红色"}, {0xFFFF00, "水绿色"}, {0xFFFFFF, "白色"},
  };
  return colours;
}

TFontDialog::TFontDialog(const FontChoice& initial, QWidget* parent, ColourPicker pickColour)
    : QDialog(parent), initial_(initial), pickColour_(std::move(pickColour)) {
  setObjectName(QStringLiteral("TFontDialog"));
  setWindowTitle(QStringLiteral("字体"));
  // A dialog of fixed size: a close button, nothing to minimise or maximise.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto label = [this](const char* name, const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    l->setObjectName(QString::fromUtf8(name));
    return l;
  };
  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromUtf8(name));
    // As wide as the list below it, not the edit's own wide default.
    e->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return e;
  };
  auto list = [this](const char* name) {
    auto* l = new QListWidget(this);
    l->setObjectName(QString::fromUtf8(name));
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    return l;
  };

  LblFace = label("LblFace", "字体(&F):");
  EdtFace = edit("EdtFace");
  LstFace = list("LstFace");
  LblStyle = label("LblStyle", "字形(&Y):");
  EdtStyle = edit("EdtStyle");
  EdtStyle->setReadOnly(true);
  EdtStyle->setFocusPolicy(Qt::NoFocus);
  LstStyle = list("LstStyle");
  LblSize = label("LblSize", "大小(&S):");
  EdtSize = edit("EdtSize");
  EdtSize->setValidator(new QIntValidator(kLeastSize, kLargestSize, EdtSize));
  LstSize = list("LstSize");
  LblFace->setBuddy(EdtFace);
  LblStyle->setBuddy(LstStyle);
  LblSize->setBuddy(EdtSize);

  // Every face of the system, a family that several foundries make once by
  // its own name ("C059", not "C059 [urw]"): that is the name a rich edit
  // keeps. A name that is no face of its own (the program's "宋体", which
  // fontconfig maps to a face) heads the list as it was given.
  QStringList faces;
  QSet<QString> seen;
  for (const QString& f : QFontDatabase::families()) {
    if (QFontDatabase::isPrivateFamily(f)) continue;
    const qsizetype foundry = f.indexOf(QStringLiteral(" ["));
    const QString name = foundry > 0 && f.endsWith(u']') ? f.left(foundry) : f;
    if (!seen.contains(name)) faces << name;
    seen.insert(name);
  }
  const QString given = Q(initial.family);
  bool listed = given.isEmpty();
  for (const QString& f : faces) listed = listed || f.compare(given, Qt::CaseInsensitive) == 0;
  if (!listed) faces.prepend(given);
  LstFace->addItems(faces);
  for (const QString& s : StyleNames()) LstStyle->addItem(s);
  for (int s : kListedSizes) LstSize->addItem(QString::number(s));

  auto* effects = new QGroupBox(QStringLiteral("效果"), this);
  effects->setObjectName(QStringLiteral("GrpEffects"));
  ChkStrikeOut = new QCheckBox(QStringLiteral("删除线(&K)"), effects);
  ChkStrikeOut->setObjectName(QStringLiteral("ChkStrikeOut"));
  ChkUnderline = new QCheckBox(QStringLiteral("下划线(&U)"), effects);
  ChkUnderline->setObjectName(QStringLiteral("ChkUnderline"));
  LblColour = new QLabel(QStringLiteral("颜色(&C):"), effects);
  LblColour->setObjectName(QStringLiteral("LblColour"));
  CboColour = new QComboBox(effects);
  CboColour->setObjectName(QStringLiteral("CboColour"));
  LblColour->setBuddy(CboColour);
  const int swatch = std::max(8, fontMetrics().height() - 4);
  CboColour->setIconSize(QSize(swatch * 2, swatch));
  for (const NamedColour& c : BasicColours())
    CboColour->addItem(Swatch(QColorFromWin(c.colour), swatch), QString::fromUtf8(c.name));
  CboColour->addItem(QStringLiteral("自定义…"));
  CboColour->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  CboColour->setMaxVisibleItems(CboColour->count());
  auto* effectsLayout = new QVBoxLayout(effects);
  effectsLayout->addWidget(ChkStrikeOut);
  effectsLayout->addWidget(ChkUnderline);
  auto* colourRow = new QHBoxLayout;
  colourRow->addWidget(LblColour);
  colourRow->addWidget(CboColour, 1);
  effectsLayout->addLayout(colourRow);
  effectsLayout->addStretch(1);

  auto* sample = new QGroupBox(QStringLiteral("示例"), this);
  sample->setObjectName(QStringLiteral("GrpSample"));
  PnlSample = new TFontSample(sample);
  auto* sampleLayout = new QVBoxLayout(sample);
  sampleLayout->addStretch(1);
  sampleLayout->addWidget(PnlSample);
  sampleLayout->addStretch(1);

  BtnOk = new QPushButton(QStringLiteral("确定"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnOk->setDefault(true);
  BtnCancel = new QPushButton(QStringLiteral("取消"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  // The buttons stand beside the lists, as on the desktop's dialog: a low
  // screen has no row to spare for them.
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(BtnOk);
  buttons->addWidget(BtnCancel);
  buttons->addStretch(1);

  auto* grid = new QGridLayout(this);
  grid->addWidget(LblFace, 0, 0);
  grid->addWidget(LblStyle, 0, 1);
  grid->addWidget(LblSize, 0, 2);
  grid->addWidget(EdtFace, 1, 0);
  grid->addWidget(EdtStyle, 1, 1);
  grid->addWidget(EdtSize, 1, 2);
  grid->addWidget(LstFace, 2, 0);
  grid->addWidget(LstStyle, 2, 1);
  grid->addWidget(LstSize, 2, 2);
  grid->addWidget(effects, 3, 0);
  grid->addWidget(sample, 3, 1, 1, 3);
  grid->addLayout(buttons, 1, 3, 2, 1);
  grid->setSizeConstraint(QLayout::SetFixedSize);

  // Where the user starts: everything as given.
  const int face = RowOf(LstFace, given);
  LstFace->setCurrentRow(face);
  EdtFace->setText(face >= 0 ? LstFace->item(face)->text() : given);
  const int styleRow = (initial.bold ? 2 : 0) + (initial.italic ? 1 : 0);
  LstStyle->setCurrentRow(styleRow);
  EdtStyle->setText(StyleNames()[static_cast<size_t>(styleRow)]);
  EdtSize->setText(QString::number(initial.size));
  SelectQuietly(LstSize, RowOf(LstSize, EdtSize->text()));
  ChkStrikeOut->setChecked(initial.strikeOut);
  ChkUnderline->setChecked(initial.underline);
  const uint32_t colour = initial.colour & 0xFFFFFF;
  colourIndex_ = -1;
  for (size_t i = 0; i < BasicColours().size(); ++i)
    if (BasicColours()[i].colour == colour) colourIndex_ = static_cast<int>(i);
  if (colourIndex_ < 0) {
    SetCustomColour(colour);
    colourIndex_ = CustomIndex();
  }
  CboColour->setCurrentIndex(colourIndex_);

  connect(LstFace, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) EdtFace->setText(LstFace->item(row)->text());
    Refresh();
  });
  connect(EdtFace, &QLineEdit::textEdited, this, &TFontDialog::FaceTyped);
  connect(LstStyle, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) EdtStyle->setText(LstStyle->item(row)->text());
    Refresh();
  });
  connect(LstSize, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) EdtSize->setText(LstSize->item(row)->text());
    Refresh();
  });
  connect(EdtSize, &QLineEdit::textEdited, this, &TFontDialog::SizeTyped);
  connect(ChkStrikeOut, &QCheckBox::toggled, this, &TFontDialog::Refresh);
  connect(ChkUnderline, &QCheckBox::toggled, this, &TFontDialog::Refresh);
  connect(CboColour, &QComboBox::activated, this, &TFontDialog::ColourActivated);
  connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The arrow keys in an edit walk its list, as in the desktop's dialog.
  EdtFace->installEventFilter(this);
  EdtSize->installEventFilter(this);
  // A list the focus reaches leaves what was typed in its edit alone.
  LstFace->installEventFilter(this);
  LstSize->installEventFilter(this);

  Measure();
  Refresh();
  EdtFace->setFocus();
  EdtFace->selectAll();
}

void TFontDialog::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  // A font given after the dialog was made (a larger interface font) needs
  // the measures taken again.
  if (e->type() == QEvent::FontChange && layout()) Measure();
}

void TFontDialog::Measure() {
  const QRect screen = (parentWidget() && parentWidget()->screen() ? parentWidget()->screen()
                                                                    : QGuiApplication::primaryScreen())
                           ->availableGeometry();
  const int em = fontMetrics().horizontalAdvance(QStringLiteral("国"));
  // Column widths from what they list: the longest face (the list scrolls
  // past a third of the screen), the longest style, a four-digit size, and
  // never narrower than the caption above.
  const int frame = style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                    4 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 12;
  QStringList faces, styles;
  for (int i = 0; i < LstFace->count(); ++i) faces << LstFace->item(i)->text();
  for (const QString& s : StyleNames()) styles << s;
  LstFace->setFixedWidth(std::clamp(std::max(Widest(LstFace, faces) + frame, Widest(LblFace, {LblFace->text()})),
                                    em * 10, std::max(em * 10, screen.width() / 3)));
  LstStyle->setFixedWidth(std::max(Widest(LstStyle, styles) + frame, Widest(LblStyle, {LblStyle->text()})));
  LstSize->setFixedWidth(std::max(Widest(LstSize, {QStringLiteral("8888")}) + frame,
                                  Widest(LblSize, {LblSize->text()})));
  PnlSample->setMinimumWidth(0);
  PnlSample->setMaximumWidth(QWIDGETSIZE_MAX);

  // The window manager's title bar is outside the dialog's own height.
  const int titleRoom = fontMetrics().height() * 2 + 8;
  for (int rows = kListRows; rows >= kLeastListRows; --rows) {
    const int height = LstFace->sizeHintForRow(0) * rows + 2 * LstFace->frameWidth() +
                       style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (QListWidget* l : {LstFace, LstStyle, LstSize}) l->setFixedHeight(height);
    layout()->activate();
    if (sizeHint().height() + titleRoom <= screen.height()) break;
  }
  // Too wide: the face list gives up width first (its names scroll), then
  // the sample (it cuts what it cannot show).
  auto over = [&] {
    layout()->activate();
    return sizeHint().width() + 16 - screen.width();
  };
  if (over() > 0) LstFace->setFixedWidth(std::max(em * 6, LstFace->minimumWidth() - over()));
  if (over() > 0) PnlSample->setFixedWidth(std::max(em * 4, PnlSample->sizeHint().width() - over()));
  layout()->activate();
  // Grown while shown: moved back inside the free area.
  if (isVisible()) {
    const QSize whole = frameGeometry().size() - geometry().size() + sizeHint();
    QPoint at = pos();
    at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - whole.width())));
    at.setY(std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - whole.height())));
    move(at);
  }
}

bool TFontDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && (watched == LstFace || watched == LstSize)) {
    // A list view given the focus with no current row makes its first row
    // current, which would put that face or size over one typed that the
    // list does not hold (reached with Tab, or when the window becomes
    // active): the list takes the focus and keeps no current row.
    auto* list = static_cast<QListWidget*>(watched);
    if (focusPassing_ || list->currentRow() >= 0) return QDialog::eventFilter(watched, event);
    const bool was = list->blockSignals(true);
    focusPassing_ = true;
    QCoreApplication::sendEvent(list, event);
    focusPassing_ = false;
    SelectQuietly(list, -1);
    list->blockSignals(was);
    return true;
  }
  if (event->type() == QEvent::KeyPress && (watched == EdtFace || watched == EdtSize)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
      QListWidget* list = watched == EdtFace ? LstFace : LstSize;
      if (list->currentRow() < 0 && list->count() > 0) list->setCurrentRow(0);
      else QCoreApplication::sendEvent(list, event);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFontDialog::FaceTyped(const QString& text) {
  // The list shows the first face the typed text begins; the edit keeps it.
  int row = RowOf(LstFace, text);
  for (int i = 0; row < 0 && !text.isEmpty() && i < LstFace->count(); ++i)
    if (LstFace->item(i)->text().startsWith(text, Qt::CaseInsensitive)) row = i;
  SelectQuietly(LstFace, row);
  Refresh();
}

void TFontDialog::SizeTyped(const QString& text) {
  SelectQuietly(LstSize, RowOf(LstSize, text));
  Refresh();
}

void TFontDialog::SetCustomColour(uint32_t colour) {
  customColour_ = colour & 0xFFFFFF;
  haveCustom_ = true;
  CboColour->setItemIcon(CustomIndex(), Swatch(QColorFromWin(customColour_), CboColour->iconSize().height()));
  CboColour->setItemText(CustomIndex(), QStringLiteral("自定义"));
}

void TFontDialog::ColourActivated(int index) {
  if (index == CustomIndex()) {
    const uint32_t start = haveCustom_ ? customColour_
                           : colourIndex_ >= 0 && colourIndex_ < CustomIndex()
                               ? BasicColours()[static_cast<size_t>(colourIndex_)].colour
                               : 0;
    const auto picked = pickColour_ ? pickColour_(start) : std::nullopt;
    if (picked) {
      SetCustomColour(*picked);
    } else if (!haveCustom_) {
      // Cancelled with no colour of the user's own yet: the entry before stays.
      CboColour->setCurrentIndex(colourIndex_);
      Refresh();
      return;
    }
  }
  colourIndex_ = index;
  CboColour->setCurrentIndex(index);
  Refresh();
}

std::optional<FontChoice> TFontDialog::Chosen() const {
  const int face = RowOf(LstFace, EdtFace->text());
  bool sized = false;
  const int size = EdtSize->text().toInt(&sized);
  if (face < 0 || !sized || size < kLeastSize || size > kLargestSize) return std::nullopt;
  FontChoice c;
  const QString name = LstFace->item(face)->text();
  // The given name goes back as it came, in its own spelling.
  c.family = name.compare(Q(initial_.family), Qt::CaseInsensitive) == 0 ? initial_.family : S(name);
  c.size = size;
  const int style = std::max(0, LstStyle->currentRow());
  c.italic = style % 2 == 1;
  c.bold = style >= 2;
  c.strikeOut = ChkStrikeOut->isChecked();
  c.underline = ChkUnderline->isChecked();
  const int colour = CboColour->currentIndex();
  c.colour = colour >= 0 && colour < CustomIndex() ? BasicColours()[static_cast<size_t>(colour)].colour
                                                   : customColour_;
  return c;
}

void TFontDialog::Refresh() {
  const auto c = Chosen();
  BtnOk->setEnabled(c.has_value());
  if (!c) return;  // the sample keeps the last font the dialog could give
  QFont f(Q(c->family));
  f.setPointSize(c->size);
  // Asked for, not looked up: a face without a bold or italic of its own is
  // emboldened or slanted by Qt.
  f.setBold(c->bold);
  f.setItalic(c->italic);
  f.setStrikeOut(c->strikeOut);
  f.setUnderline(c->underline);
  PnlSample->SetLook(f, QColorFromWin(c->colour));
}
