/*
 * Builds a modal tool window that edits a component group's design targets and applies them to the
 * group. The group's wizardType decides what is shown: two choice lists and, for some types, a
 * grid of target values. Grid edits go straight to the target components supplied by the design
 * object, while Apply hands the type and the list choices to that object, whose outcome decides
 * whether the network is solved. A type change replaces the design object, so targets are looked
 * up again by row on each use instead of being kept as pointers.
 */
#include "kav_wizard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <cstdlib>

#include "core/component_ui_registry.h"
#include "core/components/component_group.h"
#include "core/document/gen_filter.h"
#include "core/document/prompter.h"
#include "core/document/text_format.h"
#include "core/ticheckbox.h"
#include "core/update_event.h"
#include "core/components/param_text.h"
#include "core/window_placement.h"

namespace {

constexpr int kGridRows = 6;  // one header row and up to five targets

// A function-local static is built on first use, so SetRunner works whatever the order of static
// initialization; the reference lets it replace the stored function.
TKavWizard::Runner& TheRunner() {
  static TKavWizard::Runner runner = [](TKavWizard& w) { w.exec(); };
  return runner;
}

// The flags leave out ItemIsEditable, so text cannot be typed into the grid; values change through
// the parameter editor or the arrow keys.
QTableWidgetItem* Cell(const std::string& text) {
  auto* item = new QTableWidgetItem(QString::fromStdString(DisplayText(text)));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

// An empty choice list hides both widgets and leaves the box cleared, which choices() then reports
// as 0.
void FillList(QLabel& label, QComboBox& list, const WizardDesign::ChoiceList& choices) {
  const QSignalBlocker blocker(&list);
  list.clear();
  const bool shown = !choices.items.empty();
  label.setVisible(shown);
  list.setVisible(shown);
  if (!shown) return;
  label.setText(QString::fromStdString(choices.label));
  for (const std::string& item : choices.items) list.addItem(QString::fromStdString(item));
  list.setCurrentIndex(choices.initial);
}

}  // namespace

// An empty runner restores the default, which runs the window with exec().
void TKavWizard::SetRunner(Runner runner) {
  TheRunner() = runner ? std::move(runner) : [](TKavWizard& w) { w.exec(); };
}

void TKavWizard::Run(TKavWizard& wizard) { TheRunner()(wizard); }

TKavWizard::TKavWizard(TComponentGroup& group, QPoint at, std::function<void()> solveShown,
                       QWidget* opener, std::function<void()> openerRefresh)
    : QDialog(opener, Qt::Tool),
      group_(group),
      design_(std::make_unique<WizardDesign>(group)),
      solveShown_(std::move(solveShown)),
      opener_(opener),
      openerRefresh_(std::move(openerRefresh)) {
  setWindowTitle("Wizard");
  setModal(true);
  auto* form = new QGridLayout(this);
  form->setContentsMargins(6, 6, 6, 6);
  wizardType = new QComboBox(this);
  for (int t = 0; t < WizardDesign::kTypeCount; ++t) wizardType->addItem(WizardDesign::TypeName(t));
  // A stored type outside the known range shows as entry 0, while group.wizardType itself stays
  // unchanged.
  wizardType->setCurrentIndex(group.wizardType < WizardDesign::kTypeCount ? group.wizardType : 0);
  wizardType->setEnabled(false);
  enWizardTypeC = new TICheckBox("Change type", this);
  enWizardTypeC->setToolTip("Allow the wizard type of the group to be changed");
  enWizardTypeC->setRef(&allowTypeChange);
  // Only the presence of the environment variable counts, not its value; without it the type list
  // stays disabled, since this box is what enables it.
  enWizardTypeC->setVisible(std::getenv("QUENOR6WIZARDCONFIG") != nullptr);
  form->addWidget(wizardType, 0, 0, 1, 2);
  form->addWidget(enWizardTypeC, 0, 2);

  aListLabel = new QLabel(this);
  aList = new QComboBox(this);
  bListLabel = new QLabel(this);
  bList = new QComboBox(this);
  form->addWidget(aListLabel, 1, 0);
  form->addWidget(aList, 1, 1, 1, 2);
  form->addWidget(bListLabel, 2, 0);
  form->addWidget(bList, 2, 1, 1, 2);

  componentList = new QTableWidget(kGridRows, 3, this);
  componentList->horizontalHeader()->hide();
  componentList->verticalHeader()->hide();
  componentList->verticalHeader()->setDefaultSectionSize(18);
  componentList->setColumnWidth(0, 49);
  componentList->setColumnWidth(1, 58);
  componentList->setColumnWidth(2, 48);  // "kOhm" whole
  // Both scroll bars are off, so the fixed size must hold the whole grid: 49 + 58 + 48 = 155
  // pixels of columns and 6 * 18 = 108 of rows, plus the frame on both sides and 2 to spare.
  componentList->setFixedSize(49 + 58 + 48 + 2 * componentList->frameWidth() + 2,
                              kGridRows * 18 + 2 * componentList->frameWidth() + 2);
  componentList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  componentList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  componentList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  componentList->setSelectionMode(QAbstractItemView::SingleSelection);
  componentList->setToolTip("Double left click to modify value, right click for more advanced settings");
  // The filter sees key presses before the table, which would otherwise use Left and Right to move
  // the current cell.
  componentList->installEventFilter(this);
  form->addWidget(componentList, 3, 0, 1, 3);

  applyBtn = new QPushButton("Apply", this);
  applyBtn->setAutoDefault(false);
  form->addWidget(applyBtn, 4, 2);

  connect(enWizardTypeC, &QCheckBox::clicked, this, [this] { wizardType->setEnabled(allowTypeChange); });
  connect(wizardType, &QComboBox::activated, this, [this](int index) { typeChanged(index); });
  // A click on a target's name or unit moves the current cell to its value, because the arrow keys
  // step a value only when column 1 is current.
  connect(componentList, &QTableWidget::cellClicked, this, [this](int row, int column) {
    if (column != 1 && row > 0) componentList->setCurrentCell(row, 1);
  });
  connect(componentList, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int column) { editTarget(row, column); });
  connect(applyBtn, &QPushButton::clicked, this, [this] { applyBtnClick(); });
  LoadFromGroup();
  RefreshPanel();
  PlaceWindowAt(*this, at);
}

TKavWizard::~TKavWizard() = default;

void TKavWizard::LoadFromGroup() { design_->loadFromGroup(); }

WizardChoices TKavWizard::choices() const {
  // A child's isVisible() is false until the dialog itself is shown, so the item count is tested
  // as well; a hidden, cleared list gives 0 instead of the -1 of an empty combo box.
  return {aList->isVisible() || aList->count() ? aList->currentIndex() : 0,
          bList->isVisible() || bList->count() ? bList->currentIndex() : 0};
}

// Row 1 is targets[0]. The header row, the -1 of a table without a current cell, and rows beyond
// paramCount or the target list give null; with paramCount 2 and three targets, row 3 is null.
TComp* TKavWizard::targetAt(int row) {
  const std::vector<TComp*> targets = design_->targets(group_.wizardType);
  if (row < 1 || row > design_->paramCount || row > static_cast<int>(targets.size())) return nullptr;
  return targets[static_cast<std::size_t>(row - 1)];
}

void TKavWizard::RefreshPanel() {
  const int type = group_.wizardType;
  FillList(*aListLabel, *aList, WizardDesign::AList(type));
  FillList(*bListLabel, *bList, WizardDesign::BList(type));
  // The first test is a range over the enumerators, so their order matters: a type inserted
  // between these two gets the grid as well.
  const bool grid = (type >= TComponentGroup::WT_LOWPASS_2 && type <= TComponentGroup::WT_PARALLEL_RESONANCE) ||
                    type == TComponentGroup::WT_PASSIVE_HPLP;
  componentList->setVisible(grid);
  if (!grid) return;
  const QSignalBlocker blocker(componentList);
  componentList->setItem(0, 0, Cell("Target"));
  componentList->setItem(0, 1, Cell("Value"));
  componentList->setItem(0, 2, Cell("Unit"));
  // Rows without a target are written as blanks, so nothing remains from a type that had more
  // targets; setItem deletes the item it replaces.
  for (int row = 1; row < kGridRows; ++row) {
    TComp* t = targetAt(row);
    componentList->setItem(row, 0, Cell(t ? t->name : ""));
    componentList->setItem(row, 1, Cell(t ? PatternText(t->valueFormat, t->val * t->scale) : ""));
    componentList->setItem(row, 2, Cell(t ? t->unit : ""));
  }
}

void TKavWizard::editTarget(int row, int column) {
  TComp* t = targetAt(row);
  if (column != 1 || !t) return;
  // visualRect is in viewport coordinates, so the viewport and not the table has to map the corner
  // to the screen.
  const QRect cell = componentList->visualRect(componentList->model()->index(row, column));
  const QPoint at = componentList->viewport()->mapToGlobal(cell.topLeft());
  // Additive steps of 1 % and 10 % of the value.
  ComponentUi().openParameterEditor(*t, at, 0.01 * t->val, 0.1 * t->val, EMode::Additive, this, this);
}

// Returning true keeps a handled arrow key from the table; other keys, and arrows outside a value
// cell, pass on to the normal handling.
bool TKavWizard::eventFilter(QObject* watched, QEvent* e) {
  if (watched == componentList && e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    TComp* t = targetAt(componentList->currentRow());
    const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
    if (arrow && t && componentList->currentColumn() == 1) {
      if (key->key() == Qt::Key_Left) {
        t->StepDown();
      } else {
        t->StepUp();
      }
      RefreshPanel();
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

bool TKavWizard::event(QEvent* e) {
  if (e->type() == UpdateEvent::EventType()) {
    // The code is tested as bits: 6 contains 2 and refreshes the panel, while 5 does not, though
    // the event still counts as handled.
    if (static_cast<UpdateEvent*>(e)->code() & 2) RefreshPanel();
    return true;
  }
  return QDialog::event(e);
}

void TKavWizard::typeChanged(int index) {
  if (index < 0 || index >= WizardDesign::kTypeCount) return;
  // The group gets its new type first, because both the new design object and RefreshPanel work
  // from the group.
  group_.SetWizardType(static_cast<unsigned char>(index));
  design_ = std::make_unique<WizardDesign>(group_);
  LoadFromGroup();
  RefreshPanel();
  // The relinked members (an enclosure's card, its window's grids) shown.
  if (TGenFilter* design = group_.owner) {
    design->SolveNetwork(0);
    design->ComputeTotals();
  }
  if (solveShown_) solveShown_();
  // opener_ is a QPointer and turns null when the opening window is destroyed, so the refresh is
  // not called for a window that is gone.
  if (opener_ && openerRefresh_) openerRefresh_();
}

void TKavWizard::applyBtnClick() {
  const WizardOutcome outcome = design_->apply(group_.wizardType, choices());
  TGenFilter* design = group_.owner;
  if (design) {
    // Messages are shown before outcome.solve is tested, so the user sees them even when nothing
    // is to be solved. A group without an owner gets neither messages nor a solve, although
    // apply() has already run.
    for (const WizardMessage& m : outcome.messages) group_.context().prompter().warning(m.text, m.caption);
  }
  if (!outcome.solve || !design) return;
  design->modified = true;
  design->SolveNetwork(0);
  design->ComputeTotals();
  if (solveShown_) solveShown_();
  if (opener_ && openerRefresh_) openerRefresh_();
}
