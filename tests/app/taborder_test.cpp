// Tab in every dialog and window follows the screen: top to bottom, left to
// right, and a group of controls (a group box, a panel, a tab page, a column
// of a layout) is gone through whole before Tab leaves it. Each form is shown
// on the offscreen platform, every page of its tab controls in turn; its
// focus chain is read and then walked with real Tab presses, which must reach
// every enabled control in that order and never stick inside one.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QRadioButton>
#include <QTabWidget>

#include <map>
#include <memory>
#include <sstream>

#include "app/untmain.h"
#include "app/untshowtext.h"
#include "app/unttxthelp.h"
#include "app/untyixing.h"
#include "calendar/ui/untdili.h"
#include "calendar/ui/untwnl.h"
#include "cases/casesearch.h"
#include "cases/recordbase.h"
#include "cases/ui/unteditclass.h"
#include "cases/ui/untexportclass.h"
#include "cases/ui/untflei.h"
#include "cases/ui/untsamename.h"
#include "cases/ui/untsearch.h"
#include "common/appdir.h"
#include "engine/ui/untcuspan.h"
#include "engine/ui/untendfo.h"
#include "engine/ui/untset.h"
#include "engine/ui/untshowcus.h"
#include "platform/prompter.h"
#include "platform/qt/uifont.h"
#include "programfolder.h"
#include "qtapp.h"
#include "search/findcond.h"
#include "search/kvcond.h"
#include "search/ui/untgoodday.h"
#include "search/ui/untkvcond.h"
#include "search/ui/untselectcond.h"
#include "search/ui/untselectplace.h"
#include "testutil.h"

namespace {

std::string Name(const QWidget* w) {
  if (!w->objectName().isEmpty()) return w->objectName().toStdString();
  std::string s = w->metaObject()->className();
  if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
    s += " " + b->text().toStdString();
  return s;
}

// A control Tab stops at: one that takes focus by Tab itself (not through a
// focus proxy) and is shown with the form. Disabled ones count, as their
// place in the chain holds once they are enabled.
bool IsStop(const QWidget* w, const QWidget* form) {
  return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisibleTo(form);
}

// True when rectangle b comes before a in reading order: b lies on a line
// above a, or on the same line (their heights overlap by at least half of
// the lower one) and further left.
bool ReadsBefore(const QRect& b, const QRect& a) {
  const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
  const bool sameLine = overlap * 2 >= std::min(a.height(), b.height());
  if (sameLine) return b.left() < a.left();
  return b.top() < a.top();
}

// The direct child of `container` that holds w (w itself when it is one).
QWidget* ChildHolding(QWidget* container, QWidget* w) {
  while (w && w->parentWidget() != container) w = w->parentWidget();
  return w;
}

class TabChain {
 public:
  explicit TabChain(QWidget* form) : form_(form) {}

  // The stops in the order of the focus chain, from the form's first.
  std::vector<QWidget*> Stops() const {
    std::vector<QWidget*> out;
    for (QWidget* w = form_->nextInFocusChain(); w && w != form_; w = w->nextInFocusChain())
      if (IsStop(w, form_) && form_->isAncestorOf(w)) out.push_back(w);
    return out;
  }

  // Every group of controls is gone through whole and its parts in reading
  // order: the children of each widget, and inside a widget the items of its
  // layouts (a column of a two-column form is one item of the row of
  // columns). The faults found, one line each.
  std::vector<std::string> Faults() const {
    std::vector<std::string> faults;
    const std::vector<QWidget*> stops = Stops();
    std::vector<QWidget*> containers{form_};
    for (QWidget* c : form_->findChildren<QWidget*>()) containers.push_back(c);
    for (QWidget* c : containers) {
      std::vector<QWidget*> inside;
      for (QWidget* s : stops)
        if (c->isAncestorOf(s)) inside.push_back(s);
      if (inside.empty()) continue;
      // The parts of c: its layout's items and the children it places itself.
      std::vector<Part> parts;
      if (QLayout* l = c->layout()) {
        for (int i = 0; i < l->count(); ++i) parts.push_back(Part{l->itemAt(i), nullptr, l, i});
      }
      for (QWidget* child : c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !InLayout(c->layout(), child)) parts.push_back(Part{nullptr, child});
      CheckParts(Name(c), parts, inside, c, faults);
    }
    return faults;
  }

  // Presses Tab from the first enabled stop until focus comes back to it;
  // the controls focused in turn.
  std::vector<QWidget*> Walk() const {
    const std::vector<QWidget*> enabled = Reached();
    std::vector<QWidget*> visited;
    if (enabled.empty()) return visited;
    enabled.front()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    for (size_t i = 0; i <= enabled.size() + 1; ++i) {
      QWidget* now = QApplication::focusWidget();
      if (!now || (i > 0 && now == enabled.front())) break;
      visited.push_back(now);
      // The key as the desktop sends it, with the tab it types: a memo that
      // takes it keeps the focus.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
      QApplication::sendEvent(now, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
      QApplication::sendEvent(now, &release);
      QApplication::processEvents();
    }
    return visited;
  }

  // The stops Tab reaches: the enabled ones, less the radio buttons that
  // follow one of their own exclusive set (Tab leaves the set from the one
  // it entered, the arrow keys move inside it).
  std::vector<QWidget*> Reached() const {
    std::vector<QWidget*> out;
    for (QWidget* s : Stops())
      if (s->isEnabled() && (out.empty() || !SameExclusiveSet(out.back(), s))) out.push_back(s);
    return out;
  }

 private:
  // One part of a group: a layout item or a child placed by hand.
  struct Part {
    QLayoutItem* item;
    QWidget* widget;
    QLayout* owner = nullptr;  // the layout of item
    int index = -1;            // its place there
    // Where the part stands: in a grid the cells it spans (a button beside
    // two rows of fields stands beside both), else its own rectangle.
    QRect Place() const {
      if (auto* g = qobject_cast<QGridLayout*>(owner)) {
        int row, col, rows, cols;
        g->getItemPosition(index, &row, &col, &rows, &cols);
        return g->cellRect(row, col).united(g->cellRect(row + rows - 1, col + cols - 1));
      }
      return item ? item->geometry() : widget->geometry();
    }
    bool Holds(QWidget* container, QWidget* stop) const {
      QWidget* child = ChildHolding(container, stop);
      if (widget) return widget == child;
      return InItem(item, child);
    }
  };

  static bool InItem(QLayoutItem* item, QWidget* w) {
    if (!item) return false;
    if (item->widget()) return item->widget() == w;
    if (QLayout* l = item->layout()) return InLayout(l, w);
    return false;
  }
  static bool InLayout(QLayout* l, QWidget* w) {
    if (!l) return false;
    for (int i = 0; i < l->count(); ++i)
      if (InItem(l->itemAt(i), w)) return true;
    return false;
  }

  // Checks that the stops go through the parts one whole part at a time and
  // in reading order, then does the same inside each part that is a layout.
  static void CheckParts(const std::string& where, const std::vector<Part>& parts,
                         const std::vector<QWidget*>& stops, QWidget* container,
                         std::vector<std::string>& faults) {
    std::vector<int> runs;
    for (QWidget* s : stops)
      for (size_t p = 0; p < parts.size(); ++p)
        if (parts[p].Holds(container, s)) {
          if (runs.empty() || runs.back() != static_cast<int>(p)) runs.push_back(static_cast<int>(p));
          break;
        }
    auto label = [&](int p) {
      const Part& part = parts[static_cast<size_t>(p)];
      if (part.widget) return Name(part.widget);
      if (part.item->widget()) return Name(part.item->widget());
      for (QWidget* s : stops)
        if (part.Holds(container, s)) return "the group of " + Name(s);
      return std::string("a group");
    };
    std::map<int, int> seen;
    for (int r : runs)
      if (++seen[r] == 2) faults.push_back("in " + where + " Tab leaves " + label(r) + " and comes back");
    for (size_t i = 0; i < runs.size(); ++i)
      for (size_t j = i + 1; j < runs.size(); ++j)
        if (runs[i] != runs[j] && ReadsBefore(parts[static_cast<size_t>(runs[j])].Place(),
                                              parts[static_cast<size_t>(runs[i])].Place()))
          faults.push_back("in " + where + " Tab goes from " + label(runs[i]) + " to " + label(runs[j]) +
                           ", which comes before it on the screen");
    for (const Part& part : parts) {
      QLayout* l = part.item ? part.item->layout() : nullptr;
      if (!l) continue;
      std::vector<Part> inner;
      for (int i = 0; i < l->count(); ++i) inner.push_back(Part{l->itemAt(i), nullptr, l, i});
      std::vector<QWidget*> held;
      for (QWidget* s : stops)
        if (part.Holds(container, s)) held.push_back(s);
      CheckParts(where, inner, held, container, faults);
    }
  }

  static bool SameExclusiveSet(QWidget* a, QWidget* b) {
    auto* ra = qobject_cast<QRadioButton*>(a);
    auto* rb = qobject_cast<QRadioButton*>(b);
    if (!ra || !rb) return false;
    if (ra->group() || rb->group()) return ra->group() == rb->group() && ra->group()->exclusive();
    return ra->autoExclusive() && rb->autoExclusive() && ra->parentWidget() == rb->parentWidget();
  }

 public:

 private:
  QWidget* form_;
};

std::string Names(const std::vector<QWidget*>& ws) {
  std::ostringstream o;
  for (const QWidget* w : ws) o << Name(w) << " | ";
  return o.str();
}

class TabOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    MakeProgramFolder(dir);
  }

  // Checks the form on every page of its tab controls.
  void Check(QWidget* form) {
    SCOPED_TRACE(Name(form));
    form->show();
    form->activateWindow();
    QApplication::processEvents();
    CheckPages(form);
    for (QTabWidget* tabs : form->findChildren<QTabWidget*>()) {
      if (!tabs->isVisibleTo(form)) continue;
      const int was = tabs->currentIndex();
      for (int i = 0; i < tabs->count(); ++i) {
        if (i == was) continue;
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        SCOPED_TRACE("page " + tabs->tabText(i).toStdString());
        CheckPages(form);
      }
      tabs->setCurrentIndex(was);
    }
    form->hide();
  }

  void CheckPages(QWidget* form) {
    TabChain chain(form);
    for (const std::string& f : chain.Faults()) ADD_FAILURE() << f;
    const std::vector<QWidget*> stops = chain.Reached();
    const std::vector<QWidget*> walked = chain.Walk();
    EXPECT_EQ(walked, stops) << "Tab visits: " << Names(walked) << "\nthe chain: " << Names(stops);
    // A set of radio buttons is entered at its checked button.
    for (QWidget* w : walked)
      if (auto* r = qobject_cast<QRadioButton*>(w); r && !r->isChecked())
        for (QRadioButton* o : r->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
          EXPECT_FALSE(o->isChecked() && o->autoExclusive())
              << "Tab enters at " << Name(r) << ", not at the checked " << Name(o);
        }
  }

  TempDir dir;
  ScriptedPrompter prompter;
  MUiFont uiFont{0, false};
  MRecordBase store;
};

}  // namespace

TEST_F(TabOrder, CaseDialogs) {
  TCaseSearchCond cond;
  TFrmSearch search(uiFont, prompter, store);
  search.Cond = &cond;
  Check(&search);
  TFrmEditClass classes(uiFont, prompter, store);
  Check(&classes);
  TFrmExportClass exportClass(uiFont, prompter);
  Check(&exportClass);
  TFrmFenLei fenLei(uiFont, prompter);
  Check(&fenLei);
  TFrmSameName sameName(uiFont, prompter);
  Check(&sameName);
}

TEST_F(TabOrder, CalendarWindows) {
  TFrmWnl wnl(uiFont, prompter);
  Check(&wnl);
  TFrmDiLi dili(uiFont, prompter, dir.File("dat/dili.ini"));
  Check(&dili);
}

TEST_F(TabOrder, ChartDialogs) {
  TFrmSet set(uiFont, prompter, nullptr, dir.File("dat/set.ini"));
  Check(&set);
  TFrmEndfo endfo(uiFont, prompter, nullptr, dir.File("dat/EndInfo.txt"), dir.File("dat/set.ini"));
  Check(&endfo);
  TFrmCustomPan custom(prompter, nullptr, dir.File("dat/custom.dat"));
  Check(&custom);
  TFrmShowCustom show(uiFont, &prompter, nullptr, dir.File("dat/custom.dat"), dir.File("dat/set.ini"));
  Check(&show);
}

TEST_F(TabOrder, SearchDialogs) {
  TKvCond kv;
  kv.Clear();
  TFrmKvCond kvCond(prompter);
  kvCond.Cond = &kv;
  Check(&kvCond);
  TFindDayCond cond{};
  std::vector<std::string> found;
  TFrmGoodDay goodDay(uiFont, prompter, cond, found);
  Check(&goodDay);
  TFrmSelectCond select(uiFont, prompter, cond);
  Check(&select);
  TPlaceSet places{};
  TFrmSelectPlace place(uiFont, places);
  Check(&place);
}

TEST_F(TabOrder, SmallDialogsOfTheMainWindow) {
  TFrmTxtHelp help(&uiFont);
  Check(&help);
  TFrmShowText text(&uiFont);
  Check(&text);
  TFrmYiXing yiXing(&uiFont);
  Check(&yiXing);
}

TEST_F(TabOrder, MainWindow) {
  TFrmMain w(TMainContext{&prompter, &uiFont, &store, AppDir()});
  w.show();
  w.resize(1100, 800);
  QApplication::processEvents();
  Check(&w);
  prompter.PlanResult(MsgResult::Yes);
  w.close();
}
