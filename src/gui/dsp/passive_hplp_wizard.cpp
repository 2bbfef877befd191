/*
 * Collects the load, cutoffs and orders of a passive ladder in spec and passes them to
 * InsertLadder. The number edits and the group box are bound to fields of spec, while the two
 * orders are copied from their lists only when Create is clicked. The dialog closes after the
 * insertion; if there is nothing to group it warns and stays open.
 */
#include "passive_hplp_wizard.h"

#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "core/dialogs/dialog_support.h"
#include "core/document/app_context.h"
#include "core/document/prompter.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "core/update_event.h"
#include "shell/passive_ladder_insert.h"
#include "shell/schematic_controller.h"
#include "core/window_placement.h"

namespace {

// Builds an edit bound to ref, which must outlive it; the callers pass fields of the dialog's own
// spec. Notifications go to the parent, whose event() swallows them.
TEditNum* Edit(QWidget* parent, const char* format, double min, double max, double step, double big,
               double* ref, const char* tip) {
  auto* edit = new TEditNum(parent);
  edit->setFixedWidth(70);
  edit->setToolTip(tip);
  edit->init(format, min, max, step, big, EMode::Additive);
  edit->setRef(ref);
  edit->setNotifyParent(parent, WM_UPDATE_NOTIFY, 1, 0);
  return edit;
}

QComboBox* Orders(QWidget* parent) {
  auto* box = new QComboBox(parent);
  // Each item's text equals its position, so currentIndex() is the order itself. 0 means that side
  // has no filter.
  box->addItems({"0", "1", "2", "3", "4"});
  return box;
}

}  // namespace

TPassiveHPLPWizard::TPassiveHPLPWizard(QWidget* owner, SchematicController& schematic)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint), schematic_(schematic) {
  setWindowTitle(kCaption);
  setModal(true);
  auto* grid = new QGridLayout(this);
  zEdit = Edit(this, "%2.2f", 0.1, 1000, 0.1, 1, &spec.Z, "Nominal load resistance");
  fcHPEdit = Edit(this, "%2.1f", 2, 20000, 1, 100, &spec.fcHP, "High-pass cutoff frequency");
  fcLPEdit = Edit(this, "%2.1f", 2, 50000, 10, 1000, &spec.fcLP, "Low-pass cutoff frequency");
  nHP = Orders(this);
  nLP = Orders(this);
  groupBox = new TICheckBox("Group items", this);
  groupBox->setToolTip("Wrap the parts in a component group the design wizard can edit");
  groupBox->setRef(&spec.group);
  createBtn = PlainButton("Create", this);
  grid->addWidget(new QLabel("Z", this), 0, 0);
  grid->addWidget(zEdit, 0, 1);
  grid->addWidget(new QLabel("ohm", this), 0, 2);
  grid->addWidget(new QLabel("HP fc", this), 1, 0);
  grid->addWidget(fcHPEdit, 1, 1);
  grid->addWidget(new QLabel("Hz", this), 1, 2);
  grid->addWidget(new QLabel("HP order", this), 1, 3);
  grid->addWidget(nHP, 1, 4);
  grid->addWidget(new QLabel("LP fc", this), 2, 0);
  grid->addWidget(fcLPEdit, 2, 1);
  grid->addWidget(new QLabel("Hz", this), 2, 2);
  grid->addWidget(new QLabel("LP order", this), 2, 3);
  grid->addWidget(nLP, 2, 4);
  grid->addWidget(groupBox, 3, 0, 1, 3);
  grid->addWidget(createBtn, 3, 3, 1, 2);
  connect(createBtn, &QPushButton::clicked, this, &TPassiveHPLPWizard::CreateBtnClick);
  PlaceWindowAt(*this, QCursor::pos());
}

void TPassiveHPLPWizard::CreateBtnClick() {
  // Committing comes first because InsertLadder reads spec, which would otherwise miss text still
  // being typed.
  for (TEditNum* e : {zEdit, fcHPEdit, fcLPEdit}) e->DoExit();  // typed values count
  spec.nHP = nHP->currentIndex();
  spec.nLP = nLP->currentIndex();
  // Only the grouped case stops here, because a group needs at least one part. Returning without
  // accept() keeps the dialog open, so the orders can be corrected.
  if (spec.group && spec.nHP == 0 && spec.nLP == 0) {
    schematic_.context().prompter().warning("Both filter orders are 0: there is nothing to insert or group.",
                                            kCaption);
    return;
  }
  InsertLadder(schematic_, spec);
  // Accepting comes after the insertion, so closing the dialog any other way leaves the schematic
  // alone.
  accept();
}

bool TPassiveHPLPWizard::event(QEvent* e) {
  // The edits write their values; nothing else follows from them.
  if (e->type() == UpdateEvent::EventType()) return true;
  return QDialog::event(e);
}
