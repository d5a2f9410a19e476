// TFrmMain: clicks on the chart picture ImgKavro.
#include <QPlainTextEdit>

#include "app/untmain.h"
#include "app/untyixing.h"
#include "engine/kavroex.h"
#include "platform/prompter.h"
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

void TFrmMain::ZoomPicture(int step) {
  if (!PanValid || !KavroEx) {
    prompter_.Info("请先排一个正确的盘", "提示");
    return;
  }
  if (!KavroEx->ZoomPan(step)) {
    prompter_.Plain("尺寸不合理，星图不能再缩放了！");
    return;
  }
  BtnPaiClick();  // the cast draws the picture at the new size
  LayoutPicPanel();
  FormResize();
}
