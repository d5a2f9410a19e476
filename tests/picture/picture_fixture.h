#pragma once
// An engine drawing on a recording canvas (fixed metrics: at size 14 "国" is
// 19 × 21 pixels), with its settings file in a scratch folder.
#include <string>

#include <gtest/gtest.h>

#include "engine/kavroex.h"
#include "platform/canvas.h"
#include "platform/inifile.h"
#include "platform/richdocument.h"
#include "testutil.h"

inline TPaiPanInfo PicInfo(int y, int m, int d, int h, int mi, int family = kFamilyShi) {
  TPaiPanInfo info;
  ZeroRecord(info);
  info.family = static_cast<uint8_t>(family);
  info.year = static_cast<int16_t>(y);
  info.month = static_cast<int16_t>(m);
  info.day = static_cast<int16_t>(d);
  info.hour = static_cast<int16_t>(h);
  info.minute = static_cast<int16_t>(mi);
  info.longitude = 116.4f;
  info.latitude = 39.9f;
  info.birthYear = 1978;
  info.name = "某人";
  info.matter = "关心的事情。";
  info.place = "北京市-北京";
  return info;
}

class PictureTest : public testing::Test {
 protected:
  PictureTest() : engine(doc) {
    engine.SettingsFile = dir.File("set.ini");
    engine.SetCanvas(&canvas);
    engine.SetFontSize(14);
  }
  void Set(const char* key, int value) { IniFile(dir.File("set.ini")).WriteInteger("kavro", key, value); }
  // Casts (which draws the picture) and forgets the calls of the cast.
  void Cast(int y = 2024, int m = 1, int d = 1, int h = 12, int mi = 0, int family = kFamilyShi) {
    TPaiPanInfo info = PicInfo(y, m, d, h, mi, family);
    ASSERT_TRUE(engine.PaiPan(&info)) << engine.ErrorText;
  }
  void Redraw() {
    canvas.Clear();
    engine.RedrawPan();
  }
  // Centre of a rectangle.
  static int Cx(const MKavroEx::TRect& r) { return (r.left + r.right) / 2; }
  static int Cy(const MKavroEx::TRect& r) { return (r.top + r.bottom) / 2; }
  int CellW() const { return (engine.GridRect.right - engine.GridRect.left) / 3; }
  int CellH() const { return (engine.GridRect.bottom - engine.GridRect.top) / 3; }
  // A point well inside an outer cell, away from its contents.
  int CellX(int c) const { return engine.GridRect.left + (c % 3) * CellW() + 3; }
  int CellY(int c) const { return engine.GridRect.top + (c / 3) * CellH() + 3; }

  TempDir dir;
  RichDocument doc;
  RecordingCanvas canvas;
  MKavroEx engine;
};
