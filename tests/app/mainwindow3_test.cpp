// The main window's chart-text and remark commands, the options and tools
// menus, the search tab, the time stepping, the picture popup and the small
// dialogs, on the offscreen platform with a scripted prompter.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "app/untmain.h"
#include "app/untmain_widgets.h"
#include "app/untshowtext.h"
#include "app/unttxthelp.h"
#include "calendar/ui/untwnl.h"
#include "cases/recordbase.h"
#include "common/appdir.h"
#include "engine/kavroex.h"
#include "engine/ui/untcuspan.h"
#include "engine/ui/untendfo.h"
#include "engine/ui/untset.h"
#include "engine/ui/untshowcus.h"
#include "platform/gbk.h"
#include "platform/inifile.h"
#include "platform/prompter.h"
#include "platform/qt/uifont.h"
#include "platform/rtf.h"
#include "search/kavrosearch.h"
#include "search/ui/untgoodday.h"
#include "search/ui/untkvcond.h"
#include "search/ui/untselectcond.h"
#include "testutil.h"
#include "mainwindowsteps.h"
#include "programfolder.h"
#include "qtapp.h"
#include "child.h"

namespace fs = std::filesystem;

namespace {

// Turns a UTF-8 literal into a QString, so the Chinese texts written in this source compare equal
// to widget texts.
QString U(const char* s) { return QString::fromUtf8(s); }

// A scripted prompter whose save dialogs report a chosen filter.
class FilterPrompter : public ScriptedPrompter {
 public:
  // The file type index every save dialog reports as chosen. It stays as set until a later step
  // changes it; 0 and 1 pick the first and second type of each save command.
  int filter = 0;
  std::optional<std::string> SaveFileName(const std::string& caption, const std::string& f,
                                          const std::string& initial, int* selected) override {
    // The scripted base still answers with its planned name or cancel. Only after that is selected
    // overwritten, and only when the caller passed a place for it. The answer returned is the
    // base's own.
    auto r = ScriptedPrompter::SaveFileName(caption, f, initial, selected);
    if (selected) *selected = filter;
    return r;
  }
  // The font dialog's starting font; with fontOk the dialog is confirmed
  // unchanged.
  std::optional<FontChoice> fontShown;
  // With fontOk true, ChooseFont returns the initial font whatever the base answered, as if the
  // dialog were confirmed unchanged. The base call is still made either way.
  bool fontOk = false;
  std::optional<FontChoice> ChooseFont(const FontChoice& initial) override {
    // Kept so the starting font the window offers can be checked, that is, which character's
    // format the dialog was opened with.
    fontShown = initial;
    auto r = ScriptedPrompter::ChooseFont(initial);
    return fontOk ? std::optional<FontChoice>(initial) : r;
  }
};

// Each test gets a fresh program folder in dir, a FilterPrompter for every question, and an empty
// store. Start builds the main window over these, with its dialogs and printer routed through
// hooks.
class MainCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    MakeProgramFolder(dir);
  }

  std::unique_ptr<TFrmMain> Start() {
    // The window is given AppDir(), while its settings files are read back below through dir.File,
    // so both must name the folder that SetUp prepared.
    auto w = std::make_unique<TFrmMain>(TMainContext{&prompter, &uiFont, &store, AppDir()});
    // Modal dialogs are not run. Each one's class name is appended to dialogs and onDialog decides
    // the result; with no onDialog every dialog counts as rejected.
    w->ExecDialog = [this](QDialog& d) {
      dialogs.push_back(d.metaObject()->className());
      return onDialog ? onDialog(d) : static_cast<int>(QDialog::Rejected);
    };
    // Hands out whatever printer PdfPrinter last made, or null after printer.reset(). The print
    // commands report the null case as an error.
    w->GetPrinter = [this] { return printer.get(); };
    // Shown, so that the visibility checks and the grabbed images below see laid-out widgets.
    w->show();
    return w;
  }
  void CloseYes(TFrmMain& w) {
    // Yes is planned before close(), so a question raised while closing lets the window go and
    // close() returns true.
    prompter.PlanResult(MsgResult::Yes);
    EXPECT_TRUE(w.close());
  }
  // The search tab's rows: whole days from 00:00.
  static void SearchDays(TFrmMain& w, TDayDate from, TDayDate to) {
    // Row 0 is the start of the search range and row 1 its end. The columns are year, month, day,
    // hour and minute.
    QComboBox* const rows[2][5] = {
        {Child<QComboBox>(w, "CboY1"), Child<QComboBox>(w, "CboM1"), Child<QComboBox>(w, "CboD1"),
         Child<QComboBox>(w, "CboH1"), Child<QComboBox>(w, "CboMin1")},
        {Child<QComboBox>(w, "CboY2"), Child<QComboBox>(w, "CboM2"), Child<QComboBox>(w, "CboD2"),
         Child<QComboBox>(w, "CboH2"), Child<QComboBox>(w, "CboMin2")}};
    for (int r = 0; r < 2; ++r) {
      const TDayDate& d = r == 0 ? from : to;
      // Year items begin at MKavroSearch::kFirstYear, so the index is the offset from it; month
      // and day items begin at 1. With index 124 read as 2024 further down, the first year works
      // out to 1900.
      rows[r][0]->setCurrentIndex(d.year - MKavroSearch::kFirstYear);
      rows[r][1]->setCurrentIndex(d.month - 1);
      rows[r][2]->setCurrentIndex(d.day - 1);
      rows[r][3]->setCurrentIndex(0);
      rows[r][4]->setCurrentIndex(0);
    }
  }
  // A printer that writes a PDF file.
  void PdfPrinter(const std::string& path, QPageLayout::Orientation o = QPageLayout::Portrait) {
    // ScreenResolution ties the printer's resolution to the screen's. PdfFormat with an output
    // file makes every print write a PDF, whose size shows whether anything was printed.
    printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(path));
    printer->setPageOrientation(o);
  }
  // The print commands first ask whether to start, then show a print dialog. Yes answers the
  // question and the empty Answer confirms the dialog.
  void PlanPrint() {
    prompter.PlanResult(MsgResult::Yes);
    prompter.Plan(ScriptedPrompter::Answer{});
  }
  // Only the message boxes among all recorded questions. The three imports further down ask three
  // file dialogs and still leave this empty.
  std::vector<std::string> Texts() const { return MessageTexts(prompter); }

  TempDir dir;
  FilterPrompter prompter;
  MUiFont uiFont{0, false};
  MRecordBase store;
  // Class names of the dialogs passed to ExecDialog, in the order they were opened.
  std::vector<std::string> dialogs;
  // Sets each dialog's result and may act on the dialog first; left empty, every dialog is
  // rejected.
  std::function<int(QDialog&)> onDialog;
  // Owned here so the GetPrinter hook can return a raw pointer. reset() makes that hook return
  // null.
  std::unique_ptr<QPrinter> printer;
};

}  // namespace

// ---- chart text and remark editor ----

TEST_F(MainCommands, ChartTextSavesAsRtfOrGbkTextWithTheExtensionAlwaysAdded) {
  auto w = Start();
  // The second argument is the chart family; 0 is used where a plain chart text is all that is
  // needed.
  Cast(*w, 0);
  ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
  // Kept so that a plain-text save can be shown to leave the pane's rich content untouched.
  const QString html = Child<QTextEdit>(*w, "RedtKavro")->toHtml();

  // With the bare name chart, the text type makes the command add .txt.
  prompter.filter = 1;  // Txt格式
  prompter.PlanText(dir.File("chart"));
  w->RdysaveClick();
  EXPECT_EQ(prompter.LastText(), "已保存！");
  const std::string txt = ReadFileBytes(dir.File("chart.txt"));
  EXPECT_EQ(txt.find("{\\rtf"), std::string::npos);
  std::string plain = Child<QTextEdit>(*w, "RedtKavro")->toPlainText().toStdString();
  // Builds the expected file: every \n of the pane's plain text is preceded by \r, and the result
  // is converted lossily to GBK.
  std::string crlf;
  for (char c : plain) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  EXPECT_EQ(txt, Utf8ToGbkLossy(crlf));
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->toHtml(), html);  // still the rich text

  prompter.filter = 0;  // Rtf格式, a name that already ends in .rtf
  prompter.PlanText(dir.File("named.rtf"));
  w->RdysaveClick();
  // The extension is added even to a name that already ends in it: named.rtf is written as
  // named.rtf.rtf.
  EXPECT_FALSE(fs::exists(dir.File("named.rtf")));
  RichDocument back;
  // The RTF written loads back with the same plain text, line breaks read as \n.
  ASSERT_TRUE(LoadRtfFile(dir.File("named.rtf.rtf"), back));
  EXPECT_EQ(back.PlainText("\n"), plain);

  // The added extension can name a file that exists: asked first, No keeps it.
  WriteFileBytes(dir.File("old.rtf"), "keep");
  // Cleared so that the count of message boxes below covers this save alone.
  prompter.Clear();
  prompter.PlanText(dir.File("old"));
  // old.rtf exists, so the save asks before overwriting. No is planned, and the box's default
  // button has to be No as well.
  prompter.PlanResult(MsgResult::No);
  w->RdysaveClick();
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(prompter.asked().back().defaultButton, MsgResult::No);
  EXPECT_EQ(ReadFileBytes(dir.File("old.rtf")), "keep");
  // The same save again, answered Yes: the file is overwritten and the success message shown.
  prompter.PlanText(dir.File("old"));
  prompter.PlanResult(MsgResult::Yes);
  w->RdysaveClick();
  EXPECT_EQ(prompter.LastText(), "已保存！");
  EXPECT_NE(ReadFileBytes(dir.File("old.rtf")), "keep");

  // Cancelling the dialog writes nothing.
  prompter.Clear();
  prompter.PlanCancel();
  w->RdysaveClick();
  // A cancelled dialog shows no message box either.
  EXPECT_EQ(Texts().size(), 0u);
  CloseYes(*w);
}

// A folder that exists but cannot be written: saving the chart text (rtf,
// txt) or the picture (bmp, jpg) there says why in Chinese and leaves no
// file (run as an unprivileged user, so the permission holds).
TEST_F(MainCommands, SavesIntoAFolderThatCannotBeWrittenSayWhy) {
  auto w = Start();
  Cast(*w, 0);
  ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
  // The message expected below quotes this path as it stands, including the folder's Chinese name.
  const std::string ro = dir.File("只读");
  fs::create_directory(ro);
  // 0555 gives everyone read and search access but no write. A root process would ignore that,
  // which is why the saves run in a child below.
  ASSERT_EQ(chmod(ro.c_str(), 0555), 0);
  // Pairs a save command with the extension it adds for dialog file type 0 and for type 1.
  struct Save {
    void (TFrmMain::*command)();
    const char* exts[2];  // by the dialog's file type 0, 1
  };
  // Both commands are tried with both file types, so four failed saves in all.
  for (const Save& save : {Save{&TFrmMain::RdysaveClick, {".rtf", ".txt"}},
                           Save{&TFrmMain::MenuItem6Click, {".bmp", ".jpg"}}}) {
    for (int filter : {0, 1}) {
      const std::string path = ro + "/saved" + save.exts[filter];
      SCOPED_TRACE(path);
      // Each save runs in a forked child, so any change of user made there leaves the test process
      // untouched. The result comes back as the child's exit status.
      const pid_t pid = fork();
      if (pid == 0) {
        // Under root the permission bits would not stop the write, so the child changes group,
        // then user, before saving. If either change fails it exits with 90, which the parent
        // counts as a failure.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        prompter.filter = filter;
        prompter.PlanText(ro + "/saved");
        (w.get()->*save.command)();
        // Exits 0 only when the last message is exactly the failure text, with the full path and
        // the permission reason. _exit ends the child without running the parent's exit handlers
        // or static destructors.
        _exit(prompter.LastText() == "文件没有保存：无法写入文件：" + path + "（没有权限）" ? 0 : 1);
      }
      int status = 0;
      // Waits for this one child. A crash or any non-zero status fails the check.
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      // Checked in the parent after the child has ended: the failed save left no file behind.
      EXPECT_FALSE(fs::exists(path));
    }
  }
  // Write permission is restored so the folder and its contents can be removed afterwards.
  chmod(ro.c_str(), 0755);
}

TEST_F(MainCommands, ImportReadsRtfOrTextAndKeepsTheTextWhenTheFileFails) {
  auto w = Start();
  RichDocument doc;
  // Bold is set on the insertion attributes before the append, so the appended text carries it
  // into the RTF file.
  doc.InsertAttr().bold = true;
  doc.Append("粗体");
  ASSERT_TRUE(SaveRtfFile(dir.File("a.rtf"), doc));
  prompter.PlanText(dir.File("a.rtf"));
  w->RdyimportClick();
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->toPlainText(), U("粗体"));
  QTextCursor c(Child<QTextEdit>(*w, "RedtKavro")->document());
  // A cursor reports the format of the character before it, so after one step it reads the first
  // character.
  c.movePosition(QTextCursor::NextCharacter);
  EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);

  // A GBK file with CR LF breaks is imported as plain text with \n breaks.
  WriteFileBytes(dir.File("b.txt"), Utf8ToGbkLossy("中文\r\n第二行"));
  prompter.PlanText(dir.File("b.txt"));
  w->RdyimportClick();
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->toPlainText(), U("中文\n第二行"));
  // A file written in UTF-8 rather than GBK also comes in with its characters intact.
  WriteFileBytes(dir.File("u.txt"), "utf-8 文字");
  prompter.PlanText(dir.File("u.txt"));
  w->RdyimportClick();
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->toPlainText(), U("utf-8 文字"));
  // Three file dialogs and no message box, so each import succeeded without comment.
  EXPECT_TRUE(prompter.asked().size() == 3u && Texts().empty());

  // A missing file gives a single box with the retry text and caption and no icon, and the pane
  // still holds the previous import.
  prompter.PlanText(dir.File("missing.rtf"));
  w->RdyimportClick();
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(prompter.asked().back().text, "导入文件出错,请重试一次");
  EXPECT_EQ(prompter.asked().back().caption, "重试一次");
  EXPECT_EQ(prompter.asked().back().icon, MsgIcon::None);
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->toPlainText(), U("utf-8 文字"));
  CloseYes(*w);
}

TEST_F(MainCommands, SelectionFontNeedsASelectionAndAppliesTheChoice) {
  auto w = Start();
  // Both panes are tried: the chart text through RdtsetFClick and the remark through
  // MenuItem29Click.
  for (QTextEdit* e : {Child<QTextEdit>(*w, "RedtKavro"), Child<QTextEdit>(*w, "RedtPingYu")}) {
    prompter.Clear();
    e->setPlainText("abcdef");
    // With no selection the command returns before any font dialog is asked.
    if (e == Child<QTextEdit>(*w, "RedtKavro")) w->RdtsetFClick(); else w->MenuItem29Click();
    EXPECT_TRUE(prompter.asked().empty());  // nothing selected: no dialog

    QTextCursor c(e->document());
    // Selects b and c. A cursor at position 2 then reads b, inside the selection, and one at 5
    // reads e, outside it.
    c.setPosition(1);
    c.setPosition(3, QTextCursor::KeepAnchor);
    e->setTextCursor(c);
    FontChoice f;
    f.family = "宋体";
    f.size = 20;
    f.bold = true;
    f.colour = 0x0000FF;  // red
    // The answer's third field is the chosen font and its last field confirms the dialog.
    prompter.Plan(ScriptedPrompter::Answer{{}, {}, f, {}, true});
    if (e == Child<QTextEdit>(*w, "RedtKavro")) w->RdtsetFClick(); else w->MenuItem29Click();
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].kind, "font");
    QTextCursor at(e->document());
    at.setPosition(2);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(at.charFormat().fontPointSize(), 20);
    // The colour 0x0000FF comes out as Qt red, so chosen colours keep red in the lowest byte.
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(Qt::red));
    at.setPosition(5);
    EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);
  }
  CloseYes(*w);
}

TEST_F(MainCommands, SelectionFontOfAMixedSelectionStartsFromItsFirstCharacter) {
  auto w = Start();
  Cast(*w, 0);
  ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
  QTextDocument* doc = Child<QTextEdit>(*w, "RedtKavro")->document();
  auto formatAt = [doc](int pos) {  // of the character at pos
    QTextCursor at(doc);
    // pos + 1, because a cursor gives the format of the character just before it.
    at.setPosition(pos + 1);
    return at.charFormat();
  };
  // characterCount includes the closing paragraph separator, so subtracting 2 gives the index of
  // the last real character.
  const int last = doc->characterCount() - 2;
  // The chart's first and last characters differ, as a mixed selection does.
  ASSERT_NE(formatAt(last).foreground().color(), QColor(Qt::black));
  ASSERT_NE(formatAt(last).fontPointSize(), 12);

  // Selects the whole chart, from its black 12-point first character to its last, which differs in
  // both colour and size.
  w->RpyselallClick();
  prompter.fontOk = true;
  w->RdtsetFClick();
  ASSERT_TRUE(prompter.fontShown);
  EXPECT_EQ(prompter.fontShown->family, "宋体");
  EXPECT_EQ(prompter.fontShown->size, 12);
  EXPECT_EQ(prompter.fontShown->colour, 0u);  // black
  EXPECT_FALSE(prompter.fontShown->bold);
  // Confirmed unchanged: the whole chart takes the first character's font.
  for (int pos : {0, last / 2, last}) {
    EXPECT_EQ(formatAt(pos).fontPointSize(), 12) << pos;
    EXPECT_EQ(formatAt(pos).foreground().color(), QColor(Qt::black)) << pos;
  }

  // A selection that starts inside a coloured entry starts from its colour.
  QTextCursor c(doc);
  // setPlainText drops all formats. Only the first character is then made red at 15 points before
  // all three characters are selected.
  Child<QTextEdit>(*w, "RedtKavro")->setPlainText("abc");
  c.setPosition(0);
  c.setPosition(1, QTextCursor::KeepAnchor);
  QTextCharFormat red;
  red.setForeground(QColor(Qt::red));
  red.setFontPointSize(15);
  c.mergeCharFormat(red);
  c.setPosition(0);
  c.setPosition(3, QTextCursor::KeepAnchor);
  Child<QTextEdit>(*w, "RedtKavro")->setTextCursor(c);
  prompter.fontOk = false;
  w->RdtsetFClick();
  ASSERT_TRUE(prompter.fontShown);
  // The dialog offers 0x0000FF and 15 points, the first character's format, even though b and c
  // are plain.
  EXPECT_EQ(prompter.fontShown->colour, 0x0000FFu);
  EXPECT_EQ(prompter.fontShown->size, 15);
  CloseYes(*w);
}

TEST_F(MainCommands, EditCommandsOfBothPopups) {
  auto w = Start();
  Child<QTextEdit>(*w, "RedtPingYu")->setPlainText("remark");
  // Between them MenuItem27 and MenuItem26 must empty the remark, and MenuItem21 must bring its
  // text back.
  w->MenuItem27Click();
  w->MenuItem26Click();
  EXPECT_TRUE(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText().isEmpty());
  w->MenuItem21Click();
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtPingYu")->toPlainText(), U("remark"));
  Child<QTextEdit>(*w, "RedtKavro")->setPlainText("chart");
  w->RpyselallClick();
  // Cut puts the chart text on the clipboard, which both the paste and the clipboard check below
  // depend on.
  w->RpycutClick();
  EXPECT_TRUE(Child<QTextEdit>(*w, "RedtKavro")->toPlainText().isEmpty());
  w->RpypasteClick();
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->toPlainText(), U("chart"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), U("chart"));
  // Every item of the three popups is wired.
  for (QMenu* m : {Child<QMenu>(*w, "PopMenuEdit"), Child<QMenu>(*w, "PopPingYu"), Child<QMenu>(*w, "PopImgKavro")})
    for (QAction* a : m->actions()) EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  // The remark saves as GBK text too.
  prompter.filter = 1;
  prompter.PlanText(dir.File("remark"));
  w->MenuItem32Click();
  // Plain ASCII is the same in GBK and the text has no line break, so the file equals the text
  // byte for byte.
  EXPECT_EQ(ReadFileBytes(dir.File("remark.txt")), "remark");
  CloseYes(*w);
}

TEST_F(MainCommands, PrintingAsksFirstAndPrintsTheText) {
  auto w = Start();
  PdfPrinter(dir.File("text.pdf"));
  // Answered No, nothing is printed; the question's exact text and caption are checked.
  prompter.PlanResult(MsgResult::No);
  w->RpyprtClick();
  ASSERT_EQ(prompter.asked().size(), 1u);
  EXPECT_EQ(prompter.asked()[0].text, "准备开始打印吗?");
  EXPECT_EQ(prompter.asked()[0].caption, "打印");
  prompter.PlanResult(MsgResult::Yes);
  // Yes, then the print dialog cancelled: the dialog was shown, but no PDF is written.
  prompter.PlanCancel();
  w->MenuItem33Click();
  EXPECT_EQ(prompter.asked().back().kind, "print");
  EXPECT_FALSE(fs::exists(dir.File("text.pdf")));
  // Both answered: the PDF is written and is larger than 100 bytes.
  PlanPrint();
  w->RpyprtClick();
  EXPECT_GT(fs::file_size(dir.File("text.pdf")), 100u);
  // Without a printer the error box.
  printer.reset();
  PlanPrint();
  w->MenuItem33Click();
  EXPECT_EQ(prompter.LastText(), "打印错误，请检查打印设备！");
  EXPECT_EQ(prompter.asked().back().caption, "打印错误");
  CloseYes(*w);
}

// ---- options ----

TEST_F(MainCommands, OptionsOpenTheChartDialogsAndSetTheChartTextLook) {
  auto w = Start();
  // Each action opens its dialog through ExecDialog, which records the three class names in this
  // order.
  w->Action("Omnusetcan")->trigger();
  w->Action("OmenuEndInfo")->trigger();
  w->Action("OmenuSetCus")->trigger();
  EXPECT_EQ(dialogs, (std::vector<std::string>{"TFrmSet", "TFrmEndfo", "TFrmCustomPan"}));

  // Puts the chart text back to a white background at 12 points and reports that it is done.
  w->OsetmoClick();
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->palette().color(QPalette::Base), QColor(Qt::white));
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->font().pointSize(), 12);
  EXPECT_EQ(prompter.LastText(), "设置完成");

  FontChoice f;
  f.family = "宋体";
  f.size = 16;
  f.bold = true;
  prompter.Plan(ScriptedPrompter::Answer{{}, {}, f, {}, true});
  w->OmnusetfontClick();
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->font().pointSize(), 16);
  EXPECT_FALSE(Child<QTextEdit>(*w, "RedtKavro")->font().bold());  // only the name and the size
  // The answer's fourth field is the chosen colour.
  prompter.Plan(ScriptedPrompter::Answer{{}, {}, {}, 0x00FF00u, true});
  w->OmnusetcolorClick();
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->palette().color(QPalette::Base), QColor(0, 255, 0));
  // After Clear, a cancelled colour dialog must leave no message box at all.
  prompter.Clear();
  prompter.PlanCancel();
  w->OmnusetcolorClick();
  EXPECT_EQ(Texts().size(), 0u);
  CloseYes(*w);
  // Read after the window has closed: the chosen size and background colour are kept in
  // kvinit.ini.
  IniFile ini(dir.File("dat/kvinit.ini"));
  EXPECT_EQ(ini.ReadInteger("minggao", "fsize", 0), 16);
  EXPECT_EQ(ini.ReadInteger("minggao", "bcolor", 0), 0x00FF00);
}

TEST_F(MainCommands, ZoomNeedsAChartAndStopsAtTheLargestSize) {
  auto w = Start();
  // With no chart the zoom action refuses with a message. The shortcuts are still bound.
  w->Action("N22")->trigger();
  EXPECT_EQ(prompter.LastText(), "请先排一个正确的盘");
  EXPECT_EQ(w->Action("N22")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
  EXPECT_EQ(w->Action("N23")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
  Cast(*w, 0);
  ASSERT_TRUE(w->Session().PanValid());
  // Zooming in widens the picture, and zooming out brings back exactly the same width.
  const int width = Child<TImageView>(*w, "ImgKavro")->width();
  w->N22Click();
  EXPECT_GT(Child<TImageView>(*w, "ImgKavro")->width(), width);
  w->N23Click();
  EXPECT_EQ(Child<TImageView>(*w, "ImgKavro")->width(), width);
  // At font size 25 a further zoom is refused. The year typed into the panel would show if a new
  // cast were made; the record stays at 2024.
  w->Session().KavroEx()->SetFontSize(25);
  Child<QLineEdit>(*w, "EdtYear")->setText("2000");
  prompter.Clear();
  w->N22Click();
  EXPECT_EQ(prompter.LastText(), "尺寸不合理，星图不能再缩放了！");
  EXPECT_EQ(w->Session().CurRecord().year, 2024);  // not cast again
  CloseYes(*w);
}

TEST_F(MainCommands, ZoomKeepsTheDateToolbarsShareOfTheStrip) {
  auto w = Start();
  Cast(*w, 0);
  ASSERT_TRUE(w->Session().PanValid());
  // The share of the strip the date toolbar takes after the first cast; every zoom must keep it.
  const double share =
      static_cast<double>(Child<QWidget>(*w, "ToolBar1")->width()) / Child<QWidget>(*w, "PanFast")->width();
  // Three steps in, two out and one in again, checked after each step.
  for (int step : {+1, +1, +1, -1, -1, +1}) {
    if (step > 0)
      w->N22Click();
    else
      w->N23Click();
    const int strip = Child<QWidget>(*w, "PanFast")->width();
    // Each layout rounds down once, never more than a pixel.
    EXPECT_NEAR(Child<QWidget>(*w, "ToolBar1")->width(), strip * share, 1.0) << strip;
    // The 择日 button stays flush with the strip's right edge, since right() is width minus 1.
    EXPECT_EQ(Child<QPushButton>(*w, "Button1")->geometry().right(), strip - 1);
  }
  CloseYes(*w);
}

TEST_F(MainCommands, SkinMenuListsTheSkinsAndKeepsTheChoice) {
  fs::create_directories(dir.File("skins"));
  WriteFileBytes(dir.File("skins/Mx1.skn"), "QWidget { color: #102030; }");
  WriteFileBytes(dir.File("skins/Qing.dark.skn"), "QWidget { color: #405060; }");
  {
    auto w = Start();
    const auto items = Child<QMenu>(*w, "Opt_Skin")->actions();
    // The skins come first, then a separator and the system-default item. The default is checked
    // while no skin is on.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), U("Mx1"));
    EXPECT_EQ(items[1]->text(), U("Qing"));  // up to the first dot
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->text(), U("系统默认"));
    EXPECT_TRUE(items[3]->isChecked());
    EXPECT_TRUE(qApp->styleSheet().isEmpty());

    // Choosing a skin checks that item alone, makes its file the application style sheet, and
    // records the choice in kvinit.ini.
    items[0]->trigger();
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[3]->isChecked());
    EXPECT_EQ(qApp->styleSheet(), U("QWidget { color: #102030; }"));
    IniFile ini(dir.File("dat/kvinit.ini"));
    EXPECT_TRUE(ini.ReadBool("window", "skined", false));
    EXPECT_EQ(ini.ReadString("window", "skinname", ""), "Mx1");

    // Switching skins keeps the fonts the controls take from the window.
    const QFont font = Child<QLineEdit>(*w, "EdtYear")->font();
    // Off and on again; the line edit and the combo box must keep the font they had before.
    items[3]->trigger();
    items[0]->trigger();
    EXPECT_EQ(Child<QLineEdit>(*w, "EdtYear")->font(), font);
    EXPECT_EQ(Child<QComboBox>(*w, "cbodiZ")->font(), font);

    // A skin file deleted after start: the message, and nothing changes.
    fs::remove(dir.File("skins/Qing.dark.skn"));
    items[1]->trigger();
    EXPECT_EQ(prompter.LastText(), "对应的皮肤文件已经丢失，请关闭软件，再重新打开软件！");
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[1]->isChecked());
    EXPECT_EQ(qApp->styleSheet(), U("QWidget { color: #102030; }"));
    CloseYes(*w);
  }
  {
    // The next start switches the skin on at its first showing.
    auto w = Start();
    // The skin chosen in the previous window is read back and applied when this window starts.
    EXPECT_TRUE(Child<QMenu>(*w, "Opt_Skin")->actions()[0]->isChecked());
    EXPECT_EQ(qApp->styleSheet(), U("QWidget { color: #102030; }"));
    // The last item is the default. Choosing it empties the style sheet and records skined as
    // false.
    Child<QMenu>(*w, "Opt_Skin")->actions().back()->trigger();
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    IniFile ini(dir.File("dat/kvinit.ini"));
    EXPECT_FALSE(ini.ReadBool("window", "skined", true));
    CloseYes(*w);
  }
}

TEST_F(MainCommands, StoredCaseButtonStaysBlueUnderASkin) {
  fs::create_directories(dir.File("skins"));
  // The skin gives every tool button a dark text colour, which 存旧's blue still has to override.
  WriteFileBytes(dir.File("skins/Mx1.skn"), "QToolButton { color: #102030; }");
  auto w = Start();
  Child<QMenu>(*w, "Opt_Skin")->actions()[0]->trigger();
  ASSERT_FALSE(qApp->styleSheet().isEmpty());
  // Pixels of the button's caption drawn in pure blue.
  auto bluePixels = [&] {
    const QImage img = Child<QToolButton>(*w, "SbtoSave")->grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QColor c = img.pixelColor(x, y);
        // A pixel counts as blue when blue is above 180 and red and green are below 80. More than
        // five of them means the caption is drawn in blue.
        if (c.blue() > 180 && c.red() < 80 && c.green() < 80) ++n;
      }
    return n;
  };
  w->SetSaveButton(true);
  EXPECT_EQ(Child<QToolButton>(*w, "SbtoSave")->text(), U("存旧"));
  EXPECT_GT(bluePixels(), 5);
  w->SetSaveButton(false);
  // 存新's caption draws no such pixel.
  EXPECT_EQ(bluePixels(), 0);
  // The default item switches the skin off again before the window closes.
  Child<QMenu>(*w, "Opt_Skin")->actions().back()->trigger();
  CloseYes(*w);
}

// Switching the skin off must not bring back the colour the button had
// when the skin came on: 存新 set under the skin is black without it, 存旧
// blue.
TEST_F(MainCommands, SaveButtonColourFollowsTheCaseWhenTheSkinIsSwitchedOff) {
  fs::create_directories(dir.File("skins"));
  WriteFileBytes(dir.File("skins/Mx1.skn"), "QToolButton { color: #102030; }");
  auto w = Start();
  auto countPixels = [&](auto pred) {
    const QImage img = Child<QToolButton>(*w, "SbtoSave")->grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (pred(img.pixelColor(x, y))) ++n;
    return n;
  };
  auto blue = [](const QColor& c) { return c.blue() > 180 && c.red() < 80 && c.green() < 80; };
  auto dark = [](const QColor& c) { return c.blue() < 100 && c.red() < 100 && c.green() < 100; };
  // Each round sets the other caption, switches the skin on, sets the caption under test, and
  // switches the skin off. The caption left must show its own colour.
  for (bool last : {false, true}) {
    SCOPED_TRACE(last ? "存旧 last" : "存新 last");
    w->SetSaveButton(!last);
    Child<QMenu>(*w, "Opt_Skin")->actions()[0]->trigger();
    ASSERT_FALSE(qApp->styleSheet().isEmpty());
    w->SetSaveButton(last);
    Child<QMenu>(*w, "Opt_Skin")->actions().back()->trigger();
    ASSERT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(Child<QToolButton>(*w, "SbtoSave")->text(), U(last ? "存旧" : "存新"));
    if (last) {
      EXPECT_GT(countPixels(blue), 5);
    } else {
      EXPECT_EQ(countPixels(blue), 0);
      // 存新 is drawn dark: more than five pixels with every channel below 100.
      EXPECT_GT(countPixels(dark), 5);
    }
  }
  CloseYes(*w);
}

TEST_F(MainCommands, NoSkinFilesLeaveTheSkinMenuEmpty) {
  auto w = Start();
  // With no skin files the menu has no items, not even the separator or the default item.
  EXPECT_TRUE(Child<QMenu>(*w, "Opt_Skin")->actions().isEmpty());
  CloseYes(*w);
}

// ---- tools and help ----

TEST_F(MainCommands, CalendarOpensAtTheChartsMomentAndCastsItsPick) {
  auto w = Start();
  // No chart: the input panel's year, up-down position 0 being 1 BC.
  Child<TUpDown>(*w, "UpDyear")->SetPosition(0);
  // The calendar window is created on first use and kept in FrmWnl.
  w->mnuT_wnlClick();
  ASSERT_TRUE(w->FrmWnl);
  EXPECT_TRUE(w->FrmWnl->isVisible());
  EXPECT_EQ(w->FrmWnl->EdtYear->text(), U("-1"));
  TFrmWnl* first = w->FrmWnl;

  // Cast at 1 BC, June 10, 08:00. Cast takes the family, the year text, then month, day, hour and
  // minute.
  Cast(*w, 0, "-1", 6, 10, 8, 0);
  ASSERT_TRUE(w->Session().PanValid()) << prompter.LastText();
  // The panel's year is changed after the cast, yet the calendar must show the chart's -1 and
  // June, index 5.
  Child<QLineEdit>(*w, "EdtYear")->setText("1999");
  w->mnuT_wnlClick();
  EXPECT_EQ(w->FrmWnl.data(), first);  // the same window, moved to the chart
  EXPECT_EQ(w->FrmWnl->EdtYear->text(), U("-1"));
  EXPECT_EQ(w->FrmWnl->CboM->currentIndex(), 5);

  // Its 排盘 casts the moment it shows as Gregorian input.
  w->FrmWnl->SetDate(TDateRec{2020, 5, 6, 7, 8});
  // Rdonl and Chkrun are set first. A cast from the calendar must switch the panel to Rdogl and
  // clear Chkrun.
  Child<QRadioButton>(*w, "Rdonl")->setChecked(true);
  Child<QCheckBox>(*w, "Chkrun")->setChecked(true);
  w->FrmWnl->BtnPaiClick();
  EXPECT_TRUE(w->Session().PanValid()) << prompter.LastText();
  EXPECT_EQ(Child<QLineEdit>(*w, "EdtYear")->text(), U("2020"));
  EXPECT_TRUE(Child<QRadioButton>(*w, "Rdogl")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(*w, "Chkrun")->isChecked());
  EXPECT_EQ(w->Session().CurRecord().month, 5);
  EXPECT_EQ(w->Session().CurRecord().day, 6);
  EXPECT_EQ(w->Session().CurRecord().hour, 7);
  EXPECT_EQ(w->Session().CurRecord().minute, 8);
  // Closing the main window closes the calendar.
  w->mnuT_wnlClick();
  CloseYes(*w);
  // Runs the pending deletes, after which the FrmWnl pointer reads as empty.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w->FrmWnl);
}

TEST_F(MainCommands, HelpFileAndHelpWindow) {
  auto w = Start();
  std::vector<std::string> opened;
  bool openOk = true;
  // Replaces the document opener, so no viewer starts. It records each path and returns openOk.
  w->OpenDocument = [&](const std::string& p) {
    opened.push_back(p);
    return openOk;
  };
  w->N8Click();  // no file: nothing
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(prompter.asked().empty());
  WriteFileBytes(dir.File("dat/kavro.html"), "<html></html>");
  w->N8Click();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(fs::path(opened[0]), fs::path(dir.File("dat/kavro.html")));
  // A failing open gives a message that starts with 无法打开帮助文件; rfind at 0 checks that prefix.
  openOk = false;
  w->N8Click();
  EXPECT_EQ(prompter.LastText().rfind("无法打开帮助文件", 0), 0u);

  // The help dialog is checked inside the hook, while it still exists, and then accepted.
  onDialog = [](QDialog& d) {
    auto* h = qobject_cast<TFrmTxtHelp*>(&d);
    EXPECT_NE(h, nullptr);
    if (h) {
      EXPECT_EQ(h->windowTitle(), U("软件帮助"));
      EXPECT_EQ(h->PageControl1->tabText(0), U("使用说明"));
      EXPECT_EQ(h->PageControl1->tabText(1), U("升级改进历史"));
      EXPECT_TRUE(h->Memo2->isReadOnly());
      EXPECT_FALSE(h->Memo4->toPlainText().isEmpty());
    }
    return static_cast<int>(QDialog::Accepted);
  };
  w->Action("mnuH_help")->trigger();
  EXPECT_EQ(dialogs.back(), "TFrmTxtHelp");
  CloseYes(*w);

  // TFrmShowText is built on its own with the shared font, outside the main window.
  TFrmShowText t(&uiFont);
  t.SetText("第一行\n第二行");
  EXPECT_EQ(t.windowTitle(), U("说明"));
  EXPECT_TRUE(t.Memo1->isReadOnly());
  EXPECT_EQ(t.Memo1->toPlainText(), U("第一行\n第二行"));
}

TEST_F(MainCommands, GoodDayNeedsAChartAndCastsThePickedMoment) {
  auto w = Start();
  // Without a chart 择日 shows only a hint and opens no dialog.
  Child<QPushButton>(*w, "Button1")->click();
  EXPECT_EQ(prompter.LastText(), "请先点“排盘”按钮排一个正确的盘才能开始择日！");
  EXPECT_EQ(prompter.asked().back().caption, "提示");
  EXPECT_TRUE(dialogs.empty());

  Cast(*w, 1);
  ASSERT_TRUE(w->Session().PanValid());
  // The hook plays the user: it fills PickedTime and accepts, and the window then casts that
  // moment.
  onDialog = [](QDialog& d) {
    auto* g = qobject_cast<TFrmGoodDay*>(&d);
    if (!g) return static_cast<int>(QDialog::Rejected);
    g->PickedTime = TDateRec{0, 7, 8, 14, 0};  // 1 BC
    return static_cast<int>(QDialog::Accepted);
  };
  Child<QPushButton>(*w, "Button2")->click();
  EXPECT_EQ(dialogs, std::vector<std::string>{"TFrmGoodDay"});
  EXPECT_TRUE(w->Session().PanValid()) << prompter.LastText();
  EXPECT_EQ(Child<QLineEdit>(*w, "EdtYear")->text(), U("-1"));
  // Record year 0 is shown as the text -1 and up-down position 0.
  EXPECT_EQ(Child<TUpDown>(*w, "UpDyear")->Position(), 0);
  EXPECT_EQ(w->Session().CurRecord().year, 0);
  EXPECT_EQ(w->Session().CurRecord().month, 7);
  EXPECT_EQ(w->Session().CurRecord().hour, 14);
  EXPECT_EQ(w->Session().CurRecord().family, 1);  // the family of the input panel

  // Cancelled: nothing is cast.
  onDialog = nullptr;
  // The dialog is rejected now that onDialog is empty. The bad year in the panel would raise a
  // message if anything were cast.
  Child<QLineEdit>(*w, "EdtYear")->setText("abc");
  prompter.Clear();
  w->Button1Click();
  EXPECT_TRUE(prompter.asked().empty());
  CloseYes(*w);
}

TEST_F(MainCommands, GoodDayDialogsBelongToTheDialogThatOpensThem) {
  auto w = Start();
  Cast(*w, 1);
  ASSERT_TRUE(w->Session().PanValid());
  // 择日 opens 吉日查找, its 查找 opens 选择条件, whose 帮助 opens 说明: each
  // is owned by the one before, so none drops behind the main window.
  std::vector<std::pair<std::string, QWidget*>> opened;
  std::vector<QWidget*> dialogsSeen;
  onDialog = [&](QDialog& d) {
    // Records each dialog's class and parent. The hook then opens the next dialog from inside the
    // running one, so all three nest.
    opened.emplace_back(d.metaObject()->className(), d.parentWidget());
    dialogsSeen.push_back(&d);
    if (auto* g = qobject_cast<TFrmGoodDay*>(&d))
      g->SelectCondHook(*g->Cond);
    else if (auto* c = qobject_cast<TFrmSelectCond*>(&d))
      c->BtnHelpClick();
    return static_cast<int>(QDialog::Rejected);
  };
  w->Button1Click();
  ASSERT_EQ(opened.size(), 3u);
  // Each dialog's parent is the one opened before it; the first one's parent is the main window.
  EXPECT_EQ(opened[0], std::make_pair(std::string("TFrmGoodDay"), static_cast<QWidget*>(w.get())));
  EXPECT_EQ(opened[1], std::make_pair(std::string("TFrmSelectCond"), dialogsSeen[0]));
  EXPECT_EQ(opened[2], std::make_pair(std::string("TFrmShowText"), dialogsSeen[1]));
  CloseYes(*w);
}

TEST_F(MainCommands, CustomChartViewerGetsTheInputAndClosesAtTheNextCast) {
  auto w = Start();
  Cast(*w, 1);
  ASSERT_TRUE(w->Session().PanValid());
  // The shown chart's record, compared byte for byte after the viewer opens.
  const TPaiPanInfo shown = w->Session().CurRecord().Pan();
  // The panel now differs from the chart: family 0 and 2023-08-09 12:00.
  Family(*w, 0);
  PutMoment(*w, "2023", 8, 9, 12, 0);
  w->SbtoCustomPanClick();
  // FrmShowCustom holds the open viewer. Its input comes from the panel, not from the chart.
  ASSERT_NE(FrmShowCustom, nullptr) << prompter.LastText();
  EXPECT_EQ(FrmShowCustom->PanInfo.year, 2023);
  EXPECT_EQ(FrmShowCustom->PanInfo.family, 0);
  // The record of the chart shown stays.
  EXPECT_EQ(std::memcmp(&w->Session().CurRecord().Pan(), &shown, sizeof shown), 0);
  // A new cast closes the viewer and the pointer goes null; the button can open it again.
  w->BtnPaiClick();
  EXPECT_EQ(FrmShowCustom, nullptr);
  w->SbtoCustomPanClick();
  ASSERT_NE(FrmShowCustom, nullptr);
  CloseYes(*w);
  // Closing the main window also closes a viewer left open.
  EXPECT_EQ(FrmShowCustom, nullptr);
}

// ---- search tab ----

TEST_F(MainCommands, SearchTabHidesTheInputPanel) {
  auto w = Start();
  // Index 2 is the search tab.
  Child<QTabWidget>(*w, "Page1")->setCurrentIndex(2);
  EXPECT_FALSE(Child<QWidget>(*w, "PanInput")->isVisible());
  Child<QTabWidget>(*w, "Page1")->setCurrentIndex(0);
  EXPECT_TRUE(Child<QWidget>(*w, "PanInput")->isVisible());
  CloseYes(*w);
}

TEST_F(MainCommands, SearchRunsOnlyAfterTheConditionDialogSaysOk) {
  auto w = Start();
  Child<QTabWidget>(*w, "Page1")->setCurrentIndex(2);
  Child<QPushButton>(*w, "BtoSearch")->click();
  // The condition dialog is rejected, so no step runs and the input panel stays shown.
  EXPECT_EQ(dialogs, std::vector<std::string>{"TFrmKvCond"});
  EXPECT_EQ(w->KavroSearch->StepCount, 0);
  EXPECT_TRUE(Child<QWidget>(*w, "PanSearchIn")->isVisible());
  EXPECT_FALSE(Child<QWidget>(*w, "PanProcess")->isVisible());

  // One day of 2024 with an empty condition.
  Child<QComboBox>(*w, "CboY1")->setCurrentIndex(124);
  Child<QComboBox>(*w, "CboM1")->setCurrentIndex(0);
  Child<QComboBox>(*w, "CboD1")->setCurrentIndex(0);
  Child<QComboBox>(*w, "CboH1")->setCurrentIndex(0);
  Child<QComboBox>(*w, "CboMin1")->setCurrentIndex(0);
  Child<QComboBox>(*w, "CboY2")->setCurrentIndex(124);
  Child<QComboBox>(*w, "CboM2")->setCurrentIndex(0);
  Child<QComboBox>(*w, "CboD2")->setCurrentIndex(1);
  Child<QComboBox>(*w, "CboH2")->setCurrentIndex(0);
  Child<QComboBox>(*w, "CboMin2")->setCurrentIndex(0);
  EXPECT_EQ(w->SearchRowDate(2), (TDateRec{2024, 1, 2, 0, 0}));
  // Old text in the result pane must be cleared by the search.
  Child<QPlainTextEdit>(*w, "MeoSelText")->setPlainText("old");
  bool sawBusy = false;
  // The pump runs while the search steps; the busy state is checked at its first call only.
  w->KavroSearch->SetPump([&] {
    if (sawBusy) return;
    sawBusy = true;
    EXPECT_TRUE(Child<QWidget>(*w, "PanProcess")->isVisible());
    EXPECT_FALSE(Child<QWidget>(*w, "PanSearchIn")->isVisible());
    EXPECT_FALSE(w->Action("mnuT_wnl")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(*w, "BtnPai")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(*w, "BtoSearchCan")->isEnabled());
    // Closing waits for the search.
    prompter.PlanResult(MsgResult::Yes);
    // While the search runs, close() returns false even with Yes planned, after showing the wait
    // message.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(prompter.LastText(), "正在查找，请等待这次查找结束！");
    prompter.Clear();
  });
  onDialog = [](QDialog& d) {
    EXPECT_NE(qobject_cast<TFrmKvCond*>(&d), nullptr);
    return static_cast<int>(QDialog::Accepted);
  };
  w->BtoSearchClick();
  EXPECT_TRUE(sawBusy);
  EXPECT_GT(w->KavroSearch->HitCount, 0);
  EXPECT_EQ(Child<QListWidget>(*w, "LstSelTime")->count(), w->KavroSearch->HitCount);
  // The last message is the search's DoneText. The hit list, the emptied pane and 吉利时辰.txt in the
  // program folder follow.
  EXPECT_EQ(prompter.LastText(), w->KavroSearch->DoneText);
  EXPECT_TRUE(Child<QPlainTextEdit>(*w, "MeoSelText")->toPlainText().isEmpty());
  EXPECT_TRUE(Child<QWidget>(*w, "PanSearchIn")->isVisible());
  EXPECT_FALSE(Child<QWidget>(*w, "PanProcess")->isVisible());
  EXPECT_TRUE(w->Action("mnuT_wnl")->isEnabled());
  EXPECT_TRUE(fs::exists(dir.File("吉利时辰.txt")));

  // A hit's chart is appended; no selection adds nothing.
  Child<QListWidget>(*w, "LstSelTime")->clearSelection();
  w->LstSelTimeDblClick();
  EXPECT_TRUE(Child<QPlainTextEdit>(*w, "MeoSelText")->toPlainText().isEmpty());
  Child<QListWidget>(*w, "LstSelTime")->setCurrentRow(0);
  w->LstSelTimeDblClick();
  const QString one = Child<QPlainTextEdit>(*w, "MeoSelText")->toPlainText();
  EXPECT_TRUE(one.startsWith(U("第1条:"))) << one.toStdString();
  w->LstSelTimeDblClick();
  // A second double-click appends the same entry again rather than replacing the first.
  EXPECT_EQ(Child<QPlainTextEdit>(*w, "MeoSelText")->toPlainText(), one + one);

  // A refused range: the search's message.
  Child<QComboBox>(*w, "CboY2")->setCurrentIndex(0);
  prompter.Clear();
  // The pump is cleared so that the busy checks above do not run again.
  w->KavroSearch->SetPump({});
  w->BtoSearchClick();
  EXPECT_EQ(prompter.LastText(), w->KavroSearch->ErrorText);
  EXPECT_EQ(prompter.asked().back().caption, "输入错误");
  EXPECT_EQ(prompter.asked().back().icon, MsgIcon::Error);
  EXPECT_TRUE(Child<QWidget>(*w, "PanSearchIn")->isVisible());
  CloseYes(*w);
}

TEST_F(MainCommands, SearchCanBeCancelledWhileItRuns) {
  auto w = Start();
  Child<QTabWidget>(*w, "Page1")->setCurrentIndex(2);
  SearchDays(*w, {2024, 1, 1}, {2025, 1, 1});
  // A step takes a millisecond: a pump before every fiftieth step.
  int64_t now = 0;
  // Each clock read moves on one millisecond, so pumps fall at fixed step counts.
  w->KavroSearch->SetClock([&] { return now++; });
  int pumps = 0;
  w->KavroSearch->SetPump([&] {
    // Cancel is clicked from inside the search, at the third pump.
    if (++pumps == 3) Child<QPushButton>(*w, "BtoSearchCan")->click();
  });
  onDialog = [](QDialog&) { return static_cast<int>(QDialog::Accepted); };
  w->BtoSearchClick();
  EXPECT_TRUE(w->KavroSearch->Cancelled);
  // The step in progress at the third pump is the last; its hits stay.
  EXPECT_EQ(w->KavroSearch->StepCount, 101);
  ASSERT_EQ(Child<QListWidget>(*w, "LstSelTime")->count(), 101);
  // Hits come every double hour from January 1 at 00:00. Hit 101 is 100 × 2 = 200 hours later,
  // which is 8 days and 8 hours: January 9, 08:00.
  EXPECT_EQ(Child<QListWidget>(*w, "LstSelTime")->item(100)->text(), U("101:2024-01-09 08:00"));
  EXPECT_EQ(Child<QProgressBar>(*w, "ProBar1")->value(), 101);
  // The message starts with CR LF, exactly as it is stored.
  EXPECT_EQ(prompter.LastText(), "\r\n搜索被手工中断！");
  EXPECT_TRUE(Child<QWidget>(*w, "PanSearchIn")->isVisible());
  CloseYes(*w);
}

TEST_F(MainCommands, SearchShowsItsStateOnTheClockAndAddsHitsInBatches) {
  auto w = Start();
  Child<QTabWidget>(*w, "Page1")->setCurrentIndex(2);
  // 2024 with an empty condition: 4392 steps, each a hit.
  SearchDays(*w, {2024, 1, 1}, {2025, 1, 1});
  int64_t now = 0;
  w->KavroSearch->SetClock([&] { return now++; });
  int pumps = 0, insertions = 0, moves = 0;
  w->KavroSearch->SetPump([&] {
    ++pumps;
    // Running events in the pump lets the list and the bar take their queued updates during the
    // search.
    QCoreApplication::processEvents();
  });
  QObject::connect(Child<QListWidget>(*w, "LstSelTime")->model(), &QAbstractItemModel::rowsInserted,
                   [&] { ++insertions; });
  QObject::connect(Child<QProgressBar>(*w, "ProBar1"), &QProgressBar::valueChanged, [&] { ++moves; });
  onDialog = [](QDialog&) { return static_cast<int>(QDialog::Accepted); };
  w->BtoSearchClick();
  // A pump before the first step and before every fiftieth (88); one
  // insertion per pump that has new hits, and one for the rest (88); the
  // bar goes to 0, moves at those 87 pumps and to the end.
  EXPECT_EQ(w->KavroSearch->StepCount, 4392);
  // 366 days × 12 double hours = 4392 steps. Pumps come before steps 1, 51, …, 4351, so 1 + 87 =
  // 88.
  EXPECT_EQ(pumps, 88);
  EXPECT_EQ(insertions, 88);
  EXPECT_EQ(moves, 89);
  // The end state is every hit and a full bar.
  ASSERT_EQ(Child<QListWidget>(*w, "LstSelTime")->count(), 4392);
  EXPECT_EQ(Child<QListWidget>(*w, "LstSelTime")->item(0)->text(), U("1:2024-01-01 00:00"));
  // The last hit is 22:00 on December 31, the day's twelfth double hour.
  EXPECT_EQ(Child<QListWidget>(*w, "LstSelTime")->item(4391)->text(), U("4392:2024-12-31 22:00"));
  EXPECT_EQ(Child<QProgressBar>(*w, "ProBar1")->value(), 4392);
  EXPECT_EQ(Child<QProgressBar>(*w, "ProBar1")->maximum(), 4392);
  EXPECT_EQ(prompter.LastText(), w->KavroSearch->DoneText);
  CloseYes(*w);
}

TEST_F(MainCommands, ChuXingOfTheStartMoment) {
  auto w = Start();
  // The start row is set to 2024-03-05: month index 2, day index 4.
  Child<QComboBox>(*w, "CboY1")->setCurrentIndex(124);
  Child<QComboBox>(*w, "CboM1")->setCurrentIndex(2);
  Child<QComboBox>(*w, "CboD1")->setCurrentIndex(4);
  Child<QPlainTextEdit>(*w, "MeoSelText")->setPlainText("old");
  Child<QPushButton>(*w, "BtoChuXing")->click();
  EXPECT_TRUE(Child<QPlainTextEdit>(*w, "MeoSelText")->toPlainText().startsWith(U("出行公历:2024年3月5日")))
      << Child<QPlainTextEdit>(*w, "MeoSelText")->toPlainText().toStdString();
  // Lines in the pane are separated by \n alone.
  EXPECT_FALSE(Child<QPlainTextEdit>(*w, "MeoSelText")->toPlainText().contains('\r'));
  Child<QComboBox>(*w, "CboM1")->setCurrentIndex(1);
  Child<QComboBox>(*w, "CboD1")->setCurrentIndex(29);  // 2月30日
  w->BtoChuXingClick();
  EXPECT_EQ(prompter.asked().back().caption, "输入错误");
  EXPECT_EQ(prompter.LastText(), w->KavroSearch->ErrorText);
  CloseYes(*w);
}

// ---- time stepping ----

TEST_F(MainCommands, SteppingNeedsAChart) {
  auto w = Start();
  // A step button with no chart refuses, with its own caption and an information icon.
  Child<QToolButton>(*w, "TbtoOne1")->click();
  EXPECT_EQ(prompter.LastText(), "请先排一个正确的盘！");
  EXPECT_EQ(prompter.asked().back().caption, "先排盘");
  EXPECT_EQ(prompter.asked().back().icon, MsgIcon::Information);
  CloseYes(*w);
}

TEST_F(MainCommands, SteppingByYearAndMonthStaysInTheCalendar) {
  auto w = Start();
  struct Case {
    const char* year;
    int month;
    const char* button;
    const char* wantYear;
    int wantMonth;
  } cases[] = {
      {"9999", 6, "TbtoOne2_T", "9999", 6},    // next year past 9999: stays
      {"-4713", 6, "TbtoOne1_T", "-4713", 6},  // year before -4712: stays
      {"2024", 1, "TbtoTwo1_T", "2023", 12},   // January back: December before
      {"2023", 12, "TbtoTwo2_T", "2024", 1},
      {"1", 5, "TbtoOne1_T", "-1", 5},          // 1 AD back: 1 BC
  };
  for (const Case& c : cases) {
    Cast(*w, 3, c.year, c.month, 15, 12, 0);  // 年家
    ASSERT_TRUE(w->Session().PanValid()) << c.year << " " << prompter.LastText();
    // Casting family 3 puts the window in StepMode 1, the mode these buttons step in.
    EXPECT_EQ(w->StepMode, 1);
    Child<QToolButton>(*w, c.button)->click();
    EXPECT_TRUE(w->Session().PanValid()) << c.year << " " << prompter.LastText();
    EXPECT_EQ(Child<QLineEdit>(*w, "EdtYear")->text(), U(c.wantYear)) << c.year;
    EXPECT_EQ(Child<QComboBox>(*w, "cbom")->currentIndex(), c.wantMonth - 1) << c.year;
    // The day, index 14 (the 15th), is left as it was.
    EXPECT_EQ(Child<QComboBox>(*w, "cbod")->currentIndex(), 14) << c.year;
  }
  CloseYes(*w);
}

TEST_F(MainCommands, SteppingByDoubleHourDayAndKe) {
  auto w = Start();
  // Cast in family 0 at 2024-03-05 23:30.
  Cast(*w, 0, "2024", 3, 5, 23, 30);
  ASSERT_TRUE(w->Session().PanValid());
  Child<QToolButton>(*w, "TbtoTwo1")->click();  // back one double hour
  EXPECT_EQ(Child<QComboBox>(*w, "cbod")->currentIndex(), 4);
  // From 23:30 one double hour back is 21:30 on the same day, hour index 21.
  EXPECT_EQ(Child<QComboBox>(*w, "cbos")->currentIndex(), 21);
  EXPECT_EQ(Child<QComboBox>(*w, "cbomin")->currentIndex(), 30);
  Child<QToolButton>(*w, "TbtoOne2")->click();  // a day on
  EXPECT_EQ(Child<QComboBox>(*w, "cbod")->currentIndex(), 5);
  EXPECT_EQ(Child<QComboBox>(*w, "cbos")->currentIndex(), 21);
  Cast(*w, 5, "2024", 3, 5, 23, 55);  // 刻家: ke and double hour
  ASSERT_TRUE(w->Session().PanValid());
  // In family 5 this button moves on ten minutes: 23:55 becomes 00:05 on the 6th.
  Child<QToolButton>(*w, "TbtoTwo2_T")->click();
  EXPECT_EQ(Child<QComboBox>(*w, "cbod")->currentIndex(), 5);
  EXPECT_EQ(Child<QComboBox>(*w, "cbos")->currentIndex(), 0);
  EXPECT_EQ(Child<QComboBox>(*w, "cbomin")->currentIndex(), 5);
  // Back one double hour: 00:05 on the 6th becomes 22:05 on the 5th.
  Child<QToolButton>(*w, "TbtoOne1_T")->click();
  EXPECT_EQ(Child<QComboBox>(*w, "cbod")->currentIndex(), 4);
  EXPECT_EQ(Child<QComboBox>(*w, "cbos")->currentIndex(), 22);
  // Every step starts from the chart, not from the input panel.
  Child<QLineEdit>(*w, "EdtYear")->setText("1990");
  // Ten minutes back from the chart's 22:05 gives 21:55 in 2024; the typed 1990 is ignored.
  Child<QToolButton>(*w, "TbtoTwo1_T")->click();
  EXPECT_EQ(Child<QLineEdit>(*w, "EdtYear")->text(), U("2024"));
  EXPECT_EQ(Child<QComboBox>(*w, "cbomin")->currentIndex(), 55);
  CloseYes(*w);
}

// A held key or button leaves its repeated clicks waiting while a step is
// shown: each of them steps, the text is shown once, for the latest moment,
// and nothing steps after the last of them.
TEST_F(MainCommands, SteppingHeldDownShowsTheLatestMomentOnce) {
  auto w = Start();
  Cast(*w, 0, "2024", 3, 5, 10, 30);
  ASSERT_TRUE(w->Session().PanValid());
  // The text tab is shown before counting the edits each step makes.
  Child<QTabWidget>(*w, "Page1")->setCurrentIndex(1);
  QApplication::processEvents();
  int changes = 0;
  // Counts edits to the chart text. A single step's showing sets perShow.
  QObject::connect(Child<QTextEdit>(*w, "RedtKavro")->document(), &QTextDocument::contentsChange,
                   [&changes](int, int, int) { ++changes; });
  // Runs events until the window has no chart text waiting to be shown.
  auto settle = [&] {
    do QApplication::processEvents();
    while (w->ChartTextPending());
  };
  QToolButton* next = Child<QToolButton>(*w, "TbtoTwo2_T");  // 下一时
  next->click();
  settle();
  const int perShow = changes;
  ASSERT_GT(perShow, 0);
  // 10:30 plus one double hour is 12:30, hour index 12.
  ASSERT_EQ(Child<QComboBox>(*w, "cbos")->currentIndex(), 12);

  changes = 0;
  const QPointF mid(next->width() / 2.0, next->height() / 2.0);
  // All twelve press and release pairs are posted before any of them runs, as a held button queues
  // them.
  for (int i = 0; i < 12; ++i)
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
      QApplication::postEvent(next, new QMouseEvent(type, mid, next->mapToGlobal(mid), Qt::LeftButton,
                                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                    Qt::NoModifier));
  settle();
  // All twelve steps happen, but the text is rebuilt only once.
  EXPECT_EQ(changes, perShow);
  // Twelve double hours on: 2024-03-06 12:30, in the pane as cast.
  EXPECT_EQ(Child<QComboBox>(*w, "cbod")->currentIndex(), 5);
  EXPECT_EQ(Child<QComboBox>(*w, "cbos")->currentIndex(), 12);
  EXPECT_EQ(w->Session().CurRecord().day, 6);
  EXPECT_EQ(Child<QTextEdit>(*w, "RedtKavro")->toPlainText().toStdString(), w->Session().ChartDoc().PlainText("\n"));
  // One more round of events changes nothing, because no step is left waiting.
  QApplication::processEvents();
  EXPECT_EQ(changes, perShow);
  EXPECT_EQ(w->Session().CurRecord().day, 6);

  // A new case empties the pane while a step waits to be shown: it stays empty.
  next->click();
  Child<QTextEdit>(*w, "RedtKavro")->clear();
  settle();
  EXPECT_TRUE(Child<QTextEdit>(*w, "RedtKavro")->toPlainText().isEmpty());
  CloseYes(*w);
}

TEST_F(MainCommands, PictureToolbarSwitchesAChartWithoutPictureBackToTheHourChart) {
  auto w = Start();
  Cast(*w, 1);  // 日家
  ASSERT_TRUE(w->Session().PanValid());
  // On a family 1 chart, TbtoOne1 of the picture toolbar sets the family and CboZhuanFei to index
  // 0 and casts without stepping.
  Child<QToolButton>(*w, "TbtoOne1")->click();
  EXPECT_EQ(prompter.LastText(), "已经切换回时家、转盘，再次点击可以快速排盘！");
  EXPECT_EQ(Child<QComboBox>(*w, "CboPanShi")->currentIndex(), 0);
  EXPECT_EQ(Child<QComboBox>(*w, "CboZhuanFei")->currentIndex(), 0);
  EXPECT_TRUE(Child<QComboBox>(*w, "CboPanJu")->isEnabled());
  EXPECT_EQ(w->Session().CurRecord().family, 0);
  EXPECT_EQ(w->Session().CurRecord().day, 5);  // cast as it stood, no step
  Cast(*w, 1);
  // Cast again as family 1; the text tab's button steps it back a day instead.
  Child<QToolButton>(*w, "TbtoOne1_T")->click();  // the text tab's toolbar steps
  EXPECT_EQ(w->Session().CurRecord().family, 1);
  EXPECT_EQ(w->Session().CurRecord().day, 4);
  CloseYes(*w);
}

TEST_F(MainCommands, RandomManualChartNeverTakesABlankRow) {
  auto w = Start();
  // Family 6 enables BtoCustom, and family 0 disables it again below.
  Family(*w, 6);
  EXPECT_TRUE(Child<QToolButton>(*w, "BtoCustom")->isEnabled());
  PutMoment(*w, "2024", 3, 5, 10, 30);
  std::set<int> rows;
  for (int i = 0; i < 60; ++i) {
    Child<QToolButton>(*w, "BtoCustom")->click();
    const int r = Child<QComboBox>(*w, "CboCustom")->currentIndex();
    // Only rows 1 to 9 and 11 to 19 may be picked, and the record's manualJu follows the pick.
    EXPECT_TRUE(r % 10 != 0 && r > 0 && r < 20) << r;
    EXPECT_EQ(w->Session().CurRecord().manualJu, r);
    rows.insert(r);
  }
  EXPECT_TRUE(w->Session().PanValid());
  // Sixty draws give more than five different rows, so the pick is not a fixed one.
  EXPECT_GT(rows.size(), 5u);
  Family(*w, 0);
  EXPECT_FALSE(Child<QToolButton>(*w, "BtoCustom")->isEnabled());
  CloseYes(*w);
}

TEST_F(MainCommands, CitySearchTakesTheFirstCloseName) {
  WriteFileBytes(dir.File("dat/dili.ini"), "");
  {
    IniFile ini(dir.File("dat/dili.ini"));
    // Three towns under one province; the first name is longer than the other two.
    ini.WriteString("北京市", "东城新区一号", "116:0*40:0");
    ini.WriteString("北京市", "东城区", "116:0*40:0");
    ini.WriteString("北京市", "西城区", "116:0*40:0");
  }
  auto w = Start();
  // Province index 1; cbodiZClick fills cbodiC with its three towns.
  Child<QComboBox>(*w, "cbodiZ")->setCurrentIndex(1);
  w->cbodiZClick();
  ASSERT_EQ(Child<QComboBox>(*w, "cbodiC")->count(), 3);
  struct Case {
    const char* text;
    int from, want;
  } cases[] = {
      {"东城", 2, 1},    // the first name is four bytes too long
      {"城区", 0, 1},    // a part of two names: the first that fits
      {"新区一", 2, 2},  // only a longer name: the selection stays
      {"", 2, 2},
  };
  for (const Case& c : cases) {
    Child<QComboBox>(*w, "cbodiC")->setCurrentIndex(c.from);
    prompter.PlanText(c.text);
    Child<QToolButton>(*w, "SpeedButton2")->click();
    EXPECT_EQ(Child<QComboBox>(*w, "cbodiC")->currentIndex(), c.want) << c.text;
  }
  // The input dialog for the name has this caption and this prompt.
  EXPECT_EQ(prompter.asked().back().caption, "输入");
  EXPECT_EQ(prompter.asked().back().text, "输入县、市、区名：");
  CloseYes(*w);
}

// ---- picture ----

TEST_F(MainCommands, PictureCopiesSavesAndPrints) {
  auto w = Start();
  Cast(*w, 0);
  ASSERT_TRUE(w->Session().PanValid());
  const QImage pic = Child<TImageView>(*w, "ImgKavro")->Image();
  // MenuItem5 copies the picture; the clipboard image has the same size.
  w->MenuItem5Click();
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), pic.size());

  prompter.filter = 0;
  prompter.PlanText(dir.File("p.bmp"));
  w->MenuItem6Click();
  EXPECT_EQ(prompter.LastText(), "已保存！");
  // The name given already ends in .bmp, so the file written is p.bmp.bmp.
  QImage bmp(QString::fromStdString(dir.File("p.bmp.bmp")));
  EXPECT_EQ(bmp.size(), pic.size());
  EXPECT_EQ(bmp.pixelColor(3, 3), pic.pixelColor(3, 3));
  prompter.filter = 1;
  prompter.PlanText(dir.File("p"));
  w->MenuItem6Click();
  const std::string jpg = ReadFileBytes(dir.File("p.jpg"));
  ASSERT_GT(jpg.size(), 3u);
  EXPECT_EQ(jpg.substr(0, 3), "\xFF\xD8\xFF");
  EXPECT_EQ(QImage(QString::fromStdString(dir.File("p.jpg"))).size(), pic.size());
  // A folder that does not exist gives an error box.
  prompter.PlanText(dir.File("nofolder/p"));
  w->MenuItem6Click();
  EXPECT_EQ(prompter.asked().back().icon, MsgIcon::Error);

  // A landscape printer is refused with a message and nothing is written. The portrait printer
  // then prints.
  PdfPrinter(dir.File("land.pdf"), QPageLayout::Landscape);
  PlanPrint();
  w->MenuItem7Click();
  EXPECT_EQ(prompter.LastText(), "不支持横向打印！");
  EXPECT_FALSE(fs::exists(dir.File("land.pdf")));
  PdfPrinter(dir.File("pic.pdf"));
  PlanPrint();
  w->MenuItem7Click();
  EXPECT_GT(fs::file_size(dir.File("pic.pdf")), 100u);
  CloseYes(*w);
}
