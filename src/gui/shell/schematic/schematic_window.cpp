/*
 * Builds the schematic editor window and serves as the surface its controller draws on. Mouse
 * events, shortcuts, tool buttons and page choices go to the controller, which calls back to
 * paint, to set the controls and to present the result. Drawing goes into two images of canvas
 * size, a cache and the screen image shown by the canvas widget. Their painters open on first use
 * and must be closed before the image is read. Designs are remembered only as bare pointers for
 * comparison, which ForgetDesign clears. A timer picks up scrolling and redraws left pending.
 */
#include "schematic_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/document/app_context.h"
#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/symbols.h"
#include "core/update_event.h"
#include "core/window_placement.h"
#include "driver_set_bar_widget.h"
#include "schematic_canvas_widget.h"
#include "schematic_menu_presenter.h"
#include "schematic_tools.h"
#include "dsp/passive_hplp_wizard.h"
#include "shell/schematic_grid.h"
#include "shell/store_areas.h"

namespace {

// Must be a multiple of the grid unit, or the dots would be unevenly spaced where two tiles meet:
// with a unit of 6, a tile holds 50 dots a side.
constexpr int kTile = 300;

// The right and bottom of a CanvasRect lie just outside it, while QRect takes its corners as
// inside: left 0 and right 300 become columns 0 to 299, a width of 300.
QRect ToQRect(const CanvasRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

// The store and recall buttons show the area's name whole; a long name
// given by the user is shortened to twice the room of "Unused 8" and shows
// whole in the hint.
void ShowAreaName(QPushButton& button, const QString& name) {
  QFont bold = button.font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const QString shown = metrics.elidedText(name, Qt::ElideRight, 2 * metrics.horizontalAdvance("Unused 8"));
  button.setText(shown);
  // An empty hint clears the one left by an earlier, longer name.
  button.setToolTip(shown == name ? QString() : name);
  button.setMinimumWidth(metrics.horizontalAdvance(shown) + metrics.height());
}

// The simulate tab's row: the print, copy and driver-set tools and the
// store areas side by side where the window is wide enough, the store areas
// under the tools where it is not, so that no caption is squeezed.
class StoreRowWrapper : public QObject {
 public:
  StoreRowWrapper(QWidget& page, QBoxLayout& row, QWidget& tools, QWidget& areas)
      : QObject(&page), page_(page), row_(row), tools_(tools), areas_(areas) {
    page.installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    // A resize changes the room there is; a layout request comes when a child's size hint changes,
    // for example after an area is renamed to something longer.
    if (event->type() != QEvent::Resize && event->type() != QEvent::LayoutRequest) return false;
    const QMargins m = row_.contentsMargins();
    const int side = m.left() + m.right();
    // The narrow arrangement is as narrow as the wider of the two.
    page_.setMinimumWidth(std::max(tools_.minimumSizeHint().width(), areas_.minimumSizeHint().width()) + side);
    // The switch uses preferred sizes, the minimum width above the smallest ones. With tools 300,
    // spacing 6, areas 500 and margins 4, the row needs 810: a page 810 wide keeps them side by
    // side, one of 809 stacks them.
    const int wide = tools_.sizeHint().width() + row_.spacing() + areas_.sizeHint().width() + side;
    const auto direction = page_.width() >= wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (row_.direction() != direction) row_.setDirection(direction);
    return false;
  }

 private:
  QWidget& page_;
  QBoxLayout& row_;
  QWidget& tools_;
  QWidget& areas_;
};

QPushButton* AreaButton(const QString& text, const QColor& color, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  QFont f = b->font();
  f.setBold(true);
  b->setFont(f);
  // The colour only while the button can be pressed: disabled (an unused
  // area, or while the optimizer runs) it greys as any button does, which
  // a style sheet's colour would override.
  QPalette pal = b->palette();
  pal.setColor(QPalette::Active, QPalette::ButtonText, color);
  pal.setColor(QPalette::Inactive, QPalette::ButtonText, color);
  b->setPalette(pal);
  return b;
}

// A right press on an enabled R button deletes its area.
class RecallButtonFilter : public QObject {
 public:
  RecallButtonFilter(int area, std::function<void(int)> remove, QObject* parent)
      : QObject(parent), area_(area), remove_(std::move(remove)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
      auto* button = static_cast<QWidget*>(watched);
      if (button->isEnabled() && remove_) remove_(area_);
      // The press is consumed even when the button is disabled and nothing is deleted, so it goes
      // no further to the button or its parents.
      return true;
    }
    return false;
  }

 private:
  int area_;
  std::function<void(int)> remove_;
};

}  // namespace

TSchematic::Painting::Painting(QImage& image)
    : painter(std::make_unique<QPainter>(&image)), canvas(std::make_unique<QPainterCanvas>(*painter)) {
  canvas->setSymbolPainter(PaintSchematicSymbol);
  canvas->setBackgroundOpaque(false);
}

TSchematic::Painting::~Painting() {
  // The canvas draws through the painter, so it goes before the painter is ended.
  canvas.reset();
  painter->end();
}

TSchematic::TSchematic(const SchematicEditorParts& parts)
    : QWidget(parts.mainWindow, Qt::Window),
      parts_(parts),
      controller_(*parts.host, *parts.context),
      screen_(schematic_grid::kCanvasWidth, schematic_grid::kCanvasHeight, QImage::Format_RGB32),
      cache_(schematic_grid::kCanvasWidth, schematic_grid::kCanvasHeight, QImage::Format_RGB32) {
  setObjectName("schematic");
  setWindowTitle("Schema");
  setMinimumSize(160, 200);
  setMaximumSize(1936, 1200);
  // A new QImage has undefined content, and the canvas may paint it before the controller has
  // drawn anything.
  screen_.fill(Qt::white);
  cache_.fill(Qt::white);
  BuildGridTile();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);

  modeTabs_ = new QTabWidget(this);
  modeTabs_->setObjectName("PageControl");
  modeTabs_->addTab(BuildEditTab(), "Edit");
  modeTabs_->addTab(BuildSimulateTab(), "Simulate");
  modeTabs_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Connected only after both tabs are in: adding the first one changes the current index, which
  // would otherwise reach the controller as a change of mode while the window is half built.
  connect(modeTabs_, &QTabWidget::currentChanged, this, &TSchematic::OnModeTabChanged);

  auto* row = new QHBoxLayout;
  row->addWidget(modeTabs_, 1);
  auto* side = new QVBoxLayout;
  pageList_ = new QComboBox(this);
  pageList_->setObjectName("pageList");
  pageList_->setToolTip("Set schematic page");
  for (int i = 1; i <= SchematicController::kPages; ++i) pageList_->addItem(QString::number(i));
  // Only the user's choice changes the page.
  connect(pageList_, &QComboBox::activated, this, [this](int index) {
    parts_.context->closeActiveComponentDialog();
    controller_.ChangePage(index);
  });
  auto* showMain = new QPushButton("Main form", this);
  showMain->setObjectName("showMainForm");
  showMain->setToolTip("Bring main form to front");
  connect(showMain, &QPushButton::clicked, this, [this] { parts_.host->showMainWindow(); });
  auto* showGraph = new QPushButton("Graph", this);
  showGraph->setObjectName("showGraph");
  showGraph->setToolTip("Bring graph to front");
  connect(showGraph, &QPushButton::clicked, this, [this] { parts_.host->showGraphWindow(); });
  side->addWidget(pageList_);
  side->addWidget(showMain);
  side->addWidget(showGraph);
  side->addStretch();
  row->addLayout(side);
  layout->addLayout(row);

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("ScrollBox");
  scroll_->setBackgroundRole(QPalette::Base);
  canvas_ = new SchematicCanvasWidget(screen_, scroll_);
  scroll_->setWidget(canvas_);
  scroll_->horizontalScrollBar()->setSingleStep(schematic_grid::kUnit);
  scroll_->verticalScrollBar()->setSingleStep(schematic_grid::kUnit);
  layout->addWidget(scroll_, 1);
  // Only the visible part is drawn: a larger view needs its new area drawn.
  scroll_->viewport()->installEventFilter(this);
  // Press and release report the button that changed. A move has no such button, so it reports
  // whether the left one is held.
  canvas_->setMouseHandler([this](SchematicCanvasWidget::Event kind, Qt::MouseButton button,
                                  Qt::MouseButtons held, bool shift, QPoint at) {
    using B = SchematicController::Button;
    const B b = button == Qt::LeftButton ? B::Left : button == Qt::RightButton ? B::Right : B::Other;
    switch (kind) {
      case SchematicCanvasWidget::Event::Press: controller_.Press(b, shift, at.x(), at.y()); break;
      case SchematicCanvasWidget::Event::Move:
        controller_.Move(held.testFlag(Qt::LeftButton), at.x(), at.y());
        break;
      case SchematicCanvasWidget::Event::Release: controller_.Release(b, shift, at.x(), at.y()); break;
    }
  });

  auto* bar = new QStatusBar(this);
  bar->setSizeGripEnabled(false);
  status_ = new QLabel(this);
  status_->setObjectName("statusPanel");
  status_->setMinimumWidth(50);
  bar->addWidget(status_);
  layout->addWidget(bar);

  // A presenter passed in is used but not owned; without one, the window makes and keeps its own
  // over the canvas.
  if (parts_.menus) {
    controller_.setMenuPresenter(parts_.menus);
  } else {
    ownMenus_ = std::make_unique<QMenuPresenter>(canvas_);
    controller_.setMenuPresenter(ownMenus_.get());
  }
  // Comes after all the widgets are made, because the surface methods the controller may call use
  // the scroll area, the canvas, the status label and the page list.
  controller_.setSurface(this);
  AddStandardKeys();

  timer_ = new QTimer(this);
  timer_->setInterval(40);
  connect(timer_, &QTimer::timeout, this, &TSchematic::OnTimer);
  timer_->start();
  // The wanted size has to be set before the window is fitted to the screen, since a later resize
  // would undo the fit.
  resize(1000, 700);
  // On a small screen (1280 x 800) it is made as small as the screen: its
  // status bar and scroll bars stay reachable.
  KeepWindowOnScreen(*this, /*followGrowth=*/false);
}

void TSchematic::AddStandardKeys() {
  // The usual keys of the context menu's commands; each acts only where the
  // menu would offer it.
  const std::pair<QKeySequence::StandardKey, SchematicCommand> keys[] = {
      {QKeySequence::Delete, SchematicCommand::Delete},
      {QKeySequence::Copy, SchematicCommand::Copy},
      {QKeySequence::Cut, SchematicCommand::Cut},
      {QKeySequence::Paste, SchematicCommand::Paste},
  };
  for (const auto& [key, command] : keys) {
    auto* action = new QAction(this);
    action->setShortcuts(key);
    action->setShortcutContext(Qt::WindowShortcut);
    // The command is copied into the lambda, as the loop's variables are gone by the time a key is
    // pressed.
    connect(action, &QAction::triggered, this, [this, command = command] { controller_.KeyCommand(command); });
    addAction(action);
  }
}

TSchematic::~TSchematic() {
  // Child widgets are deleted by the base class after this class's members are gone, so a late
  // viewport resize must no longer reach the controller. The painters are then closed while their
  // images still exist.
  scroll_->viewport()->removeEventFilter(this);
  controller_.setSurface(nullptr);
  screenPaint_.reset();
  cachePaint_.reset();
}

QWidget* TSchematic::BuildEditTab() {
  toolTabs_ = new QTabWidget;
  toolTabs_->setObjectName("ToolPages");
  std::array<QWidget*, 4> pages{};
  std::array<QHBoxLayout*, 4> rows{};
  for (int t = 0; t < 4; ++t) {
    pages[t] = new QWidget;
    rows[t] = new QHBoxLayout(pages[t]);
    rows[t]->setContentsMargins(2, 2, 2, 2);
    rows[t]->setSpacing(1);
  }
  for (const SchematicTool& tool : SchematicTools()) {
    auto* b = new QToolButton(pages[tool.tab]);
    b->setObjectName(tool.name);
    b->setToolTip(tool.hint);
    b->setIcon(SchematicToolIcon(tool.typeId));
    b->setIconSize(QSize(32, 32));
    b->setAutoRaise(true);
    // A tool that is not shown still exists as a child, so toolButton can find it by name.
    b->setVisible(tool.shown);
    const int type = tool.typeId;
    connect(b, &QToolButton::clicked, this, [this, type] { StartPlacing(type); });
    rows[tool.tab]->addWidget(b);
  }
  for (int t = 0; t < 4; ++t) {
    rows[t]->addStretch();
    // The pages were made without a parent; adding them hands them to the tab widget.
    toolTabs_->addTab(pages[t], kSchematicToolTabs[t]);
  }
  return toolTabs_;
}

QWidget* TSchematic::BuildSimulateTab() {
  auto* page = new QWidget;
  auto* row = new QBoxLayout(QBoxLayout::LeftToRight, page);
  row->setContentsMargins(2, 2, 2, 2);
  auto* tools = new QWidget(page);
  auto* toolRow = new QHBoxLayout(tools);
  toolRow->setContentsMargins(0, 0, 0, 0);
  auto* print = new QPushButton("Print", page);
  print->setObjectName("PrintBtn");
  print->setToolTip("Print schema");
  connect(print, &QPushButton::clicked, this, &TSchematic::PrintSchematic);
  auto* copy = new QPushButton("Copy", page);
  copy->setObjectName("CopyBtn");
  copy->setToolTip("Copy schema to clipboard (bitmap format)");
  connect(copy, &QPushButton::clicked, this, &TSchematic::CopySchematic);
  toolRow->addWidget(print);
  toolRow->addWidget(copy);

  // The driver-set bar shows in simulate mode only.
  driverSetBar_ = new DriverSetBarWidget(*parts_.context, [this] { return Design(); }, page);
  toolRow->addWidget(driverSetBar_);
  row->addWidget(tools, 0, Qt::AlignLeft | Qt::AlignVCenter);

  auto* group = new QGroupBox(page);
  group->setObjectName("recallGroup");
  group->setToolTip("Store/recall areas, saved with the project file");
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setSpacing(1);
  // Areas count from 1, as in the design's setName, so index 0 of the button arrays is not filled
  // and the grid column is i - 1: S8 sits in column 7 with R8 below it. The label for the current
  // set takes column 8 across both rows.
  for (int i = 1; i <= 8; ++i) {
    storeBtn_[i] = AreaButton(QString("S%1").arg(i), Qt::red, group);
    storeBtn_[i]->setObjectName(QString("s%1Btn").arg(i));
    recallBtn_[i] = AreaButton(QString("R%1").arg(i), Qt::blue, group);
    recallBtn_[i]->setObjectName(QString("r%1Btn").arg(i));
    // Nothing can be recalled until syncControls has looked at a design.
    recallBtn_[i]->setEnabled(false);
    // The filter is a child of the button it watches and is deleted with it.
    recallBtn_[i]->installEventFilter(new RecallButtonFilter(i, parts_.deleteArea, recallBtn_[i]));
    connect(storeBtn_[i], &QPushButton::clicked, this, [this, i] {
      if (parts_.storeArea) parts_.storeArea(i);
    });
    connect(recallBtn_[i], &QPushButton::clicked, this, [this, i] {
      if (parts_.recallArea) parts_.recallArea(i);
    });
    grid->addWidget(storeBtn_[i], 0, i - 1);
    grid->addWidget(recallBtn_[i], 1, i - 1);
  }
  currentSet_ = new QLabel(group);
  currentSet_->setObjectName("currentSet");
  QFont bold = currentSet_->font();
  bold.setBold(true);
  currentSet_->setFont(bold);
  // Room for the widest text, "Current : R8".
  currentSet_->setMinimumWidth(QFontMetrics(bold).horizontalAdvance("Current : R8") + 6);
  currentSet_->hide();
  grid->addWidget(currentSet_, 0, 8, 2, 1);
  // Gives the buttons their minimum widths from the short captions; syncControls repeats this with
  // the design's own names.
  for (int i = 1; i <= 8; ++i) {
    ShowAreaName(*storeBtn_[i], storeBtn_[i]->text());
    ShowAreaName(*recallBtn_[i], recallBtn_[i]->text());
  }
  row->addWidget(group, 0, Qt::AlignLeft | Qt::AlignVCenter);
  row->addStretch();
  // Not kept in a variable because the page owns it as a child object.
  new StoreRowWrapper(*page, *row, *tools, *group);
  return page;
}

void TSchematic::BuildGridTile() {
  QImage tile(kTile, kTile, QImage::Format_RGB32);
  tile.fill(Qt::white);
  const QRgb silver = qRgb(192, 192, 192);
  // Sets one dot at each multiple of the grid unit, once; backgrounds are then tiled from this
  // pixmap instead of being dotted pixel by pixel.
  for (int y = 0; y < kTile; y += schematic_grid::kUnit)
    for (int x = 0; x < kTile; x += schematic_grid::kUnit) tile.setPixel(x, y, silver);
  gridTile_ = QPixmap::fromImage(tile);
}

TGenFilter* TSchematic::Design() const { return parts_.host->currentDesign(); }

QWidget* TSchematic::canvasWidget() const { return canvas_; }

void TSchematic::ShowFocusFrame(QRect frame) {
  TGenFilter* d = Design();
  // The design and page are noted with the frame, so that KeepFocusFrameOnItsPage can remove it
  // once either one changes. Without a design, the empty rectangle clears the frame.
  frameDesign_ = d;
  framePage_ = d ? d->page : 0;
  canvas_->showFocusFrame(d ? frame : QRect());
}

void TSchematic::KeepFocusFrameOnItsPage() {
  if (canvas_->focusFrame().isNull()) return;
  TGenFilter* d = Design();
  // Only addresses are compared, and the noted design is not read through its pointer. This relies
  // on ForgetDesign, as a new design could be given the address of a destroyed one.
  if (d && d == frameDesign_ && d->page == framePage_) return;
  frameDesign_ = nullptr;
  canvas_->showFocusFrame(QRect());
}

QAbstractButton* TSchematic::toolButton(const char* name) const {
  // Searches all descendants by object name and gives null when there is no match.
  return findChild<QAbstractButton*>(QString::fromLatin1(name));
}

// --- SchematicView -----------------------------------------------------------

void TSchematic::UpdateEditMode() {
  TGenFilter* d = Design();
  if (d && d != shownDesign_) {
    // Each design keeps its own scroll position.
    shownDesign_ = d;
    scroll_->horizontalScrollBar()->setValue(d->schematicScroll[0]);
    scroll_->verticalScrollBar()->setValue(d->schematicScroll[1]);
    // OnTimer compares the bars with this value, so the restored position does not count as
    // scrolling. If the bars had to limit the value to their range, the next tick sees the
    // difference and redraws.
    lastScroll_ = d->schematicScroll;
  }
  controller_.UpdateEditMode();
}

void TSchematic::RedrawSchematic() {
  controller_.UpdateSelectionRect();
  controller_.ForceRedraw(true);
  TGenFilter* d = Design();
  // The component list is refreshed here only in simulate mode.
  if (d && !d->editMode) controller_.UpdateComponentList();
}

void TSchematic::UpdateDriverSetControls() {
  TGenFilter* d = Design();
  // With no design the bar is told edit mode, which hides it.
  updateDriverSetControls(!d || d->editMode);
}

void TSchematic::ForgetRecalledStoreArea() { ShowCurrentSet({}); }

void TSchematic::HandleUpdateMessage(int area) {
  // The code of an update message is taken as an area number; anything outside 1 to 8 is ignored.
  if (area < 1 || area > 8) return;
  if (parts_.recallArea) parts_.recallArea(area);
}

void TSchematic::ForgetDesign(TGenFilter& design) {
  // The controller drops its references first, then the window clears each of its own pointers
  // that matches. The frame goes too, since it belongs to a group of this design.
  controller_.ForgetDesign(design);
  if (frameDesign_ == &design) {
    frameDesign_ = nullptr;
    canvas_->showFocusFrame(QRect());
  }
  if (shownDesign_ == &design) shownDesign_ = nullptr;
  if (currentSetDesign_ == &design) currentSetDesign_ = nullptr;
}

void TSchematic::ShowCurrentSet(const std::string& text, bool silver) {
  currentSet_->setText(QString::fromStdString(text));
  currentSet_->setStyleSheet(silver ? "color: rgb(192,192,192);" : "color: black;");
  // The label is tied to the design current at this moment, so it has to be called while the
  // recalled design is the current one. An empty text unties and hides it.
  currentSetDesign_ = text.empty() ? nullptr : Design();
  currentSet_->setVisible(!text.empty());
}

void TSchematic::DesignShown(TGenFilter& design) {
  // The label is only hidden, with its text kept: going from design A to B hides it, and going
  // back to A shows it again.
  currentSet_->setVisible(currentSetDesign_ == &design && !currentSet_->text().isEmpty());
  KeepFocusFrameOnItsPage();
}

void TSchematic::StartPlacing(int typeId) {
  parts_.context->closeActiveComponentDialog();
  controller_.StartPlacing(typeId);
}

// --- SchematicSurface --------------------------------------------------------

CanvasRect TSchematic::visibleRect() const {
  const int x = scroll_->horizontalScrollBar()->value();
  const int y = scroll_->verticalScrollBar()->value();
  const QSize view = scroll_->viewport()->size();
  // The result is in canvas pixels with right and bottom exclusive, and is cut at the image's
  // edge: a viewport 1930 wide at x = 0 on a canvas of 1920 gives a right of 1920.
  return {x, y, std::min(x + view.width(), screen_.width()), std::min(y + view.height(), screen_.height())};
}

Canvas& TSchematic::screen() {
  // The painter stays open over many drawing calls until present closes it, so the returned canvas
  // must not be kept beyond that. The cache's canvas ends sooner, at the next copyCache.
  if (!screenPaint_) screenPaint_.emplace(screen_);
  return *screenPaint_->canvas;
}

Canvas& TSchematic::cache() {
  if (!cachePaint_) cachePaint_.emplace(cache_);
  return *cachePaint_->canvas;
}

void TSchematic::FillBackground(QPainter& p, const QRect& r, bool gridDots) {
  // For a rectangle starting at x = 610 the offset is 610 % 300 = 10; the tile's next dot, at 12,
  // then lands on canvas pixel 612, which is 102 times 6.
  if (gridDots)
    // The tile's dots sit on canvas multiples of 6 wherever the rectangle starts.
    p.drawTiledPixmap(r, gridTile_, QPoint(r.left() % kTile, r.top() % kTile));
  else
    p.fillRect(r, Qt::white);
}

void TSchematic::paintBackground(const CanvasRect& r, bool gridDots) {
  // Called for its side effect: it opens the painter that the next line dereferences.
  screen();
  FillBackground(*screenPaint_->painter, ToQRect(r), gridDots);
}

void TSchematic::paintCacheBackground(bool gridDots) {
  cache();
  FillBackground(*cachePaint_->painter, cache_.rect(), gridDots);
}

void TSchematic::copyCache(const CanvasRect* r) {
  cachePaint_.reset();  // the cache is read only once its painter is done
  screen();
  // Null means the whole canvas. The same rectangle serves as source and target, so each pixel
  // keeps its place, and clipping it to the image keeps the copy within the cache.
  const QRect area = r ? ToQRect(*r).intersected(cache_.rect()) : cache_.rect();
  screenPaint_->painter->drawImage(area, cache_, area);
}

void TSchematic::present() {
  // Both painters must be finished before the canvas widget reads the screen image. The update at
  // the end only queues that paint, so several calls in a row can merge into one.
  screenPaint_.reset();
  cachePaint_.reset();
  KeepFocusFrameOnItsPage();
  canvas_->update();
}

void TSchematic::syncControls() {
  TGenFilter* d = Design();
  if (!d) return;
  // Nine entries, so that the area number 1 to 8 is the index. The optimizer's state goes in
  // because it too decides whether an area may be recalled.
  const std::array<bool, 9> recallable = StoreAreas::RecallButtonsEnabled(*d, parts_.host->optimizerRunning());
  for (int i = 1; i <= 8; ++i) {
    const QString name = QString::fromStdString(d->setName[i]);
    ShowAreaName(*storeBtn_[i], name);
    ShowAreaName(*recallBtn_[i], name);
    recallBtn_[i]->setEnabled(recallable[static_cast<std::size_t>(i)]);
  }
  const QSignalBlocker block(pageList_);
  pageList_->setCurrentIndex(d->page);
}

void TSchematic::setStatusText(const std::string& text) { status_->setText(QString::fromStdString(text)); }

void TSchematic::setCaption(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }

void TSchematic::showModeTab(bool editMode) {
  // Without the block, selecting the tab would run OnModeTabChanged and send the controller a mode
  // change that it is itself only displaying.
  const QSignalBlocker block(modeTabs_);
  modeTabs_->setCurrentIndex(editMode ? 0 : 1);
}

void TSchematic::updateDriverSetControls(bool editMode) { driverSetBar_->UpdateControls(editMode); }

// --- events ------------------------------------------------------------------

void TSchematic::OnModeTabChanged(int tab) { controller_.ChangeMode(tab == 0); }

void TSchematic::OnTimer() {
  pageList_->raise();
  TGenFilter* d = Design();
  if (!d) return;
  const std::array<int, 2> now{scroll_->horizontalScrollBar()->value(), scroll_->verticalScrollBar()->value()};
  // Stored at every tick, so the design has its latest position when another one is shown and this
  // one comes back.
  d->schematicScroll = now;
  // Scrolling exposes parts that were never drawn, as only the visible part is. Polling limits
  // this to one redraw per tick, however many steps the bars made.
  if (now != lastScroll_) {
    lastScroll_ = now;
    controller_.ForceRedraw(true);
  }
  if (controller_.pendingRedraw) {
    // Cleared before the redraw, so a request raised while drawing survives until the next tick.
    controller_.pendingRedraw = false;
    controller_.ForceRedraw(true);
  }
}

// Refusing the event keeps the window open when its close button is pressed.
void TSchematic::closeEvent(QCloseEvent* event) { event->ignore(); }

bool TSchematic::event(QEvent* event) {
  // The cast below is valid only for this event type; all others go to the base class.
  if (event->type() == UpdateEvent::EventType()) {
    HandleUpdateMessage(static_cast<UpdateEvent*>(event)->code());
    return true;
  }
  return QWidget::event(event);
}

bool TSchematic::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize) controller_.ForceRedraw(true);
  return QWidget::eventFilter(watched, event);
}

void TSchematic::mousePressEvent(QMouseEvent* event) {
  // The canvas accepts its own presses, so this one sees presses on parts of the window that leave
  // them unhandled.
  parts_.context->closeActiveComponentDialog();
  QWidget::mousePressEvent(event);
}

std::unique_ptr<TSchematic> CreateSchematicEditor(const SchematicEditorParts& parts) {
  return std::make_unique<TSchematic>(parts);
}

void TSchematic::OpenPassiveWizard() {
  TPassiveHPLPWizard wizard(this, controller_);
  wizard.exec();
  // The timer keeps ticking while the modal wizard runs and may already have taken the flag. If it
  // is still set, the full redraw is done at once, including the selection rectangle, which the
  // timer's redraw does not update.
  if (controller_.pendingRedraw) {
    controller_.pendingRedraw = false;
    RedrawSchematic();
  }
}
