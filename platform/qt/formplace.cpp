#include "platform/qt/formplace.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/qt/appfilter.h"

namespace {

// The names of the scrolling page: "qt_" marks them as the platform's own
// parts, so the font scaler looks through them to the form's controls.
const char* const kScrollName = "qt_fit_scroll";
const char* const kPageName = "qt_fit_page";

// The rule a window is placed by, kept on the window until it is framed.
const char* const kRuleName = "kavroPlaceRule";
const char* const kCornerName = "kavroPlaceCorner";
enum Rule { kNoRule = 0, kAtCorner = 1, kOnScreen = 2, kOverOwner = 3 };

const QScreen* ScreenOf(const QWidget* w) {
  if (const QWidget* p = w->parentWidget())
    if (const QScreen* s = p->window()->screen()) return s;
  if (const QScreen* s = w->screen()) return s;
  return QGuiApplication::primaryScreen();
}

// The frame the window system has put round the window, none while it is
// not known. Between the window manager taking the window into its frame
// and saying how large the frame is, Qt measures the frame window as it
// stands, before the manager has sized it: such a frame has sides of
// negative width and is not taken.
QMargins KnownFrame(const QWindow* win) {
  if (!win) return {};
  const QMargins m = win->frameMargins();
  if (m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0) return {};
  return m;
}

// Whether the window system has framed the window, so that its frame's
// size is known.
bool Framed(const QWidget* w) { return !KnownFrame(w->windowHandle()).isNull(); }

// Whether the screen's pixels are a fraction of a device pixel each, so that
// sizes and places read from Qt are rounded to the nearest pixel.
bool FractionalScale(const QScreen* s) { return s && s->devicePixelRatio() != std::floor(s->devicePixelRatio()); }

}  // namespace

QMargins FrameOf(const QWidget* w) {
  const QWindow* win = w->windowHandle();
  if (!win) return {};
  QMargins m = KnownFrame(win);
  if (!m.isNull() && FractionalScale(win->screen()))
    m = {m.left() ? m.left() + 1 : 0, m.top() ? m.top() + 1 : 0, m.right() ? m.right() + 1 : 0,
         m.bottom() ? m.bottom() + 1 : 0};
  return m;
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

// Puts the frame's corner at `corner` (pixels). Before the window system
// has framed the window the frame's corner itself is asked for, and the
// window manager puts the frame there as it maps the window. Once framed,
// the client's own place is asked for (the corner and the frame's sides): a
// window manager may take a frame's corner that falls where the client
// stands now for the mistake of an old client, and leave the window there.
void PutFrame(QWidget* w, QPoint corner) {
  QWindow* win = w->windowHandle();
  if (!win) {
    // Not made yet: Qt takes the place of a window never shown as its
    // frame's.
    w->move(corner);
    return;
  }
  if (const QMargins m = KnownFrame(win); !m.isNull()) {
    win->setGeometry(QRect(corner + QPoint(m.left(), m.top()), w->size()));
    return;
  }
  // The corner goes with the window's present size; the window may still
  // hold a size the window system gave it before it took the last resize.
  if (win->size() != w->size()) win->resize(w->size());
  // The widget is moved there too, or Qt puts the window back where the
  // widget thinks it is as it shows it; the frame's corner is asked for
  // last, so it is what the window system is given at the map.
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

// The row of buttons at the foot of a window laid out from top to bottom
// (the last item of its layout: a row holding push buttons, or a button
// box), taken out of the layout; null when the window has none.
QLayoutItem* TakeButtonRow(QLayout* l) {
  auto* box = qobject_cast<QBoxLayout*>(l);
  if (!box || box->direction() != QBoxLayout::TopToBottom || box->count() < 2) return nullptr;
  QLayoutItem* last = box->itemAt(box->count() - 1);
  bool buttons = qobject_cast<QDialogButtonBox*>(last->widget()) != nullptr;
  if (const QLayout* row = last->layout())
    for (int i = 0; i < row->count() && !buttons; ++i)
      buttons = qobject_cast<QPushButton*>(row->itemAt(i)->widget()) != nullptr;
  return buttons ? box->takeAt(box->count() - 1) : nullptr;
}

// The widgets a layout item holds, its sub-layouts' too.
void WidgetsOf(QLayoutItem* item, std::vector<QWidget*>& out) {
  if (QWidget* w = item->widget()) out.push_back(w);
  if (QLayout* l = item->layout())
    for (int i = 0; i < l->count(); ++i) WidgetsOf(l->itemAt(i), out);
}

// Moves the window's controls onto a page in a scroll area that fills it;
// a row of buttons at its foot stays below the page, so that the buttons
// that close a dialog are at hand however far the page is scrolled.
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
  QLayout* l = window->layout();
  QMargins margins;
  QLayoutItem* foot = nullptr;
  std::vector<QWidget*> kept;
  if (l) {
    margins = l->contentsMargins();
    foot = TakeButtonRow(l);
    if (foot) WidgetsOf(foot, kept);
  }
  std::vector<QWidget*> loose;
  for (QWidget* c : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (c != page && !c->isWindow() && std::find(kept.begin(), kept.end(), c) == kept.end()) loose.push_back(c);
  if (l) {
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
  if (foot) {
    // With the margins the window gave it at the sides and the foot.
    auto* row = new QVBoxLayout;
    row->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
    if (QLayout* fl = foot->layout())
      row->addLayout(fl);
    else
      row->addItem(foot);
    outer->addLayout(row);
  }
  RestoreTabChain(chain);
}

bool Fitted(const QWidget* w) {
  const Qt::WindowType type = w->windowType();
  return w->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen &&
         type != Qt::Desktop;
}

// Cuts the window to the room its screen gives it (a scrolling page where
// its controls need more); true when its controls scroll.
bool FitSize(QWidget* window) {
  const QSize room = RoomFor(window);
  // The window's own page only: a window it owns (a dialog made with it as
  // parent) may have a page of its own.
  bool scrolls =
      window->findChild<QScrollArea*>(QString::fromLatin1(kScrollName), Qt::FindDirectChildrenOnly) != nullptr;
  const bool fixed = window->minimumSize() == window->maximumSize() && window->minimumWidth() > 0;
  QLayout* l = window->layout();
  QSize least = l ? l->totalMinimumSize() : window->minimumSize();
  if (auto* mw = qobject_cast<QMainWindow*>(window)) least = mw->minimumSizeHint();
  if (fixed) least = least.expandedTo(window->size());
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
  return scrolls;
}

// The window a dialog is centred over: its parent's window, while that is
// on the screen.
const QWidget* OwnerOf(const QWidget* w) {
  const QWidget* p = w->parentWidget();
  if (!p) return nullptr;
  p = p->window();
  const QWindow* win = p->windowHandle();
  if (!p->isVisible() || !win || !win->isExposed() || (p->windowState() & Qt::WindowMinimized)) return nullptr;
  return p;
}

int RuleOf(const QWidget* w) {
  const QVariant v = w->property(kRuleName);
  if (v.isValid()) return v.toInt();
  // A dialog or a window another one owns, without a place of its own.
  const Qt::WindowType type = w->windowType();
  if (!qobject_cast<const QMainWindow*>(w) && (type == Qt::Dialog || type == Qt::Sheet || w->parentWidget()))
    return kOverOwner;
  return kNoRule;
}

// Puts the window's frame where its rule says, with the frame the window
// system gives it (none until it is framed), and within the work area.
void Place(QWidget* w) {
  const QScreen* s = ScreenOf(w);
  if (!s || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) return;
  const QRect a = AreaOf(s);
  const QMargins f = FrameOf(w);
  const QWindow* win = w->windowHandle();
  // Where the frame's corner is now: a shown window's is the window
  // system's, one not shown yet is where it was moved.
  const QPoint now = win && w->isVisible() ? win->framePosition() : w->pos();
  QRect frame(now, w->size().grownBy(f));
  auto centreOn = [&frame](const QRect& r) {
    frame.moveTopLeft({r.left() + (r.width() - frame.width()) / 2, r.top() + (r.height() - frame.height()) / 2});
  };
  const int rule = RuleOf(w);
  switch (rule) {
    case kAtCorner: frame.moveTopLeft(w->property(kCornerName).toPoint()); break;
    case kOnScreen: centreOn(a); break;
    case kOverOwner:
      if (const QWidget* owner = OwnerOf(w))
        centreOn(owner->windowHandle()->frameGeometry());
      else
        centreOn(a);
      break;
    default:
      // A window with no rule that was never moved is placed by the window
      // system; it is only kept on the work area once it is shown.
      if (!w->isVisible() && !w->testAttribute(Qt::WA_Moved)) return;
      break;
  }
  if (frame.right() > a.right()) frame.moveRight(a.right());
  if (frame.bottom() > a.bottom()) frame.moveBottom(a.bottom());
  if (frame.left() < a.left()) frame.moveLeft(a.left());
  if (frame.top() < a.top()) frame.moveTop(a.top());
  if (rule != kNoRule || frame.topLeft() != now) PutFrame(w, frame.topLeft());
}

// Asks the window system for a title bar with the close button only: a
// dialog is neither minimised nor maximised apart from its owner.
void NoMinMaxButtons(QWidget* w) {
  QWindow* win = w->windowHandle();
  if (!win || qobject_cast<QMainWindow*>(w)) return;
  const Qt::WindowFlags f = win->flags();
  if (f & Qt::FramelessWindowHint) return;
  const Qt::WindowFlags want =
      (f | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) &
      ~Qt::WindowMinMaxButtonsHint;
  if (want != f) win->setFlags(want);
}

// Sees every window as it is shown: before it is made visible (its
// buttons), and as its window system window is about to be mapped, after
// its own show handler has scaled it (its size and place): what is asked
// of the window system before the map is what it maps the window by, and
// nothing is asked again before the window system has framed it. A window
// not framed yet is then fitted and placed again by the same rule.
class WindowFit : public ShowFilter {
 public:
  using ShowFilter::ShowFilter;

 protected:
  void WidgetShown(QWidget* w) override {
    if (Fitted(w)) NoMinMaxButtons(w);
  }

  void Other(QObject* obj, QEvent* e) override {
    if (e->type() == QEvent::Show && obj->isWindowType()) {
      QWidget* w = WidgetOf(static_cast<QWindow*>(obj));
      if (!w || !Fitted(w)) return;
      Forget(w);
      FitSize(w);
      Place(w);
      if (!Framed(w) && QGuiApplication::platformName() != QLatin1String("offscreen")) unframed_.push_back(w);
    } else if (e->type() == QEvent::Hide && obj->isWidgetType()) {
      Forget(static_cast<QWidget*>(obj));
    } else if ((e->type() == QEvent::Expose || e->type() == QEvent::Move) && !unframed_.empty()) {
      auto* win = qobject_cast<QWindow*>(obj);
      for (size_t i = 0; win && i < unframed_.size(); ++i) {
        QWidget* w = unframed_[i];
        if (!w || w->windowHandle() != win) continue;
        // The frame is known once the window is on the screen: the window
        // manager says how large it is before it maps the window.
        if (!win->isExposed() || !Framed(w)) break;
        unframed_.erase(unframed_.begin() + static_cast<std::ptrdiff_t>(i));
        FitSize(w);
        Place(w);
        break;
      }
    }
  }

 private:
  // The widget whose window system window `win` is.
  static QWidget* WidgetOf(const QWindow* win) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowHandle() == win) return w;
    return nullptr;
  }

  void Forget(const QWidget* w) {
    std::erase_if(unframed_, [w](const QPointer<QWidget>& u) { return !u || u == w; });
  }

  // Shown windows the window system has not framed yet.
  std::vector<QPointer<QWidget>> unframed_;
};

}  // namespace

bool FitOnScreen(QWidget* window) {
  if (!window) return false;
  const bool scrolls = FitSize(window);
  Place(window);
  return scrolls;
}

void PlaceFrameAt(QWidget* window, QPoint corner) {
  window->setProperty(kRuleName, kAtCorner);
  window->setProperty(kCornerName, corner);
  // Moved in, where needed, when it is fitted to its screen as it shows.
  PutFrame(window, corner);
}

void CentreOnScreen(QWidget* form) {
  form->setProperty(kRuleName, kOnScreen);
  FitOnScreen(form);
}

void CentreOverOwner(QWidget* form) {
  form->setProperty(kRuleName, kOverOwner);
  FitOnScreen(form);
}

void FixAndCentre(QWidget* form) {
  form->setFixedSize(form->sizeHint());
  CentreOnScreen(form);
}

void SizeAndCentre(QWidget* form) {
  form->resize(form->sizeHint());
  CentreOnScreen(form);
}

void KeepWindowsOnScreen() { InstallAppFilterOnce<WindowFit>(QStringLiteral("WindowFit")); }
