// TFrmMain: clicks on the chart picture ImgKavro.
#include <QPlainTextEdit>

#include "app/untmain.h"
#include "app/untyixing.h"
#include "engine/kavroex.h"
#include "platform/qt/qtstring.h"

void TFrmMain::ImgKavroMouseDown(int button, int x, int y) {
  if (button != Qt::LeftButton || !PanValid || !KavroEx) return;
  const int p = KavroEx->ClickPan(x, y);
  if (p == -1) return;  // nothing hit, or a chart without picture
  if (p == 101) {
    const int choice = AskGongMove ? AskGongMove(*this, GongMove) : TFrmYiXing::Ask(ctx_.uiFont, GongMove, this);
    if (choice >= 0) {
      GongMove = choice;
      KavroEx->YiXingHuanDou(choice);
    }
  }
  KavroEx->RedrawPan();
  if (p >= 0 && p <= 8 && p != 4) {
    std::string text;
    KavroEx->GetGongJieShi(p, text);
    MeoInfo->setPlainText(Q(text));
  }
}
