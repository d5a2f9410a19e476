// How the main window looks under any desktop palette and skin: text that
// reads on the backgrounds the program sets, the blue of 存旧 on every
// skin's buttons, and the 择日 button of the picture's tool strip.
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "app/untmain.h"
#include "app/untmain_widgets.h"
#include "cases/recordbase.h"
#include "common/appdir.h"
#include "engine/kavroex.h"
#include "platform/prompter.h"
#include "platform/qt/qtcanvas.h"
#include "platform/qt/readable.h"
#include "platform/qt/uifont.h"
#include "platform/richdocument.h"
#include "mainwindowsteps.h"
#include "programfolder.h"
#include "qtapp.h"
#include "testutil.h"
#include "child.h"

namespace fs = std::filesystem;

namespace {

// A dark desktop palette as Fusion's dark schemes give it: light text on
// dark grey.
QPalette DarkPalette() {
  QPalette p;
  const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230);
  for (auto g : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(g, QPalette::Window, window);
    p.setColor(g, QPalette::WindowText, text);
    p.setColor(g, QPalette::Base, base);
    p.setColor(g, QPalette::AlternateBase, window);
    p.setColor(g, QPalette::Text, text);
    p.setColor(g, QPalette::Button, window);
    p.setColor(g, QPalette::ButtonText, text);
    p.setColor(g, QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(g, QPalette::HighlightedText, Qt::black);
  }
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
  return p;
}

// The most common colour of an image (the face it is drawn on) and, of all
// its pixels, the highest contrast to that face and the pixel that has it.
struct Ink {
  QColor face, ink;
  double contrast = 1;
};
Ink InkOf(const QImage& img) {
  std::map<QRgb, int> count;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) ++count[img.pixel(x, y) | 0xff000000u];
  Ink out;
  out.face = QColor(std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; })->first);
  for (const auto& [rgb, n] : count) {
    const double c = ContrastRatio(QColor(rgb), out.face);
    if (c > out.contrast) {
      out.contrast = c;
      out.ink = QColor(rgb);
    }
  }
  return out;
}

std::string Skin(const char* name) { return ReadFileBytes(SourceDir() + "/resources/skins/" + name + ".skn"); }

class Look : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    MakeProgramFolder(dir, true);
  }
  void TearDown() override {
    if (w) {
      prompter.PlanResult(MsgResult::Yes);
      w->close();
      w.reset();
    }
    qApp->setStyleSheet(QString());
    QApplication::setPalette(QApplication::style()->standardPalette());
  }

  // The main window with a skin (a style sheet, "" for none) switched on at
  // the start, as a chosen skin is.
  void Start(const std::string& skin = "") {
    std::string ini = "[winpos]\r\nwidth=1100\r\nheight=760\r\n";
    if (!skin.empty()) {
      fs::create_directories(dir.File("skins"));
      WriteFileBytes(dir.File("skins/Test.skn"), skin);
      ini += "[window]\r\nskined=1\r\nskinname=Test\r\n";
    }
    WriteFileBytes(dir.File("dat/kvinit.ini"), ini);
    w = ShowMainWindow(prompter, uiFont, store);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    prompter.Clear();
  }

  TempDir dir;
  ScriptedPrompter prompter;
  MUiFont uiFont{0, false};
  MRecordBase store;
  std::unique_ptr<TFrmMain> w;
};

// The introduction the chart text shows at the start reads on its beige
// under a light and a dark desktop palette alike: dark text on the light
// background, as far from it in lightness under both.
TEST_F(Look, StartTextReadsOnItsBackgroundUnderEveryPalette) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark palette" : "light palette");
    QApplication::setPalette(dark ? DarkPalette() : QApplication::style()->standardPalette());
    Start();
    ASSERT_FALSE(Child<QTextEdit>(*w, "RedtKavro")->toPlainText().isEmpty());
    const Ink seen = InkOf(Child<QTextEdit>(*w, "RedtKavro")->viewport()->grab().toImage());
    EXPECT_EQ(seen.face, QColor(0xD0, 0xCC, 0xC0));
    EXPECT_GE(seen.contrast, kReadableContrast);
    EXPECT_LT(seen.ink.lightness(), seen.face.lightness() - 100);
    // A background of the user's own keeps readable text too.
    prompter.Plan(ScriptedPrompter::Answer{{}, {}, {}, 0x202020u, true});
    w->OmnusetcolorClick();
    const Ink chosen = InkOf(Child<QTextEdit>(*w, "RedtKavro")->viewport()->grab().toImage());
    EXPECT_EQ(chosen.face, QColor(0x20, 0x20, 0x20));
    EXPECT_GE(chosen.contrast, kReadableContrast);
    prompter.PlanResult(MsgResult::Yes);
    w->close();
    w.reset();
  }
}

// 存旧's blue reads on the buttons of every shipped skin and of a dark
// desktop, and is still blue; 存新 reads there too.
TEST_F(Look, StoredBlueReadsOnEverySkinsButtons) {
  struct Row {
    const char* skin;
    bool darkPalette;
  };
  for (const Row& row : {Row{"", false}, Row{"", true}, Row{"Mx1", false}, Row{"墨夜", false}, Row{"宣纸", false}}) {
    SCOPED_TRACE(std::string(row.skin) + (row.darkPalette ? " dark palette" : ""));
    if (row.darkPalette) QApplication::setPalette(DarkPalette());
    Start(*row.skin ? Skin(row.skin) : "");
    w->SetSaveButton(true);
    const Ink stored = InkOf(Child<QToolButton>(*w, "SbtoSave")->grab().toImage());
    EXPECT_GE(stored.contrast, 3.0);
    EXPECT_GT(stored.ink.blue(), std::max(stored.ink.red(), stored.ink.green()) + 40) << stored.ink.name().toStdString();
    w->SetSaveButton(false);
    EXPECT_GE(InkOf(Child<QToolButton>(*w, "SbtoSave")->grab().toImage()).contrast, 3.0);
    prompter.PlanResult(MsgResult::Yes);
    w->close();
    w.reset();
    qApp->setStyleSheet(QString());
    QApplication::setPalette(QApplication::style()->standardPalette());
  }
  // On the light face of the plain desktop it is the pure blue.
  Start();
  w->SetSaveButton(true);
  EXPECT_EQ(Child<QToolButton>(*w, "SbtoSave")->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
}

// The picture tab's 择日 is a button as wide as its caption needs at the
// right end of the strip, as on the text tab, with or without a skin.
TEST_F(Look, PictureStripKeepsItsDayButtonSmallAtTheRight) {
  for (const char* skin : {"", "Mx1"}) {
    SCOPED_TRACE(skin);
    Start(*skin ? Skin(skin) : "");
    const QRect b = Child<QPushButton>(*w, "Button1")->geometry();
    EXPECT_EQ(b.right(), Child<QWidget>(*w, "PanFast")->width() - 1);
    EXPECT_LE(b.width(), Child<QPushButton>(*w, "Button1")->sizeHint().width() + 4);
    EXPECT_GE(b.width(), Child<QPushButton>(*w, "Button1")->sizeHint().width());
    prompter.PlanResult(MsgResult::Yes);
    w->close();
    w.reset();
    qApp->setStyleSheet(QString());
  }
}

// The picture is drawn at the screen's device pixel ratio: the shown image
// has that many times the pixels, while clicks, the widget and the saved
// picture keep the logical size, and the saved picture is the one a screen
// of ratio 1 shows. At ratio 1 the two are one image and nothing here could
// fail, so the test runs at two device pixels a pixel (app_look_scaled_test,
// QT_SCALE_FACTOR=2) and fails on any other screen.
TEST_F(Look, PictureIsDrawnAtTheScreensPixelRatio) {
  Start();
  w->AskGongMove = [](TFrmMain&, int) { return -1; };
  Cast(*w);
  ASSERT_TRUE(w->Session().PanValid());
  const double ratio = Child<TImageView>(*w, "ImgKavro")->devicePixelRatioF();
  ASSERT_EQ(ratio, 2.0) << "this test needs a screen of two device pixels a pixel (QT_SCALE_FACTOR=2)";
  MKavroEx& shown = *w->Session().KavroEx();
  const QImage& image = Child<TImageView>(*w, "ImgKavro")->Image();
  EXPECT_EQ(image.width(), std::lround(shown.PicWidth * ratio));
  EXPECT_EQ(image.height(), std::lround(shown.PicHeight * ratio));
  EXPECT_EQ(Child<TImageView>(*w, "ImgKavro")->size(), QSize(shown.PicWidth, shown.PicHeight));

  // The same chart on a canvas of one pixel a pixel.
  RichDocument doc;
  MKavroEx plain(doc);
  plain.SettingsFile = AppDir() + "dat/set.ini";
  QImage plainImage;
  QtCanvas canvas(&plainImage);
  plain.SetCanvas(&canvas);
  plain.SetFontSize(shown.FontSize);
  ASSERT_TRUE(plain.PaiPan(&w->Session().CurRecord())) << plain.ErrorText;
  ASSERT_EQ(plainImage.size(), QSize(shown.PicWidth, shown.PicHeight));
  EXPECT_TRUE(Child<TImageView>(*w, "ImgKavro")->Plain() == plainImage);

  // A click in each cell, through the widget at its logical position, hits
  // what it hits at ratio 1 and leaves the same picture.
  for (int c = 0; c < 9; ++c) {
    SCOPED_TRACE(c);
    const MKavroEx::TRect r = plain.CellRect(c);
    const QPoint at((r.left + r.right) / 2, r.bottom - 3);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at),
                      Child<TImageView>(*w, "ImgKavro")->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(Child<TImageView>(*w, "ImgKavro"), &press);
    const int p = plain.ClickPan(at.x(), at.y());
    if (p != -1) plain.RedrawPan();
    EXPECT_EQ(shown.SelGong, plain.SelGong);
    EXPECT_EQ(shown.PicStyle, plain.PicStyle);
    if (p >= 0 && p <= 8 && p != 4) {
      std::string text;
      plain.GetGongJieShi(p, text);
      for (size_t i; (i = text.find("\r\n")) != std::string::npos;) text.erase(i, 1);
      EXPECT_EQ(Child<QPlainTextEdit>(*w, "MeoInfo")->toPlainText().toStdString(), text);
    }
    EXPECT_TRUE(Child<TImageView>(*w, "ImgKavro")->Plain() == plainImage);
  }

  // Saved as a bitmap: the picture of ratio 1.
  prompter.PlanText(dir.File("pic"));
  w->MenuItem6Click();
  const QImage saved(QString::fromStdString(dir.File("pic.bmp")));
  EXPECT_EQ(saved.size(), plainImage.size());
  EXPECT_TRUE(saved.convertToFormat(QImage::Format_RGB32) == plainImage);
}

// Each file dialog starts in the folder last used for its kind of file
// during the run: the texts, the picture, the case databases to add and the
// backups each keep their own; the first time the file dialogs start where
// the program runs and the folder browsers on the desktop (their root).
TEST_F(Look, FileDialogsStartWhereTheirKindWasLastUsed) {
  for (const char* d : {"texts", "pictures", "backups", "imports"}) fs::create_directories(dir.File(d));
  Start();
  Cast(*w);
  ASSERT_TRUE(w->Session().PanValid());
  auto started = [&](const char* kind) {
    for (auto it = prompter.asked().rbegin(); it != prompter.asked().rend(); ++it)
      if (it->kind == kind) return it->initialDir;
    ADD_FAILURE() << "no " << kind << " dialog";
    return std::string("?");
  };
  QString desktopPath = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (!fs::is_directory(desktopPath.toStdString())) desktopPath = QDir::homePath();
  const std::string desktop = desktopPath.toStdString();

  // The chart text, the remark and the import share the texts' folder.
  prompter.PlanText(dir.File("texts/chart"));
  w->RdysaveClick();
  EXPECT_EQ(started("save"), "");
  ASSERT_TRUE(fs::exists(dir.File("texts/chart.rtf"))) << prompter.LastText();
  prompter.PlanCancel();
  w->MenuItem32Click();
  EXPECT_EQ(started("save"), dir.File("texts"));
  prompter.PlanCancel();
  w->RdyimportClick();
  EXPECT_EQ(started("open"), dir.File("texts"));

  // The picture has its own.
  prompter.PlanText(dir.File("pictures/pan"));
  w->MenuItem6Click();
  EXPECT_EQ(started("save"), "");
  prompter.PlanCancel();
  w->MenuItem6Click();
  EXPECT_EQ(started("save"), dir.File("pictures"));

  // Backups: made in the folder picked; a restore starts there.
  prompter.PlanText(dir.File("backups"));
  w->N2Click();
  EXPECT_EQ(started("folder"), desktop);
  prompter.PlanCancel();
  w->N2Click();
  EXPECT_EQ(started("folder"), dir.File("backups"));
  prompter.PlanResult(MsgResult::Yes);  // 执行此操作将覆盖现有的案例数据，要继续吗？
  prompter.PlanCancel();
  w->N1Click();
  EXPECT_EQ(started("folder"), dir.File("backups"));

  // A database to add: its own folder too.
  prompter.PlanText(dir.File("imports/none.db"));
  w->db1Click();
  EXPECT_EQ(started("open"), "");
  prompter.PlanCancel();
  w->db1Click();
  EXPECT_EQ(started("open"), dir.File("imports"));

  // A folder that has gone since is not offered.
  fs::remove_all(dir.File("pictures"));
  prompter.PlanCancel();
  w->MenuItem6Click();
  EXPECT_EQ(started("save"), "");
}

}  // namespace
