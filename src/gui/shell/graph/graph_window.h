#pragma once
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <string>

#include "core/plot/graph_pages.h"
#include "core/plot/graph_plots.h"
#include "core/plot_view.h"
#include "core/print_setup.h"

class AppContext;
class DetachedGraph;
class PolarMapPage;
class QCheckBox;
class QLabel;
class QPrinter;
class QTabWidget;
class TGenFilter;

// The graph window (TGraph): sixteen plot pages and the polar map page of
// the current design, each plot page with a "Clone" box that detaches it
// into a small window of its own. Created once by the main window and
// deleted by it at exit; the user cannot close it.
//
// The main window drives it:
//   - AttachSettings(design) when another design becomes current (and after
//     the settings changed), Activate(design) from the design's activation;
//   - UpdateGraphs(design) then Redraw() for every graph refresh;
//   - DesignClosing(design) before a design is deleted;
//   - setReady(false) before it deletes the window.
class GraphWindow : public QMainWindow {
  Q_OBJECT

 public:
  // The model's table of pages (core/plot/graph_pages.h).
  static constexpr int kPlotPages = GP_COUNT;
  static constexpr int kMapPage = kGraphMapPage;  // the polar map, after the plots
  static constexpr int kPageCount = kGraphPageCount;
  static constexpr int kLogicalWidth = 961;
  static constexpr int kLogicalHeight = 691;
  static constexpr int kCopyWidth = 672;
  static constexpr int kCopyHeight = 469;

  // owner: the main window; it receives the update codes (UPD_GRAPHS after a
  // pen or callout edit) and owns the detached windows. The graph window
  // itself is a top-level window (parent only decides its lifetime).
  GraphWindow(AppContext& context, QWidget* owner, QWidget* parent = nullptr);
  ~GraphWindow() override;

  // The current design's grid becomes the abscissa of the frequency pages;
  // legends and callouts shown by the settings' flags. Null: no design, the
  // plots let go of everything they pointed at.
  void AttachSettings(TGenFilter* design);
  // Each plot uses the design's storage of its page's legend box, callout
  // box and callout text (the window side of the design's activation).
  void Activate(TGenFilter& design);
  // The design's graph assignment applied to the 16 plots: curves of each
  // group and ranges. Computes nothing and draws nothing.
  void UpdateGraphs(TGenFilter& design);
  void ApplyAssignment(TGenFilter& design, const GraphAssignment& assignment);
  // The same for the design last attached (nothing without one).
  void ApplyAssignment(const GraphAssignment& assignment);
  // The design is about to be deleted: when the plots point into it they
  // let go of it.
  void DesignClosing(TGenFilter& design);

  // Tab visibility by the plots' curves, then the active page and every
  // detached window drawn again. Nothing before the window is ready.
  void Redraw();

  // Set at the end of construction; every handler does nothing before it.
  // The main window clears it before deleting the window.
  bool ready() const { return ready_; }
  void setReady(bool ready) { ready_ = ready; }

  // The page index (0..16) of the active tab.
  int ActivePage() const;
  // Makes the tab of a page active (as a click on it would).
  void SetActivePage(int page);
  // Whether the tab of a page is shown.
  bool PageVisible(int page) const;
  // The captions of the shown tabs, in order.
  QStringList VisibleTabCaptions() const;

  TPlotXYBase& Plot(int page) { return plots_.plot(page); }
  PlotView& View(int page) { return *views_[page]; }
  TGenFilter* design() const { return design_; }

  // The clone boxes: checking one opens the detached window of its page at
  // once (the box notifies the window synchronously, code 10 + page).
  QCheckBox& CloneBox(int page) { return *cloneBoxes_[page]; }
  bool CloneFlag(int page) const { return cloneFlags_[page]; }
  DetachedGraph* Detached(int page) const;
  // Codes UPD_GRAPH_CLONE_FIRST + page (10..25) open or close a page's
  // detached window by its clone flag; other codes are ignored. Posted
  // UpdateEvents reach it too.
  void HandleUpdateMessage(int code);
  // A detached window closed by the user: its flag and box are cleared
  // without notifying, and the window is forgotten.
  void DetachedClosed(int page);

  // The polar map of the design, horizontal or vertical: computed under the
  // wait cursor (refused in the optimizer's fast mode), then drawn into its
  // sub-page's picture, which stays hidden while the map is not valid.
  void ComputePolarMap(bool horizontal);
  void DrawPolarMap(bool horizontal);
  PolarMapPage& MapPage() { return *mapPage_; }

  // What Copy puts on the clipboard: a 672 x 469 picture of the active
  // plot, or the active sub-page's map picture (null before it is computed).
  // A plot page that shows why it is empty gives that text.
  QImage CopyImage();
  void Copy();
  // Prints the active page onto the printer (already set up): a plot at
  // 70 %, a map at 80 % of the page, whole; a page that shows why it is
  // empty prints that text. False when there was nothing to print.
  bool PrintTo(QPrinter& printer);
  // The picture PrintTo puts on the page, and the fraction of the page it
  // takes; null when no page is shown.
  QImage PrintedPicture(double* fraction);
  // The active page's curves (or the active map) as CSV through a safe
  // save; the error text on failure, empty on success.
  std::string ExportTo(const std::string& path);

  // The readout panel's text.
  QString Readout() const;
  // Why the polar page shows no curve (its caption area), empty when it shows some.
  QString PolarNote() const;
  // Why another page shows no curve (in its plot area), empty when it shows some.
  QString EmptyNote(int page) const;
  // Either of the two above for a plot page.
  QString PageNote(int page) const;

  // Pen and callout editing from any page or detached window. The editors
  // tell the owner to redraw the graphs (UPD_GRAPHS) themselves. Until the
  // owner sets them, a legend marker opens nothing and the callout opens
  // the callout editor.
  void setPenHook(PlotView::PenHook hook);
  void setCalloutHook(PlotView::CalloutHook hook);
  const PlotView::PenHook& penHook() const { return penHook_; }
  const PlotView::CalloutHook& calloutHook() const { return calloutHook_; }

  // How Print sets up its printer (the print dialog, or a PDF file where no
  // printer is installed) and how Export chooses its file; tests replace them.
  PrintSetup printSetup = PrintSetup::Interactive();
  std::function<QString(QWidget*, const QString& startDir)> chooseExportPath;

 signals:
  // The menu items "Main form" and "Schema".
  void showMainFormRequested();
  void showSchemaRequested();

 public slots:
  void Print();   // the print set-up, then PrintTo; a failure says why
  void Export();  // the save dialog, then ExportTo (".csv" added when no extension)

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class DetachedGraph;

  void BuildPages();
  QWidget* BuildPlotSheet(int page);
  void BuildMenu();
  void BuildStatusBar();
  void TabChanged();
  void SetTabShown(int page, bool shown);
  void OpenDetached(int page);
  void CloseDetached(int page);
  void CloseAllDetached();
  void SetReadout(const QString& text);
  void ShowPolarNote();
  // The reason on each page without curves.
  void ShowEmptyNotes();
  // A plot page's picture of `size` for Copy and Print: the plot, or the
  // text of why it is empty.
  QImage PlotPicture(int page, QSize size);

  AppContext& context_;
  QPointer<QWidget> owner_;
  TGenFilter* design_ = nullptr;
  bool ready_ = false;

  GraphPlots plots_;
  std::array<PlotView*, kPlotPages> views_{};
  std::array<QCheckBox*, kPlotPages> cloneBoxes_{};
  std::array<bool, kPlotPages> cloneFlags_{};
  std::array<QPointer<DetachedGraph>, kPlotPages> detached_;

  QTabWidget* tabs_ = nullptr;
  std::array<QWidget*, kPageCount> sheets_{};  // tab pages by page index
  PolarMapPage* mapPage_ = nullptr;
  QLabel* readoutPanel_ = nullptr;
  QLabel* polarNote_ = nullptr;
  PlotView::PenHook penHook_;
  PlotView::CalloutHook calloutHook_;
};
