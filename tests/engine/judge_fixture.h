#pragma once
// Hand-made charts and a string table whose texts name their own ids, for
// the judgement and reading tests.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "common/names.h"
#include "common/records.h"
#include "platform/stringtable.h"

namespace fixture {

// Stem indexes.
enum : int { Gui = 0, Jia = 1, Yi = 2, Bing = 3, Ding = 4, Wu = 5, Ji = 6, Geng = 7, Xin = 8, Ren = 9 };

// A 伏吟 chart of a 甲子 hour (every star, door and heaven stem at home) of
// 阳遁 `ju`, the centre lodged in `lodge`, spirits by grid cell as given.
// Pillars: 癸卯 year, 甲子 month, 甲子 day, 甲子 hour (2024-01-01 00:30).
inline TPanData FuYinJiaZi(int ju, int lodge, const int (&spirits)[9]) {
  TPanData pan;
  ZeroRecord(pan);
  pan.pillars[0] = 40;  // 癸卯
  pan.pillars[1] = 1;   // 甲子
  pan.pillars[2] = 1;
  pan.pillars[3] = 1;
  pan.pillars[4] = 1;
  pan.monthElement = 0;  // 子 month: 水
  pan.xunHead = 1;
  pan.yang = 1;
  pan.ju = static_cast<int16_t>(ju);
  pan.jiGong = static_cast<uint8_t>(lodge);
  pan.termYuan = -1;
  static constexpr int kOrder[9] = {Wu, Ji, Geng, Xin, Ren, Gui, Ding, Bing, Yi};
  int wuGong = 0;
  for (int i = 0; i < 9; ++i) {
    int num = (ju - 1 + i) % 9 + 1;
    TGongData& g = pan.gong[art::GongNumToGrid[num - 1]];
    g.heavenStem = g.earthStem = static_cast<uint8_t>(kOrder[i]);
    if (kOrder[i] == Wu) wuGong = num;
  }
  for (int c = 0; c < 9; ++c) {
    TGongData& g = pan.gong[c];
    g.star = g.door = g.home = static_cast<uint8_t>(art::GridToGongIdx[c]);
    g.spirit = g.earthSpirit = static_cast<uint8_t>(spirits[c]);
  }
  const int wuHome = art::GongIdxOfNum(wuGong);
  pan.zhiFuStar = static_cast<uint8_t>(wuHome);
  // With the 旬's stem in the centre the duty door is the lodging palace's.
  pan.zhiShiDoor = static_cast<uint8_t>(wuHome == 5 ? lodge : wuHome);
  pan.zhiFuGong = pan.zhiShiGong = static_cast<uint8_t>(wuGong);
  pan.fuFanYin = 1;
  return pan;
}

// Spirits of the unturned 阳遁 plate (直符 in 坎), by grid cell.
inline constexpr int kSpiritsYangHome[9] = {3, 5, 6, 2, 4, 7, 1, 0, 8};

// The manual chart 阳遁一局 at a 甲子 hour, lodged in 坤.
inline TPanData YangOneJiaZi() { return FuYinJiaZi(1, 2, kSpiritsYangHome); }

// A string table of every long text the readings use, each text naming its
// id ("〈2700〉"; GBK 8 bytes, so never taken for a blank), the state texts
// in five parts ("旺2810；相2810；…；"), overridable per id.
class TaggedTable {
 public:
  TaggedTable() {
    for (int id = 100; id <= 2259; ++id) Put(id, Tag(id));
    for (int id = 2300; id <= 2699; ++id) Put(id, Tag(id));
    for (int id = 2700; id <= 2736; ++id) Put(id, Tag(id));
    for (int id = 2800; id <= 2836; ++id) Put(id, StateText(id));
    for (int id = 2900; id <= 3113; ++id) Put(id, Tag(id));
    for (int id = 3300; id <= 3377; ++id) Put(id, Tag(id));
    for (int id = 3500; id <= 3671; ++id) Put(id, Tag(id));
  }
  static std::string Tag(int id) { return "〈" + std::to_string(id) + "〉"; }
  static std::string StateText(int id) {
    std::string n = std::to_string(id);
    return "旺" + n + "；相" + n + "；休" + n + "；囚" + n + "；死" + n + "；";
  }
  void Put(int id, std::string text) {
    texts_[id] = std::move(text);
    built_ = false;
  }
  void Erase(int id) {
    texts_.erase(id);
    built_ = false;
  }
  const StringTable& Table() {
    if (!built_) {
      entries_.clear();
      for (const auto& [id, t] : texts_)
        entries_.push_back(TextEntry{id, t.c_str(), static_cast<unsigned>(t.size())});
      table_ = StringTable(entries_);
      built_ = true;
    }
    return table_;
  }

 private:
  std::map<int, std::string> texts_;
  std::vector<TextEntry> entries_;
  StringTable table_;
  bool built_ = false;
};

}  // namespace fixture
