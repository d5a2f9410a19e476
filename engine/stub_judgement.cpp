// Placeholder bodies of the judgement steps of a cast: they judge nothing
// yet (GongScore keeps "no judgement"). Delete this file when
// engine/kavrojudge.cpp defines them.
#include "engine/kavroex.h"

void MKavroEx::JudgePan() {}
void MKavroEx::JudgeYearMonthPan() {}
