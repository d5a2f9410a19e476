#include "analysis/explainfilter.h"

MExplainFilter::MExplainFilter() { ZeroRecord(Setting); }

void MExplainFilter::Init(const TPanSetting& setting) {
  Setting = setting;
  Separator = "\r\n";
}

void MExplainFilter::SetSeparator(std::string_view separator) { Separator = separator; }

void MExplainFilter::Clear() {
  Neutral.clear();
  Good.clear();
  Bad.clear();
}

void MExplainFilter::Add(std::vector<std::string>& list, uint8_t on, const char* mark,
                         std::string_view sentence) {
  if (!on) return;
  std::string s = "　";
  if (Setting.bPreSymbol) s += mark;
  s += sentence;
  list.push_back(std::move(s));
}

void MExplainFilter::AddNeutral(std::string_view sentence) {
  Add(Neutral, Setting.bExplainNeutral, "●", sentence);
}

void MExplainFilter::AddGood(std::string_view sentence) {
  Add(Good, Setting.bExplainGood, "★", sentence);
}

void MExplainFilter::AddBad(std::string_view sentence) {
  Add(Bad, Setting.bExplainBad, "☆", sentence);
}

std::string MExplainFilter::GetText() const {
  std::string text;
  for (const auto* list : {&Neutral, &Good, &Bad})
    for (const std::string& s : *list) {
      text += s;
      text += Separator;
    }
  return text;
}
