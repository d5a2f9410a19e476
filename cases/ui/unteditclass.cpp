/*
 * Edits the store's classes through a TClassMap that FormShow loads. map_ keeps each class's case
 * ids, and listed_ gives the order Ordered uses to lay out the lines. Each line carries its stored
 * class and its count part in item roles, and TClassLineDelegate draws the two as columns. The
 * case commands call DeleteCases or MoveCases on the store at once, then set the map entry to the
 * ids that failed and redraw the lines involved. Adding and reordering touch only the map and the
 * list. Changed, set by every successful edit, makes FormClose write the list's order back when
 * done ends the dialog.
 */
#include "cases/ui/unteditclass.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "cases/recordbase.h"
#include "common/cleantext.h"
#include "platform/prompter.h"
#include "platform/qt/fontsetup.h"
#include "platform/qt/formplace.h"
#include "platform/qt/named.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/uifont.h"

namespace {

// The class of a line as stored; the line shows it on one line.
constexpr int kClassRole = Qt::UserRole;
// The count part of a line ("%d 案例"), drawn in its own column.
constexpr int kCountRole = Qt::UserRole + 1;
// The plain caption. SetCaptionTotal replaces it with one that carries the total, and a successful
// delete puts this one back.
constexpr const char kCaption[] = "编辑类别（全部案例）";
constexpr const char kNamePrompt[] = "请输入新的类别名称：        ";
constexpr const char kCleaned[] = "类别名中包含：\"、*、<、>、?、\\、/、|、'、：等字符。，已经处理为合适的文本！";
constexpr const char kExists[] = "：这个类别已经存在，请另外起一个名称！";
constexpr const char kBlank[] = "类别名称去掉不合适的字符后是空的，请另外起一个名称！";

// Where a line's count starts, from the left of its text, in pixels of
// font: past the widest class name and two blanks.
int CountColumn(const QFont& font) {
  // Example with made-up widths: a limit of 8 characters, 16 pixels per Chinese character and 4
  // per blank give 8 × 16 + 2 × 4 = 136.
  const QFontMetrics fm(font);
  return fm.horizontalAdvance(QString(kCleanClassLimit, QChar(0x56FD))) +  // 国
         fm.horizontalAdvance(QStringLiteral("  "));
}

// Draws a line as two columns: the class name, then its count, which
// starts at the same place on every line, past the widest name a class can
// have (kCleanClassLimit Chinese characters) and two blanks. Blanks cannot
// align the counts: a face's blank is not half a Chinese character wide. A
// longer name (an old store's) is cut with "…" at the column.
class TClassLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The style draws the background, selection and focus with the text cleared, so the only text on
  // the line is what this method draws in the two rectangles below.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view);
    // The text rectangle comes from the style, so both columns start where the style would have
    // put the text, past its margins and any icon.
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, view);
    const QFontMetrics fm(opt.font);
    const int column = CountColumn(opt.font);
    const int gap = fm.horizontalAdvance(QStringLiteral("  "));
    // The stored name is flattened to one line and elided to the column less the two-blank gap, so
    // a name never runs into the count.
    const QString name = fm.elidedText(Q(OneLineText(S(index.data(kClassRole).toString()))), Qt::ElideRight,
                                       column - gap);
    painter->save();
    painter->setFont(opt.font);
    // The pen follows the line's state: the disabled colour group for a disabled view, and the
    // highlighted-text role on a selected line.
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                                      opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                         : QPalette::Text));
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter->drawText(QRect(text.left(), text.top(), column, text.height()), flags, name);
    // The count fills the rest of the text rectangle. Its width drops to 0 rather than going
    // negative when the rectangle is narrower than the column.
    painter->drawText(QRect(text.left() + column, text.top(), std::max(0, text.width() - column), text.height()),
                      flags, index.data(kCountRole).toString());
    painter->restore();
  }

  // SetLine gives every line a size hint of width 0, and the base returns that hint as it stands.
  // The width therefore comes from the column, the count's width and 8 pixels of room, while the
  // height stays the line's own.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QFontMetrics fm(option.font);
    size.setWidth(std::max(size.width(), CountColumn(option.font) +
                                             fm.horizontalAdvance(index.data(kCountRole).toString()) + 8));
    return size;
  }
};

}  // namespace

// Builds the list, its delegate and the button row. The store is not read until the dialog is
// shown.
TFrmEditClass::TFrmEditClass(MUiFont& uiFont, Prompter& prompter, MRecordBase& store, QWidget* parent)
    : QDialog(parent), uiFont_(uiFont), prompter_(prompter), store_(store) {
  setObjectName("FrmEditClass");
  setWindowTitle(Q(kCaption));
  setFont(SongFont(16));
  LstClass = Named(new QListWidget(this), "LstClass");
  LstClass->setMinimumSize(360, 360);
  LstClass->setItemDelegate(new TClassLineDelegate(LstClass));
  // Makes a button parented to the dialog with the given object name and, when hint is not null, a
  // tooltip.
  auto button = [this](const char* name, const char* text, const char* hint) {
    QPushButton* b = Named(new QPushButton(Q(text), this), name);
    if (hint) b->setToolTip(Q(hint));
    return b;
  };
  Button1 = button("Button1", "▲", "上移");
  Button2 = button("Button2", "▼", "下移");
  Button3 = button("Button3", "增加", nullptr);
  BtoDelete = button("BtoDelete", "删除", nullptr);
  BtoRename = button("BtoRename", "改名", nullptr);
  BtoMove = button("BtoMove", "移动", nullptr);
  Button6 = button("Button6", "返回", nullptr);
  auto* row = new QHBoxLayout;
  for (QPushButton* b : {Button1, Button2, Button3, BtoDelete, BtoRename, BtoMove, Button6}) row->addWidget(b);
  auto* box = new QVBoxLayout(this);
  // Stretch 1 gives the list all the height the button row does not need.
  box->addWidget(LstClass, 1);
  box->addLayout(row);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(BtoDelete, &QPushButton::clicked, this, [this] { BtoDeleteClick(); });
  connect(BtoRename, &QPushButton::clicked, this, [this] { BtoRenameClick(); });
  connect(BtoMove, &QPushButton::clicked, this, [this] { BtoMoveClick(); });
  connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
}

void TFrmEditClass::showEvent(QShowEvent* event) {
  // Only a show the program asks for runs FormShow. A spontaneous one from the window system, such
  // as restoring a minimized window, keeps the list and any unsaved order.
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

void TFrmEditClass::FormShow() {
  // Scaling only once keeps a dialog that is shown again from being scaled a second time.
  if (!scaled_) {
    scaled_ = true;
    uiFont_.AdjustForm(this);
    SizeAndCentre(this);
  }
  // Each showing reloads from the store, so any earlier unsaved order is dropped. Changed restarts
  // false, and clearing closed_ lets this showing's close save again.
  closed_ = false;
  map_.Changed = false;
  LoadClassMap();
  ShowClassList();
}

void TFrmEditClass::LoadClassMap() {
  // Load fills map_ and listed_. A failure is reported only when the store left error text.
  if (!map_.Load(store_, listed_) && !store_.ErrorText.empty()) prompter_.Plain(store_.ErrorText);
}

void TFrmEditClass::SetLine(int row, const std::string& cls) {
  const auto it = map_.Map.find(cls);
  const std::string line = TClassMap::ClassLine(cls, it == map_.Map.end() ? 0 : it->second.size());
  // A row inside the list reuses its item, and a row at the end appends a new one.
  QListWidgetItem* item = row < LstClass->count() ? LstClass->item(row) : new QListWidgetItem(LstClass);
  item->setText(Q(line));
  item->setData(kClassRole, Q(cls));
  // The count role takes the text after the last two blanks of the line, which the delegate draws
  // in its own column.
  item->setData(kCountRole, Q(line.substr(line.rfind("  ") + 2)));
  // Lines one and a half font heights high.
  item->setSizeHint(QSize(0, QFontMetrics(LstClass->font()).height() * 3 / 2));
}

void TFrmEditClass::SetCaptionTotal() {
  // Sums the case counts of the classes on the list. A line whose class is not in the map adds
  // nothing.
  size_t total = 0;
  for (int i = 0; i < LstClass->count(); ++i) {
    auto it = map_.Map.find(ClassOfLine(i));
    if (it != map_.Map.end()) total += it->second.size();
  }
  setWindowTitle(Q("编辑类别（全部案例，共") + QString::number(total) + Q("个）"));
}

void TFrmEditClass::ShowClassList() {
  LstClass->clear();
  // Each class is appended at the current count, so the lines follow the order Ordered gives.
  for (const std::string& cls : map_.Ordered(listed_)) SetLine(LstClass->count(), cls);
  SetCaptionTotal();
}

std::string TFrmEditClass::ClassOfLine(int row) const {
  const QListWidgetItem* item = LstClass->item(row);
  return item ? S(item->data(kClassRole).toString()) : std::string();
}

bool TFrmEditClass::GetSelClass(std::string& cls) const {
  QListWidgetItem* item = LstClass->currentItem();
  // A current item that is not selected counts as no selection.
  if (!item || !item->isSelected()) return false;
  cls = ClassOfLine(LstClass->row(item));
  // cls is set even when false comes back because the class is missing from the map.
  return map_.Map.count(cls) > 0;
}

int TFrmEditClass::RowOf(const std::string& cls) const {
  for (int i = 0; i < LstClass->count(); ++i)
    if (ClassOfLine(i) == cls) return i;
  return -1;
}

void TFrmEditClass::MoveClass(int step) {
  QListWidgetItem* item = LstClass->currentItem();
  if (!item || !item->isSelected()) {
    prompter_.Plain("请先点击选择一个类别！");
    LstClass->setFocus();
    return;
  }
  // Example: the top line (row 0) moved up gives to = -1 and is refused, while moved down it goes
  // to row 1.
  const int from = LstClass->row(item), to = from + step;
  if (to < 0 || to >= LstClass->count()) {
    prompter_.Plain("移动超出列表范围！");
    LstClass->setFocus();
    return;
  }
  // takeItem and insertItem move the item itself, so its class and count roles go with it. Setting
  // the current row keeps it current for the next press.
  QListWidgetItem* a = LstClass->takeItem(from);
  LstClass->insertItem(to, a);
  LstClass->setCurrentRow(to);
  // Only the order changed, and it reaches the store when the dialog closes.
  map_.Changed = true;
}

bool TFrmEditClass::AskName(const char* caption, const char* prompt, const std::string& start, std::string& name) {
  // What is typed is held to the length of a class name, as every limited
  // field holds it: the cleaning below then only replaces characters.
  std::optional<std::string> typed =
      prompter_.InputQuery(caption, prompt, start, InputLimitRule{kCleanClassLimit, false, "类别名"});
  if (!typed) return false;
  name = *typed;
  // CleanText works on name in place, and its result decides whether the cleaning message is
  // shown.
  const bool cleaned = CleanText(name, kCleanClassLimit);
  // A name of blanks or of removed characters only cleans to nothing; a
  // class of that name could not be stored, listed or chosen.
  if (IsBlankText(name)) {
    prompter_.Plain(kBlank);
    return false;
  }
  // The cleaning message comes only after the blank test, so a name that cleans to nothing gets
  // just the blank message.
  if (cleaned) prompter_.Plain(kCleaned);
  return true;
}

void TFrmEditClass::Button3Click() {
  std::string name;
  if (!AskName("新类别", kNamePrompt, "", name)) return;
  // The duplicate test uses the cleaned name, so two typings that clean alike count as the same
  // class.
  if (map_.Map.count(name)) {
    prompter_.Plain(name + kExists);
    return;
  }
  // The new class has no cases and its line goes at the end. The store hears of it only through
  // the class list written on close.
  map_.Map.emplace(name, std::vector<int>{});
  SetLine(LstClass->count(), name);
  map_.Changed = true;
  prompter_.Plain("新增完成！");
}

void TFrmEditClass::BtoDeleteClick() {
  std::string cls;
  if (!GetSelClass(cls)) {
    prompter_.Plain("没有选择的类别可以删除！");
    return;
  }
  // The cases go with the class, for good: the question says how many.
  std::string question = "确定要删除“" + cls + "”这个类别吗？";
  // GetSelClass has already found cls in the map, so operator[] here reads an entry and does not
  // add one.
  if (const size_t n = map_.Map[cls].size(); n > 0)
    question += "这个类别的" + std::to_string(n) + "个案例将一起删除，删除后不能恢复！";
  if (!prompter_.Ask(question, "注意", MsgIcon::Warning, true)) return;
  // The button is off while the store deletes the cases and comes back on in both outcomes.
  BtoDelete->setEnabled(false);
  const std::vector<int> failed = map_.DeleteCases(store_, cls);
  const int row = RowOf(cls);
  // Only a full delete removes the class. After a partial one, the ids that failed stay as its
  // cases and the line is recounted.
  if (failed.empty()) {
    map_.Map.erase(cls);
    delete LstClass->takeItem(row);
    map_.Changed = true;
    prompter_.Plain("删除完成！");
    BtoDelete->setEnabled(true);
    setWindowTitle(Q(kCaption));
  } else {
    prompter_.Plain(cls + "：这个类别的案例没有删除完！");
    map_.Map[cls] = failed;
    SetLine(row, cls);
    BtoDelete->setEnabled(true);
  }
}

void TFrmEditClass::BtoRenameClick() {
  std::string cls;
  if (!GetSelClass(cls)) {
    prompter_.Plain("没有选择的类别可以修改！");
    return;
  }
  // The question comes before the name is asked, and the name field starts with the current name.
  if (!prompter_.Ask("确定要修改“" + cls + "”这个类别吗？", "注意", MsgIcon::Warning, true)) return;
  std::string name;
  if (!AskName("新类别", kNamePrompt, cls, name)) return;
  // Both tests use the cleaned name, so the old name typed with extra removable characters still
  // counts as unchanged.
  if (name == cls) {
    prompter_.Plain("类别名称没有改变，请输入新的名称！");
    return;
  }
  if (map_.Map.count(name)) {
    prompter_.Plain(name + kExists);
    return;
  }
  BtoRename->setEnabled(false);
  // The row is taken before the move, so the renamed line keeps its place.
  const int row = RowOf(cls);
  // MoveCases moves the cases of cls to name. On failure, cls keeps the ids that did not move.
  const std::vector<int> failed = map_.MoveCases(store_, cls, name);
  if (failed.empty()) {
    map_.Map[name];  // a class without cases keeps its entry under the new name
    map_.Map.erase(cls);
    SetLine(row, name);
    map_.Changed = true;
    prompter_.Plain("改名完成！");
  } else {
    prompter_.Plain(cls + "：这个类别的案例没有修改完！");
    map_.Map[cls] = failed;
    SetLine(row, cls);
  }
  BtoRename->setEnabled(true);
}

void TFrmEditClass::BtoMoveClick() {
  std::string cls;
  if (!GetSelClass(cls)) {
    prompter_.Plain("没有选择的类别可以移动！");
    return;
  }
  // A class with no cases has nothing to move, so it is refused before any question.
  if (map_.Map[cls].empty()) {
    prompter_.Plain("这个类别没有案例可以移动！");
    return;
  }
  if (!prompter_.Ask("确定要移动“" + cls + "”这个类别吗？", "注意", MsgIcon::Warning, true)) return;
  std::string target;
  if (!AskName("目的类别", "请输入要移动到目的类别名称：        ", "", target)) return;
  if (target == cls) {
    prompter_.Plain("同组类别不能移动，请输入已经存在的其他类别名称！");
    return;
  }
  // The target must be a listed class; RowOf gives -1 for any other name.
  const int to = RowOf(target);
  if (to < 0) {
    prompter_.Plain("请输入已经存在的类别名称，如果不存在可以先新建一个。");
    return;
  }
  BtoMove->setEnabled(false);
  const std::vector<int> failed = map_.MoveCases(store_, cls, target);
  if (!failed.empty()) prompter_.Plain(cls + "：这个类别的案例没有移动完！");
  // cls stays on the list with the ids that did not move, which is empty after a full move, and
  // both lines are recounted.
  map_.Map[cls] = failed;
  SetLine(RowOf(cls), cls);
  SetLine(to, target);
  map_.Changed = true;
  prompter_.Plain("移动完成！");
  BtoMove->setEnabled(true);
}

void TFrmEditClass::SaveClassList() {
  // The class list written follows the order of the lines, each with its stored name.
  std::vector<std::string> classes;
  for (int i = 0; i < LstClass->count(); ++i) classes.push_back(ClassOfLine(i));
  if (!store_.SetClassList(classes)) prompter_.Plain(store_.ErrorText);
}

void TFrmEditClass::FormClose() {
  // closed_ makes the save run once per showing, and FormShow clears it again.
  if (closed_) return;
  closed_ = true;
  if (map_.Changed) SaveClassList();
}

void TFrmEditClass::done(int result) {
  // Every accept and reject ends in done, so FormClose runs on each of them.
  FormClose();
  QDialog::done(result);
}
