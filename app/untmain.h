#pragma once
// TFrmMain: the main window of 墨衡奇门遁甲. It owns the input panel, the
// chart picture and text, the case tree and the search tab; it turns what
// the user does into calls on its chart session (app/chartsession.h: the
// record, its chart, the engine, the matter guides and the interpretation)
// and on the case store, and shows what they give back.
//
// The controls are the window's own; each carries its name as its Qt
// object name, by which the tests find it. Commands that are not wired yet
// are disabled.
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/chartsession.h"
#include "app/kvinit.h"
#include "calendar/daterec.h"
#include "cases/recorddata.h"
#include "common/records.h"
#include "platform/dialogfolders.h"
#include "search/findcond.h"
#include "search/kvcond.h"

class IniFile;
class MKavroSearch;
class TResultList;
class TProgressSink;
class MRecordBase;
class MUiFont;
class TCaseTree;
class Prompter;
class QtCanvas;
class TImageView;
class TUpDown;
class TFrmWnl;
class QDialog;
class QPrinter;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QTreeWidget;
class QWidget;

// What the window is made over; everything outlives the window.
struct TMainContext {
  Prompter* prompter = nullptr;
  MUiFont* uiFont = nullptr;
  MRecordBase* recordBase = nullptr;  // opened by the window's first showing
  // The program's folder with a trailing '/': dat/ and the remark folder lie
  // in it.
  std::string appDir;
};

class TFrmMain : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr const char* kTitle = "墨衡奇门遁甲 2.9";

  explicit TFrmMain(const TMainContext& ctx, QWidget* parent = nullptr);
  ~TFrmMain() override;

  // ---- start-up and shut-down ----
  // First showing: date lists, settings, engine, case store, tree, window
  // state. Runs once, from the first show event (or when called).
  void FormShow();
  // The close questions and the write-back; false keeps the window open.
  bool FormClose();
  void FillDateCombos();
  void LoadSettings();
  // Writes the window settings; false after reporting a failed write.
  bool SaveSettings();
  // The picture's panel: the picture with its margin in the scroll box, and
  // the date toolbar and 择日 above the box, outside what scrolls.
  void LayoutPicPanel();
  // The tool strip over the scroll box's viewport (run as it resizes).
  void PlacePicStrip();
  // The client size at which every pane shows whole: the tree and remark
  // panes at their given sizes, the chart tabs as wide as the picture and
  // their tab names, the input panel as high as its fields.
  QSize LayoutSize() const;
  // The client height at which the chart column shows the picture whole,
  // with its tool strip above it and the remark editor at its given height.
  int ChartColumnHeight() const;
  // Makes the picture smaller, a 缩小星盘 step at a time down to the least
  // chart font, until the chart column fits a client area `roomHeight`
  // pixels high, and keeps the size as that command does; false when it
  // changes nothing.
  bool FitPictureToRoom(int roomHeight);
  // The window's size as it opens: at a first start (no client size kept)
  // its layout size within the screen's work area, centred; with a kept
  // size, that size grown to the layout size as far as the work area
  // allows. Needs the picture's size.
  void PlaceFirstStart();
  // The height of the lower left panel (pixels) that shows `lines` lines of
  // the reading in MeoInfo above the matter buttons, at the fonts the window
  // has now.
  int ReadingPanelHeight(int lines) const;
  bool Shown() const { return shown_; }

  // ---- input panel and cast road ----
  void BtnPaiClick();
  void ShowPan();
  void CboPanShiClick();
  void CboCustomClick();
  void SbtoCustomPanClick();
  void ShowDuan(int item);
  void BtoMatterClick(int tag);
  void LayoutMatterButtons();
  // Gives the panels the least sizes their controls need at the fonts the
  // window has now: the lower left panel and the tree column hold the
  // matter buttons' labels whole and the reading box at its designed
  // height; the input panel is as wide as its fields need; the chart column
  // is never narrower than FitChartColumn makes it.
  void FitPanelsToFont();
  // The chart column's least width at the fonts and style it has now: both
  // tool strips with every button whole, and every tab name. The splitters
  // never squeeze it below that.
  void FitChartColumn();
  void UpDyearClick();
  void SbtoNowClick();
  void cbodiZClick();
  void SbtoNow1Click();
  // The number of cases the tree shows, on the tree menu's 案例总数.
  void SetCaseCount(int n);
  // 经纬度设置: the place editor, modal.
  void mnuT_diliClick();
  // Shows the session's chart text in RedtKavro.
  void ShowChartText();
  // Casts the session's record at the chart text's font and shows the text
  // and the picture (the session's PanValid then true); false, with the
  // error shown, when it does not cast. textLater: the chart text is shown
  // from the event loop (ShowPendingChartText), once for however many casts
  // come before it.
  bool CastCurRecord(bool textLater = false);
  // Shows the chart text a cast left for later; nothing when none did.
  void ShowPendingChartText();
  // A cast's chart text waits to be shown.
  bool ChartTextPending() const { return chartTextPending_; }

  // ---- picture clicks (app/untmain_picture.cpp) ----
  // A mouse press on ImgKavro (button: a Qt::MouseButton value; x, y in
  // image pixels; ImgKavro's OnMouseDown hands every press here): the
  // engine's hit test; the 斗转星移 button asks for the turn; every hit
  // redraws the picture; an outer palace puts its explanation in MeoInfo.
  void ImgKavroMouseDown(int button, int x, int y);
  // Asks for the palace-shift choice starting at the given one: the choice,
  // or -1 when cancelled. Unset: the 移星换斗 dialog TFrmYiXing, modal.
  int (*AskGongMove)(TFrmMain& window, int current) = nullptr;
  // The picture zoom of 放大星盘 (+1) and 缩小星盘 (-1): a new chart font
  // size within 9..25, saved, and the chart cast again at it; outside that
  // range, or without a chart, only a message.
  void ZoomPicture(int step);
  // ---- end of picture clicks ----

  // ---- chart text, options, tools, search tab, time stepping, picture and
  // remark commands (app/untmain_commands.cpp wires them; app/untmain_editors.cpp,
  // untmain_toolsmenu.cpp, untmain_searchtab.cpp, untmain_timestep.cpp) ----
  // Connects the commands below to their menus, popups and buttons (run by
  // the constructor).
  void ConnectCommands();

  // Popup of the chart text RedtKavro.
  void ppyundoClick();
  void RpycopyClick();
  void RpypasteClick();
  void RpycutClick();
  void RpydelClick();
  void RpyselallClick();
  void RdtsetFClick();   // font of the selection
  void RdyimportClick();  // 导入文本文件
  void RdysaveClick();    // 另存为: .rtf or .txt
  void RpyprtClick();     // 打印

  // 选项: the chart dialogs, the chart text's look, the skins, the zoom.
  void OmnusetcanClick();
  void OmenuEndInfoClick();
  void OmenuSetCusClick();
  void OsetmoClick();
  void OmnusetfontClick();
  void OmnusetcolorClick();
  // Lists skins/*.skn in the menu, then "系统默认"; run once at start.
  void BuildSkinMenu(QMenu* menu);
  void SkinItemClick(QAction* item);
  void N22Click() { ZoomPicture(+1); }  // 放大星盘 (Ctrl+D)
  void N23Click() { ZoomPicture(-1); }  // 缩小星盘 (Ctrl+X)

  // 辅助工具 and 帮助.
  void mnuT_wnlClick();
  void N8Click();  // 相关知识
  void mnuH_helpClick();
  // 择日 on both chart tabs: the good-day dialog; a picked moment is cast.
  void Button1Click();
  // A Gregorian moment with a shown year (BC negative) into the input panel,
  // then a cast.
  void PaiDate(const TDateRec& shown);

  // The search tab.
  void Page1Change(int index);
  void BtoSearchClick();
  void BtoSearchCanClick();
  void LstSelTimeDblClick();
  void BtoChuXingClick();
  // A chart search runs (the window takes no other command meanwhile).
  bool Searching() const;
  // The moment of a date row of the search tab (row 1 start, 2 end).
  TDateRec SearchRowDate(int row) const;

  // Time stepping and the input panel's shortcuts.
  void TbtoOne1Click(QToolButton* sender) { StepTime(1, sender); }
  void TbtoOne2Click(QToolButton* sender) { StepTime(2, sender); }
  void TbtoTwo1Click(QToolButton* sender) { StepTime(3, sender); }
  void TbtoTwo2Click(QToolButton* sender) { StepTime(4, sender); }
  // Button 1..4 of a date toolbar: back or forth from the chart as cast.
  // The chart text of a step is shown from the event loop: steps that come
  // in while one is being shown (a held key or button) each cast at once
  // and are shown together, as the latest moment.
  void StepTime(int button, QToolButton* sender);
  void BtoCustomClick();   // 随机起局
  void SpeedButton2Click();  // the city search

  // The picture's popup and the remark editor's popup.
  void FormResize();
  void MenuItem5Click();  // copy the picture
  void MenuItem6Click();  // save the picture as .bmp or .jpg
  void MenuItem7Click();  // print the picture
  void MenuItem21Click();  // remark popup: 撤销
  void MenuItem3Click();  // remark popup: 复制
  void MenuItem4Click();  // remark popup: 粘帖
  void MenuItem25Click();  // remark popup: 剪切
  void MenuItem26Click();  // remark popup: 删除
  void MenuItem27Click();  // remark popup: 全选
  void MenuItem29Click();  // remark popup: 设置选中文本
  void MenuItem32Click();  // remark popup: 另存为
  void MenuItem33Click();  // remark popup: 打印

  // Writes an editor's text to path: rich text for asText false, GBK plain
  // text otherwise. False with the reason.
  static bool SaveEditorFile(const QTextEdit* edit, const std::string& path, bool asText,
                             std::string& error);
  // Reads a rich-text or plain-text file (GBK, or UTF-8 when it is valid
  // UTF-8) into an editor, replacing its content; the editor is untouched
  // when the file cannot be read (error kImportFailed) or is too tall for
  // the editor to lay out (error says so).
  static bool LoadEditorFile(QTextEdit* edit, const std::string& path, std::string& error);
  static constexpr char kImportFailed[] = "导入文件出错,请重试一次";

  // Hooks the tests replace. ExecDialog runs a modal dialog (unset: exec);
  // GetPrinter gives the printer the print dialog set up (unset: the Qt
  // prompter's); OpenDocument hands a file to the desktop (unset:
  // QDesktopServices).
  std::function<int(QDialog&)> ExecDialog;
  std::function<QPrinter*()> GetPrinter;
  std::function<bool(const std::string&)> OpenDocument;

  // The perpetual calendar while it is open.
  QPointer<TFrmWnl> FrmWnl;

 private:
  int RunDialog(QDialog& dlg);
  QPrinter* Printer();
  // Asks whether to print, then for the printer: false when either is declined.
  bool AskToPrint();
  // The editor commands shared by the chart text and the remark editor.
  void EditorFont(QTextEdit* edit);
  void SaveEditor(QTextEdit* edit);
  void PrintEditor(QTextEdit* edit);
  // The save dialog of the save commands, for a kind of file and a filter
  // of two entries whose extensions are ext[0] and ext[1]: the chosen name
  // with the chosen entry's extension always added (second: the second
  // entry was chosen). A file of that name is replaced only when the user
  // says so (No by default); nothing when cancelled or kept.
  std::optional<std::string> AskSavePath(const char* filter, FileKind kind, const char* const ext[2], bool& second);
  // The text viewer TFrmShowText, modal, owned by owner (null: this window).
  void ShowText(const std::string& text, QWidget* owner = nullptr);
  // While a search runs only its 取消 is open; the menus, the input panel,
  // the tree and the other tabs wait.
  void SetSearchBusy(bool busy);
  void ApplySkin();
  void CheckSkinItem(QAction* item);
  std::vector<QPointer<QAction>> busyActions_;
  QPointer<QAction> skinChecked_;
  bool skinApplied_ = false;

 public:
  // ---- end of chart text, options, tools, search tab, time stepping ----

  // The chart the window works on: the record, its chart and the stored
  // case it is, with the engine objects.
  TChartSession& Session() { return session_; }
  const TChartSession& Session() const { return session_; }

  // ---- members the other windows and tests read ----
  int StepMode = 2;
  int TreeShowStyle = 1;
  int TreeSort = 0;
  std::string SurnameOrder;
  bool StopLoading = false;
  int PendingWindowState = 0;
  int CaseCount = 0;
  std::vector<float> CityLon;  // degrees east, by row of cbodiC
  std::vector<float> CityLat;  // degrees north
  // The settings as read at start (and as written at close).
  TKvInit KvInit;
  // Where each kind of file dialog starts: the folder last used for it,
  // kept in dat/dialogfolders.txt across runs.
  DialogFolders FileFolders;

  // ---- logic objects ----
  std::unique_ptr<TCaseTree> CaseTree;  // fills Tree from the case store
  std::unique_ptr<MKavroSearch> KavroSearch;  // the search tab's chart search
  // The chart-search condition, kept while the program runs.
  TKvCond PanSearchCond{};
  // The good-day condition: seeded at start, its method and place follow
  // every cast.
  TFindDayCond FindDayCond{};
  std::vector<std::string> FindDayList;  // good-day results

  // A menu item or popup item by its name (nullptr when there is none).
  QAction* Action(const char* name) const;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  // The building of the form (app/untmain_build.cpp).
  void BuildForm();
  void BuildMenus();
  QWidget* BuildInputPanel();
  QWidget* BuildPicTab();
  QWidget* BuildTextTab();
  QWidget* BuildSearchTab();
  void BuildPopups();
  void ApplyWindowSettings();
  // Opens the case store and fills the tree with the newest cases.
  void OpenCaseStore();
  void ApplyPanelSizes();
  // Lays the splitters out from the given panel sizes at the window's size.
  void PlacePanels(QSplitter* s);
  // A splitter bar the user dragged: its panels' sizes become the given ones.
  void PanelDragged(QSplitter* s);
  void ReadWindowSettings();
  // Steps 2 to 7 of a cast: checks the input panel and fills the session's
  // record; false after the refusal's message.
  bool ReadInputPanel(bool manualRequired);
  bool CheckYearField(QLineEdit* edit, const char* firstLine, int& value);
  // Writes a moment into the input panel (Gregorian, astronomical year).
  void PutMoment(int year, int month, int day, int hour, int minute);

  // ---- controls ----
  QWidget* PanMain = nullptr;
  // Tree column | left panel (the chart tabs over the remark editor) | input
  // panel.
  QSplitter* SplitMain = nullptr;
  QSplitter* SplitTree = nullptr;    // tree over the lower left panel
  QSplitter* SplitCentre = nullptr;  // chart tabs over the remark editor
  QWidget* PanTreeCol = nullptr;
  QWidget* PanLeft = nullptr;
  QScrollArea* ScrInput = nullptr;  // holds PanInput
  QTreeWidget* Tree = nullptr;
  QWidget* PanSel = nullptr;  // lower left panel: MeoInfo and the matter buttons
  QPlainTextEdit* MeoInfo = nullptr;
  QWidget* PanMatter = nullptr;
  QPushButton* BtoMatter[10] = {};
  QTabWidget* Page1 = nullptr;
  QWidget* TabPic = nullptr;
  QWidget* TabText = nullptr;
  QWidget* TabSearch = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
  QWidget* PanPicPan = nullptr;
  QWidget* PanFast = nullptr;
  QWidget* ToolBar1 = nullptr;  // date toolbar of the picture tab
  QWidget* ToolBar2 = nullptr;  // date toolbar of the text tab
  QToolButton* TbtoOne1 = nullptr;
  QToolButton* TbtoOne2 = nullptr;
  QToolButton* TbtoTwo1 = nullptr;
  QToolButton* TbtoTwo2 = nullptr;
  QToolButton* TbtoOne1_T = nullptr;
  QToolButton* TbtoOne2_T = nullptr;
  QToolButton* TbtoTwo1_T = nullptr;
  QToolButton* TbtoTwo2_T = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  TImageView* ImgKavro = nullptr;
  QTextEdit* RedtKavro = nullptr;
  QTextEdit* RedtPingYu = nullptr;
  // Search tab.
  QWidget* PanProcess = nullptr;
  QProgressBar* ProBar1 = nullptr;
  QPushButton* BtoSearchCan = nullptr;
  QListWidget* LstSelTime = nullptr;
  QPlainTextEdit* MeoSelText = nullptr;
  QWidget* PanSearchIn = nullptr;
  QToolButton* SbtoNow1 = nullptr;
  QComboBox* CboY1 = nullptr;
  QComboBox* CboM1 = nullptr;
  QComboBox* CboD1 = nullptr;
  QComboBox* CboH1 = nullptr;
  QComboBox* CboMin1 = nullptr;
  QComboBox* CboY2 = nullptr;
  QComboBox* CboM2 = nullptr;
  QComboBox* CboD2 = nullptr;
  QComboBox* CboH2 = nullptr;
  QComboBox* CboMin2 = nullptr;
  QPushButton* BtoSearch = nullptr;
  QPushButton* BtoChuXing = nullptr;
  // Input panel.
  QWidget* PanInput = nullptr;
  QPushButton* BtoNew = nullptr;
  QToolButton* SbtoNow = nullptr;
  QLineEdit* EdtYear = nullptr;
  TUpDown* UpDyear = nullptr;
  QComboBox* cbom = nullptr;
  QComboBox* cbod = nullptr;
  QComboBox* cbos = nullptr;
  QComboBox* cbomin = nullptr;
  QRadioButton* Rdogl = nullptr;
  QRadioButton* Rdonl = nullptr;
  QCheckBox* Chkrun = nullptr;
  QLineEdit* EdtName = nullptr;
  QLineEdit* LedtShengNian = nullptr;
  QLineEdit* LedtEvent = nullptr;
  QComboBox* cbodiZ = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QComboBox* cbodiC = nullptr;
  QComboBox* CboPanShi = nullptr;
  QComboBox* CboZhuanFei = nullptr;
  QComboBox* CboPanJu = nullptr;
  QToolButton* SbtoCustomPan = nullptr;
  QToolButton* SbtoSave = nullptr;
  QPushButton* BtnPai = nullptr;
  QLabel* LblCustom = nullptr;
  QComboBox* CboCustom = nullptr;
  QToolButton* BtoCustom = nullptr;
  // Popup menus (PopMenuEdit: chart text; PopPingYu: remark editor;
  // PopImgKavro: picture; PopShiLi: case tree).
  QMenu* PopMenuEdit = nullptr;
  QMenu* PopPingYu = nullptr;
  QMenu* PopImgKavro = nullptr;
  QMenu* PopShiLi = nullptr;
  QMenu* pMenuShowStyle = nullptr;
  QMenu* pop_ming_move = nullptr;
  QMenu* Opt_Skin = nullptr;

  TMainContext ctx_;
  Prompter& prompter_;
  bool chartTextPending_ = false;           // the session's chart text waits to be shown
  QMetaObject::Connection chartTextWatch_;  // gives the wait up when the pane is written to meanwhile
  std::unique_ptr<QtCanvas> PicCanvas;      // paints the engine's picture into ImgKavro
  TChartSession session_;
  std::unique_ptr<IniFile> KvIni;
  std::unique_ptr<TResultList> searchList_;       // LstSelTime for the search
  std::unique_ptr<TProgressSink> searchProgress_;  // ProBar1 for the search
  bool shown_ = false;
  bool panelsGiven_ = false;  // the settings' panel sizes are in KvInit
  double toolShare_ = 0;  // ToolBar1's share of PanFast's width; 0 before the first layout
  // A first start fits the picture once more when the window system has
  // framed the window and the frame's size is known.
  bool fitWhenFramed_ = false;
  void FitPictureWhenFramed();
  QString skinSheet_;  // the chosen skin's style sheet, "" for none
  bool closing_ = false;
  QAction* newAction(QMenu* menu, const char* name, const char* text);

  // ---- Case commands (app/untmain_cases.cpp, app/untmain_datamenu.cpp) ----
 public:
  // The state of the case commands (app/untmain_cases.h): the case loader, the
  // hooks tests replace, the search criteria; owned by the window.
  struct TCaseState;
  TCaseState& CaseState() { return *caseState_; }

  // Wires the case commands to the menus, the tree popup, the tree and the
  // input panel's save and new buttons. Runs once; the window's first
  // showing runs it when nothing did before.
  void ConnectCaseCommands();
  // While the tree is busy (a fill or the case loader works) shows
  // "请等待案例加载完毕！" and answers true.
  bool RefuseWhileBusy();

  // The case store is open, or opens now (it could not be opened before:
  // another program held it); then the tree shows the newest cases. False
  // after saying why it still cannot be opened.
  bool ReopenCaseStore();
  // RefuseWhileBusy, and a store that still cannot be opened: true when
  // the command is not to run.
  bool RefuseStoreCommand();
  // The check of every page of the store, on a worker, once after each
  // opening; its verdict is taken on this thread when it arrives (outside a
  // tree fill), or first by a command that writes.
  void TakeStoreCheck();
  bool StoreCheckTaken() const;
  // A command that would write into the store or show its cases: true,
  // after saying why with failText, when the store's file is damaged.
  // waitForCheck: the check's verdict is waited for first (a write).
  bool RefuseDamagedStore(const char* failText, bool waitForCheck);
  // The store's file was found damaged: the tree says so in place of the
  // cases (never fewer cases as if they were all); a loader stops.
  void ShowStoreDamage();

  // Saving, opening, deleting and moving cases. SaveCase: Saved when the
  // case and its remark were stored, Declined when the user answered No or
  // cancelled, Failed when the save could not be made (the message said
  // why, with failNote after it when given); the edit stays in the window
  // unless it was saved.
  enum class TSaveResult { Saved, Declined, Failed };
  TSaveResult SaveCase(const char* failNote = nullptr);
  void mnuF_saveClick() { SaveCase(); }
  void SbtoSaveClick() { SaveCase(); }
  void BtoNewClick();
  void pop_ming_paiClick();
  void pop_ming_deleteClick();
  // A mouse press on the tree (button: a Qt::MouseButton value): the right
  // button fills 移动到 with the other classes of the class view.
  void TreeMouseDown(int button);
  void MoveToClassClick(QAction* item);
  // The remark editor as plain text, without apostrophes.
  std::string GetRemarkText() const;
  int GetSelectedCaseId() const;
  // "存旧" in blue for a stored case, "存新" in black.
  void SetSaveButton(bool stored);

  // Views, refresh, the searches and the class editor.
  void ShowStyleClick(QAction* item);
  void pop_node_kaiClick();
  void N24Click();  // 编辑类别
  void pop_s_fullClick();
  void N31Click();  // 模糊查找
  void pop_searchClick();
  // Maximal runs of bytes other than the ASCII blank.
  static void SplitKeywords(const std::string& text, std::vector<std::string>& list);
  void ShowFoundCases(std::vector<int>& ids);
  class QTreeWidgetItem* MergeShownCases(std::vector<int> shown, const std::vector<int>& found, int id);
  // False, after saying why, when the cases could not be read: the tree
  // keeps what it showed.
  bool LoadTree(const std::vector<int>& ids);
  void GetShownCaseIds(std::vector<int>& ids) const;

  // The first step of closing while the case loader works: asks, stops it
  // on Yes; false keeps the window open.
  bool CaseLoaderCloseQuery();
  void StopCaseLoader();
  // The case store waits for another program (waiting true, again and
  // again) or has stopped waiting (false): the busy cursor, and the window
  // repaints meanwhile; nothing the user does runs until the wait ends.
  void StoreWaits(bool waiting);

  // The data menu.
  void N1Click();  // 还原案例数据
  void N2Click();  // 备份案例数据
  void N7Click();  // 删除案例数据
  void N32Click();  // 整理数据
  void db1Click();  // 导入导出 > 添加db文件
  void db2Click();  // 导入导出 > 导出db文件

 private:
  static TCaseState* MakeCaseState(TFrmMain* window);
  static void FreeCaseState(TCaseState* state);
  static struct TCaseSearchCond& CaseSearchCondOf(TCaseState& state);
  void FillInputPanel(const TRecordData& rec);
  // Writes the remark editor's document as the remark file at path; false
  // with the message to show in error.
  bool SaveRemarkTo(const std::string& path, std::string& error);
  void RefreshCurrentCase();
  void EndAfterStoreCommand();
  void StartStoreCheck();
  int ExecCaseDialog(class QDialog& dlg);
  std::unique_ptr<TCaseState, void (*)(TCaseState*)> caseState_{MakeCaseState(this), &FreeCaseState};

 public:
  // The case-search criteria, kept for the whole run.
  struct TCaseSearchCond& CaseSearchCond = CaseSearchCondOf(*caseState_);
  // ---- end of case commands ----
};
