#include "cases/casesearch.h"

#include <cstdio>

#include "cases/recordbase.h"
#include "common/names.h"

namespace {

bool ParseYear(const std::string& text, int& v) {
  size_t b = text.find_first_not_of(" \t");
  if (b == std::string::npos) return false;
  size_t e = text.find_last_not_of(" \t");
  std::string t = text.substr(b, e - b + 1);
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i >= t.size() || t.size() - i > 6) return false;
  int x = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    x = x * 10 + (t[i] - '0');
  }
  v = t[0] == '-' ? -x : x;
  return true;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void ClearCaseSearchCond(TCaseSearchCond& c) { c = TCaseSearchCond{}; }

TYearRangeCheck ReadSearchYears(const std::string& from, const std::string& to, TCaseSearchCond& cond) {
  auto blank = [](const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; };
  if (blank(from) && blank(to)) {
    cond.yearOn = 0;
    return TYearRangeCheck::Ok;
  }
  cond.yearOn = 1;
  int a = -1000, b = -1000;
  if (!ParseYear(from, a)) a = -1000;
  if (!ParseYear(to, b)) b = -1000;
  auto valid = [](int y) { return y >= -850 && y <= 2100 && y != 0; };
  if (!valid(a) || !valid(b)) return TYearRangeCheck::OutOfRange;
  if (b < a) return TYearRangeCheck::Reversed;
  cond.yearFrom = static_cast<int16_t>(a < 0 ? a + 1 : a);
  cond.yearTo = static_cast<int16_t>(b < 0 ? b + 1 : b);
  return TYearRangeCheck::Ok;
}

bool TextContains(const std::string& text, const std::string& part) {
  // UTF-8 is self-synchronising: a whole-character part can only be found
  // at a character boundary.
  return text.find(part) != std::string::npos;
}

bool TextEqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

namespace {

bool Match(uint8_t mode, const std::string& text, const std::string& criterion) {
  switch (mode) {
    case kCaseMatchContains: return TextContains(text, criterion);
    case kCaseMatchEquals: return TextEqualsNoCase(text, criterion);
    default: return true;
  }
}

}  // namespace

bool CaseMatches(const TCaseSearchCond& c, const TRecordData& r) {
  if (!Match(c.nameMode, r.name.Str(), c.name)) return false;
  if (!Match(c.classMode, r.className, c.className)) return false;
  if (c.remarkOn && !TextContains(r.remarkText, c.remark)) return false;
  if (c.yearOn && (r.year < c.yearFrom || r.year > c.yearTo)) return false;
  if (c.province != -1 && r.province != c.province) return false;
  return true;
}

const char* HourBranch(int h) {
  if (h < 0 || h > 23) return "";
  return art::ZhiNames[((h % 2 ? (h + 1) % 24 : h) / 2 + 1) % 12];
}

bool TextsHoldKeywords(const std::array<std::string, 8>& texts, const std::vector<std::string>& keywords) {
  std::vector<const std::string*> left;
  left.reserve(keywords.size());
  for (const std::string& k : keywords) left.push_back(&k);
  for (const std::string& t : texts) {
    if (left.empty()) break;
    for (size_t i = 0; i < left.size(); ++i) {
      if (TextContains(t, *left[i])) {
        left.erase(left.begin() + static_cast<long>(i));
        break;
      }
    }
  }
  return left.empty();
}

std::array<std::string, 8> MRecordBase::RecordToTexts(const TRecordData& r) {
  auto num = [](int v, const char* unit) { return std::to_string(v) + unit; };
  return {r.name.Str(),           r.place.Str(),         r.className,
          num(r.year, "年"),       num(r.month, "月"),     num(r.day, "日"),
          std::string(HourBranch(r.hour)) + "时", r.remarkText};
}

bool MRecordBase::SearchRecords(const TCaseSearchCond& cond, std::vector<int>& ids) {
  ids.clear();
  if (!OpenDb()) return false;
  const bool reading = BeginReadTransaction();
  std::vector<int> stored;
  bool ok = ReadCaseIds(stored);
  TRecordData rec;
  for (int id : stored)
    if (GetRecordNoOpen(id, rec) && CaseMatches(cond, rec)) ids.push_back(id);
  if (reading) CommitTransaction();
  CloseDb();
  return ok;
}

bool MRecordBase::FindText(const std::vector<std::string>& keywords, std::vector<int>& ids) {
  ids.clear();
  if (!OpenDb()) return false;
  const bool reading = BeginReadTransaction();
  std::vector<int> stored;
  bool ok = ReadCaseIds(stored);
  TRecordData rec;
  for (int id : stored)
    if (GetRecordNoOpen(id, rec) && TextsHoldKeywords(RecordToTexts(rec), keywords)) ids.push_back(id);
  if (reading) CommitTransaction();
  CloseDb();
  return ok;
}
