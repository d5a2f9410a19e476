#pragma once
// The case tree of the main window: fills a QTreeWidget from a list of case
// ids (read, sort, fill) in the class view or the list view, and the small
// lookups the case commands use. The main window owns the widget, the store
// and the window caption; this object works on them through the hooks.
//
// Nodes: a class node shows the class name on one line (an old store may
// hold one over several lines) and keeps the name as stored, by which every
// command finds it; its image is 2. A case node
// has the case's caption, image 1 (4 when selected) and its case id in
// Qt::UserRole. Case nodes are at level 1 in the class view, 0 in the list
// view.
#include <functional>
#include <string>
#include <vector>

#include "cases/casetree.h"

class QIcon;
class QTreeWidget;
class QTreeWidgetItem;
class TCaseLineSizes;

// Lets pending window messages run during a long fill on the UI thread; the
// window keeps itself safe meanwhile (no close, no second command).
using Pump = std::function<void()>;

class TCaseTree {
 public:
  static constexpr const char* kTitle = "墨衡奇门遁甲 2.9";
  static constexpr const char* kReadingCaption = "数据处理.....";
  static constexpr int kImageCase = 1;
  static constexpr int kImageClass = 2;
  static constexpr int kImageCaseSelected = 4;

  struct Hooks {
    std::function<void(const std::string&)> setCaption;  // the main window's caption
    Pump pump;
    std::function<void(int)> setCaseCount;  // TFrmMain::SetCaseCount
    // The icon of an image index and its selected image; without one the
    // tree uses its built-in pictures (ImageIcon).
    std::function<QIcon(int image, int selectedImage)> icon;
  };

  // The built-in pictures: a case's page (image 1), a class's folder
  // (image 2, expanded or not) and the page of the
  // selected case (image 4), shown when the node is selected.
  static QIcon ImageIcon(int image, int selectedImage);

  TCaseTree(QTreeWidget* tree, MRecordBase& store, Hooks hooks);

  int TreeShowStyle = 0;  // 0 class view, 1 list view
  int TreeSort = 0;       // kTreeSort*
  std::string SurnameOrder = GetBaiJiaXing();

  // ReadTreeItems with the ids and TreeSort, then FillTree. False when the
  // cases could not be read (the store's ErrorText says why): the tree
  // then keeps what it showed.
  bool LoadTree(const std::vector<int>& ids);
  // Empties and refills the tree; marks it busy meanwhile, shows the number
  // of items still to add in the caption every 50 items (pumping each
  // time), then sets the case count and restores the title.
  void FillTree(const std::vector<TCusTreeItem>& items, const std::vector<std::string>& classes);
  // The same for items the caller gives up: their captions move into the
  // nodes (items keep their ids, classes and keys; the captions are left
  // empty).
  void FillTree(std::vector<TCusTreeItem>&& items, const std::vector<std::string>& classes);

  // In place of the cases: three short lines (a tree at its least width
  // holds each whole) saying that the case store could not be opened, why
  // (the store's message) and how to try again. They are neither case nor
  // class nodes and cannot be selected.
  void ShowNotOpened(const std::string& reason);
  static constexpr const char* kNotOpened = "案例数据库没有打开！";
  static constexpr const char* kTryAgain = "可按右键点“刷新显示”重试";
  // The same in place of the cases of a store whose file is damaged: the
  // cases that could still be read are not shown, as if they were all.
  void ShowDamaged();
  static constexpr const char* kDamaged = "案例数据库文件已经损坏！";
  static constexpr const char* kRestoreFromBackup = "程序不再写入它，请用“还原案例数据”从备份还原";

  // The busy mark (the tree's "Tag" property, 1 while a fill or the case
  // loader works); every case command refuses while it is set.
  bool Busy() const;
  void SetBusy(bool busy);

  int CaseLevel() const { return TreeShowStyle == 0 ? 1 : 0; }
  bool IsCaseNode(const QTreeWidgetItem* node) const;
  static int NodeLevel(const QTreeWidgetItem* node);

  // In the class view the stored class name and node of every root node in
  // tree order; in the list view nothing.
  void GetClassNodes(std::vector<std::string>& texts, std::vector<QTreeWidgetItem*>& nodes) const;
  // The ids of the case nodes in tree order.
  void GetShownCaseIds(std::vector<int>& ids) const;
  // The first case node in tree order with that id, or null.
  QTreeWidgetItem* FindCaseNode(int id) const;
  // A line of ShowNotOpened or ShowDamaged.
  static bool IsNoticeNode(const QTreeWidgetItem* node);
  // The case id of a node; -1 for a node without one.
  static int GetNodeCaseId(const QTreeWidgetItem* node);
  // The case id of the selected node when it is a case node, else -1.
  int GetSelectedCaseId() const;

  // A new root node for a class (image 2) at the end.
  QTreeWidgetItem* AddClassNode(const std::string& name);
  // The class a class node stands for, as stored; "" for another node.
  static std::string ClassNodeName(const QTreeWidgetItem* node);
  // A new case node under parent (a root node when parent is null).
  QTreeWidgetItem* AddCaseNode(QTreeWidgetItem* parent, const std::string& caption, int id);
  // The class node of exactly this stored name, or null.
  QTreeWidgetItem* FindClassNode(const std::string& name) const;

  QTreeWidget* Tree() const { return tree_; }

 private:
  // givenUp: the same items, whose captions may be moved out.
  void Fill(const std::vector<TCusTreeItem>& items, std::vector<TCusTreeItem>* givenUp,
            const std::vector<std::string>& classes);
  QTreeWidgetItem* MakeCaseNode(std::string caption, int id, int image, const QIcon& icon) const;
  QIcon CaseIcon(int image) const;
  QTreeWidgetItem* MakeClassNode(const std::string& name) const;
  void SetCaption(const std::string& s) const;
  void ShowNotice(const std::vector<std::string>& lines);
  void RunPump() const;

  QTreeWidget* tree_;
  TCaseLineSizes* sizes_ = nullptr;  // the tree's item delegate, owned by the tree
  class TNoticeWidth* noticeWidth_ = nullptr;  // owned by the tree; made with the first notice
  MRecordBase& store_;
  Hooks hooks_;
};
