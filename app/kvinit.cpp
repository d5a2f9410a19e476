#include "app/kvinit.h"

#include <algorithm>

#include "platform/gbk.h"
#include "platform/inifile.h"

namespace {

int InRange(int v, int lo, int hi, int def) { return v < lo || v > hi ? def : v; }

}  // namespace

void TKvInit::Read(const IniFile& ini) {
  const TKvInit d;
  skined = ini.ReadBool("window", "skined", d.skined);
  skinname = ini.ReadString("window", "skinname", d.skinname);
  left = ini.ReadInteger("winpos", "left", d.left);
  top = ini.ReadInteger("winpos", "top", d.top);
  width = ini.ReadInteger("winpos", "width", d.width);
  height = ini.ReadInteger("winpos", "height", d.height);
  sized = ini.ValueExists("winpos", "width") && ini.ValueExists("winpos", "height");
  state = ini.ReadInteger("winpos", "state", d.state);
  treewid = ini.ReadInteger("winpos", "treewid", d.treewid);
  selhei = ini.ReadInteger("winpos", "selhei", d.selhei);
  selheiKept = ini.ValueExists("winpos", "selhei");
  leftwid = ini.ReadInteger("winpos", "leftwid", d.leftwid);
  pinghei = ini.ReadInteger("winpos", "pinghei", d.pinghei);
  iJu = ini.ReadInteger("panSet", "iJu", d.iJu);
  iZhuanFei = ini.ReadInteger("panSet", "iZhuanFei", d.iZhuanFei);
  fname = ini.ReadString("minggao", "fname", d.fname);
  fsize = ini.ReadInteger("minggao", "fsize", d.fsize);
  bcolor = static_cast<uint32_t>(ini.ReadInteger("minggao", "bcolor", static_cast<int>(d.bcolor)));
  sheng = ini.ReadInteger("minggao", "sheng", d.sheng);
  shi = ini.ReadInteger("minggao", "shi", d.shi);
  panshi = ini.ReadInteger("set", "panshi", d.panshi);
  showStyle = ini.ReadInteger("tree", "showStyle", d.showStyle);
  sort = ini.ReadInteger("tree", "sort", d.sort);
  Clamp();
}

void TKvInit::Clamp() {
  const TKvInit d;
  // The file is GBK: a name it cannot hold (a stray byte in the file reads
  // as U+FFFD) would stop every later write, so it falls back to its default.
  if (skinname.empty() || !IsGbkEncodable(skinname)) skinname = d.skinname;
  left = std::clamp(left, -kMaxPosition, kMaxPosition);
  top = std::clamp(top, -kMaxPosition, kMaxPosition);
  width = std::clamp(width, kMinClient, kMaxClient);
  height = std::clamp(height, kMinClient, kMaxClient);
  state = InRange(state, 0, 2, d.state);
  treewid = std::clamp(treewid, kMinTreeWidth, kMaxPanel);
  selhei = std::clamp(selhei, kMinSelHeight, kMaxPanel);
  leftwid = std::clamp(leftwid, kMinLeftWidth, kMaxPanel);
  pinghei = std::clamp(pinghei, kMinPingHeight, kMaxPanel);
  iJu = InRange(iJu, 0, 2, d.iJu);
  iZhuanFei = InRange(iZhuanFei, 0, 1, d.iZhuanFei);
  if (fname.empty() || !IsGbkEncodable(fname)) fname = d.fname;
  fsize = std::clamp(fsize, kMinFontSize, kMaxFontSize);
  bcolor &= 0xFFFFFF;
  sheng = InRange(sheng, 0, kProvinceRows - 1, 0);
  if (shi < 0) shi = 0;
  panshi = ((panshi % kFamilyRows) + kFamilyRows) % kFamilyRows;
  showStyle = InRange(showStyle, 0, 1, d.showStyle);
  sort = InRange(sort, 0, 4, d.sort);
}

bool TKvInit::Write(IniFile& ini, bool normalState, std::string& error) const {
  // Every key is tried even after one has failed, so that one bad key does
  // not cost the others; the first failure is the one reported.
  const TKvInit d;
  bool ok = true;
  auto fail = [&] {
    if (ok) error = ini.LastError();
    ok = false;
  };
  auto num = [&](const char* sec, const char* key, int v) {
    if (!ini.WriteInteger(sec, key, v)) fail();
  };
  auto str = [&](const char* sec, const char* key, const std::string& v, const std::string& def) {
    if (!ini.WriteString(sec, key, IsGbkEncodable(v) ? v : def)) fail();
  };
  if (normalState) {
    num("winpos", "left", left);
    num("winpos", "top", top);
    num("winpos", "width", width);
    num("winpos", "height", height);
  }
  num("winpos", "state", state);
  str("minggao", "fname", fname, d.fname);
  num("minggao", "fsize", fsize);
  num("minggao", "bcolor", static_cast<int>(bcolor));
  num("winpos", "leftwid", leftwid);
  num("winpos", "treewid", treewid);
  num("winpos", "selhei", selhei);
  num("winpos", "pinghei", pinghei);
  num("set", "panshi", panshi);
  num("minggao", "sheng", sheng);
  num("minggao", "shi", shi);
  num("panSet", "iJu", iJu);
  num("panSet", "iZhuanFei", iZhuanFei);
  num("tree", "showStyle", showStyle);
  num("tree", "sort", sort);
  return ok;
}
