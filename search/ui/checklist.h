#pragma once
// The pattern and item lists of the search condition dialogs: check boxes in
// three columns of fixed cells, filled column by column.
#include <QString>
#include <vector>

class QListWidget;
class QWidget;

QListWidget* NewCheckList(QWidget* parent, const char* name);

// Puts the items in, unchecked, and sizes the list to hold all of them. Every
// item fills its whole cell, so its check box sits in the middle of the cell
// and no box of the first row is cut at the list's top edge.
void FillCheckList(QListWidget* list, const std::vector<QString>& items);
