// TFrmMain: the search tab 奇门选择, the front of the chart search.
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextCursor>

#include "app/untmain.h"
#include "platform/prompter.h"
#include "platform/qt/qtstring.h"
#include "search/kavrosearch.h"
#include "search/ui/untkvcond.h"

namespace {

// The date rows sit in a scroll strip of their own; it goes with them.
QWidget* RowsStrip(QWidget* panSearchIn) {
  // The nearest QScrollArea among the panel's ancestors is the strip that is hidden and shown with
  // the date rows.
  for (QWidget* w = panSearchIn->parentWidget(); w; w = w->parentWidget())
    if (auto* s = qobject_cast<QScrollArea*>(w)) return s;
  // With no scroll area above it, the panel itself is returned, so ShowRows sets the panel's
  // visibility twice.
  return panSearchIn;
}

void ShowRows(QWidget* panSearchIn, QWidget* panProcess, bool rows) {
  // Either the date rows or the progress panel shows, never both.
  panSearchIn->setVisible(rows);
  RowsStrip(panSearchIn)->setVisible(rows);
  panProcess->setVisible(!rows);
}

}  // namespace

bool TFrmMain::Searching() const { return KavroSearch && KavroSearch->IsSearching(); }

void TFrmMain::Page1Change(int index) {
  // The search tab has no use for the input panel.
  ScrInput->setVisible(index != 2);
  if (index != 2) PanInput->update();
}

TDateRec TFrmMain::SearchRowDate(int row) const {
  QComboBox* const r[2][5] = {{CboY1, CboM1, CboD1, CboH1, CboMin1}, {CboY2, CboM2, CboD2, CboH2, CboMin2}};
  // Row 2 reads the second row of combos; any other value reads the first.
  QComboBox* const* c = r[row == 2 ? 1 : 0];
  // Year is kFirstYear plus its index, month and day are index plus one, hour and minute are the
  // index itself; e.g. indices 5, 0, 9 give kFirstYear+5, month 1, day 10.
  return TDateRec{static_cast<int16_t>(MKavroSearch::kFirstYear + c[0]->currentIndex()),
                  static_cast<int16_t>(c[1]->currentIndex() + 1), static_cast<int16_t>(c[2]->currentIndex() + 1),
                  static_cast<int16_t>(c[3]->currentIndex()), static_cast<int16_t>(c[4]->currentIndex())};
}

void TFrmMain::BtoSearchClick() {
  if (Searching()) return;
  {
    TFrmKvCond dlg(prompter_, this);
    dlg.Cond = &PanSearchCond;
    if (RunDialog(dlg) != QDialog::Accepted) return;
  }
  ShowRows(PanSearchIn, PanProcess, false);
  SetSearchBusy(true);
  // Search runs to its end here, between the two SetSearchBusy calls.
  const bool ok = KavroSearch->Search(SearchRowDate(1), SearchRowDate(2), PanSearchCond,
                                      CboPanJu->currentIndex(), CboZhuanFei->currentIndex());
  SetSearchBusy(false);
  if (ok) {
    // The found moments are in LstSelTime already.
    MeoSelText->clear();
  } else {
    prompter_.Error(KavroSearch->ErrorText, "输入错误");
  }
  // The date rows come back whether the search succeeded or failed.
  ShowRows(PanSearchIn, PanProcess, true);
}

void TFrmMain::BtoSearchCanClick() {
  KavroSearch->StopSearch();
  ShowRows(PanSearchIn, PanProcess, true);
}

void TFrmMain::LstSelTimeDblClick() {
  if (Searching()) return;
  const auto sel = LstSelTime->selectedItems();
  if (sel.isEmpty()) return;
  std::string text;
  if (!KavroSearch->GetResultText(S(sel.front()->text()), text)) {
    prompter_.Error(KavroSearch->ErrorText, "错误");
    return;
  }
  std::erase(text, '\r');
  QTextCursor c = MeoSelText->textCursor();
  // Each double-click appends its result after the text already shown rather than replacing it.
  c.movePosition(QTextCursor::End);
  MeoSelText->setTextCursor(c);
  MeoSelText->insertPlainText(Q(text));
}

void TFrmMain::BtoChuXingClick() {
  if (Searching()) return;
  std::string text;
  // Only the first row's date is used, and the result replaces the text.
  if (!KavroSearch->GetChuXing(SearchRowDate(1), text)) {
    prompter_.Error(KavroSearch->ErrorText, "输入错误");
    return;
  }
  std::erase(text, '\r');
  MeoSelText->setPlainText(Q(text));
}
