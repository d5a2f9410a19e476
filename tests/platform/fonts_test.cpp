// The chart text and picture rest on every box character, "　" and the
// full-width digits being exactly as wide as "国" in the Song face.
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "platform/qt/fontsetup.h"

namespace {

int argc = 1;
char arg0[] = "fonts_test";
char* argv[] = {arg0, nullptr};

}  // namespace

TEST(Fonts, SongResolvesToUMing) {
  QGuiApplication app(argc, argv);
  QFont f(QString::fromUtf8(kSongFamily), 12);
  QFontInfo info(f);
  EXPECT_TRUE(info.family().contains("UMing")) << info.family().toStdString();
  QFont s("SimSun", 12);
  EXPECT_TRUE(QFontInfo(s).family().contains("UMing")) << QFontInfo(s).family().toStdString();

  const QString chars = QString::fromUtf8("　０１２３４５６７８９┌┬┐├┼┤└┴┘─│┄○◇");
  for (int size = 9; size <= 25; ++size) {
    QFont font(QString::fromUtf8(kSongFamily), size);
    QFontMetrics m(font);
    const int w = m.horizontalAdvance(QString::fromUtf8("国"));
    for (QChar c : chars)
      EXPECT_EQ(m.horizontalAdvance(c), w) << "size " << size << " char U+" << std::hex << static_cast<int>(c.unicode());
  }
}
