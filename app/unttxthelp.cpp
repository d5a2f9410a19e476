#include "app/unttxthelp.h"

#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/qt/fontsetup.h"
#include "platform/qt/formplace.h"
#include "platform/qt/uifont.h"

const char* const TFrmTxtHelp::kUsageText =
    "墨衡奇门遁甲 2.9 使用说明\n"
    "\n"
    "一、起局\n"
    "1. 在主窗口右边的输入栏里输入起局时间：年份（公元前用负数，比如公元前120年输入-120，"
    "没有公元0年）、月、日、时、分；选择“公历”或“农历”，农历闰月勾选“农历闰月”。"
    "点击“现在”按钮填入当前时间。\n"
    "2. 输入求测人的姓名、生年和占问事宜，选择省份和邻近城市（按“>”可以输入县、市、区名查找）。"
    "城市的经纬度用于真太阳时校正，可在“辅助工具→经纬度设置”里编辑。\n"
    "3. 选择盘式：时家奇门、日家奇门、月家奇门、年家奇门、飞宫小奇门、刻家奇门或手工定局。"
    "时家奇门可以选择拆补、置闰或茅山起局，以及转盘或飞宫；刻家奇门可以选择转盘或飞宫。"
    "手工定局要在“自选局数”里选择阴遁或阳遁的局数，“随机”按钮随机选一个局。\n"
    "4. 点击“排盘”。\n"
    "\n"
    "二、看盘\n"
    "1. “奇门文字盘”显示文字盘和说明，可以编辑；在上面按鼠标右键可以复制、导入、另存为（rtf或txt）和打印。\n"
    "2. 时家、刻家转盘另有“奇门图形盘”。点击外八宫，左下方显示该宫的解释；点击图上的按钮可以移星换斗、"
    "查看空亡和翻宫，切换卦位、长生、颜色和内外盘；点击中宫换一种图形样式。"
    "“选项→放大星盘（Ctrl+D）/缩小星盘（Ctrl+X）”改变图形大小。在图上按鼠标右键可以复制、保存（bmp或jpg）和打印。\n"
    "3. 盘上方的按钮向前或向后移动起局时间并重新排盘：时家、日家、飞宫小奇门按日和时辰，"
    "月家、年家按年和月，刻家、手工定局按时辰和刻。\n"
    "4. 左下方的十个按钮给出考试、求财、疾病、失物、阴宅、婚姻、出行、孕产、天气、行人的分析（时家、刻家转盘）；"
    "“辅助工具→分类预测”给出时家盘的断语。\n"
    "\n"
    "三、案例\n"
    "“存新”把当前的盘和下方的评语保存为案例。左边的树表列出案例；"
    "在树表上按鼠标右键可以查看、删除、移动、查找案例和改变显示样式。"
    "“文件”菜单可以备份、还原、整理、导入和导出案例数据。\n"
    "\n"
    "四、工具\n"
    "1. “奇门选择”页：输入开始和结束时间，点击“查找”，设定条件后查找符合条件的时辰；双击找到的时间显示其盘，"
    "“出行密诀”显示开始时间的出行歌诀。\n"
    "2. “择日”按钮：按设定的星、门、神、仪落宫和格局查找吉日，双击结果排盘。\n"
    "3. “辅助工具→万年历”：查看任一年月的公历、农历、节气和干支，可以直接排盘。\n"
    "4. “选项→排盘设置”设定排盘的各项算法和界面字体的大小；"
    "“命稿结尾信息”编辑文字盘末尾的文字；“编辑自定义盘”编辑自定义别名，"
    "用输入栏的“自定”按钮查看自定义盘；“命稿设置”设定文字盘的字体和背景色；“界面风格”选择皮肤。\n"
    "\n"
    "五、文件\n"
    "设置保存在程序目录的 dat 文件夹里（set.ini、kvinit.ini、dili.ini、custom.dat、EndInfo.txt），"
    "案例保存在 dat/Kavro.db，评语保存在 Kavro_f 文件夹，皮肤在 skins 文件夹。\n";

const char* const TFrmTxtHelp::kHistoryText =
    "墨衡奇门遁甲 2.9\n"
    "\n"
    "· 时家（拆补、置闰、茅山；转盘、飞宫）、日家、月家、年家、飞宫小奇门、刻家和手工定局排盘。\n"
    "· 转盘时家、刻家的图形盘：三种样式、三种配色，移星换斗、空亡、翻宫工具，放大缩小。\n"
    "· 格局、宫位判断、原文解释、分类断语和十类事情的分析。\n"
    "· 案例库：分类和列表显示、排序、模糊查找和条件查找、备份、还原、整理、导入和导出。\n"
    "· 奇门选择（按条件查找时辰）、择日、万年历、经纬度设置、自定义盘。\n"
    "· 界面字体可以放大缩小，界面风格可以更换。\n";

namespace {

QPlainTextEdit* NewPage(QTabWidget* tabs, const char* name, const char* title, const char* text) {
  auto* m = new QPlainTextEdit(tabs);
  m->setObjectName(QString::fromLatin1(name));
  m->setReadOnly(true);
  m->setPlainText(QString::fromUtf8(text));
  tabs->addTab(m, QString::fromUtf8(title));
  return m;
}

}  // namespace

TFrmTxtHelp::TFrmTxtHelp(MUiFont* uiFont, QWidget* parent) : QDialog(parent), uiFont_(uiFont) {
  setObjectName("FrmTxtHelp");
  setWindowTitle(QString::fromUtf8("软件帮助"));
  setFont(SongFont(9));
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  Memo2 = NewPage(PageControl1, "Memo2", "使用说明", kUsageText);
  Memo4 = NewPage(PageControl1, "Memo4", "升级改进历史", kHistoryText);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(2, 2, 2, 2);
  l->addWidget(PageControl1);
  resize(560, 460);
}

void TFrmTxtHelp::FormShow() {
  if (scaled_) return;
  scaled_ = true;
  if (uiFont_) uiFont_->AdjustForm(this);
  CentreOnScreen(this);
}

void TFrmTxtHelp::showEvent(QShowEvent* e) {
  if (!e->spontaneous()) FormShow();
  QDialog::showEvent(e);
}
