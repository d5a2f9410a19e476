// Small steps of the case commands around a new case: 新建 starts the remark
// in the editor's own format, 存新 selects the node of the case it stored,
// and closing the place editor refreshes the input panel's city list.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include "app/untmain.h"
#include "app/untmain_cases.h"
#include "calendar/ui/untdili.h"
#include "cases/recordbase.h"
#include "cases/remarkfile.h"
#include "cases/ui/casetreeview.h"
#include "cases/ui/untflei.h"
#include "common/appdir.h"
#include "mainwindowsteps.h"
#include "platform/prompter.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/uifont.h"
#include "platform/richdocument.h"
#include "programfolder.h"
#include "qtapp.h"
#include "testutil.h"
#include "child.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class NewCase : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    MakeProgramFolder(dir, true);
    MRecordBase s;
    ASSERT_EQ(s.OpenBase(dir.File("dat/Kavro.db"), false, dir.path()), 0);
    for (const char* name : {"甲", "乙"}) {
      TRecordData r = HourCase(name, "出行", "评语", std::string(name) + "_file");
      ASSERT_GT(s.AddRecord(r), 0);
    }
    // 甲's remark begins in red bold italic 14 pt.
    RichDocument doc;
    doc.InsertAttr().colour = 0x0000FF;
    doc.InsertAttr().bold = true;
    doc.InsertAttr().italic = true;
    doc.InsertAttr().size = 14;
    doc.Append("红色的评语");
    ASSERT_TRUE(WriteRemarkFile(dir.File("Kavro_f/甲_file.rtf"), doc, false));
    WriteRemarkText(dir.File("Kavro_f/乙_file.rtf"), "评语", false);
  }
  std::unique_ptr<TFrmMain> Start(bool classView) {
    WriteFileBytes(dir.File("dat/kvinit.ini"), classView ? "[tree]\r\nshowStyle=0\r\n" : "[tree]\r\nshowStyle=1\r\n");
    auto w = ShowMainWindow(prompter, uiFont, store);
    prompter.Clear();
    return w;
  }
  void Open(TFrmMain& w, int id) {
    Child<QTreeWidget>(w, "Tree")->setCurrentItem(w.CaseTree->FindCaseNode(id));
    w.pop_ming_paiClick();
    ASSERT_TRUE(w.Session().PanValid()) << prompter.LastText();
  }

  TempDir dir;
  ScriptedPrompter prompter;
  MUiFont uiFont{0, false};
  MRecordBase store;
};

}  // namespace

// After a case whose remark begins in red bold italic 14 pt, 新建's prompt
// and what is typed after it are in the editor's own face, size and colour.
TEST_F(NewCase, NewRemarkStartsInTheEditorsOwnFormat) {
  auto w = Start(false);
  Open(*w, 1);
  {
    QTextCursor c(Child<QTextEdit>(*w, "RedtPingYu")->document());
    c.setPosition(1);
    ASSERT_TRUE(c.charFormat().fontItalic());  // the remark as stored
  }
  prompter.PlanResult(MsgResult::Yes);
  w->BtoNewClick();
  ASSERT_EQ(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText(), U("输入自己的评语："));
  QTextCursor end = Child<QTextEdit>(*w, "RedtPingYu")->textCursor();
  end.movePosition(QTextCursor::End);
  Child<QTextEdit>(*w, "RedtPingYu")->setTextCursor(end);
  Child<QTextEdit>(*w, "RedtPingYu")->insertPlainText(U("我写的"));  // as typed at the end
  const QFont own = Child<QTextEdit>(*w, "RedtPingYu")->font();
  const QColor text = Child<QTextEdit>(*w, "RedtPingYu")->palette().color(QPalette::Text);
  for (int pos = 1; pos <= Child<QTextEdit>(*w, "RedtPingYu")->document()->characterCount() - 1; ++pos) {
    QTextCursor c(Child<QTextEdit>(*w, "RedtPingYu")->document());
    c.setPosition(pos);
    const QTextCharFormat f = c.charFormat();
    SCOPED_TRACE(pos);
    EXPECT_FALSE(f.fontItalic());
    EXPECT_NE(f.fontWeight(), QFont::Bold);
    EXPECT_FALSE(f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() != own.pointSizeF());
    EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().color() != text);
    EXPECT_TRUE(f.fontFamilies().toStringList().isEmpty() ||
                f.fontFamilies().toStringList().first() == own.family());
  }
}

// 存新 selects the node of the case it stored, in both views.
TEST_F(NewCase, SavingANewCaseSelectsItsNode) {
  for (bool classView : {true, false}) {
    SCOPED_TRACE(classView);
    auto w = Start(classView);
    Child<QTreeWidget>(*w, "Tree")->setCurrentItem(w->CaseTree->FindCaseNode(2));
    Cast(*w);
    ASSERT_TRUE(w->Session().PanValid());
    w->CaseState().RunDialog = [](QDialog& d) {
      auto& f = static_cast<TFrmFenLei&>(d);
      f.CboFenLei->setEditText(QString::fromUtf8("天气"));
      f.BtnokClick();
      return f.result();
    };
    w->SaveCase();
    ASSERT_TRUE(w->Session().CurCaseStored()) << prompter.LastText();
    EXPECT_EQ(w->GetSelectedCaseId(), w->Session().CurCaseId());
    EXPECT_EQ(Child<QTreeWidget>(*w, "Tree")->currentItem(), w->CaseTree->FindCaseNode(w->Session().CurCaseId()));
  }
}

// A city deleted in the place editor is no longer offered once it closes;
// the city picked stays picked while it is still there.
TEST_F(NewCase, ClosingThePlaceEditorRefreshesTheCityList) {
  auto w = Start(false);
  const int province = 1;  // 北京市
  Child<QComboBox>(*w, "cbodiZ")->setCurrentIndex(province);
  w->cbodiZClick();
  ASSERT_GE(Child<QComboBox>(*w, "cbodiC")->count(), 3);
  const QString gone = Child<QComboBox>(*w, "cbodiC")->itemText(1), kept = Child<QComboBox>(*w, "cbodiC")->itemText(2);
  Child<QComboBox>(*w, "cbodiC")->setCurrentIndex(2);
  w->ExecDialog = [&](QDialog& d) {
    // The user deletes the city with 删除 and closes the editor.
    auto& dili = static_cast<TFrmDiLi&>(d);
    dili.CboSheng->setCurrentIndex(dili.CboSheng->findText(Child<QComboBox>(*w, "cbodiZ")->itemText(province)));
    dili.CboShengClick();
    dili.CboShi->setCurrentIndex(dili.CboShi->findText(gone));
    dili.CboShiClick();
    prompter.PlanResult(MsgResult::Yes);
    dili.BtoDelClick();
    EXPECT_EQ(dili.CboShi->findText(gone), -1);
    return int(QDialog::Accepted);
  };
  w->mnuT_diliClick();
  EXPECT_EQ(Child<QComboBox>(*w, "cbodiC")->findText(gone), -1);
  EXPECT_EQ(Child<QComboBox>(*w, "cbodiC")->currentText(), kept);
  EXPECT_EQ(w->CityLon.size(), static_cast<size_t>(Child<QComboBox>(*w, "cbodiC")->count()));
}
