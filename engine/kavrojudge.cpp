// MKavroEx: judgement of the palaces, the verdict and palace readings in the
// chart text, the reference text (御定奇门宝鉴) and the palace explanation
// of a picture click. The arithmetic lives in engine/judge.h.
#include "common/names.h"
#include "engine/judge.h"
#include "engine/kavroduan.h"
#include "engine/kavroex.h"
#include "engine/longtext.h"
#include "platform/richdocument.h"

namespace {

// Palace numbers in the order the readings follow the verdict.
constexpr int kReadingOrder[8] = {1, 2, 3, 4, 6, 7, 8, 9};

}  // namespace

const LongTexts& MKavroEx::Texts() const { return LongTextTable ? *LongTextTable : LongTexts::Builtin(); }

void MKavroEx::SetLongTexts(const LongTexts* texts) { LongTextTable = texts; }

int MKavroEx::JudgeLodge() const {
  // Year and month layouts always lodge the centre in 坤.
  if (PanInfo.family == kFamilyNian || PanInfo.family == kFamilyYue) return 2;
  return judge::LodgeOf(Pan);
}

int MKavroEx::ResponseBranch() const {
  if (PanInfo.family == kFamilyKe) return art::BranchOf(Pan.pillars[4]);
  if (PanInfo.family == kFamilyShi) return art::BranchOf(Pan.pillars[3]);
  return -1;
}

void MKavroEx::JudgePan() {
  judge::JudgeOptions opt;
  opt.lodge = JudgeLodge();
  judge::JudgeGongs(Pan, GongScore, opt);
  judge::WriteVerdict(ChartText, judge::SumUpChart(Pan, GongScore, true));
  const judge::ReadingContext ctx{Pan, GongScore, Texts(), opt.lodge, Setting.shen != 0 && Pan.yang != 0,
                                  ResponseBranch()};
  for (int n : kReadingOrder) judge::WriteGongReading(ChartText, ctx, art::GongNumToGrid[n - 1]);
  if (Setting.baojian) ShowBaoJian();
}

void MKavroEx::JudgeYearMonthPan() {
  judge::JudgeOptions opt;
  opt.lodge = JudgeLodge();
  judge::JudgeGongs(Pan, GongScore, opt);
  judge::WriteVerdict(ChartText, judge::SumUpChart(Pan, GongScore, false));
  const judge::ReadingContext ctx{Pan, GongScore, Texts(), opt.lodge, Setting.shen != 0 && Pan.yang != 0, -1};
  for (int n : kReadingOrder) judge::WriteYearMonthGongReading(ChartText, ctx, art::GongNumToGrid[n - 1]);
  if (PanInfo.family == kFamilyYue)
    judge::AddEntry(ChartText,
                    "注：月家奇门是用来预测一个月内所发生的事，常用于进京赶考、外出做官、经商出行以及玄空风水等方面"
                    "的预测择吉之用。正常来说，得三奇、吉门、吉星等旺相者为吉，反之，则为凶也！");
  else
    judge::AddEntry(ChartText, "注：年家奇门主要是应用于国家大事和年内吉凶的预测。");
}

std::string MKavroEx::BaoJianTexts() const {
  // A 刻家 chart reads its hour pillar as the day and its ke pillar as the hour.
  const bool ke = PanInfo.family == kFamilyKe;
  const int id = longtext::BaoJianId(Pan.pillars[ke ? 3 : 2], Pan.pillars[ke ? 4 : 3], Pan.yang, Pan.ju);
  if (id < 0) return std::string();
  return std::string(Texts().Text(id)) + std::string(Texts().Text(id + 1));
}

void MKavroEx::ShowBaoJian() {
  ChartText.InsertAttr().colour = judge::kBlue;
  ChartText.InsertAttr().bold = true;
  ChartText.InsertAttr().size = ChartText.DefaultSize() + 1;
  judge::AddEntry(ChartText, "御定奇门宝鉴：");
  judge::AddEntry(ChartText, BaoJianTexts());
}

std::string MKavroEx::GetBaoJian() const { return "御定奇门宝鉴：\r\n" + BaoJianTexts(); }

void MKavroEx::GetGongJieShi(int cell, std::string& out) const {
  if (cell == 4) {
    out = GetBaoJian();
    return;
  }
  if (GongScore[0].count == -1) {
    out = "当前奇门盘没有八宫解释！";
    return;
  }
  if (cell < 0 || cell > 8) {
    out.clear();
    return;
  }
  const judge::ReadingContext ctx{Pan, GongScore, Texts(), JudgeLodge(), Setting.shen != 0 && Pan.yang != 0,
                                  ResponseBranch()};
  out = judge::GongExplanation(ctx, cell);
}

int MKavroEx::GetXingWangShuai(int star) const { return judge::XingWangShuai(star, Pan.monthElement); }

void MKavroEx::CopyToDuan(MKavroDuan& duan) { duan.SetPan(PanInfo, Setting, Pan); }
