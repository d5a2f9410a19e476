// TFrmMain: the chart picture ImgKavro: its clicks, zoom and scrolling, and
// its popup (copy, save as .bmp or .jpg, print).
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScrollArea>

#include "app/jpegwrite.h"
#include "app/untmain.h"
#include "app/untmain_widgets.h"
#include "app/untyixing.h"
#include "engine/kavroex.h"
#include "platform/fileutil.h"
#include "platform/prompter.h"
#include "platform/qt/qtstring.h"

namespace {

constexpr const char* kPictureFilter = "bmp格式 (*.bmp);;jpg格式 (*.jpg)";
// JPEG quality on libjpeg's 1..100 scale: at 90 the chart's thin lines and
// small characters keep sharp edges, at a fraction of the bitmap's size.
constexpr int kJpegQuality = 90;

}  // namespace

void TFrmMain::ImgKavroMouseDown(int button, int x, int y) {
  MKavroEx* engine = session_.KavroEx();
  if (button != Qt::LeftButton || !session_.PanValid() || !engine) return;
  const int p = engine->ClickPan(x, y);
  if (p == MKavroEx::kClickNone) return;
  if (p == MKavroEx::kClickYiXing) {
    const int current = session_.GongMove();
    const int choice = AskGongMove ? AskGongMove(*this, current) : TFrmYiXing::Ask(ctx_.uiFont, current, this);
    if (choice >= 0) session_.MoveGong(choice);
  }
  engine->RedrawPan();
  if (p >= 0 && p <= 8 && p != 4) {
    std::string text;
    engine->GetGongJieShi(p, text);
    MeoInfo->setPlainText(Q(text));
  }
}

void TFrmMain::ZoomPicture(int step) {
  if (!session_.PanValid() || !session_.KavroEx()) {
    prompter_.Info("请先排一个正确的盘", "提示");
    return;
  }
  if (!session_.KavroEx()->ZoomPan(step)) {
    prompter_.Plain("尺寸不合理，星图不能再缩放了！");
    return;
  }
  BtnPaiClick();  // the cast draws the picture at the new size
  LayoutPicPanel();
  FormResize();
}

void TFrmMain::FormResize() {
  // The scroll box centres the picture panel while it is smaller than the
  // box, and scrolls it when it is larger.
  if (ScrollBox1->widget()) ScrollBox1->widget()->updateGeometry();
}

void TFrmMain::MenuItem5Click() { QGuiApplication::clipboard()->setImage(ImgKavro->Plain()); }

void TFrmMain::MenuItem6Click() {
  static const char* const kExt[2] = {".bmp", ".jpg"};
  bool jpeg = false;
  const auto chosen = AskSavePath(kPictureFilter, FileKind::Picture, kExt, jpeg);
  if (!chosen) return;
  const std::string& path = *chosen;
  std::string error;
  bool ok;
  if (jpeg) {
    ok = SaveJpegFile(ImgKavro->Plain(), path, kJpegQuality, error);
  } else {
    QByteArray bmp;
    QBuffer out(&bmp);
    out.open(QIODevice::WriteOnly);
    ok = ImgKavro->Plain().save(&out, "BMP") &&
         WriteFileAtomic(path, std::string_view(bmp.constData(), static_cast<size_t>(bmp.size())), &error);
    if (!ok && error.empty()) error = "图形盘编码出错：" + path;
  }
  if (!ok) {
    prompter_.Error("文件没有保存：" + error, "错误");
    return;
  }
  prompter_.Plain("已保存！");
}

void TFrmMain::MenuItem7Click() {
  if (!AskToPrint()) return;
  QPrinter* printer = Printer();
  if (printer && printer->pageLayout().orientation() == QPageLayout::Landscape) {
    prompter_.Plain("不支持横向打印！");
    return;
  }
  const QImage& pic = ImgKavro->Image();
  QPainter painter;
  if (!printer || pic.isNull() || !painter.begin(printer)) {
    prompter_.Error("请检查打印机能否正常工作！", "打印错误");
    return;
  }
  const int pageW = printer->width(), pageH = printer->height();
  const int w = static_cast<int>(0.8 * pageW);
  const int h = static_cast<int>(static_cast<double>(w) * pic.height() / pic.width());
  const int left = static_cast<int>(0.1 * pageW);
  const int top = pageH / 30;
  painter.drawImage(QRect(left, top, w, h), pic);
  const bool ok = painter.end() && printer->printerState() != QPrinter::Error;
  if (!ok) prompter_.Error("请检查打印机能否正常工作！", "打印错误");
}
