/*
 * Builds the transformer dialog, with a nickname field and one numeric field per winding, each
 * bound by pointer to a turns value inside the component. The derived constructors only choose
 * which values to bind; the base constructor creates, places and connects the fields. Nickname
 * edits go through their own slot, while notifications from the turns fields arrive in handle().
 */
#include "trafo_config.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/teditnum.h"
#include "core/components/trafo.h"
#include "core/document/update_codes.h"
#include "dialog_support.h"
#include "core/window_placement.h"

namespace {

TEditNum* Turns(QWidget* dialog, double* ref, const ValueDescription& description, const QString& hint) {
  auto* e = new TEditNum(dialog);
  e->setToolTip(hint);
  e->init(description);
  e->setNotifyParent(dialog, WM_UPDATE_NOTIFY, 1, 0);
  e->setFixedWidth(80);
  e->setRef(ref);
  return e;
}

}  // namespace

TTrafoConfigBase::TTrafoConfigBase(QWidget* owner, TComponentBase& trafo, QPoint at, double* n1,
                                   double* n2, double* n3)
    : ComponentDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint, &trafo) {
  auto* grid = new QGridLayout(this);
  nickName = new QLineEdit(this);
  nickName->setToolTip("Nickname of component");
  grid->addWidget(new QLabel("Name", this), 0, 0);
  grid->addWidget(nickName, 0, 1);
  N1 = Turns(this, n1, ThreeWindings::kTurnsValues[0], "Turns of winding 1");
  N2 = Turns(this, n2, ThreeWindings::kTurnsValues[1], "Turns of winding 2");
  grid->addWidget(new QLabel("N1", this), 1, 0);
  grid->addWidget(N1, 1, 1);
  grid->addWidget(new QLabel("N2", this), 2, 0);
  grid->addWidget(N2, 2, 1);
  // A null n3 means two windings: N3 then stays null, which handle() has to allow for.
  if (n3) {
    N3 = Turns(this, n3, ThreeWindings::kTurnsValues[2], "Turns of winding 3");
    grid->addWidget(new QLabel("N3", this), 3, 0);
    grid->addWidget(N3, 3, 1);
  }
  setWindowTitle("Transformer");
  PlaceWindowAt(*this, at);
  ShowNickName(*nickName, trafo);
  // textEdited fires for the user's typing but not for setText, so filling the field from code
  // marks nothing modified.
  connect(nickName, &QLineEdit::textEdited, this, [this] {
    StoreNickName(*nickName, *component_);
    markModified();
    post(UPD_RESIMULATE_REDRAW);
  });
  setUp();
}

// A refresh code reloads the fields from the component and stops there, so it neither marks a
// change nor posts an update. Any other code counts as an edit, but only one with bit 0 set (1 or
// 3, not 2) also asks for a new simulation.
void TTrafoConfigBase::handle(int code, long) {
  if (IsRefresh(code)) {
    for (TEditNum* e : {N1, N2, N3})
      if (e) e->setValue();
    return;
  }
  markModified();
  if (code & 1) post(UPD_RESIMULATE_REDRAW);
}

// The cast is unchecked, so trafo must really be a TTrafoComponent.
TTrafoConfig::TTrafoConfig(QWidget* owner, TComponentBase& trafo, QPoint at)
    : TTrafoConfigBase(owner, trafo, at, &static_cast<TTrafoComponent&>(trafo).values[0].N1,
                       &static_cast<TTrafoComponent&>(trafo).values[0].N2, nullptr) {}

TTrafo3Config::TTrafo3Config(QWidget* owner, TComponentBase& trafo, QPoint at)
    : TTrafoConfigBase(owner, trafo, at, &static_cast<TTrafo3Component&>(trafo).values[0].N1,
                       &static_cast<TTrafo3Component&>(trafo).values[0].N2,
                       &static_cast<TTrafo3Component&>(trafo).values[0].N3) {}
