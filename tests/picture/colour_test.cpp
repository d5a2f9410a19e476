// The three colour schemes of the square styles.
#include <algorithm>
#include <cstring>

#include "picture_fixture.h"

namespace {

constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kBlack = 0, kSilver = 0xC0C0C0, kGreen = 0x008000,
                   kOrange = 0x00C0FF, kBrown = 0x284FB0;

struct Arrays {
  uint32_t shen[9], xing[9], gan[10], gong[9], men[9];
};

Arrays Fill(MKavroEx& e, int scheme, bool shen, bool yang) {
  e.Setting.colourStyle = static_cast<uint8_t>(scheme);
  e.Setting.shen = shen;
  e.Pan.yang = yang;
  Arrays a{};
  e.SetPanColor(a.shen, a.xing, a.gan, a.gong, a.men);
  return a;
}

template <size_t N>
bool All(const uint32_t (&v)[N], uint32_t c) {
  return std::all_of(v, v + N, [c](uint32_t x) { return x == c; });
}

TEST_F(PictureTest, PlainScheme) {
  const Arrays a = Fill(engine, 0, true, true);
  EXPECT_TRUE(All(a.gan, kBlack));
  EXPECT_TRUE(All(a.shen, kBrown));
  EXPECT_TRUE(All(a.xing, kBlue));
  EXPECT_TRUE(All(a.gong, kSilver));
  EXPECT_TRUE(All(a.men, kGreen));
}

TEST_F(PictureTest, ElementScheme) {
  const Arrays a = Fill(engine, 1, true, true);
  // Stems 癸 甲 乙 丙 丁 戊 己 庚 辛 壬: 水 木 木 火 火 土 土 金 金 水.
  const uint32_t gan[10] = {kBlack, kGreen, kGreen, kRed, kRed, kOrange, kOrange, kSilver, kSilver, kBlack};
  EXPECT_EQ(std::memcmp(a.gan, gan, sizeof gan), 0);
  // Stars, doors and palaces by home index: 火 水 土 木 木 土 金 金 土.
  const uint32_t homes[9] = {kRed, kBlack, kOrange, kGreen, kGreen, kOrange, kSilver, kSilver, kOrange};
  EXPECT_EQ(std::memcmp(a.xing, homes, sizeof homes), 0);
  EXPECT_EQ(std::memcmp(a.men, homes, sizeof homes), 0);
  EXPECT_EQ(std::memcmp(a.gong, homes, sizeof homes), 0);
  // 勾陈 土 and 朱雀 火 on a 阳遁 chart with shen on ...
  EXPECT_EQ(a.shen[5], kOrange);
  EXPECT_EQ(a.shen[6], kRed);
  // ... 白虎 金 and 玄武 水 otherwise.
  for (auto [shen, yang] : {std::pair{true, false}, std::pair{false, true}}) {
    const Arrays b = Fill(engine, 1, shen, yang);
    EXPECT_EQ(b.shen[5], kSilver);
    EXPECT_EQ(b.shen[6], kBlack);
  }
  const uint32_t spirits[9] = {kOrange, kRed, kSilver, kGreen, kOrange, kSilver, kBlack, kOrange, kSilver};
  EXPECT_EQ(std::memcmp(Fill(engine, 1, false, false).shen, spirits, sizeof spirits), 0);
}

TEST_F(PictureTest, GoodAndBadScheme) {
  const Arrays a = Fill(engine, 2, false, true);
  const uint32_t gan[10] = {kBlack, kBlack, kRed, kRed, kRed, kBlack, kBlack, kBlack, kBlack, kBlack};
  const uint32_t shen[9] = {kRed, kBlack, kRed, kRed, kBlack, kBlack, kBlack, kRed, kRed};
  const uint32_t xing[9] = {kBlue, kBlack, kBlack, kRed, kRed, kRed, kRed, kBlack, kRed};
  const uint32_t men[9] = {kBlue, kRed, kBlack, kBlack, kBlue, kBlack, kRed, kBlack, kRed};
  EXPECT_EQ(std::memcmp(a.gan, gan, sizeof gan), 0);
  EXPECT_EQ(std::memcmp(a.shen, shen, sizeof shen), 0);
  EXPECT_EQ(std::memcmp(a.xing, xing, sizeof xing), 0);
  EXPECT_EQ(std::memcmp(a.men, men, sizeof men), 0);
  EXPECT_TRUE(All(a.gong, kSilver));
}

TEST_F(PictureTest, UnknownSchemeLeavesTheArrays) {
  Arrays a{};
  std::fill(a.shen, a.shen + 9, 7u);
  engine.Setting.colourStyle = 3;
  engine.SetPanColor(a.shen, a.xing, a.gan, a.gong, a.men);
  EXPECT_TRUE(All(a.shen, 7u));
}

TEST_F(PictureTest, ColourBoxCyclesAndRecoloursAtOnce) {
  Cast();
  const Arrays start = Fill(engine, engine.Setting.colourStyle, engine.Setting.shen, engine.Pan.yang);
  const MKavroEx::TRect box = engine.ColourRect;
  const int x = (box.left + box.right) / 2, y = (box.top + box.bottom) / 2;
  for (int scheme : {1, 2, 0}) {
    ASSERT_EQ(engine.ClickPan(x, y), 203);
    EXPECT_EQ(engine.Setting.colourStyle, scheme);
    const Arrays now = Fill(engine, scheme, engine.Setting.shen, engine.Pan.yang);
    EXPECT_EQ(std::memcmp(engine.XingColor, now.xing, sizeof now.xing), 0) << scheme;
    EXPECT_EQ(std::memcmp(engine.GongColor, now.gong, sizeof now.gong), 0) << scheme;
  }
  EXPECT_EQ(std::memcmp(engine.ShenColor, start.shen, sizeof start.shen), 0);
  EXPECT_EQ(std::memcmp(engine.GanColor, start.gan, sizeof start.gan), 0);
}

}  // namespace
