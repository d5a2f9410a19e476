#pragma once
// One case: the chart input of a question the user kept, with its identity
// in the case store, its class and its remark. Only the TPaiPanInfo part
// goes to the chart engine.
#include <array>
#include <cstdint>
#include <string>

#include "common/records.h"

struct TRecordData : TPaiPanInfo {
  int32_t id = 0;           // id in the case store; 0 = not stored yet
  std::string className;    // the class the case is filed under
  std::string remarkText;   // plain text of the remark
  std::string remarkFile;   // base name of the remark file in Kavro_f/ (no ".rtf")
  std::array<int32_t, 5> extra{-1, -1, -1, -1, -1};  // further place indexes; -1 = none

  TRecordData() { Reset(); }

  // Every TPaiPanInfo byte 0, id 0, the default class, remark and remark
  // file, every extra -1.
  void Reset() {
    ZeroRecord(static_cast<TPaiPanInfo&>(*this));
    id = 0;
    className = "临时保存";
    remarkText = "自己的评语";
    remarkFile = "n";
    extra.fill(-1);
  }

  TPaiPanInfo& Pan() { return *this; }
  const TPaiPanInfo& Pan() const { return *this; }
};
