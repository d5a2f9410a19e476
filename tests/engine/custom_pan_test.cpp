// The custom alias set editor TFrmCustomPan over dat/custom.dat: opening,
// the default input, new sets, saving, deleting, the alias and name limits
// in GBK bytes and a set file that cannot be written.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/kvcustomfile.h"
#include "engine/ui/untcuspan.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "testutil.h"
#include "qtapp.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class CustomPanTest : public ::testing::Test {
 protected:
  CustomPanTest() { App(); }
  // Shows the editor; a file without sets asks for the default input once
  // the editor is on the screen.
  static void Show(TFrmCustomPan& f) {
    f.show();
    QApplication::processEvents();
  }
  // Opens the editor; the default input question takes the planned answer
  // (Yes unless told).
  std::unique_ptr<TFrmCustomPan> Open(bool defaults = true) {
    auto f = std::make_unique<TFrmCustomPan>(prompter, nullptr, path);
    if (Names().empty()) prompter.PlanResult(defaults ? MsgResult::Yes : MsgResult::No);
    Show(*f);
    prompter.Clear();
    return f;
  }
  std::vector<std::string> Names() {
    MKvCustomFile file;
    file.OpenFile(path);
    std::vector<std::string> v;
    file.GetClassNames(v);
    return v;
  }
  TCusPanRec Get(const std::string& name) {
    MKvCustomFile file;
    file.OpenFile(path);
    TCusPanRec r;
    std::memset(&r, 0, sizeof r);
    EXPECT_TRUE(file.GetRecord(name, r)) << name;
    return r;
  }
  // 新建 with the name answered.
  void New(TFrmCustomPan& f, const std::string& name) {
    prompter.PlanText(name);
    f.BtoNewClick();
  }
  static std::vector<std::string> ComboItems(const TFrmCustomPan& f) {
    std::vector<std::string> v;
    for (int i = 0; i < f.CboClass->count(); ++i) v.push_back(f.CboClass->itemText(i).toStdString());
    return v;
  }

  TempDir dir;
  std::string path = dir.File("custom.dat");
  ScriptedPrompter prompter;
};

TEST_F(CustomPanTest, FirstOpeningOffersTheDefaultInput) {
  auto f = std::make_unique<TFrmCustomPan>(prompter, nullptr, path);
  prompter.PlanResult(MsgResult::Yes);
  Show(*f);
  EXPECT_EQ(f->windowTitle(), U("编辑自定义奇门盘"));
  ASSERT_EQ(prompter.asked().size(), 1u);
  const auto& q = prompter.asked()[0];
  EXPECT_EQ(q.text, "这将清除已输入信息,设置为默认值");
  EXPECT_EQ(q.caption, "注意");
  EXPECT_EQ(q.icon, MsgIcon::Warning);
  EXPECT_EQ(q.buttons, MsgButtons::YesNo);
  EXPECT_EQ(q.defaultButton, MsgResult::No);
  EXPECT_EQ(ReadFileBytes(path), std::string(4, '\0'));  // a new, empty set file

  // Header rows and the default aliases.
  const char* heads[TFrmCustomPan::kGridCount][9] = {
      {"直符", "螣蛇", "太阴", "六合", "白虎", "玄武", "九地", "九天"},
      {"直符", "螣蛇", "太阴", "六合", "勾陈", "朱雀", "九地", "九天"},
      {"天英", "天蓬", "天芮", "天冲", "天辅", "天禽", "天心", "天柱", "天任"},
      {"乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"},
      {"景门", "休门", "死门", "伤门", "杜门", "开门", "惊门", "生门"},
      {"乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"},
      {"离９", "坎１", "坤２", "震３", "巽４", "乾６", "兑７", "艮８"}};
  for (int k = 0; k < TFrmCustomPan::kGridCount; ++k) {
    ASSERT_EQ(f->Grid(k)->rowCount(), 2);
    for (int c = 0; c < f->Grid(k)->columnCount(); ++c) {
      EXPECT_EQ(f->Header(k, c), U(heads[k][c])) << k << "," << c;
      EXPECT_EQ(f->Alias(k, c), U(heads[k][c])) << k << "," << c;
      EXPECT_FALSE(f->Grid(k)->item(0, c)->flags() & Qt::ItemIsEditable);
    }
  }
  EXPECT_EQ(f->LedtRiGan->text(), U("日干"));
  EXPECT_EQ(f->LedtZhiShi->text(), U("直使"));
  EXPECT_EQ(f->font().family(), U("宋体"));
  EXPECT_EQ(f->font().pointSize(), 14);

  // No: row 1 stays empty, so 新建 refuses the first spirit cell.
  auto g = std::make_unique<TFrmCustomPan>(prompter, nullptr, path);
  prompter.Clear();
  prompter.PlanResult(MsgResult::No);
  Show(*g);
  EXPECT_TRUE(g->Alias(TFrmCustomPan::kShenYin, 0).isEmpty());
  EXPECT_FALSE(g->Header(TFrmCustomPan::kShenYin, 0).isEmpty());
  prompter.Clear();
  New(*g, "甲");
  ASSERT_EQ(prompter.asked().size(), 2u);
  EXPECT_EQ(prompter.asked()[1].text, "神盘阴遁别名输入错误,别名必须为1-2个汉字");
  EXPECT_EQ(prompter.asked()[1].caption, "输入错误");
  EXPECT_EQ(prompter.asked()[1].icon, MsgIcon::Error);
  EXPECT_TRUE(Names().empty());
}

TEST_F(CustomPanTest, WithoutSetsTheDefaultQuestionComesOnceTheEditorIsShown) {
  // Records how the editor stood when the question came.
  struct Watching : ScriptedPrompter {
    QWidget* editor = nullptr;
    bool visible = false;
    QSize size;
    MsgResult Message(const std::string& text, const std::string& caption, MsgIcon icon,
                      MsgButtons buttons, MsgResult defaultButton) override {
      visible = editor->isVisible();
      size = editor->size();
      return ScriptedPrompter::Message(text, caption, icon, buttons, defaultButton);
    }
  } watching;
  TFrmCustomPan f(watching, nullptr, path);
  watching.editor = &f;
  watching.PlanResult(MsgResult::Yes);
  f.show();
  // Not from inside the showing.
  EXPECT_TRUE(watching.asked().empty());
  QApplication::processEvents();
  ASSERT_EQ(watching.asked().size(), 1u);
  EXPECT_EQ(watching.asked()[0].text, "这将清除已输入信息,设置为默认值");
  EXPECT_EQ(watching.asked()[0].owner, &f);
  EXPECT_TRUE(watching.visible);
  EXPECT_EQ(watching.size, f.minimumSize());
  EXPECT_EQ(f.Alias(TFrmCustomPan::kXing, 0), U("天英"));
  // Asked once only.
  QApplication::processEvents();
  EXPECT_EQ(watching.asked().size(), 1u);
}

TEST_F(CustomPanTest, ShowingTheDialogLoadsTheFirstSet) {
  {
    auto f = Open();
    New(*f, "甲");
    f->SetAlias(TFrmCustomPan::kXing, 0, U("火"));
    New(*f, "乙");
  }
  TFrmCustomPan f(prompter, nullptr, path);
  prompter.Clear();
  f.show();
  EXPECT_TRUE(prompter.asked().empty());
  EXPECT_EQ(ComboItems(f), (std::vector<std::string>{"甲", "乙"}));
  EXPECT_EQ(f.CboClass->currentText(), U("甲"));
  EXPECT_EQ(f.Alias(TFrmCustomPan::kXing, 0), U("天英"));
  EXPECT_EQ(f.Header(TFrmCustomPan::kXing, 0), U("天英"));
  EXPECT_EQ(f.size(), f.minimumSize());  // a fixed dialog
  f.Button1->click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(CustomPanTest, NewSetIsWrittenWithItsAliasesAndSwitches) {
  auto f = Open();
  f->SetAlias(TFrmCustomPan::kXing, 1, U("水"));
  f->LedtZhiFu->setText(U("大将"));
  f->ChkRiTian->setChecked(true);
  f->ChkZhiShi->setChecked(true);
  New(*f, "我的盘");
  ASSERT_EQ(prompter.asked().size(), 2u);
  EXPECT_EQ(prompter.asked()[0].kind, "input");
  EXPECT_EQ(prompter.asked()[0].caption, "请输入新的类别名,最长为12个汉字");
  EXPECT_EQ(prompter.asked()[0].text, "新类名");
  EXPECT_EQ(prompter.asked()[1].text, "增加新类别成功!");
  EXPECT_EQ(prompter.asked()[1].icon, MsgIcon::None);
  EXPECT_EQ(ComboItems(*f), std::vector<std::string>{"我的盘"});
  EXPECT_EQ(f->CboClass->currentIndex(), 0);

  const TCusPanRec r = Get("我的盘");
  EXPECT_EQ(CusAlias(r.stars[1]), "水　");  // one hanzi and the full-width blank
  EXPECT_EQ(std::string(r.stars[1], 5), std::string("\xCB\xAE\xA1\xA1\0", 5));
  EXPECT_EQ(CusAlias(r.stars[0]), "天英");
  EXPECT_EQ(CusAlias(r.heavenStems[0]), "乙　");
  EXPECT_EQ(CusAlias(r.gongs[7]), "艮８");
  EXPECT_EQ(CusAlias(r.zhiFu), "大将");
  EXPECT_EQ(r.dayStemOnHeaven, 1);
  EXPECT_EQ(r.dayStemOnEarth, 0);
  EXPECT_EQ(r.zhiShiOn, 1);
  EXPECT_EQ(r.zhiFuOn, 0);
  EXPECT_EQ(r.reserved, 0);

  // Opened again, the first set is loaded.
  f = Open();
  EXPECT_EQ(f->CboClass->currentText(), U("我的盘"));
  EXPECT_EQ(f->Alias(TFrmCustomPan::kXing, 1), U("水　"));
  EXPECT_EQ(f->LedtZhiFu->text(), U("大将"));
  EXPECT_TRUE(f->ChkRiTian->isChecked());
  EXPECT_FALSE(f->ChkRiDi->isChecked());
  EXPECT_TRUE(f->ChkZhiShi->isChecked());
}

TEST_F(CustomPanTest, CheckAliasTakesOneOrTwoDoubleByteCharacters) {
  struct Case {
    const char* in;
    bool ok;
    const char* out;
  };
  const Case cases[] = {
      {"天英", true, "天英"}, {"乙", true, "乙　"},    {"ＡＢ", true, "ＡＢ"},
      {"三个字", false, ""},  {"ab", false, ""},       {"a", false, ""},
      {"", false, ""},        {"乙a", false, ""},      {"😀", false, ""},
      {"乙 ", false, ""},     {"abcd", false, ""},
  };
  for (const Case& k : cases) {
    std::string t = k.in;
    EXPECT_EQ(TFrmCustomPan::CheckAlias(t), k.ok) << k.in;
    EXPECT_EQ(t, k.ok ? k.out : k.in) << k.in;
  }
}

TEST_F(CustomPanTest, BadAliasesAreRefusedNamingTheFirstBadGroup) {
  auto f = Open();
  struct Case {
    int grid;  // -1: an edit
    QLineEdit* edit;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {TFrmCustomPan::kShenYin, nullptr, "a", "神盘阴遁别名输入错误,别名必须为1-2个汉字"},
      {TFrmCustomPan::kShenYang, nullptr, "三个字", "神盘阳遁别名输入错误,别名必须为1-2个汉字"},
      {TFrmCustomPan::kXing, nullptr, "ab", "九星别名输入错误,别名必须为1-2个汉字"},
      {TFrmCustomPan::kTianYi, nullptr, "", "天盘奇仪别名输入错误,别名必须为1-2个汉字"},
      {TFrmCustomPan::kMen, nullptr, "门a", "八门别名输入错误,别名必须为1-2个汉字"},
      {TFrmCustomPan::kDiYi, nullptr, "😀", "地盘奇仪别名输入错误,别名必须为1-2个汉字"},
      {TFrmCustomPan::kGong, nullptr, "abcd", "九宫别名输入错误,别名必须为1-2个汉字"},
      {-1, f->LedtRiGan, "a", "日干别名输入错误,别名必须为1-2个汉字"},
      {-1, f->LedtShiGan, "", "时干别名输入错误,别名必须为1-2个汉字"},
      {-1, f->LedtZhiFu, "1", "直符别名输入错误,别名必须为1-2个汉字"},
      {-1, f->LedtZhiShi, "x", "直使别名输入错误,别名必须为1-2个汉字"},
  };
  for (const Case& k : cases) {
    prompter.PlanResult(MsgResult::Yes);
    f->BtoDefaultClick();
    // A later bad field too: the first in the order of the form is named.
    if (k.edit != f->LedtZhiShi) f->LedtZhiShi->setText("xy");
    if (k.grid >= 0)
      f->SetAlias(k.grid, 3, U(k.text));
    else
      k.edit->setText(U(k.text));
    prompter.Clear();
    New(*f, "甲");
    ASSERT_EQ(prompter.asked().size(), 2u) << k.text;
    EXPECT_EQ(prompter.asked()[1].text, k.message) << k.text;
    EXPECT_EQ(prompter.asked()[1].caption, "输入错误");
    EXPECT_EQ(prompter.asked()[1].icon, MsgIcon::Error);
  }
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ(f->CboClass->count(), 0);
}

TEST_F(CustomPanTest, SetNamesAreLimitedTo24GbkBytesAndMustBeNew) {
  auto f = Open();
  // Cancel, an empty name and 13 hanzi (26 bytes) stop without a word.
  prompter.PlanCancel();
  f->BtoNewClick();
  New(*f, "");
  New(*f, "一二三四五六七八九十一二三");
  New(*f, "abcdefghijklmnopqrstuvwxy");  // 25 bytes
  EXPECT_EQ(prompter.asked().size(), 4u);
  for (const auto& a : prompter.asked()) EXPECT_EQ(a.kind, "input");
  EXPECT_TRUE(Names().empty());

  New(*f, "一二三四五六七八九十一二");  // 24 bytes
  New(*f, "abcdefghijklmnopqrstuvwx");
  New(*f, "ABCDEFGHIJKLMNOPQRSTUVWX");  // letter case makes another name
  EXPECT_EQ(Names(), (std::vector<std::string>{"一二三四五六七八九十一二", "abcdefghijklmnopqrstuvwx",
                                               "ABCDEFGHIJKLMNOPQRSTUVWX"}));
  EXPECT_EQ(prompter.LastText(), "增加新类别成功!");

  // A name already in the file is refused, so every set stays reachable.
  prompter.Clear();
  New(*f, "abcdefghijklmnopqrstuvwx");
  ASSERT_EQ(prompter.asked().size(), 2u);
  EXPECT_EQ(prompter.asked()[1].icon, MsgIcon::Error);
  EXPECT_EQ(prompter.asked()[1].caption, "输入错误");
  EXPECT_EQ(Names().size(), 3u);
  EXPECT_EQ(f->CboClass->count(), 3);

  // A character without a GBK form is named, not dropped.
  prompter.Clear();
  New(*f, "盘😀");
  ASSERT_EQ(prompter.asked().size(), 2u);
  EXPECT_EQ(prompter.asked()[1].icon, MsgIcon::Error);
  EXPECT_EQ(Names().size(), 3u);
}

TEST_F(CustomPanTest, SaveAsksAndWritesTheSelectedSet) {
  auto f = Open();
  New(*f, "甲");
  New(*f, "乙");
  f->CboClass->setCurrentIndex(0);
  f->CboClassChange();
  f->SetAlias(TFrmCustomPan::kMen, 0, U("红"));

  // No (Yes is the default of this question): nothing written.
  prompter.Clear();
  prompter.PlanResult(MsgResult::No);
  f->BtoSaveClick();
  ASSERT_EQ(prompter.asked().size(), 1u);
  EXPECT_EQ(prompter.asked()[0].text, "确定输入信息正确,要保存吗");
  EXPECT_EQ(prompter.asked()[0].caption, "注意");
  EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::Warning);
  EXPECT_EQ(prompter.asked()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(prompter.asked()[0].defaultButton, MsgResult::Yes);
  EXPECT_EQ(CusAlias(Get("甲").doors[0]), "景门");

  prompter.Clear();
  prompter.PlanResult(MsgResult::Yes);
  f->BtoSaveClick();
  EXPECT_EQ(prompter.LastText(), "完成修改!");
  const TCusPanRec r = Get("甲");
  EXPECT_EQ(CusAlias(r.doors[0]), "红　");
  EXPECT_EQ(r.slot, 0);  // the editor passes 0
  EXPECT_EQ(CusAlias(Get("乙").doors[0]), "景门");

  // Switching sets shows the other one.
  f->CboClass->setCurrentIndex(1);
  f->CboClassChange();
  EXPECT_EQ(f->Alias(TFrmCustomPan::kMen, 0), U("景门"));

  // A set deleted behind the editor's back cannot be saved.
  {
    MKvCustomFile other;
    other.OpenFile(path);
    ASSERT_TRUE(other.DeleteRecord("乙"));
  }
  prompter.Clear();
  prompter.PlanResult(MsgResult::Yes);
  f->BtoSaveClick();
  EXPECT_EQ(prompter.LastText(), "找不到这个类别,无法完成修改");
  prompter.Clear();
  f->CboClassChange();
  EXPECT_EQ(prompter.LastText(), "找不到这个类别!");
}

TEST_F(CustomPanTest, DeleteAsksWithNoAsTheDefault) {
  auto f = Open();
  New(*f, "甲");
  New(*f, "乙");
  f->CboClass->setCurrentIndex(0);
  prompter.Clear();
  f->BtoDelClick();  // unanswered: the default, No
  ASSERT_EQ(prompter.asked().size(), 1u);
  EXPECT_EQ(prompter.asked()[0].text, "确定要删除\"甲\"这个类别吗?");
  EXPECT_EQ(prompter.asked()[0].caption, "注意");
  EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::Warning);
  EXPECT_EQ(prompter.asked()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(prompter.asked()[0].defaultButton, MsgResult::No);
  EXPECT_EQ(Names().size(), 2u);

  const QString kept = f->Alias(TFrmCustomPan::kXing, 0);
  prompter.Clear();
  prompter.PlanResult(MsgResult::Yes);
  f->BtoDelClick();
  EXPECT_EQ(prompter.LastText(), "已删除!");
  EXPECT_EQ(Names(), std::vector<std::string>{"乙"});
  EXPECT_EQ(ComboItems(*f), std::vector<std::string>{"乙"});
  EXPECT_EQ(f->CboClass->currentIndex(), -1);
  EXPECT_EQ(f->Alias(TFrmCustomPan::kXing, 0), kept);  // the grids keep the values

  // Nothing selected: nothing asked.
  prompter.Clear();
  f->BtoDelClick();
  f->BtoSaveClick();
  EXPECT_TRUE(prompter.asked().empty());

  // A new set takes the deleted one's slot.
  New(*f, "丙");
  EXPECT_EQ(Names(), (std::vector<std::string>{"丙", "乙"}));

  // Gone behind the editor's back.
  {
    MKvCustomFile other;
    other.OpenFile(path);
    ASSERT_TRUE(other.DeleteRecord("乙"));
  }
  ASSERT_EQ(f->CboClass->itemText(0), U("乙"));
  f->CboClass->setCurrentIndex(0);
  prompter.Clear();
  prompter.PlanResult(MsgResult::Yes);
  f->BtoDelClick();
  EXPECT_EQ(prompter.LastText(), "删除失败,没有这个类别");
  EXPECT_EQ(f->CboClass->count(), 2);
}

TEST_F(CustomPanTest, DefaultInputAsksWithNoAsTheDefault) {
  auto f = Open();
  f->SetAlias(TFrmCustomPan::kGong, 0, U("南"));
  f->ChkZhiFu->setChecked(true);
  prompter.Clear();
  f->BtoDefaultClick();  // the default answer, No
  EXPECT_EQ(prompter.asked()[0].defaultButton, MsgResult::No);
  EXPECT_EQ(f->Alias(TFrmCustomPan::kGong, 0), U("南"));
  prompter.PlanResult(MsgResult::Yes);
  f->BtoDefaultClick();
  EXPECT_EQ(f->Alias(TFrmCustomPan::kGong, 0), U("离９"));
  EXPECT_FALSE(f->ChkZhiFu->isChecked());
}

TEST_F(CustomPanTest, ASetFileThatCannotBeOpenedIsReported) {
  path = dir.File("missing/custom.dat");
  auto f = Open();
  New(*f, "甲");
  ASSERT_EQ(prompter.asked().size(), 2u);
  EXPECT_EQ(prompter.asked()[1].icon, MsgIcon::Error);
  EXPECT_NE(prompter.asked()[1].text.find(path), std::string::npos);
  EXPECT_EQ(f->CboClass->count(), 0);
  EXPECT_NE(prompter.LastText(), "增加新类别成功!");
}

}  // namespace
