/*
 * Builds and runs the window that edits an enclosure's value sets, boxes, ports, passive radiator
 * and radiation elements. An EnclosureLayout chosen by the group's wizardType decides which
 * controls show, and RefreshControls looks up the current set's members and binds the grids and
 * fields directly to their data. Edits come back either through handle(), whose code bits select
 * what to recompute, or through direct Qt slots, and the main window is then told with post().
 * Because the controls and notify targets hold raw pointers into the members, ClearNotifyTargets
 * and UnbindMembers must run before a value set is switched, cloned or deleted, and
 * RefreshControls afterwards.
 */
#include "adv_box.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/components/component_array.h"
#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/dialogs/dialog_support.h"
#include "core/document/gen_filter.h"
#include "core/document/prompter.h"
#include "core/document/text_format.h"
#include "core/document/update_codes.h"
#include "core/param_grid.h"
#include "core/settings/gen_settings.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "kav_wizard.h"
#include "loudspeaker/enclosures/abr_component.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/radiation/radiation_component.h"
#include "loudspeaker/common/loudspeaker_dialog_support.h"
#include "loudspeaker/radiation/rad_baffle_config.h"
#include "shell/group_editing.h"
#include "core/window_placement.h"

namespace {

constexpr Qt::WindowFlags kToolFlags = Qt::Tool | Qt::WindowStaysOnTopHint;
// handle() tests these codes with &, so both must stay clear of each other and of bits 1 and 2,
// which it takes as a parameter edit.
constexpr int kOptBits = 32;  // the group's "Optimize"
constexpr int kSwitchBits = 16;  // loss, end correction, Xmax, non-linear switches
// Counts characters as typed, with a line break as one. The stored text is also cut to kMaxDText
// bytes, where a line break takes two.
constexpr int kMaxDescriptionTyped = 200;

// The grids of the window: name, value and unit wide enough for the
// members' texts ("cm^2", a compliance in m/N), and the optimise boxes.
ParamGrid* MemberGrid(QWidget* parent) {
  // The optimise column comes on top of the three columns asked for here. The fixed width repeats
  // the four column widths, 57 + 74 + 48 + 22 = 201 pixels plus the frame, so a changed width must
  // be changed in both places.
  auto* grid = new ParamGrid(parent, 3);
  grid->setColumnWidth(0, 57);
  grid->setColumnWidth(1, 74);
  grid->setColumnWidth(2, 48);
  grid->setColumnWidth(grid->optColumn(), 22);
  grid->setFixedWidth(57 + 74 + 48 + 22 + 2 * grid->frameWidth());
  grid->setToolTip("Double left click to modify value, right click for more advanced settings");
  return grid;
}

// With 0 rows just the frame height is left, which is how BindGrid collapses the grid of a member
// that was not found.
void FitRows(ParamGrid* grid, int rows) {
  grid->setVisibleRows(rows);
  grid->setFixedHeight(rows * grid->verticalHeader()->defaultSectionSize() + 2 * grid->frameWidth());
}

// Entry i stands for i + 1 units. PortUnitsChanged, AbrUnitsChanged and ShowUnits rely on that
// offset.
QComboBox* UnitsCombo(QWidget* parent) {
  auto* c = new QComboBox(parent);
  for (int n = 1; n <= 4; ++n) c->addItem(QString::number(n));
  c->setToolTip("Number of identical units");
  return c;
}

// Shows the member's unit count without notifying.
void ShowUnits(QComboBox* combo, int units) {
  const QSignalBlocker blocker(combo);
  // A count outside the list shows as the nearest end, 6 as 4 and 0 as 1, while the member keeps
  // its own value.
  combo->setCurrentIndex(std::clamp(units, 1, 4) - 1);
}

// The limit is in UTF-8 bytes, not characters, so a text with accented letters reaches it sooner
// than its length on screen suggests.
std::string Cut(const QString& text, std::size_t maxBytes) {
  std::string s = text.toStdString();
  CutText(s, maxBytes);
  return s;
}

// Lets SwitchValueSet call back into the window during a switch. Both members are references, so
// an object of this class must not outlive the window or the function it was given; SwitchSet
// keeps it on the stack for one call.
class SetSwitchHooks : public GroupEditHooks {
 public:
  SetSwitchHooks(TAdvBox& box, const std::function<void()>& shown) : box_(box), shown_(shown) {}
  void refreshGraphs() override {
    if (shown_) shown_();
  }
  void updateInfo() override { box_.RefreshControls(); }

 private:
  TAdvBox& box_;
  const std::function<void()>& shown_;
};

}  // namespace

// Controls for each kind of member are created whatever the layout shows, so later code can use
// the pointers without null checks and the layout just hides what does not apply. Members are
// looked up near the end, once the controls that will be bound to them exist.
TAdvBox::TAdvBox(QWidget* owner, TComponentGroup& g, QPoint at, std::function<void()> solveShown)
    : ComponentDialog(owner, kToolFlags, &g), solveShown_(std::move(solveShown)) {
  setObjectName("AdvBox");
  const EnclosureLayout layout = AdvBoxLayout(g.wizardType);
  setWindowTitle(QString::fromStdString(layout.caption));
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(6, 6, 6, 6);
  top->setSpacing(4);

  // Value sets.
  auto* sets = new QHBoxLayout;
  groupList = new QComboBox(this);
  groupList->setEditable(true);
  // Without NoInsert, pressing Enter in the editable combo would add a new entry, whereas typing
  // here is meant to rename the current set.
  groupList->setInsertPolicy(QComboBox::NoInsert);
  groupList->setToolTip("Value sets of the enclosure; type to rename the current one");
  groupList->lineEdit()->setMaxLength(static_cast<int>(TComponentLList::kMaxNickName));
  groupList->setMinimumWidth(170);  // a set name of 20-odd characters shows whole
  cloneGroup = PlainButton("Clone", this);
  cloneGroup->setToolTip("Copy the current value set into a new one");
  deleteGroup = PlainButton("Delete", this);
  deleteGroup->setToolTip("Delete the current value set");
  sets->addWidget(new QLabel("Value set", this));
  sets->addWidget(groupList, 1);
  sets->addWidget(cloneGroup);
  sets->addWidget(deleteGroup);
  top->addLayout(sets);
  dText = new QPlainTextEdit(this);
  dText->setToolTip("Description of the current value set");
  dText->setFixedHeight(44);
  top->addWidget(dText);

  // Members and radiation.
  pages = new QTabWidget(this);
  auto* members = new QWidget(pages);
  box1Group = MakeBoxGroup(box1_list);
  box2Group = MakeBoxGroup(box2_list);
  port1Group = MakePortGroup(port1_list, port1_nUnits, port1_loss, port1_ecm, port1_enableNonLin);
  port2Group = MakePortGroup(port2_list, port2_nUnits, port2_loss, port2_ecm, port2_enableNonLin);
  abrGroup = MakeAbrGroup();
  box1Group->setTitle(QString::fromStdString(layout.box1Caption));
  box2Group->setTitle(QString::fromStdString(layout.box2Caption));
  port1Group->setTitle(QString::fromStdString(layout.port1Caption));
  port2Group->setTitle(QString::fromStdString(layout.port2Caption));
  PlaceGroups(layout, members);
  pages->addTab(members, "Enclosure");
  auto* radiation = new QWidget(pages);
  auto* radLayout = new QVBoxLayout(radiation);
  driverRadBtn = MakeRadiationButton("Driver radiation", EnclosureRadiation::Driver);
  portRadBtn = MakeRadiationButton(QString::fromStdString(layout.portRadiationText), EnclosureRadiation::Port);
  abrRadBtn = MakeRadiationButton("ABR radiation", EnclosureRadiation::Abr);
  port2RadBtn = MakeRadiationButton("Rear port radiation", EnclosureRadiation::RearPort);
  for (QPushButton* b : {driverRadBtn, portRadBtn, abrRadBtn, port2RadBtn}) {
    b->setParent(radiation);
    radLayout->addWidget(b, 0, Qt::AlignLeft);
  }
  radLayout->addStretch(1);
  driverRadBtn->setVisible(layout.driverRadiation);
  portRadBtn->setVisible(layout.portRadiation);
  abrRadBtn->setVisible(layout.abrRadiation);
  port2RadBtn->setVisible(layout.rearPortRadiation);
  pages->addTab(radiation, "Radiation");
  top->addWidget(pages, 1);

  // Group flags and the wizard.
  auto* flags = new QHBoxLayout;
  wizardBtn = PlainButton("Wizard...", this);
  wizardBtn->setToolTip("Design the enclosure for its driver");
  useAdvWizard = new TICheckBox("Advanced", this);
  useAdvWizard->setToolTip("Show the enclosure as one card on the schematic");
  opt = NotifyingBox("Optimize", this, kOptBits);
  opt->setToolTip("Let the optimizer change the members");
  // Stays hidden and outside the layout, yet RefreshControls fills it and its itemChanged handler
  // writes to the members.
  optList = new QListWidget(this);
  optList->hide();
  flags->addWidget(wizardBtn);
  flags->addStretch(1);
  flags->addWidget(useAdvWizard);
  flags->addWidget(opt);
  top->addLayout(flags);

  // These two boxes are bound to the group's own fields, which do not change with the value set,
  // so unlike the member controls they are bound once and never unbound.
  useAdvWizard->setRef(&g.useAdvWizard);
  opt->setRef(&g.optM);
  FillSetList();

  // activated comes from a choice by the user and not from setCurrentIndex, so refilling the list
  // cannot start a switch of sets.
  connect(groupList, &QComboBox::activated, this, [this](int index) { SwitchSet(index); });
  connect(groupList->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    StoreSetName(text);
    markModified();
  });
  connect(groupList->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    // editingFinished also arrives when the field merely loses focus. The modified flag limits the
    // refill and redraw to the case where something was typed.
    if (!groupList->lineEdit()->isModified()) return;
    groupList->lineEdit()->setModified(false);
    FillSetList();
    post(UPD_REDRAW);
  });
  connect(dText, &QPlainTextEdit::textChanged, this, [this] {
    QString text = dText->toPlainText();
    // A pasted text of 250 characters keeps its first 200. Signals are blocked because
    // setPlainText would run this handler again, and the cursor is moved to the end because
    // setPlainText puts it at the start.
    if (text.size() > kMaxDescriptionTyped) {
      text.truncate(kMaxDescriptionTyped);
      const QSignalBlocker blocker(dText);
      dText->setPlainText(text);
      dText->moveCursor(QTextCursor::End);
    }
    // Lines end in CR LF in the model.
    if (TComponentLList* list = group().CurrentList()) list->dText = Cut(QString(text).replace('\n', "\r\n"), TComponentLList::kMaxDText);
    markModified();
    post(UPD_SCHEMATIC);
  });
  connect(cloneGroup, &QPushButton::clicked, this, [this] { CloneSet(); });
  connect(deleteGroup, &QPushButton::clicked, this, [this] { DeleteSet(); });
  connect(wizardBtn, &QPushButton::clicked, this, [this] { OpenWizard(); });
  connect(useAdvWizard, &QCheckBox::clicked, this, [this] {
    markModified();
    post(UPD_SCHEMATIC);
  });
  connect(optList, &QListWidget::itemChanged, this, [this] {
    // The list is filled from box 1 alone, but a change is written to each found member, which
    // keeps their optimisation targets alike.
    for (TComponentBase* m : members_.Parts()) ReadTargetList(*optList, *m);
    markModified();
    post(UPD_SCHEMATIC);
  });
  ConnectGrid(box1_list, EnclosureEditTarget::Box);
  ConnectGrid(box2_list, EnclosureEditTarget::Box);
  ConnectGrid(port1_list, EnclosureEditTarget::Port);
  ConnectGrid(port2_list, EnclosureEditTarget::RearPort);
  ConnectGrid(abr1_list, EnclosureEditTarget::Abr);
  // The lambda reads members_ when it runs instead of capturing the port, because a switch of
  // value sets replaces the pointers.
  connect(port1_nUnits, &QComboBox::activated, this, [this](int i) { PortUnitsChanged(members_.port1, i); });
  connect(port2_nUnits, &QComboBox::activated, this, [this](int i) { PortUnitsChanged(members_.port2, i); });
  connect(abr1_nUnits, &QComboBox::activated, this, [this](int i) { AbrUnitsChanged(i); });
  for (TICheckBox* b : {port1_enableNonLin, abr1_enableNonLin})
    connect(b, &QCheckBox::clicked, this, [this, b] { NonLinClicked(b); });
  port2_enableNonLin->hide();

  PlaceWindowAt(*this, at);
  // Missing members are reported here and after edits that reach handle(). RefreshControls repeats
  // the lookup without a report.
  FindAndReport();
  setUp();
}

TAdvBox::~TAdvBox() {
  // members_ holds raw pointers that belong to the group, so they are followed only while the
  // window is still attached to it.
  if (!detached()) ClearNotifyTargets();
}

// The constructor hands a TComponentGroup to the base class, which is what makes this unchecked
// cast valid. component_ must not be null here.
TComponentGroup& TAdvBox::group() const { return static_cast<TComponentGroup&>(*component_); }

// Returns null when there is no design, no settings or an empty array. The pointer leads into the
// settings' own storage, so callers fetch it for each computation and do not keep it.
const TComplex* TAdvBox::Grid() const {
  const TGenFilter* design = group().owner;
  return design && design->settings && !design->Settings().s.empty() ? design->Settings().s.data() : nullptr;
}

// --- building -------------------------------------------------------------------

namespace {

// A member's group: its grid across the top of a grid layout, rows for the
// member's controls below.
QGridLayout* MemberGroup(QGroupBox* box, ParamGrid*& grid, int rows, int span) {
  auto* l = new QGridLayout(box);
  l->setContentsMargins(4, 4, 4, 4);
  l->setVerticalSpacing(2);
  grid = MemberGrid(box);
  FitRows(grid, rows);
  l->addWidget(grid, 0, 0, 1, span);
  // The controls use rows 1 to 3. The empty row 4 takes the spare height, so they stay directly
  // below the grid.
  l->setRowStretch(4, 1);
  return l;
}

}  // namespace

QGroupBox* TAdvBox::MakeBoxGroup(ParamGrid*& grid) {
  auto* box = new QGroupBox(this);
  MemberGroup(box, grid, 4, 1);
  return box;
}

// The controls are handed back through the reference arguments, so the same code fills the members
// for port 1 and port 2. Loss, end correction and the non-linear switch report with kSwitchBits,
// while the unit count has its own slot.
QGroupBox* TAdvBox::MakePortGroup(ParamGrid*& grid, QComboBox*& units, TEditNum*& loss, TEditNum*& ecm,
                                  TICheckBox*& nonLin) {
  auto* box = new QGroupBox(this);
  QGridLayout* l = MemberGroup(box, grid, 4, 4);
  units = UnitsCombo(box);
  loss = NotifyingField(this, kSwitchBits, TPortComponent::kLoss);
  loss->setToolTip("Loss factor multiplier (1.0 = Beranek's loss factor)");
  ecm = NotifyingField(this, kSwitchBits, TPortComponent::kEndCorrection);
  ecm->setToolTip("End correction multiplier (1.0 = Beranek's end correction)");
  nonLin = NotifyingBox("Nonlinear modeling", this, kSwitchBits);
  for (QWidget* w : std::initializer_list<QWidget*>{loss, ecm, nonLin}) w->setParent(box);
  l->addWidget(new QLabel("# ports", box), 1, 0);
  l->addWidget(units, 1, 1);
  l->addWidget(new QLabel("Loss", box), 2, 0);
  l->addWidget(loss, 2, 1);
  l->addWidget(new QLabel("End corr.", box), 2, 2);
  l->addWidget(ecm, 2, 3);
  l->addWidget(nonLin, 3, 0, 1, 4);
  return box;
}

QGroupBox* TAdvBox::MakeAbrGroup() {
  auto* box = new QGroupBox("Passive radiator", this);
  // Eight rows is the full height; RefreshControls reduces it to seven when the radiator's refNum
  // is -1.
  QGridLayout* l = MemberGroup(box, abr1_list, 8, 3);
  abr1_nUnits = UnitsCombo(box);
  abr1_xmax = NotifyingField(this, kSwitchBits, TABRComponent::kXmax);
  abr1_xmax->setToolTip("Maximum excursion, mm peak to peak");
  abr1_enableNonLin = NotifyingBox("Nonlinear modeling", this, kSwitchBits);
  abr1_xmax->setParent(box);
  abr1_enableNonLin->setParent(box);
  l->addWidget(new QLabel("# units", box), 1, 0);
  l->addWidget(abr1_nUnits, 1, 1);
  l->addWidget(new QLabel("Xmax", box), 2, 0);
  l->addWidget(abr1_xmax, 2, 1);
  l->addWidget(new QLabel("mm p-p", box), 2, 2);
  l->addWidget(abr1_enableNonLin, 3, 0, 1, 3);
  return box;
}

void TAdvBox::PlaceGroups(const EnclosureLayout& layout, QWidget* page) {
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);
  if (layout.rearranged) {
    // Rear box over rear port at the left, front box over front port beside.
    grid->addWidget(box2Group, 0, 0);
    grid->addWidget(port2Group, 1, 0);
    grid->addWidget(box1Group, 0, 1);
    grid->addWidget(port1Group, 1, 1);
  } else {
    grid->addWidget(box1Group, 0, 0);
    grid->addWidget(box2Group, 1, 0);
    // port1Group and abrGroup share one cell over both rows and port2Group takes its lower half. A
    // layout that is not rearranged must therefore show no two of them at once, or they would be
    // drawn over each other.
    grid->addWidget(port1Group, 0, 1, 2, 1);
    grid->addWidget(abrGroup, 0, 1, 2, 1);
    grid->addWidget(port2Group, 1, 1);
  }
  // Row 2 and column 2 are empty and absorb the surplus space, which keeps the groups together at
  // the top left.
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(2, 1);
  box2Group->setVisible(layout.box2);
  port1Group->setVisible(layout.port1);
  port2Group->setVisible(layout.port2);
  abrGroup->setVisible(layout.abr);
}

QPushButton* TAdvBox::MakeRadiationButton(const QString& text, EnclosureRadiation which) {
  auto* b = PlainButton(text, this);
  b->setToolTip("Open the radiation element of this role");
  // The button is passed along because OpenRadiation places the dialog at its position and uses
  // its text in the error message.
  connect(b, &QPushButton::clicked, this, [this, which, b] { OpenRadiation(which, b); });
  return b;
}

void TAdvBox::ConnectGrid(ParamGrid* grid, EnclosureEditTarget target) {
  // A double click or a right click opens an editor for the row: the
  // member notifies this window, and the commit runs that row's rule.
  connect(grid, &ParamGrid::editOpened, this, [this, grid, target](int row) {
    // The member is read from the grid at the time of the event, since the same grid is bound to
    // other members after a switch of sets.
    TComponentBase* member = grid->block();
    if (!member) return;
    member->notifyTarget = this;
    // The target and row are kept until the commit, when handle() passes them to
    // RecomputeAfterEdit to tell which parameter was edited.
    target_ = target;
    editRow_ = row;
    if (auto* port = dynamic_cast<TPortComponent*>(member)) port->lastEdited = row;
    if (auto* abr = dynamic_cast<TABRComponent*>(member)) abr->lastEdited = row;
  });
  grid->setRangeEditor([grid](int row, QPoint p) {
    // Returns false for an empty grid or for a member that is not a TBoxComponentBase.
    auto* member = dynamic_cast<TBoxComponentBase*>(grid->block());
    return member && member->EditParameter(row, p.x(), p.y());
  });
  connect(grid, &ParamGrid::stepped, this, [this, grid](int row) { Stepped(grid, row); });
  connect(grid, &ParamGrid::optToggled, this, [this] { markModified(); });
}

// --- members --------------------------------------------------------------------

void TAdvBox::FindAndReport() {
  members_ = FindMembers(group());
  ReportMissingMembers(group(), members_);
}

// A null member empties and collapses the grid. Otherwise a current cell is set if there is none,
// and a selection already made is left where it is.
void TAdvBox::BindGrid(ParamGrid* grid, TComponentBase* member, int rows) {
  FitRows(grid, member ? rows : 0);
  grid->setBlock(member);
  if (member && grid->currentRow() < 0) grid->setCurrentCell(0, ParamGrid::kValueColumn);
}

// Drops the pointers that the grids, fields and switches hold into the members' data. It touches
// the controls alone and not members_, so it works whether or not the members were found.
void TAdvBox::UnbindMembers() {
  for (ParamGrid* g : {box1_list, box2_list, port1_list, port2_list, abr1_list}) g->setBlock(nullptr);
  for (TEditNum* f : {port1_loss, port2_loss, port1_ecm, port2_ecm, abr1_xmax}) f->unbind();
  for (TICheckBox* b : {port1_enableNonLin, port2_enableNonLin, abr1_enableNonLin}) b->setRef(nullptr);
}

// Safe to repeat at any time: it looks the members up afresh and rebinds each control, and a
// member that is absent leaves its controls unbound.
void TAdvBox::RefreshControls() {
  members_ = FindMembers(group());
  EnclosureMembers& m = members_;
  // Every parameter of a box may be optimised.
  auto allRows = [](TComponentBase* member) {
    return [member](int row) -> bool* {
      auto* b = static_cast<TBoxComponentBase*>(member);
      // A null result means the row has no optimise flag. With a paramCount of 4, row 3 gives the
      // flag of params[3] and row 4 gives null.
      return row >= 0 && row < b->paramCount ? &b->params[row]->opt : nullptr;
    };
  };
  box1_list->setOptBinder(m.box1 ? ParamGrid::OptBinder(allRows(m.box1)) : nullptr);
  BindGrid(box1_list, m.box1, 4);
  box2_list->setOptBinder(m.box2 ? ParamGrid::OptBinder(allRows(m.box2)) : nullptr);
  BindGrid(box2_list, m.box2, 4);
  struct Port {
    TPortComponent* port;
    ParamGrid* grid;
    QComboBox* units;
    TEditNum *loss, *ecm;
    TICheckBox* nonLin;
  };
  for (const Port& p : {Port{m.port1, port1_list, port1_nUnits, port1_loss, port1_ecm, port1_enableNonLin},
                        Port{m.port2, port2_list, port2_nUnits, port2_loss, port2_ecm, port2_enableNonLin}}) {
    TPortComponent* port = p.port;
    // Only the length is optimised.
    p.grid->setOptBinder(port ? ParamGrid::OptBinder([port](int row) {
      return row == 0 ? &port->current().length.opt : nullptr;
    })
                              : nullptr);
    // The fourth row is shown only for a port whose refNum is not -1; otherwise the grid ends
    // after three.
    BindGrid(p.grid, port, port && port->refNum != -1 ? 4 : 3);
    p.units->setEnabled(port != nullptr);
    if (port) {
      ShowUnits(p.units, port->current().nUnits);
      // The references lead into current(), the values of the set in use, so they go stale when
      // another set becomes current and must be set again.
      p.loss->setRef(&port->current().loss);
      p.ecm->setRef(&port->current().ecm);
      p.nonLin->setRef(&port->current().enableNonLin);
    } else {
      p.loss->unbind();
      p.ecm->unbind();
      p.nonLin->setRef(nullptr);
    }
  }
  TABRComponent* abr = m.abr;
  abr1_list->setOptBinder(abr ? ParamGrid::OptBinder([abr](int row) {
    // Rows 0 to 2 can be optimised; the remaining rows of the radiator have no flag.
    return row >= 0 && row < 3 ? &abr->params[row]->opt : nullptr;
  })
                              : nullptr);
  BindGrid(abr1_list, abr, abr && abr->refNum != -1 ? 8 : 7);
  abr1_nUnits->setEnabled(abr != nullptr);
  if (abr) {
    ShowUnits(abr1_nUnits, abr->current().nUnits);
    abr1_xmax->setRef(&abr->current().xmax);
    abr1_enableNonLin->setRef(&abr->current().enableNonLin);
  } else {
    abr1_xmax->unbind();
    abr1_enableNonLin->setRef(nullptr);
  }
  for (TEditNum* f : {port1_loss, port2_loss, port1_ecm, port2_ecm, abr1_xmax}) f->setValue();
  useAdvWizard->set();
  opt->set();
  // Box 1 speaks for the whole enclosure in the target list, so without it the list is emptied and
  // disabled.
  if (m.box1) {
    FillTargetList(*optList, *m.box1, 64);
  } else {
    optList->clear();
  }
  optList->setEnabled(m.box1 && m.box1->optM);
}

void TAdvBox::ClearNotifyTargets() {
  // A target is cleared only if it is this window, so a member that meanwhile notifies another
  // window keeps that link. members_ must still be valid, which is why callers run this before a
  // set is switched or deleted.
  for (TComponentBase* m : members_.Parts())
    if (m->notifyTarget == this) m->notifyTarget = nullptr;
}

// --- updates ----------------------------------------------------------------------

void TAdvBox::handle(int code, long) {
  // A refresh returns early so that it neither marks the document modified nor posts another
  // update.
  if (IsRefresh(code)) {
    RefreshControls();
    return;
  }
  FindAndReport();
  markModified();
  // The bits are tested independently, so a combined code runs several branches: 48 is 16 + 32 and
  // takes both the switch and the optimise branch.
  if (code & 3) {
    RecomputeAfterEdit(members_, target_, editRow_, Grid());
    RefreshControls();
  }
  if (code & kSwitchBits) {
    // Port 2 follows port 1's non-linear switch (its own is never shown).
    if (members_.abr) members_.abr->Compute(Grid());
    if (members_.port1) members_.port1->Compute(Grid());
    if (members_.port2) {
      // The switch is copied before Compute so that port 2 is computed with the new setting.
      if (members_.port1) members_.port2->current().enableNonLin = members_.port1->current().enableNonLin;
      members_.port2->Compute(Grid());
    }
    RefreshControls();
  }
  if (code & kOptBits) {
    RefreshControls();
    // The group's flag is copied to the members, since each carries its own optM.
    for (TComponentBase* m : members_.Parts()) m->optM = group().optM;
  }
  post(UPD_RESIMULATE_REDRAW);
}

void TAdvBox::Stepped(ParamGrid* grid, int row) {
  markModified();
  // With no block both casts give null and the controls are just refreshed. For a radiator the
  // dependent parameters are brought into line with the stepped row before Compute uses them.
  TComponentBase* member = grid->block();
  if (auto* port = dynamic_cast<TPortComponent*>(member)) port->lastEdited = row;
  if (auto* abr = dynamic_cast<TABRComponent*>(member)) {
    abr->lastEdited = row;
    abr->UpdateDependentParameters(row);
    abr->Compute(Grid());
  }
  RefreshControls();
}

void TAdvBox::PortUnitsChanged(TPortComponent* port, int index) {
  // The port is null when the enclosure lacks it, and a negative index means no entry is chosen.
  // Entry 2 sets 3 units, after which the port is computed and then its tuning updated.
  if (!port || index < 0) return;
  port->current().nUnits = index + 1;
  port->Compute(Grid());
  port->UpdateTuning();
  markModified();
  RefreshControls();
  post(UPD_RESIMULATE_REDRAW);
}

void TAdvBox::AbrUnitsChanged(int index) {
  TABRComponent* abr = members_.abr;
  if (!abr || index < 0) return;
  abr->current().nUnits = index + 1;
  // Stepped passes the row that changed; here no grid row was edited, so -1 is passed.
  abr->UpdateDependentParameters(-1);
  abr->Compute(Grid());
  markModified();
  RefreshControls();
  post(UPD_RESIMULATE_REDRAW);
}

void TAdvBox::NonLinClicked(TICheckBox* box) {
  const TGenFilter* design = group().owner;
  // Warns only when the box has just been ticked while the design's nonLinMod is 0. The member's
  // own switch is not changed back.
  if (!design || !box->isChecked() || design->Settings().nonLinMod != 0) return;
  group().context().prompter().warning(
      "Nonlinear modeling must be enabled also in Settings dialog\nOpen Settings dialog and see "
      "Nonlinear/thermal modeling tab",
      "Nonlinear modeling");
}

// --- value sets -------------------------------------------------------------------

void TAdvBox::FillSetList() {
  TComponentGroup& g = group();
  {
    // Filling the text would otherwise run the textChanged handler, which marks the document
    // modified. The CR LF pairs of the model become single line feeds for the editor.
    const QSignalBlocker blocker(dText);
    const QString text = g.CurrentList() ? QString::fromStdString(DisplayText(g.CurrentList()->dText)) : QString();
    dText->setPlainText(QString(text).replace("\r\n", "\n"));
  }
  const QSignalBlocker blocker(groupList);
  groupList->clear();
  for (int i = 0; i < g.ListCount(); ++i)
    groupList->addItem(QString::fromStdString(DisplayText(g.List(i).nickName)));
  groupList->setCurrentIndex(g.CurrentPosition());
}

void TAdvBox::StoreSetName(const QString& text) {
  TComponentLList* list = group().CurrentList();
  if (!list) return;
  // The model gets the name cut to its byte limit while the list entry shows what was typed.
  // FillSetList shows the stored name once editing is finished.
  list->nickName = Cut(text, TComponentLList::kMaxNickName);
  const QSignalBlocker blocker(groupList);
  groupList->setItemText(groupList->currentIndex(), text);
}

void TAdvBox::SwitchSet(int index) {
  TGenFilter* design = group().owner;
  // Choosing the set that is already current does nothing, which avoids a needless rebind and
  // solve.
  if (!design || index < 0 || index == group().CurrentPosition()) return;
  // Done while members_ still names the old set's parts; after the switch they could no longer be
  // reached to clear their targets.
  ClearNotifyTargets();
  UnbindMembers();
  SetSwitchHooks hooks(*this, solveShown_);
  SwitchValueSet(*design, group(), index, hooks);
  FillSetList();
  RefreshControls();
}

void TAdvBox::CloneSet() {
  ClearNotifyTargets();
  UnbindMembers();
  // The controls are released first and bound again afterwards, since the current list may be a
  // different one once the clone exists.
  group().CloneCurrentList();
  FillSetList();
  RefreshControls();
  markModified();
  post(UPD_SCHEMATIC);
}

void TAdvBox::DeleteSet() {
  // The last remaining set cannot be deleted, so the group keeps at least one.
  if (group().ListCount() < 2) return;
  // The members go with their set: nothing may stay bound to them.
  ClearNotifyTargets();
  UnbindMembers();
  // Emptied before the deletion so that a later ClearNotifyTargets cannot follow pointers to
  // members that are gone.
  members_ = {};
  group().DeleteCurrentList();
  FillSetList();
  // The design's component array is rebuilt before RefreshControls and the resimulation that is
  // posted at the end.
  if (group().owner) group().owner->components.Rebuild();
  markModified();
  RefreshControls();
  post(UPD_RESIMULATE_REDRAW);
}

// --- other windows ------------------------------------------------------------------

void TAdvBox::OpenWizard() {
  auto* wizard = new TKavWizard(group(), wizardBtn->mapToGlobal(QPoint(0, 0)), solveShown_, this,
                                [this] { RefreshControls(); });
  // The wizard deletes itself on closing, so no pointer to it is kept. Its last argument lets it
  // refresh this window's controls.
  wizard->setAttribute(Qt::WA_DeleteOnClose);
  TKavWizard::Run(*wizard);
}

void TAdvBox::OpenRadiation(EnclosureRadiation which, QPushButton* button) {
  // The cast gives null both when the role has no element and when the element found is of another
  // type, so one message covers both.
  auto* element = dynamic_cast<TRadiationComponent*>(FindRadiationMember(group(), which));
  if (!element) {
    group().context().prompter().warning("Cannot find component " + button->text().toStdString(), "Error");
    return;
  }
  // Modal and not the active component dialog: this window stays open.
  auto* dialog = new TRadConfig(this, *element, button->mapToGlobal(QPoint(0, 0)));
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
}

void TAdvBox::closeEvent(QCloseEvent* e) {
  // A closed window may exist for a while before it is destroyed, so the members stop notifying it
  // already here. The destructor's second pass is harmless because cleared targets no longer
  // match.
  if (!detached()) ClearNotifyTargets();
  ComponentDialog::closeEvent(e);
}
