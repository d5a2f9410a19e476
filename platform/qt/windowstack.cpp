#include "platform/qt/windowstack.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "platform/qt/appfilter.h"

namespace {

bool OtherStaysOnTop(const QWidget* except) {
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w != except && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint))
      return true;
  return false;
}

// Sees every window as it is shown, before the window system maps it.
class ModalStacking : public ShowFilter {
 public:
  using ShowFilter::ShowFilter;

 protected:
  void WidgetShown(QWidget* w) override {
    if (w->isWindow() && w->isModal() && OtherStaysOnTop(w))
      if (QWindow* win = w->windowHandle()) win->setFlags(win->flags() | Qt::WindowStaysOnTopHint);
  }
};

}  // namespace

void KeepModalsAboveStayOnTop() { InstallAppFilterOnce<ModalStacking>(QStringLiteral("ModalStacking")); }
