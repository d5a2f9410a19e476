// The Qt prompter's font dialog: it opens on the face a font name stands
// for, and 确定 without a change gives the name back as it came.
#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QTimer>
#include <functional>

#include <gtest/gtest.h>

#include "platform/qt/fontsetup.h"
#include "platform/qt/qtprompter.h"
#include "qtapp.h"

namespace {

// Runs the dialog with a hand on it: once the font dialog is up, act gets it.
std::optional<FontChoice> WithDialog(const FontChoice& initial,
                                     const std::function<void(QFontDialog&)>& act) {
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
      poll.stop();
      act(*d);
    }
  });
  poll.start(10);
  QtPrompter p;
  return p.ChooseFont(initial);
}

TEST(QtPrompterFont, OpensOnTheFaceOfTheName) {
  App();
  FontChoice song;
  song.family = kSongFamily;
  song.size = 12;
  const QString face = QFontInfo(QFont(QString::fromUtf8(kSongFamily), 12)).family();
  ASSERT_TRUE(face.contains("UMing")) << face.toStdString();

  QString shown;
  auto r = WithDialog(song, [&](QFontDialog& d) {
    shown = d.currentFont().family();
    d.accept();
  });
  EXPECT_EQ(shown, face);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->family, kSongFamily);  // unchanged: the name stays
  EXPECT_EQ(r->size, 12);

  // Another face is given by its own name.
  QString other;
  for (const QString& f : QFontDatabase::families())
    if (!f.contains("UMing") && QFontDatabase::isSmoothlyScalable(f)) {
      other = f;
      break;
    }
  ASSERT_FALSE(other.isEmpty());
  r = WithDialog(song, [&](QFontDialog& d) {
    d.setCurrentFont(QFont(other, 14));
    d.accept();
  });
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(QString::fromStdString(r->family), other);
  EXPECT_EQ(r->size, 14);
}

}  // namespace
