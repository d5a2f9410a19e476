// The custom chart viewer TFrmShowCustom: the single window, its set list,
// 查看 with a set, a set that is gone and an input it refuses.
#include <QApplication>
#include <QComboBox>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextEdit>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/kvcustomfile.h"
#include "engine/ui/untshowcus.h"
#include "platform/inifile.h"
#include "platform/prompter.h"
#include "platform/qt/uifont.h"
#include "testutil.h"
#include "qtapp.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

TPaiPanInfo Info() {
  TPaiPanInfo p;
  ZeroRecord(p);
  p.family = kFamilyShi;
  p.year = 2024;
  p.month = 1;
  p.day = 2;
  p.hour = 15;
  p.province = 1;
  p.longitude = 116.4f;
  p.latitude = 39.9f;
  p.birthYear = 1980;
  return p;
}

// A set with the standard names as aliases.
TCusPanRec StandardSet(const char* name) {
  TCusPanRec r;
  std::memset(&r, 0, sizeof r);
  SetCusName(r, name);
  const char* shen[8] = {"直符", "螣蛇", "太阴", "六合", "白虎", "玄武", "九地", "九天"};
  const char* stars[9] = {"天英", "天蓬", "天芮", "天冲", "天辅", "天禽", "天心", "天柱", "天任"};
  const char* stems[9] = {"乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
  const char* doors[8] = {"景门", "休门", "死门", "伤门", "杜门", "开门", "惊门", "生门"};
  const char* gongs[8] = {"离９", "坎１", "坤２", "震３", "巽４", "乾６", "兑７", "艮８"};
  for (int c = 0; c < 8; ++c) {
    SetCusAlias(r.yinShen[c], shen[c]);
    SetCusAlias(r.yangShen[c], shen[c]);
    SetCusAlias(r.doors[c], doors[c]);
    SetCusAlias(r.gongs[c], gongs[c]);
  }
  for (int c = 0; c < 9; ++c) {
    SetCusAlias(r.stars[c], stars[c]);
    SetCusAlias(r.heavenStems[c], stems[c]);
    SetCusAlias(r.earthStems[c], stems[c]);
  }
  SetCusAlias(r.dayStem, "日干");
  SetCusAlias(r.hourStem, "时干");
  SetCusAlias(r.zhiFu, "直符");
  SetCusAlias(r.zhiShi, "直使");
  return r;
}

class CustomShowTest : public ::testing::Test {
 protected:
  CustomShowTest() : font(0, false) { App(); }
  ~CustomShowTest() override {
    TFrmShowCustom::CloseViewer();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void Add(const char* name) {
    MKvCustomFile f;
    f.OpenFile(path);
    TCusPanRec r = StandardSet(name);
    ASSERT_TRUE(f.AddRecord(r));
  }
  TFrmShowCustom* Show(const TPaiPanInfo& info) {
    return TFrmShowCustom::ShowViewer(font, info, &prompter, path, ini);
  }

  TempDir dir;
  std::string path = dir.File("custom.dat");
  std::string ini = dir.File("set.ini");
  MUiFont font;
  ScriptedPrompter prompter;
};

TEST_F(CustomShowTest, OneViewerShowsTheChartWithTheChosenSet) {
  Add("标准");
  Add("另一");
  ASSERT_EQ(FrmShowCustom, nullptr);
  TFrmShowCustom* v = Show(Info());
  ASSERT_EQ(FrmShowCustom, v);
  EXPECT_EQ(v->windowTitle(), U("自定义奇门盘"));
  EXPECT_TRUE(v->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(v->isVisible());
  ASSERT_EQ(v->CboClass->count(), 2);
  EXPECT_EQ(v->CboClass->currentText(), U("标准"));
  EXPECT_TRUE(v->MeoCustomText->toPlainText().isEmpty());  // only 查看 writes it

  v->BtoCustomPanClick();
  EXPECT_TRUE(prompter.asked().empty());
  const QString text = v->MeoCustomText->toPlainText();
  const QStringList lines = text.split(QChar('\n'));
  ASSERT_EQ(lines.size(), 26);
  EXPECT_EQ(lines[0], U("★标准★"));
  EXPECT_FALSE(text.contains(QChar('\r')));
  EXPECT_TRUE(text.contains(U("天芮天禽")));

  // 自定义盘 again: the same window, the new input, the list not reread.
  Add("第三");
  TPaiPanInfo fei = Info();
  fei.zhuanFei = kPlateFei;
  EXPECT_EQ(Show(fei), v);
  EXPECT_EQ(v->CboClass->count(), 2);
  v->BtoCustomPanClick();
  ASSERT_EQ(prompter.asked().size(), 1u);
  EXPECT_EQ(prompter.asked()[0].text, "只有时家转盘才能显示自定义奇门盘!");
  EXPECT_EQ(prompter.asked()[0].caption, "错误");
  EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::Error);
  EXPECT_EQ(v->MeoCustomText->toPlainText(), text);  // the last chart stays

  // Closing ends the viewer; the next one is new and lists every set.
  v->Button1Click();
  EXPECT_EQ(FrmShowCustom, nullptr);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  TFrmShowCustom* w = Show(Info());
  EXPECT_EQ(w->CboClass->count(), 3);
}

TEST_F(CustomShowTest, ASetGoneFromTheFileCannotBeCast) {
  Add("标准");
  TFrmShowCustom* v = Show(Info());
  {
    MKvCustomFile f;
    f.OpenFile(path);
    ASSERT_TRUE(f.DeleteRecord("标准"));
  }
  v->BtoCustomPanClick();
  ASSERT_EQ(prompter.asked().size(), 1u);
  EXPECT_EQ(prompter.asked()[0].text, "找不到这个类别,无法排盘!");
  EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::None);
  EXPECT_TRUE(v->MeoCustomText->toPlainText().isEmpty());
}

TEST_F(CustomShowTest, NoSetsNothingToDoAndTheSettingsFileIsRead) {
  TFrmShowCustom* v = Show(Info());
  EXPECT_EQ(v->CboClass->count(), 0);
  v->BtoCustomPanClick();
  EXPECT_TRUE(prompter.asked().empty());
  v->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // The viewer's cast reads the settings file it was given.
  Add("标准");
  IniFile(ini).WriteBool("kavro", "jiugong", true);
  v = Show(Info());
  v->BtoCustomPanClick();
  EXPECT_TRUE(v->Custom.Setting.jiugong);
  const QStringList lines = v->MeoCustomText->toPlainText().split(QChar('\n'));
  ASSERT_EQ(lines.size(), 26);
  EXPECT_NE(lines[14].mid(12, 10), U("　　　　　　　　　　"));  // the centre's digit
}

TEST_F(CustomShowTest, IsScaledByTheUiFont) {
  MUiFont bigger(2, false);
  TFrmShowCustom* v = TFrmShowCustom::ShowViewer(bigger, Info(), &prompter, path, ini);
  EXPECT_EQ(v->font().pointSize(), 16);
  EXPECT_EQ(v->MeoCustomText->font().pointSize(), 16);
}

// The lines of the box touch: each lies no further under the one before than
// the vertical bar is tall, so the bars join (at 14 points the face's own
// line height leaves a pixel between them).
TEST_F(CustomShowTest, BoxLinesTouch) {
  Add("标准");
  TFrmShowCustom* v = Show(Info());
  v->BtoCustomPanClick();
  QTextDocument* doc = v->MeoCustomText->document();
  ASSERT_EQ(doc->blockCount(), 26);
  // The vertical bar spans the em; drawn with hinting its ink is the em's
  // whole pixels.
  const QFont font = v->MeoCustomText->font();
  const double em = font.pointSizeF() * v->MeoCustomText->logicalDpiY() / 72.0;
  ASSERT_GT(em, 0);
  QAbstractTextDocumentLayout* layout = doc->documentLayout();
  for (QTextBlock b = doc->begin().next(); b.next().isValid(); b = b.next()) {
    const double step = layout->blockBoundingRect(b.next()).top() - layout->blockBoundingRect(b).top();
    EXPECT_GT(step, 0) << "line " << b.blockNumber();
    EXPECT_LE(step, std::floor(em)) << "line " << b.blockNumber();
  }
}

}  // namespace
