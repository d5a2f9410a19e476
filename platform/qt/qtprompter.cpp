#include "platform/qt/qtprompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "platform/qt/qtstring.h"

QtPrompter::QtPrompter(QWidget* owner) : owner_(owner) {}
QtPrompter::~QtPrompter() = default;

QWidget* QtPrompter::AskingWindow() const {
  if (const void* a = Asker()) {
    QWidget* w = static_cast<QWidget*>(const_cast<void*>(a))->window();
    // A window that has hidden itself (the calendar after 排盘) owns nothing.
    if (w->isVisible()) return w;
  }
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return owner_;
}

MsgResult QtPrompter::Message(const std::string& text, const std::string& caption, MsgIcon icon,
                              MsgButtons buttons, MsgResult defaultButton) {
  QMessageBox box(AskingWindow());
  box.setWindowTitle(Q(caption));
  box.setText(Q(text));
  switch (icon) {
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
  }
  struct B {
    MsgResult r;
    QMessageBox::StandardButton sb;
    const char* label;
  };
  std::vector<B> list;
  switch (buttons) {
    case MsgButtons::Ok: list = {{MsgResult::Ok, QMessageBox::Ok, "确定"}}; break;
    case MsgButtons::OkCancel:
      list = {{MsgResult::Ok, QMessageBox::Ok, "确定"}, {MsgResult::Cancel, QMessageBox::Cancel, "取消"}};
      break;
    case MsgButtons::YesNo:
      list = {{MsgResult::Yes, QMessageBox::Yes, "是(&Y)"}, {MsgResult::No, QMessageBox::No, "否(&N)"}};
      break;
    case MsgButtons::YesNoCancel:
      list = {{MsgResult::Yes, QMessageBox::Yes, "是(&Y)"},
              {MsgResult::No, QMessageBox::No, "否(&N)"},
              {MsgResult::Cancel, QMessageBox::Cancel, "取消"}};
      break;
  }
  for (const B& b : list) {
    QPushButton* p = box.addButton(b.sb);
    p->setText(QString::fromUtf8(b.label));
    if (b.r == defaultButton) box.setDefaultButton(p);
  }
  int r = box.exec();
  for (const B& b : list)
    if (r == b.sb) return b.r;
  // Closed with Escape or the title bar: the cancelling answer.
  if (buttons == MsgButtons::YesNo) return MsgResult::No;
  if (buttons == MsgButtons::Ok) return MsgResult::Ok;
  return MsgResult::Cancel;
}

std::optional<std::string> QtPrompter::InputQuery(const std::string& caption,
                                                  const std::string& prompt,
                                                  const std::string& initial) {
  bool ok = false;
  QString s = QInputDialog::getText(AskingWindow(), Q(caption), Q(prompt), QLineEdit::Normal, Q(initial), &ok);
  if (!ok) return std::nullopt;
  return S(s);
}

std::optional<std::string> QtPrompter::OpenFileName(const std::string& caption,
                                                    const std::string& filter,
                                                    const std::string& initialDir) {
  QString s = QFileDialog::getOpenFileName(AskingWindow(), Q(caption), Q(initialDir), Q(filter));
  if (s.isEmpty()) return std::nullopt;
  return S(s);
}

std::optional<std::string> QtPrompter::SaveFileName(const std::string& caption,
                                                    const std::string& filter,
                                                    const std::string& initialPath,
                                                    int* selectedFilter) {
  QString chosen;
  QString s = QFileDialog::getSaveFileName(AskingWindow(), Q(caption), Q(initialPath), Q(filter), &chosen);
  if (s.isEmpty()) return std::nullopt;
  if (selectedFilter) {
    QStringList filters = Q(filter).split(";;");
    *selectedFilter = std::max<int>(0, static_cast<int>(filters.indexOf(chosen)));
  }
  return S(s);
}

std::optional<std::string> QtPrompter::BrowseFolder(const std::string& caption,
                                                    const std::string& initialDir) {
  QString s = QFileDialog::getExistingDirectory(AskingWindow(), Q(caption), Q(initialDir));
  if (s.isEmpty()) return std::nullopt;
  return S(s);
}

QFont QtPrompter::FontDialogStart(const FontChoice& initial) {
  QFont f(Q(initial.family), initial.size);
  // The dialog lists real faces only: a name that fontconfig maps to a face
  // (the program's "宋体") starts it on that face, not on the first one.
  f.setFamily(QFontInfo(f).family());
  f.setBold(initial.bold);
  f.setItalic(initial.italic);
  f.setUnderline(initial.underline);
  f.setStrikeOut(initial.strikeOut);
  return f;
}

std::optional<FontChoice> QtPrompter::ChooseFont(const FontChoice& initial) {
  const QFont f = FontDialogStart(initial);
  bool ok = false;
  QFont r = QFontDialog::getFont(&ok, f, AskingWindow());
  if (!ok) return std::nullopt;
  FontChoice c;
  // The face the name stood for, kept: the name goes back as it came.
  c.family = r.family() == f.family() ? initial.family : S(r.family());
  c.size = r.pointSize() > 0 ? r.pointSize() : initial.size;
  c.bold = r.bold();
  c.italic = r.italic();
  c.underline = r.underline();
  c.strikeOut = r.strikeOut();
  c.colour = initial.colour;
  return c;
}

std::optional<uint32_t> QtPrompter::ChooseColour(uint32_t initial) {
  QColor c = QColorDialog::getColor(QColorFromWin(initial), AskingWindow());
  if (!c.isValid()) return std::nullopt;
  return WinFromQColor(c);
}

QPrinter* QtPrompter::Printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return printer_.get();
}

bool QtPrompter::ChoosePrinter() {
  QPrintDialog dlg(Printer(), AskingWindow());
  return dlg.exec() == QDialog::Accepted;
}
