// The labels of every window read on the background drawn under them under a
// light and a dark desktop palette; the labels the program colours keep
// their colours on the light one and a lighter shade of the same hue on the
// dark one.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "app/untmain.h"
#include "app/untshowtext.h"
#include "app/unttxthelp.h"
#include "app/untyixing.h"
#include "calendar/ui/untdili.h"
#include "calendar/ui/untwnl.h"
#include "cases/recordbase.h"
#include "cases/ui/unteditclass.h"
#include "cases/ui/untexportclass.h"
#include "cases/ui/untflei.h"
#include "cases/ui/untsamename.h"
#include "cases/ui/untsearch.h"
#include "engine/ui/untcuspan.h"
#include "engine/ui/untendfo.h"
#include "engine/ui/untset.h"
#include "engine/ui/untshowcus.h"
#include "platform/prompter.h"
#include "platform/qt/readable.h"
#include "platform/qt/uifont.h"
#include "mainwindowsteps.h"
#include "programfolder.h"
#include "qtapp.h"
#include "search/ui/untgoodday.h"
#include "search/ui/untkvcond.h"
#include "search/ui/untselectcond.h"
#include "search/ui/untselectplace.h"
#include "testutil.h"

namespace {

// The dark desktop palette of qt6ct's darker scheme: white text on a window
// of #222020, edits of #3D3D3D, grey disabled text.
QPalette DarkPalette() {
  static const char* const kActive[] = {"#ffffff", "#424245", "#979797", "#5e5c5b", "#302f2e", "#4a4947",
                                        "#ffffff", "#ffffff", "#ffffff", "#3d3d3d", "#222020", "#e7e4e0",
                                        "#12608a", "#f9f9f9", "#0986d3", "#a70b06", "#5c5b5a", "#ffffff",
                                        "#3f3f36", "#ffffff", "#80ffffff"};
  QPalette p;
  for (int r = 0; r < 21; ++r) {
    if (r == QPalette::NoRole) continue;
    const QColor c = QColor::fromString(QLatin1String(kActive[r]));
    for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      p.setColor(g, static_cast<QPalette::ColorRole>(r), c);
  }
  for (auto r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
    p.setColor(QPalette::Disabled, r, QColor(0x80, 0x80, 0x80));
  return p;
}

// The most common colour of a part of an image: the background drawn there.
QColor Face(const QImage& img, const QRect& r) {
  std::map<QRgb, int> count;
  const QRect in = r.intersected(img.rect());
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x) ++count[img.pixel(x, y) | 0xff000000u];
  if (count.empty()) return {};
  return QColor(std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; })->first);
}

// Every enabled label, group box title, check box, radio button and combo
// box text shown in the window: the colour it draws its text in and the
// background drawn under that text, read from the window's pixels.
struct Seen {
  std::string name;
  QColor text, face;
};
void LookAt(QWidget* window, std::vector<Seen>& out) {
  const QImage img = window->grab().toImage();
  const double ratio = img.devicePixelRatio();
  auto area = [&](QWidget* w, QRect r) {
    const QPoint at = w->mapTo(window, r.topLeft());
    return QRect(static_cast<int>(at.x() * ratio), static_cast<int>(at.y() * ratio),
                 static_cast<int>(r.width() * ratio), static_cast<int>(r.height() * ratio));
  };
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window) || !w->isEnabled() || w->window() != window) continue;
    QString text;
    QPalette::ColorRole role = QPalette::WindowText;
    QRect r = w->rect();
    if (auto* l = qobject_cast<QLabel*>(w)) {
      text = l->text();
      role = l->foregroundRole();
    } else if (auto* b = qobject_cast<QGroupBox*>(w)) {
      text = b->title();
      r = QRect(0, 0, b->fontMetrics().horizontalAdvance(text) + 16, b->fontMetrics().height());
    } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))) {
      text = b->text();
    } else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable()) {
      text = c->currentText();
      role = QPalette::Text;
      r = c->lineEdit()->geometry();
    }
    if (text.trimmed().isEmpty()) continue;
    const std::string name = window->objectName().toStdString() + "/" + w->objectName().toStdString() + " \"" +
                             text.left(12).toStdString() + "\"";
    out.push_back({name, w->palette().color(role), Face(img, area(w, r))});
  }
}

// Every page of every tab widget of the window in turn.
void LookAtEveryPage(QWidget* window, std::vector<Seen>& out) {
  LookAt(window, out);
  for (QTabWidget* t : window->findChildren<QTabWidget*>()) {
    const int was = t->currentIndex();
    for (int i = 0; i < t->count(); ++i) {
      if (i == was) continue;
      t->setCurrentIndex(i);
      QApplication::processEvents();
      LookAt(window, out);
    }
    t->setCurrentIndex(was);
  }
}

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class LabelColours : public ::testing::Test {
 protected:
  void SetUp() override {
    // A screen that holds every window whole, nothing scrolled away.
    static TempDir screenDir;
    AppOnScreen(screenDir.path(), "large", 0, 0, 1920, 1200);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    MakeProgramFolder(dir, true);
    WriteFileBytes(dir.File("dat/set.ini"), "");
  }
  void TearDown() override {
    TFrmShowCustom::CloseViewer();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::setPalette(QApplication::style()->standardPalette());
  }

  // What every window of the program shows.
  std::vector<Seen> EveryWindow() {
    std::vector<Seen> seen;
    MUiFont font(0, true);
    TFindDayCond cond{};
    cond.start = {2024, 2, 10};
    cond.end = {2024, 3, 1};
    std::vector<std::string> list;
    TPlaceSet places{};
    const std::string d = dir.path() + "/dat/";
    const std::function<std::unique_ptr<QWidget>()> forms[] = {
        [&] { return std::make_unique<TFrmShowText>(&font); },
        [&] { return std::make_unique<TFrmTxtHelp>(&font); },
        [&] { return std::make_unique<TFrmYiXing>(&font); },
        [&] { return std::make_unique<TFrmEditClass>(font, prompter, store); },
        [&] { return std::make_unique<TFrmExportClass>(font, prompter); },
        [&] { return std::make_unique<TFrmFenLei>(font, prompter); },
        [&] { return std::make_unique<TFrmSameName>(font, prompter); },
        [&] { return std::make_unique<TFrmSearch>(font, prompter, store); },
        [&] { return std::make_unique<TFrmDiLi>(font, prompter, d + "dili.ini"); },
        [&] { return std::make_unique<TFrmWnl>(font, prompter); },
        [&] { return std::make_unique<TFrmCustomPan>(prompter, nullptr, d + "custom.dat"); },
        [&] { return std::make_unique<TFrmEndfo>(font, prompter, nullptr, d + "EndInfo.txt", d + "set.ini"); },
        [&] { return std::make_unique<TFrmSet>(font, prompter, nullptr, d + "set.ini"); },
        [&] { return std::make_unique<TFrmGoodDay>(font, prompter, cond, list); },
        [&] { return std::make_unique<TFrmKvCond>(prompter); },
        [&] { return std::make_unique<TFrmSelectCond>(font, prompter, cond); },
        [&] { return std::make_unique<TFrmSelectPlace>(font, places); },
    };
    for (const auto& make : forms) {
      std::unique_ptr<QWidget> w = make();
      if (auto* wnl = dynamic_cast<TFrmWnl*>(w.get())) wnl->setAttribute(Qt::WA_DeleteOnClose, false);
      if (auto* fl = dynamic_cast<TFrmFenLei*>(w.get())) fl->CboFenLei->setEditText(QString::fromUtf8("客户"));
      w->show();
      Settle();
      LookAtEveryPage(w.get(), seen);
      w->hide();
    }
    TPaiPanInfo info{};
    info.year = 2024;
    info.month = 2;
    info.day = 10;
    info.hour = 12;
    if (QWidget* v = TFrmShowCustom::ShowViewer(font, info, &prompter, d + "custom.dat", d + "set.ini")) {
      Settle();
      LookAtEveryPage(v, seen);
      TFrmShowCustom::CloseViewer();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    MUiFont mainFont(0, false);
    std::unique_ptr<TFrmMain> m = ShowMainWindow(prompter, mainFont, store);
    Settle();
    LookAtEveryPage(m.get(), seen);
    prompter.PlanResult(MsgResult::Yes);
    m->close();
    return seen;
  }

  TempDir dir;
  ScriptedPrompter prompter;
  MRecordBase store;
};

// The texts the program gives a colour of its own, by window and text, and
// the colour.
struct Coloured {
  const char* window;
  const char* text;
  QColor colour;
};
const QColor kBlue(0, 0, 255), kRed(255, 0, 0), kGreen(0, 128, 0);
const Coloured kColoured[] = {
    {"FrmEndfo", "命稿尾部信息", kBlue}, {"FrmKvCond", "神盘", kBlue},         {"FrmKvCond", "九星", kBlue},
    {"FrmKvCond", "天盘奇仪", kBlue},    {"FrmKvCond", "八门", kBlue},         {"FrmKvCond", "地盘奇仪", kBlue},
    {"FrmKvCond", "直符直使", kBlue},    {"FrmKvCond", "直符落宫", kBlue},     {"FrmKvCond", "直使落宫", kBlue},
    {"FrmKvCond", "选定吉格", kRed},     {"FrmKvCond", "去除凶格", kGreen},    {"FrmSelectCond", "选择吉格", kRed},
    {"FrmFenLei", "客户", kBlue},
};

// The hue family of a colour: which of red, green and blue leads.
int Leading(const QColor& c) {
  if (c.blue() > c.red() && c.blue() > c.green()) return 2;
  return c.green() > c.red() ? 1 : 0;
}

}  // namespace

// Under the dark palette every label reaches 4.5 : 1 on what lies under it,
// the coloured ones in a lighter shade of their hue; under the light one the
// coloured labels keep their own colours (pure red on the light grey has
// 3.5 : 1) and the rest reach 4.5 : 1.
TEST_F(LabelColours, EveryWindowsLabelsReadUnderALightAndADarkPalette) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark palette" : "light palette");
    QApplication::setPalette(dark ? DarkPalette() : QApplication::style()->standardPalette());
    const std::vector<Seen> seen = EveryWindow();
    ASSERT_GT(seen.size(), 100u);
    std::map<std::string, int> found;
    for (const Seen& s : seen) {
      SCOPED_TRACE(s.name);
      const Coloured* own = nullptr;
      for (const Coloured& c : kColoured)
        if (s.name.substr(0, s.name.find('/')) == c.window &&
            s.name.find(std::string("\"") + c.text + "\"") != std::string::npos)
          own = &c;
      EXPECT_GE(ContrastRatio(s.text, s.face), dark || !own ? kReadableContrast : 3.0)
          << s.text.name().toStdString() << " on " << s.face.name().toStdString();
      if (dark) {
        EXPECT_LT(s.face.lightness(), 100);
      }
      if (!own) continue;
      ++found[own->text];
      if (dark)
        EXPECT_EQ(Leading(s.text), Leading(own->colour)) << s.text.name().toStdString();
      else
        EXPECT_EQ(s.text, own->colour) << s.text.name().toStdString();
    }
    for (const Coloured& c : kColoured) EXPECT_GE(found[c.text], 1) << c.text;
  }
}
