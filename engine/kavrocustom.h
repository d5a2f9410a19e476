#pragma once
// MKavroCustom: the custom chart text. A chart input is cast as a
// rotating-plate hour chart by a casting core of its own (so the chart shown
// in the main window is never replaced) and written as a box in which every
// spirit, star, stem, door and palace is shown by its alias from a custom
// alias set (engine/kvcustomfile.h).
//
// The cast is the reduced one of the custom chart: no palace marks, and the
// 置闰 method from the older 1900-based table (clock years 1900..2050 only).
// The settings file is read at every call, as a cast does.
#include <string>

#include "engine/castcore.h"
#include "engine/kvcustomfile.h"

class MKavroCustom : public MCastCore {
 public:
  MKavroCustom();
  ~MKavroCustom() override;

  // Casts info and writes its custom chart text into text (CR LF line ends,
  // 26 lines: the set's name, the top edge and eight lines for each row of
  // palaces). False with ErrorText, text unchanged, when the input is not a
  // 时家 chart on the rotating plate or cannot be cast.
  bool MakeCustomPanText(const TPaiPanInfo& info, const TCusPanRec& set, std::string& text);

  // The text of the chart last cast, written with the set.
  std::string WriteCustomPanText(const TCusPanRec& set) const;
};
