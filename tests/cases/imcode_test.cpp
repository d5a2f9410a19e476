#include "cases/imcode.h"

#include <gtest/gtest.h>

#include "cases/casetree.h"
#include "platform/gbk.h"

namespace {

// The surname table in its order, and the initial letter each must get.
const char kSurnames[] =
    "赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔曹严华金魏陶姜戚谢邹喻柏水窦章云苏潘葛奚范彭郎鲁韦昌马苗凤花方俞任袁柳酆鲍史唐费廉岑薛雷贺倪汤滕殷罗毕郝邬安常乐于时傅皮卞齐康伍余元卜顾孟平黄和穆萧尹姚邵舒汪祁毛禹狄米贝明臧计伏成戴谈宋茅庞熊纪屈项祝董杜阮蓝闵席季麻强贾路娄危江童颜郭梅盛林刁钟徐邱骆高夏蔡田樊胡凌霍虞万支柯咎管卢莫经房裘缪干解应宗宣丁贲邓郁单杭洪包诸左石崔吉钮龚程嵇邢滑裴陆荣翁荀羊於惠甄加封芮羿储靳汲邴糜松井段富巫乌焦巴弓牧隗山谷车候宓蓬全郗班仰秋仲尹宫宁仇栾暴甘钭厉戎祖武符刘詹束龙叶辛司韶郜黎蓟薄印宿白怀蒲台从鄂索咸籍赖卓蔺屠蒙池乔阴胥能苍双闻莘党翟谭贡劳逄姬申扶堵冉宰郦雍璩桑桂濮牛寿通边扈燕冀郏浦尚农温别庄晏柴瞿阎充慕连茹习宦艾鱼容向古易慎戈廖庚终暨居衡步都耿满弘匡国文寇广禄阙东殳沃利蔚越夔隆师巩厍聂晁勾敖融冷訾辛阚那简饶空曾毋沙乜养鞠须丰巢关蒯相查后红游竺权逯盖益桓公晋楚法汝鄢涂钦缑亢况有商牟佘佴伯赏墨哈谯笪年爱阳佟琴言福百家姓续岳帅";
const char kInitials[] =
    "ZQSLZWZWFCCWJSHYZQYXHLSZKCYHJWTJQXZYBSDZYSPGXFPLLWCMMFHFYRYLFBSTFLCXLHNTTYLBHWACLYSFPBQKWYYBGMPHHMXYYSSWQMYDMBMZJFCDTSMPXJQXZDDRLMXJMQJLLWJTYGMSLDZXQLGXCTFHLHYWZKJGLMJFQMGJYZXDBDYDHHBZZSCJNGCJXHPLRWXYYHZJFRYCJJBMSJDFWWJBGMWSGCHMPQXBYQZYGNCLBGTLRZWFLZSLYXSSGLJBYXBHPTCESXJLZLTMCQYXNCSWSDZTGLPJSFDRZLYQSGPNSTBHYJJPSNWBZYCQYCMLRXHAYRXGYSGLGZJJHBDGMHKGWKGLQDSWLWYKLSGSNCGARLZXKNJRKCWSNYJXFCGKXCHHYZQLGYHGJCFRYTQGKKYSMSEBSMHQDNAYTQYFBJXXYS";

}  // namespace

TEST(ImCode, NamedReadings) {
  ImCode c;
  const char* readings[][2] = {{"单", "Dan "}, {"曾", "Ceng "}, {"仇", "Chou "}, {"解", "Jie "},
                               {"查", "Cha "}, {"朴", "Pu "},   {"区", "Qu "},   {"乐", "Le "},
                               {"尉", "Wei "}, {"缪", "Miu "},  {"覃", "Tan "},  {"长", "Zhang "}};
  for (auto& r : readings) EXPECT_EQ(c.GetPinYin(r[0], ImCode::kWholeSyllable), r[1]) << r[0];
  EXPECT_EQ(c.GetPinYin("吕女", 1), "Lv Nv ");
}

TEST(ImCode, SurnameInitials) {
  ImCode c;
  EXPECT_EQ(Utf8Length(kSurnames), 434u);
  EXPECT_EQ(GetBaiJiaXing(), kSurnames);
  std::string_view s(kSurnames);
  size_t i = 0;
  for (size_t k = 0; k < sizeof kInitials - 1; ++k) {
    size_t from = i;
    Utf8Next(s, i);
    std::string ch(s.substr(from, i - from));
    EXPECT_EQ(c.GetPinYin(ch, 0), std::string(1, kInitials[k]) + " ") << ch << " at place " << k + 1;
  }
}

TEST(ImCode, Units) {
  ImCode c;
  struct Case {
    const char* text;
    int flags;
    const char* units;
  } cases[] = {
      {"赵钱孙", 0, "Z Q S "},
      {"赵钱孙", 1, "Zhao Qian Sun "},
      {"Ab1,中", 0, "A b 1  Z "},
      {"Ab1,中", 4, "A b 1 , Z "},
      {"Ａ①α", 0, "A 1 A "},
      {"θ", 0, "TH "},
      {"Ω ω", 0, "O  O "},
      {"ⅹ⒛⒇⑩㈩Ⅻ", 0, "10 20 20 10 10 12 "},
      {"！", 0, " "},   // full-width punctuation: only with flag 4
      {"！", 4, "! "},
      {"、", 0, " "},   // punctuation has no reading
      {"、", 2, "? "},
      {"ё", 2, "? "},   // row 0xA7: no reading
      {"한", 0, " "},   // not a GBK character
      {"한", 2, "? "},
      {"", 0, ""},
      {"中", -1, ""},
  };
  for (const Case& k : cases) EXPECT_EQ(c.GetPinYin(k.text, k.flags), k.units) << k.text << " " << k.flags;
  // A code of row 0xA6 outside the two Greek ranges has no reading.
  EXPECT_EQ(GbkToUtf8("\xa6\xe0"), "︵");
  EXPECT_EQ(c.GetPinYin("α︵", 2), "A ? ");
  EXPECT_EQ(c.GetPinYin("α︵", 0), "A  ");
}
