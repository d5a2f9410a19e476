#pragma once
// Steps the main window tests share: the window started on the test's
// program folder, a chart cast from the input panel (and turned to its
// picture), a stored hour case, and the texts of the messages the window
// showed.
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRect>
#include <QScrollArea>
#include <QTabWidget>

#include <memory>
#include <string>
#include <vector>

#include "app/untmain.h"
#include "cases/recordbase.h"
#include "common/appdir.h"
#include "platform/prompter.h"
#include "child.h"

// The main window on the program folder AppDir() names, shown.
inline std::unique_ptr<TFrmMain> ShowMainWindow(Prompter& prompter, MUiFont& uiFont, MRecordBase& store) {
  auto w = std::make_unique<TFrmMain>(TMainContext{&prompter, &uiFont, &store, AppDir()});
  w->show();
  return w;
}

// A Gregorian moment in the input panel (year as typed).
inline void PutMoment(TFrmMain& w, const char* year, int month, int day, int hour, int minute) {
  Child<QLineEdit>(w, "EdtYear")->setText(QString::fromUtf8(year));
  Child<QComboBox>(w, "cbom")->setCurrentIndex(month - 1);
  Child<QComboBox>(w, "cbod")->setCurrentIndex(day - 1);
  Child<QComboBox>(w, "cbos")->setCurrentIndex(hour);
  Child<QComboBox>(w, "cbomin")->setCurrentIndex(minute);
  Child<QRadioButton>(w, "Rdogl")->setChecked(true);
}

// The chart family of a row of 盘式 (0: the hour chart).
inline void Family(TFrmMain& w, int row) {
  Child<QComboBox>(w, "CboPanShi")->setCurrentIndex(row);
  w.CboPanShiClick();
}

// 排盘 of a family at a moment; by default the hour chart of 2024-03-05 10:30.
inline void Cast(TFrmMain& w, int family = 0, const char* year = "2024", int month = 3, int day = 5,
                 int hour = 10, int minute = 30) {
  Family(w, family);
  PutMoment(w, year, month, day, hour, minute);
  w.BtnPaiClick();
}

// Casts a 时家 chart of the moment shown (the rotating plate by default)
// and turns to the picture's tab.
inline void CastToPicture(TFrmMain& w) {
  Child<QComboBox>(w, "CboPanShi")->setCurrentIndex(0);
  w.CboPanShiClick();
  w.BtnPaiClick();
  Child<QTabWidget>(w, "Page1")->setCurrentWidget(Child<QWidget>(w, "TabPic"));
}

// The part of a control of the picture's tab that shows before anything is
// scrolled, in the tab's pixels: the control cut by the tab, and by the
// scroll box's viewport for what lies in the box.
inline QRect ShownOnPictureTab(const TFrmMain& w, const QWidget* c) {
  QRect r(c->mapTo(Child<QWidget>(w, "TabPic"), QPoint(0, 0)), c->size());
  if (Child<QScrollArea>(w, "ScrollBox1")->isAncestorOf(c)) {
    const QWidget* port = Child<QScrollArea>(w, "ScrollBox1")->viewport();
    r &= QRect(port->mapTo(Child<QWidget>(w, "TabPic"), QPoint(0, 0)), port->size());
  }
  return r & Child<QWidget>(w, "TabPic")->rect();
}

// A stored hour chart case of 2024-03-05 10:30 at 未知地 (120°E, 30°N).
inline TRecordData HourCase(const std::string& name, const std::string& className, const std::string& remarkText,
                            const std::string& remarkFile) {
  TRecordData r;
  r.family = kFamilyShi;
  r.year = 2024;
  r.month = 3;
  r.day = 5;
  r.hour = 10;
  r.minute = 30;
  r.name = name;
  r.matter = "问事";
  r.place = "未知地-未知地";
  r.province = 34;
  r.longitude = 120;
  r.latitude = 30;
  r.birthYear = 1980;
  r.className = className;
  r.remarkText = remarkText;
  r.remarkFile = remarkFile;
  return r;
}

// The texts of the message boxes asked so far (not of other dialogs).
inline std::vector<std::string> MessageTexts(const ScriptedPrompter& prompter) {
  std::vector<std::string> out;
  for (const auto& a : prompter.asked())
    if (a.kind == "message") out.push_back(a.text);
  return out;
}
