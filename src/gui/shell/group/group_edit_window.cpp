/*
 * Edits one group in place: the widgets write into the model as the user works, with no OK or
 * Cancel step. SwitchTo, Rename, Clone and Delete act on value sets, while EditCell and StepCell
 * act on the parts in the grid. UpdateInfo rebuilds parts_, and editedPart_ must be null or one of
 * those parts, so a change of set forgets it first. Arrow-key steps are solved at once in
 * SolveAndRefresh; the other edits mostly post an update code through the design's context.
 */
#include "group_edit_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/component_ui_registry.h"
#include "core/dialogs/tcompdialog.h"
#include "core/components/component_group.h"
#include "core/components/component_group_limits.h"
#include "core/document/gen_filter.h"
#include "core/document/text_format.h"
#include "core/param_grid.h"
#include "core/settings/gen_settings.h"
#include "core/ticheckbox.h"
#include "core/update_event.h"
#include "loudspeaker/common/box_base.h"
#include "loudspeaker/enclosures/kav_wizard.h"
#include "shell/group_editing.h"
#include "core/window_placement.h"

namespace {

// Counted on the text as typed, before line ends grow to two characters; the byte limit of the
// model is applied after that.
constexpr int kMaxDescriptionChars = 200;
constexpr const char* kCloneTip = "Clone current setting";

// The steps a switch asks of this window and of the main window.
class WindowHooks : public GroupEditHooks {
 public:
  // Both arguments are kept by reference, so an object of this class must not outlive the window;
  // SwitchTo makes one on the stack for a single call.
  WindowHooks(GroupEditWindow& w, const GroupWindowServices& s) : w_(w), s_(s) {}
  void refreshGraphs() override {
    if (s_.refreshGraphs) s_.refreshGraphs();
  }
  void redrawSchematic() override {
    if (s_.redrawSchematic) s_.redrawSchematic();
  }
  void updateInfo() override { w_.UpdateInfo(); }
  void fillSettings(int flags) override { w_.FillSettings(flags); }

 private:
  GroupEditWindow& w_;
  const GroupWindowServices& s_;
};

// The string is UTF-8 by the time it is cut, so maxBytes counts bytes and not characters: "é" uses
// up two of them.
std::string Cut(const QString& text, std::size_t maxBytes) {
  std::string s = text.toStdString();
  CutText(s, maxBytes);
  return s;
}

}  // namespace

// The group is held by reference and the check boxes are bound to its fields, so the group must
// outlive this window. The widgets are filled at the end, once all of them exist and are
// connected.
GroupEditWindow::GroupEditWindow(TComponentGroup& group, QPoint topLeft,
                                 GroupWindowServices services, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), group_(group), services_(std::move(services)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Group properties");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setSpacing(3);

  groupList_ = new QComboBox(this);
  groupList_->setObjectName("groupList");
  groupList_->setEditable(true);
  // Without this, pressing Enter in the editable combo would add the typed text as a new entry
  // that has no value set behind it.
  groupList_->setInsertPolicy(QComboBox::NoInsert);
  groupList_->setToolTip("Short nickname, click on the arrow to select another setting");
  groupList_->lineEdit()->setMaxLength(49);
  // The combo and its line edit are separate widgets and either may receive the focus or key
  // events, so both are watched.
  groupList_->installEventFilter(this);
  groupList_->lineEdit()->installEventFilter(this);
  grid->addWidget(groupList_, 0, 0, 1, 2);

  dText_ = new QPlainTextEdit(this);
  dText_->setObjectName("dText");
  dText_->setToolTip("Description");
  dText_->setFixedSize(173, 97);
  grid->addWidget(dText_, 1, 0, 3, 1);

  auto* side = new QVBoxLayout;
  cloneGroup_ = new QPushButton("Clone", this);
  cloneGroup_->setObjectName("cloneGroup");
  cloneGroup_->setToolTip(kCloneTip);
  deleteGroup_ = new QPushButton("Delete", this);
  deleteGroup_->setObjectName("deleteGroup");
  deleteGroup_->setToolTip("Delete current setting");
  auto* show = new QGroupBox("Show...", this);
  show->setObjectName("GroupBox");
  show->setToolTip("To be shown in the schematic");
  auto* showRows = new QVBoxLayout(show);
  showRows->setContentsMargins(4, 2, 4, 2);
  showNickName_ = new TICheckBox("nickname", show);
  showNickName_->setObjectName("showNickName");
  showdList_ = new TICheckBox("description", show);
  showdList_->setObjectName("showdList");
  showRows->addWidget(showNickName_);
  showRows->addWidget(showdList_);
  side->addWidget(cloneGroup_);
  side->addWidget(deleteGroup_);
  side->addWidget(show);
  grid->addLayout(side, 1, 1, 3, 1);

  opt_ = new TICheckBox("Optimize", this);
  opt_->setObjectName("opt");
  opt_->setToolTip("Include component in optimization run");
  useAdvWizard_ = new TICheckBox("Advanced", this);
  useAdvWizard_->setObjectName("useAdvWizard");
  wizardBtn_ = new QPushButton("Wizard...", this);
  wizardBtn_->setObjectName("wizardBtn");
  wizardBtn_->setToolTip("Open wizard");
  auto* flags = new QHBoxLayout;
  flags->addWidget(opt_);
  flags->addWidget(useAdvWizard_);
  flags->addWidget(wizardBtn_);
  grid->addLayout(flags, 4, 0, 1, 2);

  componentList_ = new QTableWidget(this);
  componentList_->setObjectName("componentList");
  componentList_->setToolTip("Double left click to modify value, right click for more advanced settings");
  componentList_->setColumnCount(3);
  componentList_->horizontalHeader()->hide();
  componentList_->verticalHeader()->hide();
  componentList_->verticalHeader()->setDefaultSectionSize(15);
  componentList_->verticalHeader()->setMinimumSectionSize(15);
  componentList_->setColumnWidth(0, 73);
  componentList_->setColumnWidth(1, 62);
  componentList_->setColumnWidth(2, 43);
  componentList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  componentList_->setSelectionMode(QAbstractItemView::SingleSelection);
  componentList_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  componentList_->installEventFilter(this);
  info_ = new QPlainTextEdit("info", this);
  info_->setObjectName("info");
  info_->setReadOnly(true);
  info_->setFixedWidth(95);
  grid->addWidget(componentList_, 5, 0);
  grid->addWidget(info_, 5, 1);

  // Bound boxes notify this window: the show boxes with 1, Optimize with 2.
  showNickName_->setRef(&group.showNickName);
  showNickName_->setNotifyParent(this, WM_UPDATE_NOTIFY, UPD_SCHEMATIC, 0);
  showdList_->setRef(&group.showdList);
  showdList_->setNotifyParent(this, WM_UPDATE_NOTIFY, UPD_SCHEMATIC, 0);
  opt_->setRef(&group.optM);
  opt_->setNotifyParent(this, WM_UPDATE_NOTIFY, 2, 0);
  useAdvWizard_->setRef(&group.useAdvWizard);
  // Decided once, when the window opens: wizard types 7 to 12 show the box, 6 and 13 do not.
  useAdvWizard_->setVisible(group.wizardType >= 7 && group.wizardType <= 12);

  connect(groupList_, &QComboBox::activated, this, &GroupEditWindow::SwitchTo);
  // textEdited fires for typing only, not for text set by the program, so refilling the list does
  // not rename a set.
  connect(groupList_->lineEdit(), &QLineEdit::textEdited, this, &GroupEditWindow::Rename);
  connect(dText_, &QPlainTextEdit::textChanged, this, &GroupEditWindow::DescriptionChanged);
  connect(cloneGroup_, &QPushButton::clicked, this, &GroupEditWindow::Clone);
  connect(deleteGroup_, &QPushButton::clicked, this, &GroupEditWindow::Delete);
  // This box has no notify parent; it asks for a schematic update directly and so does not pass
  // through HandleUpdateMessage.
  connect(useAdvWizard_, &QCheckBox::clicked, this, [this] { Post(UPD_SCHEMATIC); });
  connect(wizardBtn_, &QPushButton::clicked, this, [this] { OpenWizard(); });
  // A click in the name or unit column still selects the value cell, because StepCell works in
  // column 1 only.
  connect(componentList_, &QTableWidget::cellClicked, this,
          [this](int row, int) { componentList_->setCurrentCell(row, 1); });
  connect(componentList_, &QTableWidget::cellDoubleClicked, this, &GroupEditWindow::EditCell);

  FillSettings(4);
  UpdateInfo();
  resize(305, 359);
  PlaceWindowAt(*this, topLeft);
}

// The owner is dereferenced unchecked: the group must belong to a design for as long as this
// window is used.
TGenFilter& GroupEditWindow::Design() const { return *group_.owner; }

void GroupEditWindow::Post(int code) { Design().context().postUpdate(code); }

void GroupEditWindow::FillSettings(int flags) {
  // Only the bit of value 4 counts: flags 6 refills the widgets, flags 3 does nothing.
  if (!(flags & 4)) return;
  const QSignalBlocker blockList(groupList_);
  // Without this, setPlainText would emit textChanged, and DescriptionChanged would mark the
  // design modified on a mere refill.
  const QSignalBlocker blockText(dText_);
  if (TComponentLList* list = group_.CurrentList())
    dText_->setPlainText(QString::fromStdString(list->dText));
  groupList_->clear();
  for (int i = 0; i < group_.ListCount(); ++i)
    groupList_->addItem(QString::fromStdString(group_.List(i).nickName));
  // The index can be set only after the entries exist, and it must match the group's current set,
  // since Rename changes the entry at the combo's current index.
  groupList_->setCurrentIndex(group_.index);
  // A full group makes no clone: the button says why instead of doing nothing.
  const bool full = group_.ListCount() >= kMaxGroupLists;
  cloneGroup_->setEnabled(!full);
  cloneGroup_->setToolTip(full ? QString("No clone: a group keeps at most %1 value sets").arg(kMaxGroupLists)
                               : QString(kCloneTip));
}

// Collects the parts anew, then rebuilds the grid and the information text from the model. Call it
// after any change of values or parts, since the grid does not follow the model by itself.
void GroupEditWindow::UpdateInfo() {
  parts_ = CollectParts(group_);
  // A part no longer listed may be gone: never recompute it later.
  if (std::find(parts_.begin(), parts_.end(), editedPart_) == parts_.end()) ForgetEditedPart();
  const std::vector<ParamRow> rows = FillGroupGrid(parts_);
  {
    const QSignalBlocker block(componentList_);
    // Read before the row count changes, because removing rows can move the current cell.
    const int keepRow = componentList_->currentRow();
    componentList_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      const ParamRow& row = rows[static_cast<std::size_t>(r)];
      const std::string cells[3] = {row.name, row.value, row.unit};
      for (int c = 0; c < 3; ++c)
        componentList_->setItem(r, c, new QTableWidgetItem(QString::fromStdString(cells[c])));
    }
    componentList_->setCurrentCell(std::clamp(keepRow, 0, componentList_->rowCount() - 1), 1);
  }
  QStringList lines;
  for (const std::string& line : InfoLines(group_)) lines << QString::fromStdString(line);
  info_->setPlainText(lines.join('\n'));
}

// Call this before an operation that may replace or delete parts; otherwise a late update message
// could make HandleUpdateMessage apply a rule to a part that is gone.
void GroupEditWindow::ForgetEditedPart() {
  editedPart_ = nullptr;
  editedRow_ = 0;
}

// The hooks call back into this window while the switch runs, so the refill of the list and the
// grid happens inside SwitchValueSet and is not repeated here.
void GroupEditWindow::SwitchTo(int index) {
  ForgetEditedPart();
  WindowHooks hooks(*this, services_);
  SwitchValueSet(Design(), group_, index, hooks);
}

void GroupEditWindow::Rename(const QString& text) {
  TComponentLList* list = group_.CurrentList();
  if (!list) return;
  list->nickName = Cut(text, TComponentLList::kMaxNickName);
  const QSignalBlocker block(groupList_);
  // The entry shows the text as typed while the model holds the cut one; the refill in LeaveList
  // makes the two agree again.
  groupList_->setItemText(groupList_->currentIndex(), text);
  Design().modified = true;
  // The group's card on the schematic shows the set's name.
  if (services_.redrawSchematic) services_.redrawSchematic();
}

// Runs once when the focus leaves the set list. It stores the name first, because FillSettings
// rebuilds the entries from the model and would otherwise bring back the old text.
void GroupEditWindow::LeaveList() {
  if (TComponentLList* list = group_.CurrentList())
    list->nickName = Cut(groupList_->currentText(), TComponentLList::kMaxNickName);
  FillSettings(4);
  Post(UPD_REDRAW);
}

void GroupEditWindow::DescriptionChanged() {
  TComponentLList* list = group_.CurrentList();
  if (!list) return;
  QString text = dText_->toPlainText();
  if (text.size() > kMaxDescriptionChars) {
    text.truncate(kMaxDescriptionChars);
    // Setting the text from inside its own change handler would call the handler again.
    const QSignalBlocker block(dText_);
    dText_->setPlainText(text);
    // setPlainText puts the cursor back at the start, so typing on would continue in front of the
    // text.
    dText_->moveCursor(QTextCursor::End);
  }
  // Lines end in CR LF in the model.
  list->dText = Cut(QString(text).replace('\n', "\r\n"), TComponentLList::kMaxDText);
  Design().modified = true;
  Post(UPD_SCHEMATIC);
}

// Asks only for a schematic update, while Delete asks for a new simulation.
void GroupEditWindow::Clone() {
  ForgetEditedPart();
  group_.CloneCurrentList();
  FillSettings(4);
  UpdateInfo();
  Design().modified = true;
  Post(UPD_SCHEMATIC);
}

void GroupEditWindow::Delete() {
  ForgetEditedPart();
  group_.DeleteCurrentList();
  // The design's component list is rebuilt right after the set is removed, before the grid is
  // refilled and a new simulation is requested.
  Design().components.Rebuild();
  FillSettings(4);
  UpdateInfo();
  Design().modified = true;
  Post(UPD_RESIMULATE_REDRAW);
}

// Offers the row to one part after another until a part opens an editor for it. That part and row
// are remembered, so HandleUpdateMessage can apply the part's rule once the value changes.
void GroupEditWindow::EditCell(int row, int column) {
  if (column != 1) return;
  const QRect cell = componentList_->visualRect(componentList_->model()->index(row, 1));
  const QPoint screen = componentList_->viewport()->mapToGlobal(cell.topLeft());
  // Remembered so that FitNewValueEditor can tell a newly opened editor from the one that was
  // there before.
  const QWidget* before = ComponentUi().lastValueEditor();
  for (TComponentBase* part : parts_) {
    // A box-family part's editor notifies this window after each edit.
    if (dynamic_cast<TBoxComponentBase*>(part))
      part->notifyTarget = static_cast<void*>(static_cast<QObject*>(this));
    if (part->EditValue(row, screen.x(), screen.y(), true)) {
      editedPart_ = part;
      editedRow_ = row;
      // On its cell as in every parameter grid, its unit over the grid's.
      FitNewValueEditor(*componentList_, row, 1, before);
      // Every part's committed value shows in the grid at once (a circuit
      // part's editor tells only the main window).
      if (auto* editor = qobject_cast<TCompDialog*>(ComponentUi().lastValueEditor()))
        connect(editor, &TCompDialog::committed, this, &GroupEditWindow::UpdateInfo);
      // The first part that accepts the row ends the search, so one double click opens one editor.
      return;
    }
  }
}

// Returns false, with nothing changed here, when the current cell is not a value or StepGroupGrid
// refuses the key. An accepted step is solved before the method returns, so holding a key down
// updates the graphs step by step.
bool GroupEditWindow::StepCell(int key) {
  if (componentList_->currentColumn() != 1) return false;
  const TComplex* s = Design().Settings().s.data();
  if (!StepGroupGrid(parts_, componentList_->currentRow(), key, s)) return false;
  Design().modified = true;
  UpdateInfo();
  SolveAndRefresh();
  return true;
}

void GroupEditWindow::OpenWizard() {
  // Owned by this window: it goes when the window goes.
  auto* wizard = new TKavWizard(
      group_, mapToGlobal(wizardBtn_->geometry().bottomLeft()),
      [this] {
        if (services_.refreshGraphs) services_.refreshGraphs();
        if (services_.redrawSchematic) services_.redrawSchematic();
      },
      this, [this] { UpdateInfo(); });
  // Frees the wizard when it closes; otherwise each one opened would stay in memory until this
  // window goes.
  wizard->setAttribute(Qt::WA_DeleteOnClose);
  TKavWizard::Run(*wizard);
}

// The order matters: the totals are computed after the network is solved, and the graphs and
// schematic are refreshed last so that they show the new results.
void GroupEditWindow::SolveAndRefresh() {
  Design().SolveNetwork(0);
  Design().ComputeTotals();
  if (services_.refreshGraphs) services_.refreshGraphs();
  if (services_.redrawSchematic) services_.redrawSchematic();
}

// Answers every update event in the same way, without looking at its code: a ticked show box and a
// committed part value both take this path. The part's rule runs before UpdateInfo, so the grid
// shows the values the rule leaves behind.
void GroupEditWindow::HandleUpdateMessage() {
  Design().modified = true;
  if (editedPart_) ApplyPartRule(*editedPart_, editedRow_, Design().Settings().s.data());
  UpdateInfo();
  Post(UPD_RESIMULATE_REDRAW);
}

bool GroupEditWindow::event(QEvent* event) {
  if (event->type() == UpdateEvent::EventType()) {
    HandleUpdateMessage();
    return true;
  }
  // Values may have changed while another window was active, so the grid is read again on return.
  if (event->type() == QEvent::WindowActivate) UpdateInfo();
  return QWidget::event(event);
}

bool GroupEditWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == componentList_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
      // The result is ignored: even a refused step consumes the key, or the grid would move to
      // another column.
      StepCell(key == Qt::Key_Left ? kGridKeyLeft : kGridKeyRight);
      return true;  // the grid keeps its cell
    }
  }
  if (watched == groupList_->lineEdit()) {
    if (event->type() == QEvent::KeyRelease) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      const int step = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
      // With three sets, Down at index 2 gives 3 and Up at index 0 gives -1; both fail the test,
      // so the list does not wrap around.
      if (step && group_.index + step >= 0 && group_.index + step < group_.ListCount()) {
        SwitchTo(group_.index + step);
        return true;
      }
    }
  }
  // The combo or its line edit may carry the focus; leaving either counts once.
  if (watched == groupList_ || watched == groupList_->lineEdit()) {
    if (event->type() == QEvent::FocusIn) listFocused_ = true;
    // Opening the drop-down takes the focus as well, but that is not leaving the list, so the flag
    // stays set while the popup is visible.
    if (event->type() == QEvent::FocusOut && listFocused_ && !groupList_->view()->isVisible()) {
      // Cleared first, so that a second focus-out, from the other of the two widgets, does not run
      // LeaveList again.
      listFocused_ = false;
      LeaveList();
    }
  }
  // The filter sees the press before the combo does, so the entries are refilled before the
  // drop-down opens. The press is not consumed here and still reaches the combo.
  if (watched == groupList_ && event->type() == QEvent::MouseButtonPress) {
    FillSettings(4);
    Post(UPD_SCHEMATIC);
  }
  return QWidget::eventFilter(watched, event);
}

void GroupEditWindow::closeEvent(QCloseEvent* event) {
  // The registry is told before the window closes, because WA_DeleteOnClose then destroys the
  // object.
  ComponentUi().clearIfActive(this);
  QWidget::closeEvent(event);
}
