#include "cases/casetree.h"

#include <algorithm>
#include <cstdio>

#include "calendar/yidateex.h"
#include "cases/recordsql.h"
#include "common/cleantext.h"
#include "platform/gbk.h"

namespace {

const char kBaiJiaXing[] =
    "赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔曹严华金魏陶姜戚谢邹喻柏水窦章云苏潘葛奚范"
    "彭郎鲁韦昌马苗凤花方俞任袁柳酆鲍史唐费廉岑薛雷贺倪汤滕殷罗毕郝邬安常乐于时傅皮卞齐康伍余元卜"
    "顾孟平黄和穆萧尹姚邵舒汪祁毛禹狄米贝明臧计伏成戴谈宋茅庞熊纪屈项祝董杜阮蓝闵席季麻强贾路娄危"
    "江童颜郭梅盛林刁钟徐邱骆高夏蔡田樊胡凌霍虞万支柯咎管卢莫经房裘缪干解应宗宣丁贲邓郁单杭洪包诸"
    "左石崔吉钮龚程嵇邢滑裴陆荣翁荀羊於惠甄加封芮羿储靳汲邴糜松井段富巫乌焦巴弓牧隗山谷车候宓蓬全"
    "郗班仰秋仲尹宫宁仇栾暴甘钭厉戎祖武符刘詹束龙叶辛司韶郜黎蓟薄印宿白怀蒲台从鄂索咸籍赖卓蔺屠蒙"
    "池乔阴胥能苍双闻莘党翟谭贡劳逄姬申扶堵冉宰郦雍璩桑桂濮牛寿通边扈燕冀郏浦尚农温别庄晏柴瞿阎充"
    "慕连茹习宦艾鱼容向古易慎戈廖庚终暨居衡步都耿满弘匡国文寇广禄阙东殳沃利蔚越夔隆师巩厍聂晁勾敖"
    "融冷訾辛阚那简饶空曾毋沙乜养鞠须丰巢关蒯相查后红游竺权逯盖益桓公晋楚法汝鄢涂钦缑亢况有商牟佘"
    "佴伯赏墨哈谯笪年爱阳佟琴言福百家姓续岳帅";

// Primary and secondary keys of an order, as signed comparisons (-1 a
// before b, 1 after, 0 equal).
int Cmp(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

int PrimaryCmp(const TCusTreeItem& a, const TCusTreeItem& b, int sort) {
  switch (sort) {
    case kTreeSortTimeDesc: return -Cmp(a.timeKey, b.timeKey);
    case kTreeSortTimeAsc: return Cmp(a.timeKey, b.timeKey);
    case kTreeSortSurnameAsc: return Cmp(a.surnameKey, b.surnameKey);
    case kTreeSortSurnameDesc: return -Cmp(a.surnameKey, b.surnameKey);
    default: return 0;
  }
}

// Equal times: surname key ascending; equal surname keys: newest first.
int SecondaryCmp(const TCusTreeItem& a, const TCusTreeItem& b, int sort) {
  if (sort == kTreeSortTimeDesc || sort == kTreeSortTimeAsc) return Cmp(a.surnameKey, b.surnameKey);
  if (sort == kTreeSortSurnameAsc || sort == kTreeSortSurnameDesc) return -Cmp(a.timeKey, b.timeKey);
  return 0;
}

}  // namespace

namespace {

// Appends OneLineText of text; a text with no byte that could begin a line
// break or a control character is appended as it is, without a copy
// between (nearly every name and matter: the line is made for every case
// of a tree).
void AppendOneLine(std::string& s, std::string_view text) {
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == 0xC2 || c == 0xE2) {
      s += OneLineText(text);
      return;
    }
  }
  s.append(text);
}

// v in decimal, at least width characters with leading zeros after the
// sign ("%0*d").
char* PutNumber(char* out, int v, int width) {
  char digits[16];
  int n = 0;
  unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
  do {
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  if (v < 0) *out++ = '-';
  for (int pad = width - n - (v < 0 ? 1 : 0); pad > 0; --pad) *out++ = '0';
  while (n) *out++ = digits[--n];
  return out;
}

}  // namespace

std::string GetCaseCaption(const TRecordData& r) {
  // A node shows one line: a name or matter over several lines (a store
  // from elsewhere) is shown on one, as the input panel would hold it.
  const std::string_view name = r.name.View(), matter = r.matter.View();
  std::string s;
  s.reserve(name.size() + 48 + matter.size());
  AppendOneLine(s, name);
  size_t bytes = GbkByteLength(s);
  if (bytes < 8) s.append(8 - bytes, ' ');
  s += r.lunar ? " 农" : " 公";
  if (r.lunar && r.leap) s += "闰";
  const int year = r.year <= 0 ? r.year - 1 : r.year;
  // "%04d-%02d-%02d %02d:%02d ", written out into one buffer.
  char moment[64];
  char* p = PutNumber(moment, year, 4);
  *p++ = '-';
  p = PutNumber(p, r.month, 2);
  *p++ = '-';
  p = PutNumber(p, r.day, 2);
  *p++ = ' ';
  p = PutNumber(p, r.hour, 2);
  *p++ = ':';
  p = PutNumber(p, r.minute, 2);
  *p++ = ' ';
  s.append(moment, static_cast<size_t>(p - moment));
  AppendOneLine(s, matter);
  return s;
}

const std::string& GetBaiJiaXing() {
  static const std::string text = kBaiJiaXing;
  return text;
}

SurnameIndex::SurnameIndex(std::string_view text) {
  size_t i = 0;
  int place = 0;
  while (i < text.size()) {
    char32_t c = Utf8Next(text, i);
    ++place;
    rank_.emplace(c, place);  // keeps the first place
  }
}

int SurnameIndex::Rank(char32_t ch) const {
  if (ch < 0x80) return 0;  // a single-byte character is never a surname
  auto it = rank_.find(ch);
  return it == rank_.end() ? 0 : it->second;
}

int32_t SurnameKey(std::string_view name, const ImCode& coder, const SurnameIndex& surnames) {
  if (name.empty()) return 0;
  size_t i = 0;
  char32_t first = Utf8Next(name, i);
  std::string units = coder.GetPinYin(name.substr(0, i), 0);
  char letter = units.empty() ? ' ' : units[0];
  if (first >= 0x80 && letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return static_cast<int32_t>(static_cast<unsigned char>(letter)) * 1000 + surnames.Rank(first);
}

bool TreeItemBefore(const TCusTreeItem& a, const TCusTreeItem& b, int sort) {
  int p = PrimaryCmp(a, b, sort);
  if (p != 0) return p < 0;
  return SecondaryCmp(a, b, sort) < 0;
}

void SortTreeItems(std::vector<TCusTreeItem>& items, int sort) {
  if (sort < kTreeSortTimeDesc || sort > kTreeSortSurnameDesc) return;
  // The places are sorted, then the items moved once each: an item is
  // large (two texts), its place is not.
  std::vector<uint32_t> order(items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return TreeItemBefore(items[a], items[b], sort); });
  std::vector<TCusTreeItem> sorted;
  sorted.reserve(items.size());
  for (uint32_t i : order) sorted.push_back(std::move(items[i]));
  items = std::move(sorted);
}

void InsertTreeItem(const TCusTreeItem& item, std::vector<TCusTreeItem>& items, int sort) {
  long lo = 0, hi = static_cast<long>(items.size()) - 1;
  while (lo <= hi) {
    long mid = lo + (hi - lo) / 2;
    int c = PrimaryCmp(item, items[static_cast<size_t>(mid)], sort);
    if (c < 0) {
      hi = mid - 1;
    } else if (c > 0) {
      lo = mid + 1;
    } else {
      // The run of equal primary keys around mid: back to its first item,
      // then forward past every item that does not come after this one.
      long first = mid;
      while (first > 0 && PrimaryCmp(item, items[static_cast<size_t>(first - 1)], sort) == 0) --first;
      long at = first;
      while (at < static_cast<long>(items.size()) && PrimaryCmp(item, items[static_cast<size_t>(at)], sort) == 0 &&
             SecondaryCmp(item, items[static_cast<size_t>(at)], sort) >= 0)
        ++at;
      items.insert(items.begin() + at, item);
      return;
    }
  }
  items.insert(items.begin() + lo, item);
}

// What a tree line and the sort keys are made of: name, class, the moment
// (year; month, day, hour, minute; lunar and leap) and the matter.
constexpr MRecordBase::ColumnMask kTreeColumns =
    MRecordBase::ColumnBit(1) | MRecordBase::ColumnBit(3) | MRecordBase::ColumnBit(4) | MRecordBase::ColumnBit(5) |
    MRecordBase::ColumnBit(6) | MRecordBase::ColumnBit(14);

namespace {

// Turns cases into tree items and counts the classes of the store's list
// that hold them.
class TreeItemMaker {
 public:
  TreeItemMaker(MRecordBase& store, int sort, const std::string& surnameText)
      : sort_(sort), sorted_(sort >= kTreeSortTimeDesc && sort <= kTreeSortSurnameDesc), surnames_(surnameText) {
    store.GetClassList(list_);  // an unreadable list counts no class
    for (size_t i = 0; i < list_.size(); ++i) classIndex_.emplace(list_[i], i);
    counts_.assign(list_.size(), 0);
  }

  void Add(int id, const TRecordData& rec, std::vector<TCusTreeItem>& items) {
    TCusTreeItem item;
    if (sorted_) {
      TDateRec moment{rec.year, rec.month, rec.day, rec.hour, rec.minute};
      if (rec.lunar) {
        TDateRec solar{};
        if (!date_.LunarToSolar(moment, solar, rec.leap != 0)) return;
        moment = solar;
      }
      item.timeKey = date_.DateToJD(moment);
      item.surnameKey = SurnameKey(rec.name.View(), coder_, surnames_);
    }
    item.caption = GetCaseCaption(rec);
    item.className = rec.className;
    item.image = 1;
    item.id = id;
    auto c = classIndex_.find(rec.className);
    if (c != classIndex_.end()) ++counts_[c->second];
    items.push_back(std::move(item));
  }

  void Finish(std::vector<TCusTreeItem>& items, std::vector<std::string>& classes) {
    SortTreeItems(items, sort_);
    for (size_t i = 0; i < list_.size(); ++i)
      if (counts_[i] > 0 && classIndex_[list_[i]] == i) classes.push_back(list_[i]);
  }

 private:
  int sort_;
  bool sorted_;
  MYiDateEx date_;
  ImCode coder_;
  SurnameIndex surnames_;
  std::vector<std::string> list_;
  std::unordered_map<std::string, size_t> classIndex_;
  std::vector<int> counts_;
};

constexpr char kUnreadable[] = "无法读取案例！";

}  // namespace

bool ReadTreeItems(MRecordBase& store, const std::vector<int>& ids, int sort, const std::string& surnameText,
                   std::vector<TCusTreeItem>& items, std::vector<std::string>& classes,
                   const std::atomic<bool>* stop) {
  items.clear();
  classes.clear();
  TreeItemMaker maker(store, sort, surnameText);
  if (!store.OpenDb()) return false;
  const bool reading = store.BeginReadTransaction();
  auto close = [&] {
    if (reading) store.CommitTransaction();
    store.CloseDb();
  };
  items.reserve(ids.size());
  TRecordData rec;
  for (int id : ids) {
    if (stop && stop->load(std::memory_order_relaxed)) {
      close();
      items.clear();
      return false;
    }
    store.ErrorText.clear();
    if (!store.GetFieldsNoOpen(id, kTreeColumns, rec)) {
      if (store.ErrorText.empty()) continue;  // no case of that id
      // The store cannot be read now (another program holds it): a tree
      // of the cases read so far would look as if the others were gone.
      const std::string why = recordsql::WithReason(kUnreadable, store.ErrorText);
      close();
      items.clear();
      store.ErrorText = why;
      return false;
    }
    maker.Add(id, rec, items);
  }
  close();
  maker.Finish(items, classes);
  return true;
}

bool ReadAllTreeItems(MRecordBase& store, int lastId, int sort, const std::string& surnameText,
                      std::vector<TCusTreeItem>& items, std::vector<std::string>& classes,
                      const std::atomic<bool>* stop) {
  items.clear();
  classes.clear();
  TreeItemMaker maker(store, sort, surnameText);
  if (!store.OpenDb()) return false;
  const bool reading = store.BeginReadTransaction();
  bool stopped = false;
  store.ErrorText.clear();
  const bool ok = store.ScanCasesNoOpen(
      kTreeColumns, "id <= ?1", [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, lastId); },
      [&](int id, const TRecordData& rec) {
        if (stop && stop->load(std::memory_order_relaxed)) return !(stopped = true);
        maker.Add(id, rec, items);
        return true;
      },
      true);
  if (reading) store.CommitTransaction();
  store.CloseDb();
  if (!ok || stopped) {
    items.clear();
    if (!stopped) store.ErrorText = recordsql::WithReason(kUnreadable, store.ErrorText);
    return false;
  }
  maker.Finish(items, classes);
  return true;
}
