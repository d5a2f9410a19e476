#include "cases/ui/casetreeview.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QIcon>
#include <functional>
#include <QTreeWidget>
#include <sqlite3.h>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include "platform/qt/qtstring.h"
#include "testutil.h"

namespace {

int argc = 1;
char arg0[] = "casetreeview_test";
char* argv[] = {arg0, nullptr};

QApplication& App() {
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

TRecordData Case(const std::string& name, int year, const std::string& cls) {
  TRecordData r;
  r.name = name;
  r.year = static_cast<int16_t>(year);
  r.month = 1;
  r.day = 1;
  r.matter = "事";
  r.className = cls;
  return r;
}

class TreeView : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    ASSERT_EQ(store.OpenBase(dir.File("Kavro.db"), false, dir.path()), 0);
    TCaseTree::Hooks h;
    h.setCaption = [this](const std::string& s) { captions.push_back(s); };
    h.pump = [this] {
      ++pumps;
      busySeen = busySeen || (tree->Busy() && !widget.isEnabled());
    };
    h.setCaseCount = [this](int n) { caseCount = n; };
    h.icon = [this](int image, int selected) {
      iconsAsked.push_back(image * 10 + selected);
      return QIcon();
    };
    tree = std::make_unique<TCaseTree>(&widget, store, h);
  }
  int Add(TRecordData r) { return store.AddRecord(r); }

  bool appMade = (App(), true);  // before any widget
  TempDir dir;
  MRecordBase store;
  QTreeWidget widget;
  std::unique_ptr<TCaseTree> tree;
  std::vector<std::string> captions;
  std::vector<int> iconsAsked;
  int pumps = 0;
  int caseCount = -1;
  bool busySeen = false;
};

}  // namespace

TEST_F(TreeView, EmptyList) {
  tree->LoadTree({});
  EXPECT_EQ(widget.topLevelItemCount(), 0);
  EXPECT_EQ(caseCount, 0);
  EXPECT_EQ(captions, (std::vector<std::string>{"数据处理.....", "墨衡奇门遁甲 2.9"}));
  EXPECT_FALSE(tree->Busy());
  EXPECT_TRUE(widget.isEnabled());
}

TEST_F(TreeView, ClassViewAndListView) {
  store.SetClassList({"出行", "疾病", "婚姻"});
  int a = Add(Case("甲", 2001, "疾病"));
  int b = Add(Case("乙", 2002, "我的"));  // a class missing from the list
  int c = Add(Case("丙", 2003, "出行"));
  int d = Add(Case("丁", 2004, "疾病"));
  tree->TreeSort = kTreeSortTimeDesc;
  tree->LoadTree({a, b, c, d});
  ASSERT_EQ(widget.topLevelItemCount(), 3);
  EXPECT_EQ(S(widget.topLevelItem(0)->text(0)), "出行");
  EXPECT_EQ(S(widget.topLevelItem(1)->text(0)), "疾病");  // 婚姻 holds no case: no node
  EXPECT_EQ(S(widget.topLevelItem(2)->text(0)), "我的");
  EXPECT_EQ(widget.topLevelItem(1)->childCount(), 2);
  EXPECT_EQ(S(widget.topLevelItem(1)->child(0)->text(0)).substr(0, 3), "丁");  // newest first
  std::vector<int> ids;
  tree->GetShownCaseIds(ids);
  EXPECT_EQ(ids, (std::vector<int>{c, d, a, b}));
  std::vector<std::string> texts;
  std::vector<QTreeWidgetItem*> nodes;
  tree->GetClassNodes(texts, nodes);
  EXPECT_EQ(texts, (std::vector<std::string>{"出行", "疾病", "我的"}));
  EXPECT_EQ(caseCount, 4);

  QTreeWidgetItem* node = tree->FindCaseNode(a);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(TCaseTree::NodeLevel(node), 1);
  node->setSelected(true);
  EXPECT_EQ(tree->GetSelectedCaseId(), a);
  node->setSelected(false);
  widget.topLevelItem(0)->setSelected(true);
  EXPECT_EQ(tree->GetSelectedCaseId(), -1);  // a class node
  EXPECT_EQ(TCaseTree::GetNodeCaseId(widget.topLevelItem(0)), -1);
  EXPECT_EQ(tree->FindCaseNode(999), nullptr);

  // The list view keeps the same cases, as root nodes.
  tree->TreeShowStyle = 1;
  tree->LoadTree(ids);
  EXPECT_EQ(widget.topLevelItemCount(), 4);
  tree->GetClassNodes(texts, nodes);
  EXPECT_TRUE(texts.empty());
  tree->GetShownCaseIds(ids);
  EXPECT_EQ(ids, (std::vector<int>{d, c, b, a}));
  EXPECT_EQ(TCaseTree::NodeLevel(tree->FindCaseNode(a)), 0);
}

TEST_F(TreeView, CountDownWhileFilling) {
  std::vector<TCusTreeItem> items(120);
  for (int i = 0; i < 120; ++i) {
    items[static_cast<size_t>(i)].id = i + 1;
    items[static_cast<size_t>(i)].caption = "c" + std::to_string(i);
    items[static_cast<size_t>(i)].className = "出行";
  }
  tree->FillTree(items, {"出行"});
  EXPECT_EQ(captions, (std::vector<std::string>{"120", "70", "20", "墨衡奇门遁甲 2.9"}));
  EXPECT_EQ(pumps, 3);
  EXPECT_TRUE(busySeen);
  EXPECT_FALSE(tree->Busy());
  EXPECT_EQ(caseCount, 120);
  EXPECT_EQ(widget.topLevelItem(0)->childCount(), 120);
  EXPECT_EQ(iconsAsked.front(), 22);  // the class node: image 2, selected 2
  EXPECT_EQ(iconsAsked.back(), 14);   // a case node: image 1, selected 4
}

TEST_F(TreeView, AddingNodesByHand) {
  QTreeWidgetItem* cls = tree->AddClassNode("出行");
  QTreeWidgetItem* n = tree->AddCaseNode(cls, "张三", 7);
  EXPECT_EQ(tree->FindClassNode("出行"), cls);
  EXPECT_EQ(tree->FindClassNode("疾病"), nullptr);
  EXPECT_EQ(tree->FindCaseNode(7), n);
  EXPECT_TRUE(tree->IsCaseNode(n));
  EXPECT_FALSE(tree->IsCaseNode(cls));
  // A stored class over two lines shows on one and is found as stored.
  QTreeWidgetItem* two = tree->AddClassNode("a\r\nb\x7f");
  EXPECT_EQ(S(two->text(0)), "a b");
  EXPECT_EQ(TCaseTree::ClassNodeName(two), "a\r\nb\x7f");
  EXPECT_EQ(tree->FindClassNode("a\r\nb\x7f"), two);
  EXPECT_EQ(tree->FindClassNode("a b"), nullptr);
}

// A saved case's node takes its new caption (the view is told, so the line
// is drawn and measured again); an unchanged caption tells nothing.
TEST_F(TreeView, ACaseNodeTakesANewCaption) {
  QTreeWidgetItem* n = tree->AddCaseNode(tree->AddClassNode("出行"), "张三     公2024-03-05 10:30 问事", 7);
  int told = 0;
  QObject::connect(&widget, &QTreeWidget::itemChanged, [&](QTreeWidgetItem* item, int column) {
    told += item == n && column == 0;
  });
  n->setText(0, Q("张三     公2024-03-05 10:30 问财"));
  EXPECT_EQ(S(n->text(0)), "张三     公2024-03-05 10:30 问财");
  EXPECT_EQ(told, 1);
  n->setText(0, Q("张三     公2024-03-05 10:30 问财"));
  EXPECT_EQ(told, 1);
  EXPECT_EQ(TCaseTree::GetNodeCaseId(n), 7);
  EXPECT_EQ(tree->FindCaseNode(7), n);
}

TEST(TreeImages, ClassAndCaseNodesShowTheirPictures) {
  App();
  TempDir dir;
  MRecordBase store;
  ASSERT_EQ(store.OpenBase(dir.File("Kavro.db"), false, dir.path()), 0);
  QTreeWidget widget;
  TCaseTree tree(&widget, store, {});  // no icon hook: the built-in pictures
  QTreeWidgetItem* cls = tree.AddClassNode("出行");
  QTreeWidgetItem* node = tree.AddCaseNode(cls, "张三", 7);
  std::vector<TCusTreeItem> items(1);
  items[0].id = 8;
  items[0].caption = "李四";
  items[0].className = "疾病";
  items[0].image = TCaseTree::kImageCase;

  auto image = [](const QTreeWidgetItem* n, QIcon::Mode mode, QIcon::State state) {
    return n->icon(0).pixmap(QSize(16, 16), mode, state).toImage().convertToFormat(QImage::Format_ARGB32);
  };
  const QImage page = image(node, QIcon::Normal, QIcon::Off);
  const QImage folder = image(cls, QIcon::Normal, QIcon::Off);
  ASSERT_FALSE(page.isNull());
  ASSERT_FALSE(folder.isNull());
  EXPECT_EQ(page.size(), QSize(16, 16));
  EXPECT_NE(page, folder);
  EXPECT_NE(image(node, QIcon::Selected, QIcon::Off), page);           // image 4 when selected
  EXPECT_EQ(image(cls, QIcon::Selected, QIcon::Off), folder);          // image 2 either way
  EXPECT_EQ(image(cls, QIcon::Normal, QIcon::On), folder);             // expanded too

  tree.FillTree(items, {"疾病"});
  ASSERT_EQ(widget.topLevelItemCount(), 1);
  EXPECT_EQ(image(widget.topLevelItem(0), QIcon::Normal, QIcon::Off), folder);
  EXPECT_EQ(image(widget.topLevelItem(0)->child(0), QIcon::Normal, QIcon::Off), page);
}

// A tree narrower than its lines scrolls sideways to the widest of them
// (an expanded class's cases too): no line is cut, so the date, the hour
// and the matter of every case can be read.
TEST_F(TreeView, LinesAreWholeAndTheTreeScrollsSideways) {
  // Polled: the view lays itself out when the events run.
  auto until = [](const std::function<bool()>& cond) {
    for (int i = 0; i < 1000 && !cond(); ++i) QApplication::processEvents();
    return cond();
  };
  auto scrolls = [&] { return until([this] { return widget.horizontalScrollBar()->maximum() > 0; }); };
  auto whole = [&] {
    return until([this] {
      const int column = widget.header()->sectionSize(0);
      for (QTreeWidgetItemIterator it(&widget, QTreeWidgetItemIterator::NotHidden); *it; ++it) {
        const QRect r = widget.visualItemRect(*it);
        if (r.isEmpty()) continue;  // inside a collapsed class
        const int need = widget.fontMetrics().horizontalAdvance((*it)->text(0));
        if (r.left() + widget.horizontalScrollBar()->value() + need > column) return false;
      }
      return true;
    });
  };
  TRecordData r = Case("张三", 2026, "出行");
  r.matter = "问一件要写很长很长才能说清楚的事情";
  const int a = Add(r);
  const int b = Add(Case("张三", 2025, "疾病"));
  widget.resize(180, 300);
  widget.show();
  tree->TreeShowStyle = 1;
  tree->LoadTree({a, b});
  EXPECT_TRUE(whole());
  EXPECT_TRUE(scrolls());
  EXPECT_EQ(widget.textElideMode(), Qt::ElideNone);

  tree->TreeShowStyle = 0;
  tree->LoadTree({a, b});
  ASSERT_EQ(widget.topLevelItemCount(), 2);
  EXPECT_TRUE(whole());
  widget.expandAll();
  EXPECT_TRUE(whole());
  EXPECT_TRUE(scrolls());
}

// The lines in place of the cases (a store not opened, a damaged store)
// are read whole inside the tree's visible width, a long reason over
// several lines, laid out again when the width changes: nothing is cut at
// the pane's right edge, and nothing needs scrolling sideways.
TEST_F(TreeView, NoticeLinesWrapInsideTheVisibleWidth) {
  auto until = [](const std::function<bool()>& cond) {
    for (int i = 0; i < 1000 && !cond(); ++i) QApplication::processEvents();
    return cond();
  };
  const std::string reason =
      "无法创建或者打开数据库！（无法创建数据库文件：文件夹“/home/用户/墨衡奇门遁甲/dat”是只读的，没有在里面写入的权限）";
  auto inside = [this] {
    const int width = widget.viewport()->width();
    for (int i = 0; i < widget.topLevelItemCount(); ++i)
      if (widget.visualItemRect(widget.topLevelItem(i)).right() >= width) return false;
    return widget.horizontalScrollBar()->maximum() == 0;
  };
  const int line = widget.fontMetrics().height();
  widget.resize(180, 400);
  widget.show();
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "not opened");
    widget.resize(180, 400);
    if (damaged) tree->ShowDamaged();
    else tree->ShowNotOpened(reason);
    ASSERT_GE(widget.topLevelItemCount(), 2);
    QTreeWidgetItem* longest = widget.topLevelItem(1);
    EXPECT_TRUE(until(inside));
    EXPECT_TRUE(until([&] { return widget.visualItemRect(longest).height() >= 2 * line; }));
    const int narrowHeight = widget.visualItemRect(longest).height();
    widget.resize(900, 400);
    EXPECT_TRUE(until([&] { return widget.visualItemRect(longest).height() < narrowHeight; }));
    EXPECT_TRUE(until(inside));
  }
}

// Cases that cannot be read (another program holds the store) leave the
// tree as it was, and the reading says why; none of them looks deleted.
TEST_F(TreeView, AStoreThatCannotBeReadLeavesTheTree) {
  const int a = Add(Case("甲", 2001, "出行"));
  const int b = Add(Case("乙", 2002, "出行"));
  tree->TreeShowStyle = 1;
  ASSERT_TRUE(tree->LoadTree({a, b}));
  store.SetBusyTimeout(20);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dir.File("Kavro.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  captions.clear();
  EXPECT_FALSE(tree->LoadTree({a, b}));
  EXPECT_EQ(store.ErrorText, "无法读取案例！（数据库正被其他程序使用）");
  std::vector<int> ids;
  tree->GetShownCaseIds(ids);
  EXPECT_EQ(ids, (std::vector<int>{a, b}));
  EXPECT_FALSE(tree->Busy());
  EXPECT_EQ(captions.back(), "墨衡奇门遁甲 2.9");
  std::vector<TCusTreeItem> items;
  std::vector<std::string> classes;
  EXPECT_FALSE(ReadTreeItems(store, {a, b}, 0, GetBaiJiaXing(), items, classes));
  EXPECT_TRUE(items.empty());
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(tree->LoadTree({b}));
  tree->GetShownCaseIds(ids);
  EXPECT_EQ(ids, (std::vector<int>{b}));
}
