// TFrmMain: wiring of the commands, the chart text's popup, the chart
// dialogs of the options menu, the picture's and the remark editor's popups.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <filesystem>
#include <fstream>

#include "app/jpegwrite.h"
#include "app/untmain.h"
#include "app/untmain_widgets.h"
#include "engine/kavroex.h"
#include "engine/ui/untcuspan.h"
#include "engine/ui/untendfo.h"
#include "engine/ui/untset.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "platform/qt/qtprompter.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/richtextbridge.h"
#include "platform/qt/uifont.h"
#include "platform/fileutil.h"
#include "platform/rtf.h"
#include "search/kavrosearch.h"
#include "search/ui/searchcontrols.h"

namespace {

constexpr const char* kTextFilter = "Rtf格式 (*.rtf);;Txt格式 (*.txt)";
constexpr const char* kImportFilter = "All.rtf (*.rtf);;All.txt (*.txt)";
constexpr const char* kPictureFilter = "bmp格式 (*.bmp);;jpg格式 (*.jpg)";
constexpr const char* kAskPrint = "准备开始打印吗?";
constexpr const char* kTextPrintError = "打印错误，请检查打印设备！";
// VCL's JPEG default quality.
constexpr int kJpegQuality = 90;

// The popup of an editor at a position of its viewport.
void AttachPopup(QTextEdit* edit, QMenu* menu) {
  edit->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(edit, &QWidget::customContextMenuRequested, menu,
                   [edit, menu](const QPoint& p) { menu->popup(edit->viewport()->mapToGlobal(p)); });
}

}  // namespace

// Each command is looked up by its object name and then enabled. A name with no action is skipped
// without a word, so its item stays disabled. Every handler asks Searching() when it fires, not
// when it is wired, so the same connection works before, during and after a search.
void TFrmMain::ConnectCommands() {
  // A command does nothing while a chart search runs (the search lets window
  // messages through).
  auto wire = [this](const char* name, std::function<void()> fn) {
    // A missing action leaves nothing connected; the lambda returns before touching it.
    QAction* a = Action(name);
    if (!a) return;
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [this, fn] {
      if (!Searching()) fn();
    });
  };
  // The same guard as wire, for push and tool buttons that are held directly rather than found by
  // name.
  auto press = [this](QAbstractButton* b, std::function<void()> fn) {
    b->setEnabled(true);
    connect(b, &QAbstractButton::clicked, this, [this, fn] {
      if (!Searching()) fn();
    });
  };

  // Chart text.
  AttachPopup(RedtKavro, PopMenuEdit);
  // These names must match the actions that BuildPopups put in PopMenuEdit; Action() finds them by
  // name.
  wire("ppyundo", [this] { ppyundoClick(); });
  wire("Rpycopy", [this] { RpycopyClick(); });
  wire("Rpypaste", [this] { RpypasteClick(); });
  wire("Rpycut", [this] { RpycutClick(); });
  wire("Rpydel", [this] { RpydelClick(); });
  wire("Rpyselall", [this] { RpyselallClick(); });
  wire("RdtsetF", [this] { RdtsetFClick(); });
  wire("Rdyimport", [this] { RdyimportClick(); });
  wire("Rdysave", [this] { RdysaveClick(); });
  wire("Rpyprt", [this] { RpyprtClick(); });

  // Remark editor.
  AttachPopup(RedtPingYu, PopPingYu);
  // The remark editor's popup gets the same set of commands as the chart text, aimed at
  // RedtPingYu.
  wire("MenuItem21", [this] { MenuItem21Click(); });
  wire("MenuItem3", [this] { MenuItem3Click(); });
  wire("MenuItem4", [this] { MenuItem4Click(); });
  wire("MenuItem25", [this] { MenuItem25Click(); });
  wire("MenuItem26", [this] { MenuItem26Click(); });
  wire("MenuItem27", [this] { MenuItem27Click(); });
  wire("MenuItem29", [this] { MenuItem29Click(); });
  wire("MenuItem32", [this] { MenuItem32Click(); });
  wire("MenuItem33", [this] { MenuItem33Click(); });

  // Picture.
  ImgKavro->setContextMenuPolicy(Qt::CustomContextMenu);
  // The picture is not an editor, so the press point is mapped from ImgKavro itself rather than
  // through a viewport.
  connect(ImgKavro, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopImgKavro->popup(ImgKavro->mapToGlobal(p)); });
  wire("MenuItem5", [this] { MenuItem5Click(); });
  wire("MenuItem6", [this] { MenuItem6Click(); });
  wire("MenuItem7", [this] { MenuItem7Click(); });

  // Options.
  wire("Omnusetcan", [this] { OmnusetcanClick(); });
  wire("OmenuEndInfo", [this] { OmenuEndInfoClick(); });
  wire("OmenuSetCus", [this] { OmenuSetCusClick(); });
  wire("Osetmo", [this] { OsetmoClick(); });
  wire("Omnusetfont", [this] { OmnusetfontClick(); });
  wire("Omnusetcolor", [this] { OmnusetcolorClick(); });
  wire("N22", [this] { N22Click(); });
  wire("N23", [this] { N23Click(); });

  // Tools and help.
  wire("mnuT_wnl", [this] { mnuT_wnlClick(); });
  wire("N8", [this] { N8Click(); });
  wire("mnuH_help", [this] { mnuH_helpClick(); });
  // Both 择日 buttons, one on each chart tab, run the same good-day dialog.
  press(Button1, [this] { Button1Click(); });
  press(Button2, [this] { Button1Click(); });

  // Time stepping and the input panel.
  for (QToolButton* b : {TbtoOne1, TbtoOne1_T}) press(b, [this, b] { TbtoOne1Click(b); });
  for (QToolButton* b : {TbtoOne2, TbtoOne2_T}) press(b, [this, b] { TbtoOne2Click(b); });
  for (QToolButton* b : {TbtoTwo1, TbtoTwo1_T}) press(b, [this, b] { TbtoTwo1Click(b); });
  for (QToolButton* b : {TbtoTwo2, TbtoTwo2_T}) press(b, [this, b] { TbtoTwo2Click(b); });
  press(BtoCustom, [this] { BtoCustomClick(); });
  // press has just enabled BtoCustom, so this disable must come after it. Otherwise the button
  // would start out enabled.
  BtoCustom->setEnabled(false);  // follows the chart family
  press(SpeedButton2, [this] { SpeedButton2Click(); });
  press(SbtoCustomPan, [this] { SbtoCustomPanClick(); });

  // Search tab.
  connect(Page1, &QTabWidget::currentChanged, this, [this](int i) { Page1Change(i); });
  // BtoSearch is itself guarded, so a second search cannot start while one runs.
  press(BtoSearch, [this] { BtoSearchClick(); });
  press(BtoChuXing, [this] { BtoChuXingClick(); });
  // 取消 is the one command a running search takes.
  BtoSearchCan->setEnabled(true);
  connect(BtoSearchCan, &QPushButton::clicked, this, [this] { BtoSearchCanClick(); });
  // A double click on a result goes through this direct connection, not through press, so it needs
  // its own guard.
  connect(LstSelTime, &QListWidget::itemDoubleClicked, this, [this] {
    if (!Searching()) LstSelTimeDblClick();
  });
  // The pump lets the search hand control back to the event loop; that is why the guards above are
  // needed. The search's settings file is the one the 选项 dialogs edit.
  KavroSearch->SetPump(ProcessEventsPump());
  KavroSearch->SetPrompter(&prompter_);
  KavroSearch->SettingsFile = ctx_.appDir + "dat/set.ini";
  KavroSearch->ResultFile = ctx_.appDir + MKavroSearch::kResultFileName;
}

// Tests can stand in for every modal dialog through ExecDialog. When it is unset, the dialog's own
// exec runs.
int TFrmMain::RunDialog(QDialog& dlg) { return ExecDialog ? ExecDialog(dlg) : dlg.exec(); }

// The test hook comes first, then the Qt prompter's printer. With any other prompter the answer is
// null, and the print commands report that as a printer error.
QPrinter* TFrmMain::Printer() {
  if (GetPrinter) return GetPrinter();
  if (auto* qt = dynamic_cast<QtPrompter*>(&prompter_)) return qt->Printer();
  return nullptr;
}

// ---- editors ----

bool TFrmMain::ConfirmReplace(const std::string& path) {
  // The save dialog asked about the name it showed; the extension added
  // afterwards can name another file that exists.
  std::error_code ec;
  // An error while checking counts as "does not exist", so no question is asked.
  if (!std::filesystem::exists(path, ec)) return true;
  return prompter_.Ask(path + " 已经存在，要替换它吗？", "另存为", MsgIcon::Warning, true);
}

// asText picks between two ways of writing. The rich path writes the editor's document as RTF; the
// plain path writes its plain text, in GBK, with CRLF line ends.
bool TFrmMain::SaveEditorFile(const QTextEdit* edit, const std::string& path, bool asText,
                              std::string& error) {
  if (!asText) {
    const RichDocument doc = ReadRichDocument(edit);
    return SaveRtfFile(path, doc, &error);
  }
  std::string text = S(edit->toPlainText());
  std::string crlf;
  // The extra sixteenth is room for the inserted CRs; for 160 bytes, 170 are reserved.
  crlf.reserve(text.size() + text.size() / 16);
  // Each LF gains a CR before it, so "a\nb" becomes "a\r\nb". A UTF-8 multibyte sequence never
  // holds the byte '\n', so no character is split.
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  // Written beside and renamed over, as the rich text is: the reason of a
  // failure (a folder that cannot be written, a full disk) is the system's.
  return WriteFileAtomic(path, Utf8ToGbkLossy(crlf), &error);
}

// The whole file is read first, then parsed into a separate RichDocument. The editor is changed
// only at ShowRichDocument, after every check has passed.
bool TFrmMain::LoadEditorFile(QTextEdit* edit, const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  // Failing to open and failing to read give the same error text. RdyimportClick tells this case
  // apart from the others by comparing against kImportFailed.
  if (!in) {
    error = kImportFailed;
    return false;
  }
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = kImportFailed;
    return false;
  }
  // New text starts in the control's font size, black, no style.
  const QFont f = edit->font();
  // pointSize() is -1 for a font sized in pixels, so 12 points is taken then.
  const int size = f.pointSize() > 0 ? f.pointSize() : 12;
  RichDocument doc;
  doc.SetDefaultFont(S(f.family()), size);
  // A file that is not RTF is kept as it is when it is valid UTF-8, and otherwise read as GBK.
  // Pure ASCII reads the same either way.
  if (LooksLikeRtf(data)) {
    // An RTF parse failure gives ReadRtf's own text, not kImportFailed, so the importer shows it
    // as information.
    if (!ReadRtf(data, doc, &error)) return false;
  } else {
    std::string text = IsValidUtf8(data) ? data : GbkToUtf8(data);
    // Dropping every CR turns CRLF line ends into the single newlines the document expects.
    std::erase(text, '\r');
    doc.Append(text);
  }
  // Qt's layout does not come back from a text far taller than the pane.
  if (!FitsTextEdit(edit, doc)) {
    error = "这个文件太长（" + TextSizeWords(doc) + "），显示不了，没有导入。";
    return false;
  }
  ShowRichDocument(edit, doc);
  return true;
}

void TFrmMain::EditorFont(QTextEdit* edit) {
  QTextCursor c = edit->textCursor();
  if (!c.hasSelection()) return;
  // A mixed selection shows the attributes of its first character, as a rich
  // edit reports them (a cursor's own format is that of the character before
  // it, the selection's last); what that character leaves unset is the
  // document's default font and the control's text colour.
  QTextCursor first(edit->document());
  // Placing the cursor one past selectionStart makes charFormat() report the first selected
  // character. For a selection 5..9, position 6 reads the character at index 5.
  first.setPosition(c.selectionStart() + 1);
  const QTextCharFormat cf = first.charFormat();
  // Properties the character leaves unset are filled in from the document's default font.
  const QFont f = cf.font().resolve(edit->document()->defaultFont());
  FontChoice init;
  init.family = S(f.family());
  init.size = f.pointSize() > 0 ? f.pointSize() : edit->font().pointSize();
  init.bold = f.bold();
  init.italic = f.italic();
  init.underline = f.underline();
  init.strikeOut = f.strikeOut();
  init.colour = WinFromQColor(cf.hasProperty(QTextFormat::ForegroundBrush)
                                  ? cf.foreground().color()
                                  : edit->palette().color(QPalette::Text));
  const auto chosen = prompter_.ChooseFont(init);
  if (!chosen) return;
  QTextCharFormat nf;
  nf.setFontFamilies(QStringList{Q(chosen->family)});
  // When the dialog gives no size, the selection keeps its sizes; the other attributes are always
  // set.
  if (chosen->size > 0) nf.setFontPointSize(chosen->size);
  nf.setFontWeight(chosen->bold ? QFont::Bold : QFont::Normal);
  nf.setFontItalic(chosen->italic);
  nf.setFontUnderline(chosen->underline);
  nf.setFontStrikeOut(chosen->strikeOut);
  nf.setForeground(QColorFromWin(chosen->colour));
  // The merge touches only the properties set in nf, and only within the selection.
  c.mergeCharFormat(nf);
}

void TFrmMain::SaveEditor(QTextEdit* edit) {
  int filter = 0;
  const auto name = prompter_.SaveFileName("另存为", kTextFilter, "", &filter);
  if (!name) return;
  // Filter index 1 is the second entry of kTextFilter, 'Txt'. Any other index saves as RTF.
  const bool asText = filter == 1;
  // The extension of the chosen filter is always added.
  const std::string path = *name + (asText ? ".txt" : ".rtf");
  // The extension is added after the dialog, so the existing-file question has to be asked again
  // here.
  if (!ConfirmReplace(path)) return;
  std::string error;
  if (!SaveEditorFile(edit, path, asText, error)) {
    prompter_.Error("文件没有保存：" + error, "错误");
    return;
  }
  prompter_.Plain("已保存！");
}

// The order is to ask, then choose the printer, then check it. A declined step ends the command
// quietly; only an unusable printer is reported.
void TFrmMain::PrintEditor(QTextEdit* edit) {
  if (!prompter_.Ask(kAskPrint, "打印", MsgIcon::Information)) return;
  if (!prompter_.ChoosePrinter()) return;
  QPrinter* printer = Printer();
  if (!printer || !printer->isValid()) {
    prompter_.Error(kTextPrintError, "打印错误");
    return;
  }
  printer->setDocName(QString());
  edit->document()->print(printer);
  // print() does not report failure by itself, so the printer's state is read afterwards.
  if (printer->printerState() == QPrinter::Error) prompter_.Error(kTextPrintError, "打印错误");
}

// Undo runs only when the document has something to undo.
void TFrmMain::ppyundoClick() {
  if (RedtKavro->document()->isUndoAvailable()) RedtKavro->undo();
}
void TFrmMain::RpycopyClick() { RedtKavro->copy(); }
void TFrmMain::RpypasteClick() { RedtKavro->paste(); }
void TFrmMain::RpycutClick() { RedtKavro->cut(); }
// The cursor is a copy, but it edits the same document. With no selection, nothing is removed.
void TFrmMain::RpydelClick() { RedtKavro->textCursor().removeSelectedText(); }
void TFrmMain::RpyselallClick() { RedtKavro->selectAll(); }
void TFrmMain::RdtsetFClick() { EditorFont(RedtKavro); }
void TFrmMain::RdysaveClick() { SaveEditor(RedtKavro); }
void TFrmMain::RpyprtClick() { PrintEditor(RedtKavro); }

void TFrmMain::RdyimportClick() {
  const auto name = prompter_.OpenFileName("导入文本文件", kImportFilter, "");
  if (!name) return;
  std::string error;
  // The chart text is replaced only by a file that could be read.
  if (!LoadEditorFile(RedtKavro, *name, error)) {
    // A read failure gets the "retry" prompt; any other reason, such as a bad RTF or a file too
    // tall, is shown as information.
    if (error == kImportFailed) prompter_.Plain(error, "重试一次");
    else prompter_.Info(error);
    return;
  }
  // A saved chart text keeps its box as the cast showed it.
  KeepBoxLinesWhole(RedtKavro->document());
}

void TFrmMain::MenuItem21Click() {
  if (RedtPingYu->document()->isUndoAvailable()) RedtPingYu->undo();
}
void TFrmMain::MenuItem3Click() { RedtPingYu->copy(); }
void TFrmMain::MenuItem4Click() { RedtPingYu->paste(); }
void TFrmMain::MenuItem25Click() { RedtPingYu->cut(); }
void TFrmMain::MenuItem26Click() { RedtPingYu->textCursor().removeSelectedText(); }
void TFrmMain::MenuItem27Click() { RedtPingYu->selectAll(); }
void TFrmMain::MenuItem29Click() { EditorFont(RedtPingYu); }
void TFrmMain::MenuItem32Click() { SaveEditor(RedtPingYu); }
void TFrmMain::MenuItem33Click() { PrintEditor(RedtPingYu); }

// ---- chart dialogs of the options menu ----

void TFrmMain::OmnusetcanClick() {
  // The dialog's result is not used; the dialog works on dat/set.ini itself.
  TFrmSet dlg(*ctx_.uiFont, prompter_, this, ctx_.appDir + "dat/set.ini");
  RunDialog(dlg);
}

void TFrmMain::OmenuEndInfoClick() {
  TFrmEndfo dlg(*ctx_.uiFont, prompter_, this, ctx_.appDir + "dat/EndInfo.txt",
                ctx_.appDir + "dat/set.ini");
  RunDialog(dlg);
  // The dialog is hidden once exec returns, before it is destroyed.
  dlg.hide();
}

void TFrmMain::OmenuSetCusClick() {
  TFrmCustomPan dlg(prompter_, this, ctx_.appDir + "dat/custom.dat");
  RunDialog(dlg);
}

// ---- the chart text's look ----

void TFrmMain::OsetmoClick() {
  // This resets the chart text to 12 points on a white background. Setting the document's default
  // font as well makes text added later follow the control's font.
  QFont f = RedtKavro->font();
  f.setPointSize(12);
  RedtKavro->setFont(f);
  RedtKavro->document()->setDefaultFont(f);
  QPalette pal = RedtKavro->palette();
  pal.setColor(QPalette::Base, Qt::white);
  RedtKavro->setPalette(pal);
  prompter_.Plain("设置完成");
}

// The dialog opens at the current family and size, and falls back to 12 points for a pixel-sized
// font.
void TFrmMain::OmnusetfontClick() {
  const QFont cur = RedtKavro->font();
  FontChoice init;
  init.family = S(cur.family());
  init.size = cur.pointSize() > 0 ? cur.pointSize() : 12;
  const auto chosen = prompter_.ChooseFont(init);
  if (!chosen) return;
  // Only the name and the size are taken.
  QFont f = cur;
  f.setFamily(Q(chosen->family));
  // A size of zero or less from the dialog keeps the current size.
  if (chosen->size > 0) f.setPointSize(chosen->size);
  RedtKavro->setFont(f);
  RedtKavro->document()->setDefaultFont(f);
  prompter_.Plain("设置完成");
}

void TFrmMain::OmnusetcolorClick() {
  // The colours are passed as Windows colour values both ways, through WinFromQColor and
  // QColorFromWin.
  const auto chosen = prompter_.ChooseColour(WinFromQColor(RedtKavro->palette().color(QPalette::Base)));
  if (!chosen) return;
  QPalette pal = RedtKavro->palette();
  pal.setColor(QPalette::Base, QColorFromWin(*chosen));
  RedtKavro->setPalette(pal);
  prompter_.Plain("设置完成");
}

// ---- picture ----

void TFrmMain::FormResize() {
  // The scroll box centres the picture panel while it is smaller than the
  // box, and scrolls it when it is larger.
  if (ScrollBox1->widget()) ScrollBox1->widget()->updateGeometry();
}

// This puts the picture as it is now on the clipboard; a null image is handed on as it is.
void TFrmMain::MenuItem5Click() { QGuiApplication::clipboard()->setImage(ImgKavro->Image()); }

void TFrmMain::MenuItem6Click() {
  int filter = 0;
  const auto name = prompter_.SaveFileName("另存为", kPictureFilter, "", &filter);
  if (!name) return;
  // Filter index 1 is 'jpg', and every other index writes BMP.
  const bool jpeg = filter == 1;
  const std::string path = *name + (jpeg ? ".jpg" : ".bmp");
  if (!ConfirmReplace(path)) return;
  std::string error;
  bool ok;
  if (jpeg) {
    // The JPEG writer fills in its own error text. QImage::save gives only true or false, so the
    // BMP path writes its own message.
    ok = SaveJpegFile(ImgKavro->Image(), path, kJpegQuality, error);
  } else {
    ok = ImgKavro->Image().save(Q(path), "BMP");
    if (!ok) error = "cannot write " + path;
  }
  if (!ok) {
    prompter_.Error("文件没有保存：" + error, "错误");
    return;
  }
  prompter_.Plain("已保存！");
}

void TFrmMain::MenuItem7Click() {
  if (!prompter_.Ask(kAskPrint, "打印", MsgIcon::Information)) return;
  if (!prompter_.ChoosePrinter()) return;
  QPrinter* printer = Printer();
  // A null printer gets past this check and is reported at the next check, together with an empty
  // picture.
  if (printer && printer->pageLayout().orientation() == QPageLayout::Landscape) {
    prompter_.Plain("不支持横向打印！");
    return;
  }
  const QImage& pic = ImgKavro->Image();
  QPainter painter;
  // pic.isNull() is tested before the scaling below divides by pic.width(), so that width is never
  // zero there.
  if (!printer || pic.isNull() || !painter.begin(printer)) {
    prompter_.Error("请检查打印机能否正常工作！", "打印错误");
    return;
  }
  // The picture takes 80% of the page width, starts 10% in from the left and 1/30 of the height
  // down, and keeps its aspect ratio. For a 5000×7000 page and an 800×600 picture this gives
  // w=4000, h=3000, left=500 and top=233.
  const int pageW = printer->width(), pageH = printer->height();
  const int w = static_cast<int>(0.8 * pageW);
  const int h = static_cast<int>(static_cast<double>(w) * pic.height() / pic.width());
  const int left = static_cast<int>(0.1 * pageW);
  const int top = pageH / 30;
  painter.drawImage(QRect(left, top, w, h), pic);
  // end() runs first and always. A failure at either step gives the same message.
  const bool ok = painter.end() && printer->printerState() != QPrinter::Error;
  if (!ok) prompter_.Error("请检查打印机能否正常工作！", "打印错误");
}

// ---- while a search runs ----

void TFrmMain::SetSearchBusy(bool busy) {
  // Only items that are enabled now are remembered and disabled. Items that were already disabled
  // stay that way when the search ends.
  if (busy) {
    busyActions_.clear();
    std::function<void(QMenu*)> collect = [&](QMenu* m) {
      for (QAction* a : m->actions()) {
        if (a->menu()) collect(a->menu());
        // An item that owns a submenu is recorded, along with the items inside that submenu.
        // Separators are left out.
        if (a->isEnabled() && !a->isSeparator()) busyActions_.emplace_back(a);
      }
    };
    for (QAction* a : menuBar()->actions())
      if (a->menu()) collect(a->menu());
    for (QAction* a : busyActions_) a->setEnabled(false);
  } else {
    // The QPointer check skips any action deleted while the search ran.
    for (QAction* a : busyActions_)
      if (a) a->setEnabled(true);
    busyActions_.clear();
  }
  // On Page1, only the tab bar is disabled, not the whole tab widget, so the search tab's 取消 stays
  // usable.
  for (QWidget* w : {static_cast<QWidget*>(ScrInput), static_cast<QWidget*>(PanTreeCol),
                     static_cast<QWidget*>(Page1->tabBar()), static_cast<QWidget*>(PanSel)})
    w->setEnabled(!busy);
}
