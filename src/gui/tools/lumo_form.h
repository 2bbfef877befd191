#pragma once
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "tools/merge/lumo_tool.h"

class AppContext;
class BaffleSketchWidget;
class PlotView;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class TEditNum;

// The "Lumo tool" window: the near-field calculator and the far-field/
// near-field merger on two pages over one plot of the page's result.
// Measurement files come by the Add buttons or by drops on a list; the
// plot's menu copies the graph (and makes the result the source of every
// paste) or saves the result. Made once, closing only hides it.
class TLumoForm : public QWidget {
  Q_OBJECT
 public:
  // Dialog seams: the open and save dialogs (empty: cancelled) and the
  // nickname box (nothing: cancelled).
  using AskPath = std::function<QString()>;
  using AskNickname = std::function<std::optional<QString>()>;

  TLumoForm(QWidget* owner, AppContext& context);
  ~TLumoForm() override;

  LumoTool& model() { return *tool_; }

  // --- controls, named as the table names them ----------------------------
  QTabWidget* PageCntrl;
  PlotView* Image;
  QStatusBar* statusBar;
  QLabel* statusReadout;
  TEditNum *fLow, *fHigh, *range;
  QCheckBox *showResOnly, *hidePhase;
  // calculator page
  QListWidget* fileList;
  QPushButton *addFileBtn, *removeFileBtn;
  TEditNum *addGain, *addDelayus, *addDelaycm, *addRadius, *addRefRadius;
  QCheckBox* addInvert;
  QGroupBox* modelGroup;
  QRadioButton *mergeNoStepBtn, *mergeBaffleStepBtn, *mergeBaffleDiffractionBtn;
  QCheckBox* mergeSideMount;
  QGroupBox* mergeBaffleGroup;
  TEditNum* mergeStep;
  TEditNum *mergeBaffleHeight, *mergeBaffleWidth, *mergeBaffleDepth;
  TEditNum *mergex, *mergey, *mergez;
  BaffleSketchWidget* mergeBaffleImage;
  // merger page
  QListWidget *mergeListLower, *mergeListUpper;
  QPushButton *mergeLowerAddFileBtn, *mergeLowerRemoveFileBtn;
  QPushButton *mergeUpperAddFileBtn, *mergeUpperRemoveFileBtn;
  TEditNum *mergeGainLower, *mergeDelayLower, *mergeFreq;
  // menus
  QMenu* plotMenu;
  QAction *popupCopy, *popupSave;

  AskPath askOpenFile;
  AskPath askSaveFile;
  AskNickname askNickname;

  // --- the window's operations -------------------------------------------
  void OnParamChanged(int code);
  void BindItemControls(bool resetButtons);
  void Recompute();
  void DrawBaffleSketch();
  // Adds the files to the list under the point (window coordinates) on the
  // current page; nothing when the point lies on no list.
  void DropFiles(const QPoint& at, const QStringList& paths);

  // Handlers (also what the menus and buttons call).
  void PageCntrlChange(int page);
  void AddFileTo(QListWidget* list, const QString& path);
  void AddFileClick(QListWidget* list);
  void RemoveFileClick(QListWidget* list);
  void PasteInto(QListWidget* list);
  void fileListClick(int row);
  void mergeListClick(QListWidget* list, int row);
  void addInvertClick();
  void baffleModelClick(int model);
  void mergeSideMountClick();
  void showResOnlyClick();
  void hidePhaseClick();
  void PopupCopyClick();
  void PopupSaveClick();
  bool SaveResultTo(const QString& path);

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildCommonControls();
  void BuildCalculatorPage(QWidget* page);
  void BuildMergerPage(QWidget* page);
  void BuildMenus();
  TEditNum* Edit(QWidget* parent, const char* name, const QString& caption, int x, int y,
                 int labelWidth);
  void FillList(QListWidget* list);
  int ListNumber(QListWidget* list) const;
  void BindCalculatorItem(bool resetButtons);
  void BindMergerItem();
  void ColourPositions();
  void ShowReadout(const QString& text);

  std::unique_ptr<LumoTool> tool_;
  AppContext& context_;
  bool filling_ = false;  // lists are being refilled: their signals are ours
};
