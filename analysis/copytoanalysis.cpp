// The engine's hand-over to the interpretation: the three chart records and
// the judgement of the eight outer palaces (stored there by home index; the
// centre's slot is not written).
#include "analysis/kavroanalysis.h"
#include "engine/kavroex.h"

void MKavroEx::CopyToAnalysis(MKavroAnalysis& analysis) {
  analysis.SetChart(PanInfo, Setting, Pan, GongScore);
}
