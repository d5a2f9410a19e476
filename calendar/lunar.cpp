#include "calendar/lunar.h"

#include <cmath>
#include <cstring>

#include "calendar/eph.h"

using namespace eph;

namespace {

// Mean new moons of the historical calendars: pairs (start Julian day,
// mean month in days), then the closing Julian day. Before 619 the official
// calendars followed mean motions, so these fits reproduce their days.
constexpr double kNewMoonFitTable[] = {
    1457698.231017, 29.53067166, 1546082.512234, 29.53085106, 1640640.7353, 29.5306,
    1642472.151543, 29.53085439, 1683430.5093,   29.53086148, 1752148.041079, 29.53085097,
    1807665.420323, 29.53059851, 1883618.1141,   29.5306,     1907360.7047,   29.5306,
    1936596.2249,   29.5306,     1939135.6753,   29.5306,     1947168,
};

// Mean solar terms of the historical calendars: pairs (start Julian day,
// mean term interval in days), then the closing Julian day (1645).
constexpr double kTermFitTable[] = {
    1640650.479938, 15.218425,    1642476.703182, 15.21874996,  1683430.515601, 15.218750011,
    1752157.640664, 15.218749978, 1807675.003759, 15.218620279, 1883627.765182, 15.218612292,
    1907369.1281,   15.218449176, 1936603.140413, 15.218425,    1939145.52418,  15.218466998,
    1947180.7983,   15.218524844, 1964362.041824, 15.218533526, 1987372.340971, 15.218513908,
    1999653.819126, 15.218530782, 2007445.469786, 15.218535181, 2021324.917146, 15.218526248,
    2047257.232342, 15.218519654, 2070282.898213, 15.218425,    2073204.87285,  15.218515221,
    2080144.500926, 15.218530782, 2086703.688963, 15.218523776, 2110033.182763, 15.218425,
    2111190.300888, 15.218425,    2113731.271005, 15.218515671, 2120670.840263, 15.218425,
    2123973.309063, 15.218425,    2125068.997336, 15.218477932, 2136026.312633, 15.218472436,
    2156099.495538, 15.218425,    2159021.324663, 15.218425,    2162308.575254, 15.218461742,
    2178485.706538, 15.218425,    2178759.662849, 15.218445786, 2185334.0208,   15.218425,
    2187525.481425, 15.218425,    2188621.191481, 15.218437494, 2322147.76,
};

// Month number of a month-branch position (0 = the month holding the
// winter solstice).
constexpr int kMonthNumberTable[12] = {11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// 1960-01-01: from here on every day comes from the full ephemeris.
constexpr double kModernStartJD = 2436935;
// Julian days where the counts of the longitude arguments start: the term
// count k (longitude k pi / 12) at the March equinox of 1999 (1999-03-21),
// the new-moon count k (elongation 2 k pi) at the new moon of 2000-01-07
// (Beijing date).
constexpr double kTermCountEpochJD = 2451259;
constexpr double kMoonCountEpochJD = 2451551;

// Corrections of the low-precision days to the days the historical
// calendars used, from the closing day of each fit table to the end of 1959:
// '0' keep, '1' one day later, '2' one day earlier; runs of digits packed as
// letters (see SSQ_class::Unpack).
// New moons.
const char* const kNewMoonPacked[] = {
    "EqoFscDcrFpmEsF2DfFideFelFpFfFfFiaipqti1ksttikptikqckstekqttgkqttgkqteksttikptikq2fjstgjqttjkqttgkqt",
    "ekstfkptikq2tijstgjiFkirFsAeACoFsiDaDiADc1AFbBfgdfikijFifegF1FhaikgFag1E2btaieeibggiffdeigFfqDfaiBkF",
    "1kEaikhkigeidhhdiegcFfakF1ggkidbiaedksaFffckekidhhdhdikcikiakicjF1deedFhFccgicdekgiFbiaikcfi1kbFibef",
    "gEgFdcFkFeFkdcfkF1kfkcickEiFkDacFiEfbiaejcFfffkhkdgkaiei1ehigikhdFikfckF1dhhdikcfgjikhfjicjicgiehdik",
    "cikggcifgiejF1jkieFhegikggcikFegiegkfjebhigikggcikdgkaFkijcfkcikfkcifikiggkaeeigefkcdfcfkhkdgkegieid",
    "hijcFfakhfgeidieidiegikhfkfckfcjbdehdikggikgkfkicjicjF1dbidikFiggcifgiejkiegkigcdiegfggcikdbgfgefjF1",
    "kfegikggcikdgFkeeijcfkcikfkekcikdgkabhkFikaffcfkhkdgkegbiaekfkiakicjhfgqdq2fkiakgkfkhfkfcjiekgFebicg",
    "gbedF1jikejbbbiakgbgkacgiejkijjgigfiakggfggcibFifjefjF1kfekdgjcibFeFkijcfkfhkfkeaieigekgbhkfikidfcje",
    "aibgekgdkiffiffkiakF1jhbakgdki1dj1ikfkicjicjieeFkgdkicggkighdF1jfgkgfgbdkicggfggkidFkiekgijkeigfiski",
    "ggfaidheigF1jekijcikickiggkidhhdbgcfkFikikhkigeidieFikggikhkffaffijhidhhakgdkhkijF1kiakF1kfheakgdkif",
    "iggkigicjiejkieedikgdfcggkigieeiejfgkgkigbgikicggkiaideeijkefjeijikhkiggkiaidheigcikaikffikijgkiahi1",
    "hhdikgjfifaakekighie1hiaikggikhkffakicjhiahaikggikhkijF1kfejfeFhidikggiffiggkigicjiekgieeigikggiffig",
    "gkidheigkgfjkeigiegikifiggkidhedeijcfkFikikhkiggkidhh1ehigcikaffkhkiggkidhh1hhigikekfiFkFikcidhh1hit",
    "cikggikhkfkicjicghiediaikggikhkijbjfejfeFhaikggifikiggkigiejkikgkgieeigikggiffiggkigieeigekijcijikgg",
    "ifikiggkideedeijkefkfckikhkiggkidhh1ehijcikaffkhkiggkidhh1hhigikhkikFikfckcidhh1hiaikgjikhfjicjicgie",
    "hdikcikggifikigiejfejkieFhegikggifikiggfghigkfjeijkhigikggifikiggkigieeijcijcikfksikifikiggkidehdeij",
    "cfdckikhkiggkhghh1ehijikifffffkhsFngErD1pAfBoDd1BlEtFqA2AqoEpDqElAEsEeB2BmADlDkqBtC1FnEpDqnEmFsFsAFn",
    "llBbFmDsDiCtDmAB2BmtCgpEplCpAEiBiEoFqFtEqsDcCnFtADnFlEgdkEgmEtEsCtDmADqFtAFrAtEcCqAE1BoFqC1F1DrFtBmF",
    "tAC2ACnFaoCgADcADcCcFfoFtDlAFgmFqBq2bpEoAEmkqnEeCtAE1bAEqgDfFfCrgEcBrACfAAABqAAB1AAClEnFeCtCgAADqDoB",
    "mtAAACbFiAAADsEtBqAB2FsDqpFqEmFsCeDtFlCeDtoEpClEqAAFrAFoCgFmFsFqEnAEcCqFeCtFtEnAEeFtAAEkFnErAABbFkAD",
    "nAAeCtFeAfBoAEpFtAABtFqAApDcCGJ",
};
// Solar terms.
const char* const kTermPacked[] = {
    "FrcFs22AFsckF2tsDtFqEtF1posFdFgiFseFtmelpsEfhkF2anmelpFlF1ikrotcnEqEq2Ffq",
    "mcDsrFor22FgFrcgDscFs22FgEe",
    "FtE2sfFs22sCoEsaF2tsD1FpeE2eFsssEciFsFnmelpFcFhkF2tcnEqEpFgkrotcnEqrEtFermcDsrE222FgBmcmr22DaEfnaF22",
    "2sD1FpeForeF2tssEfiFpEoeFssD1iFstEqFppDgFstcnEqEpFg11FscnEqrAoAF2ClAEsDmDtCtBaDlAFbAEpAAAAAD2FgBiBqo",
    "BbnBaBoAAAAAAAEgDqAdBqAFrBaBoACdAAf1AACgAAAeBbCamDgEifAE2AABa1C1BgFdiAAACoCeE1ADiEifDaAEqAAFe1AcFbcA",
    "AAAAF1iFaAAACpACmFmAAAAAAAACrDaAAADG0",
};

// The years (astronomical) laid out by the old calendars' eras.
constexpr int kFirstOldEraYear = -721;
constexpr int kLastOldEraYear = -104;

// Euclidean remainder, for month positions that may count backwards.
inline int Mod12(int v) { return ((v % 12) + 12) % 12; }

}  // namespace

std::string SSQ_class::Unpack(const std::string& packed) {
  struct Run {
    char letter;
    const char* digits;
  };
  static const std::string z60(60, '0'), z50(50, '0'), z40(40, '0'), z30(30, '0'), z20(20, '0'),
      z10(10, '0');
  const Run runs[] = {
      {'J', "00"},         {'I', "000"},         {'H', "0000"},       {'G', "00000"},
      {'t', "02"},         {'s', "002"},         {'r', "0002"},       {'q', "00002"},
      {'p', "000002"},     {'o', "0000002"},     {'n', "00000002"},   {'m', "000000002"},
      {'l', "0000000002"}, {'k', "01"},          {'j', "0101"},       {'i', "001"},
      {'h', "001001"},     {'g', "0001"},        {'f', "00001"},      {'e', "000001"},
      {'d', "0000001"},    {'c', "00000001"},    {'b', "000000001"},  {'a', "0000000001"},
      {'A', z60.c_str()},  {'B', z50.c_str()},   {'C', z40.c_str()},  {'D', z30.c_str()},
      {'E', z20.c_str()},  {'F', z10.c_str()},
  };
  // Every replacement yields digits only, so one pass over the text gives
  // the same result as replacing letter by letter in turn.
  const char* byLetter[128] = {};
  for (const Run& r : runs) byLetter[static_cast<unsigned char>(r.letter)] = r.digits;
  std::string out;
  out.reserve(packed.size() * 8);
  for (char ch : packed) {
    unsigned char u = static_cast<unsigned char>(ch);
    const char* rep = u < 128 ? byLetter[u] : nullptr;
    if (rep) {
      out += rep;
    } else {
      out += ch;
    }
  }
  return out;
}

void SSQ_class::Init() {
  std::string nm, tm;
  for (const char* p : kNewMoonPacked) nm += p;
  for (const char* p : kTermPacked) tm += p;
  NewMoonFix = Unpack(nm);
  TermFix = Unpack(tm);
}

double SSQ_class::SolarTermLow(double w) {
  double v = kSunMeanMotion;
  double t = (w - 4.895062166) / v;
  t -= (53 * t * t + 334116 * std::cos(4.67 + kEarthAnomalyRate * t) +
        2061 * std::cos(2.678 + 628.3076 * t) * t) /
       v / 10000000;
  // The apparent solar longitude in 1e-7 rad; its rate is kSunMeanMotion
  // in these units.
  double l = 48950621.66 + 6283319653.318 * t + 53 * t * t +
             334166 * std::cos(4.669257 + kEarthAnomalyRate * t) +
             3489 * std::cos(4.6261 + 1256.61517 * t) +
             2060.6 * std::cos(2.67823 + kEarthAnomalyRate * t) * t - 994 -
             834 * std::sin(kNodePhase - kNodeRate * t);
  // The second part is a built-in delta T of 32 (t + 1.8)^2 - 20 seconds.
  t -= (l / 10000000 - w) / kSunSpeedMean +
       (32 * (t + 1.8) * (t + 1.8) - 20) / kSecondsPerDay / kDaysPerCentury;
  return t * kDaysPerCentury + kBeijingOffset;
}

double SSQ_class::NewMoonLow(double w) {
  double v = kMoonSunMeanMotion;
  double t = (w - kElongationJ2000) / v;
  t -= (-0.0000331 * t * t + 0.10976 * std::cos(0.785 + 8328.6914 * t) +
        0.02224 * std::cos(0.187 + 7214.0629 * t) - 0.03342 * std::cos(4.669 + 628.3076 * t)) /
           v +
       (32 * (t + 1.8) * (t + 1.8) - 20) / kSecondsPerDay / kDaysPerCentury;
  return t * kDaysPerCentury + kBeijingOffset;
}

double SSQ_class::SolarTermHigh(double w) {
  double d = eph::SunLongitudeTimeFast(w) * kDaysPerCentury;
  d = d - eph::DeltaTDays(d) + kBeijingOffset;
  double v = ((d + 0.5) - std::floor(d + 0.5)) * kSecondsPerDay;
  // Within 20 minutes of Beijing midnight the fast moment may name the
  // wrong day: solve again with the full series.
  if (v < 1200 || v > kSecondsPerDay - 1200) {
    d = eph::SunLongitudeTime(w) * kDaysPerCentury - eph::DeltaTDays(d) + kBeijingOffset;
  }
  return d;
}

double SSQ_class::NewMoonHigh(double w) {
  double d = eph::MoonSunElongationTimeFast(w) * kDaysPerCentury;
  d = d - eph::DeltaTDays(d) + kBeijingOffset;
  double v = ((d + 0.5) - std::floor(d + 0.5)) * kSecondsPerDay;
  if (v < 1800 || v > kSecondsPerDay - 1800) {
    d = eph::MoonSunElongationTime(w) * kDaysPerCentury - eph::DeltaTDays(d) + kBeijingOffset;
  }
  return d;
}

void SSQ_class::ClearMemo() {
  termMemo_.clear();
  moonMemo_.clear();
  yearMemo_.clear();
  haveProbe_ = false;
  haveFields_ = false;
}

namespace {
// Bound on each memo: far more than a year layout, a chart search or a
// perpetual-calendar session needs; past it the memo starts afresh.
constexpr size_t kMemoLimit = 200000;
}  // namespace

int32_t SSQ_class::CalcTerm(double jd) {
  constexpr double pc = 7;
  constexpr int nTable = sizeof kTermFitTable / sizeof kTermFitTable[0];
  const double f1 = kTermFitTable[0] - pc, f2 = kTermFitTable[nTable - 1] - pc;
  // Count of solar terms (half-months) from the March equinox of 1999.
  auto termCount = [&] { return std::floor((jd + pc - kTermCountEpochJD) / kTropicalYear * 24); };
  if (jd < f1 || jd >= kModernStartJD) {
    double k = termCount();
    int64_t key = static_cast<int64_t>(k);
    auto it = termMemo_.find(key);
    if (it != termMemo_.end()) return it->second;
    int32_t r = static_cast<int32_t>(std::floor(SolarTermHigh(k * kPi / 12) + 0.5));
    if (termMemo_.size() >= kMemoLimit) termMemo_.clear();
    termMemo_.emplace(key, r);
    return r;
  }
  if (jd < f2) {
    int i = 0;
    while (i + 2 < nTable - 1 && jd + pc >= kTermFitTable[i + 2]) i += 2;
    double d = kTermFitTable[i] +
               kTermFitTable[i + 1] * std::floor((jd + pc - kTermFitTable[i]) / kTermFitTable[i + 1]);
    d = std::floor(d + 0.5);
    if (d == 1683460) ++d;
    return static_cast<int32_t>(d - kJ2000);
  }
  // The correction text belongs to the series' days with pi to double
  // precision (see kPiFull); no term of this range moves with either value.
  double k = termCount();
  int32_t d = static_cast<int32_t>(std::floor(SolarTermLow(k * kPiFull / 12) + 0.5));
  double idx = std::floor((jd - f2) / kTropicalYear * 24);
  char c = (idx >= 0 && idx < static_cast<double>(TermFix.size())) ? TermFix[static_cast<size_t>(idx)] : '0';
  if (c == '1') return d + 1;
  if (c == '2') return d - 1;
  return d;
}

int32_t SSQ_class::CalcNewMoon(double jd) {
  constexpr double pc = 14;
  constexpr int nTable = sizeof kNewMoonFitTable / sizeof kNewMoonFitTable[0];
  const double f1 = kNewMoonFitTable[0] - pc, f2 = kNewMoonFitTable[nTable - 1] - pc;
  // Count of lunations from the new moon of 2000-01-06 UT (01-07 in Beijing).
  auto moonCount = [&] { return std::floor((jd + pc - kMoonCountEpochJD) / kSynodicMonth); };
  if (jd < f1 || jd >= kModernStartJD) {
    double k = moonCount();
    int64_t key = static_cast<int64_t>(k);
    auto it = moonMemo_.find(key);
    if (it != moonMemo_.end()) return it->second;
    int32_t r = static_cast<int32_t>(std::floor(NewMoonHigh(k * 2 * kPi) + 0.5));
    if (moonMemo_.size() >= kMemoLimit) moonMemo_.clear();
    moonMemo_.emplace(key, r);
    return r;
  }
  if (jd < f2) {
    int i = 0;
    while (i + 2 < nTable - 1 && jd + pc >= kNewMoonFitTable[i + 2]) i += 2;
    double d = kNewMoonFitTable[i] + kNewMoonFitTable[i + 1] *
                                         std::floor((jd + pc - kNewMoonFitTable[i]) / kNewMoonFitTable[i + 1]);
    d = std::floor(d + 0.5);
    // The calendar of -103 (太初历) began its month one day after the fit.
    if (d == 1683460) ++d;
    return static_cast<int32_t>(d - kJ2000);
  }
  // The correction text belongs to the series' days with pi to double
  // precision (see kPiFull); with the calendar's pi seven new moons of
  // 619..1959 fall a day off.
  double k = moonCount();
  int32_t d = static_cast<int32_t>(std::floor(NewMoonLow(k * 2 * kPiFull) + 0.5));
  double idx = std::floor((jd - f2) / kSynodicMonth);
  char c = (idx >= 0 && idx < static_cast<double>(NewMoonFix.size())) ? NewMoonFix[static_cast<size_t>(idx)]
                                                                      : '0';
  if (c == '1') return d + 1;
  if (c == '2') return d - 1;
  return d;
}

int32_t SSQ_class::Calc(double day, const std::string& kind) {
  double jd = day + kJ2000;
  return kind == "气" ? CalcTerm(jd) : CalcNewMoon(jd);
}

void SSQ_class::CalcYear(int32_t day) {
  // Estimate of the winter solstice at or before the day (day 355 is that
  // of 2000), one year earlier when the solstice nearest it is still to
  // come. Days of one year share the estimate and its solstice day.
  double year = std::floor((day - 355 + 183) / kTropicalYear);
  if (!haveProbe_ || year != probeYear_) {
    probeYear_ = year;
    probeW_ = year * kTropicalYear + 355;
    probeSolstice_ = CalcTerm(probeW_ + kJ2000);
    haveProbe_ = true;
  }
  double w = probeW_;
  if (probeSolstice_ > day) w -= kTropicalYear;

  uint64_t key;
  std::memcpy(&key, &w, sizeof key);
  if (haveFields_ && key == fieldsKey_) return;
  fieldsKey_ = key;
  haveFields_ = true;
  auto it = yearMemo_.find(key);
  if (it == yearMemo_.end()) {
    LayOut(w);
    YearLayout y;
    y.Leap = Leap;
    std::memcpy(y.MonthNo, MonthNo, sizeof MonthNo);
    std::memcpy(y.TermDay, TermDay, sizeof TermDay);
    std::memcpy(y.NewMoonDay, NewMoonDay, sizeof NewMoonDay);
    std::memcpy(y.MonthLen, MonthLen, sizeof MonthLen);
    std::memcpy(y.OpensYear, OpensYear, sizeof OpensYear);
    if (yearMemo_.size() >= kMemoLimit) yearMemo_.clear();
    yearMemo_.emplace(key, y);
    return;
  }
  const YearLayout& y = it->second;
  Leap = y.Leap;
  std::memcpy(MonthNo, y.MonthNo, sizeof MonthNo);
  std::memcpy(TermDay, y.TermDay, sizeof TermDay);
  std::memcpy(NewMoonDay, y.NewMoonDay, sizeof NewMoonDay);
  std::memcpy(MonthLen, y.MonthLen, sizeof MonthLen);
  std::memcpy(OpensYear, y.OpensYear, sizeof OpensYear);
}

SSQ_class::OldEra SSQ_class::OldEraOf(int yy) {
  // Each era's first month from a mean count of months (12.368422 or
  // 12.369 a year) since the era's epoch.
  if (yy >= -220) {
    return {static_cast<double>(
                CalcNewMoon(std::floor(0.866 + (yy + 220) * 12.369) * kSynodicMonth - 810904 + kJ2000)),
            10, 11};
  }
  if (yy >= -479) {
    return {static_cast<double>(
                CalcNewMoon(std::floor(0.5 + (yy + 479) * 12.368422) * kSynodicMonth - 905462 + kJ2000)),
            13, 2};
  }
  // From -721 on; the year before -721 has no era of its own, so its
  // months are counted by the -721 rule carried one year back.
  return {static_cast<double>(
              CalcNewMoon(std::floor(0.342 + (yy + 721) * 12.368422) * kSynodicMonth - 993847 + kJ2000)),
          13, 2};
}

int SSQ_class::NumberInEra(int32_t newMoonDay, const OldEra& era) {
  int f = static_cast<int>(std::floor((newMoonDay - era.start + 15) / kSynodicMonth));
  return (f >= 12) ? era.longMonth : kMonthNumberTable[Mod12(f + era.offset)];
}

void SSQ_class::LayOut(double w) {
  for (int i = 0; i < 25; ++i) TermDay[i] = CalcTerm(w + 15.2184 * i + kJ2000);
  double nm = CalcNewMoon(TermDay[0] + kJ2000);
  if (nm > TermDay[0]) nm -= 29.53;
  for (int i = 0; i < 15; ++i) NewMoonDay[i] = CalcNewMoon(nm + kSynodicMonth * i + kJ2000);

  Leap = 0;
  for (int i = 0; i < 14; ++i) {
    MonthLen[i] = NewMoonDay[i + 1] - NewMoonDay[i];
    MonthNo[i] = i;
  }

  const int yy0 = static_cast<int>(std::floor((TermDay[0] + 10 + 180) / kTropicalYear)) + 2000;
  if (yy0 >= kFirstOldEraYear && yy0 <= kLastOldEraYear) {
    // The calendars of the Spring and Autumn period, the Warring States and
    // Qin to early Han: each era counts months from its own start; an
    // intercalary month closes the year and is numbered 13 (or, counted
    // from -220, a second 10), never marked leap.
    const OldEra era[3] = {OldEraOf(yy0 - 1), OldEraOf(yy0), OldEraOf(yy0 + 1)};
    for (int i = 0; i < 14; ++i) {
      int j = 2;
      while (j > 0 && NewMoonDay[i] < era[j].start) --j;
      MonthNo[i] = NumberInEra(NewMoonDay[i], era[j]);
      OpensYear[i] = MonthNo[i] == 1;
    }
    return;
  }

  if (NewMoonDay[13] <= TermDay[24]) {
    // Thirteen months up to the next winter solstice: the first month
    // without a principal term is the leap month.
    int i = 1;
    while (NewMoonDay[i + 1] > TermDay[2 * i] && i < 13) ++i;
    Leap = i;
    for (int j = i; j < 14; ++j) {
      MonthNo[j] -= 1;
      if (MonthNo[j] == 0) MonthNo[j] = 12;
    }
  }

  for (int i = 0; i < 14; ++i) {
    int dm = NewMoonDay[i] + static_cast<int>(kJ2000);
    int v = MonthNo[i];
    int num = kMonthNumberTable[v % 12];
    if ((dm >= 1724360 && dm <= 1729794) || (dm >= 1807724 && dm <= 1808699)) {
      // 新 (9..23) and 魏 景初 (237..239) counted the year from the 丑 month.
      num = kMonthNumberTable[(v + 1) % 12];
    } else if (dm >= 1999349 && dm <= 1999467) {
      // 唐 肃宗 (761..762) counted from the 子 month.
      num = kMonthNumberTable[(v + 2) % 12];
    } else if (dm >= 1973067 && dm <= 1977052) {
      // 武周 (689..700): the 子 month is 正月, the 寅 month 一月.
      if (v % 12 == 0 || v == 2) num = 1;
    }
    if (dm == 1729794 || dm == 1808699) num = 12;
    MonthNo[i] = num;
    OpensYear[i] = num == 1 && (Leap == 0 || i != Leap);
    // 武周's 一月 follows 正月 within the year.
    if (dm >= 1973067 && dm <= 1977052 && v == 2) OpensYear[i] = false;
  }

  if (yy0 == kFirstOldEraYear - 1) {
    // The month that holds the closing winter solstice of this year is the
    // first month of the first old-calendar year: it and the months after it
    // take the numbers that year's own layout gives them, so that a month
    // has one number on its days before and after the solstice.
    const OldEra first = OldEraOf(kFirstOldEraYear);
    for (int i = 0; i < 14; ++i) {
      if (NewMoonDay[i] < first.start) continue;
      MonthNo[i] = NumberInEra(NewMoonDay[i], first);
      OpensYear[i] = MonthNo[i] == 1;
      if (Leap >= i) Leap = 0;
    }
  }
}
