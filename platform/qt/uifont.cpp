#include "platform/qt/uifont.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolTip>
#include <QWidget>

#include "platform/inifile.h"
#include "platform/qt/fontsetup.h"

namespace {

constexpr int kMinSize = 3;    // points
constexpr int kMaxSize = 100;  // points

// Width and height in pixels of "国" at a point size.
void MeasureGuo(int size, int& w, int& h) {
  QFontMetrics m(SongFont(size));
  w = m.horizontalAdvance(QString::fromUtf8("国"));
  h = m.height();
}

bool LayoutHolds(const QLayout* l, const QWidget* w) {
  for (int i = 0; i < l->count(); ++i) {
    QLayoutItem* it = l->itemAt(i);
    if (!it) continue;
    if (it->widget() == w) return true;
    if (const QLayout* sub = it->layout(); sub && LayoutHolds(sub, w)) return true;
  }
  return false;
}

bool PlacedByLayout(const QWidget* c) {
  const QWidget* p = c->parentWidget();
  return p && p->layout() && LayoutHolds(p->layout(), c);
}

bool IsQtInternal(const QWidget* w) { return w->objectName().startsWith(QLatin1String("qt_")); }

int ScaleLength(int v, double r) {
  if (v <= 0 || v >= QWIDGETSIZE_MAX) return v;
  long long s = static_cast<long long>(v * r);
  if (s > QWIDGETSIZE_MAX) s = QWIDGETSIZE_MAX;
  return static_cast<int>(s);
}

}  // namespace

MUiFont::MUiFont(const std::string& setIniPath) { LoadSet(setIniPath); }

MUiFont::MUiFont(int fontSizeVar, bool changeMenuSize)
    : iFontSizeVar(fontSizeVar), bChangeMenuSize(changeMenuSize) {}

void MUiFont::LoadSet(const std::string& path) {
  IniFile ini(path);
  iFontSizeVar = ini.ReadInteger("set", "iFontSizeVar", 0);
  bChangeMenuSize = ini.ReadBool("set", "bChangeMenuSize", false);
}

bool MUiFont::GetScale(int size, double& rw, double& rh) const {
  const int to = size + iFontSizeVar;
  if (to < kMinSize || to > kMaxSize || size <= 0) return false;
  int w0, h0, w1, h1;
  MeasureGuo(size, w0, h0);
  MeasureGuo(to, w1, h1);
  if (w0 <= 0 || h0 <= 0) return false;
  rw = static_cast<double>(w1) / w0;
  rh = static_cast<double>(h1) / h0;
  return true;
}

std::vector<QWidget*> MUiFont::OwnChildren(const QWidget* c) {
  std::vector<QWidget*> out;
  for (QWidget* w : c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w->isWindow() || qobject_cast<QMenuBar*>(w) || qobject_cast<QMenu*>(w)) continue;
    if (w->objectName().isEmpty()) continue;
    if (IsQtInternal(w)) {
      std::vector<QWidget*> inner = OwnChildren(w);
      out.insert(out.end(), inner.begin(), inner.end());
    } else {
      out.push_back(w);
    }
  }
  return out;
}

int MUiFont::GetFontSize(const QWidget* c) {
  int s = c->font().pointSize();
  return s > 0 ? s : 0;
}

void MUiFont::SetFontSize(QWidget* c, int size) {
  if (size <= 0) return;
  QFont f = c->font();
  f.setPointSize(size);
  c->setFont(f);
}

void MUiFont::ScaleBounds(QWidget* c, double rw, double rh) {
  if (PlacedByLayout(c)) {
    QSize mn = c->minimumSize(), mx = c->maximumSize();
    c->setMinimumSize(ScaleLength(mn.width(), rw), ScaleLength(mn.height(), rh));
    c->setMaximumSize(ScaleLength(mx.width(), rw), ScaleLength(mx.height(), rh));
    return;
  }
  QRect g = c->geometry();
  const int w = static_cast<int>(g.width() * rw);
  const int h = static_cast<int>(g.height() * rh);
  QSize mn = c->minimumSize(), mx = c->maximumSize();
  c->setMinimumSize(ScaleLength(mn.width(), rw), ScaleLength(mn.height(), rh));
  c->setMaximumSize(ScaleLength(mx.width(), rw), ScaleLength(mx.height(), rh));
  if (c->parentWidget() && !c->isWindow()) {
    c->setGeometry(static_cast<int>(g.left() * rw), static_cast<int>(g.top() * rh), w, h);
  } else {
    c->resize(w, h);
  }
}

void MUiFont::AdjustControl(QWidget* c, double rw, double rh, int n) {
  std::vector<QWidget*> kids = OwnChildren(c);
  if (!kids.empty()) {
    const int b = GetFontSize(c);
    if (b > 0) {
      double w2, h2;
      if (GetScale(b, w2, h2)) {
        rw = w2;
        rh = h2;
      }
      n = b + iFontSizeVar;
    }
    // Without a size of its own the container passes its parent's on.
    for (QWidget* k : kids) AdjustControl(k, rw, rh, n);
  }
  for (const QString& s : skip_)
    if (s == c->objectName()) return;
  ScaleBounds(c, rw, rh);
  if (n >= kMinSize && n <= kMaxSize) SetFontSize(c, n);
}

bool MUiFont::AdjustForm(QWidget* form, const std::vector<std::string>* names) {
  if (!form || iFontSizeVar == 0) return false;
  const int s = GetFontSize(form);
  if (s + iFontSizeVar <= 2 || s + iFontSizeVar > kMaxSize) return false;
  skip_.clear();
  if (names)
    for (const std::string& n : *names) skip_.push_back(QString::fromUtf8(n.c_str()));
  double rw, rh;
  if (!GetScale(s, rw, rh)) return false;
  AdjustControl(form, rw, rh, s + iFontSizeVar);
  QFont f = SongFont(s + iFontSizeVar);
  QToolTip::setFont(f);
  if (bChangeMenuSize) {
    // The screen's menu font: every menu bar and every menu, the drop-down
    // menus of the bar and the popup menus alike, made or still to be made.
    QApplication::setFont(f, "QMenu");
    QApplication::setFont(f, "QMenuBar");
    for (QMenuBar* mb : form->findChildren<QMenuBar*>()) mb->setFont(f);
    for (QMenu* m : form->findChildren<QMenu*>()) m->setFont(f);
  }
  return true;
}

int MUiFont::CalcRecommendVar(const QWidget* form, int screenWidth) const {
  if (screenWidth <= 0) {
    QScreen* sc = QGuiApplication::primaryScreen();
    screenWidth = sc ? sc->geometry().width() : 1920;
  }
  const int s = form ? GetFontSize(form) : 9;
  int w, h;
  MeasureGuo(s > 0 ? s : 9, w, h);
  const int target = static_cast<int>(screenWidth / 1920.0 * w);
  const int dir = screenWidth <= 1920 ? -1 : 1;
  int v = s;
  while (v > 2 && v < 100) {
    v += dir;
    MeasureGuo(v, w, h);
    if (dir < 0 && w < target) break;
    if (dir > 0 && w > target) break;
  }
  return v - s - dir;
}
