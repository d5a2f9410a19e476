#include "engine/ui/untendfo.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>
#include <filesystem>
#include <vector>

#include "common/pansetting.h"
#include "engine/kavroex.h"
#include "platform/qt/formplace.h"
#include "platform/gbk.h"
#include "platform/inifile.h"
#include "platform/prompter.h"
#include "platform/qt/fontsetup.h"
#include "platform/qt/named.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/readable.h"
#include "platform/qt/richtextbridge.h"
#include "platform/qt/uifont.h"

TFrmEndfo::TFrmEndfo(MUiFont& uiFont, Prompter& prompter, QWidget* parent, std::string endInfoPath,
                     std::string setIniPath)
    : QDialog(parent),
      uiFont_(uiFont),
      prompter_(prompter),
      path_(endInfoPath.empty() ? MKavroEx::EndInfoPath() : std::move(endInfoPath)),
      iniPath_(setIniPath.empty() ? SetIniPath() : std::move(setIniPath)) {
  BuildForm();
}

TFrmEndfo::~TFrmEndfo() = default;

void TFrmEndfo::BuildForm() {
  setObjectName("FrmEndfo");
  setWindowTitle(QString::fromUtf8("编辑尾部信息"));
  setFont(SongFont(9));

  Label1 = Named(new QLabel(QString::fromUtf8("命稿尾部信息"), this), "Label1");
  SetAccentText(Label1, QColor(0, 0, 255));

  Memo1 = Named(new QPlainTextEdit(this), "Memo1");
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setMinimumSize(420, 220);

  ChkAuto = Named(new QCheckBox(QString::fromUtf8("加入到命稿尾部"), this), "ChkAuto");
  Btnok = Named(new QPushButton(QString::fromUtf8("确定"), this), "Btnok");
  BitBtn2 = Named(new QPushButton(QString::fromUtf8("取消"), this), "BitBtn2");
  Btnok->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ChkAuto);
  buttons->addStretch();
  buttons->addWidget(Btnok);
  buttons->addWidget(BitBtn2);
  auto* box = new QVBoxLayout(this);
  box->addWidget(Label1);
  box->addWidget(Memo1);
  box->addLayout(buttons);

  connect(Btnok, &QPushButton::clicked, this, [this] { BtnokClick(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmEndfo::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

void TFrmEndfo::FormShow() {
  if (!scaled_) {
    scaled_ = true;
    uiFont_.AdjustForm(this);
    FixAndCentre(this);
  }
  ini_ = std::make_unique<IniFile>(iniPath_);
  std::vector<std::string> lines;
  Memo1->clear();
  if (MKavroEx::LoadEndInfo(path_, lines) && !TooLongToEdit(lines)) {
    QStringList text;
    for (const std::string& l : lines) text << Q(l);
    const QString all = text.join(QChar('\n'));
    // The memo finds the end of a word once for every line the word fills,
    // so a word of n characters costs n^2 / (characters per line): a text
    // holding an overlong word, where Qt finds no place to break a line,
    // wraps at any character, which costs the same for every character.
    // The text itself stays as it is.
    Memo1->setWordWrapMode(HasOverlongWord(all) ? QTextOption::WrapAnywhere
                                                : QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setPlainText(all);
    KeepShapesOfLongLines();
  }
  ChkAuto->setChecked(ini_->ReadBool("kavro", "endinfo", false));
}

void TFrmEndfo::KeepShapesOfLongLines() {
  // Qt throws a line's shaped text away after each paint and shapes the
  // whole line afresh for the next one, at every blink of the cursor: a
  // third of a second of CPU for a line of a million characters. A long
  // line keeps it: some 30 bytes a character, which each paint took anyway.
  constexpr int kLongLine = 10000;  // characters
  for (QTextBlock b = Memo1->document()->firstBlock(); b.isValid(); b = b.next())
    if (b.length() > kLongLine && b.layout()) b.layout()->setCacheEnabled(true);
}

bool TFrmEndfo::TooLongToEdit(const std::vector<std::string>& lines) {
  size_t chars = 0;
  for (const std::string& l : lines) chars += Utf8Length(l);
  if (chars <= kMostChars && lines.size() <= kMostLines) return false;
  prompter_.Info("命稿尾部信息太长（" + std::to_string(chars) + "个字，" + std::to_string(lines.size()) +
                 "段），编辑框显示不了，没有打开。尾部信息文件没有改动；在这里另写的尾部信息保存后替换它。");
  return true;
}

void TFrmEndfo::BtnokClick() {
  if (!ini_) ini_ = std::make_unique<IniFile>(iniPath_);
  const QString text = Memo1->toPlainText();
  if (text.isEmpty()) {
    prompter_.Message("输入不能为空", "信息", MsgIcon::Information);
    Memo1->setFocus();
    return;
  }
  // The memo's lines; a final line break opens no line of its own.
  QStringList parts = text.split(QChar('\n'));
  if (parts.size() > 1 && parts.back().isEmpty()) parts.removeLast();
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(parts.size()));
  for (const QString& p : parts) lines.push_back(S(p));
  std::string error;
  if (!MKavroEx::SaveEndInfo(path_, lines, error)) {
    prompter_.Error("命稿尾部信息没有保存。\n" + error);
    Memo1->setFocus();
    return;
  }
  if (!ini_->WriteBool("kavro", "endinfo", ChkAuto->isChecked())) {
    prompter_.Error("无法写入设置文件：" + iniPath_);
    return;
  }
  accept();
}

void TFrmEndfo::FormClose() { ini_.reset(); }

void TFrmEndfo::done(int result) {
  FormClose();
  QDialog::done(result);
}
