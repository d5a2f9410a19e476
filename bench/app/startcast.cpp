// Measures the main window: process start to the first shown window with a
// store of 1,000 and of 100,000 cases (the argument), a cast from the 排盘
// button to the painted chart text, and 下一时 held down. Run by hand:
//   build/<dir>/bench/bench_app_startcast [--benchmark_...]
// The start-up runs the program's own KavroMain in child processes on the
// offscreen platform, one child per iteration, timed from fork to the
// child's report; the cast runs in this process. Both are benchmarks, so
// --benchmark_list_tests and --benchmark_filter measure nothing they do not
// name.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QAbstractEventDispatcher>
#include <QMouseEvent>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/kavromain.h"
#include "app/untmain.h"
#include "bench/app/datafolder.h"
#include "cases/recordbase.h"
#include "engine/kavroex.h"
#include "common/appdir.h"
#include "platform/prompter.h"
#include "platform/qt/fontsetup.h"
#include "platform/qt/uifont.h"
#include "tests/app/storefill.h"
#include "tests/child.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCases = 1000;       // the store of the cast and of the first start-up
constexpr int kLargeCases = 100000;  // the goal's store, for the second start-up
constexpr int kStartRuns = 7;

// Data folders like the program's: dat/dili.ini and fonts/fonts.conf. The
// one of kCases cases is made by main, the large one by the first run that
// needs it; each store is filled by the first benchmark that needs it.
std::string g_dir;
std::string g_largeDir;

void Fill(const std::string& dir, int cases) {
  std::string why;
  if (!FillCaseStore((fs::path(dir) / "dat" / "Kavro.db").string(), cases, why)) {
    fprintf(stderr, "case store: %s\n", why.c_str());
    exit(1);
  }
}

const std::string& DataFolder() {
  static const bool filled = (Fill(g_dir, kCases), true);
  (void)filled;
  return g_dir;
}

const std::string& LargeDataFolder() {
  static const bool filled = [] {
    g_largeDir = MakeBenchDataFolder();
    Fill(g_largeDir, kLargeCases);
    return true;
  }();
  (void)filled;
  return g_largeDir;
}

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Child: the program's run, reporting on fd once the window is shown.
int RunChild(const std::string& dir, int fd, int argc, char** argv) {
  return KavroMain(argc, argv, dir, [fd](TFrmMain& w) {
    const char msg[] = "shown\n";
    if (write(fd, msg, sizeof msg - 1) < 0) _exit(3);
    close(fd);
    // The window is up; leave without the close questions.
    (void)w;
    _exit(0);
  });
}

// Process start (fork + exec) to the child's report, in milliseconds; -1
// when the child failed.
double StartOnce(const char* self, const std::string& dir) {
  int p[2];
  if (pipe(p) != 0) return -1;
  // Everything the child needs is made before the fork: between fork and
  // exec it only calls what is safe in a copy of a threaded process.
  const std::string fd = std::to_string(p[1]);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    close(p[0]);
    execl(self, self, "--child", dir.c_str(), fd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(p[1]);
  if (pid < 0) {
    close(p[0]);
    return -1;
  }
  char buf[16];
  const ssize_t n = read(p[0], buf, sizeof buf);
  const auto t1 = std::chrono::steady_clock::now();
  close(p[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return Ms(t1 - t0);
}

const char* g_self = nullptr;

// One start-up per iteration; the counters give the spread of the runs.
void BM_StartToShownWindow(benchmark::State& state) {
  const int cases = static_cast<int>(state.range(0));
  const std::string& dir = cases == kLargeCases ? LargeDataFolder() : DataFolder();
  std::vector<double> times;
  for (auto _ : state) {
    const double t = StartOnce(g_self, dir);
    if (t < 0) {
      state.SkipWithError("start-up run failed");
      break;
    }
    state.SetIterationTime(t / 1000.0);
    times.push_back(t);
  }
  if (times.empty()) return;
  std::sort(times.begin(), times.end());
  state.counters["cases"] = cases;
  state.counters["min_ms"] = times.front();
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["max_ms"] = times.back();
}
BENCHMARK(BM_StartToShownWindow)->Arg(kCases)->Arg(kLargeCases)->Iterations(kStartRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

// The cast: one window over the data folder, 时家 转盘, the button clicked.
struct CastWindow {
  ScriptedPrompter prompter;
  MUiFont uiFont{0, false};
  MRecordBase store;
  std::unique_ptr<TFrmMain> w;
  explicit CastWindow(const std::string& dir) {
    SetAppDir(dir);
    w = std::make_unique<TFrmMain>(TMainContext{&prompter, &uiFont, &store, AppDir()});
    w->resize(1200, 850);
    w->show();
    QCoreApplication::processEvents();
    PutBenchMoment(*w);
  }
};

// Made by the first cast, closed before the application object goes.
std::unique_ptr<CastWindow> g_window;

// From the click to the text laid out and painted.
void BM_CastFromButton(benchmark::State& state) {
  if (!g_window) g_window = std::make_unique<CastWindow>(DataFolder());
  CastWindow& cw = *g_window;
  Child<QComboBox>(*cw.w, "CboPanShi")->setCurrentIndex(static_cast<int>(state.range(0)));
  cw.w->CboPanShiClick();
  QPushButton* pai = Child<QPushButton>(*cw.w, "BtnPai");
  QWidget* text = Child<QTextEdit>(*cw.w, "RedtKavro")->viewport();
  for (auto _ : state) {
    pai->click();
    text->repaint();
    if (!cw.w->Session().PanValid()) state.SkipWithError(cw.prompter.LastText().c_str());
  }
}
// 时家 (rotating plate, with picture and 求财 reading), 日家, 刻家.
BENCHMARK(BM_CastFromButton)->Arg(0)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

// 下一时 held down on a 时家 chart for kHeldSteps key repeats, one every
// interval milliseconds (the argument; 33: a key repeat of 30 a second): a
// thread stands for the window system and posts each repeat as a click at
// its time, whether or not the window has finished the one before. Timed
// from the first repeat until the window has shown its last step. Counters:
// steps_per_s (repeats stepped a second), shows (chart texts shown),
// after_release_ms (how long the window went on after the last repeat) and
// late_shows (texts shown after it). Every repeat must step once: the row
// fails when the chart's moment is not kHeldSteps double hours on.
constexpr int kHeldSteps = 200;
void BM_HeldStep(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  if (!g_window) g_window = std::make_unique<CastWindow>(DataFolder());
  TFrmMain& w = *g_window->w;
  const auto interval = std::chrono::milliseconds(state.range(0));
  QToolButton* next = Child<QToolButton>(w, "TbtoTwo2_T");
  QComboBox* family = Child<QComboBox>(w, "CboPanShi");
  QTabWidget* tabs = Child<QTabWidget>(w, "Page1");
  QPushButton* pai = Child<QPushButton>(w, "BtnPai");
  int changes = 0;
  Clock::time_point lastChange;
  const QMetaObject::Connection watch = QObject::connect(Child<QTextEdit>(w, "RedtKavro")->document(),
                                                         &QTextDocument::contentsChange, [&](int, int, int) {
                                                           ++changes;
                                                           lastChange = Clock::now();
                                                         });
  int steps = 0;
  const QMetaObject::Connection counter = QObject::connect(next, &QToolButton::clicked, [&] { ++steps; });
  auto settle = [&] {
    do QCoreApplication::processEvents();
    while (w.ChartTextPending());
  };
  double shows = 0, afterMs = 0, lateShows = 0, rate = 0;
  for (auto _ : state) {
    family->setCurrentIndex(0);
    w.CboPanShiClick();
    tabs->setCurrentIndex(1);
    pai->click();
    settle();
    // The changes one shown chart text makes.
    changes = 0;
    next->click();
    settle();
    const int perShow = std::max(1, changes);
    TDateRec from{};
    const double jd0 = w.Session().KavroEx()->GetPanTime(from);

    changes = 0;
    steps = 0;
    std::atomic<bool> released{false};
    Clock::time_point releasedAt;
    const Clock::time_point t0 = Clock::now();
    std::thread keyboard([&] {
      const QPointF mid(next->width() / 2.0, next->height() / 2.0);
      for (int i = 0; i < kHeldSteps; ++i) {
        std::this_thread::sleep_until(t0 + i * interval);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
          QCoreApplication::postEvent(
              next, new QMouseEvent(type, mid, mid, Qt::LeftButton,
                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                    Qt::NoModifier));
      }
      releasedAt = Clock::now();
      released = true;
      QCoreApplication::eventDispatcher()->wakeUp();
    });
    int lateChanges = 0;
    while (!released || steps < kHeldSteps || w.ChartTextPending()) {
      const int before = changes;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      if (released && changes > before) lateChanges += changes - before;
    }
    keyboard.join();
    const Clock::time_point t1 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    shows += static_cast<double>(changes) / perShow;
    lateShows += static_cast<double>(lateChanges) / perShow;
    afterMs += std::max(0.0, Ms(lastChange - releasedAt));
    rate += kHeldSteps / std::chrono::duration<double>(t1 - t0).count();
    TDateRec to{};
    const double jd1 = w.Session().KavroEx()->GetPanTime(to);
    if (std::abs((jd1 - jd0) - kHeldSteps / 12.0) > 1.0 / 1440.0) {
      state.SkipWithError("the chart is not one step on for every repeat");
      break;
    }
  }
  QObject::disconnect(watch);
  QObject::disconnect(counter);
  const double n = static_cast<double>(state.iterations());
  if (n == 0) return;
  state.counters["steps_per_s"] = rate / n;
  state.counters["shows"] = shows / n;
  state.counters["late_shows"] = lateShows / n;
  state.counters["after_release_ms"] = afterMs / n;
}
BENCHMARK(BM_HeldStep)->Arg(33)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::string(argv[1]) == "--child") {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return RunChild(argv[2], atoi(argv[3]), 1, argv);
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  g_self = argv[0];
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  g_dir = MakeBenchDataFolder();
  UseProgramFontConfig(g_dir);
  {
    int qargc = 1;
    QApplication app(qargc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window goes while the application object still stands.
    g_window.reset();
  }
  std::error_code ec;
  fs::remove_all(g_dir, ec);
  if (!g_largeDir.empty()) fs::remove_all(g_largeDir, ec);
  return 0;
}
