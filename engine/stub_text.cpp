// Placeholder bodies of the chart-text writers: the cast calls them in their
// order, and they write nothing yet. The chart-text writers replace this
// file (delete it when engine/kavrotext.cpp defines them).
#include "engine/kavroex.h"

void MKavroEx::ShowPanHead() {}
void MKavroEx::ShowZhuanPan() {}
void MKavroEx::ShowFeiGongPan() {}
void MKavroEx::ShowYearPan(int) {}
void MKavroEx::ShowMonthPan(int, int) {}
void MKavroEx::ShowDayPan() {}
void MKavroEx::ShowFeiGongXiaoPan() {}
void MKavroEx::MarkZhiFuZhuan() {}
void MKavroEx::MarkZhiFuFeiGong() {}
void MKavroEx::MarkZhiFuYear() {}
void MKavroEx::MarkZhiFuMonth() {}
void MKavroEx::MarkZhiFuDay() {}
void MKavroEx::MarkZhiFuFeiGongXiao() {}
