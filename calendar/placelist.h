#pragma once
// The place list dat/dili.ini: one section per province (named as in
// art::ProvinceNames, the first 34 entries; 未知地 has none), one key per
// place in the order the list is shown, and the value
//   "<lon deg>:<lon min>*<lat deg>:<lat min>"
// in whole degrees and minutes, east and north positive ("120:0*30:0").
// A reader takes degrees + minutes / 60 for each half, minutes adding to
// the signed degrees. The file is GBK with CR LF line ends (IniFile).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/inifile.h"

// One place's position in degrees and minutes.
struct TPlaceCoord {
  int lonDeg = 120;  // degrees east, -179..179
  int lonMin = 0;    // 0..59
  int latDeg = 30;   // degrees north, -89..89
  int latMin = 0;    // 0..59

  // Decimal degrees: degrees + minutes / 60.
  double Longitude() const { return lonDeg + lonMin / 60.0; }
  double Latitude() const { return latDeg + latMin / 60.0; }
  bool operator==(const TPlaceCoord&) const = default;
};

// The value a missing or malformed entry reads as.
inline constexpr const char* kDefaultPlaceValue = "120:0*30:0";
// The longest place name, in characters.
inline constexpr size_t kPlaceNameMaxChars = 10;
// Provinces with a section: 0..33.
inline constexpr int kPlaceProvinceCount = 34;

// Range check of the four fields, in the editor's order.
enum class PlaceCoordCheck { Ok, BadLongitude, BadLatitude };
PlaceCoordCheck CheckPlaceCoord(const TPlaceCoord& c);
// The editor's reading of a typed field: a whole decimal number with
// optional blanks and sign, or `fallback` when the text is not one (the
// editor uses -300 for degrees and -1 for minutes, so the range check
// refuses the field).
int ParseCoordField(std::string_view text, int fallback);

// Parses a value. A value that is not four whole numbers in the form above,
// or whose numbers lie outside the ranges CheckPlaceCoord accepts, leaves
// c at the default (120:0*30:0) and returns false.
bool ParsePlaceValue(std::string_view value, TPlaceCoord& c);
// "%d:%d*%d:%d".
std::string FormatPlaceValue(const TPlaceCoord& c);

// Why a place name cannot be stored, or "" when it can: it must be non-empty
// after trimming blanks, hold at most 10 characters, have a GBK form, and
// hold none of "=", "[" or ";" (they would split the line into another key,
// or start a section or a comment) and no control character (a line break
// would end the line).
std::string PlaceNameProblem(std::string_view name);

// The place list of one file, read through IniFile; every change is written
// at once.
class MPlaceList {
 public:
  explicit MPlaceList(std::string path);

  const std::string& FileName() const { return ini_.FileName(); }
  // Reads the file again.
  void Reload() { ini_.Reload(); }

  // Section name of a province (0..33), "" outside.
  static std::string ProvinceSection(int province);

  // Place names of a province in file order (empty for 34 and beyond).
  std::vector<std::string> Places(int province) const;
  // Names and positions of a province in file order; malformed values read
  // as the default.
  std::vector<std::pair<std::string, TPlaceCoord>> PlaceCoords(int province) const;
  bool Has(int province, std::string_view place) const;
  // The position of a place; the default when missing or malformed.
  TPlaceCoord Coord(int province, std::string_view place) const;

  // Writes (adds or replaces) a place. False, with ErrorText, for a province
  // without a section, a name PlaceNameProblem refuses, coordinates out of
  // range or a file that cannot be written; the file is then unchanged.
  bool Write(int province, std::string_view place, const TPlaceCoord& c);
  // Deletes a place; false with ErrorText when the file cannot be written.
  bool Delete(int province, std::string_view place);

  const std::string& ErrorText() const { return error_; }

 private:
  IniFile ini_;
  std::string error_;
};
