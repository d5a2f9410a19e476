// The whole string table of long texts: every id the program reads is there,
// with its range's opening form and inner structure; blanks are single
// blanks and stand only where a combination has no text.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "common/names.h"
#include "platform/gbk.h"
#include "platform/stringtable.h"
#include "resources/builtin_texts.h"

namespace {

using art::GanNames;
using art::MenNames;

enum class Form {
  Blank,      // exactly " "
  Prefix,     // begins with `prefix`
  Named,      // begins with `prefix`, then a name and "”" (and "：" after a stem pair)
  State,      // five parts ending in "；", beginning 旺 相 休 囚 死
  BaoJianEven,
  BaoJianOdd,
  Guide,      // first line is `prefix`
  Verse,      // first line is `prefix`, then verse lines
};

struct Expect {
  Form form;
  std::string prefix;
};

struct Range {
  const char* name;
  std::map<int, Expect> ids;
};

// Door, home and star numbering with the centre taken out.
const char* const kDoorP[8] = {"景", "休", "死", "伤", "杜", "开", "惊", "生"};
const int kHomeP[8] = {0, 1, 2, 3, 4, 6, 7, 8};  // home index of home′
const char* const kCnNum[10] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
const char* const kBranch1[12] = {"子", "丑", "寅", "卯", "辰", "巳",
                                  "午", "未", "申", "酉", "戌", "亥"};
const char* const kGuideTitles[7] = {"经营求财", "恋爱婚姻", "预测疾病", "预测工作",
                                     "求学考试", "官司诉讼", "天时气象"};

std::string Name(const char* one) { return one; }

std::vector<Range> Ranges() {
  std::vector<Range> r;
  {
    Range x{"baojian", {}};
    for (int id = 100; id <= 2259; ++id)
      x.ids[id] = {id % 2 == 0 ? Form::BaoJianEven : Form::BaoJianOdd, ""};
    r.push_back(x);
  }
  {
    Range x{"ganjia", {}};
    for (int h = 0; h < 10; ++h) {
      if (h == 1) continue;
      for (int e = 0; e < 10; ++e)
        x.ids[2300 + 10 * h + e] = {Form::Named, Name(GanNames[h]) + "加" + GanNames[e] + "为“"};
    }
    r.push_back(x);
  }
  {
    Range x{"menjia", {}};
    for (int d = 0; d < 8; ++d) {
      for (int p = 0; p < 9; ++p)
        x.ids[2400 + 20 * d + p] = p == 5 ? Expect{Form::Blank, ""}
                                          : Expect{Form::Prefix, Name(kDoorP[d]) + "加" + MenNames[p] + "："};
      for (int s = 0; s < 10; ++s)
        x.ids[2410 + 20 * d + s] = s == 1 ? Expect{Form::Blank, ""}
                                           : Expect{Form::Prefix, Name(kDoorP[d]) + "加" + GanNames[s] + "："};
    }
    r.push_back(x);
  }
  {
    Range x{"qiyi", {}};
    for (int p = 0; p < 9; ++p) {
      if (p == 5) continue;
      for (int s = 2; s <= 4; ++s)
        x.ids[2600 + 10 * p + s] = {Form::Named, Name("六") + GanNames[s] + "到" + art::GongNames[p] + "，名为“"};
    }
    r.push_back(x);
  }
  {
    Range x{"desc", {}};
    for (int d = 0; d < 9; ++d)
      x.ids[2700 + d] = d == 5 ? Expect{Form::Blank, ""}
                               : Expect{Form::Prefix, Name(MenNames[d]) + "门：属" +
                                                          art::WuXingNames[art::WuXingOfMen[d]] + "，"};
    for (int s = 0; s < 9; ++s) x.ids[2710 + s] = {Form::Prefix, Name("天") + art::XingNames[s]};
    for (int s = 0; s < 9; ++s)
      x.ids[2720 + s] = {Form::Prefix, Name(art::ShenNamesB[s]) + "：" + (s == 0 ? "禀中央土，" : "")};
    x.ids[2735] = {Form::Prefix, Name(art::ShenNamesA[5]) + "："};
    x.ids[2736] = {Form::Prefix, Name(art::ShenNamesA[6]) + "："};
    r.push_back(x);
  }
  {
    Range x{"state", {}};
    for (int s = 0; s < 9; ++s) x.ids[2800 + s] = {Form::State, ""};
    for (int d = 0; d < 9; ++d) x.ids[2810 + d] = {d == 5 ? Form::Blank : Form::State, ""};
    for (int s = 0; s < 9; ++s) x.ids[2820 + s] = {Form::State, ""};
    x.ids[2835] = x.ids[2836] = {Form::State, ""};
    r.push_back(x);
  }
  {
    Range x{"geju", {}};
    for (int i = 0; i <= 26; ++i) x.ids[2900 + i] = {Form::Prefix, ""};
    for (int i = 0; i <= 27; ++i) x.ids[3000 + i] = {Form::Prefix, ""};
    r.push_back(x);
  }
  {
    Range x{"duan", {}};
    for (int i = 0; i < 7; ++i) {
      x.ids[3100 + 2 * i] = {Form::Guide, kGuideTitles[i]};
      x.ids[3101 + 2 * i] = {Form::Prefix, ""};
    }
    r.push_back(x);
  }
  {
    Range x{"chuxing", {}};
    for (int n = 13; n <= 27; ++n) {
      bool good = n == 13 || n == 15 || n == 16 || n == 18 || n == 21 || n == 22 || n == 24 ||
                  n == 25 || n == 26;
      x.ids[3200 + n] = {Form::Verse, std::to_string(n) + "数" + (good ? "吉" : "凶")};
    }
    r.push_back(x);
  }
  {
    Range x{"menying", {}};
    for (int d = 0; d < 8; ++d)
      for (int h = 0; h < 8; ++h) {
        int p = kHomeP[h];
        const char* n = kCnNum[art::GongNumOfIdx(p)];
        x.ids[3300 + 10 * d + h] = {Form::Prefix, Name(kDoorP[d]) + "加" + MenNames[p] + "：" + n +
                                                      "里或十" + n + "里，"};
      }
    r.push_back(x);
  }
  {
    Range x{"xingying", {}};
    for (int sn = 1; sn <= 9; ++sn)
      for (int b = 1; b <= 12; ++b)
        x.ids[3479 + 20 * sn + b] = {Form::Prefix, Name("天") + art::XingNames[sn % 9] + "星值" +
                                                       kBranch1[b - 1] + "时，主"};
    r.push_back(x);
  }
  return r;
}

const std::vector<Range>& AllRanges() {
  static const std::vector<Range> r = Ranges();
  return r;
}

std::vector<std::string_view> Lines(std::string_view t) {
  std::vector<std::string_view> out;
  size_t at = 0;
  while (true) {
    size_t crlf = t.find("\r\n", at);
    out.push_back(t.substr(at, crlf == std::string_view::npos ? std::string_view::npos : crlf - at));
    if (crlf == std::string_view::npos) break;
    at = crlf + 2;
  }
  return out;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The labels appear, in order, each at the start of a line.
std::string CheckLabels(std::string_view t, const std::vector<std::string>& labels) {
  auto lines = Lines(t);
  size_t li = 0;
  for (const auto& label : labels) {
    while (li < lines.size() && !StartsWith(lines[li], label)) ++li;
    if (li == lines.size()) return "no line beginning " + label + " in order";
    ++li;
  }
  return "";
}

// Empty when the text has the expected form, else what is wrong.
std::string Check(std::string_view t, const Expect& e) {
  if (e.form == Form::Blank) return t == " " ? "" : "should be a single blank";
  if (t.find_first_not_of(" \t\r\n") == std::string_view::npos || GbkByteLength(t) <= 5)
    return "blank or too short";
  if (!IsGbkEncodable(t)) return "has a character without a GBK form";
  if (t.find_first_of(",;:?!()") != std::string_view::npos) return "has half-width punctuation";
  if (t.find('\n') != std::string_view::npos || t.find('\r') != std::string_view::npos) {
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] == '\r' && (i + 1 == t.size() || t[i + 1] != '\n')) return "lone CR";
      if (t[i] == '\n' && (i == 0 || t[i - 1] != '\r')) return "lone LF";
    }
  }
  switch (e.form) {
    case Form::Blank:
      break;
    case Form::Prefix:
      if (!StartsWith(t, e.prefix)) return "should begin " + e.prefix;
      break;
    case Form::Named: {
      if (!StartsWith(t, e.prefix)) return "should begin " + e.prefix;
      size_t close = t.find("”", e.prefix.size());
      if (close == std::string_view::npos || close == e.prefix.size()) return "no name in “ ”";
      if (e.prefix.find("加") != std::string::npos && !StartsWith(t.substr(close), "”："))
        return "name should be followed by ：";
      break;
    }
    case Form::State: {
      static const char* const kHeads[5] = {"旺", "相", "休", "囚", "死"};
      static const std::string_view kSep = "；";
      size_t at = 0;
      for (int k = 0; k < 5; ++k) {
        size_t end = t.find(kSep, at);
        if (end == std::string_view::npos) return "fewer than five parts";
        std::string_view part = t.substr(at, end - at);
        if (!StartsWith(part, kHeads[k]) || part.size() <= 3)
          return std::string("part ") + std::to_string(k + 1) + " should begin " + kHeads[k];
        at = end + kSep.size();
      }
      if (at != t.size()) return "text after the fifth part";
      break;
    }
    case Form::BaoJianEven:
      return CheckLabels(t, {"乾：", "坎：", "艮：", "震：", "巽：", "离：", "坤：", "兑：", "断曰："});
    case Form::BaoJianOdd: {
      std::string why = CheckLabels(
          t, {"兵事：", "出行：", "阳宅：", "阴宅：", "附占", "胜败：", "虚实：", "攻城：",
              "守城：", "天时：", "地理：", "人事：", "田禾：", "家宅：", "官禄：", "应试：",
              "求财：", "婚姻：", "胎产：", "疾病：", "捕获：", "失物：", "远信：", "鸦鸣：", "鹊噪："});
      if (why.empty() && (t.size() < 2 || t.substr(t.size() - 2) != "\r\n"))
        why = "should end with CR LF";
      return why;
    }
    case Form::Guide:
    case Form::Verse: {
      auto lines = Lines(t);
      if (lines[0] != e.prefix) return "first line should be " + e.prefix;
      if (lines.size() < 2 || lines[1].empty()) return "nothing after the first line";
      if (e.form == Form::Verse && lines.size() != 5) return "a verse has four lines";
      break;
    }
  }
  return "";
}

class TextRangeTest : public ::testing::TestWithParam<size_t> {};

TEST_P(TextRangeTest, EveryIdPresentWithItsForm) {
  StringTable table(BuiltinTexts());
  const Range& range = AllRanges()[GetParam()];
  int bad = 0;
  for (const auto& [id, expect] : range.ids) {
    if (!table.Has(id)) {
      ADD_FAILURE() << "id " << id << " missing";
    } else {
      std::string why = Check(table.Text(id), expect);
      if (why.empty()) continue;
      ADD_FAILURE() << "id " << id << ": " << why;
    }
    if (++bad >= 20) {
      ADD_FAILURE() << "stopping after 20 failures";
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, TextRangeTest, ::testing::Range<size_t>(0, 11),
                         [](const ::testing::TestParamInfo<size_t>& i) {
                           return std::string(AllRanges()[i.param].name);
                         });

TEST(TextsTable, RangeSizes) {
  const size_t kCounts[11] = {2160, 90, 152, 24, 29, 29, 55, 14, 15, 64, 108};
  ASSERT_EQ(AllRanges().size(), 11u);
  for (size_t i = 0; i < 11; ++i) EXPECT_EQ(AllRanges()[i].ids.size(), kCounts[i]) << AllRanges()[i].name;
}

TEST(TextsTable, NoStrayIdAmongTheLongTexts) {
  for (const TextEntry& e : BuiltinTexts()) {
    if (e.id < 100 || e.id > 3671) continue;
    bool known = false;
    for (const Range& r : AllRanges()) known = known || r.ids.count(e.id) > 0;
    EXPECT_TRUE(known) << "id " << e.id << " is not one the program reads";
  }
}

TEST(TextsTable, GuidesRunToSeveralParagraphs) {
  StringTable table(BuiltinTexts());
  for (int id = 3100; id <= 3112; id += 2) {
    std::string guide = std::string(table.Text(id)) + std::string(table.Text(id + 1));
    int paragraphs = 0;
    for (std::string_view line : Lines(guide)) paragraphs += line.empty() ? 0 : 1;
    EXPECT_GE(paragraphs, 5) << "guide " << id;
  }
}

TEST(TextsTable, StateTextsPickTheirParts) {
  // 天蓬 in a 水 month is 相: the second part.
  StringTable table(BuiltinTexts());
  std::string_view t = table.Text(2801);
  size_t a = t.find("；");
  ASSERT_NE(a, std::string_view::npos);
  EXPECT_TRUE(StartsWith(t.substr(a + 3), "相"));
}

}  // namespace
