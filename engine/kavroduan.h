#pragma once
// Matter guides (分类预测): fixed texts that explain how a rotating-plate
// 时家 chart is read for seven matters. The object keeps a snapshot of the
// last cast and refuses when that chart is not a rotating-plate 时家 chart.
#include <string>

#include "common/records.h"
#include "engine/kvcustomfile.h"

class LongTexts;

class MKavroDuan {
 public:
  // Opens dat/syscus.dat of the program's folder, creating it when missing.
  MKavroDuan();
  // The same on the given file, reading the guides from texts (the built-in
  // table when null).
  explicit MKavroDuan(const std::string& sysCusPath, const LongTexts* texts = nullptr);
  virtual ~MKavroDuan();
  MKavroDuan(const MKavroDuan&) = delete;
  MKavroDuan& operator=(const MKavroDuan&) = delete;

  // Snapshot of a 时家 or manual cast.
  void SetPan(const TPaiPanInfo& info, const TPanSetting& setting, const TPanData& pan);
  // After a cast of any other family: only the family is kept.
  void SetPanShi(uint8_t family);

  // The guides in menu order; false with ErrorText (out untouched) when the
  // last chart is not a rotating-plate 时家 chart.
  bool DuanQiuCai(std::string& out);   // 经营求财
  bool DuanHunYin(std::string& out);   // 恋爱婚姻
  bool DuanJiBing(std::string& out);   // 预测疾病
  bool DuanGongZuo(std::string& out);  // 预测工作
  bool DuanKaoShi(std::string& out);   // 求学考试
  bool DuanSuSong(std::string& out);   // 官司诉讼
  bool DuanTianQi(std::string& out);   // 天时气象
  // Guide 0..6 in the order above.
  bool Duan(int matter, std::string& out);

  TPaiPanInfo PanInfo{};
  TPanSetting Setting{};
  TPanData Pan{};
  MKvCustomFile CusFile;
  std::string ErrorText;

 private:
  const LongTexts* texts_;
};
