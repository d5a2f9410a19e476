/*
 * Searches a time range for hour charts that meet a condition, and turns a chart or a moment into
 * text. Search checks the range and stores the method and condition, then RunSteps casts one chart
 * every 120 minutes through core_. Each chart is tested by MatchStep, or by MatchSameGong when
 * some item is marked "any palace". Hits reach the list in batches and go to the hit file, and
 * Finish reports the closing message. GetResultText and ShowZhuanPan recast a listed moment with
 * the Method and cond_ of the last search, so Search should run first.
 */
#include "search/kavrosearch.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "common/appdir.h"
#include "common/names.h"
#include "engine/judge.h"
#include "engine/longtext.h"
#include "platform/fileutil.h"
#include "platform/gbk.h"
#include "platform/prompter.h"

using namespace kvcond;

namespace {

// User-facing texts: most go into ErrorText, and the rest are pieces of the closing message built
// in RunSteps.
constexpr const char* kStartRefused = "开始时间在1900－2050，请检查输入的时间是否正确！";
constexpr const char* kEndRefused = "结束时间在1900－2050，请检查输入的时间是否正确！";
constexpr const char* kEndBeforeStart = "结束时间必须大于或等于开始时间！";
constexpr const char* kChuXingRefused = "出行时间在开始时间那里输入，范围在1900－2050年。";
constexpr const char* kBusy = "正在查找，请等待这次查找结束！";
constexpr const char* kBadLine = "这一条没有可以排盘的时间！";
constexpr const char* kCancelled = "\r\n搜索被手工中断！";
constexpr const char* kDone = "查找完毕，共找到%d个奇门盘。";
constexpr const char* kFileWritten = "\r\n已经把吉课日期导出到文本文件“吉利时辰.txt”，并保存到软件目录下！";
constexpr const char* kFileNotWritten = "\r\n无法把吉课日期写入文本文件“吉利时辰.txt”！";
constexpr const char* kTooMany = "\r\n查找到的奇门盘过多，显示不完，因此只显示一部分。";
constexpr const char* kChuXingHint =
    "\r\n提示：每个数字都有它的出行方向与事物对应，要方向对碰见的事物对上才有效，吉者应吉，凶者应凶。";

// Each step covers two hours. A range of 1440 minutes gives a progress range of 1440 / 120 = 12.
constexpr int kStepMinutes = 120;
// Sentinel for "no target", outside every column and stem value the targets are compared with. It
// matches the 100 the header uses as the default of the target fields.
constexpr int kNoTarget = 100;

// Passed to core_ by the constructor, so every chart this object casts uses these options.
TCastOptions SearchOptions() {
  TCastOptions o;
  o.solarTime = false;
  o.lodgingBySetting = false;
  o.marks = false;
  o.lunarDate = false;
  o.zhiRun1900 = true;
  return o;
}

// Output longer than 255 characters is cut off; the only caller formats kDone with one count.
std::string Format(const char* fmt, int a) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, a);
  return buf;
}

// Stems outside 0..10 read entry 10 instead of indexing past the table.
std::string Gan(int stem) { return art::GanNames[stem >= 0 && stem <= 10 ? stem : 10]; }
std::string PillarName(int pillar) {
  return std::string(art::GanNames[art::StemOf(pillar)]) + art::ZhiNames[art::BranchOf(pillar)];
}

// 先天数 of a stem and of a branch.
int XianTianOfStem(int stem) { return stem == 0 ? 5 : 9 - (stem - 1) % 5; }
int XianTianOfBranch(int branch) { return branch == 0 ? 4 : 9 - (branch - 1) % 6; }

// A decimal number (optional sign) filling the whole text; false otherwise.
bool ParseDecimal(std::string_view s, int& v) {
  size_t i = 0;
  bool neg = false;
  // Only '-' negates; '+' is consumed and ignored.
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  // A text that is empty or a bare sign is refused. More than six digits is refused too, so n
  // stays at most 999999 and cannot overflow.
  if (i >= s.size() || s.size() - i > 6) return false;
  int n = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    n = n * 10 + (s[i] - '0');
  }
  v = neg ? -n : n;
  return true;
}

// Characters from..to (1-based) of a text as a number, or def.
int FieldAt(const std::string& s, size_t from, size_t to, int def) {
  // from must be at least 1. substr clamps the length at the end of the text, so a short tail
  // parses only what is there.
  if (from > s.size()) return def;
  int v = 0;
  return ParseDecimal(std::string_view(s).substr(from - 1, to - from + 1), v) ? v : def;
}

}  // namespace

// cond_ starts cleared, so the match code never reads an unset condition before the first Search.
MKavroSearch::MKavroSearch() : core_(SearchOptions()) { cond_.Clear(); }

MKavroSearch::~MKavroSearch() = default;

void MKavroSearch::SetControls(TResultList* list, TProgressSink* progress) {
  list_ = list;
  progress_ = progress;
}

void MKavroSearch::SetPump(Pump pump) { pump_ = std::move(pump); }

void MKavroSearch::SetClock(SearchClock clock) { clock_ = std::move(clock); }

void MKavroSearch::SetPrompter(Prompter* prompter) { prompter_ = prompter; }

// Only sets a flag. The loop checks it after each step, so the step in progress finishes first;
// the call reaches here through the pump.
void MKavroSearch::StopSearch() { cancel_ = true; }

void MKavroSearch::ReadSetting() {
  // SettingsFile is copied in on every read, so a change to it takes effect at the next search.
  core_.SettingsFile = SettingsFile;
  core_.ReadSetting();
}

bool MKavroSearch::CastStep(const TDateRec& moment) {
  TPaiPanInfo info;
  ZeroRecord(info);
  info.family = kFamilyShi;
  info.year = moment.Year;
  info.month = moment.Month;
  info.day = moment.Day;
  info.hour = moment.Hour;
  info.minute = moment.Minute;
  // The position is fixed. With solar time off in SearchOptions, it appears not to shift the clock
  // time.
  info.longitude = 120;
  info.latitude = 30;
  // Method 0 maps to 拆补, 1 to 置闰, and any other value to 茅山.
  info.juMethod = static_cast<uint8_t>(Method == 0 ? kJuChaiBu : Method == 1 ? kJuZhiRun : kJuMaoShan);
  info.zhuanFei = kPlateZhuan;
  // On failure the core's message is copied, so RunSteps can stop with ErrorText set.
  if (!core_.Cast(info)) {
    ErrorText = core_.ErrorText;
    return false;
  }
  return true;
}

void MKavroSearch::JudgeGong(int home, const TGongData& g, TGongScore& s) const {
  judge::JudgeOptions opt;
  opt.lodge = 2;
  // Each kind of pattern rule runs only when the condition asks for a count of that kind. An empty
  // condition then judges nothing.
  opt.goodTests = cond_[kJiCount] != 0;
  opt.badTests = cond_[kXiongCount] != 0;
  opt.baseScore = false;
  opt.kindCounts = false;
  judge::JudgeGong(core_.Pan, home, g, s, opt);
}

// ---- Search ----

bool MKavroSearch::Search(const TDateRec& start, const TDateRec& end, const TKvCond& cond, int method,
                          int plate) {
  // Guards against a second Search arriving through the pump while a search runs. A refusal here
  // leaves the running search untouched.
  if (searching_) {
    ErrorText = kBusy;
    return false;
  }
  MYiDateEx& de = core_.DateEx;
  auto valid = [&](const TDateRec& d) {
    return de.IsValidDate(d) && d.Year >= kFirstYear && d.Year <= kLastYear && d.Hour >= 0 && d.Hour <= 23 &&
           d.Minute >= 0 && d.Minute <= 59;
  };
  if (!valid(start)) {
    ErrorText = kStartRefused;
    return false;
  }
  if (!valid(end)) {
    ErrorText = kEndRefused;
    return false;
  }
  // Equal start and end are allowed. Minutes is then 0, and the do-while still casts the one step
  // at start.
  if (de.DateToJD(end) < de.DateToJD(start)) {
    ErrorText = kEndBeforeStart;
    return false;
  }

  // Method, Plate and cond_ are set only after every check, so a refused range changes no state.
  ReadSetting();
  Method = method;
  Plate = plate;
  cond_ = cond;

  // A single "any palace" mark in any group or palace cell switches the whole search to
  // MatchSameGong.
  bool anyPalace = false;
  for (const Group& g : {kShenGroup, kXingGroup, kTianYiGroup, kMenGroup, kDiYiGroup})
    for (int i = 0; i < g.columns; ++i)
      if (cond_[g.first + i] == kAnyPalace) anyPalace = true;
  if (cond_[kFuGong] == kAnyPalace || cond_[kShiGong] == kAnyPalace) anyPalace = true;
  if (anyPalace) {
    // The items marked "any palace" must share one palace: only the first
    // of each group counts; 禽 is sought as 芮, which carries it.
    auto first = [&](const Group& g) {
      for (int i = 0; i < g.columns; ++i)
        if (cond_[g.first + i] == kAnyPalace) return i;
      return kNoTarget;
    };
    targetShen_ = first(kShenGroup);
    targetMen_ = first(kMenGroup);
    targetXing_ = first(kXingGroup);
    if (targetXing_ == 5) targetXing_ = 2;
    targetTianYi_ = first(kTianYiGroup);
    // Stem and earth columns become stem values here, because MatchSameGong compares them with the
    // palace's stems directly.
    if (targetTianYi_ != kNoTarget) targetTianYi_ = ColumnStem(targetTianYi_);
    targetDiYi_ = first(kDiYiGroup);
    if (targetDiYi_ != kNoTarget) targetDiYi_ = ColumnStem(targetDiYi_);
    targetFuShi_ = kNoTarget;
    // The first duty star marked 1 becomes the one the shared palace search requires.
    for (int i = 0; i < 9; ++i)
      if (cond_[kFuShi + i] == 1) {
        targetFuShi_ = i;
        break;
      }
    targets_ = 0;
    for (int t : {targetShen_, targetXing_, targetTianYi_, targetMen_, targetDiYi_})
      if (t != kNoTarget) ++targets_;
    // needTargets_ counts every item that must share the palace. Shen and men marked plus 符宫
    // marked gives targets_ 2 and needTargets_ 3.
    needTargets_ = targets_ + (cond_[kFuGong] == kAnyPalace) + (cond_[kShiGong] == kAnyPalace);
    // One possible pass for the shared palace and one for each pattern kind asked for.
    // MatchSameGong compares passes with this total when kAll is set.
    needed_ = (needTargets_ > 1) + (cond_[kJiCount] != 0) + (cond_[kXiongCount] != 0);
    ReadSetting();
  }
  return RunSteps(start, end, anyPalace);
}

bool MKavroSearch::RunSteps(const TDateRec& start, const TDateRec& end, bool sameGong) {
  MYiDateEx& de = core_.DateEx;
  const double jd0 = de.DateToJD(start);
  // Both Julian days lie one second into their minute: the range is a whole
  // number of minutes.
  const long minutes = std::lround((de.DateToJD(end) - jd0) * 1440.0);

  // Each nonzero condition cell is one group that MatchStep can pass. With kAll set, all of them
  // must pass.
  int groups = 0;
  for (int cell : {kShenCount, kXingCount, kTianYiCount, kMenCount, kDiYiCount, kFuShiCount, kJiCount, kXiongCount,
                   kFuGong, kShiGong})
    if (cond_[cell] != 0) ++groups;

  // Reset before any step, so HitCount, StepCount and Cancelled describe this search alone.
  searching_ = true;
  cancel_ = false;
  Cancelled = false;
  HitCount = StepCount = 0;
  if (progress_) {
    progress_->SetRange(0, static_cast<int>(minutes / kStepMinutes));
    progress_->SetPosition(0);
  }
  if (list_) list_->Clear();
  std::vector<std::string> fileLines;
  // Hits not yet in the list.
  std::vector<std::string> pending;
  // Flushes pending hits to the list in one call and moves the bar to the steps cast so far.
  auto show = [&] {
    if (list_ && !pending.empty()) list_->AddLines(pending);
    pending.clear();
    if (progress_) progress_->SetPosition(StepCount);
  };
  TPumpPacer pacer(clock_);

  bool ok = true;
  long k = 0;
  do {
    // Hits found since the last flush appear before the pump, so the window repaints with them.
    if (pacer.Due()) {
      show();
      if (pump_) pump_();
    }
    ++StepCount;
    TDateRec m{};
    // Each moment is derived from jd0 instead of being added step by step, so rounding does not
    // build up. With 1440 minutes, k runs 0..11 and casts 12 steps.
    de.JDToDate(jd0 + static_cast<double>(k) * kStepMinutes / 1440.0, m);
    // A failed cast ends the search with ErrorText from CastStep. No file is written and no
    // message is shown.
    if (!CastStep(m)) {
      ok = false;
      break;
    }
    if (sameGong ? MatchSameGong() : MatchStep(groups)) {
      ++HitCount;
      // List lines pad each field to fixed columns, which GetResultText reads back. File lines are
      // unpadded, and shared palace hits are not written to the file.
      char buf[96];
      std::snprintf(buf, sizeof buf, "%d:%d-%02d-%02d %02d:%02d", HitCount, m.Year, m.Month, m.Day, m.Hour,
                    m.Minute);
      if (list_) pending.emplace_back(buf);
      if (!sameGong) {
        std::snprintf(buf, sizeof buf, "%d:%d-%d-%d %d:%d", HitCount, m.Year, m.Month, m.Day, m.Hour, m.Minute);
        fileLines.emplace_back(buf);
      }
    }
    ++k;
  } while (!cancel_ && k * kStepMinutes < minutes && HitCount < kMaxHits);
  // The final flush puts the last batch in the list and leaves the bar at StepCount.
  show();
  Cancelled = cancel_;
  searching_ = false;
  if (!ok) return false;

  bool written = true;
  // The file is written even after a cancel or at the cap. written stays true when nothing was
  // written.
  if (!fileLines.empty()) written = WriteResultFile(fileLines);
  std::string message;
  // A cancel takes priority over the cap. At the cap no count is reported.
  if (Cancelled) {
    message = kCancelled;
  } else if (HitCount < kMaxHits) {
    message = Format(kDone, HitCount);
    if (!fileLines.empty()) message += written ? kFileWritten : kFileNotWritten;
  } else {
    message = kTooMany;
  }
  Finish(message);
  return true;
}

void MKavroSearch::Finish(const std::string& message) {
  DoneText = message;
  if (prompter_) prompter_->Plain(message);
}

bool MKavroSearch::WriteResultFile(const std::vector<std::string>& lines) {
  const std::string path = ResultFile.empty() ? AppPath(kResultFileName) : ResultFile;
  std::string data;
  for (const auto& l : lines) {
    // Each line is converted to GBK and ends in CR LF.
    data += Utf8ToGbkLossy(l);
    data += "\r\n";
  }
  // A failed write leaves the previous list.
  return WriteFileAtomic(path, data);
}

void MKavroSearch::CountPatterns(bool withCentre, int& good, int& bad) const {
  good = bad = 0;
  // Neither pattern kind was asked for, so both counts stay 0 and no palace is judged.
  if (cond_[kJiCount] == 0 && cond_[kXiongCount] == 0) return;
  bool goodSeen[kGoodPatterns] = {}, badSeen[kBadPatterns] = {};
  TGongScore s;
  for (int cell = 0; cell < 9; ++cell) {
    // Grid cell 4 is the centre. MatchSameGong leaves it out, and MatchStep includes it.
    if (cell == 4 && !withCentre) continue;
    JudgeGong(art::GridToGongIdx[cell], core_.Pan.gong[cell], s);
    // The loop reads at most judge::kMaxPatterns ids, even if s.count is larger.
    for (int i = 0; i < s.count && i < judge::kMaxPatterns; ++i) {
      const int id = s.ids[i];
      // Good ids are 0..kGoodPatterns-1, and bad ids sit from kBadPatternBase on. Only ids
      // selected with a 1 count. The seen arrays count an id found in several palaces once.
      if (id >= 0 && id < kGoodPatterns) {
        if (cond_[kJiGe + id] == 1 && !goodSeen[id]) {
          goodSeen[id] = true;
          ++good;
        }
      } else if (id >= art::kBadPatternBase && id < art::kBadPatternBase + kBadPatterns) {
        const int j = id - art::kBadPatternBase;
        if (cond_[kXiongGe + j] == 1 && !badSeen[j]) {
          badSeen[j] = true;
          ++bad;
        }
      }
    }
  }
}

int MKavroSearch::PatternPasses(int good, int bad) const {
  int passes = 0;
  // The good test passes when a chosen good pattern appears. With kJiAll set, the number found
  // must also equal kJiCount.
  if (good > 0 && (cond_[kJiAll] == 0 || good == cond_[kJiCount])) ++passes;
  const int badCount = cond_[kXiongCount];
  // With kXiongAll set, no chosen bad pattern may appear. Otherwise fewer than kXiongCount must
  // appear, so count 3 with 2 found passes.
  if (badCount > 0 && (cond_[kXiongAll] != 0 ? bad == 0 : bad < badCount)) ++passes;
  return passes;
}

bool MKavroSearch::MatchStep(int groups) {
  // An empty condition makes every step a hit.
  if (groups == 0) return true;
  const TPanData& pan = core_.Pan;
  int shen = 0, xing = 0, tianYi = 0, men = 0, diYi = 0;
  for (int cell = 0; cell < 9; ++cell) {
    const TGongData& g = pan.gong[cell];
    // Condition cells hold a palace number for each column. A column matches when its item stands
    // in the palace with that number.
    const int P = art::GridToGongNum[cell];
    // Spirits and doors have no place in the centre; stems and stars are counted there as well.
    if (cell != 4) {
      const int s = ShenColumn(g.spirit);
      if (s >= 0 && cond_[kShen + s] == P) ++shen;
      const int d = MenColumn(g.door);
      if (d >= 0 && cond_[kMen + d] == P) ++men;
    }
    const int h = StemColumn(g.heavenStem);
    if (h >= 0 && cond_[kTianYi + h] == P) ++tianYi;
    const int e = StemColumn(g.earthStem);
    if (e >= 0 && cond_[kDiYi + e] == P) ++diYi;
    if (g.star < 9 && cond_[kXing + g.star] == P) ++xing;
  }
  int good = 0, bad = 0;
  CountPatterns(true, good, bad);

  int passes = 0;
  if (pan.zhiFuStar < 9 && cond_[kFuShi + pan.zhiFuStar] == 1) ++passes;
  if (cond_[kFuGong] == pan.zhiFuGong) ++passes;
  if (cond_[kShiGong] == pan.zhiShiGong) ++passes;
  auto group = [&](int found, const Group& g) {
    // A group passes when any of its items is in place. With its flag set, the number found must
    // equal its count, so 1 found against a count of 2 fails.
    return found > 0 && (cond_[g.flag] == 0 || found == cond_[g.count]);
  };
  passes += group(shen, kShenGroup) + group(xing, kXingGroup) + group(tianYi, kTianYiGroup) +
            group(men, kMenGroup) + group(diYi, kDiYiGroup);
  passes += PatternPasses(good, bad);
  // With kAll set, every counted group must pass; otherwise one pass is enough.
  return cond_[kAll] != 0 ? passes == groups : passes > 0;
}

bool MKavroSearch::MatchSameGong() {
  const TPanData& pan = core_.Pan;
  int shared = -1;
  if (targets_ > 0) {
    // The first outer palace holding every target becomes the shared palace; later palaces are not
    // checked.
    for (int cell = 0; cell < 9 && shared < 0; ++cell) {
      if (cell == 4) continue;
      const TGongData& g = pan.gong[cell];
      int n = 0;
      if (targetShen_ != kNoTarget && ShenColumn(g.spirit) == targetShen_) ++n;
      if (targetMen_ != kNoTarget && MenColumn(g.door) == targetMen_) ++n;
      if (targetTianYi_ != kNoTarget && g.heavenStem == targetTianYi_) ++n;
      if (targetDiYi_ != kNoTarget && g.earthStem == targetDiYi_) ++n;
      if (targetXing_ != kNoTarget && g.star == targetXing_) ++n;
      if (n >= targets_) shared = cell;
    }
  }
  int good = 0, bad = 0;
  CountPatterns(false, good, bad);

  int n = 0;
  // 符宫 and 使宫 marked "any palace" add to the shared count only when they fall in the shared
  // palace.
  if (shared >= 0) {
    n = targets_;
    const int P = art::GridToGongNum[shared];
    if (P == pan.zhiFuGong && cond_[kFuGong] == kAnyPalace) ++n;
    if (P == pan.zhiShiGong && cond_[kShiGong] == kAnyPalace) ++n;
  } else if (pan.zhiFuGong == pan.zhiShiGong && cond_[kFuGong] == kAnyPalace && cond_[kShiGong] == kAnyPalace) {
    n = 2;
  }
  // The shared palace test passes only when every required item is in it and at least two were
  // required.
  int passes = (n == needTargets_ && needTargets_ > 1) ? 1 : 0;
  // A required duty star that differs from the chart's lowers passes, which can cancel the shared
  // palace pass.
  if (targetFuShi_ != kNoTarget && targetFuShi_ != pan.zhiFuStar) --passes;
  passes += PatternPasses(good, bad);
  return cond_[kAll] != 0 ? passes == needed_ : passes > 0;
}

// ---- Texts ----

bool MKavroSearch::GetResultText(const std::string& line, std::string& out) {
  // Splits at the first colon: the hit number comes before it, and the padded date and time come
  // after.
  const size_t colon = line.find(':');
  if (colon == std::string::npos) {
    ErrorText = kBadLine;
    return false;
  }
  const std::string number = line.substr(0, colon);
  const std::string rest = line.substr(colon + 1);
  TDateRec m{};
  // Fields are read by fixed column from "YYYY-MM-DD HH:MM". A missing or unreadable field takes
  // the default given.
  m.Year = static_cast<int16_t>(FieldAt(rest, 1, 4, 0));
  m.Month = static_cast<int16_t>(FieldAt(rest, 6, 7, 2));
  m.Day = static_cast<int16_t>(FieldAt(rest, 9, 10, 31));
  m.Hour = static_cast<int16_t>(FieldAt(rest, 12, 13, 12));
  m.Minute = static_cast<int16_t>(FieldAt(rest, 15, 16, 30));
  // The moment is checked like a search range, then cast with the Method of the last search.
  if (!core_.DateEx.IsValidDate(m) || m.Year < kFirstYear || m.Year > kLastYear || m.Hour < 0 || m.Hour > 23 ||
      m.Minute < 0 || m.Minute > 59 || !CastStep(m)) {
    ErrorText = kBadLine;
    return false;
  }
  out = "第" + number + "条:\r\n" + ShowZhuanPan();
  return true;
}

bool MKavroSearch::GetChuXing(const TDateRec& date, std::string& out) {
  MYiDateEx& de = core_.DateEx;
  if (!de.IsValidDate(date) || date.Year < kFirstYear || date.Year > kLastYear || date.Hour < 0 ||
      date.Hour > 23 || date.Minute < 0 || date.Minute > 59) {
    ErrorText = kChuXingRefused;
    return false;
  }
  // Only the pillars are computed. core_.Pan is zeroed first, so the chart of any earlier cast is
  // lost.
  core_.ClockDate = core_.UsedDate = date;
  core_.ClockJD = de.DateToJD(date);
  ZeroRecord(core_.Pan);
  core_.CalcGanZhi();
  const TPanData& pan = core_.Pan;

  char buf[160];
  std::snprintf(buf, sizeof buf, "出行公历:%d年%d月%d日%d时%d分\r\n", date.Year, date.Month, date.Day, date.Hour,
                date.Minute);
  out = buf;
  out += "当日干支:" + PillarName(pan.pillars[0]) + "年";
  out += " " + PillarName(pan.pillars[1]) + "月";
  out += " " + PillarName(pan.pillars[2]) + "日";
  out += " " + PillarName(pan.pillars[3]) + "时\r\n\r\n【出行密诀】\r\n";
  // Adds the 先天数 of the day stem, day branch and hour branch, which gives a number from 13 to 27.
  // Day stem 0, day branch 0 and hour branch 3 give 5 + 4 + 7 = 16.
  const int n = XianTianOfStem(art::StemOf(pan.pillars[2])) + XianTianOfBranch(art::BranchOf(pan.pillars[2])) +
                XianTianOfBranch(art::BranchOf(pan.pillars[3]));
  const LongTexts& texts = Texts ? *Texts : LongTexts::Builtin();
  out += texts.Text(longtext::ChuXingVerseId(n));
  out += kChuXingHint;
  return true;
}

std::string MKavroSearch::ShowZhuanPan() const {
  const TPanData& pan = core_.Pan;
  const TDateRec& d = core_.ClockDate;
  // The A names are used only when the setting's shen is on and the chart is yang.
  const bool gouChen = core_.Setting.shen != 0 && pan.yang != 0;
  const bool diShen = core_.Setting.dishen != 0;
  const char* const* spiritNames = gouChen ? art::ShenNamesA : art::ShenNamesB;
  const char* const* spiritAbbr = gouChen ? art::ShenAbbrA : art::ShenAbbrB;
  // Out-of-range star or door values show entry 5 instead of indexing past the tables.
  auto star = [](int k) { return std::string(art::XingNames[k < 9 ? k : 5]); };
  auto door = [](int k) { return std::string(art::MenNames[k < 9 ? k : 5]); };

  char buf[256];
  std::snprintf(buf, sizeof buf, "公历:%d年%d月%d日%d时%d分\r\n", d.Year, d.Month, d.Day, d.Hour, d.Minute);
  std::string t = buf;
  t += "干支:" + PillarName(pan.pillars[0]) + "年";
  t += " " + PillarName(pan.pillars[1]) + "月";
  t += " " + PillarName(pan.pillars[2]) + "日";
  t += " " + PillarName(pan.pillars[3]) + "时\r\n";
  t += pan.yang ? "※阳" : "※阴";
  // A ju outside 1..9 shows entry 0.
  t += std::string("遁") + art::JuNumNames[pan.ju >= 1 && pan.ju <= 9 ? pan.ju : 0] + "局,";
  t += "旬首:" + PillarName(pan.xunHead) + "(" + Gan(art::XunYi(pan.xunHead)) + ")。\r\n";
  std::snprintf(buf, sizeof buf, "★直符天%s落%d宫,直使%s门落%d宫。\r\n", star(pan.zhiFuStar).c_str(),
                pan.zhiFuGong, door(pan.zhiShiDoor).c_str(), pan.zhiShiGong);
  t += buf;

  const TGongData& cen = pan.gong[4];
  const std::string blank6 = "│　　　　　　";
  t += "┌──────┬──────┬──────┐\r\n";
  // Three rows of three cells, each cell four text lines. The centre cell, 4, draws only its earth
  // stem on the last line.
  for (int row = 0; row < 3; ++row) {
    std::string lines[4];
    for (int c = row * 3; c < row * 3 + 3; ++c) {
      const TGongData& g = pan.gong[c];
      if (c == 4) {
        lines[0] += blank6;
        lines[1] += blank6;
        lines[2] += blank6;
        lines[3] += "│　　　　　" + Gan(cen.earthStem);
        continue;
      }
      lines[0] += std::string("│") + spiritNames[g.spirit < 9 ? g.spirit : 4] + "　　　　";
      // The star 2 cell also shows the centre's heaven stem after its own.
      if (g.star == 2)
        lines[1] += "│" + star(g.star) + "禽　" + Gan(g.heavenStem) + "┄" + Gan(cen.heavenStem);
      else
        lines[1] += "│天" + star(g.star) + "　" + Gan(g.heavenStem) + "　　";
      lines[2] += "│" + door(g.door) + "门" + "　　　　";
      if (diShen)
        lines[3] += std::string("│") + spiritAbbr[g.earthSpirit < 9 ? g.earthSpirit : 4] + "　　";
      else
        lines[3] += std::string("│") + art::GongNumNames[art::GridToGongIdx[c]] + "　";
      // Cell 2 also shows the centre's earth stem after its own.
      if (c == 2)
        lines[3] += Gan(g.earthStem) + "┄" + Gan(cen.earthStem);
      else
        lines[3] += Gan(g.earthStem) + "　　";
    }
    for (auto& l : lines) t += l + "│\r\n";
    t += row < 2 ? "├──────┼──────┼──────┤\r\n" : "└──────┴──────┴──────┘\r\n\r\n";
  }
  return t;
}
