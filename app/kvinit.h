#pragma once
// The main window's settings file dat/kvinit.ini: window position and
// sizes, skin, input-panel choices, chart-text font and background, case
// tree view and order. Read once at start, written back at close (the skin
// keys when a skin is picked). Every key is declared once here with its
// section, default and range; a value outside its range is replaced before
// anything uses it.
#include <cstdint>
#include <string>

class IniFile;

struct TKvInit {
  // [window], written by the skin menu only.
  bool skined = false;
  std::string skinname = "Mx1";
  // [winpos]: position and client size of the window (pixels), its state
  // (0 normal, 1 minimised, 2 maximised) and the panel sizes (pixels).
  int left = 10;
  int top = 10;
  int width = 400;
  int height = 400;
  // False when the file gives no client size (no width or no height in
  // [winpos], as at a first start): the window then takes the size its
  // layout needs, within the screen, centred; every other key keeps its
  // default as ever.
  bool sized = false;
  int state = 0;
  int treewid = 180;  // case tree, at least 30
  int selhei = 80;    // lower left panel (MeoInfo and the matter buttons), at least 50
  // False when the file gives no selhei: the window then gives the lower
  // left panel room for kReadingLines lines of the reading at its font.
  bool selheiKept = false;
  // Left panel (the chart tabs and the remark), at least 50. The window
  // gives this panel whatever the tree column and the input panel leave, so
  // nothing reads the value; it is kept as the file has it and written back
  // unchanged.
  int leftwid = 100;
  int pinghei = 80;   // remark editor, at least 20
  // [panSet]: rows of the chart-number method (拆补 置闰 茅山) and plate
  // (转盘 飞宫) lists.
  int iJu = 0;
  int iZhuanFei = 0;
  // [minggao]: chart text font, size (points) and background (0x00BBGGRR);
  // province and city rows of the input panel. Without the key the place is
  // 未知地 (the last row, 120 E 30 N); a stored row past the list is 0.
  std::string fname = "宋体";
  int fsize = 12;
  uint32_t bcolor = 0xC0CCD0;
  int sheng = 34;
  int shi = 0;  // checked against the city list when it is applied
  // [set]: chart family row (0..6; the list's last row is 手工定局).
  int panshi = 1;
  // [tree]: 0 by class, 1 as a list; order 0 none, 1 time descending,
  // 2 time ascending, 3 surname a-z, 4 surname z-a.
  int showStyle = 1;
  int sort = 0;

  static constexpr int kMinTreeWidth = 30;
  static constexpr int kMinSelHeight = 50;
  static constexpr int kReadingLines = 8;
  static constexpr int kMinLeftWidth = 50;
  static constexpr int kMinPingHeight = 20;
  static constexpr int kMaxPanel = 10000;   // pixels
  static constexpr int kMinClient = 100;    // pixels
  static constexpr int kMaxClient = 16000;  // pixels
  static constexpr int kMaxPosition = 32000;
  static constexpr int kFamilyRows = 7;
  static constexpr int kProvinceRows = 35;
  static constexpr int kMinFontSize = 5;   // points
  static constexpr int kMaxFontSize = 72;  // points

  // Reads every key (a missing file or key gives its default), then Clamp.
  void Read(const IniFile& ini);
  // Brings every value into its range: sizes up to their minimum and down to
  // kMaxPanel, the client size into kMinClient..kMaxClient, the position into
  // ±kMaxPosition, panshi modulo 7 (never negative), rows and modes outside
  // their lists to their default, a font size into 5..72, an empty font name
  // or a font or skin name without a GBK form to its default, a colour to
  // its 24 bits.
  void Clamp();
  // Writes the keys the window keeps at close, in the file's usual order;
  // position and client size only when normalState. A font name without a
  // GBK form is written as "宋体". Every key is tried; false (with the file's
  // error text of the first failure) when any of them could not be written.
  bool Write(IniFile& ini, bool normalState, std::string& error) const;
};
