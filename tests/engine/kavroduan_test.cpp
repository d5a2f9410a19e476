// Matter guides: given after rotating-plate 时家 charts only.
#include "engine/kavroduan.h"

#include <gtest/gtest.h>

#include "engine/longtext.h"
#include "judge_fixture.h"
#include "testutil.h"

namespace {

const char* const kRefusal = "目前只能预测时家转盘奇门，请选择时家奇门盘式!";

struct Snapshot {
  TPaiPanInfo info;
  TPanSetting setting;
  TPanData pan;
  Snapshot(uint8_t family, uint8_t plate) {
    ZeroRecord(info);
    ZeroRecord(setting);
    ZeroRecord(pan);
    info.family = family;
    info.zhuanFei = setting.zhuanFei = plate;
  }
};

}  // namespace

TEST(KavroDuan, MissingSysCusFileIsCreatedEmpty) {
  TempDir dir;
  const std::string path = dir.File("syscus.dat");
  MKavroDuan duan(path);
  EXPECT_TRUE(duan.CusFile.IsOpen());
  EXPECT_EQ(ReadFileBytes(path), std::string(4, '\0'));
  // Without a folder to create it in, the guides still work.
  MKavroDuan nowhere(dir.File("no-dat/syscus.dat"));
  EXPECT_FALSE(nowhere.CusFile.IsOpen());
  std::string out;
  EXPECT_TRUE(nowhere.DuanQiuCai(out));
}

TEST(KavroDuan, GuidesJoinTheirTwoTexts) {
  TempDir dir;
  fixture::TaggedTable tagged;
  LongTexts texts(tagged.Table());
  MKavroDuan duan(dir.File("syscus.dat"), &texts);
  // Zeroed snapshot before the first cast: a rotating-plate 时家 chart.
  bool (MKavroDuan::*guides[7])(std::string&) = {
      &MKavroDuan::DuanQiuCai, &MKavroDuan::DuanHunYin, &MKavroDuan::DuanJiBing, &MKavroDuan::DuanGongZuo,
      &MKavroDuan::DuanKaoShi, &MKavroDuan::DuanSuSong, &MKavroDuan::DuanTianQi};
  for (int m = 0; m < 7; ++m) {
    std::string out;
    ASSERT_TRUE((duan.*guides[m])(out)) << m;
    EXPECT_EQ(out, fixture::TaggedTable::Tag(3100 + 2 * m) + fixture::TaggedTable::Tag(3101 + 2 * m));
  }
}

TEST(KavroDuan, RefusedAfterOtherFamiliesAndTheFlyingPlate) {
  TempDir dir;
  MKavroDuan duan(dir.File("syscus.dat"));
  std::string out = "kept";

  // A manual chart is cast as 时家 on the rotating plate: given.
  Snapshot manual(kFamilyShi, kPlateZhuan);
  duan.SetPan(manual.info, manual.setting, manual.pan);
  EXPECT_TRUE(duan.DuanTianQi(out));
  EXPECT_NE(out, "kept");

  Snapshot fei(kFamilyShi, kPlateFei);
  duan.SetPan(fei.info, fei.setting, fei.pan);
  out = "kept";
  EXPECT_FALSE(duan.DuanQiuCai(out));
  EXPECT_EQ(duan.ErrorText, kRefusal);
  EXPECT_EQ(out, "kept");

  Snapshot shi(kFamilyShi, kPlateZhuan);
  duan.SetPan(shi.info, shi.setting, shi.pan);
  duan.SetPanShi(kFamilyKe);
  EXPECT_FALSE(duan.DuanKaoShi(out));
  EXPECT_EQ(out, "kept");
  duan.SetPanShi(kFamilyNian);
  EXPECT_FALSE(duan.DuanHunYin(out));
  duan.SetPanShi(kFamilyShi);
  EXPECT_TRUE(duan.DuanHunYin(out));
}
