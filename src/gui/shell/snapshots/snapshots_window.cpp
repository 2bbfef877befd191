/*
 * Shows stored curves on one graph page per kind and lets the user take, name, shift, hide,
 * remove, print, copy, load and save them. The store holds the lasting state; plots and number
 * fields point straight into it, so the offset field has to let go before its item is destroyed.
 * Number edits come back as update codes, which correct the ranges and redraw. Page changes,
 * removals and loads all end in GraphPageChange, which refills the list, then the item fields,
 * then the graph. Refills block signals so that they are not taken for user input.
 */
#include "snapshots_window.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "core/document/gen_filter.h"
#include "core/document/text_format.h"
#include "core/plot_target.h"
#include "core/plot_view.h"
#include "core/print_setup.h"
#include "core/refusal_note.h"
#include "core/teditnum.h"
#include "core/update_event.h"
#include "core/print_page.h"
#include "shell/services/shell_prompter.h"
#include "shell/snapshot_store.h"
#include "core/window_placement.h"

namespace {

constexpr double kPrintFraction = 0.7;
// Counted by the line edits in UTF-16 units, while Cut limits UTF-8 bytes. A text of 49 letters
// "é" fits the field but takes 98 bytes, so it may still be shortened when stored.
constexpr int kMaxShortText = 49;
// Counts a line break as one character, as the memo holds it. In the stored form each break takes
// two bytes, so 200 characters with 10 breaks become at least 210 bytes before StoreDescription
// cuts them.
constexpr int kMaxDescriptionChars = 200;

// The position in this table and in kPageCaptions is the kind itself: it serves as list row, tab
// index and index into store_.groups. Both tables have to keep the same order and hold at least
// SnapshotStore::kGroups entries.
const char* const kKindItems[] = {"SPL mag",         "SPL phase",  "Impedance mag",  "Impedance phase",
                                  "Transfer function", "Groupdelay", "Cone excursion", "Air speed"};
const char* const kPageCaptions[] = {"SPL mag",  "SPL phase",   "Impedance mag",  "Impedance phase",
                                     "Xfer func", "Group delay", "Cone excursion", "Air speed"};

QString Shown(const std::string& bytes) { return QString::fromStdString(DisplayText(bytes)); }

// Converts to UTF-8 first and cuts afterwards, because the limit applies to the stored bytes and
// not to the characters typed.
std::string Cut(const QString& text, std::size_t maxBytes) {
  std::string s = text.toStdString();
  CutText(s, maxBytes);
  return s;
}

// Name and extension of a path ('\' and '/' both separate).
QString NameAndExtension(const std::string& path) {
  // The last separator of either sort counts: "a\b/c.txt" gives "c.txt". A path without a
  // separator is shown whole, and one that ends in a separator gives an empty text.
  const std::size_t slash = path.find_last_of("/\\");
  return Shown(slash == std::string::npos ? path : path.substr(slash + 1));
}

// The description keeps CR LF between lines; the memo shows plain line ends.
std::string StoredDescription(const QString& text) {
  // Expects plain line ends, as toPlainText delivers them; a text that already held CR LF would
  // end up with a doubled CR. UpdateItemControls does the reverse when it fills the memo.
  QString stored = text;
  stored.replace("\n", "\r\n");
  return stored.toStdString();
}

}  // namespace

// Builds the widgets first, then fills them from the store. The store is held by reference and the
// plots and range fields keep addresses inside it, so it has to outlive the window. The source
// list, the item list and the graph are filled last, because they need the lists, plots and views
// created before.
SnapshotsWindow::SnapshotsWindow(SnapshotStore& store, SnapshotWindowServices services, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool), store_(store), services_(std::move(services)) {
  setWindowTitle("Snapshots");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* bar = new QMenuBar(this);
  QMenu* file = bar->addMenu("File");
  connect(file->addAction("Open"), &QAction::triggered, this, &SnapshotsWindow::Open1Click);
  connect(file->addAction("Save As"), &QAction::triggered, this, &SnapshotsWindow::SaveAs1Click);
  connect(bar->addAction("Print"), &QAction::triggered, this, &SnapshotsWindow::menuPrintClick);
  connect(bar->addAction("Copy"), &QAction::triggered, this, &SnapshotsWindow::menuCopyClick);
  layout->setMenuBar(bar);

  auto* body = new QHBoxLayout;
  body->setContentsMargins(4, 4, 4, 4);
  auto* left = new QVBoxLayout;
  itemBox_ = new QWidget(this);
  itemBox_->setObjectName("itemBox");
  BuildItemBox(itemBox_);
  left->addWidget(itemBox_);
  auto* snapPages = new QTabWidget(this);
  snapPages->setObjectName("snapPages");
  snapPages->addTab(BuildSnapPage(), "Snap!");
  snapPages->addTab(BuildSettingsPage(), "Settings");
  left->addWidget(snapPages, 1);
  auto* leftWidget = new QWidget(this);
  leftWidget->setLayout(left);
  leftWidget->setFixedWidth(kLeftWidth);
  body->addWidget(leftWidget);

  graphPages_ = new QTabWidget(this);
  graphPages_->setObjectName("graphPages");
  for (int kind = 0; kind < SnapshotStore::kGroups; ++kind) {
    auto& plot = plots_[static_cast<std::size_t>(kind)];
    plot = std::make_unique<TPlotXY>(kPlotWidth, kPlotHeight);
    // The plot takes addresses and not copies: the store's frequency buffer must not be
    // reallocated while the plot exists, and the curve container below has to stay where it is.
    plot->x = store_.F.data();
    plot->xUnit = "Hz";
    plot->groups[0] = &store_.groups[static_cast<std::size_t>(kind)].curves;
    auto* view = new PlotView(graphPages_);
    view->setObjectName(QString("plot%1").arg(kind));
    // A page without snapshots says how to take one instead of staying blank.
    auto* hint = new QLabel("No snapshots of this kind: choose the kind and a source\non the \"Snap!\" page and press \"Snap\".", view);
    hint->setObjectName("emptyHint");
    hint->setAlignment(Qt::AlignCenter);
    auto* hintLayout = new QVBoxLayout(view);
    hintLayout->addWidget(hint);
    // readout_ is looked up when the signal arrives. The label itself is created further down,
    // after this loop.
    connect(view, &PlotView::readoutChanged, this, [this](const QString& text) { readout_->setText(text); });
    views_[static_cast<std::size_t>(kind)] = view;
    graphPages_->addTab(view, kPageCaptions[kind]);
  }
  // Comes from a mouse click on the bar, with -1 for a click beside the tabs. setActivePage
  // selects the tab itself, so it does not matter whether the widget has already switched.
  connect(graphPages_, &QTabWidget::tabBarClicked, this, [this](int index) {
    if (index >= 0) setActivePage(index);
  });
  body->addWidget(graphPages_, 1);
  layout->addLayout(body, 1);

  auto* status = new QStatusBar(this);
  readout_ = new QLabel(status);
  readout_->setObjectName("readout");
  readout_->setFixedWidth(150);
  auto* second = new QLabel(status);
  second->setFixedWidth(50);
  status->addWidget(readout_);
  status->addWidget(second);
  layout->addWidget(status);

  resize(kClientWidth, kClientHeight + bar->sizeHint().height());
  if (mainWindow) PlaceWindowAt(*this, mainWindow->pos() + QPoint(100, 100));

  {
    const QSignalBlocker blocker(kindList_);
    // The kind remembered in the store is forced into the list's range. The signal is blocked
    // because KindChosen would fill the source list, which is done once below.
    kindList_->setCurrentRow(std::clamp(store_.chosenKind, 0, SnapshotStore::kGroups - 1));
  }
  BindRangeEdits();
  FillSourceList();
  for (int kind = 0; kind < SnapshotStore::kGroups; ++kind) {
    views_[static_cast<std::size_t>(kind)]->setPlot(plots_[static_cast<std::size_t>(kind)].get());
  }
  ListItems();
  UpdateItemControls();
  RedrawActivePage();
}

// plots_ is a member and is destroyed before the QWidget base deletes the child views. Taking the
// plots away first keeps a view from holding a pointer to a deleted plot in between.
SnapshotsWindow::~SnapshotsWindow() {
  // The views draw the plots until they go; they go with this window.
  for (PlotView* view : views_) view->setPlot(nullptr);
}

void SnapshotsWindow::BuildItemBox(QWidget* box) {
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(2);
  listBox_ = new QListWidget(box);
  listBox_->setObjectName("listBox");
  listBox_->setFixedHeight(110);
  // Rows are not editable in place, so for the user this signal means a click on the check box.
  // Code that fills the list triggers it too, which is why ListItems blocks it.
  connect(listBox_, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { ItemChecked(listBox_->row(item)); });
  connect(listBox_, &QListWidget::currentRowChanged, this, &SnapshotsWindow::ItemSelected);
  grid->addWidget(listBox_, 0, 0, 1, 4);

  nickName_ = new QLineEdit(box);
  nickName_->setObjectName("nickName");
  nickName_->setMaxLength(kMaxShortText);
  nickName_->setToolTip("Legend for selected item");
  // Sent on Return and when the field loses the focus, so the name is stored once per edit and not
  // at every key.
  connect(nickName_, &QLineEdit::editingFinished, this, &SnapshotsWindow::StoreNickName);
  grid->addWidget(nickName_, 1, 0, 1, 4);

  offsetLabel_ = new QLabel("Offset", box);
  offset_ = new TEditNum(box);
  offset_->setObjectName("offset");
  // Stays out of rangeEdits_: this field belongs to the selected item, and UpdateItemControls
  // points it at that item's offset each time the selection changes.
  offset_->init("%2.1f", -200, 200, 0.1, 1, EMode::Additive);
  offset_->setFixedWidth(60);
  offsetUnit_ = new QLabel("dB", box);
  auto* remove = new QPushButton("Remove", box);
  remove->setObjectName("Remove");
  connect(remove, &QPushButton::clicked, this, &SnapshotsWindow::RemoveBtnClick);
  grid->addWidget(offsetLabel_, 2, 0);
  grid->addWidget(offset_, 2, 1);
  grid->addWidget(offsetUnit_, 2, 2);
  grid->addWidget(remove, 2, 3);

  grid->addWidget(new QLabel("Author", box), 3, 0);
  author_ = new QLineEdit(box);
  author_->setObjectName("author");
  author_->setMaxLength(kMaxShortText);
  connect(author_, &QLineEdit::editingFinished, this, &SnapshotsWindow::StoreAuthor);
  grid->addWidget(author_, 3, 1, 1, 3);

  description_ = new QPlainTextEdit(box);
  description_->setObjectName("description");
  description_->setFixedHeight(48);
  // A QPlainTextEdit has no editingFinished signal, so eventFilter watches for the loss of focus
  // instead and stores the text then.
  description_->installEventFilter(this);
  // The memo has no length limit of its own, so a longer text is cut after the fact: pasting 205
  // characters into an empty memo leaves the first 200.
  connect(description_, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = description_->toPlainText();
    if (text.size() <= kMaxDescriptionChars) return;
    // setPlainText emits textChanged again; without the blocker this lambda would be entered a
    // second time. It also puts the cursor at the start, hence the move to the end.
    const QSignalBlocker blocker(description_);
    description_->setPlainText(text.left(kMaxDescriptionChars));
    description_->moveCursor(QTextCursor::End);
  });
  grid->addWidget(description_, 4, 0, 1, 4);

  fileName_ = new QLabel(box);
  fileName_->setObjectName("fileName");
  grid->addWidget(fileName_, 5, 0, 1, 4);
}

QWidget* SnapshotsWindow::BuildSnapPage() {
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  kindList_ = new QListWidget(page);
  kindList_->setObjectName("snapItem");
  for (const char* text : kKindItems) kindList_->addItem(text);
  connect(kindList_, &QListWidget::currentRowChanged, this, &SnapshotsWindow::KindChosen);
  sourceList_ = new QListWidget(page);
  sourceList_->setObjectName("sourceList");
  // Row -1, meaning no current source, is ignored so that the remembered choice survives for
  // FillSourceList.
  connect(sourceList_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) store_.chosenEntry = row;
  });
  auto* snap = new QPushButton("Snap", page);
  snap->setObjectName("Snap");
  snap_ = snap;
  connect(snap, &QPushButton::clicked, this, &SnapshotsWindow::SnapBtnClick);
  // The kinds take what their texts need, the sources the rest.
  kindList_->setFixedWidth(kindList_->sizeHintForColumn(0) + 2 * kindList_->frameWidth() + 4);
  layout->addWidget(kindList_, 0, 0);
  layout->addWidget(sourceList_, 0, 1);
  layout->addWidget(snap, 1, 0, 1, 2);
  return page;
}

// Makes a field that writes to a value in the store and reports with the given code. It joins
// rangeEdits_, so BindRangeEdits can update it when the store's value changes from elsewhere.
TEditNum* SnapshotsWindow::RangeEdit(QWidget* parent, const char* name, const char* format, double min,
                                     double max, double step, double bigStep, int code, double* ref) {
  auto* edit = new TEditNum(parent);
  edit->setObjectName(name);
  edit->init(format, min, max, step, bigStep, EMode::Additive);
  edit->setNotifyParent(this, WM_UPDATE_NOTIFY, code, 0);
  edit->setRef(ref);
  edit->setFixedWidth(70);
  rangeEdits_.push_back(edit);
  return edit;
}

QWidget* SnapshotsWindow::BuildSettingsPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(4, 4, 4, 4);
  struct Row {
    const char* label;
    const char* name;
    const char* format;
    double min, max, step, bigStep;
    int code;
    double* ref;
    const char* unit;
  };
  // The codes select the rule in HandleUpdateMessage: 3 keeps the impedance limits apart, 10 and
  // 11 keep the frequency limits apart, and 2 has no rule and just redraws. Each ref is an address
  // inside the store.
  const Row rows[] = {
      {"SPL range", "splRange", "%2.0f", 1, 100, 1, 20, 2, &store_.splRange, "dB"},
      {"Headroom", "splHeadRoom", "%2.1f", 0, 5, 0.1, 1, 2, &store_.headroom, "dB"},
      {"Min. Z", "minZ", "%2.0f", 0, 10000, 1, 20, 3, &store_.minZ, "ohm"},
      {"Max. Z", "maxZ", "%2.0f", 1, 1000000, 20, 1000, 3, &store_.maxZ, "ohm"},
      {"Min. group delay", "minGd", "%2.1f", -100, -0.1, 1, 10, 2, &store_.minGd, "ms"},
      {"Max. group delay", "maxGd", "%2.1f", 0.1, 1000, 1, 10, 2, &store_.maxGd, "ms"},
      {"Low frequency", "fLow", "%2.0f", 5, 2000, 1, 20, 10, &store_.fLow, "Hz"},
      {"High frequency", "fHigh", "%2.0f", 100, 50000, 20, 1000, 11, &store_.fHigh, "Hz"},
  };
  int r = 0;
  for (const Row& row : rows) {
    grid->addWidget(new QLabel(row.label, page), r, 0);
    grid->addWidget(RangeEdit(page, row.name, row.format, row.min, row.max, row.step, row.bigStep, row.code, row.ref), r, 1);
    grid->addWidget(new QLabel(row.unit, page), r, 2);
    ++r;
  }
  grid->setRowStretch(r, 1);
  return page;
}

// Called where store values may have changed other than by typing: at construction, after
// HandleUpdateMessage has corrected a limit and after a file was loaded.
void SnapshotsWindow::BindRangeEdits() {
  for (TEditNum* edit : rangeEdits_) edit->setValue();
}

// --- the pages -------------------------------------------------------------------

int SnapshotsWindow::activePage() const { return graphPages_->currentIndex(); }

// Rejects a kind outside the groups, then refreshes even when the page is already the active one.
// SnapBtnClick relies on that to show a new item on the current page.
void SnapshotsWindow::setActivePage(int kind) {
  if (kind < 0 || kind >= SnapshotStore::kGroups) return;
  {
    const QSignalBlocker blocker(graphPages_);
    graphPages_->setCurrentIndex(kind);
  }
  GraphPageChange();
}

// The order matters: the list has to hold the page's rows before UpdateItemControls selects one,
// and that call also brings the selection into range before the graph is drawn.
void SnapshotsWindow::GraphPageChange() {
  ListItems();
  UpdateItemControls();
  RedrawActivePage();
}

void SnapshotsWindow::Refresh() { RedrawActivePage(); }

// Updates the visible page alone. The other pages may lag behind the store and catch up when they
// are chosen, so a change to shared ranges needs no loop over all plots.
void SnapshotsWindow::RedrawActivePage() {
  const int kind = activePage();
  if (kind < 0) return;
  TPlotXY& plot = *plots_[static_cast<std::size_t>(kind)];
  plot.xMin = store_.fLow;
  plot.xMax = store_.fHigh;
  SnapshotGroup& group = store_.groups[static_cast<std::size_t>(kind)];
  // Has to come before the view's refresh, since the plot reads the curves of this group through
  // the address given in the constructor.
  group.UpdateCurves(store_);
  PlotView* view = views_[static_cast<std::size_t>(kind)];
  // Found by the object name set in the constructor; under another name the hint would stay
  // visible behind the curves.
  if (auto* hint = view->findChild<QLabel*>("emptyHint")) hint->setVisible(group.count() == 0);
  view->refresh();
}

void SnapshotsWindow::HandleUpdateMessage(int code) {
  // The upper limit gives way, whichever of the two was edited: with minZ and maxZ both 50, 49 is
  // below 50 and maxZ becomes 51.
  if (code == 3 && store_.maxZ - 1 < store_.minZ) store_.maxZ = store_.minZ + 1;
  // Here the edited end gives way, so the limits stay 100 Hz apart. With fHigh at 1000, a typed
  // low limit of 950 becomes 900; with fLow at 500, a typed high limit of 550 becomes 600 in the
  // next line.
  if (code == 10) store_.fLow = std::min(store_.fLow, store_.fHigh - 100);
  if (code == 11) store_.fHigh = std::max(store_.fLow + 100, store_.fHigh);
  // The fields may still show what was typed, so they are refreshed after the corrections and
  // before the redraw.
  BindRangeEdits();
  RedrawActivePage();
}

bool SnapshotsWindow::event(QEvent* event) {
  if (event->type() == UpdateEvent::EventType()) {
    const auto* update = static_cast<UpdateEvent*>(event);
    // The type test above makes the cast valid. A setup notice is consumed without action; the
    // other codes go to the handler, including code 1 of the offset field, which just redraws.
    if (update->code() != UPD_DIALOG_SETUP) HandleUpdateMessage(update->code());
    return true;
  }
  return QWidget::event(event);
}

bool SnapshotsWindow::eventFilter(QObject* watched, QEvent* event) {
  // Stores the text but does not consume the event: the base class result is returned, so the memo
  // still handles its own loss of focus.
  if (watched == description_ && event->type() == QEvent::FocusOut) StoreDescription();
  return QWidget::eventFilter(watched, event);
}

void SnapshotsWindow::closeEvent(QCloseEvent* event) {
  // The window lives as long as the program; closing hides it.
  DropTypedText(*this);
  // The close request is refused and the window hidden by hand. Hiding takes the focus away, and
  // the text fields store on focus loss, so DropTypedText comes before it.
  event->ignore();
  hide();
}

// --- items -------------------------------------------------------------------------

SnapshotItem* SnapshotsWindow::SelectedItem() const {
  const int kind = activePage();
  if (kind < 0) return nullptr;
  const SnapshotGroup& group = store_.groups[static_cast<std::size_t>(kind)];
  // Covers the empty group as well: with no items and selected at 0, 0 >= 0 gives null. The
  // returned pointer is good until the item is removed or a file is loaded.
  if (group.selected < 0 || group.selected >= group.count()) return nullptr;
  return group.items[static_cast<std::size_t>(group.selected)].get();
}

void SnapshotsWindow::ListItems() {
  const int kind = activePage();
  // Placed before clear and held to the end. Clearing, setting check marks and choosing the row
  // all emit signals, and ItemChecked or ItemSelected would then change group.selected in the
  // middle of the refill.
  const QSignalBlocker blocker(listBox_);
  listBox_->clear();
  if (kind < 0) return;
  const SnapshotGroup& group = store_.groups[static_cast<std::size_t>(kind)];
  for (const auto& item : group.items) {
    auto* row = new QListWidgetItem(Shown(item->nickName), listBox_);
    row->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    row->setCheckState(item->show ? Qt::Checked : Qt::Unchecked);
  }
  // Limits just the row shown here; group.selected itself is corrected in UpdateItemControls.
  if (group.count() > 0) listBox_->setCurrentRow(std::clamp(group.selected, 0, group.count() - 1));
}

void SnapshotsWindow::UpdateItemControls() {
  const int kind = activePage();
  // An offset in dB is offered for these two kinds alone; on other pages the field is hidden but
  // still bound to the selected item.
  const bool offsetShown = kind == kSnapSplMag || kind == kSnapTransfer;
  offset_->setVisible(offsetShown);
  offsetLabel_->setVisible(offsetShown);
  offsetUnit_->setVisible(offsetShown);
  if (kind < 0) return;
  SnapshotGroup& group = store_.groups[static_cast<std::size_t>(kind)];
  if (group.count() == 0) {
    // With no item left there is nothing to point at, so the field is released before the whole
    // item box disappears.
    offset_->unbind();
    itemBox_->hide();
    return;
  }
  group.selected = std::clamp(group.selected, 0, group.count() - 1);
  {
    const QSignalBlocker blocker(listBox_);
    listBox_->setCurrentRow(group.selected);
  }
  itemBox_->show();
  SnapshotItem& item = *group.items[static_cast<std::size_t>(group.selected)];
  // Without these, filling the memo would run the length check meant for typing. They last until
  // the end of the function.
  const QSignalBlocker blockNick(nickName_), blockAuthor(author_), blockDescription(description_);
  nickName_->setText(Shown(item.nickName));
  author_->setText(Shown(item.author));
  QString description = Shown(item.description);
  description.replace("\r\n", "\n");
  description_->setPlainText(description);
  fileName_->setText(NameAndExtension(item.fileName));
  // The binding is renewed on each call because the selected item may be another one. The field
  // now holds an address inside the item, so RemoveBtnClick and Open1Click release it before they
  // touch the items.
  offset_->setNotifyParent(this, WM_UPDATE_NOTIFY, 1, 0);
  offset_->setRef(&item.offset);
}

void SnapshotsWindow::ItemChecked(int row) {
  const int kind = activePage();
  if (kind < 0) return;
  SnapshotGroup& group = store_.groups[static_cast<std::size_t>(kind)];
  if (row < 0 || row >= group.count()) return;
  // Clicking a check box also selects that row, so the fields below the list show the item whose
  // visibility was just changed.
  group.selected = row;
  group.items[static_cast<std::size_t>(row)]->show = listBox_->item(row)->checkState() == Qt::Checked;
  UpdateItemControls();
  RedrawActivePage();
}

void SnapshotsWindow::ItemSelected(int row) {
  const int kind = activePage();
  // -1 arrives when the list has no current row; the store then keeps its last selection.
  if (kind < 0 || row < 0) return;
  store_.groups[static_cast<std::size_t>(kind)].selected = row;
  UpdateItemControls();
  RedrawActivePage();
}

void SnapshotsWindow::StoreNickName() {
  SnapshotItem* item = SelectedItem();
  if (!item) return;
  item->nickName = Cut(nickName_->text(), SnapshotItem::kMaxNickName);
  // The list shows the name too, so it is rebuilt; the redraw brings the new name to the graph.
  // The author and the description appear in neither and need no such step.
  ListItems();
  RedrawActivePage();
}

void SnapshotsWindow::StoreAuthor() {
  if (SnapshotItem* item = SelectedItem()) item->author = Cut(author_->text(), SnapshotItem::kMaxAuthor);
}

// Writes to the item selected at this moment, so it has to run before the selection moves. A click
// on another row takes the focus from the memo first, and the text still reaches the item it was
// typed for.
void SnapshotsWindow::StoreDescription() {
  SnapshotItem* item = SelectedItem();
  if (!item) return;
  // Line ends are expanded before the cut, so that the limit holds for the form actually stored.
  std::string text = StoredDescription(description_->toPlainText());
  CutText(text, SnapshotItem::kMaxDescription);
  item->description = text;
}

void SnapshotsWindow::RemoveBtnClick() {
  const int kind = activePage();
  if (kind < 0) return;
  SnapshotGroup& group = store_.groups[static_cast<std::size_t>(kind)];
  if (group.count() == 0) return;
  // The field points into the item about to go, so it is released first; GraphPageChange binds it
  // again to the item selected afterwards.
  offset_->unbind();
  group.RemoveItem(group.selected);
  // Keeps the selection on an item: a selection of 2 with two items left becomes 1. With none
  // left, max(0, -1) gives 0.
  if (group.selected >= group.count()) group.selected = std::max(0, group.count() - 1);
  GraphPageChange();
}

// --- taking snapshots --------------------------------------------------------------

void SnapshotsWindow::KindChosen(int row) {
  if (row < 0 || row >= SnapshotStore::kGroups) return;
  // Set before the refill, because FillSourceList reads the kind from the store.
  store_.chosenKind = row;
  FillSourceList();
}

// Lists the design's curves of the chosen kind and restores the earlier choice as far as it fits.
// With a remembered entry of 5 and three sources, row 2 is selected. Since the signal is blocked,
// the store keeps the 5, and a longer list later gets its row 5 back.
void SnapshotsWindow::FillSourceList() {
  const int previous = store_.chosenEntry;
  const QSignalBlocker blocker(sourceList_);
  sourceList_->clear();
  // Calling an empty std::function would throw, so a missing service counts as no design; the list
  // then stays empty.
  TGenFilter* design = services_.currentDesign ? services_.currentDesign() : nullptr;
  if (!design) return;
  for (const SnapshotSource& source : SnapshotSources(*design, store_.chosenKind)) {
    sourceList_->addItem(Shown(source.text));
  }
  // The previous choice within the new list; nothing in an empty one.
  if (sourceList_->count() > 0 && previous >= 0) sourceList_->setCurrentRow(std::min(previous, sourceList_->count() - 1));
}

void SnapshotsWindow::SnapBtnClick() {
  TGenFilter* design = services_.currentDesign ? services_.currentDesign() : nullptr;
  // Taken from the list and not from store_.chosenEntry, which can still hold a larger number than
  // the list has rows.
  const int entry = sourceList_->currentRow();
  // A click that takes nothing says what is missing, under the button.
  const char* missing = !design                     ? "No design to snap."
                        : kindList_->currentRow() < 0 ? "Choose a kind of curve on the left first."
                        : sourceList_->count() == 0  ? "The design has no curve of this kind to snap."
                        : entry < 0                  ? "Choose the curve to snap in the list first."
                                                     : nullptr;
  if (missing) {
    ShowRefusalNote(snap_, missing);
    return;
  }
  // The design is not null here, since a missing one has already returned above. An empty text
  // means that nothing speaks against the snapshot.
  if (const std::string refusal = SnapshotRefusal(*design, store_.chosenKind, entry, services_.tolerance);
      !refusal.empty()) {
    ShowRefusalNote(snap_, QString::fromStdString(refusal));
    return;
  }
  // The texts in the fields still belong to the item shown now. They are saved to it before
  // setActivePage fills the fields from the new item; the same texts also go into the new
  // snapshot.
  StoreAuthor();
  StoreDescription();
  const SnapshotTexts texts{Cut(author_->text(), SnapshotItem::kMaxAuthor),
                            StoredDescription(description_->toPlainText())};
  SnapshotItem* item = TakeSnapshot(store_, *design, store_.chosenKind, entry, texts, services_.tolerance,
                                    services_.measurementTool);
  if (!item) {
    ShowRefusalNote(snap_, "Nothing taken: the curve has no point to keep, or the page is full.");
    return;
  }
  SnapshotGroup& group = store_.groups[static_cast<std::size_t>(store_.chosenKind)];
  // The new item is the last of its group. Selecting it before the page change makes the refresh
  // show it, even when another kind's page was active.
  group.selected = group.count() - 1;
  setActivePage(store_.chosenKind);
}

// --- files, print and copy ----------------------------------------------------------

void SnapshotsWindow::Open1Click() {
  if (!services_.chooseOpenFile) return;
  const std::string path = services_.chooseOpenFile();
  if (path.empty()) return;
  // Loading may replace the items, so the offset field lets go of its item before the store is
  // touched.
  offset_->unbind();
  const SnapshotFileRead read = LoadSnapshotFile(store_, path);
  ShellPrompter* prompter = services_.prompter;
  // A failed read is reported but does not return early: the refresh at the end has to run in any
  // case, because the offset field was released and needs its binding back.
  if (read.result == SnapshotOpen::CannotOpen) {
    if (prompter) prompter->warning("Cannot open \"" + path + "\"", "Open snapshot file");
  } else if (read.result == SnapshotOpen::NotASnapshot) {
    if (prompter) prompter->warning("Not valid Quenor 6 snapshot file", "Open snapshot file");
  } else if (!read.report.dropped.empty() && prompter) {
    prompter->warning("Some snapshots in \"" + path + "\" could not be read", "Open snapshot file");
  }
  {
    // KindChosen stays silent here, as the source list is refilled explicitly below for the kind
    // now in the store.
    const QSignalBlocker blocker(kindList_);
    kindList_->setCurrentRow(store_.chosenKind);
  }
  BindRangeEdits();
  FillSourceList();
  GraphPageChange();
}

void SnapshotsWindow::SaveAs1Click() {
  if (!services_.chooseSaveFile) return;
  // The memo stores its text on focus loss, which may not have happened yet, so the current text
  // is put into the store before it is written to the file.
  StoreDescription();
  const std::string path = services_.chooseSaveFile();
  if (path.empty()) return;
  const WriteResult result = SaveSnapshotFile(store_, path);
  if (!result.ok && services_.prompter) {
    services_.prompter->warning("Could not save \"" + result.path + "\":\n" + result.reason, "Save snapshot file");
  }
}

QImage SnapshotsWindow::CopyImage() {
  QImage picture(kCopyWidth, kCopyHeight, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so it is filled first. With no active page this white
  // picture is the result.
  picture.fill(Qt::white);
  const int kind = activePage();
  if (kind >= 0) {
    RedrawActivePage();
    DrawPlotToBitmap(*plots_[static_cast<std::size_t>(kind)], picture);
    // The bitmap was drawn from the same plot object that the view shows, so the view is refreshed
    // afterwards.
    views_[static_cast<std::size_t>(kind)]->refresh();
  }
  return picture;
}

void SnapshotsWindow::menuCopyClick() { QGuiApplication::clipboard()->setImage(CopyImage()); }

void SnapshotsWindow::menuPrintClick() {
  const int kind = activePage();
  if (kind < 0 || !services_.prompter) return;
  QPrinter printer(QPrinter::HighResolution);
  // False ends the command without a message.
  if (!services_.prompter->setUpPrinter(printer)) return;
  QImage picture(kPlotWidth, kPlotHeight, QImage::Format_RGB32);
  picture.fill(Qt::white);
  DrawPlotToBitmap(*plots_[static_cast<std::size_t>(kind)], picture);
  views_[static_cast<std::size_t>(kind)]->refresh();
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
  QPainter painter;
  bool printed = painter.begin(&printer);
  if (printed) {
    // Unless the printer is in full page mode, the painter starts at the corner of the printable
    // area. With that corner at (100, 100) and the paper's at (0, 0), the shift is (-100, -100),
    // so the picture is placed relative to the whole sheet, whose size is passed next.
    if (!printer.fullPage()) painter.translate(paper.topLeft() - printable.topLeft());
    PaintPrintedPicture(painter, paper.size(), picture, kPrintFraction);
    // The result of end counts as well, so a job that started but could not be finished is
    // reported like one that never began.
    printed = painter.end();
  }
  if (!printed) services_.prompter->warning(PrintFailureText(printer).toStdString(), "Print");
}
