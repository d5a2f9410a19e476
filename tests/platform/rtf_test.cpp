#include "platform/rtf.h"

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <random>

#include "platform/gbk.h"
#include "testutil.h"

namespace {

// Written by hand after the RTF 1.9.1 specification, in the shape a Windows
// rich edit control (Riched20) saves a Chinese document: code page 936, a
// \fcharset134 font whose name is GBK bytes, a colour table with the "auto"
// entry first, \'hh pairs for GBK text, \uN with a one-character fallback, a
// surrogate pair, ignorable destinations (\*\generator, \*\panose), a picture
// with binary-looking hex data, paragraph indents in twips and alignment.
const char kWindowsSample[] =
    "{\\rtf1\\ansi\\ansicpg936\\deff0\\nouicompat\\deflang1033\\deflangfe2052"
    "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"
    "{\\f1\\fswiss\\fprq2\\fcharset0 Arial;}"
    "{\\f2\\fnil\\fcharset134{\\*\\panose 02010600030101010101}\\'ba\\'da\\'cc\\'e5;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}\r\n"
    "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
    "\\pard\\sa200\\sl276\\slmult1\\cf1\\b\\f0\\fs24\\lang2052 \\'d5\\'c5\\'c8\\'fd\\cf0\\b0 "
    "\\'b5\\'c4\\'c6\\'c0\\'d3\\'ef\\par\r\n"
    "\\pard\\fi420\\li210\\qc\\cf2\\i\\f1\\fs20\\lang1033 Price \\u8364?10 \\{ok\\}\\i0\\par\r\n"
    "{\\pict{\\*\\picprop}\\wmetafile8\\picw529\\pich529\\picwgoal300\\pichgoal300 \r\n"
    "0100090000035000000000002700000000000400000003010800050000000b02000000000500\r\n"
    "00000c02100010000400000002010100}\\par\r\n"
    "\\pard\\f2\\fs18 \\'ba\\'da\\'cc\\'e5text \\u-10179?\\u-8704? \\ul end\\ulnone\\par\r\n"
    "}\r\n";

RichDocument Blank() {
  RichDocument d;
  d.SetDefaultFont("宋体", 9);
  return d;
}

struct TextRun {
  std::string text;
  RichAttr attr;
};

std::vector<TextRun> Runs(const RichDocument& d) {
  std::vector<TextRun> out;
  for (const RichSpan& s : d.Spans()) out.push_back({d.TextRange(s.start, s.length, "\n"), s.attr});
  return out;
}

}  // namespace

TEST(Rtf, ReadsWhatAWindowsRichEditWrites) {
  RichDocument d = Blank();
  std::string err;
  ASSERT_TRUE(ReadRtf(kWindowsSample, d, &err)) << err;
  EXPECT_EQ(d.PlainText("\n"), "张三的评语\nPrice €10 {ok}\n\n黑体text 😀 end");

  std::vector<TextRun> runs = Runs(d);
  ASSERT_GE(runs.size(), 5u);
  EXPECT_EQ(runs[0].text, "张三");
  EXPECT_TRUE(runs[0].attr.bold);
  EXPECT_EQ(runs[0].attr.colour, 0x0000FFu);  // red as 0x00BBGGRR
  EXPECT_EQ(runs[0].attr.size, 12);
  EXPECT_EQ(runs[0].attr.font, "");  // 宋体 is the document's default font
  EXPECT_EQ(runs[1].text, "的评语\n");
  EXPECT_FALSE(runs[1].attr.bold);
  EXPECT_EQ(runs[1].attr.colour, kAutoColour);
  EXPECT_EQ(runs[2].text, "Price €10 {ok}");
  EXPECT_TRUE(runs[2].attr.italic);
  EXPECT_EQ(runs[2].attr.colour, 0x008000u);
  EXPECT_EQ(runs[2].attr.font, "Arial");
  EXPECT_EQ(runs[2].attr.size, 10);
  // The picture left its paragraph mark only; 黑体 at the default size.
  const TextRun& last = runs[runs.size() - 2];
  EXPECT_EQ(last.text, "黑体text 😀 ");
  EXPECT_EQ(last.attr.font, "黑体");
  EXPECT_EQ(last.attr.size, 0);
  EXPECT_TRUE(runs.back().attr.underline);
  EXPECT_EQ(runs.back().text, "end");

  ASSERT_EQ(d.Paragraphs().size(), 4u);
  EXPECT_EQ(d.Paragraphs()[0], RichParaFormat{});
  RichParaFormat centred{28, 14, RichAlign::Centre};  // 420 and 210 twips at 15 twips a pixel
  EXPECT_EQ(d.Paragraphs()[1], centred);
  EXPECT_EQ(d.Paragraphs()[2], centred);  // no \pard before the picture's paragraph
  EXPECT_EQ(d.Paragraphs()[3], RichParaFormat{});
}

TEST(Rtf, CodePagesAndFallbacks) {
  struct Case {
    const char* rtf;
    const char* text;
  } cases[] = {
      // Raw 8-bit GBK bytes instead of \'hh.
      {"{\\rtf1\\ansi\\ansicpg936 \xd6\xd0\xce\xc4}", "中文"},
      // A Western document.
      {"{\\rtf1\\ansi\\ansicpg1252 caf\\'e9}", "café"},
      // A charset-0 font inside a Chinese document decodes its bytes as 1252.
      {"{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 x;}{\\f1\\fcharset0 Arial;}}"
       "\\f1 caf\\'e9\\f0 \\'d6\\'d0}",
       "café中"},
      // \uc2: a two-byte GBK fallback after \uN is skipped whole.
      {"{\\rtf1\\ansi\\ansicpg936\\uc2\\u20013\\'d6\\'d0\\u25991\\'ce\\'c4!}", "中文!"},
      // \uc0: nothing to skip.
      {"{\\rtf1\\uc0\\u65 B}", "AB"},
      // Symbols, \tab, \line, literal braces and backslash, \~.
      {"{\\rtf1 a\\tab b\\line c\\{\\}\\\\\\~d\\emdash}", "a\tb\nc{}\\\u00a0d—"},
      // Unknown \* destinations, \bin data holding braces, a field's result.
      {"{\\rtf1 x{\\*\\unknown {nested} junk}y{\\pict\\bin4 }{{}}z"
       "{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt link}}}",
       "xyzlink"},
      // Text after the document's closing brace is not part of it.
      {"{\\rtf1 in}out", "in"},
      // A truncated document keeps what was read.
      {"{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\b bold", "中bold"},
  };
  for (const Case& c : cases) {
    RichDocument d = Blank();
    ASSERT_TRUE(ReadRtf(c.rtf, d)) << c.rtf;
    EXPECT_EQ(d.PlainText("\n"), c.text) << c.rtf;
  }
}

// What LibreOffice Writer 7.4 saves for a Chinese document (trimmed to the
// parts that matter here): Western, Asian and complex-script attributes kept
// apart, the Asian ones after \dbch as \af \afs \ab (italic as \i), the
// complex-script ones after \rtlch, a face name in a Japanese code page,
// character shading for a highlight, and a table.
const char kLibreOfficeSample[] =
    "{\\rtf1\\ansi\\deff3\\adeflang1025\n"
    "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f3\\froman\\fprq2\\fcharset0 DejaVu Serif;}"
    "{\\f6\\fnil\\fprq0\\fcharset128 \\'91\\'76\\'91\\'cc;}{\\f8\\fnil\\fprq2\\fcharset0 DejaVu Sans;}}\n"
    "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;\\red0\\green255\\blue0;"
    "\\red255\\green0\\blue255;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}\n"
    "{\\stylesheet{\\s0\\snext0\\rtlch\\af8\\afs24\\alang1081 \\ltrch\\lang1033\\langfe2052\\hich\\af3\\loch"
    "\\nowidctlpar\\hyphpar0\\ltrpar\\cf0\\f3\\fs24\\lang1033\\kerning1\\dbch\\af9\\langfe2052 Normal;}}"
    "{\\*\\generator LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2}\\deftab709\n"
    "\\pard\\plain \\s0\\rtlch\\af8\\afs24\\alang1081 \\ltrch\\lang1033\\langfe2052\\hich\\af3\\loch\\nowidctlpar"
    "\\hyphpar0\\ltrpar\\cf0\\f3\\fs24\\lang1033\\kerning1\\dbch\\af9\\langfe2052\\ql\\ltrpar{\\loch\n"
    "Title }{\\loch\\cf6\\dbch\\afs40\\ab\\af6\\dbch\n"
    "\\u22823\\'3f\\u23383\\'3f\\u20108\\'3f\\u21313\\'3f\\u30917\\'3f}{\\dbch\n"
    " }{\\loch\nand }{\\dbch\\afs16\\i\\dbch\n"
    "\\u23567\\'3f\\u23383\\'3f\\u20843\\'3f\\u30917\\'3f}\n"
    "\\par \\pard\\plain \\s0\\rtlch\\af8\\afs24\\alang1081 \\ltrch\\lang1033\\langfe2052\\hich\\af3\\loch"
    "\\cf0\\f3\\fs24\\dbch\\af9\\langfe2052\\ql\\ltrpar{\\rtlch\\ab \\ltrch\\loch\\fs32\\b\\loch\n"
    "Bold }{\\rtlch\\ab \\ltrch\\dbch\\afs32\\ab\\dbch\n"
    "\\u31895\\'3f\\u20307\\'3f}{\\dbch\n"
    " }{\\loch\\chcbpat7\\dbch\n"
    "\\u39640\\'3f\\u20142\\'3f}\n"
    "\\par \\trowd\\trql\\ltrrow\\cellx4819\\cellx9638\\pard\\plain \\s0\\rtlch\\af8\\afs24 \\ltrch\\hich\\af3"
    "\\loch\\cf0\\f3\\fs24\\dbch\\af9\\intbl\\ql\\ltrpar{\\dbch\n"
    "\\u30002\\'3f}\\cell\\pard\\plain \\s0\\rtlch\\af8\\afs24 \\ltrch\\loch\\f3\\fs24\\dbch\\af9\\intbl{\\dbch\n"
    "\\u20057\\'3f}\\cell\\row\\pard\\pard\\plain \\s0\\loch\\f3\\fs24\\dbch\\af9\\ql\\ltrpar\\loch\n"
    "\n\\par }";

// The same kind of text as Word writes it: bold and size as \b and \fs for
// every script, \ab \afs after \rtlch for the complex scripts only, the
// faces of each kind of text after \hich \dbch \loch, and a highlight.
const char kWordSample[] =
    "{\\rtf1\\adeflang1025\\ansi\\ansicpg936\\uc2\\adeff0\\deff0\\stshfdbch13\\stshfloch0\\deflang1033"
    "\\deflangfe2052{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2 Times New Roman;}"
    "{\\f13\\fbidi \\fnil\\fcharset134\\fprq2{\\*\\panose 02010600030101010101}\\'cb\\'ce\\'cc\\'e5;}"
    "{\\f40\\fswiss\\fcharset0\\fprq2 Arial;}}"
    "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}"
    "{\\*\\rsidtbl \\rsid1}\\pard\\plain \\ltrpar\\ql \\rtlch\\fcs1 \\af0\\afs24\\alang1025 \\ltrch\\fcs0 "
    "\\fs24\\lang1033\\langfe2052\\loch\\f0\\hich\\af0\\dbch\\af13\\cgrid\\langnp1033\\langfenp2052 "
    "{\\rtlch\\fcs1 \\ab\\af0\\afs40 \\ltrch\\fcs0 \\b\\fs40\\cf2\\insrsid1 \\hich\\af13\\dbch\\af13\\loch\\f13 "
    "\\'b4\\'f3\\'d7\\'d6}{\\rtlch\\fcs1 \\ab\\af0\\afs40 \\ltrch\\fcs0 \\fs16\\insrsid1 \\hich\\af40\\dbch\\af13"
    "\\loch\\f40 small \\loch\\af40\\hich\\af40\\dbch\\f13 \\'d0\\'a1}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 "
    "\\highlight3\\insrsid1 \\hich\\af0\\dbch\\af13\\loch\\f0 mark}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid1 "
    "\\par }}";

TEST(Rtf, ReadsTheAsianAttributesOfOtherWriters) {
  struct Want {
    const char* text;
    bool bold;
    bool italic;
    int size;
    const char* font;
    uint32_t colour;
    uint32_t background = kAutoColour;
  };
  struct Case {
    const char* name;
    const char* rtf;
    const char* plain;
    std::vector<Want> runs;
  } cases[] = {
      {"LibreOffice", kLibreOfficeSample, "Title 大字二十磅 and 小字八磅\nBold 粗体 高亮\n甲\t乙\t\n",
       {{"Title ", false, false, 12, "DejaVu Serif", kAutoColour},
        {"大字二十磅", true, false, 20, "", 0x0000FF},  // \af6 is 宋体, the default face
        {" ", false, false, 12, "", kAutoColour},
        {"and ", false, false, 12, "DejaVu Serif", kAutoColour},
        {"小字八磅", false, true, 8, "", kAutoColour},
        {"\n", false, false, 12, "", kAutoColour},
        {"Bold ", true, false, 16, "DejaVu Serif", kAutoColour},
        {"粗体", true, false, 16, "", kAutoColour},
        {" ", false, false, 12, "", kAutoColour},
        {"高亮", false, false, 12, "", kAutoColour, 0x00FFFF},  // the shading \chcbpat7, yellow
        {"\n甲\t乙\t\n", false, false, 12, "", kAutoColour}}},
      {"Word", kWordSample, "大字small 小mark",
       {{"大字", true, false, 20, "", 0x0000FF},
        {"small ", false, false, 8, "Arial", kAutoColour},
        {"小", false, false, 8, "", kAutoColour},
        {"mark", false, false, 12, "Times New Roman", kAutoColour, 0x00FFFF}}},  // \highlight3
  };
  for (const Case& c : cases) {
    RichDocument d = Blank();
    std::string err;
    ASSERT_TRUE(ReadRtf(c.rtf, d, &err)) << c.name << ": " << err;
    EXPECT_EQ(d.PlainText("\n"), c.plain) << c.name;
    std::vector<TextRun> runs = Runs(d);
    ASSERT_EQ(runs.size(), c.runs.size()) << c.name;
    for (size_t i = 0; i < runs.size(); ++i) {
      const Want& w = c.runs[i];
      SCOPED_TRACE(std::string(c.name) + " run " + std::to_string(i) + " " + runs[i].text);
      EXPECT_EQ(runs[i].text, w.text);
      EXPECT_EQ(runs[i].attr.bold, w.bold);
      EXPECT_EQ(runs[i].attr.italic, w.italic);
      EXPECT_EQ(runs[i].attr.size, w.size);
      EXPECT_EQ(runs[i].attr.font, w.font);
      EXPECT_EQ(runs[i].attr.colour, w.colour);
      EXPECT_EQ(runs[i].attr.background, w.background);
    }
    // The remark writes what it read, and reads it back the same.
    RichDocument back = Blank();
    ASSERT_TRUE(ReadRtf(WriteRtf(d), back)) << c.name;
    EXPECT_TRUE(back == d) << c.name;
  }
}

TEST(Rtf, HugeNumbersAreBroughtIntoRange) {
  // Sizes past 1638 points (3276 half points) read as 1638 points (the
  // document's default is 9 points, RTF's 12). Numbers past 2^31 - 1 in the
  // other words read as their clamped value: a colour past the table, a
  // replacement character, a fallback skip that ends at the next control
  // word, an unknown charset; and what was read writes back unchanged.
  struct Case {
    const char* rtf;
    const char* text;
    int size;
  } cases[] = {
      {"{\\rtf1\\fs99999999999 x}", "x", 1638},
      {"{\\rtf1\\fs2147483647 x}", "x", 1638},
      {"{\\rtf1\\fs3277 x}", "x", 1638},
      {"{\\rtf1\\fs3275 x}", "x", 1638},
      {"{\\rtf1\\fs3 x}", "x", 2},
      {"{\\rtf1\\fs-99999999999 x}", "x", 12},
      {"{\\rtf1{\\colortbl ;\\red99999999999;}\\cf99999999999 x}", "x", 12},
      {"{\\rtf1\\uc0\\u99999999999\\u-99999999999 x}", "\uFFFD\uFFFDx", 12},
      {"{\\rtf1\\uc99999999999\\u65 BC\\par D}", "A\nD", 12},
      {"{\\rtf1{\\fonttbl{\\f99999999999\\fcharset99999999999 X;}}\\f99999999999\\'41}", "A", 12},
  };
  for (const Case& c : cases) {
    RichDocument d = Blank();
    ASSERT_TRUE(ReadRtf(c.rtf, d)) << c.rtf;
    EXPECT_EQ(d.PlainText("\n"), c.text) << c.rtf;
    ASSERT_FALSE(d.Spans().empty()) << c.rtf;
    EXPECT_EQ(d.Spans().back().attr.size, c.size) << c.rtf;
    RichDocument back = Blank();
    ASSERT_TRUE(ReadRtf(WriteRtf(d), back)) << c.rtf;
    EXPECT_TRUE(back == d) << c.rtf;
  }
}

TEST(Rtf, RefusesWhatIsNotRtf) {
  RichDocument d = Blank();
  d.Append("old");
  std::string err;
  EXPECT_FALSE(ReadRtf("plain text", d, &err));
  EXPECT_FALSE(err.empty());
  EXPECT_TRUE(d.Empty());
  EXPECT_FALSE(ReadRtf("", d));
  EXPECT_TRUE(ReadRtf("  \r\n{\\rtf1 ok}", d));
  EXPECT_EQ(d.PlainText(), "ok");
  // Groups nested past any sane depth are refused, not recursed into.
  std::string deep = "{\\rtf1 " + std::string(100000, '{') + "x";
  EXPECT_FALSE(ReadRtf(deep, d, &err));
}

// A face name beyond the BMP travels as a pair of \uN and reads back as
// it was written; a half without the other reads as U+FFFD.
TEST(Rtf, AFaceNameBeyondTheBmpReadsBackWhole) {
  RichDocument d = Blank();
  d.InsertAttr().font = "\xF0\xA0\x80\x80字";  // U+20000 字
  d.Append("甲");
  RichDocument back = Blank();
  ASSERT_TRUE(ReadRtf(WriteRtf(d), back));
  EXPECT_EQ(back.AttrAt(0).font, "\xF0\xA0\x80\x80字");

  const char* const halves[][2] = {
      {"\\u-10240?;", "\xEF\xBF\xBD"},         // a high half at the end of the name
      {"\\u-10240?A;", "\xEF\xBF\xBD" "A"},     // a high half before a letter
      {"\\u-9216?B;", "\xEF\xBF\xBD" "B"},      // a low half alone
  };
  for (const auto& h : halves) {
    SCOPED_TRACE(h[0]);
    RichDocument r = Blank();
    ASSERT_TRUE(ReadRtf(std::string("{\\rtf1\\ansi{\\fonttbl{\\f1 ") + h[0] + "}}\\f1 x}", r));
    EXPECT_EQ(r.AttrAt(0).font, h[1]);
  }
}

TEST(Rtf, OwnWriterRoundTrips) {
  RichDocument d = Blank();
  d.Append("张三 {说}: \\n 'quote'\r\n");
  d.InsertAttr().bold = true;
  d.InsertAttr().colour = 0x0000FF;
  d.Append("粗体红字");
  d.InsertAttr() = RichAttr{};
  d.InsertAttr().font = "Arial";
  d.InsertAttr().size = 14;
  d.InsertAttr().italic = true;
  d.InsertAttr().underline = true;
  d.InsertAttr().strikeOut = true;
  d.Append(" Arial\t14\r\n");
  d.SetParaFormat({20, 10, RichAlign::Right});
  d.InsertAttr() = RichAttr{};
  // Characters GBK cannot hold travel as \uN, beyond the BMP as a pair.
  d.Append("한국어 😀 \x01 end\r\n");
  d.SetParaFormat({0, 0, RichAlign::Centre});

  std::string rtf = WriteRtf(d);
  EXPECT_NE(rtf.find("\\ansicpg936"), std::string::npos);
  EXPECT_NE(rtf.find("\\'d5\\'c5\\'c8\\'fd"), std::string::npos);  // 张三 in GBK
  EXPECT_EQ(rtf.find("한"), std::string::npos);                      // the file is 7-bit
  for (unsigned char c : rtf) EXPECT_LT(c, 0x80);

  RichDocument back = Blank();
  ASSERT_TRUE(ReadRtf(rtf, back));
  EXPECT_EQ(back.PlainText(), d.PlainText());
  EXPECT_TRUE(back == d) << rtf;
}

TEST(Rtf, UserTextIsNeverMarkup) {
  // Text that looks like RTF control words stays text.
  RichDocument d = Blank();
  d.Append("{\\rtf1 \\b bold} \\par \\'41 \\u65?");
  RichDocument back = Blank();
  ASSERT_TRUE(ReadRtf(WriteRtf(d), back));
  EXPECT_EQ(back.PlainText(), d.PlainText());
  EXPECT_FALSE(back.Spans().empty() || back.Spans()[0].attr.bold);
  EXPECT_EQ(back.Spans().size(), 1u);
}

TEST(Rtf, RandomDocumentsRoundTrip) {
  std::mt19937 rng(20240305);
  const char* pieces[] = {"甲", "a", " ", "\\", "{", "}", "\t", "\r\n", "😀", "é", "中文", "'"};
  const char* fonts[] = {"", "Arial", "黑体"};
  for (int n = 0; n < 200; ++n) {
    RichDocument d = Blank();
    int runs = static_cast<int>(rng() % 8);
    for (int r = 0; r < runs; ++r) {
      RichAttr a;
      a.bold = rng() % 2;
      a.italic = rng() % 2;
      a.underline = rng() % 3 == 0;
      a.strikeOut = rng() % 4 == 0;
      a.colour = rng() % 3 == 0 ? (rng() & 0xFFFFFF) : 0;
      a.background = rng() % 4 == 0 ? (rng() & 0xFFFFFF) : kAutoColour;
      a.size = rng() % 2 ? 0 : 10 + static_cast<int>(rng() % 20);
      a.font = fonts[rng() % 3];
      d.InsertAttr() = a;
      int len = 1 + static_cast<int>(rng() % 5);
      for (int k = 0; k < len; ++k) d.Append(pieces[rng() % std::size(pieces)]);
      if (rng() % 3 == 0)
        d.SetParaFormat({static_cast<int>(rng() % 40), static_cast<int>(rng() % 40),
                         static_cast<RichAlign>(rng() % 3)});
    }
    RichDocument back = Blank();
    std::string rtf = WriteRtf(d);
    ASSERT_TRUE(ReadRtf(rtf, back));
    ASSERT_TRUE(back == d) << "document " << n << "\n" << rtf;
  }
}

// Token soup: whatever the input, reading ends, and what is read writes and
// reads back unchanged.
TEST(Rtf, GarbageNeverBreaksTheReader) {
  std::mt19937 rng(99);
  const char* tokens[] = {"{", "}", "\\", "\\'", "\\'d6", "\\u-1", "\\u99999999999", "\\uc9", "\\bin999",
                          "\\bin", "\\*", "\\fonttbl", "\\f-3", "\\colortbl", "\\red300;", ";",
                          "\\cf99", "\\fs-5", "\\par", "\\pard\\qc", "\\fi-99999", "a", "\xd6", "\xff",
                          "\\pict", "\\fcharset134", "\\ansicpg0", "\\ansicpg65001", "\\'zz", " "};
  for (int n = 0; n < 2000; ++n) {
    std::string rtf = "{\\rtf1";
    int len = static_cast<int>(rng() % 40);
    for (int k = 0; k < len; ++k) rtf += tokens[rng() % std::size(tokens)];
    RichDocument d = Blank();
    ASSERT_TRUE(ReadRtf(rtf, d)) << rtf;
    EXPECT_EQ(d.Paragraphs().size(), d.PlainText("\n").size() - d.PlainText("").size() + 1);
    // Whatever was read, our writer keeps it.
    RichDocument back = Blank();
    ASSERT_TRUE(ReadRtf(WriteRtf(d), back));
    ASSERT_TRUE(back == d) << rtf;
  }
}

// A run of text far longer than the reader holds at once reads as it would
// in one piece: no double-byte character is split, whatever byte begins
// the run (a lone 0x80 or 0xFF, neither a lead byte, shifts every pair by
// one), and it stays one span.
TEST(Rtf, LongRunsReadWhole) {
  for (const auto& [lead, leadBytes] : std::vector<std::pair<std::string, std::string>>{
           {"", ""}, {"\\'80", "\x80"}, {"\\'80\\'80\\'80", "\x80\x80\x80"}, {"\\'ff", "\xff"}}) {
    SCOPED_TRACE(lead);
    std::string rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0\\pard " + lead;
    std::string gbk = leadBytes;
    for (int i = 0; i < 50000; ++i) {
      rtf += "\\'cc\\'ec\\'b5\\'d8";  // 天地
      gbk += "\xcc\xec\xb5\xd8";
    }
    rtf += " and Latin text " + std::string(100000, 'x') + "}";
    RichDocument d = Blank();
    ASSERT_TRUE(ReadRtf(rtf, d));
    EXPECT_EQ(d.PlainText(), GbkToUtf8(gbk) + " and Latin text " + std::string(100000, 'x'));
    EXPECT_EQ(d.Spans().size(), 1u);
  }
}

// Runs of \'hh bytes and \par words are read in one go; a document reads
// the same when each of them stands alone (a line end after every \'hh, each
// \par as \par0), and a read that only counts from its first paragraph on
// gives the counts of the whole document.
TEST(Rtf, RunsOfBytesAndBreaksReadAsEachAlone) {
  const std::string head =
      "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"
      "{\\f1\\fswiss\\fcharset0 Arial;}{\\f2\\fnil\\fcharset128 MS Gothic;}{\\f3\\fnil\\cpg950 Ming;}}"
      "{\\colortbl ;\\red255\\green0\\blue0;}\\pard\\f0 ";
  std::string longRun = "\\'80";  // shifts every pair of the run by one, over the reader's pieces
  for (int i = 0; i < 40000; ++i) longRun += "\\'b8\\'a3";
  const std::string bodies[] = {
      "\\'b8\\'a3\\'d6\\'dd text",
      // The ends of the lead and trail ranges, bytes that are no lead, a
      // trail that is none, a lead cut off by a word, a group, \uN, a blank,
      // a paragraph and the document's end.
      "\\'81\\'40\\'a1\\'a1\\'fe\\'fe\\'fe\\'4f\\'80\\'ff\\'81\\'7f\\'81\\'30\\'a1\\'ff",
      "\\'b8\\b\\'a3\\b0 \\'b8{\\'a3}\\'b8\\u8364?\\'b8 \\'a3\\'b8\\par \\'a3\\'b8",
      "\xb8\\'a3\\'b8\xa3\\'B8\\'A3\\'b\\'b8\\'g1",
      // Fonts of other code pages, the double-byte face of other writers.
      "\\f1\\'e9\\'e8\\f0\\'b8\\'a3\\f2\\'82\\'a0\\'83\\f3\\'a4\\'40\\f0\\cf1\\'b8\\'a3",
      "\\loch\\f1\\hich\\af1\\dbch\\af0\\'b8\\'a3\\loch\\'e9",
      // \uN fallbacks that are \'hh bytes.
      "\\uc2\\u8364\\'80\\'80x\\uc1\\u8364\\'b8\\'a3\\'b8\\u-10179?\\u-8704?",
      // Runs of paragraphs, and words that look like \par.
      "a\\par\\par\\par b\\par\r\n\\par\\pard\\fi420\\par\\qc\\par c\\par-1\\parx\\pardeftab\\par1 d",
      "{\\*\\par x}{\\info\\par y}{\\*\\generator \\'b8\\'a3}\\par{\\b\\par}\\par",
      "\\par\\par",
      longRun + "\\par" + longRun,
  };
  auto alone = [](const std::string& body) {
    std::string out;
    for (size_t i = 0; i < body.size(); ++i) {
      out += body[i];
      if (body.compare(i, 2, "\\'") == 0 && i + 3 < body.size() && std::isxdigit(static_cast<unsigned char>(body[i + 2])) &&
          std::isxdigit(static_cast<unsigned char>(body[i + 3]))) {
        out += body.substr(i + 1, 3) + "\r\n";
        i += 3;
      } else if (body.compare(i, 4, "\\par") == 0 &&
                 (i + 4 == body.size() || (!std::isalnum(static_cast<unsigned char>(body[i + 4])) && body[i + 4] != '-'))) {
        out += "par0";
        i += 3;
      }
    }
    return out;
  };
  for (size_t k = 0; k < std::size(bodies); ++k) {
    SCOPED_TRACE(k);
    for (const std::string& tail : {std::string("}"), std::string("\\par}"), std::string()}) {
      RichDocument d = Blank(), reference = Blank();
      ASSERT_TRUE(ReadRtf(head + bodies[k] + tail, d));
      ASSERT_TRUE(ReadRtf(head + alone(bodies[k]) + tail, reference));
      EXPECT_EQ(d, reference);
      EXPECT_EQ(Runs(d).size(), Runs(reference).size());

      const std::string counted = head + std::string(5000, 'x') + "\\par " + bodies[k] + tail;
      RichDocument whole = Blank(), part = Blank();
      ASSERT_TRUE(ReadRtf(counted, whole));
      RtfLeftOut leftOut;
      ASSERT_TRUE(ReadRtf(counted, part, nullptr, [](const RichDocument&) { return true; }, leftOut));
      EXPECT_TRUE(leftOut.any);
      EXPECT_EQ(part.Length() - (part.Paragraphs().size() - 1) + leftOut.chars,
                whole.Length() - (whole.Paragraphs().size() - 1));
      EXPECT_EQ(part.Paragraphs().size() + leftOut.paragraphs, whole.Paragraphs().size());
    }
  }
}

TEST(Rtf, FilesAreReplacedWhole) {
  TempDir dir;
  std::string path = dir.File("remark.rtf");
  RichDocument d = Blank();
  d.Append("第一版");
  ASSERT_TRUE(SaveRtfFile(path, d));
  d.Clear();
  d.Append("第二版");
  ASSERT_TRUE(SaveRtfFile(path, d));
  RichDocument back = Blank();
  ASSERT_TRUE(LoadRtfFile(path, back));
  EXPECT_EQ(back.PlainText(), "第二版");
  // Nothing is left beside the file.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++files;
  EXPECT_EQ(files, 1);
  std::string err;
  EXPECT_FALSE(SaveRtfFile(dir.File("missing/remark.rtf"), d, &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(LoadRtfFile(dir.File("none.rtf"), back, &err));
}

// Text that names no colour keeps none: it reads as the automatic colour
// (drawn in whatever text colour the control has) and writes back as \cf0,
// while black chosen as a colour stays black.
TEST(Rtf, TheAutomaticColourStaysAutomatic) {
  struct Case {
    const char* rtf;
    uint32_t colour;
  } cases[] = {
      {"{\\rtf1 x}", kAutoColour},
      {"{\\rtf1\\cf0 x}", kAutoColour},
      {"{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\cf1 r\\cf0 x}", kAutoColour},
      {"{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\cf7 x}", kAutoColour},
      {"{\\rtf1{\\colortbl ;\\red0\\green0\\blue0;}\\cf1 x}", 0},
      {"{\\rtf1{\\colortbl\\red0\\green0\\blue0;}\\cf0 x}", 0},
  };
  for (const Case& c : cases) {
    RichDocument d = Blank();
    ASSERT_TRUE(ReadRtf(c.rtf, d)) << c.rtf;
    EXPECT_EQ(d.AttrAt(d.Length() - 1).colour, c.colour) << c.rtf;
    RichDocument back = Blank();
    ASSERT_TRUE(ReadRtf(WriteRtf(d), back)) << c.rtf;
    EXPECT_TRUE(back == d) << c.rtf;
  }
  // The Windows sample's \cf0 is written as \cf0 again, after the table's
  // empty first entry.
  RichDocument d = Blank();
  ASSERT_TRUE(ReadRtf(kWindowsSample, d));
  const std::string rtf = WriteRtf(d);
  EXPECT_NE(rtf.find("{\\colortbl ;\\red255\\green0\\blue0;"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\cf0"), std::string::npos) << rtf;
  // A text of automatic colour alone needs no table.
  EXPECT_EQ(WriteRtf(Blank()).find("\\cf"), std::string::npos);
}

// A text background, as a rich edit control writes it (\highlight), as
// Word and LibreOffice shade characters (\chcbpat) and as the older \cb
// give it, reads as the text's background; the remark writes it as a
// highlight, which reads back the same.
TEST(Rtf, BackgroundsReadAndWriteBack) {
  constexpr uint32_t kYellow = 0x00FFFF, kGreen = 0x00FF00;
  const char* const rtf =
      "{\\rtf1{\\colortbl ;\\red255\\green255\\blue0;\\red0\\green255\\blue0;}"
      "a\\highlight1 b\\highlight0 c\\cb2 d\\cb0 e\\chcbpat1 f{\\highlight2 g}f\\plain h"
      "\\highlight9 i\\highlight1\\cf1 j}";
  struct Want {
    const char* text;
    uint32_t background;
  } want[] = {{"a", kAutoColour}, {"b", kYellow},     {"c", kAutoColour},
              {"d", kGreen},      {"e", kAutoColour}, {"f", kYellow},
              {"g", kGreen},  // a highlight shows over the shading
              {"f", kYellow},     {"h", kAutoColour},  // \plain ends both
              {"i", kAutoColour},  // past the table
              {"j", kYellow}};
  RichDocument d = Blank();
  ASSERT_TRUE(ReadRtf(rtf, d));
  ASSERT_EQ(d.PlainText(), "abcdefgfhij");
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(want[i].text);
    EXPECT_EQ(d.AttrAt(i).background, want[i].background);
  }
  EXPECT_EQ(d.AttrAt(10).colour, kYellow);  // yellow on yellow, as given
  const std::string written = WriteRtf(d);
  EXPECT_NE(written.find("\\highlight1"), std::string::npos) << written;
  EXPECT_NE(written.find("\\highlight0"), std::string::npos) << written;
  RichDocument back = Blank();
  ASSERT_TRUE(ReadRtf(written, back));
  EXPECT_TRUE(back == d) << written;
}

// Sizes and indents past what an RTF control word holds are written as the
// largest a document holds, and read back as written.
TEST(Rtf, SizesAndIndentsWriteWhatReadsBack) {
  struct Case {
    RichParaFormat para;
    int size;
    RichParaFormat readPara;
    int readSize;
  } cases[] = {
      {{-2147483647 - 1, 200000000, RichAlign::Left}, 74999, {-kMaxRichIndent, kMaxRichIndent, RichAlign::Left}, 1638},
      {{2147483647, -2147483647 - 1, RichAlign::Left}, 1639, {kMaxRichIndent, -kMaxRichIndent, RichAlign::Left}, 1638},
      {{-kMaxRichIndent, kMaxRichIndent, RichAlign::Left}, 1638, {-kMaxRichIndent, kMaxRichIndent, RichAlign::Left}, 1638},
  };
  for (const Case& c : cases) {
    RichDocument d = Blank();
    d.SetParaFormat(c.para);
    d.InsertAttr().size = c.size;
    d.Append("x");
    const std::string rtf = WriteRtf(d);
    RichDocument back = Blank();
    ASSERT_TRUE(ReadRtf(rtf, back)) << rtf;
    EXPECT_EQ(back.Paragraphs()[0], c.readPara) << rtf;
    EXPECT_EQ(back.AttrAt(0).size, c.readSize) << rtf;
    EXPECT_EQ(WriteRtf(back), rtf);
  }
}

// A NUL, as \'00 or \u0, reads as a character of the document and writes
// back as one that reads again (a raw NUL byte is no text in RTF). It is
// written as \'00, the byte 0 of any code page: most readers take \u0 for
// no character at all, so a NUL written so would be lost to them, though
// this reader reads it.
TEST(Rtf, ANulReadsAsItWritesBack) {
  RichDocument d = Blank();
  ASSERT_TRUE(ReadRtf(std::string_view("{\\rtf1 a\\'00b\\u0?c\0d}", 21), d));
  EXPECT_EQ(d.PlainText(), std::string("a\0b\0cd", 6));
  const std::string rtf = WriteRtf(d);
  EXPECT_NE(rtf.find("a\\'00b\\'00cd"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("\\u0"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find('\0'), std::string::npos) << rtf;
  RichDocument back = Blank();
  ASSERT_TRUE(ReadRtf(rtf, back));
  EXPECT_TRUE(back == d) << rtf;
}

// An embedded object reads as the text its result holds.
TEST(Rtf, AnObjectReadsAsItsResult) {
  RichDocument d = Blank();
  ASSERT_TRUE(ReadRtf("{\\rtf1 a{\\object\\objemb\\objw100{\\*\\objclass Equation.3}{\\*\\objdata 0102ab}"
                      "{\\result{\\pict\\wmetafile8 0100}{\\b \\u32467?\\u26524?}}}z\\par}",
                      d));
  EXPECT_EQ(d.PlainText(), "a结果z");
  EXPECT_TRUE(d.AttrAt(1).bold);
  EXPECT_FALSE(d.AttrAt(3).bold);
}
