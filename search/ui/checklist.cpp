#include "search/ui/checklist.h"

#include <QListWidget>
#include <algorithm>

QListWidget* NewCheckList(QWidget* parent, const char* name) {
  auto* l = new QListWidget(parent);
  l->setObjectName(QString::fromLatin1(name));
  // Three columns: the items flow down and wrap into the next column.
  l->setFlow(QListView::TopToBottom);
  l->setWrapping(true);
  l->setResizeMode(QListView::Adjust);
  l->setUniformItemSizes(true);
  l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return l;
}

void FillCheckList(QListWidget* l, const std::vector<QString>& items) {
  l->clear();
  int widest = 0;
  for (const QString& s : items) {
    auto* it = new QListWidgetItem(s, l);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    it->setCheckState(Qt::Unchecked);
    widest = std::max(widest, l->fontMetrics().horizontalAdvance(s));
  }
  const int rows = (static_cast<int>(items.size()) + 2) / 3;
  const int rowHeight = l->fontMetrics().height() + 6;  // px
  const int colWidth = widest + 36;                     // px: the check box and its margins
  l->setGridSize(QSize(colWidth, rowHeight));
  for (int i = 0; i < l->count(); ++i) l->item(i)->setSizeHint(QSize(colWidth, rowHeight));
  l->setFixedSize(3 * colWidth + 2 * l->frameWidth() + 4, rows * rowHeight + 2 * l->frameWidth() + 4);
}
