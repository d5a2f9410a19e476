// The place list dat/dili.ini: its reader and writer, the shipped file and
// the editor TFrmDiLi.
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <set>

#include "calendar/placelist.h"
#include "calendar/ui/untdili.h"
#include "common/names.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "platform/qt/uifont.h"
#include "testutil.h"
#include "qtapp.h"
#include "userinput.h"

namespace {

std::string Gbk(const std::string& utf8) {
  std::string out;
  EXPECT_TRUE(Utf8ToGbk(utf8, out));
  return out;
}

}  // namespace

TEST(PlaceValue, ParsesDegreesAndMinutes) {
  struct Case {
    const char* text;
    bool ok;
    TPlaceCoord c;
  } cases[] = {
      {"119:18*26:5", true, {119, 18, 26, 5}},
      {" 116 : 25 * 39 : 56 ", true, {116, 25, 39, 56}},
      {"-10:30*-5:15", true, {-10, 30, -5, 15}},
      {"179:59*89:59", true, {179, 59, 89, 59}},
      {"180:0*30:0", false, {}},   // the editor never writes 180
      {"120:60*30:0", false, {}},
      {"120:0*90:0", false, {}},
      {"120:0", false, {}},
      {"120*30", false, {}},
      {"abc", false, {}},
      {"", false, {}},
      {"120:0*30:x", false, {}},
      {"120.5:0*30:0", false, {}},
  };
  for (const Case& k : cases) {
    TPlaceCoord c{1, 2, 3, 4};
    EXPECT_EQ(ParsePlaceValue(k.text, c), k.ok) << k.text;
    EXPECT_EQ(c, k.c) << k.text;  // a malformed value reads as 120:0*30:0
  }
  TPlaceCoord neg{-10, 30, -5, 15};
  EXPECT_DOUBLE_EQ(neg.Longitude(), -9.5);  // minutes add to the signed degrees
  EXPECT_DOUBLE_EQ(neg.Latitude(), -4.75);
  EXPECT_EQ(FormatPlaceValue({120, 5, 30, 0}), "120:5*30:0");
}

TEST(PlaceValue, CoordinateLimits) {
  EXPECT_EQ(CheckPlaceCoord({179, 0, 89, 0}), PlaceCoordCheck::Ok);
  EXPECT_EQ(CheckPlaceCoord({-179, 59, -89, 59}), PlaceCoordCheck::Ok);
  EXPECT_EQ(CheckPlaceCoord({180, 0, 30, 0}), PlaceCoordCheck::BadLongitude);
  EXPECT_EQ(CheckPlaceCoord({-180, 0, 30, 0}), PlaceCoordCheck::BadLongitude);
  EXPECT_EQ(CheckPlaceCoord({120, 60, 30, 0}), PlaceCoordCheck::BadLongitude);
  EXPECT_EQ(CheckPlaceCoord({120, 0, 90, 0}), PlaceCoordCheck::BadLatitude);
  EXPECT_EQ(CheckPlaceCoord({120, 0, 30, -1}), PlaceCoordCheck::BadLatitude);
  EXPECT_EQ(ParseCoordField("12a", -300), -300);
  EXPECT_EQ(ParseCoordField(" -12 ", -300), -12);
}

TEST(PlaceName, RefusesWhatWouldBreakTheFile) {
  EXPECT_EQ(PlaceNameProblem("福州市"), "");
  EXPECT_EQ(PlaceNameProblem("一二三四五六七八九十"), "");
  EXPECT_NE(PlaceNameProblem("一二三四五六七八九十一"), "");
  EXPECT_EQ(PlaceNameProblem("\t城 "), "");
  for (const char* bad : {"a=b", "[城", "城;", "", "   ", "\xF0\x9F\x98\x80", "福\n州", "福\x1b州"})
    EXPECT_NE(PlaceNameProblem(bad), "") << bad;
}

TEST(PlaceList, ReadsWritesAndDeletesInFileOrder) {
  TempDir dir;
  const std::string path = dir.File("dili.ini");
  WriteFileBytes(path, Gbk("[福建省]\r\n福州市=119:18*26:5\r\n坏值=abc\r\n空值=\r\n[北京市]\r\n东城区=116:25*39:56\r\n"));
  MPlaceList list(path);
  EXPECT_EQ(list.Places(0), (std::vector<std::string>{"福州市", "坏值", "空值"}));
  EXPECT_EQ(list.Coord(0, "福州市"), (TPlaceCoord{119, 18, 26, 5}));
  EXPECT_EQ(list.Coord(0, "坏值"), TPlaceCoord{});
  EXPECT_EQ(list.Coord(0, "空值"), TPlaceCoord{});
  EXPECT_EQ(list.Coord(0, "没有"), TPlaceCoord{});
  EXPECT_TRUE(list.Places(34).empty());   // 未知地 has no section
  EXPECT_TRUE(list.Places(-1).empty());

  ASSERT_TRUE(list.Write(0, "厦门市", {118, 5, 24, 29}));
  ASSERT_TRUE(list.Write(0, "福州市", {119, 19, 26, 4}));
  EXPECT_FALSE(list.Write(0, "a=b", {118, 5, 24, 29}));
  EXPECT_FALSE(list.Write(0, "厦门", {180, 0, 24, 29}));
  EXPECT_FALSE(list.Write(34, "某地", {118, 5, 24, 29}));
  ASSERT_TRUE(list.Delete(1, "东城区"));

  MPlaceList again(path);
  EXPECT_EQ(again.Places(0), (std::vector<std::string>{"福州市", "坏值", "空值", "厦门市"}));
  EXPECT_EQ(again.Coord(0, "福州市"), (TPlaceCoord{119, 19, 26, 4}));
  EXPECT_TRUE(again.Places(1).empty());
  EXPECT_NE(ReadFileBytes(path).find(Gbk("厦门市=118:5*24:29\r\n")), std::string::npos);
}

TEST(PlaceList, MissingFileReadsEmptyAndFirstWriteCreatesIt) {
  TempDir dir;
  const std::string path = dir.File("dili.ini");
  MPlaceList list(path);
  for (int p = 0; p < kPlaceProvinceCount; ++p) EXPECT_TRUE(list.Places(p).empty());
  ASSERT_TRUE(list.Write(3, "石家庄市", {114, 31, 38, 2}));
  EXPECT_EQ(ReadFileBytes(path), Gbk("[河北省]\r\n石家庄市=114:31*38:2\r\n"));
}

TEST(PlaceList, FailedWriteIsReported) {
  TempDir dir;
  // A folder that does not exist: nothing can be written there, even by root.
  MPlaceList list(dir.File("missing/dili.ini"));
  EXPECT_FALSE(list.Write(0, "厦门市", {118, 5, 24, 29}));
  EXPECT_FALSE(list.ErrorText().empty());
  EXPECT_TRUE(list.Places(0).empty());
}

TEST(ShippedPlaceList, EveryProvinceHasItsCities) {
  const std::string path = SourceDir() + "/resources/dat/dili.ini";
  const std::string bytes = ReadFileBytes(path);
  ASSERT_FALSE(bytes.empty());
  // CR LF throughout, GBK bytes (the UTF-8 reading of a GBK file is not valid).
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "line end at " << i;
    }
  }
  EXPECT_FALSE(IsValidUtf8(bytes));

  MPlaceList list(path);
  size_t total = 0;
  for (int p = 0; p < kPlaceProvinceCount; ++p) {
    auto places = list.PlaceCoords(p);
    EXPECT_FALSE(places.empty()) << art::ProvinceNames[p];
    std::set<std::string> seen;
    for (auto& [name, c] : places) {
      EXPECT_EQ(PlaceNameProblem(name), "") << name;
      EXPECT_TRUE(seen.insert(name).second) << "twice: " << name;
      // Every value is well formed and lies within China's box.
      TPlaceCoord parsed;
      EXPECT_TRUE(ParsePlaceValue(IniFile(path).ReadString(art::ProvinceNames[p], name, ""), parsed)) << name;
      EXPECT_GT(c.Longitude(), 73.0) << name;
      EXPECT_LT(c.Longitude(), 136.0) << name;
      EXPECT_GT(c.Latitude(), 3.0) << name;
      EXPECT_LT(c.Latitude(), 54.0) << name;
    }
    total += places.size();
  }
  EXPECT_GT(total, 400u);
  // The provincial capitals come first.
  EXPECT_EQ(list.Places(0).front(), "福州市");
  EXPECT_EQ(list.Places(18).front(), "广州市");
  EXPECT_EQ(list.Coord(1, "东城区"), (TPlaceCoord{116, 25, 39, 56}));
}

// ---- the editor ----

class DiLiEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    path = dir.File("dili.ini");
    WriteFileBytes(path, Gbk("[福建省]\r\n福州市=119:18*26:5\r\n缺值=\r\n[北京市]\r\n东城区=116:25*39:56\r\n"));
  }
  std::unique_ptr<TFrmDiLi> Open() { return std::make_unique<TFrmDiLi>(font, prompter, path); }
  static void SetCoord(TFrmDiLi& f, const char* a, const char* b, const char* c, const char* d) {
    f.LedtJingDu->setText(QString::fromUtf8(a));
    f.LedtJingFen->setText(QString::fromUtf8(b));
    f.LedtWeiDu->setText(QString::fromUtf8(c));
    f.LedtWeiFen->setText(QString::fromUtf8(d));
  }
  TempDir dir;
  std::string path;
  MUiFont font{0, false};
  ScriptedPrompter prompter;
};

TEST_F(DiLiEditor, ShowsTheFirstProvinceAndItsFirstPlace) {
  auto f = Open();
  EXPECT_EQ(f->CboSheng->count(), 34);
  EXPECT_EQ(f->CboShi->count(), 2);
  EXPECT_EQ(f->LedtJingDu->text(), "119");
  EXPECT_EQ(f->LedtJingFen->text(), "18");
  EXPECT_EQ(f->LedtWeiDu->text(), "26");
  EXPECT_EQ(f->LedtWeiFen->text(), "5");
  f->CboShi->setCurrentIndex(1);  // a place whose value is missing
  f->CboShiClick();
  EXPECT_EQ(f->LedtJingDu->text(), "120");
  EXPECT_EQ(f->LedtJingFen->text(), "0");
  EXPECT_EQ(f->LedtWeiDu->text(), "30");
  EXPECT_EQ(f->LedtWeiFen->text(), "0");
  EXPECT_NE(f->findChild<QPushButton*>("BtoEdit"), nullptr);
  EXPECT_NE(f->findChild<QLineEdit*>("LedtShiName"), nullptr);
}

TEST_F(DiLiEditor, OpensCentredOnTheScreenNotOnItsOwner) {
  // An owner in the screen's corner, so its centre is far from the screen's.
  QWidget owner;
  owner.setGeometry(0, 0, 300, 200);
  owner.show();
  TFrmDiLi f(font, prompter, path, &owner);
  f.show();
  QApplication::processEvents();
  const QPoint screen = QGuiApplication::primaryScreen()->availableGeometry().center();
  const QPoint centre = f.frameGeometry().center();
  EXPECT_LE(std::abs(centre.x() - screen.x()), 2) << centre.x();
  EXPECT_LE(std::abs(centre.y() - screen.y()), 2) << centre.y();
}

TEST_F(DiLiEditor, CoordinateLimitsOfEdit) {
  auto f = Open();
  struct Case {
    const char *a, *b, *c, *d, *message;
  } cases[] = {
      {"180", "0", "26", "5", "经度在-180到180之间，分数在0-60之间"},
      {"x", "0", "26", "5", "经度在-180到180之间，分数在0-60之间"},
      {"119", "60", "26", "5", "经度在-180到180之间，分数在0-60之间"},
      {"119", "0", "90", "5", "纬度在-90到90之间，分数在0-60之间"},
      {"119", "0", "26", "", "纬度在-90到90之间，分数在0-60之间"},
  };
  const std::string before = ReadFileBytes(path);
  for (const Case& k : cases) {
    prompter.Clear();
    SetCoord(*f, k.a, k.b, k.c, k.d);
    f->BtoEditClick();
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.LastText(), k.message);
    EXPECT_EQ(prompter.asked()[0].caption, "输入错误");
    EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::Error);
    EXPECT_EQ(prompter.asked()[0].owner, f.get());
  }
  EXPECT_EQ(ReadFileBytes(path), before);
  prompter.Clear();
  SetCoord(*f, "179", "59", "89", "0");
  f->BtoEditClick();
  EXPECT_EQ(prompter.LastText(), "完成");
  EXPECT_EQ(MPlaceList(path).Coord(0, "福州市"), (TPlaceCoord{179, 59, 89, 0}));
}

TEST_F(DiLiEditor, AddAsksBeforeOverwritingAndRefusesBadNames) {
  auto f = Open();
  SetCoord(*f, "118", "5", "24", "29");
  f->LedtShiName->setText(QString::fromUtf8("厦门市"));
  f->BtoAddClick();
  EXPECT_EQ(prompter.LastText(), "完成");
  EXPECT_EQ(f->CboShi->count(), 3);

  prompter.Clear();
  prompter.PlanResult(MsgResult::No);
  SetCoord(*f, "100", "0", "20", "0");
  f->BtoAddClick();
  ASSERT_EQ(prompter.asked().size(), 1u);
  EXPECT_EQ(prompter.LastText(), "已有这个地方的地理数据，要覆盖吗？");
  EXPECT_EQ(prompter.asked()[0].caption, "注意");
  EXPECT_EQ(MPlaceList(path).Coord(0, "厦门市"), (TPlaceCoord{118, 5, 24, 29}));

  prompter.Clear();
  prompter.PlanResult(MsgResult::Yes);
  f->BtoAddClick();
  EXPECT_EQ(prompter.LastText(), "完成");
  EXPECT_EQ(f->CboShi->count(), 3);  // no second item
  EXPECT_EQ(MPlaceList(path).Coord(0, "厦门市"), (TPlaceCoord{100, 0, 20, 0}));

  for (const char* bad : {"a=b", "[x", "x;y"}) {
    prompter.Clear();
    f->LedtShiName->setText(QString::fromUtf8(bad));
    f->BtoAddClick();
    EXPECT_EQ(prompter.asked().size(), 1u) << bad;
    EXPECT_EQ(prompter.asked()[0].caption, "输入错误") << bad;
    EXPECT_FALSE(MPlaceList(path).Has(0, bad)) << bad;
  }
  prompter.Clear();
  f->LedtShiName->setText("");
  f->BtoAddClick();
  EXPECT_TRUE(prompter.asked().empty());
  // A name is typed in at most 10 characters.
  TypeKeys(f->LedtShiName, QString::fromUtf8("一二三四五六七八九十百"));
  EXPECT_EQ(f->LedtShiName->text(), QString::fromUtf8("一二三四五六七八九十"));
}

TEST_F(DiLiEditor, DeletingTheLastPlaceLeavesAnEmptyProvince) {
  auto f = Open();
  f->CboSheng->setCurrentIndex(1);
  f->CboShengClick();
  ASSERT_EQ(f->CboShi->count(), 1);
  prompter.PlanResult(MsgResult::Yes);
  f->BtoDelClick();
  EXPECT_EQ(prompter.asked()[0].text, "确定要删除\"北京市东城区\"吗？");
  EXPECT_EQ(prompter.asked()[0].caption, "注意");
  EXPECT_EQ(prompter.LastText(), "完成");
  EXPECT_EQ(f->CboShi->count(), 0);
  f->CboSheng->setCurrentIndex(0);
  f->CboShengClick();
  f->CboSheng->setCurrentIndex(1);
  f->CboShengClick();
  EXPECT_EQ(f->CboShi->count(), 0);
  prompter.Clear();
  f->BtoDelClick();  // nothing selected: nothing asked
  f->BtoEditClick();
  EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(DiLiEditor, FailedWriteIsNotShownAsDone) {
  path = dir.File("missing/dili.ini");
  auto f = Open();
  EXPECT_EQ(f->CboShi->count(), 0);
  SetCoord(*f, "118", "0", "25", "0");
  f->LedtShiName->setText(QString::fromUtf8("新地"));
  f->BtoAddClick();
  ASSERT_EQ(prompter.asked().size(), 1u);
  EXPECT_EQ(prompter.asked()[0].caption, "错误");
  EXPECT_NE(prompter.LastText(), "完成");
  EXPECT_EQ(f->CboShi->count(), 0);
}
