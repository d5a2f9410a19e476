#include "cases/ui/casetreeview.h"

#include <QHeaderView>
#include <QIcon>
#include <QApplication>
#include <QPixmap>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QEvent>
#include <algorithm>
#include <QVariant>
#include <map>
#include <memory>
#include <unordered_map>

#include "common/cleantext.h"
#include "platform/qt/qtstring.h"

namespace {

constexpr int kIdRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
// The class of a class node as the store holds it; the node shows it on
// one line.
constexpr int kClassRole = Qt::UserRole + 2;
// Marks the lines of ShowNotOpened.
constexpr int kNoticeRole = Qt::UserRole + 3;

// A case node keeps its caption (UTF-8), icon, id and image index as
// members and hands them to the view through data(): a tree of a whole
// store (100,000 nodes) is made and freed with two allocations a node
// instead of six (the item's lists of column values, its display text
// and the text's characters), and only the captions the view asks for
// (the lines it paints or measures) become QStrings, each time.
class TCaseNode : public QTreeWidgetItem {
 public:
  TCaseNode(std::string caption, int id, int image, QIcon icon)
      : caption_(std::move(caption)), icon_(std::move(icon)), id_(id), image_(image) {}
  QVariant data(int column, int role) const override {
    if (column == 0) {
      switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return Q(caption_);
        case Qt::DecorationRole: return icon_;
        case kIdRole: return id_;
        case kImageRole: return image_;
        default: break;
      }
    }
    return QTreeWidgetItem::data(column, role);
  }
  void setData(int column, int role, const QVariant& value) override {
    if (column == 0) {
      switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
          std::string caption = S(value.toString());
          if (caption == caption_) return;
          caption_ = std::move(caption);
          emitDataChanged();
          return;
        }
        case Qt::DecorationRole:
          icon_ = value.value<QIcon>();
          emitDataChanged();
          return;
        case kIdRole: id_ = value.toInt(); return;
        case kImageRole: image_ = value.toInt(); return;
        default: break;
      }
    }
    QTreeWidgetItem::setData(column, role, value);
  }

 private:
  std::string caption_;
  QIcon icon_;
  int id_;
  int image_;
};

}  // namespace

// The view asks the size of the same lines several times while it lays a
// large tree out (the column's width is measured over up to 1,000 lines at
// each step of the layout): a line's size, once measured, is kept for the
// same text and look, and a new look (font, pictures' size, style) starts
// afresh. The sizes are those the style gives.
class TCaseLineSizes : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.data(kNoticeRole).toBool()) return NoticeSize(option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (index.data(Qt::SizeHintRole).isValid() || (opt.features & QStyleOptionViewItem::WrapText))
      return QStyledItemDelegate::sizeHint(option, index);
    const QWidget* widget = opt.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    if (style != style_ || opt.font != font_ || opt.decorationSize != decorationSize_ ||
        opt.decorationPosition != decorationPosition_ || opt.displayAlignment != alignment_ ||
        opt.direction != direction_ || opt.textElideMode != elide_) {
      sizes_.clear();
      style_ = style;
      font_ = opt.font;
      decorationSize_ = opt.decorationSize;
      decorationPosition_ = opt.decorationPosition;
      alignment_ = opt.displayAlignment;
      direction_ = opt.direction;
      elide_ = opt.textElideMode;
    }
    const Key key{opt.text, static_cast<int>(opt.features), opt.checkState};
    auto at = sizes_.find(key);
    if (at != sizes_.end()) return at->second;
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (sizes_.size() >= kMaxSizes) sizes_.clear();
    sizes_.emplace(key, size);
    return size;
  }

  void Forget() { sizes_.clear(); }

 protected:
  // A notice line wraps at the tree's visible width: a long reason is read
  // whole without scrolling sideways, at any font size.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(kNoticeRole).toBool()) option->features |= QStyleOptionViewItem::WrapText;
  }

 private:
  // The width of the visible part of the tree, less the indentation of a
  // root node (in pixels), and the height of the text wrapped to it.
  QSize NoticeSize(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    int width = 0;
    if (const auto* view = qobject_cast<const QTreeView*>(opt.widget))
      width = view->viewport()->width() - (view->rootIsDecorated() ? view->indentation() : 0);
    // Never narrower than a few characters, which a line breaks between.
    width = std::max(width, 4 * opt.fontMetrics.horizontalAdvance(QChar(0x56FD)));
    opt.rect = QRect(0, 0, width, QWIDGETSIZE_MAX);
    return QSize(width, QStyledItemDelegate::sizeHint(opt, index).height());
  }

  struct Key {
    QString text;
    int features;
    Qt::CheckState checkState;
    bool operator==(const Key& o) const {
      return features == o.features && checkState == o.checkState && text == o.text;
    }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const { return qHash(k.text) ^ (static_cast<size_t>(k.features) << 3) ^ k.checkState; }
  };
  static constexpr size_t kMaxSizes = 20000;  // lines, a few MB at most

  mutable std::unordered_map<Key, QSize, KeyHash> sizes_;
  mutable const QStyle* style_ = nullptr;
  mutable QFont font_;
  mutable QSize decorationSize_;
  mutable QStyleOptionViewItem::Position decorationPosition_ = QStyleOptionViewItem::Left;
  mutable Qt::Alignment alignment_;
  mutable Qt::LayoutDirection direction_ = Qt::LeftToRight;
  mutable Qt::TextElideMode elide_ = Qt::ElideNone;
};

// Lays the notice lines out again when the visible width of the tree
// changes (their height follows it); a tree of cases is left alone.
class TNoticeWidth : public QObject {
 public:
  explicit TNoticeWidth(QTreeWidget* tree) : QObject(tree), tree_(tree) { tree->viewport()->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (obj == tree_->viewport() && e->type() == QEvent::Resize && tree_->topLevelItemCount() > 0 &&
        TCaseTree::IsNoticeNode(tree_->topLevelItem(0)))
      tree_->doItemsLayout();
    return false;
  }

 private:
  QTreeWidget* tree_;
};

namespace {

// The picture of an image index; null for an index without a picture.
QPixmap TreeImage(int image) {
  switch (image) {
    case TCaseTree::kImageCase: return QPixmap(QStringLiteral(":/tree/case.xpm"));
    case TCaseTree::kImageClass: return QPixmap(QStringLiteral(":/tree/class.xpm"));
    case TCaseTree::kImageCaseSelected: return QPixmap(QStringLiteral(":/tree/case_selected.xpm"));
    default: return QPixmap();
  }
}

}  // namespace

QIcon TCaseTree::ImageIcon(int image, int selectedImage) {
  // An expanded node keeps its picture: the view asks for the On state.
  QIcon icon;
  const QPixmap normal = TreeImage(image), selected = TreeImage(selectedImage);
  for (QIcon::State state : {QIcon::Off, QIcon::On}) {
    if (!normal.isNull()) icon.addPixmap(normal, QIcon::Normal, state);
    if (!selected.isNull()) icon.addPixmap(selected, QIcon::Selected, state);
  }
  return icon;
}

TCaseTree::TCaseTree(QTreeWidget* tree, MRecordBase& store, Hooks hooks)
    : tree_(tree), store_(store), hooks_(std::move(hooks)) {
  // The one column is as wide as its widest line, so a case line is never
  // cut to "…": a tree narrower than that scrolls sideways to show the
  // date, the hour and the matter, as the desktop's tree control does.
  QHeaderView* header = tree_->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::ResizeToContents);
  tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  tree_->setTextElideMode(Qt::ElideNone);
  sizes_ = new TCaseLineSizes(tree_);
  tree_->setItemDelegate(sizes_);
  if (!hooks_.icon) {
    // One icon per pair of images, shared by every node: the pictures are
    // read once, not once per node.
    auto made = std::make_shared<std::map<int, QIcon>>();
    hooks_.icon = [made](int image, int selectedImage) {
      QIcon& icon = (*made)[image * 256 + selectedImage];
      if (icon.isNull()) icon = ImageIcon(image, selectedImage);
      return icon;
    };
  }
}

void TCaseTree::SetCaption(const std::string& s) const {
  if (hooks_.setCaption) hooks_.setCaption(s);
}

void TCaseTree::RunPump() const {
  if (hooks_.pump) hooks_.pump();
}

bool TCaseTree::Busy() const { return tree_->property("Tag").toInt() == 1; }

void TCaseTree::SetBusy(bool busy) { tree_->setProperty("Tag", busy ? 1 : 0); }

bool TCaseTree::LoadTree(const std::vector<int>& ids) {
  SetBusy(true);
  SetCaption(kReadingCaption);
  RunPump();
  std::vector<TCusTreeItem> items;
  std::vector<std::string> classes;
  if (!ReadTreeItems(store_, ids, TreeSort, SurnameOrder, items, classes)) {
    SetBusy(false);
    SetCaption(kTitle);
    return false;
  }
  FillTree(std::move(items), classes);
  return true;
}

QTreeWidgetItem* TCaseTree::MakeCaseNode(std::string caption, int id, int image, const QIcon& icon) const {
  return new TCaseNode(std::move(caption), id, image, icon);
}

QIcon TCaseTree::CaseIcon(int image) const {
  return hooks_.icon ? hooks_.icon(image, kImageCaseSelected) : QIcon();
}

QTreeWidgetItem* TCaseTree::MakeClassNode(const std::string& name) const {
  auto* node = new QTreeWidgetItem(QStringList{Q(OneLineText(name))});
  node->setData(0, kClassRole, Q(name));
  node->setData(0, kImageRole, kImageClass);
  if (hooks_.icon) node->setIcon(0, hooks_.icon(kImageClass, kImageClass));
  return node;
}

std::string TCaseTree::ClassNodeName(const QTreeWidgetItem* node) {
  return node ? S(node->data(0, kClassRole).toString()) : std::string();
}

QTreeWidgetItem* TCaseTree::AddClassNode(const std::string& name) {
  QTreeWidgetItem* node = MakeClassNode(name);
  tree_->addTopLevelItem(node);
  return node;
}

QTreeWidgetItem* TCaseTree::AddCaseNode(QTreeWidgetItem* parent, const std::string& caption, int id) {
  QTreeWidgetItem* node = MakeCaseNode(caption, id, kImageCase, CaseIcon(kImageCase));
  if (parent) parent->addChild(node);
  else tree_->addTopLevelItem(node);
  return node;
}

void TCaseTree::FillTree(const std::vector<TCusTreeItem>& items, const std::vector<std::string>& classes) {
  Fill(items, nullptr, classes);
}

void TCaseTree::FillTree(std::vector<TCusTreeItem>&& items, const std::vector<std::string>& classes) {
  Fill(items, &items, classes);
}

void TCaseTree::Fill(const std::vector<TCusTreeItem>& items, std::vector<TCusTreeItem>* givenUp,
                     const std::vector<std::string>& classes) {
  tree_->clear();
  sizes_->Forget();
  tree_->setSortingEnabled(false);
  const bool classView = TreeShowStyle == 0;
  // Parents by exact class text; a case whose class is not listed gets a
  // class node after the listed ones.
  std::unordered_map<std::string, QTreeWidgetItem*> parents;
  std::vector<QTreeWidgetItem*> roots;
  auto classNode = [&](const std::string& name) {
    QTreeWidgetItem* node = MakeClassNode(name);
    roots.push_back(node);
    parents.emplace(name, node);
    return node;
  };
  if (classView)
    for (const std::string& c : classes)
      if (!parents.count(c)) classNode(c);

  SetBusy(true);
  tree_->setEnabled(false);
  tree_->setUpdatesEnabled(false);
  const size_t count = items.size();
  // Nodes are made first and handed to the tree in one go per parent, so
  // the tree lays them out once.
  std::unordered_map<QTreeWidgetItem*, QList<QTreeWidgetItem*>> children;
  QList<QTreeWidgetItem*> listRoots;
  // Every case node of a fill shares the icon of its image (one asked for
  // each image, not each node).
  int iconImage = -1;
  QIcon icon;
  for (size_t i = 0; i < count; ++i) {
    if (i % 50 == 0) {
      SetCaption(std::to_string(count - i));
      RunPump();
    }
    const TCusTreeItem& it = items[i];
    if (it.image != iconImage) {
      iconImage = it.image;
      icon = CaseIcon(iconImage);
    }
    // Items the caller gave up hand their captions over.
    std::string caption = givenUp ? std::move((*givenUp)[i].caption) : it.caption;
    QTreeWidgetItem* node = MakeCaseNode(std::move(caption), it.id, it.image, icon);
    if (classView) {
      auto p = parents.find(it.className);
      QTreeWidgetItem* parent = p != parents.end() ? p->second : classNode(it.className);
      children[parent].append(node);
    } else {
      listRoots.append(node);
    }
  }
  if (classView) {
    for (QTreeWidgetItem* root : roots) {
      auto c = children.find(root);
      if (c != children.end()) root->addChildren(c->second);
    }
    tree_->addTopLevelItems(QList<QTreeWidgetItem*>(roots.begin(), roots.end()));
  } else {
    tree_->addTopLevelItems(listRoots);
  }
  tree_->setUpdatesEnabled(true);
  SetBusy(false);
  tree_->setEnabled(true);
  if (hooks_.setCaseCount) hooks_.setCaseCount(static_cast<int>(count));
  SetCaption(kTitle);
}

void TCaseTree::ShowNotOpened(const std::string& reason) {
  ShowNotice({kNotOpened, reason, kTryAgain});
}

void TCaseTree::ShowDamaged() { ShowNotice({kDamaged, kRestoreFromBackup}); }

void TCaseTree::ShowNotice(const std::vector<std::string>& lines) {
  tree_->clear();
  for (const std::string& line : lines) {
    auto* node = new QTreeWidgetItem(QStringList{Q(line)});
    node->setData(0, kNoticeRole, true);
    node->setFlags(Qt::ItemIsEnabled);
    node->setToolTip(0, Q(line));
    tree_->addTopLevelItem(node);
  }
  // The lines wrap at the visible width: they are laid out again whenever
  // it changes.
  if (!noticeWidth_) noticeWidth_ = new TNoticeWidth(tree_);
}

bool TCaseTree::IsNoticeNode(const QTreeWidgetItem* node) {
  return node && node->data(0, kNoticeRole).toBool();
}

int TCaseTree::NodeLevel(const QTreeWidgetItem* node) {
  int level = 0;
  for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent()) ++level;
  return level;
}

bool TCaseTree::IsCaseNode(const QTreeWidgetItem* node) const {
  return node && NodeLevel(node) == CaseLevel() && !IsNoticeNode(node);
}

void TCaseTree::GetClassNodes(std::vector<std::string>& texts, std::vector<QTreeWidgetItem*>& nodes) const {
  texts.clear();
  nodes.clear();
  if (TreeShowStyle != 0) return;
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* n = tree_->topLevelItem(i);
    if (IsNoticeNode(n)) continue;
    texts.push_back(ClassNodeName(n));
    nodes.push_back(n);
  }
}

QTreeWidgetItem* TCaseTree::FindClassNode(const std::string& name) const {
  if (TreeShowStyle != 0) return nullptr;
  const QString q = Q(name);
  for (int i = 0; i < tree_->topLevelItemCount(); ++i)
    if (tree_->topLevelItem(i)->data(0, kClassRole).toString() == q) return tree_->topLevelItem(i);
  return nullptr;
}

void TCaseTree::GetShownCaseIds(std::vector<int>& ids) const {
  ids.clear();
  for (QTreeWidgetItemIterator it(tree_); *it; ++it)
    if (IsCaseNode(*it)) ids.push_back(GetNodeCaseId(*it));
}

QTreeWidgetItem* TCaseTree::FindCaseNode(int id) const {
  for (QTreeWidgetItemIterator it(tree_); *it; ++it)
    if (IsCaseNode(*it) && GetNodeCaseId(*it) == id) return *it;
  return nullptr;
}

int TCaseTree::GetNodeCaseId(const QTreeWidgetItem* node) {
  if (!node) return -1;
  QVariant v = node->data(0, kIdRole);
  return v.isValid() ? v.toInt() : -1;
}

int TCaseTree::GetSelectedCaseId() const {
  QList<QTreeWidgetItem*> sel = tree_->selectedItems();
  if (sel.isEmpty() || !IsCaseNode(sel.first())) return -1;
  return GetNodeCaseId(sel.first());
}
