// TFrmMain: the commands of the chart text's and the remark editor's popups
// (edit, font, save, print, import), the chart dialogs and the chart text's
// look of the options menu.
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <filesystem>
#include <fstream>

#include "app/untmain.h"
#include "cases/remarkfile.h"
#include "engine/kavroex.h"
#include "engine/ui/untcuspan.h"
#include "engine/ui/untendfo.h"
#include "engine/ui/untset.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/readable.h"
#include "platform/qt/richtextbridge.h"
#include "platform/qt/uifont.h"
#include "platform/fileutil.h"
#include "platform/rtf.h"

namespace {

constexpr const char* kTextFilter = "Rtf格式 (*.rtf);;Txt格式 (*.txt)";
constexpr const char* kImportFilter = "All.rtf (*.rtf);;All.txt (*.txt)";
constexpr const char* kTextPrintError = "打印错误，请检查打印设备！";

}  // namespace

// ---- editors ----

std::optional<std::string> TFrmMain::AskSavePath(const char* filter, FileKind kind, const char* const ext[2],
                                                 bool& second) {
  int chosen = 0;
  const auto name = prompter_.SaveFileName("另存为", filter, FileFolders.StartIn(kind, ""), &chosen);
  if (!name) return std::nullopt;
  FileFolders.UsedFile(kind, *name);
  second = chosen == 1;
  std::string path = *name + ext[second ? 1 : 0];
  // The save dialog asked about the name it showed; the extension added
  // afterwards can name another file that exists.
  std::error_code ec;
  if (std::filesystem::exists(path, ec) &&
      !prompter_.Ask(path + " 已经存在，要替换它吗？", "另存为", MsgIcon::Warning, true))
    return std::nullopt;
  return path;
}

bool TFrmMain::SaveEditorFile(const QTextEdit* edit, const std::string& path, bool asText,
                              std::string& error) {
  if (!asText) {
    const RichDocument doc = ReadRichDocument(edit);
    return SaveRtfFile(path, doc, &error);
  }
  std::string text = S(edit->toPlainText());
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  // Written beside and renamed over, as the rich text is: the reason of a
  // failure (a folder that cannot be written, a full disk) is the system's.
  return WriteFileAtomic(path, Utf8ToGbkLossy(crlf), &error);
}

bool TFrmMain::LoadEditorFile(QTextEdit* edit, const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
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
  const int size = f.pointSize() > 0 ? f.pointSize() : 12;
  RichDocument doc;
  doc.SetDefaultFont(S(f.family()), size);
  if (LooksLikeRtf(data)) {
    if (!ReadRtf(data, doc, &error)) return false;
  } else {
    std::string text = IsValidUtf8(data) ? data : GbkToUtf8(data);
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
  first.setPosition(c.selectionStart() + 1);
  const QTextCharFormat cf = first.charFormat();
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
  if (chosen->size > 0) nf.setFontPointSize(chosen->size);
  nf.setFontWeight(chosen->bold ? QFont::Bold : QFont::Normal);
  nf.setFontItalic(chosen->italic);
  nf.setFontUnderline(chosen->underline);
  nf.setFontStrikeOut(chosen->strikeOut);
  // Text of no colour of its own is drawn in the editor's text colour; a
  // choice that leaves that colour as it was shown leaves such text without
  // one, so it still reads on any palette and is saved as automatic.
  const bool automatic = !cf.hasProperty(QTextFormat::ForegroundBrush);
  if (!automatic || chosen->colour != init.colour) nf.setForeground(QColorFromWin(chosen->colour));
  c.mergeCharFormat(nf);
}

void TFrmMain::SaveEditor(QTextEdit* edit) {
  static const char* const kExt[2] = {".rtf", ".txt"};
  bool asText = false;
  const auto path = AskSavePath(kTextFilter, FileKind::Text, kExt, asText);
  if (!path) return;
  std::string error;
  if (!SaveEditorFile(edit, *path, asText, error)) {
    prompter_.Error("文件没有保存：" + error, "错误");
    return;
  }
  prompter_.Plain("已保存！");
}

void TFrmMain::PrintEditor(QTextEdit* edit) {
  if (!AskToPrint()) return;
  QPrinter* printer = Printer();
  if (!printer || !printer->isValid()) {
    prompter_.Error(kTextPrintError, "打印错误");
    return;
  }
  printer->setDocName(QString());
  edit->document()->print(printer);
  if (printer->printerState() == QPrinter::Error) prompter_.Error(kTextPrintError, "打印错误");
}

void TFrmMain::ppyundoClick() {
  if (RedtKavro->document()->isUndoAvailable()) RedtKavro->undo();
}
void TFrmMain::RpycopyClick() { RedtKavro->copy(); }
void TFrmMain::RpypasteClick() { RedtKavro->paste(); }
void TFrmMain::RpycutClick() { RedtKavro->cut(); }
void TFrmMain::RpydelClick() { RedtKavro->textCursor().removeSelectedText(); }
void TFrmMain::RpyselallClick() { RedtKavro->selectAll(); }
void TFrmMain::RdtsetFClick() { EditorFont(RedtKavro); }
void TFrmMain::RdysaveClick() { SaveEditor(RedtKavro); }
void TFrmMain::RpyprtClick() { PrintEditor(RedtKavro); }

void TFrmMain::RdyimportClick() {
  const auto name = prompter_.OpenFileName("导入文本文件", kImportFilter, FileFolders.StartIn(FileKind::Text, ""));
  if (!name) return;
  FileFolders.UsedFile(FileKind::Text, *name);
  std::string error;
  // The chart text is replaced only by a file that could be read.
  if (!LoadEditorFile(RedtKavro, *name, error)) {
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
  TFrmSet dlg(*ctx_.uiFont, prompter_, this, ctx_.appDir + "dat/set.ini");
  RunDialog(dlg);
}

void TFrmMain::OmenuEndInfoClick() {
  TFrmEndfo dlg(*ctx_.uiFont, prompter_, this, ctx_.appDir + "dat/EndInfo.txt",
                ctx_.appDir + "dat/set.ini");
  RunDialog(dlg);
  dlg.hide();
}

void TFrmMain::OmenuSetCusClick() {
  TFrmCustomPan dlg(prompter_, this, ctx_.appDir + "dat/custom.dat");
  RunDialog(dlg);
}

// ---- the chart text's look ----

void TFrmMain::OsetmoClick() {
  QFont f = RedtKavro->font();
  f.setPointSize(12);
  RedtKavro->setFont(f);
  RedtKavro->document()->setDefaultFont(f);
  SetEditBackground(RedtKavro, Qt::white);
  prompter_.Plain("设置完成");
}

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
  if (chosen->size > 0) f.setPointSize(chosen->size);
  RedtKavro->setFont(f);
  RedtKavro->document()->setDefaultFont(f);
  prompter_.Plain("设置完成");
}

void TFrmMain::OmnusetcolorClick() {
  const auto chosen = prompter_.ChooseColour(WinFromQColor(RedtKavro->palette().color(QPalette::Base)));
  if (!chosen) return;
  SetEditBackground(RedtKavro, QColorFromWin(*chosen));
  prompter_.Plain("设置完成");
}
