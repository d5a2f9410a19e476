#include "engine/kavroduan.h"

#include "common/appdir.h"
#include "engine/longtext.h"

MKavroDuan::MKavroDuan() : MKavroDuan(ProgramDir() + "dat/syscus.dat") {}

MKavroDuan::MKavroDuan(const std::string& sysCusPath, const LongTexts* texts)
    : texts_(texts ? texts : &LongTexts::Builtin()) {
  CusFile.OpenFile(sysCusPath);
}

MKavroDuan::~MKavroDuan() = default;

void MKavroDuan::SetPan(const TPaiPanInfo& info, const TPanSetting& setting, const TPanData& pan) {
  PanInfo = info;
  Setting = setting;
  Pan = pan;
}

void MKavroDuan::SetPanShi(uint8_t family) { PanInfo.family = family; }

bool MKavroDuan::Duan(int matter, std::string& out) {
  if (PanInfo.family != kFamilyShi || Setting.zhuanFei != kPlateZhuan) {
    ErrorText = "目前只能预测时家转盘奇门，请选择时家奇门盘式!";
    return false;
  }
  if (matter < 0 || matter > 6) return false;
  const int id = longtext::MatterGuideId(matter);
  out = std::string(texts_->Text(id)) + std::string(texts_->Text(id + 1));
  return true;
}

bool MKavroDuan::DuanQiuCai(std::string& out) { return Duan(0, out); }
bool MKavroDuan::DuanHunYin(std::string& out) { return Duan(1, out); }
bool MKavroDuan::DuanJiBing(std::string& out) { return Duan(2, out); }
bool MKavroDuan::DuanGongZuo(std::string& out) { return Duan(3, out); }
bool MKavroDuan::DuanKaoShi(std::string& out) { return Duan(4, out); }
bool MKavroDuan::DuanSuSong(std::string& out) { return Duan(5, out); }
bool MKavroDuan::DuanTianQi(std::string& out) { return Duan(6, out); }
