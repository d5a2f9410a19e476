#include "search/ui/searchcontrols.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QStringList>

#include "platform/qt/qtstring.h"

void TSearchListWidget::Clear() {
  if (list_) list_->clear();
}

void TSearchListWidget::Add(const std::string& line) {
  if (list_) list_->addItem(Q(line));
}

void TSearchListWidget::AddLines(const std::vector<std::string>& lines) {
  if (!list_ || lines.empty()) return;
  QStringList items;
  items.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& l : lines) items.append(Q(l));
  list_->addItems(items);
}

void TSearchProgressBar::SetRange(int minimum, int maximum) {
  // An empty range would show a busy bar.
  if (bar_) bar_->setRange(minimum, maximum <= minimum ? minimum + 1 : maximum);
}

void TSearchProgressBar::SetPosition(int position) {
  if (!bar_) return;
  if (position > bar_->maximum()) position = bar_->maximum();
  if (position < bar_->minimum()) position = bar_->minimum();
  if (position == bar_->value()) return;
  bar_->setValue(position);
  // QProgressBar repaints only after a move of a whole percent or chunk; a
  // smaller one would stay unseen, also under the closing message.
  bar_->update();
}

Pump ProcessEventsPump() {
  return [] { QCoreApplication::processEvents(); };
}
