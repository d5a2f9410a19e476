#pragma once
// MExplainFilter: collects the sentences of one matter reading in three
// lists (neutral, good, bad), drops the kinds the user switched off in
// [set] of dat/set.ini, marks each kept sentence and joins the lists.
#include <string>
#include <string_view>
#include <vector>

#include "common/records.h"

class MExplainFilter {
 public:
  MExplainFilter();

  // Copies the cast settings (only bPreSymbol and the three bExplain*
  // switches are read) and sets the separator to "\r\n".
  void Init(const TPanSetting& setting);
  void SetSeparator(std::string_view separator);
  // Empties the three lists: the first step of every reading.
  void Clear();

  // Each keeps the sentence, as "　" + mark (when bPreSymbol) + sentence,
  // only when its kind's switch is on.
  void AddNeutral(std::string_view sentence);  // mark ●
  void AddGood(std::string_view sentence);     // mark ★
  void AddBad(std::string_view sentence);      // mark ☆

  // Every neutral, then every good, then every bad sentence, each followed
  // by the separator; empty when nothing was kept.
  std::string GetText() const;

 private:
  void Add(std::vector<std::string>& list, uint8_t on, const char* mark, std::string_view sentence);

  TPanSetting Setting;
  std::vector<std::string> Neutral;
  std::vector<std::string> Good;
  std::vector<std::string> Bad;
  std::string Separator;
};
