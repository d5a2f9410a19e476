/*
 * A dialog that edits named alias sets kept in a custom set file through CustomFile. Seven two-row
 * grids (item names above, aliases below), four edits and six switches make up one set. Each show
 * reopens the file, lists the set names in CboClass and loads the first set into the form. 新建, 保存
 * and 删除 first read the form through GetRecordFromForm, which checks each alias and writes it into
 * its record field through Field, and then write to the file at once. The grid index k is shared
 * by grids_, kColumns, kGridNames, kGridErrors, Field and ItemName, so all of them must keep the
 * enum's order.
 */
#include "engine/ui/untcuspan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstring>
#include <vector>

#include "common/appdir.h"
#include "common/names.h"
#include "platform/qt/formplace.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "platform/qt/fontsetup.h"
#include "platform/qt/inputlimit.h"
#include "platform/qt/named.h"
#include "platform/qt/qtstring.h"

namespace {

// Columns of each grid in enum order; they also bound the col passed to Field and ItemName, so a
// record field needs at least this many entries. In all, 8+8+9+9+8+9+8 = 59 grid aliases make up a
// set.
constexpr int kColumns[TFrmCustomPan::kGridCount] = {8, 8, 9, 9, 8, 9, 8};

constexpr const char* kGridNames[TFrmCustomPan::kGridCount] = {
    "GrdShenYin", "GrdShenYang", "GrdXing", "GrdTianYi", "GrdMen", "GrdDiYi", "GrdGong"};

constexpr const char* kGridErrors[TFrmCustomPan::kGridCount] = {
    "神盘阴遁别名输入错误,别名必须为1-2个汉字", "神盘阳遁别名输入错误,别名必须为1-2个汉字",
    "九星别名输入错误,别名必须为1-2个汉字",     "天盘奇仪别名输入错误,别名必须为1-2个汉字",
    "八门别名输入错误,别名必须为1-2个汉字",     "地盘奇仪别名输入错误,别名必须为1-2个汉字",
    "九宫别名输入错误,别名必须为1-2个汉字"};

constexpr const char* kCaution = "注意";
constexpr const char* kInputError = "输入错误";

// The item name of column col of a grid: its header and its default alias.
std::string ItemName(int which, int col) {
  // kTianYi and kDiYi show the same stem names, and the default arm serves kGong as well as any
  // index outside the enum.
  switch (which) {
    case TFrmCustomPan::kShenYin: return art::ShenNamesB[CusShenSpirit(col)];
    case TFrmCustomPan::kShenYang: return art::ShenNamesA[CusShenSpirit(col)];
    case TFrmCustomPan::kXing: return std::string("天") + art::XingNames[col];
    case TFrmCustomPan::kTianYi:
    case TFrmCustomPan::kDiYi: return art::GanNames[CusStemOf(col)];
    case TFrmCustomPan::kMen: return std::string(art::MenNames[CusDoorOf(col)]) + "门";
    default: return art::GongNumNames[CusDoorOf(col)];
  }
}

// The alias field of column col of a grid.
char (&Field(TCusPanRec& r, int which, int col))[kAliasBytes] {
  // Returns a reference to the record's own array, so SetCusAlias and CusAlias work on the record
  // in place; as in ItemName, the default arm serves kGong.
  switch (which) {
    case TFrmCustomPan::kShenYin: return r.yinShen[col];
    case TFrmCustomPan::kShenYang: return r.yangShen[col];
    case TFrmCustomPan::kXing: return r.stars[col];
    case TFrmCustomPan::kTianYi: return r.heavenStems[col];
    case TFrmCustomPan::kMen: return r.doors[col];
    case TFrmCustomPan::kDiYi: return r.earthStems[col];
    default: return r.gongs[col];
  }
}

// Builds a grid of fixed size that shows every column at once, with no headers and no scroll bars.
QTableWidget* NewGrid(int which, QWidget* parent) {
  auto* g = Named(new QTableWidget(2, kColumns[which], parent), kGridNames[which]);
  g->horizontalHeader()->hide();
  g->verticalHeader()->hide();
  g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::AllEditTriggers);
  // The arrow keys move between the cells; Tab goes on to the next control
  // rather than round the grid's cells without end.
  g->setTabKeyNavigation(false);
  const QFontMetrics fm(parent->font());
  // Each column is as wide as three "国" in the dialog's font, so a two-character alias fits with
  // room to spare.
  const int w = fm.horizontalAdvance(Q("国")) * 3;
  const int h = fm.height() + 8;
  for (int c = 0; c < kColumns[which]; ++c) {
    g->setColumnWidth(c, w);
    // Row 0 holds the item names and cannot be edited.
    auto* head = new QTableWidgetItem;
    head->setFlags(Qt::ItemIsEnabled);
    head->setBackground(parent->palette().button());
    head->setTextAlignment(Qt::AlignCenter);
    g->setItem(0, c, head);
    auto* cell = new QTableWidgetItem;
    cell->setTextAlignment(Qt::AlignCenter);
    g->setItem(1, c, cell);
  }
  g->setRowHeight(0, h);
  g->setRowHeight(1, h);
  // With the headers hidden and the scroll bars off, the size is just the cells plus both frame
  // edges: an 8-column grid is 8*w + 2*frameWidth wide.
  const int frame = 2 * g->frameWidth();
  g->setFixedSize(w * kColumns[which] + frame, 2 * h + frame);
  return g;
}

}  // namespace

TFrmCustomPan::TFrmCustomPan(Prompter& prompter, QWidget* parent, std::string customPath)
    : QDialog(parent),
      prompter_(prompter, this),
      path_(customPath.empty() ? DataPath("custom.dat") : std::move(customPath)) {
  BuildForm();
}

TFrmCustomPan::~TFrmCustomPan() = default;

void TFrmCustomPan::BuildForm() {
  setObjectName("FrmCustomPan");
  setWindowTitle(Q("编辑自定义奇门盘"));
  setFont(SongFont(14));

  // The grids are made in enum order, so grids_[k] matches kColumns[k]; the named members point to
  // the same seven tables.
  for (int k = 0; k < kGridCount; ++k) grids_[k] = NewGrid(k, this);
  GrdShenYin = grids_[kShenYin];
  GrdShenYang = grids_[kShenYang];
  GrdXing = grids_[kXing];
  GrdTianYi = grids_[kTianYi];
  GrdMen = grids_[kMen];
  GrdDiYi = grids_[kDiYi];
  GrdGong = grids_[kGong];

  auto* grids = new QGridLayout;
  grids->addWidget(new QLabel(Q("神盘"), this), 0, 0);
  grids->addWidget(new QLabel(Q("阴遁"), this), 0, 1);
  grids->addWidget(GrdShenYin, 0, 2, Qt::AlignLeft);
  grids->addWidget(new QLabel(Q("阳遁"), this), 1, 1);
  {
    auto* h = new QHBoxLayout;
    h->addWidget(GrdShenYang);
    Label10 = Named(new QLabel(Q("如果设置阳遁同阴遁，此处不用修改"), this), "Label10");
    Label10->setWordWrap(true);
    h->addWidget(Label10, 1);
    grids->addLayout(h, 1, 2);
  }
  const char* labels[] = {"九星", "天盘奇仪", "八门", "地盘奇仪", "九宫"};
  // Rows 0 and 1 hold the two spirit grids, so grid k goes on row k, and labels[k - kXing] runs
  // from "九星" for kXing to "九宫" for kGong.
  for (int k = kXing; k < kGridCount; ++k) {
    grids->addWidget(new QLabel(Q(labels[k - kXing]), this), k, 0, 1, 2);
    grids->addWidget(grids_[k], k, 2, Qt::AlignLeft);
  }

  auto newEdit = [this](const char* name, const char* label, QGridLayout* at, int row) {
    auto* l = new QLabel(Q(label), this);
    auto* e = Named(new QLineEdit(this), name);
    // Four GBK bytes: at most two double-byte characters.
    LimitInput(e, 4, TInputLimit::Unit::GbkBytes, label, prompter_);  // one or two Chinese characters
    e->setFixedWidth(QFontMetrics(font()).horizontalAdvance(Q("国")) * 3 + 10);
    l->setBuddy(e);
    at->addWidget(l, row, 0);
    at->addWidget(e, row, 1);
    return e;
  };
  auto* edits = new QGridLayout;
  LedtRiGan = newEdit("LedtRiGan", "日干", edits, 0);
  ChkRiTian = Named(new QCheckBox(Q("天盘奇仪"), this), "ChkRiTian");
  ChkRiDi = Named(new QCheckBox(Q("地盘奇仪"), this), "ChkRiDi");
  edits->addWidget(ChkRiTian, 0, 2);
  edits->addWidget(ChkRiDi, 0, 3);
  LedtShiGan = newEdit("LedtShiGan", "时干", edits, 1);
  ChkShiTian = Named(new QCheckBox(Q("天盘奇仪"), this), "ChkShiTian");
  ChkShiDi = Named(new QCheckBox(Q("地盘奇仪"), this), "ChkShiDi");
  edits->addWidget(ChkShiTian, 1, 2);
  edits->addWidget(ChkShiDi, 1, 3);
  LedtZhiFu = newEdit("LedtZhiFu", "值符", edits, 2);
  ChkZhiFu = Named(new QCheckBox(Q("使用直符"), this), "ChkZhiFu");
  edits->addWidget(ChkZhiFu, 2, 2);
  LedtZhiShi = newEdit("LedtZhiShi", "直使", edits, 3);
  ChkZhiShi = Named(new QCheckBox(Q("使用直使"), this), "ChkZhiShi");
  edits->addWidget(ChkZhiShi, 3, 2);
  edits->setColumnStretch(4, 1);

  CboClass = Named(new QComboBox(this), "CboClass");
  CboClass->setMaxVisibleItems(30);
  CboClass->setMinimumContentsLength(12);
  BtoDel = Named(new QPushButton(Q("删除"), this), "BtoDel");
  BtoNew = Named(new QPushButton(Q("新建"), this), "BtoNew");
  BtoSave = Named(new QPushButton(Q("保存"), this), "BtoSave");
  BtoDefault = Named(new QPushButton(Q("默认输入"), this), "BtoDefault");
  Button1 = Named(new QPushButton(Q("关闭"), this), "Button1");
  // Without auto-default, pressing Enter while editing a cell or an edit does not fire a focused
  // button such as 删除.
  for (QPushButton* b : {BtoDel, BtoNew, BtoSave, BtoDefault, Button1}) b->setAutoDefault(false);

  auto* classRow = new QHBoxLayout;
  auto* classLabel = new QLabel(Q("类别"), this);
  classLabel->setBuddy(CboClass);
  classRow->addWidget(classLabel);
  classRow->addWidget(CboClass);
  classRow->addWidget(BtoDel);
  classRow->addWidget(BtoNew);
  classRow->addWidget(BtoSave);
  classRow->addStretch();
  classRow->addWidget(BtoDefault);
  classRow->addWidget(Button1);

  auto* box = new QVBoxLayout(this);
  box->addLayout(grids);
  box->addLayout(edits);
  box->addLayout(classRow);

  // activated fires only on the user's choice, so the setCurrentIndex calls in FormShow,
  // BtoNewClick and BtoDelClick do not reload a set; FormShow calls CboClassChange itself.
  connect(CboClass, &QComboBox::activated, this, [this] { CboClassChange(); });
  connect(BtoDel, &QPushButton::clicked, this, [this] { BtoDelClick(); });
  connect(BtoNew, &QPushButton::clicked, this, [this] { BtoNewClick(); });
  connect(BtoSave, &QPushButton::clicked, this, [this] { BtoSaveClick(); });
  connect(BtoDefault, &QPushButton::clicked, this, [this] { BtoDefaultClick(); });
  // Closing saves nothing; only 新建 and 保存 write the form.
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

QString TFrmCustomPan::Header(int which, int col) const { return grids_[which]->item(0, col)->text(); }

QString TFrmCustomPan::Alias(int which, int col) const { return grids_[which]->item(1, col)->text(); }

void TFrmCustomPan::SetAlias(int which, int col, const QString& text) {
  grids_[which]->item(1, col)->setText(text);
}

bool TFrmCustomPan::CheckAlias(std::string& text) {
  // The text is replaced by what the field reads back, so the caller later stores exactly this
  // normalised form.
  char field[kAliasBytes];
  if (!SetCusAlias(field, text)) return false;
  text = CusAlias(field);
  return true;
}

void TFrmCustomPan::showEvent(QShowEvent* event) {
  // Spontaneous shows come from the window system, such as a restore after minimising. Only a show
  // started by the program reloads the file, and only the first one places the dialog, so later
  // shows keep where the user moved it.
  if (!event->spontaneous()) {
    if (!placed_) {
      placed_ = true;
      FixAndCentre(this);
    }
    FormShow();
  }
  QDialog::showEvent(event);
}

void TFrmCustomPan::FormShow() {
  // Reopened on every show, so the list reflects the file as it is now.
  CustomFile.OpenFile(path_);
  std::vector<std::string> names;
  CustomFile.GetClassNames(names);
  CboClass->clear();
  for (const std::string& n : names) CboClass->addItem(Q(n));
  if (CboClass->count() > 0) {
    // Setting the index does not emit activated, so the first set is loaded by the explicit call.
    CboClass->setCurrentIndex(0);
    CboClassChange();
  } else {
    // Asked once the editor is on the screen: a question from inside the
    // showing would come before the editor has its size and place.
    QTimer::singleShot(0, this, [this] {
      if (isVisible() && CboClass->count() == 0) BtoDefaultClick();
    });
  }
  WriteHeaders();
}

void TFrmCustomPan::WriteHeaders() {
  for (int k = 0; k < kGridCount; ++k)
    for (int c = 0; c < kColumns[k]; ++c) grids_[k]->item(0, c)->setText(Q(ItemName(k, c)));
}

// Grids are read before edits, and the first bad alias stops the read with rec partly filled;
// callers then drop rec. Switches are stored as 1 or 0.
bool TFrmCustomPan::GetRecordFromForm(TCusPanRec& rec) {
  for (int k = 0; k < kGridCount; ++k) {
    for (int c = 0; c < kColumns[k]; ++c) {
      std::string text = S(Alias(k, c));
      // A bad alias is rejected by the check itself or by the store into its field; either way the
      // grid's own message is shown.
      if (!CheckAlias(text) || !SetCusAlias(Field(rec, k, c), text)) {
        prompter_.Error(kGridErrors[k], kInputError);
        return false;
      }
    }
  }
  struct Edit {
    QLineEdit* edit;
    char (&field)[kAliasBytes];
    const char* error;
  };
  const Edit edits[] = {
      {LedtRiGan, rec.dayStem, "日干别名输入错误,别名必须为1-2个汉字"},
      {LedtShiGan, rec.hourStem, "时干别名输入错误,别名必须为1-2个汉字"},
      {LedtZhiFu, rec.zhiFu, "直符别名输入错误,别名必须为1-2个汉字"},
      {LedtZhiShi, rec.zhiShi, "直使别名输入错误,别名必须为1-2个汉字"},
  };
  for (const Edit& e : edits) {
    std::string text = S(e.edit->text());
    if (!CheckAlias(text) || !SetCusAlias(e.field, text)) {
      prompter_.Error(e.error, kInputError);
      return false;
    }
  }
  rec.dayStemOnHeaven = ChkRiTian->isChecked() ? 1 : 0;
  rec.dayStemOnEarth = ChkRiDi->isChecked() ? 1 : 0;
  rec.hourStemOnHeaven = ChkShiTian->isChecked() ? 1 : 0;
  rec.hourStemOnEarth = ChkShiDi->isChecked() ? 1 : 0;
  rec.zhiFuOn = ChkZhiFu->isChecked() ? 1 : 0;
  rec.zhiShiOn = ChkZhiShi->isChecked() ? 1 : 0;
  return true;
}

void TFrmCustomPan::ShowRecord(const TCusPanRec& rec) {
  // A copy, because Field takes a non-const record.
  TCusPanRec r = rec;
  for (int k = 0; k < kGridCount; ++k)
    for (int c = 0; c < kColumns[k]; ++c) SetAlias(k, c, Q(CusAlias(Field(r, k, c))));
  TInputLimit::Fill(LedtRiGan, Q(CusAlias(r.dayStem)));
  TInputLimit::Fill(LedtShiGan, Q(CusAlias(r.hourStem)));
  TInputLimit::Fill(LedtZhiFu, Q(CusAlias(r.zhiFu)));
  TInputLimit::Fill(LedtZhiShi, Q(CusAlias(r.zhiShi)));
  // Only a stored 1 shows as checked; any other value shows the switch off.
  ChkRiTian->setChecked(r.dayStemOnHeaven == 1);
  ChkRiDi->setChecked(r.dayStemOnEarth == 1);
  ChkShiTian->setChecked(r.hourStemOnHeaven == 1);
  ChkShiDi->setChecked(r.hourStemOnEarth == 1);
  ChkZhiFu->setChecked(r.zhiFuOn == 1);
  ChkZhiShi->setChecked(r.zhiShiOn == 1);
}

void TFrmCustomPan::CboClassChange() {
  const std::string name = S(CboClass->currentText());
  // Nothing is selected, for example after a delete, so there is nothing to load.
  if (name.empty()) return;
  TCusPanRec rec;
  if (!CustomFile.GetRecord(name, rec)) {
    prompter_.Plain("找不到这个类别!");
    return;
  }
  ShowRecord(rec);
}

bool TFrmCustomPan::ReportNoFile() {
  if (CustomFile.IsOpen()) return false;
  prompter_.Error("无法打开自定义盘文件：" + path_);
  return true;
}

void TFrmCustomPan::BtoNewClick() {
  std::optional<std::string> answer =
      prompter_.InputQuery("请输入新的类别名,最长为12个汉字", "新类名", "");
  // A cancelled or empty answer, or a name of kCusNameBytes GBK bytes or more, ends the command
  // without a message.
  if (!answer || answer->empty() || GbkByteLength(*answer) >= kCusNameBytes) return;
  const std::string name = *answer;
  TCusPanRec rec;
  // Zeroed so the unused bytes of every field in the saved record are zero.
  std::memset(&rec, 0, sizeof rec);
  // The name is tested before the file is touched, so a name with characters GBK cannot hold gets
  // its own message.
  if (!SetCusName(rec, name)) {
    prompter_.Error("类别名中有不能保存的字符,请换一个类别名", kInputError);
    return;
  }
  // The file is checked, and duplicate names are refused, before the form is read, so no alias
  // errors are shown for a set that could not be added anyway.
  if (ReportNoFile()) return;
  // A second set of the same name could never be read: every lookup finds
  // the first.
  TCusPanRec existing;
  if (CustomFile.GetRecord(name, existing)) {
    prompter_.Error("已经有\"" + name + "\"这个类别,请换一个类别名", kInputError);
    return;
  }
  if (!GetRecordFromForm(rec)) return;
  SetCusName(rec, name);
  if (!CustomFile.AddRecord(rec)) {
    prompter_.Error("无法写入自定义盘文件：" + path_);
    return;
  }
  // The list changes only after the write succeeds; the form already shows the new set, so no
  // reload is needed.
  CboClass->addItem(Q(name));
  CboClass->setCurrentIndex(CboClass->count() - 1);
  prompter_.Plain("增加新类别成功!");
}

void TFrmCustomPan::BtoSaveClick() {
  const std::string name = S(CboClass->currentText());
  // An index below 0 is the state BtoDelClick leaves after removing a set.
  if (CboClass->currentIndex() < 0 || name.empty()) return;
  if (!prompter_.Ask("确定输入信息正确,要保存吗", kCaution, MsgIcon::Warning)) return;
  TCusPanRec rec;
  std::memset(&rec, 0, sizeof rec);
  if (!GetRecordFromForm(rec)) return;
  if (!SetCusName(rec, name)) return;
  if (ReportNoFile()) return;
  // When the change fails, a lookup tells a missing set apart from a file that could not be
  // written.
  if (CustomFile.ModifyRecord(name, rec)) {
    prompter_.Plain("完成修改!");
    return;
  }
  TCusPanRec existing;
  if (CustomFile.GetRecord(name, existing))
    prompter_.Error("无法写入自定义盘文件：" + path_);
  else
    prompter_.Plain("找不到这个类别,无法完成修改");
}

void TFrmCustomPan::BtoDelClick() {
  const int index = CboClass->currentIndex();
  const std::string name = S(CboClass->currentText());
  if (index < 0 || name.empty()) return;
  if (!prompter_.Ask("确定要删除\"" + name + "\"这个类别吗?", kCaution, MsgIcon::Warning, true))
    return;
  if (ReportNoFile()) return;
  if (CustomFile.DeleteRecord(name)) {
    CboClass->removeItem(index);
    // No set stays selected, so 保存 and 删除 do nothing until one is chosen; the form still shows the
    // deleted set's values.
    CboClass->setCurrentIndex(-1);
    prompter_.Plain("已删除!");
    return;
  }
  TCusPanRec existing;
  if (CustomFile.GetRecord(name, existing))
    prompter_.Error("无法写入自定义盘文件：" + path_);
  else
    prompter_.Plain("删除失败,没有这个类别");
}

void TFrmCustomPan::BtoDefaultClick() {
  // The defaults are the item names as aliases, the four fixed edit texts and every switch off.
  if (!prompter_.Ask("这将清除已输入信息,设置为默认值", kCaution, MsgIcon::Warning, true)) return;
  for (int k = 0; k < kGridCount; ++k)
    for (int c = 0; c < kColumns[k]; ++c) SetAlias(k, c, Q(ItemName(k, c)));
  TInputLimit::Fill(LedtRiGan, Q("日干"));
  TInputLimit::Fill(LedtShiGan, Q("时干"));
  TInputLimit::Fill(LedtZhiFu, Q("直符"));
  TInputLimit::Fill(LedtZhiShi, Q("直使"));
  for (QCheckBox* c : {ChkRiTian, ChkRiDi, ChkShiTian, ChkShiDi, ChkZhiFu, ChkZhiShi})
    c->setChecked(false);
}
