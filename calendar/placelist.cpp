#include "calendar/placelist.h"

#include "common/names.h"
#include "platform/gbk.h"

namespace {

std::string_view TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// A whole decimal number, optional sign, blanks around it allowed.
bool ParseDecimal(std::string_view text, int& v) {
  std::string_view t = TrimBlanks(text);
  bool neg = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    neg = t[0] == '-';
    t.remove_prefix(1);
  }
  if (t.empty() || t.size() > 9) return false;
  int r = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    r = r * 10 + (c - '0');
  }
  v = neg ? -r : r;
  return true;
}

bool SplitPair(std::string_view half, int& deg, int& min) {
  size_t colon = half.find(':');
  if (colon == std::string_view::npos) return false;
  return ParseDecimal(half.substr(0, colon), deg) && ParseDecimal(half.substr(colon + 1), min);
}

}  // namespace

PlaceCoordCheck CheckPlaceCoord(const TPlaceCoord& c) {
  if (c.lonDeg < -179 || c.lonDeg > 179 || c.lonMin < 0 || c.lonMin > 59)
    return PlaceCoordCheck::BadLongitude;
  if (c.latDeg < -89 || c.latDeg > 89 || c.latMin < 0 || c.latMin > 59)
    return PlaceCoordCheck::BadLatitude;
  return PlaceCoordCheck::Ok;
}

int ParseCoordField(std::string_view text, int fallback) {
  int v;
  return ParseDecimal(text, v) ? v : fallback;
}

bool ParsePlaceValue(std::string_view value, TPlaceCoord& c) {
  c = TPlaceCoord{};
  size_t star = value.find('*');
  if (star == std::string_view::npos) return false;
  TPlaceCoord r;
  if (!SplitPair(value.substr(0, star), r.lonDeg, r.lonMin) ||
      !SplitPair(value.substr(star + 1), r.latDeg, r.latMin))
    return false;
  if (CheckPlaceCoord(r) != PlaceCoordCheck::Ok) return false;
  c = r;
  return true;
}

std::string FormatPlaceValue(const TPlaceCoord& c) {
  return std::to_string(c.lonDeg) + ":" + std::to_string(c.lonMin) + "*" +
         std::to_string(c.latDeg) + ":" + std::to_string(c.latMin);
}

std::string PlaceNameProblem(std::string_view name) {
  std::string_view t = TrimBlanks(name);
  if (t.empty()) return "地名不能为空";
  if (!IsValidUtf8(t) || !IsGbkEncodable(t)) return "地名含有GBK编码以外的字符";
  if (Utf8Length(t) > kPlaceNameMaxChars) return "地名最多10个字";
  if (t.find_first_of("=[;") != std::string_view::npos)
    return "地名中不能含有“=”、“[”或“;”";
  // A key of the place list is one line of its file.
  for (char c : t)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "地名中不能含有换行等控制字符";
  return "";
}

MPlaceList::MPlaceList(std::string path) : ini_(std::move(path)) {}

std::string MPlaceList::ProvinceSection(int province) {
  if (province < 0 || province >= kPlaceProvinceCount) return "";
  return art::ProvinceNames[province];
}

std::vector<std::string> MPlaceList::Places(int province) const {
  std::string s = ProvinceSection(province);
  if (s.empty()) return {};
  return ini_.ReadSection(s);
}

std::vector<std::pair<std::string, TPlaceCoord>> MPlaceList::PlaceCoords(int province) const {
  std::vector<std::pair<std::string, TPlaceCoord>> out;
  std::string s = ProvinceSection(province);
  if (s.empty()) return out;
  for (auto& [key, value] : ini_.ReadSectionValues(s)) {
    TPlaceCoord c;
    ParsePlaceValue(value, c);
    out.emplace_back(key, c);
  }
  return out;
}

bool MPlaceList::Has(int province, std::string_view place) const {
  std::string s = ProvinceSection(province);
  return !s.empty() && ini_.ValueExists(s, place);
}

TPlaceCoord MPlaceList::Coord(int province, std::string_view place) const {
  TPlaceCoord c;
  std::string s = ProvinceSection(province);
  if (!s.empty()) ParsePlaceValue(ini_.ReadString(s, place, kDefaultPlaceValue), c);
  return c;
}

bool MPlaceList::Write(int province, std::string_view place, const TPlaceCoord& c) {
  error_.clear();
  std::string s = ProvinceSection(province);
  if (s.empty()) {
    error_ = "没有这个省份";
    return false;
  }
  error_ = PlaceNameProblem(place);
  if (!error_.empty()) return false;
  if (CheckPlaceCoord(c) != PlaceCoordCheck::Ok) {
    error_ = "经纬度超出范围";
    return false;
  }
  if (!ini_.WriteString(s, TrimBlanks(place), FormatPlaceValue(c))) {
    error_ = ini_.LastError();
    return false;
  }
  return true;
}

bool MPlaceList::Delete(int province, std::string_view place) {
  error_.clear();
  std::string s = ProvinceSection(province);
  if (s.empty()) return true;
  if (!ini_.DeleteKey(s, place)) {
    error_ = ini_.LastError();
    return false;
  }
  return true;
}
