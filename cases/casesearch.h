#pragma once
// The case search: the criteria of the conditional search (条件查找) and the
// tests behind it and behind the keyword search (模糊查找). The store's loops
// over every case are MRecordBase::SearchRecords and MRecordBase::FindText.
//
// Texts are compared character by character (a match never starts inside a
// character), and for the exact tests with ASCII letters compared without
// regard to case.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cases/recorddata.h"

// Modes of the name and class tests.
enum : uint8_t {
  kCaseMatchOff = 0,       // no test
  kCaseMatchContains = 1,  // the case's text contains the criterion
  kCaseMatchEquals = 2,    // equal, ASCII letters without regard to case
};

struct TCaseSearchCond {
  std::string name;       // at most 20 GBK bytes
  std::string className;  // at most 20 GBK bytes
  std::string remark;     // at most 40 GBK bytes
  int16_t yearFrom = 0;   // astronomical years (1 BC = 0), both ends included
  int16_t yearTo = 0;
  int16_t province = -1;  // 0..34, -1 = any
  uint8_t nameMode = kCaseMatchOff;
  uint8_t classMode = kCaseMatchOff;
  uint8_t remarkOn = 0;
  uint8_t yearOn = 0;
};

// Every test off, empty texts, any province.
void ClearCaseSearchCond(TCaseSearchCond& c);

// The year range as the search dialog reads its two edits (years as
// typed: no year 0, 公元前 negative). Both empty: no year test. Otherwise
// the test is on (already when the range is refused); an edit that is empty
// or no number reads as -1000; both must lie in -850..2100 without 0, and
// the second must not be below the first.
enum class TYearRangeCheck { Ok, OutOfRange, Reversed };
TYearRangeCheck ReadSearchYears(const std::string& from, const std::string& to, TCaseSearchCond& cond);

// True when the case meets every active test of the criteria.
bool CaseMatches(const TCaseSearchCond& cond, const TRecordData& rec);

// The branch of an hour 0..23 ("子" for 23 and 0); "" outside that range.
const char* HourBranch(int hour);

// True when the texts hold every keyword, each text accounting for at most
// one (the first keyword still unmatched that it contains).
bool TextsHoldKeywords(const std::array<std::string, 8>& texts, const std::vector<std::string>& keywords);

// True when text contains part (character-wise); an empty part is in every text.
bool TextContains(const std::string& text, const std::string& part);
// Equal when ASCII letters are compared without regard to case.
bool TextEqualsNoCase(const std::string& a, const std::string& b);
