// The Qt prompter and the dialog stacking on the offscreen platform: a box
// belongs to the window that asks and opens above a window that stays on top;
// boxes show their whole title and wrap a long text; the standard dialogs
// speak Chinese whatever the system's language, under a skin too.
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/prompter.h"
#include "platform/qt/windowstack.h"
#include "platform/qt/qtprompter.h"
#include "testutil.h"
#include "qtapp.h"

namespace {

struct Shown {
  QWidget* parent = nullptr;
  bool onTop = false;
};

// Asks one box and reports what it was shown with, closing it at once.
Shown AskOnce(Prompter& p) {
  Shown seen;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      seen.parent = box->parentWidget();
      seen.onTop = box->windowHandle() &&
                   (box->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
      box->done(QMessageBox::Ok);
    }
  });
  p.Message("完成", "", MsgIcon::None);
  return seen;
}

class QtPrompterOwner : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    KeepModalsAboveStayOnTop();
    window = std::make_unique<QWidget>();
    window->setGeometry(20, 20, 300, 200);
    window->show();
  }
  std::unique_ptr<QWidget> window;
};

}  // namespace

TEST_F(QtPrompterOwner, TheAskingWindowOwnsTheBox) {
  QtPrompter qt(window.get());
  QWidget calendar(window.get(), Qt::Window);
  calendar.show();
  // Without an asker the box belongs to the owner given.
  EXPECT_EQ(AskOnce(qt).parent, window.get());
  // A window's own prompter names it as the asker.
  WindowPrompter calendarPrompter(qt, &calendar);
  EXPECT_EQ(AskOnce(calendarPrompter).parent, &calendar);
  // A hidden window owns nothing.
  calendar.hide();
  EXPECT_EQ(AskOnce(calendarPrompter).parent, window.get());
  // A dialog handed the window's prompter keeps its own name as the asker.
  QDialog dialog(window.get());
  dialog.show();
  WindowPrompter dialogPrompter(calendarPrompter, &dialog);
  EXPECT_EQ(AskOnce(dialogPrompter).parent, &dialog);
}

TEST_F(QtPrompterOwner, ScriptedPrompterRecordsTheAsker) {
  ScriptedPrompter scripted;
  WindowPrompter inner(scripted, window.get());
  scripted.Plain("a");
  inner.Plain("b");
  ASSERT_EQ(scripted.asked().size(), 2u);
  EXPECT_EQ(scripted.asked()[0].owner, nullptr);
  EXPECT_EQ(scripted.asked()[1].owner, window.get());
  // The asker is the prompter's again once the request is over.
  EXPECT_EQ(scripted.Asker(), nullptr);
}

TEST_F(QtPrompterOwner, ModalsOpenAboveAWindowThatStaysOnTop) {
  QtPrompter qt(window.get());
  // Nothing stays on top: neither does the box nor a modal dialog.
  EXPECT_FALSE(AskOnce(qt).onTop);
  {
    QDialog dlg(window.get());
    dlg.setModal(true);
    dlg.show();
    EXPECT_FALSE(dlg.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  }
  QWidget viewer(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
  viewer.show();
  const Shown box = AskOnce(qt);
  EXPECT_EQ(box.parent, window.get());
  EXPECT_TRUE(box.onTop);
  QDialog dlg(window.get());
  dlg.setModal(true);
  dlg.show();
  EXPECT_TRUE(dlg.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  // A window that is not modal keeps its place below the viewer.
  QWidget plain(window.get(), Qt::Window);
  plain.show();
  EXPECT_FALSE(plain.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
}

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Asks through ask; once a dialog of kind D is up, the active window and
// ready, act looks at it, and the dialog is closed. (A dialog acted on
// before it is active would take the focus afterwards, behind the hand's
// back; past a minute's worth of polls the hand acts anyway.)
template <class D>
void WithModal(const std::function<void()>& ask, const std::function<bool(D&)>& ready,
               const std::function<void(D&)>& act) {
  QTimer poll;
  bool seen = false;
  int waited = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
    if (!d || !ready(*d)) return;
    if (!d->isActiveWindow() && ++waited < 12000) return;
    poll.stop();
    if (!seen) act(*d);
    seen = true;
    d->reject();
  });
  poll.start(5);
  ask();
  EXPECT_TRUE(seen);
}
template <class D>
void WithModal(const std::function<void()>& ask, const std::function<void(D&)>& act) {
  WithModal<D>(ask, [](D&) { return true; }, act);
}

// The least width a window needs for its title in a bold face, with some
// room for the frame's buttons.
int TitleNeeds(const QString& title) {
  QFont bold = QApplication::font();
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(title) + 100;
}

int ScreenWidth() { return QGuiApplication::primaryScreen()->availableGeometry().width(); }

class QtPrompterBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    QtPrompter::SpeakChinese();
  }
  QtPrompter qt;
};

}  // namespace

TEST_F(QtPrompterBoxes, AMessageBoxShowsItsWholeTitle) {
  const QString title = U("请输入新的类别名,最长为12个汉字");
  WithModal<QMessageBox>([&] { qt.Plain("取消", title.toStdString()); },
                         [&](QMessageBox& box) { EXPECT_GE(box.width(), TitleNeeds(title)); });
  // Without a caption the box shows the program's name.
  const QString before = QGuiApplication::applicationDisplayName();
  QGuiApplication::setApplicationDisplayName(U("墨衡奇门遁甲 2.9"));
  WithModal<QMessageBox>([&] { qt.Plain("取消"); }, [&](QMessageBox& box) {
    EXPECT_GE(box.width(), TitleNeeds(U("墨衡奇门遁甲 2.9")));
  });
  QGuiApplication::setApplicationDisplayName(before);
}

TEST_F(QtPrompterBoxes, ALongMessageWrapsOnTheScreen) {
  const std::string text = (QString(300, QChar(0x5B57)) + U("<b>x</b>")).toStdString();
  WithModal<QMessageBox>([&] { qt.Plain(text, "提示"); }, [&](QMessageBox& box) {
    EXPECT_LE(box.frameGeometry().width(), ScreenWidth());
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_GE(label->height(), 3 * label->fontMetrics().height());
    // A message is text: markup in a name or a path shows as it is.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
  });
}

TEST_F(QtPrompterBoxes, AnInputBoxShowsItsWholeTitleAndWrapsALongPrompt) {
  const QString title = U("请输入新的类别名,最长为12个汉字");
  WithModal<QInputDialog>([&] { qt.InputQuery(title.toStdString(), "新类名", ""); },
                          [&](QInputDialog& dlg) {
                            EXPECT_GE(dlg.width(), TitleNeeds(title));
                            EXPECT_EQ(dlg.okButtonText(), U("确定"));
                            EXPECT_EQ(dlg.cancelButtonText(), U("取消"));
                          });
  const QString prompt(300, QChar(0x5B57));
  WithModal<QInputDialog>([&] { qt.InputQuery("新类名", prompt.toStdString(), ""); },
                          [&](QInputDialog& dlg) {
                            EXPECT_LE(dlg.frameGeometry().width(), ScreenWidth());
                            auto* label = dlg.findChild<QLabel*>();
                            ASSERT_NE(label, nullptr);
                            EXPECT_GE(label->height(), 3 * label->fontMetrics().height());
                          });
}

// An input query with a limit holds what is typed to it, as a limited
// field does; the starting text is kept whole. Without a limit it takes
// everything.
TEST_F(QtPrompterBoxes, AnInputBoxHoldsItsLimit) {
  struct Row {
    InputLimitRule limit;
    const char* initial;
    const char* typed;
    const char* kept;
  } rows[] = {
      {{10, false, "类别名"}, "", "一二三四五六七八九十一", "一二三四五六七八九十"},
      {{10, false, "类别名"}, "甲乙丙丁戊己庚辛壬癸子", "丑", "甲乙丙丁戊己庚辛壬癸子"},
      {{4, true, "别名"}, "", "一二三", "一二"},
      {{}, "", "一二三四五六七八九十一", "一二三四五六七八九十一"},
  };
  for (const Row& row : rows) {
    WithModal<QInputDialog>([&] { qt.InputQuery("新类别", "请输入新的类别名称：", row.initial, row.limit); },
                            [&](QInputDialog& dlg) {
                              auto* edit = dlg.findChild<QLineEdit*>();
                              ASSERT_NE(edit, nullptr);
                              edit->setFocus();
                              edit->end(false);
                              for (QChar ch : U(row.typed)) {
                                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                                QApplication::sendEvent(edit, &press);
                              }
                              EXPECT_EQ(dlg.textValue(), U(row.kept)) << row.typed;
                            });
  }
}

// Names, sizes, types, dates and buttons of the file dialog are Chinese, in
// the list of a folder with a file and a folder in it.
TEST_F(QtPrompterBoxes, TheFileDialogSpeaksChinese) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("sub"));
  std::ofstream(dir.File("a.txt")) << "twelve bytes";
  const QLocale zh(QLocale::Chinese, QLocale::China);
  auto rows = [](QFileDialog& d) {
    auto* tree = d.findChild<QTreeView*>(QStringLiteral("treeView"));
    return tree && tree->model()->rowCount(tree->rootIndex()) == 2;
  };
  WithModal<QFileDialog>(
      [&] { qt.OpenFileName("添加db文件", "文本文件 (*.txt)", dir.path()); }, rows,
      [&](QFileDialog& d) {
        EXPECT_TRUE(d.testOption(QFileDialog::DontUseNativeDialog));
        auto* tree = d.findChild<QTreeView*>(QStringLiteral("treeView"));
        const QAbstractItemModel* m = tree->model();
        const QModelIndex root = tree->rootIndex();
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), U("名称"));
        EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), U("大小"));
        for (int r = 0; r < 2; ++r) {
          const QString name = m->index(r, 0, root).data().toString();
          const QString path = QString::fromStdString(dir.File(name.toStdString()));
          const QString size = m->index(r, 1, root).data().toString();
          const QString type = m->index(r, 2, root).data().toString();
          const QString date = m->index(r, 3, root).data().toString();
          EXPECT_EQ(date, zh.toString(QFileInfo(path).lastModified(), QLocale::ShortFormat)) << name.toStdString();
          // The texts show whole.
          for (int c : {1, 2, 3})
            EXPECT_GE(tree->columnWidth(c),
                      tree->fontMetrics().horizontalAdvance(m->index(r, c, root).data().toString()))
                << c;
          if (name == "sub") {
            EXPECT_EQ(type, U("文件夹"));
            EXPECT_TRUE(size.isEmpty());
          } else {
            EXPECT_EQ(name, U("a.txt"));
            EXPECT_EQ(size, U("12 字节")) << size.toStdString();
            EXPECT_FALSE(type.contains(U("File")) || type.contains(U("document"))) << type.toStdString();
          }
        }
        auto* buttons = d.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        EXPECT_TRUE(buttons->button(QDialogButtonBox::Open)->text().startsWith(U("打开")));
        EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), U("取消"));
      });
}

// Under a skin that pads its buttons, the tool buttons of the file dialog
// still show their whole standard pictures.
TEST_F(QtPrompterBoxes, ASkinLeavesTheFileDialogsPictures) {
  TempDir dir;
  qApp->setStyleSheet(QStringLiteral(
      "QToolButton { background-color: #3a3f48; border: 1px solid #555b66; border-radius: 3px;"
      " padding: 2px 6px; }"));
  WithModal<QFileDialog>(
      [&] { qt.BrowseFolder("请选择存放位置：", dir.path()); },
      [&](QFileDialog& d) {
        for (const char* name : {"backButton", "forwardButton", "toParentButton", "newFolderButton",
                                 "listModeButton", "detailModeButton"}) {
          auto* b = d.findChild<QToolButton*>(QString::fromLatin1(name));
          ASSERT_NE(b, nullptr) << name;
          // Pixels of the picture: neither the skin's background nor its border.
          const QImage shot = b->grab().toImage();
          int picture = 0;
          for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
              const QColor c = shot.pixelColor(x, y);
              auto near = [&](int r, int g, int bl) {
                return std::abs(c.red() - r) + std::abs(c.green() - g) + std::abs(c.blue() - bl) < 40;
              };
              if (!near(0x3a, 0x3f, 0x48) && !near(0x55, 0x5b, 0x66)) ++picture;
            }
          EXPECT_GE(picture, 40) << name << " " << shot.width() << "x" << shot.height();
        }
      });
  qApp->setStyleSheet(QString());
}
