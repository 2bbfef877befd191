/*
 * Implements two stay-on-top dialogs, one for a baffle and one for a radiation element. Number
 * fields and check boxes are bound with setRef to members of the component and notify the dialog
 * with a code; handle() then marks the design modified and posts the kind of update the code calls
 * for. Combo boxes are not bound, so their handlers do that work themselves. The radiation dialog
 * also keeps two reference lists, which translate a combo position into the number of the
 * component it stands for.
 */
#include "rad_baffle_config.h"

#include <cmath>

#include "loudspeaker/common/loudspeaker_dialog_support.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

#include "core/components/component_types.h"
#include "core/curves/data.h"
#include "core/dialogs/dialog_support.h"
#include "core/document/gen_filter.h"
#include "core/document/text_format.h"
#include "core/document/update_codes.h"
#include "core/support/helpers.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "loudspeaker/radiation/baffle_component.h"
#include "loudspeaker/common/box_base.h"
#include "loudspeaker/radiation/radiation_component.h"
#include "core/window_placement.h"
#include "core/asking_window.h"
#include "core/curve_file_dialog.h"

namespace {

constexpr Qt::WindowFlags kToolFlags = Qt::Tool | Qt::WindowStaysOnTopHint;
constexpr char kNotInUse[] = "Not in use";
constexpr int kShownNameChars = 80;



// A row of labelled fields in a grid layout.
void Row(QGridLayout* grid, int row, const QString& label, std::initializer_list<std::pair<const char*, QWidget*>> fields,
         const QString& unit) {
  grid->addWidget(new QLabel(label), row, 0);
  // The column advances only for what is placed. W, H and D take names in columns 1, 3 and 5,
  // fields in 2, 4 and 6 and the unit in 7; an empty name takes no column, so the Fc field sits in
  // 1 and its unit in 2.
  int column = 1;
  for (auto [name, field] : fields) {
    if (*name) grid->addWidget(new QLabel(name), row, column++, Qt::AlignRight);
    grid->addWidget(field, row, column++);
  }
  if (!unit.isEmpty()) grid->addWidget(new QLabel(unit), row, column);
}


std::optional<std::string> AskOpen(const std::string& start) {
  const QString name = AskCurveFileName(nullptr, "Extra transfer function", start);
  // An empty name means that no file was chosen, which browse() treats as a cancel.
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

TRadConfig::FileChooser& OpenChooser() {
  static TRadConfig::FileChooser chooser = AskOpen;
  return chooser;
}

}  // namespace

// --- baffle ------------------------------------------------------------------------

TBaffleConfig::TBaffleConfig(QWidget* owner, TBaffleComponent& b, QPoint at)
    : ComponentDialog(owner, kToolFlags, &b) {
  setWindowTitle("Baffle configuration");
  auto* top = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  nickName = new QLineEdit(this);
  head->addWidget(new QLabel("Name", this));
  head->addWidget(nickName);
  top->addLayout(head);

  // handle() compares against the literal 17, so the two must change together; with another code
  // here, edits would neither mark the design nor start a simulation.
  constexpr int kCode = 17;
  auto* diffraction = new QGroupBox("Diffraction analysis", this);
  auto* d = new QGridLayout(diffraction);
  enableDiffract = NotifyingBox("Enable simulation", this, kCode);
  baffleW = NotifyingField(this, kCode, BaffleParams::kW);
  baffleH = NotifyingField(this, kCode, BaffleParams::kH);
  baffleD = NotifyingField(this, kCode, BaffleParams::kD);
  baffleX = NotifyingField(this, kCode, BaffleParams::kXo);
  baffleY = NotifyingField(this, kCode, BaffleParams::kYo);
  d->addWidget(enableDiffract, 0, 0, 1, 4);
  Row(d, 1, "Baffle dimension", {{"W", baffleW}, {"H", baffleH}, {"D", baffleD}}, "mm");
  Row(d, 2, "Location of origin", {{"X", baffleX}, {"Y", baffleY}}, "mm");
  top->addWidget(diffraction);

  auto* near = new QGroupBox("Near boundaries", this);
  auto* n = new QGridLayout(near);
  enableNearBoundary = NotifyingBox("Enable simulation", this, kCode);
  nearBoundaryFc = NotifyingField(this, kCode, BaffleParams::kNearBoundaryFc);
  reflCoeff = NotifyingField(this, kCode, BaffleParams::kReflCoeff);
  baffleObsPhiX = NotifyingField(this, kCode, BaffleParams::kObsPhiX);
  baffleObsY = NotifyingField(this, kCode, BaffleParams::kObsY);
  bafflePosX = NotifyingField(this, kCode, BaffleParams::kPosX);
  bafflePosY = NotifyingField(this, kCode, BaffleParams::kPosY);
  bafflePosZ = NotifyingField(this, kCode, BaffleParams::kPosZ);
  n->addWidget(enableNearBoundary, 0, 0, 1, 4);
  Row(n, 1, "Fc", {{"", nearBoundaryFc}}, "kHz");
  Row(n, 2, "Reflection coeff.", {{"", reflCoeff}}, "");
  Row(n, 3, "Observation point", {{"Angle", baffleObsPhiX}, {"Y", baffleObsY}}, "deg, m");
  Row(n, 4, "Baffle location", {{"X", bafflePosX}, {"Y", bafflePosY}, {"Z", bafflePosZ}}, "m");
  top->addWidget(near);

  // The bindings point into the component itself, so it has to outlive their use by these
  // controls.
  baffleW->setRef(&b.W);
  baffleH->setRef(&b.H);
  baffleD->setRef(&b.D);
  baffleX->setRef(&b.xo);
  baffleY->setRef(&b.yo);
  bafflePosX->setRef(&b.posX);
  bafflePosY->setRef(&b.posY);
  bafflePosZ->setRef(&b.posZ);
  baffleObsY->setRef(&b.obsY);
  baffleObsPhiX->setRef(&b.obsPhiX);
  nearBoundaryFc->setRef(&b.nearBoundaryFc);
  reflCoeff->setRef(&b.reflCoeff);
  enableDiffract->setRef(&b.enableDiffract);
  enableNearBoundary->setRef(&b.enableNearBoundary);
  ShowNickName(*nickName, b);
  // textEdited fires for typing only, not for setText, so filling in the name does not mark the
  // design as modified.
  connect(nickName, &QLineEdit::textEdited, this, [this] {
    markModified();
    StoreNickName(*nickName, *component_);
    post(UPD_RESIMULATE_REDRAW);
  });
  PlaceWindowAt(*this, at);
  setUp();
}

void TBaffleConfig::handle(int code, long) {
  // A refresh reloads the controls and returns before markModified, so redisplaying values does
  // not count as an edit. findChildren searches recursively and so reaches the controls inside the
  // group boxes.
  if (IsRefresh(code)) {
    for (TEditNum* f : findChildren<TEditNum*>()) f->setValue();
    for (TICheckBox* b : findChildren<TICheckBox*>()) b->set();
    return;
  }
  if (code != 17) return;
  markModified();
  post(UPD_RESIMULATE_REDRAW);
}

// --- radiation element ---------------------------------------------------------------

void TRadConfig::SetFileChooser(FileChooser chooser) { OpenChooser() = chooser ? std::move(chooser) : AskOpen; }

TRadConfig::TRadConfig(QWidget* owner, TRadiationComponent& r, QPoint at)
    : ComponentDialog(owner, kToolFlags, &r) {
  setWindowTitle("Radiation configuration");
  auto* top = new QGridLayout(this);
  nickName = new QLineEdit(this);
  refNum = new QComboBox(this);
  refNum->setToolTip("The element whose sound this element radiates");
  // The codes given to the controls are bits tested by handle(): 1 asks for a new simulation, 2
  // only for a response update.
  showRef = NotifyingBox("Show reference", this, 1);
  invert = NotifyingBox("Invert", this, 1);
  top->addWidget(new QLabel("Name", this), 0, 0);
  top->addWidget(nickName, 0, 1, 1, 2);
  top->addWidget(new QLabel("Source", this), 1, 0);
  top->addWidget(refNum, 1, 1);
  top->addWidget(showRef, 1, 2);
  top->addWidget(invert, 2, 2);
  noSourceNote = new QLabel(kRadiationNoSourceText, this);
  noSourceNote->setObjectName("noSourceNote");
  noSourceNote->setStyleSheet("color: red;");
  noSourceNote->setWordWrap(true);
  top->addWidget(noSourceNote, 2, 0, 1, 2);

  location = new QGroupBox("Rel. location", this);
  auto* l = new QGridLayout(location);
  unitNum = new QComboBox(location);
  dX = NotifyingField(this, 2, TRadiationComponent::kOffsetX);
  dY = NotifyingField(this, 2, TRadiationComponent::kOffsetY);
  dZ = NotifyingField(this, 2, TRadiationComponent::kOffsetZ);
  l->addWidget(new QLabel("Unit"), 0, 0);
  l->addWidget(unitNum, 0, 1);
  Row(l, 1, "mm", {{"dX", dX}, {"dY", dY}, {"dZ", dZ}}, "");
  orientation = new QGroupBox("Orientation", location);
  auto* o = new QGridLayout(orientation);
  phiX = NotifyingField(this, 2, TRadiationComponent::kAimX);
  phiY = NotifyingField(this, 2, TRadiationComponent::kAimY);
  Row(o, 0, "deg", {{"X", phiX}, {"Y", phiY}}, "");
  l->addWidget(orientation, 2, 0, 1, 8);
  top->addWidget(location, 3, 0, 1, 3);

  auto* diffraction = new QGroupBox("Diffraction", this);
  auto* d = new QGridLayout(diffraction);
  baffleListAdd = new QComboBox(diffraction);
  // The order matters: the positions 0, 1 and 2 are the very values stored in dType.
  baffleListAdd->addItems({"N/A", "Add", "Sub"});
  diffractOnly = NotifyingBox("Only diffracted wave", this, 1);
  baffle = new QComboBox(diffraction);
  d->addWidget(baffleListAdd, 0, 0);
  d->addWidget(diffractOnly, 0, 1);
  d->addWidget(new QLabel("Baffle"), 1, 0);
  d->addWidget(baffle, 1, 1);
  top->addWidget(diffraction, 4, 0, 1, 3);

  auto* extra = new QGroupBox("Extra transfer function", this);
  auto* e = new QGridLayout(extra);
  tFuncFilename = new QLineEdit(extra);
  tFuncFilename->setReadOnly(true);
  auto* browseBtn = PlainButton("Browse", extra);
  tFuncOffset = new TEditNum(this);
  tFuncOffset->setNotifyParent(this, WM_UPDATE_NOTIFY, 2, 0);
  tFuncOffset->setFixedWidth(60);
  const ValueRange offset = TRadiationComponent::kTFuncOffset.range;
  // The range limits are linear factors while the field works in dB, hence 20 * log10: a factor of
  // 10 is 20 dB and 0.1 is -20 dB. Both limits must be above zero.
  tFuncOffset->init20Log10("%2.1f", 20 * std::log10(offset.lo), 20 * std::log10(offset.hi), 0.1, 2);
  tFuncEnable = NotifyingBox("Enable", this, 2);
  e->addWidget(tFuncFilename, 0, 0, 1, 3);
  e->addWidget(browseBtn, 0, 3);
  e->addWidget(new QLabel("Offset"), 1, 0);
  e->addWidget(tFuncOffset, 1, 1);
  e->addWidget(new QLabel("dB"), 1, 2);
  e->addWidget(tFuncEnable, 1, 3);
  top->addWidget(extra, 5, 0, 1, 3);

  diffractOnly->setRef(&r.diffractOnly);
  invert->setRef(&r.invert);
  showRef->setRef(&r.showRef);
  tFuncEnable->setRef(&r.tFuncEnable);
  tFuncOffset->setRef(&r.tFuncOffset);
  // The lists are gathered from the owning design; without one they stay as they were
  // default-constructed.
  if (r.owner) {
    references_ = RadiatorReferenceList(*r.owner, r.refNum);
    baffles_ = BaffleList(*r.owner, r.baffleRef);
  }
  ShowReferenceList(*refNum, references_);
  ShowReferenceList(*baffle, baffles_);
  // A stored dType above 2 shows as the last entry and is not rewritten; 5, for instance, selects
  // index 2.
  baffleListAdd->setCurrentIndex(std::min<int>(r.dType, 2));
  // Must follow the filling of references_, which it searches for the unit count. It also gives
  // the location and angle fields their first binding.
  fillUnits();
  ShowNickName(*nickName, r);
  showFileName(false);

  // activated reports choices by the user only, so filling the list does not run this handler.
  connect(refNum, &QComboBox::activated, this, [this](int index) {
    if (index < 0) return;
    TRadiationComponent& el = element();
    el.refNum = ReferenceAt(references_, index);
    // The new number has to be stored before resolving, and refComponent is read only afterwards,
    // so that the names below come from the new source.
    el.ResolveReferences(false);
    // The cast gives null both for an unresolved reference and for a source of another class, and
    // the renaming is then skipped.
    if (auto* source = dynamic_cast<TBoxComponentBase*>(el.refComponent)) {
      source->UpdateCurveNames();
      if (source->typeId == CT_TSDRIVER) {
        // A driver source also names this element's own curves: with the nickname "D1" they become
        // "D1, mag" and "D1, phase".
        el.hCurveMagOwn.SetName(source->nickName + ", mag");
        el.hCurvePhaseOwn.SetName(source->nickName + ", phase");
      }
    }
    fillUnits();
    markModified();
    post(UPD_RESIMULATE_REDRAW);
  });
  // Units are shown from 1 but indexed from 0, so choosing "2" passes index 1 and binds dX[1].
  connect(unitNum, &QComboBox::activated, this, [this](int index) { bindUnit(std::max(0, index)); });
  connect(nickName, &QLineEdit::textEdited, this, [this] {
    markModified();
    StoreNickName(*nickName, *component_);
    post(UPD_RESIMULATE_REDRAW);
  });
  connect(baffleListAdd, &QComboBox::activated, this, [this](int index) {
    element().dType = static_cast<std::uint8_t>(std::clamp(index, 0, 2));
    markModified();
    post(UPD_RESIMULATE_REDRAW);
  });
  connect(baffle, &QComboBox::activated, this, [this](int index) {
    const int num = ReferenceAt(baffles_, index);
    if (num < 0) return;  // an empty list writes nothing
    element().baffleRef = num;
    markModified();
    post(UPD_RESIMULATE_REDRAW);
  });
  connect(browseBtn, &QPushButton::clicked, this, [this] { browse(); });
  PlaceWindowAt(*this, at);
  setUp();
}

// The cast holds because the constructor accepts only a TRadiationComponent and passes it to the
// base class as the component.
TRadiationComponent& TRadConfig::element() const { return static_cast<TRadiationComponent&>(*component_); }

// The units of the referenced element; the orientation only for a driver.
void TRadConfig::fillUnits() {
  TRadiationComponent& r = element();
  const int at = references_.selected;
  // The selected position is trusted only if its entry carries the number the element now refers
  // to.
  const bool resolved = r.refComponent && at >= 0 && ReferenceAt(references_, at) == r.refNum;
  int units = 0;
  // The clamp keeps the count between 1 and 4: an entry with 0 units still offers one, and an
  // entry with 6 offers four.
  if (resolved) units = std::clamp(references_.entries[static_cast<std::size_t>(at)].units, 1, 4);
  // The source handler stores a new refNum without setting references_.selected, so after another
  // choice the position may no longer match; the entry is then found by its number.
  if (r.refComponent && !resolved) {
    for (const ReferenceEntry& e : references_.entries) {
      if (e.num == r.refNum) units = std::clamp(e.units, 1, 4);
    }
  }
  {
    const QSignalBlocker blocker(unitNum);
    unitNum->clear();
    for (int u = 1; u <= units; ++u) unitNum->addItem(QString::number(u));
    // Without a resolved source there are no units, and -1 leaves the box without a current entry.
    unitNum->setCurrentIndex(units > 0 ? 0 : -1);
  }
  noSourceNote->setVisible(!r.refComponent);
  const bool driver = r.refComponent && r.refComponent->typeId == CT_TSDRIVER;
  orientation->setVisible(driver);
  location->setTitle(driver ? "Rel. location, orientation" : "Rel. location");
  // The unit list restarts at its first entry, so the fields are bound to index 0 to match, even
  // when the list is empty.
  bindUnit(0);
}

// Choosing a unit only redirects the five fields to other array elements; no value changes, so the
// design is not marked modified. The clamp keeps the index inside the arrays.
void TRadConfig::bindUnit(int unit) {
  TRadiationComponent& r = element();
  const auto u = static_cast<std::size_t>(std::clamp(unit, 0, TRadiationComponent::kUnits - 1));
  dX->setRef(&r.dX[u]);
  dY->setRef(&r.dY[u]);
  dZ->setRef(&r.dZ[u]);
  phiX->setRef(&r.phiX[u]);
  phiY->setRef(&r.phiY[u]);
}

void TRadConfig::showFileName(bool whole) {
  const TData* data = element().tFuncData.get();
  if (!data || !data->valid) {
    tFuncFilename->setText(kNotInUse);
    return;
  }
  // A long path is cut from the left, since its end holds the file name; browse() asks for the
  // whole path after a new choice.
  tFuncFilename->setText(QString::fromStdString(
      DisplayText(whole ? data->fName : RightChars(data->fName, kShownNameChars))));
}

void TRadConfig::browse() {
  TRadiationComponent& r = element();
  // The chooser starts from the name held in tFuncData and the file is read into that object, so
  // without it there is nothing to do.
  if (!r.tFuncData) return;
  const std::optional<std::string> name = OpenChooser()(r.tFuncData->fName);
  if (!name) return;
  // A cancelled choice or a refused file returns before the function is enabled, leaving the
  // switch and the shown name as they were.
  if (!takeCurveFile(*r.tFuncData, *name)) return;
  r.tFuncEnable = true;
  // The member was written directly, so the check box has to be told to show it.
  tFuncEnable->set();
  showFileName(true);
  markModified();
  post(UPD_RESPONSE_REDRAW);
}

void TRadConfig::handle(int code, long) {
  // Refresh codes are taken out first, so their bits are not mistaken for the edit bits tested
  // below.
  if (IsRefresh(code)) {
    for (TEditNum* f : findChildren<TEditNum*>()) f->setValue();
    for (TICheckBox* b : findChildren<TICheckBox*>()) b->set();
    return;
  }
  markModified();
  // The bits are tested independently: code 1 posts a simulation, 2 a response update, and 3 would
  // post both.
  if (code & 1) post(UPD_RESIMULATE_REDRAW);
  if (code & 2) post(UPD_RESPONSE_REDRAW);
}
