// What the main window shows of the case it holds: the save button's caption
// and colour as cases are opened, cleared and deleted, with and without a
// skin, and the input panel staying where it is while a case is opened.
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <map>

#include "app/untmain.h"
#include "app/untmain_cases.h"
#include "cases/recordbase.h"
#include "cases/remarkfile.h"
#include "cases/ui/casetreeview.h"
#include "cases/ui/untflei.h"
#include "common/appdir.h"
#include "platform/prompter.h"
#include "platform/qt/uifont.h"
#include "mainwindowsteps.h"
#include "programfolder.h"
#include "qtapp.h"
#include "testutil.h"
#include "child.h"

namespace fs = std::filesystem;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

TRecordData Case(const std::string& name) { return HourCase(name, "临时保存", "评语" + name, name + "_file"); }

class CaseShown : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    MakeProgramFolder(dir, true);
    MRecordBase s;
    ASSERT_EQ(s.OpenBase(dir.File("dat/Kavro.db"), false, dir.path()), 0);
    for (const char* name : {"甲", "乙"}) {
      TRecordData r = Case(name);
      ASSERT_GT(s.AddRecord(r), 0);
      WriteRemarkText(dir.File("Kavro_f/" + r.remarkFile + ".rtf"), r.remarkText, false);
    }
  }
  void TearDown() override { qApp->setStyleSheet(QString()); }

  // skin: a style sheet switched on at the start, as a chosen skin is.
  std::unique_ptr<TFrmMain> Start(const std::string& skin = "") {
    std::string ini = "[tree]\r\nshowStyle=1\r\n[winpos]\r\nwidth=1100\r\nheight=760\r\n";
    if (!skin.empty()) {
      fs::create_directories(dir.File("skins"));
      WriteFileBytes(dir.File("skins/Test.skn"), skin);
      ini += "[window]\r\nskined=1\r\nskinname=Test\r\n";
    }
    WriteFileBytes(dir.File("dat/kvinit.ini"), ini);
    auto w = ShowMainWindow(prompter, uiFont, store);
    Settle();
    prompter.Clear();
    return w;
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  void Open(TFrmMain& w, int id) {
    Child<QTreeWidget>(w, "Tree")->setCurrentItem(w.CaseTree->FindCaseNode(id));
    w.pop_ming_paiClick();
    Settle();
    ASSERT_TRUE(w.Session().PanValid()) << prompter.LastText();
  }
  void CloseYes(std::unique_ptr<TFrmMain>& w) {
    prompter.PlanResult(MsgResult::Yes);
    w->close();
    w.reset();
  }

  void FollowSaveButton(const std::string& skin);
  void KeepInputPanel(const std::string& skin);

  TempDir dir;
  ScriptedPrompter prompter;
  MUiFont uiFont{0, false};
  MRecordBase store;
};

// The caption's pixels as drawn (darker than the button's face) whose
// colour leans towards a colour: pure blue, black (grey, no hue) or the
// green of the test skin.
enum class Hue { Blue, Grey, Green };
int InkPixels(QToolButton* b, Hue hue) {
  const QImage img = b->grab().toImage();
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      const int r = c.red(), g = c.green(), bl = c.blue();
      if (r + g + bl > 450) continue;
      const bool match = hue == Hue::Blue    ? bl - std::max(r, g) > 80
                         : hue == Hue::Green ? g - std::max(r, bl) > 30
                                             : std::max({r, g, bl}) - std::min({r, g, bl}) < 30;
      if (match) ++n;
    }
  return n;
}

}  // namespace

// 存旧 is blue and 存新 black (the skin's button colour under a skin) however
// often the button has changed: after opening, 新建, opening again and
// deleting the case shown.
void CaseShown::FollowSaveButton(const std::string& skin) {
  const Hue plain = skin.empty() ? Hue::Grey : Hue::Green;
  auto w = Start(skin);
  ASSERT_EQ(qApp->styleSheet().isEmpty(), skin.empty());
  auto expectNew = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(Child<QToolButton>(*w, "SbtoSave")->text(), U("存新"));
    EXPECT_EQ(InkPixels(Child<QToolButton>(*w, "SbtoSave"), Hue::Blue), 0);
    EXPECT_GT(InkPixels(Child<QToolButton>(*w, "SbtoSave"), plain), 5);
  };
  auto expectStored = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(Child<QToolButton>(*w, "SbtoSave")->text(), U("存旧"));
    EXPECT_GT(InkPixels(Child<QToolButton>(*w, "SbtoSave"), Hue::Blue), 5);
  };
  expectNew("start");
  Open(*w, 1);
  expectStored("opened");
  prompter.PlanResult(MsgResult::Yes);  // 确定要开始建立一个新案例吗?
  w->BtoNewClick();
  expectNew("新建");
  Open(*w, 2);
  expectStored("opened again");
  prompter.PlanResult(MsgResult::Yes);  // 确定要删除“乙”这个案例吗？
  prompter.PlanResult(MsgResult::Yes);  // 确定要删除当前正在查看的案例吗？
  w->pop_ming_deleteClick();
  expectNew("deleted");
  Open(*w, 1);
  expectStored("opened a third time");
  CloseYes(w);
}

TEST_F(CaseShown, SaveButtonColourFollowsTheCaseWithoutASkin) { FollowSaveButton(""); }
TEST_F(CaseShown, SaveButtonColourFollowsTheCaseUnderASkin) {
  FollowSaveButton("QToolButton { color: #208020; }");
}

// Where every control of the input panel stands, in the panel's frame.
static std::map<std::string, QRect> InputPlaces(const TFrmMain& w) {
  std::map<std::string, QRect> out;
  for (QWidget* c : Child<QWidget>(w, "PanInput")->findChildren<QWidget*>())
    if (c->isVisibleTo(Child<QWidget>(w, "PanInput")) && !c->objectName().isEmpty())
      out[c->objectName().toStdString()] = QRect(c->mapTo(Child<QWidget>(w, "PanInput"), QPoint(0, 0)), c->size());
  out["PanInput"] = QRect(Child<QWidget>(w, "PanInput")->mapTo(Child<QScrollArea>(w, "ScrInput"), QPoint(0, 0)),
                          Child<QWidget>(w, "PanInput")->size());
  return out;
}

// The input panel stays where it is while its case changes: casting,
// storing a new case, opening one and starting a new one move no control
// (the save button's colour changes nothing of its size).
void CaseShown::KeepInputPanel(const std::string& skin) {
  auto w = Start(skin);
  const auto before = InputPlaces(*w);
  w->CaseState().RunDialog = [](QDialog& d) {
    auto& f = static_cast<TFrmFenLei&>(d);
    f.CboFenLei->setCurrentIndex(0);
    f.BtnokClick();
    return f.result();
  };
  w->BtnPaiClick();
  w->SaveCase();
  Settle();
  EXPECT_EQ(Child<QToolButton>(*w, "SbtoSave")->text(), U("存旧"));
  EXPECT_EQ(InputPlaces(*w), before) << "stored";
  Open(*w, 1);
  EXPECT_EQ(InputPlaces(*w), before) << "opened";
  prompter.PlanResult(MsgResult::Yes);  // 确定要开始建立一个新案例吗?
  w->BtoNewClick();
  Settle();
  EXPECT_EQ(InputPlaces(*w), before) << "新建";
  CloseYes(w);
}

TEST_F(CaseShown, InputPanelStaysPutWithoutASkin) { KeepInputPanel(""); }
TEST_F(CaseShown, InputPanelStaysPutUnderASkin) {
  KeepInputPanel("QToolButton { color: #208020; padding: 1px 4px; }");
}
