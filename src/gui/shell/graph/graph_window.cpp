/*
 * Builds the tabbed graph window and keeps its plots, notes and detached copies in step with a
 * design. AttachSettings and Activate bind the plots to the design, UpdateGraphs applies its
 * curves, and Redraw then decides which tabs show, sets the notes and paints the active page and
 * the detached windows. The page number is at once the tab index and the index into the arrays of
 * views, clone boxes, flags and detached windows, with the map after the plots. While ready_ is
 * false, drawing, readouts and clone codes are ignored, but binding designs and setting hooks
 * still work.
 */
#include "graph_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/document/app_context.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/update_codes.h"
#include "core/update_event.h"
#include "callout_editor.h"
#include "detached_graph.h"
#include "plot_view_sync.h"
#include "polar_map_page.h"
#include "core/plot/empty_page_text.h"
#include "core/window_placement.h"

namespace {

// Shown by the construction after its first redraw ("In-box pressure"
// follows its plot again from the next redraw on).
constexpr std::array<int, 5> kShownAfterStart = {GP_POLAR, GraphWindow::kMapPage, GP_VOLTAGE,
                                                 GP_CURRENT, GP_PRESSURE};

// Pages whose tab is shown only while their plot has a curve.
constexpr std::array<int, 4> kOptionalPages = {GP_THROAT_Z, GP_CONEEX, GP_AIRSPEED, GP_PRESSURE};

constexpr QSize kClientSize(600, 400);
constexpr QSize kMinimumSize(400, 300);
constexpr QSize kMaximumSize(1000, 800);
// The longest readout: exponent numbers on both axes, the relative cursor
// and a right-hand group.
constexpr const char* kLongestReadout = "-1.23e+004mm/s REL: -1.23e+004mm/s -1.23e+004deg";
constexpr int kSecondPanelWidth = 50;

}  // namespace

// ready_ stays false until the last line, so signals raised while the pages are being built reach
// handlers that do nothing. The pages must exist before the callout hook is set and before
// AttachSettings, because both reach into them.
GraphWindow::GraphWindow(AppContext& context, QWidget* owner, QWidget* parent)
    : QMainWindow(parent, Qt::Window), context_(context), owner_(owner) {
  setWindowTitle("Graph");
  BuildMenu();
  BuildStatusBar();
  BuildPages();
  // The callout editor tells the owner to redraw after it wrote the text
  // back; the pen dialog is wired by the owner through setPenHook.
  setCalloutHook([this](std::string& text, QPoint at) { CalloutEditor::Edit(owner_, owner_, text, at); });
  AttachSettings(nullptr);
  setMinimumSize(kMinimumSize);
  // With a menu bar 22 pixels high the window becomes 600 x 422, which leaves 600 x 400 below the
  // menu.
  setMaximumSize(kMaximumSize);
  // The client area lies below the menu and holds the status bar.
  resize(kClientSize.width(), kClientSize.height() + menuBar()->sizeHint().height());
  for (int page : kShownAfterStart) SetTabShown(page, true);
  ready_ = true;
}

// Detached windows are children of the owner, not of this window, and hold a reference to it, so
// they have to go first. Their closing calls DetachedClosed, which touches the clone boxes; these
// still exist while the destructor body runs.
GraphWindow::~GraphWindow() {
  ready_ = false;
  CloseAllDetached();
}

void GraphWindow::BuildMenu() {
  QMenuBar* bar = menuBar();
  QAction* print = bar->addAction("Print");
  print->setShortcuts(QKeySequence::Print);
  connect(print, &QAction::triggered, this, &GraphWindow::Print);
  QAction* copy = bar->addAction("Copy");
  copy->setShortcuts(QKeySequence::Copy);
  connect(copy, &QAction::triggered, this, &GraphWindow::Copy);
  QAction* exportAction = bar->addAction("Export");
  connect(exportAction, &QAction::triggered, this, &GraphWindow::Export);
  QAction* mainForm = bar->addAction("Main form");
  mainForm->setStatusTip("Bring main form to front");
  mainForm->setToolTip(mainForm->statusTip());
  connect(mainForm, &QAction::triggered, this, [this] {
    if (ready_) emit showMainFormRequested();
  });
  QAction* schema = bar->addAction("Schema");
  schema->setStatusTip("Bring schema to front");
  schema->setToolTip(schema->statusTip());
  connect(schema, &QAction::triggered, this, [this] {
    if (ready_) emit showSchemaRequested();
  });
}

void GraphWindow::BuildStatusBar() {
  readoutPanel_ = new QLabel(this);
  readoutPanel_->setObjectName("readoutPanel");
  // Wide enough for the longest readout, and any room the window has.
  readoutPanel_->setMinimumWidth(readoutPanel_->fontMetrics().horizontalAdvance(kLongestReadout) + 8);
  auto* second = new QLabel(this);
  second->setFixedWidth(kSecondPanelWidth);
  statusBar()->addWidget(readoutPanel_, 1);
  statusBar()->addWidget(second);
  statusBar()->setSizeGripEnabled(true);
}

QWidget* GraphWindow::BuildPlotSheet(int page) {
  auto* sheet = new QWidget(tabs_);
  sheet->setMouseTracking(true);
  // Lets eventFilter see the mouse moving over the sheet's margins, which clears the readout.
  sheet->installEventFilter(this);
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(2);

  if (page == GP_POLAR) {
    // The caption area says why the polar plot is empty, when it is.
    polarNote_ = new QLabel(sheet);
    polarNote_->setObjectName("polarNote");
    polarNote_->setWordWrap(true);
    polarNote_->hide();
    column->addWidget(polarNote_);
  }
  auto* view = new PlotView(sheet);
  // The view borrows the plot from plots_, and a detached window of the page borrows the same one.
  view->setPlot(&plots_.plot(page));
  PlotViewSync::Install(*view);
  connect(view, &PlotView::readoutChanged, this, [this](const QString& text) {
    if (ready_) SetReadout(text);
  });
  column->addWidget(view, 1);
  views_[page] = view;

  auto* clone = new QCheckBox("Clone", sheet);
  clone->setToolTip("Show this graph in a window of its own");
  // The box notifies at once, as a bound box does: the window handles the
  // code before the click returns.
  connect(clone, &QCheckBox::toggled, this, [this, page](bool checked) {
    // The flag is stored first because HandleUpdateMessage reads it to choose between opening and
    // closing. Page 3 sends code 13.
    cloneFlags_[page] = checked;
    HandleUpdateMessage(UPD_GRAPH_CLONE_FIRST + page);
  });
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(clone);
  column->addLayout(row);
  cloneBoxes_[page] = clone;
  return sheet;
}

void GraphWindow::BuildPages() {
  tabs_ = new QTabWidget(this);
  tabs_->setMouseTracking(true);
  tabs_->installEventFilter(this);
  tabs_->tabBar()->setMouseTracking(true);
  tabs_->tabBar()->installEventFilter(this);
  // The tabs are added in page order and none is ever removed, only hidden, so a tab's index stays
  // equal to its page number.
  for (int p = 0; p < kPlotPages; ++p) {
    sheets_[p] = BuildPlotSheet(p);
    tabs_->addTab(sheets_[p], kGraphPageTable[p].tab);
  }
  mapPage_ = new PolarMapPage(tabs_);
  mapPage_->setReadoutHook([this](const QString& text) {
    if (ready_) SetReadout(text);
  });
  sheets_[kMapPage] = mapPage_;
  tabs_->addTab(mapPage_, kGraphPageTable[kMapPage].tab);
  for (int p = 0; p < kPageCount; ++p) SetTabShown(p, kGraphPageTable[p].shownAtStart);
  tabs_->setCurrentIndex(GP_SPL);
  // Connected after the first tab is chosen, so that choice does not count as a tab change.
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { TabChanged(); });

  auto* central = new QWidget(this);
  central->setMouseTracking(true);
  central->installEventFilter(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 3);
  layout->addWidget(tabs_);
  setCentralWidget(central);
  setMouseTracking(true);
}

// Null is a valid argument: the map page is told too, and the plots drop their pointers.
void GraphWindow::AttachSettings(TGenFilter* design) {
  design_ = design;
  mapPage_->setDesign(design);
  if (!design) {
    plots_.Detach();
    return;
  }
  plots_.AttachSettings(*design);
}

void GraphWindow::Activate(TGenFilter& design) { plots_.AttachBoxes(design); }

// The design works out the assignment; the plots only apply it. Nothing is painted until Redraw.
void GraphWindow::UpdateGraphs(TGenFilter& design) { ApplyAssignment(design, design.UpdateGraphs()); }

void GraphWindow::ApplyAssignment(TGenFilter& design, const GraphAssignment& assignment) {
  plots_.Apply(design, assignment);
}

void GraphWindow::ApplyAssignment(const GraphAssignment& assignment) {
  if (design_) ApplyAssignment(*design_, assignment);
}

void GraphWindow::DesignClosing(TGenFilter& design) {
  // The plots can be bound to a design other than design_, since Activate and UpdateGraphs take
  // one without changing design_. A match on either side detaches both.
  if (design_ == &design || plots_.attached() == &design) AttachSettings(nullptr);
}

void GraphWindow::SetTabShown(int page, bool shown) {
  if (tabs_->isTabVisible(page) != shown) tabs_->setTabVisible(page, shown);
  // The tab bar's keys and wheel step over disabled tabs only, not hidden ones.
  if (tabs_->isTabEnabled(page) != shown) tabs_->setTabEnabled(page, shown);
}

bool GraphWindow::PageVisible(int page) const {
  return page >= 0 && page < kPageCount && tabs_->isTabVisible(page);
}

QStringList GraphWindow::VisibleTabCaptions() const {
  QStringList captions;
  for (int p = 0; p < kPageCount; ++p) {
    if (tabs_->isTabVisible(p)) captions << tabs_->tabText(p);
  }
  return captions;
}

int GraphWindow::ActivePage() const { return tabs_->currentIndex(); }

void GraphWindow::SetActivePage(int page) {
  if (page >= 0 && page < kPageCount) tabs_->setCurrentIndex(page);
}

void GraphWindow::Redraw() {
  if (!ready_) return;
  // Runs before the drawing, as a curve that came or went changes which tabs can be active.
  for (int page : kOptionalPages) SetTabShown(page, plots_.HasCurve(page));
  // Hidden at each redraw, whether or not its plot has curves.
  SetTabShown(GP_OFFAXIS_SURFACE, false);
  ShowPolarNote();
  ShowEmptyNotes();
  // Read only now: hiding the active tab above makes the tab widget move to another one.
  const int active = ActivePage();
  if (active == kMapPage) {
    mapPage_->DrawActive();
  } else if (active >= 0) {
    // Only the page in view is painted; the others catch up in TabChanged when they are selected.
    views_[active]->refresh();
  }
  // Detached windows are visible whichever tab is active, so each open one is repainted. Entries
  // whose window is gone are null.
  for (auto& window : detached_) {
    if (window) window->Redraw();
  }
}

void GraphWindow::TabChanged() {
  if (!ready_) return;
  const int active = ActivePage();
  if (active == kMapPage) {
    mapPage_->DrawActive();
  } else if (active >= 0) {
    views_[active]->refresh();
  }
}

DetachedGraph* GraphWindow::Detached(int page) const {
  return page >= 0 && page < kPlotPages ? detached_[page].data() : nullptr;
}

void GraphWindow::HandleUpdateMessage(int code) {
  if (!ready_) return;
  // Code 12 gives page 2 and code 9 gives -1, which is ignored, as is the map page, which has no
  // clone box.
  const int page = code - UPD_GRAPH_CLONE_FIRST;
  if (page < 0 || page >= kPlotPages) return;
  if (cloneFlags_[page]) {
    OpenDetached(page);
  } else {
    CloseDetached(page);
  }
}

void GraphWindow::OpenDetached(int page) {
  // A repeated code for a page that is already open must not create a second window.
  if (detached_[page]) return;
  auto* window = new DetachedGraph(owner_, page, *this);
  detached_[page] = window;
  // Offset from the graph window's corner so that both stay visible: a window at (100, 80) puts
  // this one at (130, 110).
  PlaceWindowAt(*window, frameGeometry().topLeft() + QPoint(30, 30));
  window->show();
  window->Redraw();
}

void GraphWindow::CloseDetached(int page) {
  // close() leads back through the window's closeEvent to DetachedClosed, which already clears the
  // entry; the local pointer keeps the call independent of that.
  if (DetachedGraph* window = detached_[page]) window->close();
  detached_[page] = nullptr;
}

void GraphWindow::CloseAllDetached() {
  for (int p = 0; p < kPlotPages; ++p) {
    if (DetachedGraph* window = detached_[p]) {
      // WA_DeleteOnClose only schedules the deletion for the event loop. The object is therefore
      // still there after close(), and the delete below takes effect before this window
      // disappears.
      window->close();
      delete window;  // the owner (or none) would keep it until exit
    }
    detached_[p] = nullptr;
  }
}

void GraphWindow::DetachedClosed(int page) {
  if (page < 0 || page >= kPlotPages) return;
  cloneFlags_[page] = false;
  detached_[page] = nullptr;
  // Without the blocker, unchecking the box would send the clone code and ask a window that is
  // already closing to close again.
  const QSignalBlocker quiet(cloneBoxes_[page]);
  cloneBoxes_[page]->setChecked(false);
}

void GraphWindow::ComputePolarMap(bool horizontal) {
  if (ready_) mapPage_->Compute(horizontal);
}

void GraphWindow::DrawPolarMap(bool horizontal) {
  if (ready_) mapPage_->Draw(horizontal);
}



void GraphWindow::ShowPolarNote() {
  QString note;
  if (design_) {
    // A polar plot with curves can still carry a note, namely when the design was not simulated.
    // Without a design the note is empty and the label is hidden.
    note = QString::fromStdString(plots_.HasCurve(GP_POLAR) ? NotSimulatedText(*design_)
                                                            : EmptyPageText(GP_POLAR, *design_));
  }
  polarNote_->setText(note);
  polarNote_->setVisible(!note.isEmpty());
}

void GraphWindow::ShowEmptyNotes() {
  // Every plot page is set on each redraw, so an outdated note disappears and a page not in view
  // has its text ready when selected.
  for (int page = 0; page < kPlotPages; ++page) {
    // The polar page says it above its plot.
    std::string note;
    if (design_ && page != GP_POLAR) {
      if (!plots_.HasCurve(page)) {
        note = EmptyPageText(page, *design_);
      } else {
        // The first reason that yields text wins: silent, then not simulated, then off scale. A
        // page with curves and none of these gets an empty note.
        note = SilentPageText(page, *design_);
        if (note.empty()) note = NotSimulatedText(*design_);
        if (note.empty()) note = OffScalePageText(page, *design_, plots_.plot(page));
      }
    }
    views_[page]->setEmptyNote(QString::fromStdString(note));
  }
}

QString GraphWindow::EmptyNote(int page) const {
  return page >= 0 && page < kPlotPages ? views_[page]->emptyNote() : QString();
}

// Asks about visibility relative to the sheet, so the note is also reported while another tab is
// in front; isVisible() would be false then.
QString GraphWindow::PolarNote() const { return polarNote_->isVisibleTo(polarNote_->parentWidget()) ? polarNote_->text() : QString(); }

void GraphWindow::SetReadout(const QString& text) { readoutPanel_->setText(text); }

QString GraphWindow::Readout() const { return readoutPanel_->text(); }

void GraphWindow::setPenHook(PlotView::PenHook hook) {
  // Open detached windows are updated here, and ones opened later copy the stored hook in their
  // constructor.
  penHook_ = std::move(hook);
  for (PlotView* view : views_) view->setPenHook(penHook_);
  for (auto& window : detached_) {
    if (window) window->view().setPenHook(penHook_);
  }
}

void GraphWindow::setCalloutHook(PlotView::CalloutHook hook) {
  calloutHook_ = std::move(hook);
  for (PlotView* view : views_) view->setCalloutHook(calloutHook_);
  for (auto& window : detached_) {
    if (window) window->view().setCalloutHook(calloutHook_);
  }
}

bool GraphWindow::event(QEvent* e) {
  if (e->type() == UpdateEvent::EventType()) {
    // Posted codes take the same path as a click on a clone box. The event counts as handled even
    // when its code is ignored.
    HandleUpdateMessage(static_cast<UpdateEvent*>(e)->code());
    return true;
  }
  return QMainWindow::event(e);
}

// Only watches: the event is passed on, so tabs and sheets still react to the mouse as usual.
bool GraphWindow::eventFilter(QObject* watched, QEvent* e) {
  // The mouse over the frame, the page control or a sheet, not over a
  // picture: the readout no longer applies.
  if (e->type() == QEvent::MouseMove && ready_) SetReadout(QString());
  return QMainWindow::eventFilter(watched, e);
}

void GraphWindow::closeEvent(QCloseEvent* e) {
  // Lives until the main window deletes it at exit.
  e->ignore();
}
