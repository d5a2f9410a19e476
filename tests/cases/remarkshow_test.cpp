// The remark a stored case is shown with when it is opened: its file, the
// stored text in place of a file that cannot stand for it, or a refusal
// worded for the user when the editor cannot show it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "cases/recordbase.h"
#include "cases/remarkfile.h"
#include "platform/rtf.h"
#include "testutil.h"

namespace fs = std::filesystem;

namespace {

class RemarkShow : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.File("Kavro_f"));
    store.ProgramDir = dir.path() + "/";
  }
  TRecordData Rec(const std::string& file, const std::string& text) {
    TRecordData r;
    r.name = "张三";
    r.remarkFile = file;
    r.remarkText = text;
    return r;
  }
  TShownRemark Show(const TRecordData& r, bool fits = true) {
    return RemarkToShow(store, r, "宋体", 11, [&](const RichDocument& d) {
      asked = d.PlainText();
      return fits;
    });
  }

  TempDir dir;
  MRecordBase store;
  std::string asked;
};

}  // namespace

TEST_F(RemarkShow, TheFileOrElseTheStoredText) {
  RichDocument rich;
  rich.InsertAttr().bold = true;
  rich.Append("文件里的评语");
  ASSERT_TRUE(WriteRemarkFile(dir.File("Kavro_f/有_file.rtf"), rich, false));
  WriteFileBytes(dir.File("Kavro_f/空_file.rtf"), "");
  WriteFileBytes(dir.File("Kavro_f/都空_file.rtf"), "");
  const struct {
    const char* file;
    const char* stored;
    TShownRemark::From from;
    const char* text;
    bool named;
  } cases[] = {
      {"有_file", "库里的评语", TShownRemark::From::File, "文件里的评语", true},
      {"无_file", "库里的评语", TShownRemark::From::StoredText, "库里的评语", true},
      // An empty file beside a stored text is a write cut short.
      {"空_file", "库里的评语", TShownRemark::From::StoredText, "库里的评语", true},
      {"都空_file", "", TShownRemark::From::File, "", true},
      // A name that names no file in the remark folder.
      {"../外_file", "库里的评语", TShownRemark::From::StoredText, "库里的评语", false},
      {"", "库里的评语", TShownRemark::From::StoredText, "库里的评语", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const TShownRemark shown = Show(Rec(c.file, c.stored));
    EXPECT_EQ(shown.from, c.from);
    EXPECT_EQ(shown.doc.PlainText(), c.text);
    EXPECT_EQ(shown.doc.DefaultFont(), "宋体");
    EXPECT_EQ(shown.doc.DefaultSize(), 11);
    EXPECT_EQ(shown.path, c.named ? dir.File(std::string("Kavro_f/") + c.file + ".rtf") : "");
    EXPECT_TRUE(shown.message.empty());
  }
  EXPECT_TRUE(Show(Rec("有_file", "")).doc.AttrAt(0).bold);
  EXPECT_EQ(ReadFileBytes(dir.File("Kavro_f/空_file.rtf")), "");
}

TEST_F(RemarkShow, ARemarkTheEditorCannotShowIsRefusedWithItsSize) {
  ASSERT_TRUE(WriteRemarkText(dir.File("Kavro_f/长_file.rtf"), "第一段\r\n第二段", false));
  const std::string before = ReadFileBytes(dir.File("Kavro_f/长_file.rtf"));
  const TShownRemark shown = Show(Rec("长_file", "第一段\r\n第二段"), false);
  EXPECT_EQ(asked, "第一段\r\n第二段");
  EXPECT_EQ(shown.from, TShownRemark::From::TooLong);
  EXPECT_EQ(shown.message, "案例“张三”的评语太长（6个字，2段），评语框显示不了，案例没有打开。评语文件没有改动。");
  EXPECT_EQ(shown.doc.Length(), 0u);
  EXPECT_EQ(ReadFileBytes(dir.File("Kavro_f/长_file.rtf")), before);
}

// A remark file found too long part-way is read no further than about
// twice what showed it too long; the message still gives its whole size.
TEST_F(RemarkShow, ARemarkTooLongPartWayIsReadNoFurther) {
  struct Row {
    const char* name;
    std::string text;
    const char* size;
  };
  std::string lines, prose;
  for (int i = 0; i < 100000; ++i) lines += "甲\r\n";
  lines += "乙";
  for (int i = 0; i < 100000; ++i) prose += "天地之数";
  const Row rows[] = {{"lines", lines, "100001个字，100001段"}, {"prose", prose, "400000个字，1段"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(WriteRemarkText(dir.File("Kavro_f/长_file.rtf"), row.text, false));
    size_t longest = 0;
    const TShownRemark shown =
        RemarkToShow(store, Rec("长_file", ""), "宋体", 11, [&](const RichDocument& d) {
          longest = std::max(longest, d.Length());
          return d.Length() < 10000;
        });
    EXPECT_EQ(shown.from, TShownRemark::From::TooLong);
    EXPECT_LT(longest, 2 * 10000 + 65536 + 8);
    EXPECT_EQ(shown.message, std::string("案例“张三”的评语太长（") + row.size +
                                 "），评语框显示不了，案例没有打开。评语文件没有改动。");
  }
}

// A remark file reads whole at every size, below, at and above the sizes
// where it is read into larger pages, and from a pipe whose writer goes on
// past the size the file had when it was opened.
TEST_F(RemarkShow, RemarkFilesOfEverySizeReadWhole) {
  constexpr size_t kMiB = size_t{1} << 20;
  const std::string path = dir.File("Kavro_f/大_file.rtf");
  for (const size_t n : {size_t{0}, size_t{1}, 2 * kMiB - 17, 2 * kMiB - 16, 2 * kMiB - 15, 5 * kMiB + 3}) {
    SCOPED_TRACE(n);
    const std::string text(n, 'x');
    const std::string rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0\\pard " + text + "}";  // 16 bytes around the text
    for (const std::string& bytes : {text, rtf}) {
      WriteFileBytes(path, bytes);
      RichDocument d, expected;
      ASSERT_TRUE(ReadRemarkFile(path, d));
      if (bytes == rtf) ASSERT_TRUE(ReadRtf(rtf, expected));
      else expected.Append(text);
      EXPECT_EQ(d, expected);
      EXPECT_EQ(d.Length(), n);
    }
  }
  const std::string fifo = dir.File("Kavro_f/管道_file.rtf");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string text(5 * kMiB + 3, 'y');
  std::thread writer([&] {
    const int fd = open(fifo.c_str(), O_WRONLY);
    for (size_t at = 0; fd >= 0 && at < text.size();) {
      const ssize_t r = write(fd, text.data() + at, text.size() - at);
      if (r <= 0) break;
      at += static_cast<size_t>(r);
    }
    if (fd >= 0) close(fd);
  });
  RichDocument d;
  EXPECT_TRUE(ReadRemarkFile(fifo, d));
  writer.join();
  EXPECT_EQ(d.Length(), text.size());
}
