#include "platform/qt/qtprompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTranslator>
#include <QTreeView>
#include <cstring>

#include "platform/qt/fontdialog.h"
#include "platform/qt/inputlimit.h"
#include "platform/qt/qtstring.h"

namespace {

const QLocale& Chinese() {
  static const QLocale zh(QLocale::Chinese, QLocale::China);
  return zh;
}

// Texts of Qt's standard dialogs that Qt's own Chinese translation lacks or
// words oddly; searched before it.
class MissingQtTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* disambiguation,
                    int n) const override {
    (void)disambiguation;
    (void)n;
    struct Text {
      const char* context;
      const char* source;
      const char* chinese;
    };
    static constexpr Text kTexts[] = {
        {"QAbstractFileIconProvider", "Folder", "文件夹"},
        {"QAbstractFileIconProvider", "File Folder", "文件夹"},
        {"QAbstractFileIconProvider", "File", "文件"},
        {"QAbstractFileIconProvider", "%1 File", "%1 文件"},
        {"QAbstractFileIconProvider", "Drive", "驱动器"},
        {"QFileSystemModel", "Size", "大小"},
    };
    if (!context || !source) return {};
    for (const Text& t : kTexts)
      if (std::strcmp(t.context, context) == 0 && std::strcmp(t.source, source) == 0)
        return QString::fromUtf8(t.chinese);
    return {};
  }
};

// The file list's size and date columns in Chinese: Qt writes them in the
// system's language.
class ChineseFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid())
      return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
      case 1:
        return files->isDir(source) ? QString()
                                    : Chinese().formattedDataSize(files->size(source), 2,
                                                                  QLocale::DataSizeTraditionalFormat);
      case 3:
        return Chinese().toString(files->lastModified(source), QLocale::ShortFormat);
      default:
        return QIdentityProxyModel::data(index, role);
    }
  }
};

// Room in pixels beside a window's title for the frame's icon and buttons.
constexpr int kFrameRoom = 160;
// Width in pixels past which a box's text wraps.
constexpr int kWrapWidth = 480;

int ScreenWidth(const QWidget* w) {
  const QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().width() : 1024;
}

// Qt's own dialogs, not the desktop's: those speak the system's language.
// Under a skin the dialog keeps the tool buttons' standard pictures: a skin's
// padding for buttons would squeeze them to dots.
void PrepareStandardDialog(QDialog& dlg) {
  if (!qApp->styleSheet().isEmpty())
    dlg.setStyleSheet(QStringLiteral("QToolButton { padding: 1px; min-width: 16px; min-height: 16px; }"));
}

void PrepareFileDialog(QFileDialog& dlg) {
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  PrepareStandardDialog(dlg);
  dlg.setProxyModel(new ChineseFileColumns(&dlg));
  // Room for the dates in the detail view.
  dlg.resize(std::min(ScreenWidth(&dlg) - 40, 760), 460);
  // The size, type and date columns are at least as wide as their usual
  // texts and widen to longer ones as a folder is read; they never narrow.
  auto* tree = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!tree) return;
  const QFontMetrics fm(tree->font());
  const int least[4] = {0, fm.horizontalAdvance(QStringLiteral("1023.99 KB")),
                        fm.horizontalAdvance(QStringLiteral("SQLite3 数据库")),
                        fm.horizontalAdvance(Chinese().toString(
                            QDateTime(QDate(2000, 12, 30), QTime(23, 59)), QLocale::ShortFormat))};
  auto widen = [tree, least] {
    QHeaderView* header = tree->header();
    const QAbstractItemView* view = tree;  // the tree's own hint, public there
    for (int c = 1; c <= 3; ++c)
      header->resizeSection(c, std::max({header->sectionSize(c), least[c] + 16, view->sizeHintForColumn(c)}));
  };
  widen();
  if (auto* files = dlg.findChild<QFileSystemModel*>())
    QObject::connect(files, &QFileSystemModel::directoryLoaded, tree, widen);
}

// Shows a file dialog made ready by PrepareFileDialog: the first path
// chosen, or nothing when it was cancelled.
std::optional<std::string> RunFileDialog(QFileDialog& dlg) {
  PrepareFileDialog(dlg);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
  const QString s = dlg.selectedFiles().front();
  if (s.isEmpty()) return std::nullopt;
  return S(s);
}

}  // namespace

QtPrompter::QtPrompter(QWidget* owner) : owner_(owner) {}
QtPrompter::~QtPrompter() = default;

void QtPrompter::SpeakChinese() {
  if (!qApp || qApp->property("kavroSpeaksChinese").toBool()) return;
  qApp->setProperty("kavroSpeaksChinese", true);
  QLocale::setDefault(Chinese());
  auto* qtTexts = new QTranslator(qApp);
  if (qtTexts->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qtTexts);
  // The last installed is searched first.
  QCoreApplication::installTranslator(new MissingQtTexts(qApp));
}

int QtPrompter::TitleWidth(const QString& title) {
  const QString shown = title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
  // The window manager's title face is unknown here: the larger of the
  // program's and the desktop's title font, bold, and a quarter more.
  QFont face = QApplication::font();
  const QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  if (QFontMetrics(titleFont).height() > QFontMetrics(face).height()) face = titleFont;
  face.setBold(true);
  const int text = QFontMetrics(face).horizontalAdvance(shown);
  return text + text / 4 + kFrameRoom;
}

QWidget* QtPrompter::AskingWindow() const {
  if (const void* a = Asker()) {
    QWidget* w = static_cast<QWidget*>(const_cast<void*>(a))->window();
    // A window that has hidden itself (the calendar after 排盘) owns nothing.
    if (w->isVisible()) return w;
  }
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return owner_;
}

MsgResult QtPrompter::Message(const std::string& text, const std::string& caption, MsgIcon icon,
                              MsgButtons buttons, MsgResult defaultButton) {
  QMessageBox box(AskingWindow());
  box.setWindowTitle(Q(caption));
  box.setTextFormat(Qt::PlainText);  // names and paths in a message are text
  box.setText(Q(text));
  switch (icon) {
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
  }
  struct B {
    MsgResult r;
    QMessageBox::StandardButton sb;
    const char* label;
  };
  std::vector<B> list;
  switch (buttons) {
    case MsgButtons::Ok: list = {{MsgResult::Ok, QMessageBox::Ok, "确定"}}; break;
    case MsgButtons::OkCancel:
      list = {{MsgResult::Ok, QMessageBox::Ok, "确定"}, {MsgResult::Cancel, QMessageBox::Cancel, "取消"}};
      break;
    case MsgButtons::YesNo:
      list = {{MsgResult::Yes, QMessageBox::Yes, "是(&Y)"}, {MsgResult::No, QMessageBox::No, "否(&N)"}};
      break;
    case MsgButtons::YesNoCancel:
      list = {{MsgResult::Yes, QMessageBox::Yes, "是(&Y)"},
              {MsgResult::No, QMessageBox::No, "否(&N)"},
              {MsgResult::Cancel, QMessageBox::Cancel, "取消"}};
      break;
  }
  for (const B& b : list) {
    QPushButton* p = box.addButton(b.sb);
    p->setText(QString::fromUtf8(b.label));
    if (b.r == defaultButton) box.setDefaultButton(p);
  }
  // The box is as wide as its whole title needs; its text wraps past the
  // wrapping width (QMessageBox does that itself).
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const QMargins m = grid->contentsMargins();
    const int width = std::min(TitleWidth(box.windowTitle()), ScreenWidth(&box) - 40) -
                      m.left() - m.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
  }
  int r = box.exec();
  for (const B& b : list)
    if (r == b.sb) return b.r;
  // Closed with Escape or the title bar: the cancelling answer.
  if (buttons == MsgButtons::YesNo) return MsgResult::No;
  if (buttons == MsgButtons::Ok) return MsgResult::Ok;
  return MsgResult::Cancel;
}

std::optional<std::string> QtPrompter::InputQuery(const std::string& caption,
                                                  const std::string& prompt,
                                                  const std::string& initial,
                                                  const InputLimitRule& limit) {
  QInputDialog dlg(AskingWindow());
  dlg.setInputMode(QInputDialog::TextInput);
  dlg.setWindowTitle(Q(caption));
  dlg.setLabelText(Q(prompt));
  dlg.setTextValue(Q(initial));
  if (limit.max > 0)
    if (auto* edit = dlg.findChild<QLineEdit*>())
      LimitInput(edit, limit.max, limit.gbkBytes ? TInputLimit::Unit::GbkBytes : TInputLimit::Unit::Chars,
                 limit.field, *this);
  dlg.setOkButtonText(QStringLiteral("确定"));
  dlg.setCancelButtonText(QStringLiteral("取消"));
  // As wide as the whole title needs; a prompt wider than that wraps.
  if (auto* label = dlg.findChild<QLabel*>()) {
    label->setTextFormat(Qt::PlainText);
    const QMargins m = dlg.layout() ? dlg.layout()->contentsMargins() : QMargins();
    const int most = ScreenWidth(&dlg) - 40 - m.left() - m.right();
    const int titled = TitleWidth(dlg.windowTitle()) - m.left() - m.right();
    const int natural = label->fontMetrics().horizontalAdvance(label->text()) + 2;
    int width = std::max(titled, std::min(natural, kWrapWidth));
    width = std::min(width, most);
    if (natural > width) label->setWordWrap(true);
    label->setMinimumWidth(width);
    if (label->wordWrap()) label->setMinimumHeight(label->heightForWidth(width));
  }
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  return S(dlg.textValue());
}

std::optional<std::string> QtPrompter::OpenFileName(const std::string& caption,
                                                    const std::string& filter,
                                                    const std::string& initialDir) {
  QFileDialog dlg(AskingWindow(), Q(caption), Q(initialDir), Q(filter));
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFile);
  return RunFileDialog(dlg);
}

std::optional<std::string> QtPrompter::SaveFileName(const std::string& caption,
                                                    const std::string& filter,
                                                    const std::string& initialPath,
                                                    int* selectedFilter) {
  QFileDialog dlg(AskingWindow(), Q(caption), Q(initialPath), Q(filter));
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  auto chosen = RunFileDialog(dlg);
  if (chosen && selectedFilter) {
    QStringList filters = Q(filter).split(";;");
    *selectedFilter = std::max<int>(0, static_cast<int>(filters.indexOf(dlg.selectedNameFilter())));
  }
  return chosen;
}

std::optional<std::string> QtPrompter::BrowseFolder(const std::string& caption,
                                                    const std::string& initialDir) {
  QFileDialog dlg(AskingWindow(), Q(caption), Q(initialDir));
  dlg.setFileMode(QFileDialog::Directory);
  dlg.setOption(QFileDialog::ShowDirsOnly);
  return RunFileDialog(dlg);
}

std::optional<FontChoice> QtPrompter::ChooseFont(const FontChoice& initial) {
  TFontDialog* shown = nullptr;
  // The colour dialog of the custom colour is owned by the font dialog.
  TFontDialog dlg(initial, AskingWindow(), [this, &shown](uint32_t start) {
    AskedBy asking(*this, static_cast<const QWidget*>(shown));
    return ChooseColour(start);
  });
  shown = &dlg;
  PrepareStandardDialog(dlg);
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  return dlg.Chosen();
}

std::optional<uint32_t> QtPrompter::ChooseColour(uint32_t initial) {
  QColorDialog dlg(QColorFromWin(initial), AskingWindow());
  dlg.setOption(QColorDialog::DontUseNativeDialog);
  PrepareStandardDialog(dlg);
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  const QColor c = dlg.selectedColor();
  if (!c.isValid()) return std::nullopt;
  return WinFromQColor(c);
}

QPrinter* QtPrompter::Printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return printer_.get();
}

bool QtPrompter::ChoosePrinter() {
  QPrintDialog dlg(Printer(), AskingWindow());
  PrepareStandardDialog(dlg);
  return dlg.exec() == QDialog::Accepted;
}
