#include "engine/longtext.h"

#include "common/names.h"
#include "platform/gbk.h"
#include "resources/builtin_texts.h"

namespace longtext {

int BaoJianId(int dayPillar, int hourPillar, int yang, int ju) {
  if (ju < 1 || ju > 9) return -1;
  // Day-stem groups 甲己 1, 乙庚 2, 丙辛 3, 丁壬 4, 戊癸 5.
  int s = art::StemOf(dayPillar);
  int group = s > 4 ? s - 5 : s;
  if (group == 0) group = 5;
  int branch = BranchNumber(art::BranchOf(hourPillar));
  int k = ((group - 1) * 12 + (branch - 1)) * 18 + (yang ? 9 : 0) + (ju - 1);
  return kBaoJianFirst + 2 * k;
}

}  // namespace longtext

const LongTexts& LongTexts::Builtin() {
  static const StringTable table(BuiltinTexts());
  static const LongTexts texts(table);
  return texts;
}

std::string_view LongTexts::Text(int id) const { return id < 0 ? std::string_view() : table_.Text(id); }

std::string LongTexts::StatePart(int id, int k) const { return StatePiece(Text(id), k); }

std::string_view LongTexts::Optional(int id, size_t maxAbsentBytes) const {
  std::string_view t = Text(id);
  return GbkByteLength(t) > maxAbsentBytes ? t : std::string_view();
}

std::string StatePiece(std::string_view text, int k) {
  static constexpr std::string_view kSep = "；";
  if (k < 1) return std::string();
  size_t from = 0;
  for (int i = 1; i < k; ++i) {
    size_t at = text.find(kSep, from);
    if (at == std::string_view::npos) return std::string();
    from = at + kSep.size();
  }
  size_t end = text.find(kSep, from);
  return std::string(text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}
