#include "cases/casesearch.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>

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

namespace {

// The conditions the searches hand to SQLite. They only narrow the rows
// read: every case that can match passes them, and the tests above decide
// on the fields as the store reads them (a damaged text, an empty class or
// remark with its default, a year that is no number).
class SqlFilter {
 public:
  explicit SqlFilter(MRecordBase& store) : store_(store) {}

  // A parameter for the text, as bytes.
  std::string Param(const std::string& text) {
    texts_.push_back(text);
    ints_.push_back(0);
    blob_.push_back(true);
    return "?" + std::to_string(texts_.size());
  }
  std::string Param(int v) {
    texts_.emplace_back();
    ints_.push_back(v);
    blob_.push_back(false);
    return "?" + std::to_string(texts_.size());
  }
  void And(const std::string& cond) { where_ += (where_.empty() ? "" : " AND ") + cond; }

  // The bytes of column c hold part. A text, a blob or a number reads as
  // these bytes; NULL as nothing.
  std::string Holds(int c, const std::string& part) {
    const std::string col = store_.ColumnSql(c);
    return "(typeof(" + col + ") IN ('integer', 'real') OR instr(CAST(" + col + " AS BLOB), CAST(" + Param(part) +
           " AS BLOB)) > 0)";
  }
  // The bytes of column c begin with text, ASCII letters compared without
  // case: a field that reads as text is no longer than what is stored (a
  // name keeps its first ten characters, and ends at a NUL).
  std::string BeginsNoCase(int c, const std::string& text) {
    const std::string col = store_.ColumnSql(c);
    return "(typeof(" + col + ") IN ('integer', 'real') OR CAST(substr(CAST(" + col + " AS BLOB), 1, " +
           Param(static_cast<int>(text.size())) + ") AS TEXT) = CAST(" + Param(text) + " AS TEXT) COLLATE NOCASE)";
  }

  const std::string& Where() const { return where_; }
  void Bind(sqlite3_stmt* s) const {
    for (size_t i = 0; i < texts_.size(); ++i) {
      const int at = static_cast<int>(i + 1);
      if (blob_[i]) sqlite3_bind_blob(s, at, texts_[i].data(), static_cast<int>(texts_[i].size()), SQLITE_TRANSIENT);
      else sqlite3_bind_int(s, at, ints_[i]);
    }
  }

 private:
  MRecordBase& store_;
  std::string where_;
  std::vector<std::string> texts_;
  std::vector<int> ints_;
  std::vector<bool> blob_;
};

// A criterion the stored bytes must hold for the read text to hold it: one
// without U+FFFD, which a damaged byte reads as.
bool Narrows(const std::string& part) { return !part.empty() && part.find("\xEF\xBF\xBD") == std::string::npos; }

// What an empty class or remark reads as.
constexpr const char kReadClass[] = "临时保存";
constexpr const char kReadRemark[] = "输入自己的评语：";


}  // namespace

bool MRecordBase::SearchRecords(const TCaseSearchCond& cond, std::vector<int>& ids) {
  ids.clear();
  if (!OpenDb()) return false;
  const bool reading = BeginReadTransaction();
  SqlFilter f(*this);
  ColumnMask mask = 0;
  if (cond.nameMode == kCaseMatchContains || cond.nameMode == kCaseMatchEquals) {
    mask |= ColumnBit(1);
    if (Narrows(cond.name))
      f.And(cond.nameMode == kCaseMatchContains ? f.Holds(1, cond.name) : f.BeginsNoCase(1, cond.name));
  }
  if (cond.classMode == kCaseMatchContains || cond.classMode == kCaseMatchEquals) {
    mask |= ColumnBit(3);
    // A class that reads as the default may match through it.
    const bool viaDefault = cond.classMode == kCaseMatchContains ? TextContains(kReadClass, cond.className)
                                                                 : TextEqualsNoCase(kReadClass, cond.className);
    if (!viaDefault && Narrows(cond.className))
      f.And(cond.classMode == kCaseMatchContains ? f.Holds(3, cond.className) : f.BeginsNoCase(3, cond.className));
  }
  if (cond.remarkOn) {
    mask |= ColumnBit(16);
    if (!TextContains(kReadRemark, cond.remark) && Narrows(cond.remark)) f.And(f.Holds(16, cond.remark));
  }
  if (cond.yearOn) {
    mask |= ColumnBit(4);
    // Only a stored whole number within 16 bits reads as itself (others as 1900).
    const std::string y = ColumnSql(4);
    f.And("NOT (typeof(" + y + ") = 'integer' AND " + y + " BETWEEN -32768 AND 32767 AND " + y + " NOT BETWEEN " +
          f.Param(cond.yearFrom) + " AND " + f.Param(cond.yearTo) + ")");
  }
  if (cond.province != -1) mask |= ColumnBit(7);
  bool ok = ScanCasesNoOpen(mask, f.Where(), [&](sqlite3_stmt* s) { f.Bind(s); },
                            [&](int id, const TRecordData& rec) {
                              if (CaseMatches(cond, rec)) ids.push_back(id);
                              return true;
                            });
  if (!ok) ids.clear();
  if (reading) CommitTransaction();
  CloseDb();
  return ok;
}

namespace {

// Whether a keyword may lie in one of the texts made from numbers ("1980年",
// "3月", "5日", "子时"): it holds nothing but their digits, signs and
// characters.
bool MayBeMadeText(const std::string& k) {
  static const char* const made[] = {"年", "月", "日", "时", "子", "丑", "寅", "卯",
                                     "辰", "巳", "午", "未", "申", "酉", "戌", "亥"};
  size_t i = 0;
  while (i < k.size()) {
    if ((k[i] >= '0' && k[i] <= '9') || k[i] == '-') {
      ++i;
      continue;
    }
    bool found = false;
    for (const char* m : made) {
      const size_t n = std::strlen(m);
      if (k.compare(i, n, m) == 0) {
        i += n;
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace

bool MRecordBase::FindText(const std::vector<std::string>& keywords, std::vector<int>& ids) {
  ids.clear();
  if (!OpenDb()) return false;
  const bool reading = BeginReadTransaction();
  SqlFilter f(*this);
  // A keyword found in no text of a case's stored columns, nor in a text
  // made from its numbers or defaults, rules the case out.
  for (const std::string& k : keywords) {
    if (!Narrows(k) || MayBeMadeText(k) || TextContains(kReadClass, k) || TextContains(kReadRemark, k)) continue;
    f.And("(" + f.Holds(1, k) + " OR " + f.Holds(8, k) + " OR " + f.Holds(3, k) + " OR " + f.Holds(16, k) + ")");
  }
  const ColumnMask mask = ColumnBit(1) | ColumnBit(3) | ColumnBit(4) | ColumnBit(5) | ColumnBit(8) | ColumnBit(16);
  bool ok = ScanCasesNoOpen(mask, f.Where(), [&](sqlite3_stmt* s) { f.Bind(s); },
                            [&](int id, const TRecordData& rec) {
                              if (TextsHoldKeywords(RecordToTexts(rec), keywords)) ids.push_back(id);
                              return true;
                            });
  if (!ok) ids.clear();
  if (reading) CommitTransaction();
  CloseDb();
  return ok;
}
