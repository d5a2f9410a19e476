#include "engine/ui/untshowcus.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <vector>

#include "common/appdir.h"
#include "common/pansetting.h"
#include "platform/qt/formplace.h"
#include "platform/prompter.h"
#include "platform/qt/fontsetup.h"
#include "platform/qt/named.h"
#include "platform/qt/qtprompter.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/richtextbridge.h"
#include "platform/qt/uifont.h"

TFrmShowCustom* FrmShowCustom = nullptr;

TFrmShowCustom::TFrmShowCustom(MUiFont& uiFont, Prompter* prompter, QWidget* parent,
                               std::string customPath, std::string setIniPath)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      uiFont_(uiFont),
      path_(customPath.empty() ? DataPath("custom.dat") : std::move(customPath)) {
  // The viewer asks through the program's prompter as the asking window, so
  // its boxes show above it.
  if (prompter)
    ownPrompter_ = std::make_unique<WindowPrompter>(*prompter, this);
  else
    ownPrompter_ = std::make_unique<QtPrompter>(this);
  prompter_ = ownPrompter_.get();
  Custom.SettingsFile = setIniPath.empty() ? SetIniPath() : std::move(setIniPath);
  ZeroRecord(PanInfo);
  setAttribute(Qt::WA_DeleteOnClose);
  BuildForm();
  FrmShowCustom = this;
}

TFrmShowCustom::~TFrmShowCustom() {
  if (FrmShowCustom == this) FrmShowCustom = nullptr;
}

void TFrmShowCustom::BuildForm() {
  setObjectName("FrmShowCustom");
  setWindowTitle(Q("自定义奇门盘"));
  setFont(SongFont(14));

  MeoCustomText = Named(new QTextEdit(this), "MeoCustomText");
  MeoCustomText->setAcceptRichText(false);
  MeoCustomText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The box keeps its lines whole; a narrow window scrolls sideways.
  MeoCustomText->setLineWrapMode(QTextEdit::NoWrap);

  auto* bottom = Named(new QWidget(this), "Panel1");
  Label3 = Named(new QLabel(Q("类别"), bottom), "Label3");
  CboClass = Named(new QComboBox(bottom), "CboClass");
  CboClass->setMaxVisibleItems(30);
  CboClass->setMinimumContentsLength(12);
  Label3->setBuddy(CboClass);
  BtoCustomPan = Named(new QPushButton(Q("查看"), bottom), "BtoCustomPan");
  Button1 = Named(new QPushButton(Q("关闭"), bottom), "Button1");
  auto* row = new QHBoxLayout(bottom);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(Label3);
  row->addWidget(CboClass);
  row->addWidget(BtoCustomPan);
  row->addStretch();
  row->addWidget(Button1);

  auto* box = new QVBoxLayout(this);
  box->addWidget(MeoCustomText, 1);
  box->addWidget(bottom);

  connect(BtoCustomPan, &QPushButton::clicked, this, [this] { BtoCustomPanClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

TFrmShowCustom* TFrmShowCustom::ShowViewer(MUiFont& uiFont, const TPaiPanInfo& info,
                                           Prompter* prompter, std::string customPath,
                                           std::string setIniPath) {
  if (!FrmShowCustom)
    new TFrmShowCustom(uiFont, prompter, nullptr, std::move(customPath), std::move(setIniPath));
  TFrmShowCustom* v = FrmShowCustom;
  v->PanInfo = info;
  v->show();
  v->raise();
  v->activateWindow();
  return v;
}

void TFrmShowCustom::CloseViewer() {
  if (FrmShowCustom) FrmShowCustom->close();
}

void TFrmShowCustom::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) FormShow();
  QWidget::showEvent(event);
}

void TFrmShowCustom::FormShow() {
  if (!scaled_) {
    scaled_ = true;
    // Room for the 34 full-width characters of a box line and its 26 lines.
    const QFontMetrics fm(MeoCustomText->font());
    const int w = fm.horizontalAdvance(Q("国"));
    resize(w * 38, fm.lineSpacing() * 27 + 80);
    uiFont_.AdjustForm(this);
    CentreOnScreen(this);
  }
  CustomFile.OpenFile(path_);
  std::vector<std::string> names;
  CustomFile.GetClassNames(names);
  CboClass->clear();
  for (const std::string& n : names) CboClass->addItem(Q(n));
  if (CboClass->count() > 0) CboClass->setCurrentIndex(0);
}

void TFrmShowCustom::BtoCustomPanClick() {
  const std::string name = S(CboClass->currentText());
  if (CboClass->currentIndex() < 0 || name.empty()) return;
  TCusPanRec set;
  if (!CustomFile.GetRecord(name, set)) {
    prompter_->Plain("找不到这个类别,无法排盘!");
    return;
  }
  std::string text;
  if (!Custom.MakeCustomPanText(PanInfo, set, text)) {
    prompter_->Error(Custom.ErrorText, "错误");
    return;
  }
  // The memo's lines end with a bare line feed.
  QString shown = Q(text);
  shown.remove(QChar('\r'));
  if (shown.endsWith(QChar('\n'))) shown.chop(1);
  MeoCustomText->setPlainText(shown);
  // Lines stand one em apart (the whole pixels of it), so the bars of the
  // box, which span the em of the Song face, join; the face's own line
  // height is a pixel or two taller at some sizes and leaves gaps.
  const QFont font = MeoCustomText->font();
  const int bar = font.pointSizeF() > 0
                      ? static_cast<int>(font.pointSizeF() * MeoCustomText->logicalDpiY() / 72.0)
                      : font.pixelSize();
  QTextDocument* doc = MeoCustomText->document();
  WithoutUndo(doc, [&] {
    QTextCursor c(doc);
    c.select(QTextCursor::Document);
    QTextBlockFormat f;
    f.setLineHeight(bar, QTextBlockFormat::FixedHeight);
    c.mergeBlockFormat(f);
  });
}

void TFrmShowCustom::Button1Click() { close(); }

void TFrmShowCustom::FormClose() {
  if (FrmShowCustom == this) FrmShowCustom = nullptr;
}

void TFrmShowCustom::closeEvent(QCloseEvent* event) {
  FormClose();
  QWidget::closeEvent(event);
}
