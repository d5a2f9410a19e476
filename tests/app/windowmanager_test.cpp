// The main window and its dialogs under a real window manager: an X server
// (Xvfb, 1600 × 1000, and for the picture's fit 1366 × 768 and 1280 × 720)
// with openbox, both started by the test on a display the server picks
// itself and stopped when the test ends. Each start of the
// program is a child process of the test, as a real start is; it waits for
// the state it checks (the window mapped, its frame known, the frame where
// it belongs) round by round with the window manager's answers, a few rounds
// at most, never for time, and reports with its exit code.
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/untmain.h"
#include "app/untmain_widgets.h"
#include "calendar/ui/untwnl.h"
#include "cases/recordbase.h"
#include "common/appdir.h"
#include "platform/inifile.h"
#include "platform/prompter.h"
#include "platform/qt/formplace.h"
#include "platform/qt/qtprompter.h"
#include "platform/qt/uifont.h"
#include "platform/qt/windowstack.h"
#include "mainwindowsteps.h"
#include "programfolder.h"
#include "qtapp.h"
#include "testutil.h"
#include "child.h"

extern char** environ;

namespace {

constexpr int kWidth = 1600, kHeight = 1000;

// ---- running programs ----

// Starts a program with the extra environment; its standard output goes to
// `outFd` (none: nowhere), its errors nowhere unless `outFd` takes them too.
// It is stopped with SIGTERM should the test itself end first, however it
// ends, so no server, window manager or start is ever left behind.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int outFd = -1,
            bool errorsToo = false, int keepFd = -1) {
  // The given variables take the place of the inherited ones of their names
  // (the test's own environment asks for the offscreen platform).
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) {
    const std::string var(*e);
    const std::string name = var.substr(0, var.find('=') + 1);
    if (std::none_of(env.begin(), env.end(), [&](const std::string& x) { return x.rfind(name, 0) == 0; }))
      envs.push_back(var);
  }
  for (const std::string& e : env) envs.push_back(e);
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (std::string& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(127);
  const int null = open("/dev/null", O_RDWR);
  dup2(outFd >= 0 ? outFd : null, 1);
  dup2(errorsToo && outFd >= 0 ? outFd : null, 2);
  for (int fd = 3; fd < 1024; ++fd)
    if (fd != keepFd) close(fd);
  execvpe(argv[0], argv.data(), envp.data());
  _exit(127);
}

void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = -1;
}

// Runs a command to its end; its exit code, its output and errors in `out`.
int RunTool(const std::vector<std::string>& args, const std::vector<std::string>& env, std::string* out) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = Spawn(args, env, fds[1], true);
  close(fds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  if (out) *out = text;
  if (pid < 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---- the child: one start of the program ----

// The window manager's answer to all the program has asked so far: once the
// X server has taken every request of the program (a round trip on its own
// connection), the test renames the window on a connection of its own, and
// the manager answers by setting the name it shows (_NET_WM_VISIBLE_NAME).
// It deals with what it gets in order, so when the shown name carries the
// test's mark every earlier request of the program is dealt with; the name
// is then put back, and what the manager sent the program is read by the
// program's event loop.
class WmAnswer {
 public:
  WmAnswer() : conn_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(conn_)) return;
    name_ = Atom("_NET_WM_NAME");
    shown_ = Atom("_NET_WM_VISIBLE_NAME");
    utf8_ = Atom("UTF8_STRING");
    // The frames the manager makes and maps on the root window, and where.
    root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(conn_);
  }

  // Where the frame of the window was as the manager first mapped it (none
  // when that was not seen).
  std::optional<QRect> MappedAt(const QWindow* win) {
    xcb_window_t w = static_cast<xcb_window_t>(win->winId());
    for (;;) {
      xcb_query_tree_reply_t* t = xcb_query_tree_reply(conn_, xcb_query_tree(conn_, w), nullptr);
      if (!t) return std::nullopt;
      const xcb_window_t parent = t->parent;
      free(t);
      if (parent == root_ || parent == XCB_WINDOW_NONE) break;
      w = parent;
    }
    const auto it = mapped_.find(w);
    if (it == mapped_.end()) return std::nullopt;
    return it->second;
  }
  ~WmAnswer() { xcb_disconnect(conn_); }
  WmAnswer(const WmAnswer&) = delete;
  WmAnswer& operator=(const WmAnswer&) = delete;

  // False when the test cannot talk to the X server. `handle`: the program
  // handles what the manager sent it.
  bool Wait(const QWindow* win, bool handle = true) {
    if (xcb_connection_has_error(conn_) || !win) return false;
    ProgramRoundTrip();
    const xcb_window_t id = static_cast<xcb_window_t>(win->winId());
    if (std::find(watched_.begin(), watched_.end(), id) == watched_.end()) {
      const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
      xcb_change_window_attributes(conn_, id, XCB_CW_EVENT_MASK, &mask);
      watched_.push_back(id);
    }
    const std::string name = Read(id, name_);
    const std::string mark = name + " #" + std::to_string(++marks_);
    if (!Shows(id, mark, true) || !Shows(id, mark, false)) return false;
    if (!handle) return true;
    ProgramRoundTrip();
    QApplication::processEvents();
    QApplication::processEvents();
    return true;
  }

 private:
  // Names the window `mark` (or back without it) and waits until the
  // manager shows that name.
  bool Shows(xcb_window_t id, const std::string& mark, bool marked) {
    const std::string name = marked ? mark : mark.substr(0, mark.rfind(" #"));
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, id, name_, utf8_, 8, static_cast<uint32_t>(name.size()),
                        name.data());
    xcb_flush(conn_);
    for (;;) {
      xcb_generic_event_t* e = xcb_wait_for_event(conn_);
      if (!e) return false;
      Note(e);
      const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
      const bool shown = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && p->window == id && p->atom == shown_;
      free(e);
      if (shown && (Read(id, shown_).find(mark) != std::string::npos) == marked) return true;
    }
  }
  // Follows the root window's children: their place, and the place each
  // had when first mapped.
  void Note(const xcb_generic_event_t* e) {
    switch (e->response_type & 0x7f) {
      case XCB_CREATE_NOTIFY: {
        const auto* c = reinterpret_cast<const xcb_create_notify_event_t*>(e);
        if (c->parent == root_) places_[c->window] = QRect(c->x, c->y, c->width + 2 * c->border_width,
                                                            c->height + 2 * c->border_width);
        break;
      }
      case XCB_CONFIGURE_NOTIFY: {
        const auto* c = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
        if (c->event == root_) places_[c->window] = QRect(c->x, c->y, c->width + 2 * c->border_width,
                                                           c->height + 2 * c->border_width);
        break;
      }
      case XCB_MAP_NOTIFY: {
        const auto* m = reinterpret_cast<const xcb_map_notify_event_t*>(e);
        if (m->event == root_ && places_.count(m->window)) mapped_.emplace(m->window, places_[m->window]);
        break;
      }
      default: break;
    }
  }
  std::string Read(xcb_window_t id, xcb_atom_t atom) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, id, atom, utf8_, 0, 4096), nullptr);
    std::string out;
    if (r) out.assign(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
    free(r);
    return out;
  }
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(r);
    return a;
  }
  static void ProgramRoundTrip() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return;
    xcb_connection_t* c = x11->connection();
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  }

  xcb_connection_t* conn_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  std::map<xcb_window_t, QRect> places_, mapped_;
  xcb_atom_t name_ = XCB_ATOM_NONE, shown_ = XCB_ATOM_NONE, utf8_ = XCB_ATOM_NONE;
  std::vector<xcb_window_t> watched_;
  int marks_ = 0;
};

// The rounds of requests and answers a window may take to be shown, framed
// and placed: its map; its frame's size known and its place asked again;
// that place taken. A window not there after them never gets there.
constexpr int kRounds = 6;

// Waits round by round with the window manager until `done` holds; false
// when it still does not after kRounds rounds.
WmAnswer& Wm() {
  static WmAnswer wm;
  return wm;
}

bool WaitFor(const QWindow* win, const std::function<bool()>& done) {
  WmAnswer& wm = Wm();
  for (int round = 0; round < kRounds; ++round) {
    if (done()) return true;
    if (!wm.Wait(win)) return false;
  }
  return done();
}

// The output of an X tool about a window.
std::string XTool(const char* tool, WId id, const std::vector<std::string>& more = {}) {
  std::vector<std::string> args{tool, "-id", std::to_string(id)};
  args.insert(args.end(), more.begin(), more.end());
  std::string out;
  RunTool(args, {}, &out);
  return out;
}

// The frame of a window as the X server has it: the client's place on the
// root window and the frame's extents the window manager gives it.
struct XFrame {
  bool known = false;
  QRect frame;
};
XFrame FrameOnServer(const QWidget* w) {
  XFrame f;
  const std::string info = XTool("xwininfo", w->winId());
  const std::string ext = XTool("xprop", w->winId(), {"_NET_FRAME_EXTENTS"});
  int x = 0, y = 0, l = 0, r = 0, t = 0, b = 0;
  const size_t ax = info.find("Absolute upper-left X:"), ay = info.find("Absolute upper-left Y:");
  const size_t eq = ext.find(" = ");
  if (ax == std::string::npos || ay == std::string::npos || eq == std::string::npos) return f;
  x = std::atoi(info.c_str() + ax + 22);
  y = std::atoi(info.c_str() + ay + 22);
  if (std::sscanf(ext.c_str() + eq + 3, "%d, %d, %d, %d", &l, &r, &t, &b) != 4) return f;
  f.known = true;
  f.frame = QRect(x - l, y - t, w->width() + l + r, w->height() + t + b);
  return f;
}

// Whether the window asks the window manager for neither a minimise nor a
// maximise button (its Motif hints: functions and decorations).
bool AsksNoMinMax(const QWidget* w) {
  const std::string hints = XTool("xprop", w->winId(), {"_MOTIF_WM_HINTS"});
  unsigned flags = 0, functions = 0, decorations = 0;
  const size_t eq = hints.find(" = ");
  if (eq == std::string::npos ||
      std::sscanf(hints.c_str() + eq + 3, "%x, %x, %x", &flags, &functions, &decorations) != 3)
    return false;
  // Motif: functions 8 minimise, 16 maximise (1: all); decorations 32, 64.
  const bool allFunctions = !(flags & 1) || (functions & 1);
  return !allFunctions && !(functions & (8 | 16)) && (flags & 2) && !(decorations & 1) && !(decorations & (32 | 64));
}

std::string Rect(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

QRect Centred(const QRect& over, QSize size) {
  return {over.left() + (over.width() - size.width()) / 2, over.top() + (over.height() - size.height()) / 2,
          size.width(), size.height()};
}

// The rectangle moved onto the area as far as needed.
QRect Clamped(QRect r, const QRect& area) {
  if (r.right() > area.right()) r.moveRight(area.right());
  if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
  if (r.left() < area.left()) r.moveLeft(area.left());
  if (r.top() < area.top()) r.moveTop(area.top());
  return r;
}

// The frame is where it belongs, give or take the pixel an odd size rounds.
bool Near(const QRect& a, const QRect& b) {
  return a.size() == b.size() && std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1;
}

bool IsChild() { return std::getenv("KAVRO_WM_CHILD") != nullptr; }

// The window manager at its quickest: as the program has asked for the
// window's map, the manager maps it before the program asks anything more
// (the program's own handling of the show comes after), so the window is
// mapped by what the program asked before the map, and by that alone.
class ManagerMapsAtOnce : public QObject {
 public:
  explicit ManagerMapsAtOnce(QWidget* w) : w_(w) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() == QEvent::ShowToParent && obj == w_ && !mapped_) {
      mapped_ = true;
      Wm().Wait(w_->windowHandle(), false);
    }
    return false;
  }

 private:
  QWidget* w_;
  bool mapped_ = false;
};

// One start (KAVRO_WM_QUICK: with the manager at its quickest): the window
// opens, its frame is checked where the parent expects it (KAVRO_WM_EXPECT: "centre"; "X,Y", the frame's corner; "in:X,Y",
// that corner moved in as far as the work area needs), and it is closed,
// writing dat/kvinit.ini.
TEST(WindowManagerChild, Start) {
  if (!IsChild()) GTEST_SKIP() << "run by the window manager tests";
  App();
  KeepModalsAboveStayOnTop();
  KeepWindowsOnScreen();
  SetAppDir(std::getenv("KAVRO_WM_DIR"));
  ScriptedPrompter prompter;
  MUiFont font(AppDir() + "dat/set.ini");
  MRecordBase store;
  TFrmMain w(TMainContext{&prompter, &font, &store, AppDir()});
  Wm();  // watching the frames from before the map
  std::optional<ManagerMapsAtOnce> quick;
  if (std::getenv("KAVRO_WM_QUICK")) quick.emplace(&w);
  w.show();
  const std::string expect = std::getenv("KAVRO_WM_EXPECT");
  const QRect area = w.screen()->availableGeometry();
  auto wanted = [&](const QRect& frame) {
    if (expect == "centre") return Centred(area, frame.size());
    const bool in = expect.rfind("in:", 0) == 0;
    int x = 0, y = 0;
    std::sscanf(expect.c_str() + (in ? 3 : 0), "%d,%d", &x, &y);
    const QRect r(QPoint(x, y), frame.size());
    return in ? Clamped(r, area) : r;
  };
  XFrame seen;
  const bool placed = WaitFor(w.windowHandle(), [&] {
    if (!w.windowHandle()->isExposed() || w.windowHandle()->frameMargins().isNull()) return false;
    seen = FrameOnServer(&w);
    // Placed, and the window has heard where it is.
    return seen.known && Near(seen.frame, wanted(seen.frame)) && w.windowHandle()->frameGeometry() == seen.frame;
  });
  EXPECT_TRUE(placed) << "frame " << Rect(seen.frame) << ", wanted " << Rect(wanted(seen.frame));
  // A stored place that fits is where the window is mapped: it is never
  // shown elsewhere first and then moved.
  if (expect != "centre" && expect.rfind("in:", 0) != 0) {
    const std::optional<QRect> mapped = Wm().MappedAt(w.windowHandle());
    ASSERT_TRUE(mapped.has_value()) << "the map of the frame was not seen";
    EXPECT_EQ(mapped->topLeft(), wanted(seen.frame).topLeft()) << "mapped at " << Rect(*mapped);
  }
  // The whole frame, title bar included, lies on the work area.
  EXPECT_TRUE(area.contains(seen.frame)) << Rect(seen.frame) << " in " << Rect(area);
  std::printf("frame %d %d %d %d\n", seen.frame.x(), seen.frame.y(), seen.frame.width(), seen.frame.height());
  prompter.PlanResult(MsgResult::Yes);  // "确定要关闭软件吗？"
  EXPECT_TRUE(w.close());
}

// The program's dialogs: the start-up error message (a case store that is
// not one) centred on the screen, 万年历 and a message box centred over the
// main window, each asking for no minimise or maximise button.
TEST(WindowManagerChild, Dialogs) {
  if (!IsChild()) GTEST_SKIP() << "run by the window manager tests";
  App();
  KeepModalsAboveStayOnTop();
  KeepWindowsOnScreen();
  QtPrompter::SpeakChinese();
  SetAppDir(std::getenv("KAVRO_WM_DIR"));
  QtPrompter prompter;
  MUiFont font(AppDir() + "dat/set.ini");
  MRecordBase store;
  TFrmMain w(TMainContext{&prompter, &font, &store, AppDir()});
  prompter.SetOwner(&w);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();

  // Checks a shown dialog once it is framed and placed, centred over
  // `over` (or its own rule gives up after the cap).
  auto checkDialog = [&](QWidget* d, const char* name, const std::function<QRect()>& over) {
    XFrame seen;
    const bool placed = WaitFor(d->windowHandle(), [&] {
      if (!d->windowHandle() || !d->windowHandle()->isExposed() || d->windowHandle()->frameMargins().isNull())
        return false;
      seen = FrameOnServer(d);
      return seen.known && Near(seen.frame, Clamped(Centred(over(), seen.frame.size()), area));
    });
    EXPECT_TRUE(placed) << name << ": frame " << Rect(seen.frame) << " over " << Rect(over());
    EXPECT_TRUE(area.contains(seen.frame)) << name;
    EXPECT_TRUE(AsksNoMinMax(d)) << name << ": "
                                 << XTool("xprop", d->winId(), {"_MOTIF_WM_HINTS"});
  };

  // The error message comes while the main window is being shown, before
  // it is on the screen.
  int boxes = 0;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    watch.stop();
    ++boxes;
    if (boxes == 1)
      checkDialog(box, "start-up message", [&] { return area; });
    else
      checkDialog(box, "message box", [&] { return w.windowHandle()->frameGeometry(); });
    box->done(QMessageBox::Ok);
  });
  watch.start();
  w.show();
  EXPECT_EQ(boxes, 1);
  ASSERT_TRUE(WaitFor(w.windowHandle(),
                      [&] { return w.windowHandle()->isExposed() && !w.windowHandle()->frameMargins().isNull(); }));
  ASSERT_TRUE(WaitFor(w.windowHandle(), [&] {
    const XFrame f = FrameOnServer(&w);
    return f.known && Near(f.frame, Centred(area, f.frame.size()));
  }));

  w.mnuT_wnlClick();
  ASSERT_NE(w.FrmWnl, nullptr);
  checkDialog(w.FrmWnl, "万年历", [&] { return w.windowHandle()->frameGeometry(); });
  w.FrmWnl->close();

  watch.start();
  prompter.Message("提示的文字", "提示", MsgIcon::Information, MsgButtons::Ok, MsgResult::Ok);
  EXPECT_EQ(boxes, 2);
}
// A first start on a screen too low for the picture at the chart font's
// size: once the window is framed, a 时家 chart's picture with its own
// strip and buttons, and the date toolbar with 择日 above it, show whole
// without scrolling, and the frame lies on the work area.
TEST(WindowManagerChild, WholePicture) {
  if (!IsChild()) GTEST_SKIP() << "run by the window manager tests";
  App();
  KeepModalsAboveStayOnTop();
  KeepWindowsOnScreen();
  SetAppDir(std::getenv("KAVRO_WM_DIR"));
  ScriptedPrompter prompter;
  MUiFont font(AppDir() + "dat/set.ini");
  MRecordBase store;
  TFrmMain w(TMainContext{&prompter, &font, &store, AppDir()});
  w.show();
  ASSERT_TRUE(WaitFor(w.windowHandle(), [&] { return w.windowHandle()->isExposed() && !w.windowHandle()->frameMargins().isNull(); }));
  CastToPicture(w);
  const QRect area = w.screen()->availableGeometry();
  const std::vector<QWidget*> shown{Child<TImageView>(w, "ImgKavro"),  Child<QToolButton>(w, "TbtoOne1"),
                                    Child<QToolButton>(w, "TbtoOne2"), Child<QToolButton>(w, "TbtoTwo1"),
                                    Child<QToolButton>(w, "TbtoTwo2"), Child<QPushButton>(w, "Button1")};
  const bool whole = WaitFor(w.windowHandle(), [&] {
    for (QWidget* c : shown)
      if (ShownOnPictureTab(w, c).size() != c->size()) return false;
    return !Child<QScrollArea>(w, "ScrollBox1")->verticalScrollBar()->isVisible() &&
           !Child<QScrollArea>(w, "ScrollBox1")->horizontalScrollBar()->isVisible() &&
           area.contains(w.windowHandle()->frameGeometry());
  });
  EXPECT_TRUE(whole) << "picture " << Rect(ShownOnPictureTab(w, Child<TImageView>(w, "ImgKavro"))) << " of "
                     << Child<TImageView>(w, "ImgKavro")->width() << "x" << Child<TImageView>(w, "ImgKavro")->height()
                     << ", frame " << Rect(w.windowHandle()->frameGeometry()) << " in " << Rect(area);
  prompter.PlanResult(MsgResult::Yes);  // "确定要关闭软件吗？"
  EXPECT_TRUE(w.close());
}

// A framed window asked to put its frame's corner where its client stands
// now goes there (the window manager is asked for the client's own place;
// a frame's corner asked where the client already is it takes for an old
// client's mistake and leaves the window).
TEST(WindowManagerChild, MoveOnceFramed) {
  if (!IsChild()) GTEST_SKIP() << "run by the window manager tests";
  App();
  KeepModalsAboveStayOnTop();
  KeepWindowsOnScreen();
  SetAppDir(std::getenv("KAVRO_WM_DIR"));
  ScriptedPrompter prompter;
  MUiFont font(AppDir() + "dat/set.ini");
  MRecordBase store;
  TFrmMain w(TMainContext{&prompter, &font, &store, AppDir()});
  w.show();
  QWindow* win = w.windowHandle();
  XFrame seen;
  ASSERT_TRUE(WaitFor(win, [&] {
    if (!win->isExposed() || win->frameMargins().isNull()) return false;
    seen = FrameOnServer(&w);
    return seen.known && seen.frame.topLeft() == QPoint(300, 40);
  })) << "frame " << Rect(seen.frame);
  const QPoint client = seen.frame.topLeft() + QPoint(win->frameMargins().left(), win->frameMargins().top());
  PlaceFrameAt(&w, client);
  EXPECT_TRUE(WaitFor(win, [&] {
    seen = FrameOnServer(&w);
    return seen.known && seen.frame.topLeft() == client;
  })) << "frame " << Rect(seen.frame) << ", its corner asked at " << client.x() << "," << client.y();
  prompter.PlanResult(MsgResult::Yes);  // "确定要关闭软件吗？"
  EXPECT_TRUE(w.close());
}

// ---- the parent: the X server, the window manager and the starts ----

class WindowManager : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartServer(kWidth, kHeight); }
  static void StartServer(int width, int height) {
    if (IsChild()) return;
    // The server writes the display it took to the pipe once it listens.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                   std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp",
                   // Kept as it is when its last client leaves: a server resetting
                   // between the probe and the window manager would turn it away.
                   "-noreset"},
                  {}, -1, false, fds[1]);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    ASSERT_GT(xvfb_, 0);
    ASSERT_FALSE(number.empty()) << "Xvfb gave no display";
    display_ = ":" + number;
    // What the window manager says goes to a file, shown should it end.
    char log[] = "/tmp/kavro-openbox-XXXXXX";
    const int logFd = mkstemp(log);
    ASSERT_GE(logFd, 0);
    wmLog_ = log;
    wm_ = Spawn({"openbox"}, {"DISPLAY=" + display_}, logFd, true);
    close(logFd);
    ASSERT_GT(wm_, 0);
    // The window manager is ready once it has claimed the screen.
    std::string out;
    for (;;) {
      ASSERT_EQ(waitpid(wm_, nullptr, WNOHANG), 0) << "openbox ended: " << ReadFileBytes(wmLog_);
      RunTool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, {"DISPLAY=" + display_}, &out);
      if (out.find("window id") != std::string::npos) break;
    }
  }
  static void TearDownTestSuite() {
    Stop(wm_);
    Stop(xvfb_);
    if (!wmLog_.empty()) std::filesystem::remove(wmLog_);
  }
  void SetUp() override {
    if (IsChild()) GTEST_SKIP();
    MakeProgramFolder(dir);
    WriteFileBytes(dir.File("dat/set.ini"), "");
  }

  // One start of the program in a child; the frame's corner it opened with.
  QPoint Start(const std::string& expect, const char* test = "Start", bool quick = false) {
    std::string out;
    std::vector<std::string> env{"KAVRO_WM_CHILD=1", "KAVRO_WM_DIR=" + dir.path(), "KAVRO_WM_EXPECT=" + expect,
                                 "DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"};
    if (quick) env.push_back("KAVRO_WM_QUICK=1");
    const int rc = RunTool({self_, std::string("--gtest_filter=WindowManagerChild.") + test}, env, &out);
    EXPECT_EQ(rc, 0) << out;
    int x = -1, y = -1;
    const size_t at = out.find("frame ");
    if (at != std::string::npos) std::sscanf(out.c_str() + at, "frame %d %d", &x, &y);
    return {x, y};
  }
  QPoint Stored() const {
    IniFile ini(dir.File("dat/kvinit.ini"));
    return {ini.ReadInteger("winpos", "left", -1), ini.ReadInteger("winpos", "top", -1)};
  }
  void StorePlace(int left, int top, int width, int height) {
    WriteFileBytes(dir.File("dat/kvinit.ini"), "[winpos]\r\nleft=" + std::to_string(left) + "\r\ntop=" +
                                                   std::to_string(top) + "\r\nwidth=" + std::to_string(width) +
                                                   "\r\nheight=" + std::to_string(height) + "\r\nstate=0\r\n");
  }

  TempDir dir;
  static inline pid_t xvfb_ = -1, wm_ = -1;
  static inline std::string display_, wmLog_;
  // This test program, run once more for each start.
  static inline std::string self_ = std::filesystem::read_symlink("/proc/self/exe").string();
};

// The same on a screen of another size.
template <int W, int H>
class WindowManagerOn : public WindowManager {
 protected:
  static void SetUpTestSuite() { StartServer(W, H); }
};
using WindowManager1366x768 = WindowManagerOn<1366, 768>;
using WindowManager1280x720 = WindowManagerOn<1280, 720>;

}  // namespace

// The first start: the window at the size its layout needs, centred on the
// work area with its real frame, title bar on the screen; the place it
// closed at is where the next start opens, and the one after.
TEST_F(WindowManager, AFirstStartIsCentredAndItsPlaceIsKept) {
  const QPoint first = Start("centre");
  ASSERT_EQ(Stored(), first);
  for (int start = 2; start <= 3; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    const QPoint corner = Stored();
    EXPECT_EQ(Start(std::to_string(corner.x()) + "," + std::to_string(corner.y())), corner);
    EXPECT_EQ(Stored(), corner);
  }
}

// A stored place that fits opens exactly there, start after start; one whose
// frame reaches below the screen is moved in once, as far as needed, and
// then stays.
TEST_F(WindowManager, AStoredPlaceOpensThereStartAfterStart) {
  // (A size no smaller than the layout needs, which a start keeps.)
  StorePlace(300, 40, 1100, 900);
  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    EXPECT_EQ(Start("300,40"), QPoint(300, 40));
    EXPECT_EQ(Stored(), QPoint(300, 40));
  }
  // 909 pixels of client and the frame reach below 1000 from 150 down.
  StorePlace(200, 150, 1014, 909);
  const QPoint in = Start("in:200,150");
  EXPECT_EQ(in.x(), 200);
  EXPECT_LT(in.y(), 150);
  EXPECT_EQ(Stored(), in);
  for (int start = 2; start <= 3; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    EXPECT_EQ(Start(std::to_string(in.x()) + "," + std::to_string(in.y())), in);
    EXPECT_EQ(Stored(), in);
  }
}

// A stored place whose kept size is smaller than the layout needs: the start
// grows the window as it shows, and the frame still opens at the stored
// corner (it is mapped there, never moved there after), start after start;
// the first start with a window manager that maps the window as soon as it
// is asked to, before the program goes on.
TEST_F(WindowManager, AStoredPlaceOfASmallWindowOpensThere) {
  StorePlace(300, 40, 700, 500);
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    EXPECT_EQ(Start("300,40", "Start", start == 1), QPoint(300, 40));
    EXPECT_EQ(Stored(), QPoint(300, 40));
  }
}

// The start-up error message, 万年历 and a message box: centred on the
// screen (the main window is not on it yet) or over the main window, with
// no minimise or maximise button asked for.
TEST_F(WindowManager, DialogsOpenCentredWithoutMinimiseOrMaximise) {
  WriteFileBytes(dir.File("dat/Kavro.db"), std::string(4096, 'x'));
  Start("centre", "Dialogs");
}

// On a screen too low for the picture at the chart font's size the first
// start shows it whole with its strips, under the window manager's frame.
TEST_F(WindowManager1366x768, AFirstStartShowsTheWholePicture) { Start("centre", "WholePicture"); }
TEST_F(WindowManager1280x720, AFirstStartShowsTheWholePicture) { Start("centre", "WholePicture"); }

// A framed window moved so that its frame's corner comes where its client
// stood goes there.
TEST_F(WindowManager, AFramedWindowGoesWhereItsFrameIsAsked) {
  StorePlace(300, 40, 1100, 900);
  Start("300,40", "MoveOnceFramed");
}
