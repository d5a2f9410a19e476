// The reference texts (御定奇门宝鉴) shipped in resources/texts are exactly
// what tools/baojiangen makes from the charts now, every pair is read from
// the chart its id stands for, and the topics differ from chart to chart.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "common/names.h"
#include "engine/longtext.h"
#include "platform/stringtable.h"
#include "resources/builtin_texts.h"
#include "testutil.h"
#include "tools/baojiangen/baojian.h"

namespace {

const std::vector<baojian::Entry>& Entries() {
  static const std::vector<baojian::Entry> e = baojian::Generate();
  return e;
}

std::vector<std::string_view> Lines(std::string_view t) {
  std::vector<std::string_view> out;
  size_t at = 0;
  while (at < t.size()) {
    size_t crlf = t.find("\r\n", at);
    if (crlf == std::string_view::npos) crlf = t.size();
    out.push_back(t.substr(at, crlf - at));
    at = crlf + 2;
  }
  return out;
}

TEST(BaoJian, ShippedFileIsWhatTheGeneratorMakes) {
  const std::string shipped = ReadFileBytes(SourceDir() + "/" + baojian::kFilePath);
  const std::string made = baojian::FileText(Entries());
  if (shipped == made) return;
  // Name the first line that differs rather than printing megabytes.
  size_t at = 0, line = 1;
  while (at < shipped.size() && at < made.size() && shipped[at] == made[at]) {
    if (shipped[at] == '\n') ++line;
    ++at;
  }
  const size_t start = made.rfind('\n', at == 0 ? 0 : at - 1);
  FAIL() << baojian::kFilePath << " differs from the generator's output at line " << line << ": "
         << made.substr(start == std::string::npos ? 0 : start + 1, 80)
         << "\nrun `ninja regen_baojian` and commit the file";
}

TEST(BaoJian, CompiledTableHoldsTheGeneratedTexts) {
  StringTable table(BuiltinTexts());
  ASSERT_EQ(Entries().size(), 2160u);
  for (const baojian::Entry& e : Entries()) ASSERT_EQ(table.Text(e.id), e.text) << "id " << e.id;
}

TEST(BaoJian, EveryPairIsReadFromTheChartOfItsId) {
  int id = longtext::kBaoJianFirst;
  for (const baojian::Entry& e : Entries()) {
    ASSERT_EQ(e.id, id++);
    ASSERT_EQ(longtext::BaoJianId(e.dayPillar, e.hourPillar, e.yang, e.ju), e.id - e.id % 2);
    // The id formula spelled out: group, hour branch, 遁, 局.
    int s = art::StemOf(e.dayPillar);
    int g = s > 5 ? s - 5 : (s == 0 ? 5 : s);
    int b = art::BranchOf(e.hourPillar) == 0 ? 12 : art::BranchOf(e.hourPillar);
    EXPECT_EQ(100 + 2 * (((g - 1) * 12 + (b - 1)) * 18 + 9 * e.yang + e.ju - 1), e.id - e.id % 2);
  }
  EXPECT_EQ(id, longtext::kBaoJianLast + 1);
  // 甲己 days, 子 hour, 阴遁一局 .. 戊癸 days, 亥 hour, 阳遁九局.
  const baojian::Entry& first = Entries().front();
  EXPECT_EQ(art::StemOf(first.dayPillar) % 5, 1);
  EXPECT_EQ(art::BranchOf(first.hourPillar), 1);
  EXPECT_EQ(first.yang, 0);
  EXPECT_EQ(first.ju, 1);
  const baojian::Entry& last = Entries().back();
  EXPECT_EQ(last.id, 2259);
  EXPECT_EQ(art::StemOf(last.dayPillar) % 5, 0);
  EXPECT_EQ(art::BranchOf(last.hourPillar), 0);
  EXPECT_EQ(last.yang, 1);
  EXPECT_EQ(last.ju, 9);
  EXPECT_NE(first.text.find("阴遁一局"), std::string::npos);
}

TEST(BaoJian, NoTwoChartsShareAnOddText) {
  std::set<std::string> odd;
  for (const baojian::Entry& e : Entries()) {
    if (e.id % 2) {
      EXPECT_TRUE(odd.insert(e.text).second) << "id " << e.id << " repeats an earlier text";
    }
  }
  EXPECT_EQ(odd.size(), 1080u);
}

// Every topic and every palace line is read from its chart: across the
// charts each takes many forms.
TEST(BaoJian, EveryParagraphVariesWithTheChart) {
  std::map<std::string, std::set<std::string_view>> forms;
  for (const baojian::Entry& e : Entries()) {
    for (std::string_view line : Lines(e.text)) {
      const size_t colon = line.find("：");
      if (colon == std::string_view::npos) {
        EXPECT_EQ(line, "附占") << "id " << e.id;
        continue;
      }
      forms[std::string(line.substr(0, colon))].insert(line.substr(colon));
    }
  }
  ASSERT_EQ(forms.size(), 8u + 1u + 24u);
  for (const auto& [label, texts] : forms) EXPECT_GE(texts.size(), 60u) << label;
}

}  // namespace
