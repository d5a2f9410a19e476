#include "platform/qt/formplace.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/qt/appfilter.h"

namespace {

bool OtherStaysOnTop(const QWidget* except) {
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w != except && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint))
      return true;
  return false;
}

// Sees every window as it is shown, before the window system maps it.
class ModalStacking : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() == QEvent::Show && obj->isWidgetType()) {
      auto* w = static_cast<QWidget*>(obj);
      if (w->isWindow() && w->isModal() && OtherStaysOnTop(w))
        if (QWindow* win = w->windowHandle())
          win->setFlags(win->flags() | Qt::WindowStaysOnTopHint);
    }
    return false;
  }
};

// The names of the scrolling page: "qt_" marks them as the platform's own
// parts, so the font scaler looks through them to the form's controls.
const char* const kScrollName = "qt_fit_scroll";
const char* const kPageName = "qt_fit_page";

const QScreen* ScreenOf(const QWidget* w) {
  if (const QWidget* p = w->parentWidget())
    if (const QScreen* s = p->window()->screen()) return s;
  if (const QScreen* s = w->screen()) return s;
  return QGuiApplication::primaryScreen();
}

// Whether the window system has framed the window, so that its frame's
// size is known.
bool Framed(const QWidget* w) {
  const QWindow* win = w->windowHandle();
  return win && !win->frameMargins().isNull();
}

// Whether the screen's pixels are a fraction of a device pixel each, so that
// sizes and places read from Qt are rounded to the nearest pixel.
bool FractionalScale(const QScreen* s) { return s && s->devicePixelRatio() != std::floor(s->devicePixelRatio()); }

}  // namespace

QMargins FrameOf(const QWidget* w) {
  if (const QWindow* win = w->windowHandle()) {
    QMargins m = win->frameMargins();
    if (!m.isNull()) {
      if (FractionalScale(win->screen()))
        m = {m.left() ? m.left() + 1 : 0, m.top() ? m.top() + 1 : 0, m.right() ? m.right() + 1 : 0,
             m.bottom() ? m.bottom() + 1 : 0};
      return m;
    }
  }
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return {};
  const int border = 4;
  const int title = w->style()->pixelMetric(QStyle::PM_TitleBarHeight) + border;
  return {border, title, border, border};
}

namespace {

// The screen's work area (pixels). At a fractional scale its size is
// rounded to the nearest pixel and may reach up to half a pixel past the
// screen, so the part that is surely on the screen is taken.
QRect AreaOf(const QScreen* s) {
  QRect a = s->availableGeometry();
  if (FractionalScale(s)) {
    const QRect whole = s->geometry();
    a.adjust(a.left() != whole.left() ? 1 : 0, a.top() != whole.top() ? 1 : 0, -1, -1);
  }
  return a;
}

// The client size the window may have on its screen.
QSize RoomFor(const QWidget* w) {
  const QScreen* s = ScreenOf(w);
  if (!s) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  const QMargins f = FrameOf(w);
  const QRect a = AreaOf(s);
  return {std::max(1, a.width() - f.left() - f.right()), std::max(1, a.height() - f.top() - f.bottom())};
}

// Puts the frame's corner at `corner` (pixels). A window not yet framed gets
// it through the window system: a move would place its client area there,
// and its title bar above it.
void PlaceFrame(QWidget* w, QPoint corner) {
  QWindow* win = w->windowHandle();
  if (!win) {
    w->move(corner);
    return;
  }
  // The corner goes with the window's present size; the window may still
  // hold a size the window system gave it before it took the last resize.
  if (win->size() != w->size()) win->resize(w->size());
  if (Framed(w)) {
    w->move(corner);
    return;
  }
  // The widget is moved there too, or Qt puts the window back where the
  // widget thinks it is as it shows it.
  w->move(corner);
  win->setFramePosition(corner);
}

// The Tab order of the window's controls, from the window round its chain.
std::vector<QWidget*> TabChain(QWidget* window) {
  std::vector<QWidget*> out;
  for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
    if (out.size() > 10000) break;
    out.push_back(w);
  }
  return out;
}

void RestoreTabChain(const std::vector<QWidget*>& chain) {
  for (size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

QScrollArea* NewScroll(QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setObjectName(QString::fromLatin1(kScrollName));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // A holder, not a stop of Tab; it brings the focused control into view.
  scroll->setFocusPolicy(Qt::NoFocus);
  // See-through, so the window's own background (a skin's too) stays.
  scroll->viewport()->setAutoFillBackground(false);
  return scroll;
}

// Moves the window's controls onto a page in a scroll area that fills it.
void PutOnScrollingPage(QWidget* window) {
  const std::vector<QWidget*> chain = TabChain(window);
  if (auto* mw = qobject_cast<QMainWindow*>(window)) {
    QWidget* central = mw->takeCentralWidget();
    if (!central) return;
    QScrollArea* scroll = NewScroll(mw);
    scroll->setWidget(central);
    mw->setCentralWidget(scroll);
    RestoreTabChain(chain);
    return;
  }
  // The page is made inside the window first, so its controls never leave
  // the window on their way.
  auto* page = new QWidget(window);
  page->setObjectName(QString::fromLatin1(kPageName));
  std::vector<QWidget*> loose;
  for (QWidget* c : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (c != page && !c->isWindow()) loose.push_back(c);
  if (QLayout* l = window->layout()) {
    // Taken over with its controls; a fixed size rule now holds the page.
    page->setLayout(l);
  } else {
    // Controls placed by hand keep their places on a page as large as they
    // need.
    QRect used;
    for (QWidget* c : loose) used |= c->geometry();
    page->setMinimumSize(used.right() + 1, used.bottom() + 1);
  }
  for (QWidget* c : loose)
    if (c->parentWidget() == window) {
      const QRect g = c->geometry();
      const bool shown = !c->isHidden();
      c->setParent(page);
      c->setGeometry(g);
      c->setVisible(shown);
    }
  QScrollArea* scroll = NewScroll(window);
  scroll->setWidget(page);
  auto* outer = new QVBoxLayout(window);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
  RestoreTabChain(chain);
}

QPoint FitWindow(QWidget* window, const QPoint* given, bool& scrolls);

bool Fitted(const QWidget* w) {
  const Qt::WindowType type = w->windowType();
  return w->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen &&
         type != Qt::Desktop;
}

// Sees every window once it is shown: the notice comes after the window's
// own show handler has scaled and placed it. Until the window system has
// framed a window, its frame is a guess; the window is fitted again, from
// the corner it was given, when it is first drawn with its real frame.
class WindowFit : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() == QEvent::ShowToParent && obj->isWidgetType()) {
      auto* w = static_cast<QWidget*>(obj);
      if (!Fitted(w)) return false;
      Forget(w);
      const QSize wanted = w->size();
      bool scrolls = false;
      const QPoint corner = FitWindow(w, nullptr, scrolls);
      if (w->windowHandle() && !Framed(w) && QGuiApplication::platformName() != QLatin1String("offscreen"))
        unframed_.push_back({w, corner, wanted});
    } else if (e->type() == QEvent::Hide && obj->isWidgetType()) {
      Forget(static_cast<QWidget*>(obj));
    } else if (e->type() == QEvent::Expose && !unframed_.empty()) {
      auto* win = qobject_cast<QWindow*>(obj);
      for (size_t i = 0; win && i < unframed_.size(); ++i) {
        QWidget* w = unframed_[i].window;
        if (!w || w->windowHandle() != win) continue;
        if (win->frameMargins().isNull()) break;
        const QPoint corner = unframed_[i].corner;
        const QSize wanted = unframed_[i].size;
        unframed_.erase(unframed_.begin() + static_cast<std::ptrdiff_t>(i));
        // A size cut to the guessed frame gets back what the real one leaves.
        if (w->minimumSize() != w->maximumSize()) {
          const QSize size = wanted.boundedTo(RoomFor(w)).expandedTo(w->size());
          if (size != w->size()) w->resize(size);
        }
        bool scrolls = false;
        FitWindow(w, &corner, scrolls);
        break;
      }
    }
    return false;
  }

 private:
  void Forget(const QWidget* w) {
    std::erase_if(unframed_, [w](const Unframed& u) { return !u.window || u.window == w; });
  }

  // A shown window the window system has not framed yet, the frame's corner
  // it was given and its client size before it was fitted (pixels).
  struct Unframed {
    QPointer<QWidget> window;
    QPoint corner;
    QSize size;
  };
  std::vector<Unframed> unframed_;
};

// FitOnScreen, from the frame's corner the window was given (pixels) where
// the window system does not know it yet; gives the corner it started from,
// before it was moved onto the work area.
QPoint FitWindow(QWidget* window, const QPoint* given, bool& scrolls) {
  const QSize room = RoomFor(window);
  // The window's own page only: a window it owns (a dialog made with it as
  // parent) may have a page of its own.
  scrolls = window->findChild<QScrollArea*>(QString::fromLatin1(kScrollName), Qt::FindDirectChildrenOnly) != nullptr;
  const bool fixed = window->minimumSize() == window->maximumSize() && window->minimumWidth() > 0;
  QLayout* l = window->layout();
  QSize least = l ? l->totalMinimumSize() : window->minimumSize();
  if (auto* mw = qobject_cast<QMainWindow*>(window)) least = mw->minimumSizeHint();
  if (fixed) least = least.expandedTo(window->size());
  const QSize sizeBefore = window->size();
  if (!scrolls && (least.width() > room.width() || least.height() > room.height())) {
    const QSize before = fixed ? window->size() : window->size().expandedTo(least);
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (window->layout()) window->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    PutOnScrollingPage(window);
    scrolls = true;
    // Room for the scroll bars the page will need.
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    QSize want = before + QSize(bar + 2, bar + 2);
    want = want.boundedTo(room);
    if (fixed)
      window->setFixedSize(want);
    else
      window->resize(want);
  } else if (window->width() > room.width() || window->height() > room.height()) {
    const QSize cut = window->size().boundedTo(room);
    if (fixed)
      window->setFixedSize(cut);
    else
      window->resize(cut);
  }
  // Back onto the work area when it reaches over an edge. The window system
  // places a maximised or full-screen window itself.
  const bool framed = Framed(window);
  // A shown window's corner is the window system's: one placed by its frame
  // has not told the widget yet.
  const QWindow* win = window->windowHandle();
  const QPoint corner = given ? *given : win && window->isVisible() ? win->framePosition() : window->pos();
  const QScreen* s = ScreenOf(window);
  if (!s || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
    return corner;
  if (window->isVisible() || window->testAttribute(Qt::WA_Moved)) {
    const QRect a = AreaOf(s);
    const QMargins f = FrameOf(window);
    QRect frame(corner, window->size().grownBy(f));
    if (frame.right() > a.right()) frame.moveRight(a.right());
    if (frame.bottom() > a.bottom()) frame.moveBottom(a.bottom());
    if (frame.left() < a.left()) frame.moveLeft(a.left());
    if (frame.top() < a.top()) frame.moveTop(a.top());
    // Before the window is framed, Qt takes a change of its size or place as
    // placing its client area at the corner, so the corner is given again.
    if (frame.topLeft() != corner || given ||
        (!framed && (window->size() != sizeBefore || window->testAttribute(Qt::WA_Moved))))
      PlaceFrame(window, frame.topLeft());
  }
  return corner;
}

}  // namespace

bool FitOnScreen(QWidget* window) {
  if (!window) return false;
  bool scrolls = false;
  FitWindow(window, nullptr, scrolls);
  return scrolls;
}

void CentreOnScreen(QWidget* form) {
  FitOnScreen(form);
  if (const QScreen* screen = ScreenOf(form)) {
    const QMargins f = FrameOf(form);
    const QSize outer = form->size() + QSize(f.left() + f.right(), f.top() + f.bottom());
    const QRect a = AreaOf(screen);
    PlaceFrame(form, {a.left() + (a.width() - outer.width()) / 2, a.top() + (a.height() - outer.height()) / 2});
  }
}

void FixAndCentre(QWidget* form) {
  form->setFixedSize(form->sizeHint());
  CentreOnScreen(form);
}

void KeepWindowsOnScreen() { InstallAppFilterOnce<WindowFit>(QStringLiteral("WindowFit")); }

void KeepModalsAboveStayOnTop() { InstallAppFilterOnce<ModalStacking>(QStringLiteral("ModalStacking")); }
