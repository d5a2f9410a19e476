#include "calendar/ui/untdili.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "common/names.h"
#include "platform/prompter.h"
#include "platform/qt/fontsetup.h"
#include "platform/qt/formplace.h"
#include "platform/qt/inputlimit.h"
#include "platform/qt/named.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/uifont.h"

namespace {

QLabel* Label(QWidget* parent, const char* name, const char* text) {
  return Named(new QLabel(QString::fromUtf8(text), parent), name);
}

std::string Trimmed(const QString& s) { return S(s.trimmed()); }

}  // namespace

TFrmDiLi::TFrmDiLi(MUiFont& uiFont, Prompter& prompter, const std::string& path, QWidget* parent)
    : QDialog(parent), prompter_(prompter, this) {
  BuildForm();
  uiFont.AdjustForm(this);
  places_ = std::make_unique<MPlaceList>(path);
  for (int p = 0; p < kPlaceProvinceCount; ++p) CboSheng->addItem(Q(art::ProvinceNames[p]));
  CboSheng->setCurrentIndex(0);
  CboShengClick();
}

TFrmDiLi::~TFrmDiLi() = default;

void TFrmDiLi::showEvent(QShowEvent* event) {
  // After the dialog's own placing over its owner, which this replaces.
  QDialog::showEvent(event);
  if (!event->spontaneous() && !placed_) {
    placed_ = true;
    CentreOnScreen(this);
  }
}

void TFrmDiLi::BuildForm() {
  setObjectName("FrmDiLi");
  setWindowTitle(QString::fromUtf8("经纬度设置"));
  setFont(SongFont(9));

  CboSheng = Named(new QComboBox(this), "CboSheng");
  CboShi = Named(new QComboBox(this), "CboShi");
  CboSheng->setMinimumWidth(110);
  CboShi->setMinimumWidth(130);
  CboShi->setMaxVisibleItems(20);

  auto edit = [this](const char* name, int maxLen, const char* field, int width) {
    QLineEdit* e = Named(new QLineEdit(this), name);
    LimitInput(e, maxLen, TInputLimit::Unit::Chars, field, prompter_);
    e->setFixedWidth(width);
    return e;
  };
  LedtJingDu = edit("LedtJingDu", 3, "经度", 44);
  LedtJingFen = edit("LedtJingFen", 2, "经度的分数", 36);
  LedtWeiDu = edit("LedtWeiDu", 2, "纬度", 44);
  LedtWeiFen = edit("LedtWeiFen", 2, "纬度的分数", 36);
  TInputLimit::Fill(LedtJingDu, QStringLiteral("120"));
  LedtShiName = edit("LedtShiName", 10, "市县名", 150);
  TInputLimit::Fill(LedtShiName, QString::fromUtf8("市县名"));

  BtoEdit = Named(new QPushButton(QString::fromUtf8("修改"), this), "BtoEdit");
  BtoDel = Named(new QPushButton(QString::fromUtf8("删除"), this), "BtoDel");
  BtoAdd = Named(new QPushButton(QString::fromUtf8("增加"), this), "BtoAdd");

  auto* grid = new QGridLayout;
  grid->addWidget(Label(this, "LblSheng", "省份"), 0, 0);
  grid->addWidget(CboSheng, 0, 1, 1, 4);
  grid->addWidget(Label(this, "LblShi", "市县"), 1, 0);
  grid->addWidget(CboShi, 1, 1, 1, 4);
  grid->addWidget(Label(this, "LblJing", "经度"), 2, 0);
  grid->addWidget(LedtJingDu, 2, 1);
  grid->addWidget(Label(this, "LblJingDu", "度"), 2, 2);
  grid->addWidget(LedtJingFen, 2, 3);
  grid->addWidget(Label(this, "LblJingFen", "分"), 2, 4);
  grid->addWidget(Label(this, "LblWei", "纬度"), 3, 0);
  grid->addWidget(LedtWeiDu, 3, 1);
  grid->addWidget(Label(this, "LblWeiDu", "度"), 3, 2);
  grid->addWidget(LedtWeiFen, 3, 3);
  grid->addWidget(Label(this, "LblWeiFen", "分"), 3, 4);
  grid->addWidget(Label(this, "LblShiName", "新市或县名"), 4, 0, 1, 2);
  grid->addWidget(LedtShiName, 4, 2, 1, 3);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BtoEdit);
  buttons->addWidget(BtoDel);
  buttons->addWidget(BtoAdd);

  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addLayout(buttons);
  // A dialog border: the size the controls need, not resizable.
  top->setSizeConstraint(QLayout::SetFixedSize);
  setLayout(top);

  connect(CboSheng, &QComboBox::activated, this, [this] { CboShengClick(); });
  connect(CboShi, &QComboBox::activated, this, [this] { CboShiClick(); });
  connect(BtoEdit, &QPushButton::clicked, this, [this] { BtoEditClick(); });
  connect(BtoDel, &QPushButton::clicked, this, [this] { BtoDelClick(); });
  connect(BtoAdd, &QPushButton::clicked, this, [this] { BtoAddClick(); });
}

void TFrmDiLi::CboShengClick() {
  const int p = CboSheng->currentIndex();
  if (p < 0) return;
  CboShi->clear();
  for (const std::string& name : places_->Places(p)) CboShi->addItem(Q(name));
  if (CboShi->count() > 0) {
    CboShi->setCurrentIndex(0);
    CboShiClick();
  }
}

void TFrmDiLi::CboShiClick() {
  const int p = CboSheng->currentIndex();
  if (p < 0 || CboShi->currentIndex() < 0) return;
  TPlaceCoord c = places_->Coord(p, S(CboShi->currentText()));
  TInputLimit::Fill(LedtJingDu, QString::number(c.lonDeg));
  TInputLimit::Fill(LedtJingFen, QString::number(c.lonMin));
  TInputLimit::Fill(LedtWeiDu, QString::number(c.latDeg));
  TInputLimit::Fill(LedtWeiFen, QString::number(c.latMin));
}

bool TFrmDiLi::ReadCoord(TPlaceCoord& c) {
  c.lonDeg = ParseCoordField(S(LedtJingDu->text()), -300);
  c.lonMin = ParseCoordField(S(LedtJingFen->text()), -1);
  c.latDeg = ParseCoordField(S(LedtWeiDu->text()), -300);
  c.latMin = ParseCoordField(S(LedtWeiFen->text()), -1);
  switch (CheckPlaceCoord(c)) {
    case PlaceCoordCheck::BadLongitude:
      prompter_.Error("经度在-180到180之间，分数在0-60之间", "输入错误");
      return false;
    case PlaceCoordCheck::BadLatitude:
      prompter_.Error("纬度在-90到90之间，分数在0-60之间", "输入错误");
      return false;
    case PlaceCoordCheck::Ok: break;
  }
  return true;
}

void TFrmDiLi::BtoEditClick() {
  const int p = CboSheng->currentIndex();
  if (p < 0 || CboShi->currentIndex() < 0) return;
  TPlaceCoord c;
  if (!ReadCoord(c)) return;
  if (!places_->Write(p, S(CboShi->currentText()), c)) {
    prompter_.Error("保存失败：" + places_->ErrorText(), "错误");
    return;
  }
  prompter_.Plain("完成");
}

void TFrmDiLi::BtoAddClick() {
  const int p = CboSheng->currentIndex();
  const std::string name = Trimmed(LedtShiName->text());
  if (p < 0 || name.empty()) return;
  if (std::string why = PlaceNameProblem(name); !why.empty()) {
    prompter_.Error(why, "输入错误");
    return;
  }
  const bool exists = places_->Has(p, name);
  if (exists &&
      !prompter_.Ask("已有这个地方的地理数据，要覆盖吗？", "注意", MsgIcon::Warning))
    return;
  TPlaceCoord c;
  if (!ReadCoord(c)) return;
  if (!places_->Write(p, name, c)) {
    prompter_.Error("保存失败：" + places_->ErrorText(), "错误");
    return;
  }
  if (!exists) CboShi->addItem(Q(name));
  prompter_.Plain("完成");
}

void TFrmDiLi::BtoDelClick() {
  const int p = CboSheng->currentIndex();
  const int i = CboShi->currentIndex();
  if (p < 0 || i < 0) return;
  const std::string place = S(CboShi->currentText());
  const std::string q = std::string("确定要删除\"") + art::ProvinceNames[p] + place + "\"吗？";
  if (prompter_.Message(q, "注意", MsgIcon::Warning, MsgButtons::YesNo, MsgResult::Yes) ==
      MsgResult::No)
    return;
  if (!places_->Delete(p, place)) {
    prompter_.Error("删除失败：" + places_->ErrorText(), "错误");
    return;
  }
  CboShi->removeItem(i);
  CboShi->setCurrentIndex(-1);
  prompter_.Plain("完成");
}
