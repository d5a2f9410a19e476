#pragma once
// The logic of the case tree: the line shown for a case, the sort keys and
// orders of the tree, and the reading of cases into tree items. The filling
// of a tree widget is cases/ui/casetreeview.h.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cases/imcode.h"
#include "cases/recordbase.h"

// One line of the tree before it is filled in.
struct TCusTreeItem {
  int32_t id = 0;
  std::string caption;    // GetCaseCaption of the case
  std::string className;  // the case's class
  uint8_t image = 1;      // image index of a case node
  double timeKey = 0;     // Julian day of the case's moment (0 when not sorted)
  int32_t surnameKey = 0; // initial letter code x 1000 + surname place (0 when not sorted)
};

// Orders of the tree (TFrmMain::TreeSort).
enum : int {
  kTreeSortNone = 0,        // the order of the id list
  kTreeSortTimeDesc = 1,    // newest first
  kTreeSortTimeAsc = 2,
  kTreeSortSurnameAsc = 3,
  kTreeSortSurnameDesc = 4,
};

// The node text of a case: the name padded with blanks to 8 GBK bytes,
// " 农" or " 公", "闰" for a lunar leap month, the moment as
// "YYYY-MM-DD hh:mm " (the year as typed: y <= 0 shown as y - 1), the matter;
// name and matter each on one line (OneLineText).
std::string GetCaseCaption(const TRecordData& r);

// The 434 characters of the surname table in their order (UTF-8).
const std::string& GetBaiJiaXing();

// Places of the characters of a surname text, counted from 1; the first
// place counts for a character listed twice.
class SurnameIndex {
 public:
  explicit SurnameIndex(std::string_view surnameText);
  int Rank(char32_t ch) const;

 private:
  std::unordered_map<char32_t, int> rank_;
};

// The surname key of a name: the initial letter of its first character
// (ImCode, flags 0; upper case for a Chinese character, an ASCII letter or
// digit as it is, 32 for anything without a letter) x 1000, plus the place
// of that character in the surname table (0 when absent). An empty name
// has the key 0.
int32_t SurnameKey(std::string_view name, const ImCode& coder, const SurnameIndex& surnames);

// True when item a goes before item b in the order sort (equal keys keep
// the order they were read in).
bool TreeItemBefore(const TCusTreeItem& a, const TCusTreeItem& b, int sort);
// Sorts items into the tree's order, stably: the same order as inserting
// them one by one with InsertTreeItem in the order they were read.
void SortTreeItems(std::vector<TCusTreeItem>& items, int sort);
// Inserts one item at its place in sorted items: a binary search on the
// primary key, then a walk through the run of equal primary keys.
void InsertTreeItem(const TCusTreeItem& item, std::vector<TCusTreeItem>& items, int sort);

// Reads the cases of ids (in that order; ids without a case are skipped)
// into tree items in the tree's order, and the classes of the store's class
// list that hold at least one of them, in the list's order. With a sort, a
// lunar case whose date has no Gregorian day is left out. Class names are
// compared exactly (byte for byte) here and when the tree is filled.
// stop: checked before every id; when set, the reading ends, nothing is
// handed back and the result is false. A case that cannot be read (the
// store is busy or unreadable) ends the reading the same way, with
// store.ErrorText saying why. One store bracket serves the whole
// reading; store is used by this thread only.
bool ReadTreeItems(MRecordBase& store, const std::vector<int>& ids, int sort,
                   const std::string& surnameText, std::vector<TCusTreeItem>& items,
                   std::vector<std::string>& classes, const std::atomic<bool>* stop = nullptr);
// The same for every stored case with an id up to lastId, newest first (as
// ReadTreeItems over those ids from the highest down), read in one pass
// over the store.
bool ReadAllTreeItems(MRecordBase& store, int lastId, int sort, const std::string& surnameText,
                      std::vector<TCusTreeItem>& items, std::vector<std::string>& classes,
                      const std::atomic<bool>* stop = nullptr);
