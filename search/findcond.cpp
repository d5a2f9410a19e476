#include "search/findcond.h"

#include "common/names.h"

namespace findcond {

std::string ItemName(int group, int item) {
  if (group < 0 || group >= kGroups || item < 0 || item >= kGroupItems[group]) return {};
  switch (group) {
    case kTianShen:
    case kDiShen:
      return art::ShenNamesB[ItemSpirit(item)];
    case kXing:
    case kFu:
      if (group == kFu && item == kAnyFu) return "任意直符";
      return std::string("天") + art::XingNames[ItemStar(item)];
    case kMen:
    case kShi:
      if (group == kShi && item == kAnyShi) return "任意直使";
      return std::string(art::MenNames[ItemDoor(item)]) + "门";
    default:
      return art::GanNames[ItemStem(item)];
  }
}

const char* GroupTitle(int group) {
  static constexpr const char* kTitles[kGroups] = {"【天八神】", "【九星】", "【天仪】",
                                                   "【八门】",   "【地仪】", "【地八神】",
                                                   "【暗干】",   "【直符】", "【直使】"};
  return group >= 0 && group < kGroups ? kTitles[group] : "";
}

const char* CellName(int cell) {
  return cell >= 0 && cell < 9 ? art::GongNames[art::GridToGongIdx[cell]] : "";
}

bool InSet(const TPlaceSet& s, int value) {
  for (int i = 0; i < SetCount(s); ++i)
    if (s.entry[i] == value) return true;
  return false;
}

bool AddToSet(TPlaceSet& s, int value) {
  if (InSet(s, value) || SetCount(s) >= 9) return false;
  s.count = static_cast<uint8_t>(SetCount(s));
  s.entry[s.count++] = static_cast<uint8_t>(value);
  return true;
}

bool RemoveFromSet(TPlaceSet& s, int value) {
  const int n = SetCount(s);
  for (int i = 0; i < n; ++i) {
    if (s.entry[i] != value) continue;
    for (int j = i; j + 1 < n; ++j) s.entry[j] = s.entry[j + 1];
    s.entry[n - 1] = 0;
    s.count = static_cast<uint8_t>(n - 1);
    return true;
  }
  return false;
}

void AddSet(const TPlaceSet& source, TPlaceSet& target) {
  for (int i = 0; i < SetCount(source); ++i) AddToSet(target, source.entry[i]);
}

}  // namespace findcond

TPlaceSet* TFindDayCond::ApartSet(int group, int item) {
  using namespace findcond;
  if (group < 0 || group >= kGroups || item < 0 || item >= kGroupItems[group]) return nullptr;
  return &apartSets[kGroupFirst[group] + item];
}

const TPlaceSet* TFindDayCond::ApartSet(int group, int item) const {
  return const_cast<TFindDayCond*>(this)->ApartSet(group, item);
}

void SeedFindDayCond(TFindDayCond& cond, int method, const TDayDate& today) {
  cond.Clear();
  cond.method = static_cast<uint8_t>(method >= 0 && method <= 2 ? method : 0);
  cond.start = today;
  cond.end = TDayDate{static_cast<int16_t>(today.year + 1), today.month, 1};
}

void RefreshFindDayCond(TFindDayCond& cond, int method, float longitude, float latitude) {
  cond.method = static_cast<uint8_t>(method >= 0 && method <= 2 ? method : 0);
  cond.longitude = longitude;
  cond.latitude = latitude;
}
