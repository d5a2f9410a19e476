// TChartSession: the record, its chart and the stored case it is.
#include "app/chartsession.h"

#include <utility>

#include "analysis/kavroanalysis.h"
#include "engine/kavroduan.h"
#include "engine/kavroex.h"
#include "platform/richdocument.h"

// Members are built in declaration order, so chartDoc_ exists before any engine. The chart engine
// is not made here but by MakeEngine.
TChartSession::TChartSession(const std::string& appDir)
    : chartDoc_(std::make_unique<RichDocument>()),
      duan_(std::make_unique<MKavroDuan>(appDir + "dat/syscus.dat")),
      analysis_(std::make_unique<MKavroAnalysis>()) {}

TChartSession::~TChartSession() = default;

void TChartSession::MakeEngine() {
  // A later call keeps the engine already made.
  if (!kavroEx_) kavroEx_ = std::make_unique<MKavroEx>(*chartDoc_);
}

bool TChartSession::Cast(const std::string& family, int points, std::function<bool(const RichDocument&)> tooLong) {
  if (!kavroEx_) return false;
  // Cleared first, so panValid_ reflects only this cast's PaiPan result.
  panValid_ = false;
  chartDoc_->SetDefaultFont(family, points);
  // The engine keeps this callback after the cast returns.
  kavroEx_->TextTooLong = std::move(tooLong);
  panValid_ = kavroEx_->PaiPan(&curRecord_.Pan());
  return panValid_;
}

const std::string& TChartSession::ErrorText() const {
  // A static empty string, so the returned reference stays valid when there is no engine.
  static const std::string kNone;
  return kavroEx_ ? kavroEx_->ErrorText : kNone;
}

void TChartSession::RedrawPicture() {
  // Redraws only a cast chart in rotating-plate form.
  if (panValid_ && kavroEx_ && kavroEx_->IsZhuanPan()) kavroEx_->RedrawPan();
}

void TChartSession::MoveGong(int choice) {
  // The choice is kept even when no engine exists yet.
  gongMove_ = choice;
  if (kavroEx_) kavroEx_->YiXingHuanDou(choice);
}

void TChartSession::TakeStoredCase(int id, const TRecordData& record, const std::string& remarkPath) {
  // Both records take the opened case, so the saved copy matches what was opened.
  curRecord_ = record;
  savedRecord_ = record;
  curCaseStored_ = true;
  curCaseId_ = id;
  curRemarkPath_ = remarkPath;
}

void TChartSession::StoredAsNew(int id, const std::string& remarkPath) {
  curRemarkPath_ = remarkPath;
  curCaseId_ = id;
  curCaseStored_ = true;
  // The saved copy becomes the record just stored.
  savedRecord_ = curRecord_;
}

void TChartSession::SetClassName(const std::string& className) {
  // Both records take the new class, so it is kept as the stored one's.
  curRecord_.className = className;
  savedRecord_.className = className;
}
