// The case dialogs on the offscreen platform, every message answered by a
// ScriptedPrompter.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "cases/casesearch.h"
#include "cases/ui/unteditclass.h"
#include "cases/ui/untexportclass.h"
#include "cases/ui/untflei.h"
#include "cases/ui/untsamename.h"
#include "cases/ui/untsearch.h"
#include "platform/prompter.h"
#include "platform/qt/qtstring.h"
#include "platform/qt/uifont.h"
#include "storetestutil.h"
#include "qtapp.h"
#include "userinput.h"

using namespace storetest;

namespace {

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override { App(); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& a : prompter.asked()) out.push_back(a.text);
    return out;
  }
  std::vector<std::string> Lines(const QListWidget* l) const {
    std::vector<std::string> out;
    for (int i = 0; i < l->count(); ++i) out.push_back(S(l->item(i)->text()));
    return out;
  }
  ScriptedPrompter prompter;
  MUiFont uiFont{0, false};
};

}  // namespace

TEST_F(Dialogs, FenLeiTakesOnlyListedClasses) {
  TFrmFenLei d(uiFont, prompter);
  d.SetClasses({"出行", "Work"});
  d.show();
  EXPECT_EQ(d.CboFenLei->currentText(), Q("出行"));
  d.CboFenLei->setEditText(Q("新类"));
  d.BtnokClick();
  EXPECT_EQ(prompter.LastText(),
            "请输入已经存在的类别名！如果要增加一个新的类别，请到案例列表上按鼠标右键-编辑类别！");
  EXPECT_EQ(prompter.asked().back().caption, "错误");
  EXPECT_TRUE(d.isVisible());
  EXPECT_TRUE(d.FenLei.empty());
  d.CboFenLei->setEditText(Q("  work "));
  d.BtnokClick();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.FenLei, "Work");  // as listed

  TFrmFenLei empty(uiFont, prompter);
  empty.show();
  empty.CboFenLei->setEditText(Q("出行"));
  empty.BtnokClick();
  EXPECT_TRUE(empty.isVisible());
}

// A stored class name with a control character (an old store) is shown on
// one line and taken under its stored name, picked or typed as shown.
TEST_F(Dialogs, FenLeiTakesAClassShownOnOneLine) {
  struct Row {
    int pick;           // the item picked, -1: typed
    const char* typed;  // what is typed
    const char* chosen;
  } rows[] = {{0, "", "a\nb"}, {1, "", "\t类"}, {-1, " 类", "\t类"}, {-1, "a b", "a\nb"}, {-1, "出\x01行", "出行"}};
  for (const Row& row : rows) {
    TFrmFenLei d(uiFont, prompter);
    d.SetClasses({"a\nb", "\t类", "出行"});
    d.show();
    EXPECT_EQ(d.CboFenLei->itemText(0), Q("a b"));
    EXPECT_EQ(d.CboFenLei->itemText(1), Q("类"));
    if (row.pick >= 0) d.CboFenLei->setCurrentIndex(row.pick);
    else d.CboFenLei->setEditText(Q(row.typed));
    d.BtnokClick();
    EXPECT_EQ(d.result(), QDialog::Accepted) << row.chosen;
    EXPECT_EQ(d.FenLei, row.chosen);
  }
}

// Every class name the class editor allows (ten characters, Chinese or
// not) can be typed or pasted whole into the class field and is taken.
TEST_F(Dialogs, FenLeiTakesEveryClassTheEditorAllowsTypedOrPasted) {
  const std::vector<std::string> classes = {"一二三四五六七八", "一二三四五六七八九十", "abcdefghij"};
  for (const std::string& cls : classes) {
    for (bool paste : {false, true}) {
      TFrmFenLei d(uiFont, prompter);
      d.SetClasses(classes);
      d.show();
      d.CboFenLei->setFocus();
      d.CboFenLei->clearEditText();
      prompter.Clear();
      if (paste) PasteKeys(d.CboFenLei, Q(cls));
      else TypeKeys(d.CboFenLei, Q(cls));
      QApplication::processEvents();
      EXPECT_EQ(S(d.CboFenLei->currentText()), cls) << (paste ? "pasted" : "typed");
      d.BtnokClick();
      EXPECT_EQ(d.result(), QDialog::Accepted) << cls;
      EXPECT_EQ(d.FenLei, cls);
      EXPECT_TRUE(prompter.asked().empty()) << prompter.LastText();
    }
  }
}

TEST_F(Dialogs, SameNameListsTheFoundCases) {
  TFrmSameName d(uiFont, prompter);
  d.SetCases({"张三     2024-03-05 出行", "张四     2023-01-01 疾病", "小张     2022-02-02 出行"}, {4, 9, 12});
  d.show();
  EXPECT_EQ(d.windowTitle(), Q("3个案例"));
  EXPECT_EQ(d.SelectedId(), 4);
  EXPECT_FALSE(d.ChkShow->isChecked());
  EXPECT_FALSE(d.ChkClear->isChecked());
  d.LstRecord->setCurrentRow(2);
  d.BtnSeeClick();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.SelectedId(), 12);

  TFrmSameName none(uiFont, prompter);
  none.show();
  EXPECT_EQ(none.windowTitle(), Q("0个案例"));
  none.BtnSeeClick();
  EXPECT_EQ(prompter.LastText(), "请点击选择要查看的案例！");
  EXPECT_TRUE(none.isVisible());
}

// The class list of the export dialog is in the dialog's own font, as
// designed and at every font step.
TEST_F(Dialogs, ExportClassListsInTheDialogsFont) {
  for (int step : {0, 2, -2}) {
    MUiFont scaled{step, false};
    TFrmExportClass d(scaled, prompter);
    d.SetClasses({"出行"});
    d.show();
    EXPECT_EQ(d.LstClass->font().pointSize(), d.font().pointSize()) << step;
    EXPECT_EQ(d.LstClass->font().pointSize(), d.BitBtn1->font().pointSize()) << step;
  }
}

TEST_F(Dialogs, ExportClassNeedsOneCheckedClass) {
  TFrmExportClass d(uiFont, prompter);
  d.SetClasses({"出行", "疾病", "天气"});
  d.show();
  EXPECT_TRUE(d.ChkAll->isChecked());
  EXPECT_TRUE(d.AllChecked());
  d.ChkAll->click();
  EXPECT_TRUE(d.CheckedClasses().empty());
  d.BitBtn1Click();
  EXPECT_EQ(prompter.LastText(), "没有选择要导出的类别！");
  EXPECT_TRUE(d.isVisible());
  d.LstClass->item(1)->setCheckState(Qt::Checked);
  EXPECT_FALSE(d.AllChecked());
  d.BitBtn1Click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.CheckedClasses(), (std::vector<std::string>{"疾病"}));

  TFrmExportClass empty(uiFont, prompter);
  empty.show();
  empty.BitBtn1Click();
  EXPECT_TRUE(empty.isVisible());
  EXPECT_FALSE(empty.AllChecked());
}

TEST_F(Dialogs, SearchChecksYearsAndKeepsTheCriteria) {
  Program p;
  TCaseSearchCond cond;
  {
    TFrmSearch d(uiFont, prompter, p.store);
    d.Cond = &cond;
    d.show();
    EXPECT_EQ(d.CboProv->count(), 36);
    EXPECT_EQ(d.CboProv->currentIndex(), 0);
    EXPECT_EQ(d.CboClass->count(), 15);
    d.CboProv->setCurrentIndex(3);
    d.LedtY1->setText("2000");
    d.LedtY2->setText("1999");
    EXPECT_FALSE(d.RunSearch());
    EXPECT_EQ(prompter.LastText(), "结束年必须大于或等于起始年");
    EXPECT_EQ(prompter.asked().back().caption, "年份错误");
    EXPECT_EQ(cond.province, 2);  // already written
    d.LedtY1->setText("0");
    d.LedtY2->setText("10");
    EXPECT_FALSE(d.RunSearch());
    EXPECT_EQ(prompter.LastText(),
              "年份必须在-850到2100年之间，并且没有公元0年\r\n注意：公元前用负数，比如公元前120年，就输入-120");
    d.LedtY1->setText("-120");
    d.LedtY2->setText("-100");
    d.EdtName->setText(Q(" 张 "));
    d.ChkName->setChecked(true);
    d.EdtComment->setText(Q("财"));
    EXPECT_FALSE(d.RunSearch());
    EXPECT_EQ(prompter.LastText(), "没有记录，无从查找。");
    EXPECT_EQ(cond.yearFrom, -119);
    EXPECT_EQ(cond.yearTo, -99);
    EXPECT_EQ(cond.name, "张");
    EXPECT_EQ(cond.nameMode, kCaseMatchEquals);
    EXPECT_EQ(cond.remarkOn, 1);
  }
  // The criteria show again in the next dialog.
  TFrmSearch d(uiFont, prompter, p.store);
  d.Cond = &cond;
  d.show();
  EXPECT_EQ(d.CboProv->currentIndex(), 3);
  EXPECT_EQ(d.LedtY1->text(), Q("-120"));
  EXPECT_EQ(d.LedtY2->text(), Q("-100"));
  EXPECT_EQ(d.EdtName->text(), Q("张"));
  EXPECT_TRUE(d.ChkName->isChecked());
  EXPECT_EQ(d.EdtComment->text(), Q("财"));

  p.Add(Sample("张三", "出行", 2008), false);
  p.Add(Sample("小张", "疾病", 2009), false);
  prompter.PlanResult(MsgResult::No);
  d.BtoAllClick();
  EXPECT_EQ(d.EdtName->text(), Q("张"));
  prompter.PlanResult(MsgResult::Yes);
  d.BtoAllClick();
  EXPECT_TRUE(d.EdtName->text().isEmpty());
  EXPECT_EQ(d.CboProv->currentIndex(), 0);
  EXPECT_EQ(cond.name, "张");  // until the next search
  d.EdtName->setText(Q("李"));
  d.BtnSearchClick();
  EXPECT_EQ(prompter.LastText(), "没有找到符合条件的案例。");
  EXPECT_EQ(d.Tag, 0);
  d.EdtName->setText(Q("张"));
  d.BtnSearchClick();
  EXPECT_EQ(d.Tag, 1);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.FoundIds, (std::vector<int>{1, 2}));
}

TEST_F(Dialogs, EditClassListsAddsAndReorders) {
  Program p;
  p.store.SetClassList({"出行", "疾病"});
  p.Add(Sample("甲", "疾病"), false);
  p.Add(Sample("乙", "只在案例里"), false);
  p.Add(Sample("丙", "疾病"), false);
  {
    TFrmEditClass d(uiFont, prompter, p.store);
    d.show();
    EXPECT_EQ(Lines(d.LstClass), (std::vector<std::string>{"出行          0 案例", "疾病          2 案例",
                                                           "只在案例里    1 案例"}));
    EXPECT_EQ(d.windowTitle(), Q("编辑类别（全部案例，共3个）"));
    EXPECT_TRUE(d.Changed());

    d.LstClass->setCurrentRow(0);
    d.Button1Click();
    EXPECT_EQ(prompter.LastText(), "移动超出列表范围！");
    d.LstClass->setCurrentRow(2);
    d.Button2Click();
    EXPECT_EQ(prompter.LastText(), "移动超出列表范围！");
    d.Button1Click();
    EXPECT_EQ(d.LstClass->currentRow(), 1);
    EXPECT_EQ(S(d.LstClass->item(1)->text()).substr(0, 15), "只在案例里");

    prompter.PlanText("");
    d.Button3Click();
    // The name is typed into a field that holds a class name's length.
    EXPECT_EQ(prompter.asked()[prompter.asked().size() - 3].kind, "input");
    EXPECT_EQ(prompter.asked()[prompter.asked().size() - 3].limit.max, 10);
    EXPECT_FALSE(prompter.asked()[prompter.asked().size() - 3].limit.gbkBytes);
    EXPECT_EQ(prompter.asked()[prompter.asked().size() - 3].limit.field, "类别名");
    EXPECT_EQ(Texts()[Texts().size() - 2],
              "类别名中包含：\"、*、<、>、?、\\、/、|、'、：等字符。，已经处理为合适的文本！");
    EXPECT_EQ(prompter.LastText(), "新增完成！");
    prompter.PlanText("a:b/c一二三四五六七八九十");
    d.Button3Click();
    prompter.PlanText("甲");
    d.Button3Click();
    EXPECT_EQ(prompter.LastText(), "甲：这个类别已经存在，请另外起一个名称！");
    EXPECT_EQ(d.ClassOfLine(4), "abc一二三四五六七");
    d.close();
  }
  std::vector<std::string> classes;
  ASSERT_TRUE(p.store.GetClassList(classes));
  EXPECT_EQ(classes, (std::vector<std::string>{"出行", "只在案例里", "疾病", "甲", "abc一二三四五六七"}));
}

TEST_F(Dialogs, EditClassDeletesRenamesAndMovesCases) {
  Program p;
  p.store.SetClassList({"出行", "疾病", "天气"});
  p.Add(Sample("甲", "疾病"), false);
  p.Add(Sample("乙", "出行"), false);
  p.Add(Sample("丙", "疾病"), false);
  TFrmEditClass d(uiFont, prompter, p.store);
  d.show();
  EXPECT_FALSE(d.Changed());
  d.LstClass->setCurrentRow(1);  // 疾病
  prompter.PlanResult(MsgResult::Yes);
  prompter.PlanText("疾病");
  d.BtoRenameClick();
  EXPECT_EQ(prompter.LastText(), "类别名称没有改变，请输入新的名称！");
  prompter.PlanResult(MsgResult::Yes);
  prompter.PlanText("病症");
  d.BtoRenameClick();
  EXPECT_EQ(prompter.LastText(), "改名完成！");
  EXPECT_EQ(S(d.LstClass->item(1)->text()), "病症          2 案例");
  EXPECT_EQ(RawDb(p.db).One("SELECT group_concat(className) FROM case_data"), "病症,出行,病症");

  prompter.PlanResult(MsgResult::Yes);
  prompter.PlanText("天气");
  d.BtoMoveClick();
  EXPECT_EQ(prompter.LastText(), "移动完成！");
  EXPECT_EQ(Lines(d.LstClass), (std::vector<std::string>{"出行          1 案例", "病症          0 案例",
                                                         "天气          2 案例"}));
  d.BtoMoveClick();
  EXPECT_EQ(prompter.LastText(), "这个类别没有案例可以移动！");

  // The question says how many cases go with the class; the caption drops
  // the total it no longer matches.
  d.LstClass->setCurrentRow(2);
  prompter.PlanResult(MsgResult::No);
  d.BtoDeleteClick();
  EXPECT_EQ(prompter.LastText(), "确定要删除“天气”这个类别吗？这个类别的2个案例将一起删除，删除后不能恢复！");
  EXPECT_EQ(prompter.asked().back().defaultButton, MsgResult::No);
  EXPECT_EQ(d.LstClass->count(), 3);
  EXPECT_EQ(d.windowTitle(), Q("编辑类别（全部案例，共3个）"));
  prompter.PlanResult(MsgResult::Yes);
  d.BtoDeleteClick();
  EXPECT_EQ(prompter.LastText(), "删除完成！");
  EXPECT_EQ(d.LstClass->count(), 2);
  EXPECT_EQ(RawDb(p.db).One("SELECT group_concat(name) FROM case_data"), "乙");
  EXPECT_EQ(d.windowTitle(), Q("编辑类别（全部案例）"));
  // A class without cases is asked about as it is named.
  d.LstClass->setCurrentRow(1);
  prompter.PlanResult(MsgResult::No);
  d.BtoDeleteClick();
  EXPECT_EQ(prompter.LastText(), "确定要删除“病症”这个类别吗？");
  d.LstClass->clearSelection();
  d.BtoDeleteClick();
  EXPECT_EQ(prompter.LastText(), "没有选择的类别可以删除！");
  d.close();
  std::vector<std::string> classes;
  ASSERT_TRUE(p.store.GetClassList(classes));
  EXPECT_EQ(classes, (std::vector<std::string>{"出行", "病症"}));
}

// The counts of the class editor stand in one column whatever the length of
// the class names, up to the ten characters a class name can have: the
// last ink of every line (the end of "2 案例") is at one place.
TEST_F(Dialogs, EditClassCountsStandInOneColumn) {
  Program p;
  const std::vector<std::string> classes = {"甲", "出行", "一二三四五六七", "一二三四五六七八九十", "abcdefghij"};
  p.store.SetClassList(classes);
  for (const std::string& c : classes) {
    p.Add(Sample("甲", c), false);
    p.Add(Sample("乙", c), false);
  }
  TFrmEditClass d(uiFont, prompter, p.store);
  d.resize(700, 500);
  d.show();
  QApplication::processEvents();
  d.LstClass->clearSelection();
  d.LstClass->setCurrentRow(-1);
  const QImage shot = d.LstClass->viewport()->grab().toImage();
  const QRgb paper = shot.pixel(shot.width() - 2, shot.height() - 2);
  std::vector<int> ends;
  for (int row = 0; row < d.LstClass->count(); ++row) {
    const QRect r = d.LstClass->visualItemRect(d.LstClass->item(row));
    int end = -1;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x < shot.width(); ++x)
        if (shot.pixel(x, y) != paper) end = std::max(end, x);
    ends.push_back(end);
  }
  for (size_t i = 1; i < ends.size(); ++i) EXPECT_EQ(ends[i], ends[0]) << classes[i];
  EXPECT_GT(ends[0], 0);
}

// An old store may hold class names over several lines or with a tab: the
// editor lists them on one line and works on them as stored.
TEST_F(Dialogs, EditClassShowsOldNamesOnOneLineAndKeepsThem) {
  Program p;
  p.store.SetClassList({"a\nb", "\t出行", "疾病"});
  p.Add(Sample("甲", "a\nb"), false);
  p.Add(Sample("乙", "\t出行"), false);
  p.Add(Sample("丙", "疾病"), false);
  {
    TFrmEditClass d(uiFont, prompter, p.store);
    d.show();
    EXPECT_EQ(Lines(d.LstClass), (std::vector<std::string>{"a b           1 案例", " 出行         1 案例",
                                                           "疾病          1 案例"}));
    EXPECT_FALSE(d.Changed());
    d.LstClass->setCurrentRow(0);
    d.Button2Click();
    EXPECT_EQ(d.ClassOfLine(0), "\t出行");
    EXPECT_EQ(d.ClassOfLine(1), "a\nb");

    d.LstClass->setCurrentRow(0);
    prompter.PlanResult(MsgResult::Yes);
    prompter.PlanText("出行");
    d.BtoRenameClick();
    EXPECT_EQ(prompter.LastText(), "改名完成！");
    EXPECT_EQ(S(d.LstClass->item(0)->text()), "出行          1 案例");
    d.LstClass->setCurrentRow(1);
    prompter.PlanResult(MsgResult::Yes);
    d.BtoDeleteClick();
    EXPECT_EQ(prompter.LastText(), "删除完成！");
    d.close();
  }
  EXPECT_EQ(RawDb(p.db).One("SELECT group_concat(name || '=' || className) FROM case_data"), "乙=出行,丙=疾病");
  std::vector<std::string> classes;
  ASSERT_TRUE(p.store.GetClassList(classes));
  EXPECT_EQ(classes, (std::vector<std::string>{"出行", "疾病"}));
}

TEST_F(Dialogs, EditClassRefusesNamesThatCleanToNothing) {
  const std::string refused = "类别名称去掉不合适的字符后是空的，请另外起一个名称！";
  Program p;
  p.store.SetClassList({"出行", "疾病"});
  p.Add(Sample("甲", "疾病"), false);
  {
    TFrmEditClass d(uiFont, prompter, p.store);
    d.show();
    const std::vector<std::string> before = Lines(d.LstClass);
    for (const char* name : {" ", "'", "?", ":", "  ", " '?:/"}) {
      SCOPED_TRACE(name);
      prompter.PlanText(name);
      d.Button3Click();
      EXPECT_EQ(prompter.LastText(), refused);
      EXPECT_EQ(Lines(d.LstClass), before);
      EXPECT_FALSE(d.Changed());
    }
    d.LstClass->setCurrentRow(1);  // 疾病, one case
    prompter.PlanResult(MsgResult::Yes);
    prompter.PlanText("'");
    d.BtoRenameClick();
    EXPECT_EQ(prompter.LastText(), refused);
    prompter.PlanResult(MsgResult::Yes);
    prompter.PlanText(" ");
    d.BtoMoveClick();
    EXPECT_EQ(prompter.LastText(), refused);
    EXPECT_EQ(Lines(d.LstClass), before);
    EXPECT_FALSE(d.Changed());
    d.close();
  }
  EXPECT_EQ(RawDb(p.db).One("SELECT group_concat(className) FROM case_data"), "疾病");
  std::vector<std::string> classes;
  ASSERT_TRUE(p.store.GetClassList(classes));
  EXPECT_EQ(classes, (std::vector<std::string>{"出行", "疾病"}));
}

TEST_F(Dialogs, BlankStoredClassesAreNeitherListedNorOffered) {
  Program p;
  // What an empty class name left in the stored list.
  RawDb(p.db).Exec("UPDATE case_extra SET className = ' 出行  疾病 '");
  p.Add(Sample("甲", ""), false);
  p.Add(Sample("乙", "疾病"), false);
  TFrmEditClass d(uiFont, prompter, p.store);
  d.show();
  EXPECT_EQ(Lines(d.LstClass), (std::vector<std::string>{"出行          0 案例", "疾病          1 案例",
                                                         "临时保存      1 案例"}));

  TFrmFenLei f(uiFont, prompter);
  f.SetClasses({"", "出行", " "});
  ASSERT_EQ(f.CboFenLei->count(), 1);
  f.show();
  f.CboFenLei->setEditText(Q(""));
  f.BtnokClick();
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(f.FenLei.empty());
}

// A store refused at opening is refused by every later reading too, with
// the program's own message: the editor never shows SQLite's English.
TEST_F(Dialogs, EditClassOnARefusedStoreShowsTheRefusal) {
  struct Row {
    const char* what;
    const char* message;
  } rows[] = {
      {"another program's database", "这不是案例数据库（数据库的结构与案例数据库的不符），程序没有改动它！"},
      {"damaged pages", "案例数据库文件已经损坏，程序没有改动它，请用备份还原！"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Program p;
    if (std::string(row.what) == "damaged pages") {
      WriteFileBytes(p.db, TruncatedStore(p));
    } else {
      std::filesystem::remove(p.db);
      sqlite3* db = nullptr;
      sqlite3_open(p.db.c_str(), &db);
      sqlite3_exec(db, "CREATE TABLE photos (id integer primary key, data blob)", nullptr, nullptr, nullptr);
      sqlite3_close(db);
    }
    const std::string bytes = ReadFileBytes(p.db);
    MRecordBase store;
    ASSERT_EQ(store.OpenBase(p.db, false, p.app), -1);
    const size_t before = prompter.asked().size();
    {
      TFrmEditClass d(uiFont, prompter, store);
      d.show();
      ASSERT_EQ(prompter.asked().size(), before + 1);
      EXPECT_EQ(prompter.LastText(), row.message);
      EXPECT_TRUE(d.LstClass->count() == 0);
      d.close();
    }
    EXPECT_EQ(ReadFileBytes(p.db), bytes);
  }
}

// A paste over a field's limit keeps what fits and says what was left out.
TEST_F(Dialogs, PastesKeepWhatFitsOfTheirLimits) {
  Program p;
  TFrmSearch search(uiFont, prompter, p.store);
  TFrmFenLei fenLei(uiFont, prompter);
  fenLei.SetClasses({"出行"});
  search.show();
  fenLei.show();
  struct Field {
    QLineEdit* edit;
    const char* pasted;
    const char* kept;
  } fields[] = {
      {search.EdtName, "张三李四王五赵六钱七孙八", "张三李四王五赵六钱七"},  // 20 bytes
      {search.CboClass->lineEdit(), "出行😀", "出行"},                      // no GBK form
      {search.EdtComment, "一二三四五六七八九十一二三四五六七八九十一二", "一二三四五六七八九十一二三四五六七八九十"},
      {fenLei.CboFenLei->lineEdit(), "经营求财经营求财经营求", "经营求财经营求财经营"},  // 10 characters
  };
  for (const Field& f : fields) {
    prompter.Clear();
    f.edit->clear();
    QApplication::clipboard()->setText(Q(f.pasted));
    f.edit->setFocus();
    f.edit->paste();
    QApplication::processEvents();
    EXPECT_EQ(S(f.edit->text()), f.kept) << f.pasted;
    ASSERT_EQ(prompter.asked().size(), 1u) << f.pasted;
    EXPECT_NE(prompter.LastText().find("没有加入"), std::string::npos) << prompter.LastText();
  }
}
