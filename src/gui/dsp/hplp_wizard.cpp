/*
 * Applies a standard filter alignment to the block behind the owning dialog. Choosing an alignment
 * rebuilds the order list, and Apply turns the selected list position into an order and passes it,
 * with the cutoff held in fc, to ApplyAlignment. If that succeeds, the owning dialog reloads its
 * grid and layout from the block and a re-solve is posted.
 */
#include "hplp_wizard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "core/dialogs/dialog_support.h"
#include "core/document/app_context.h"
#include "core/document/gen_filter.h"
#include "core/document/update_codes.h"
#include "core/teditnum.h"
#include "core/update_event.h"
#include "dsp/gs_block.h"
#include "dsp/hplp_alignment.h"
#include "gs_config.h"
#include "core/window_placement.h"

THpLpWizard::THpLpWizard(TGsConfig* dialog) : QDialog(dialog), dialog_(dialog) {
  const bool highPass = dialog->block().data[0].gsType == TGsComponent::kHighPass;
  setWindowTitle(highPass ? "HP filter wizard" : "LP filter wizard");
  auto* grid = new QGridLayout(this);
  alignment = new QComboBox(this);
  // Items are added in enum order, so a list position can be cast straight back to HpLpAlignment
  // in the handlers.
  for (int a = 0; a < kAlignmentCount; ++a) alignment->addItem(AlignmentName(static_cast<HpLpAlignment>(a)));
  order = new QComboBox(this);
  fcEdit = new TEditNum(this);
  fcEdit->setToolTip("Cutoff frequency of the alignment");
  fcEdit->init("%1.1f", 1, 100000, 10, 100, EMode::Additive);
  fcEdit->setRef(&fc);
  fcEdit->setNotifyParent(this, WM_UPDATE_NOTIFY, 1, 0);
  applyBtn = PlainButton("Apply", this);
  grid->addWidget(new QLabel("Alignment", this), 0, 0);
  grid->addWidget(alignment, 0, 1, 1, 2);
  grid->addWidget(new QLabel("Order", this), 1, 0);
  grid->addWidget(order, 1, 1);
  grid->addWidget(new QLabel("fc", this), 2, 0);
  grid->addWidget(fcEdit, 2, 1);
  grid->addWidget(new QLabel("Hz", this), 2, 2);
  grid->addWidget(applyBtn, 3, 1, 1, 2);
  connect(alignment, &QComboBox::activated, this, &THpLpWizard::alignmentChange);
  connect(applyBtn, &QPushButton::clicked, this, &THpLpWizard::applyBtnClick);
  // activated fires only on a user's choice, so the order list for the first alignment has to be
  // filled by hand.
  alignmentChange(0);
  PlaceWindowAt(*this, dialog->wizardBtn->mapToGlobal(QPoint(0, 0)));
}

void THpLpWizard::alignmentChange(int index) {
  order->clear();
  for (const std::string& item : OrderItems(static_cast<HpLpAlignment>(index)))
    order->addItem(QString::fromStdString(item));
  order->setCurrentIndex(0);
}

void THpLpWizard::applyBtnClick() {
  fcEdit->DoExit();  // a typed cutoff counts
  const auto a = static_cast<HpLpAlignment>(alignment->currentIndex());
  TGsComponent& block = dialog_->block();
  // The order list's position is not the order itself; OrderFromItem translates it for the
  // alignment. On false, neither the dialog nor the modified flag is touched.
  if (!ApplyAlignment(block, a, OrderFromItem(a, order->currentIndex()), fc)) return;
  dialog_->FillGrid();
  // Passing false skips the re-solve inside Layout, since the update is posted once below.
  dialog_->Layout(false);
  if (block.owner) {
    block.owner->modified = true;
    block.context().postUpdate(UPD_RESIMULATE_REDRAW);
  }
}

bool THpLpWizard::event(QEvent* e) {
  // The cutoff edit's notification needs nothing: Apply reads it.
  if (e->type() == UpdateEvent::EventType()) return true;
  return QDialog::event(e);
}
