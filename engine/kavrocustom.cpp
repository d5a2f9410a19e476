// The custom chart text: a rotating-plate hour chart with the user's own
// names for its items.
//
// Every cell of the box is ten full-width characters wide between its bars;
// an alias fills two. Each row of palaces takes four lines (spirits; stars
// and heaven stems; doors and the nine flying stars; palaces and earth
// stems), each followed by a blank line of the box but the last.
#include "engine/kavrocustom.h"

#include "common/names.h"

using art::Mod;

namespace {

constexpr int kCentre = 4;
constexpr int kStarQin = 5;  // 禽, the centre's star

// Offset of each grid cell from the centre in the Luo Shu order.
constexpr int kLuoShuOffset[9] = {8, 4, 6, 7, 0, 2, 3, 5, 1};

constexpr const char* kOnlyShiZhuan = "只有时家转盘才能显示自定义奇门盘!";

constexpr const char* kBlankCell = "│　　　　　　　　　　";
constexpr const char* kBlankLine =
    "│　　　　　　　　　　│　　　　　　　　　　│　　　　　　　　　　│\r\n";

TCastOptions CustomOptions() {
  TCastOptions o;
  o.marks = false;
  o.lunarDate = false;
  o.zhiRun1900 = true;
  return o;
}

// The aliases of a set by the numbering of the chart records.
struct TAliases {
  std::string shen[9];   // by spirit (太常, 4, has none)
  std::string star[9];   // by star
  std::string door[9];   // by door (中, 5, has none)
  std::string gong[9];   // by home index (中, 5, has none)
  std::string heaven[10];  // by stem
  std::string earth[10];
};

TAliases AliasesOf(const TCusPanRec& set, bool yangList) {
  TAliases a;
  for (int c = 0; c < 8; ++c)
    a.shen[CusShenSpirit(c)] = CusAlias(yangList ? set.yangShen[c] : set.yinShen[c]);
  for (int s = 0; s < 9; ++s) a.star[s] = CusAlias(set.stars[s]);
  for (int c = 0; c < 8; ++c) {
    a.door[CusDoorOf(c)] = CusAlias(set.doors[c]);
    a.gong[CusDoorOf(c)] = CusAlias(set.gongs[c]);
  }
  // Stem s reads column s - 2; 癸 (and 甲, which no plate holds) the last.
  for (int s = 0; s < 10; ++s) {
    const int c = s < 2 ? 8 : s - 2;
    a.heaven[s] = CusAlias(set.heavenStems[c]);
    a.earth[s] = CusAlias(set.earthStems[c]);
  }
  return a;
}

const char* Digit(int n) { return art::FullWidthDigits[Mod(n, 9)]; }

}  // namespace

MKavroCustom::MKavroCustom() : MCastCore(CustomOptions()) {}

MKavroCustom::~MKavroCustom() = default;

bool MKavroCustom::MakeCustomPanText(const TPaiPanInfo& info, const TCusPanRec& set,
                                     std::string& text) {
  ErrorText.clear();
  ReadSetting();
  // The moment first, so a date that does not exist is named as such
  // whatever the family.
  if (!CheckInput(info)) return false;
  TMoment moment{};
  if (!ConvertMoment(info, moment)) return false;
  if (info.family != kFamilyShi || info.zhuanFei != kPlateZhuan) {
    ErrorText = kOnlyShiZhuan;
    return false;
  }
  if (!Cast(info)) return false;
  text = WriteCustomPanText(set);
  return true;
}

std::string MKavroCustom::WriteCustomPanText(const TCusPanRec& set) const {
  const TAliases a = AliasesOf(set, Setting.shen && Pan.yang);
  const TGongData* g = Pan.gong;
  const TGongData& mid = g[kCentre];
  const bool jiugong = Setting.jiugong != 0;
  const int n = NineStar[3][0], d = NineStar[3][1];
  const int dayStem = art::StemOf(Pan.pillars[2]);
  const int hourStem = art::StemOf(Pan.pillars[3]);
  const std::string dayAlias = CusAlias(set.dayStem);
  const std::string hourAlias = CusAlias(set.hourStem);
  const std::string zhiFuAlias = CusAlias(set.zhiFu);
  const std::string zhiShiAlias = CusAlias(set.zhiShi);

  auto starAlias = [&](int star) -> const std::string& {
    if (set.zhiFuOn == 1 && star == Pan.zhiFuStar) return zhiFuAlias;
    return a.star[Mod(star, 9)];
  };
  // The alias of a stem on one plate, the day's and then the hour's alias
  // put in its place where the set says so (the hour wins when both match).
  auto stemAlias = [&](const std::string (&plate)[10], int stem, bool onDay,
                       bool onHour) -> const std::string& {
    const std::string* s = &plate[stem >= 0 && stem <= 9 ? stem : 0];
    if (onDay && stem == dayStem) s = &dayAlias;
    if (onHour && stem == hourStem) s = &hourAlias;
    return *s;
  };
  auto heaven = [&](int stem) -> const std::string& {
    return stemAlias(a.heaven, stem, set.dayStemOnHeaven == 1, set.hourStemOnHeaven == 1);
  };
  auto earth = [&](int stem) -> const std::string& {
    return stemAlias(a.earth, stem, set.dayStemOnEarth == 1, set.hourStemOnEarth == 1);
  };

  std::string t;
  t.reserve(4096);
  t += "★";
  t += CusName(set);
  t += "★\r\n";
  t += "┌──────────┬──────────┬──────────┐\r\n";
  for (int row = 0; row < 3; ++row) {
    // Spirits.
    for (int c = row * 3; c < row * 3 + 3; ++c) {
      if (c == kCentre) {
        t += kBlankCell;
        continue;
      }
      t += "│";
      t += a.shen[Mod(g[c].spirit, 9)];
      t += "　　　　　　　　";
    }
    t += "│\r\n";
    t += kBlankLine;
    // Stars and heaven stems; the palace that carries the lodged centre
    // shows 禽 and the centre's heaven stem beside its own.
    for (int c = row * 3; c < row * 3 + 3; ++c) {
      if (c == kCentre) {
        t += kBlankCell;
        continue;
      }
      t += "│";
      if (CarriesLodgedHeaven(c)) {
        t += starAlias(g[c].star);
        t += starAlias(kStarQin);
        t += "　";
        t += heaven(g[c].heavenStem);
        t += "┄";
        t += heaven(mid.heavenStem);
      } else {
        t += starAlias(g[c].star);
        t += "　";
        t += heaven(g[c].heavenStem);
        t += "　　　　　";
      }
    }
    t += "│\r\n";
    t += kBlankLine;
    // Doors, and the nine flying stars of the hour.
    for (int c = row * 3; c < row * 3 + 3; ++c) {
      if (c == kCentre) {
        if (jiugong) {
          t += "│　　";
          t += Digit(n);
          t += "　　　　　　　";
        } else {
          t += kBlankCell;
        }
        continue;
      }
      t += "│";
      if (set.zhiShiOn == 1 && g[c].door == Pan.zhiShiDoor)
        t += zhiShiAlias;
      else
        t += a.door[Mod(g[c].door, 9)];
      if (jiugong) {
        t += "　　";
        t += Digit(d * kLuoShuOffset[c] + n + 18);
        t += "　　　　　";
      } else {
        t += "　　　　　　　　";
      }
    }
    t += "│\r\n";
    t += kBlankLine;
    // Palaces and earth stems; the lodging palace also holds the centre's.
    for (int c = row * 3; c < row * 3 + 3; ++c) {
      if (c == kCentre) {
        t += "│　　　　　　　　　";
        t += art::GanNames[mid.heavenStem <= 10 ? mid.heavenStem : 10];
        continue;
      }
      t += "│";
      t += a.gong[art::GridToGongIdx[c]];
      t += "　";
      t += earth(g[c].earthStem);
      if (HoldsLodgedEarth(c)) {
        t += "┄";
        t += earth(mid.earthStem);
        t += "　　";
      } else {
        t += "　　　　　";
      }
    }
    t += "│\r\n";
    t += row < 2 ? "├──────────┼──────────┼──────────┤\r\n"
                 : "└──────────┴──────────┴──────────┘\r\n";
  }
  return t;
}
