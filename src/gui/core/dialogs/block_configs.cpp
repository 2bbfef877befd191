/*
 * Builds the edit windows of four signal blocks and keeps them in step with the part they edit.
 * Number fields and check boxes write through pointers, mostly straight into the part, then send a
 * code to handle, whose bits pick what to derive, rebind or renumber. After an edit handle marks
 * the design modified and posts an update. Each constructor ends in setUp, which delivers the
 * setup code at once, so the widgets handle touches must exist by then. Nicknames bypass handle: a
 * textEdited lambda stores them as they are typed.
 */
#include "block_configs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "core/components/active_delay.h"
#include "core/components/active_gain.h"
#include "core/components/active_generator.h"
#include "core/components/active_opamp.h"
#include "core/components/comp.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/support/helpers.h"
#include "core/document/number_text.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "core/document/update_codes.h"
#include "dialog_support.h"
#include "core/window_placement.h"
#include "core/components/part_number.h"

namespace {

constexpr Qt::WindowFlags kToolFlags = Qt::Tool | Qt::WindowStaysOnTopHint;

// The code is a bit, or a sum of bits, that the dialog's handle tests when this field changes. The
// notice goes to the dialog even when the field's parent is a group box inside it.
TEditNum* Field(QWidget* dialog, QWidget* parent, const QString& hint, int code) {
  auto* e = new TEditNum(parent);
  e->setToolTip(hint);
  e->setNotifyParent(dialog, WM_UPDATE_NOTIFY, code, 0);
  e->setFixedWidth(90);
  return e;
}

// A gain field: steps from the size of the value, fixed-point between 0.01
// and 100 and exponent form outside, within the parameter's hard limits.
void SetUpGainField(TEditNum& field, double* ref, const TComp& c) {
  // For example 0.5 shows as 0.50000, while 0.005 shows as 5.0000e-03 and 100 as 1.0000e+02. Zero
  // also takes the exponent form.
  const double v = *ref;
  double step = 1, bigStep = 1;
  StepSizesForValue(v, &step, &bigStep);
  const double a = std::fabs(v);
  field.init(a >= 0.01 && a < 100 ? "%1.5f" : "%1.4e", c.hardMin, c.hardMax, step, bigStep,
             EMode::Additive);
  field.setRef(ref);
}

// Stretches the optimization limits to include the value: 5 with limits 0 to 2 gets 0 to 5. The
// negated test for the maximum is also true for a NaN limit, which the value then replaces.
void Widen(TComp& c) {
  if (c.minVal > c.val) c.minVal = c.val;
  if (!(c.maxVal >= c.val)) c.maxVal = c.val;
}

}  // namespace

// --- gain ---------------------------------------------------------------

TGainConfig::TGainConfig(QWidget* owner, TComponentBase& gain, QPoint at)
    : ComponentDialog(owner, kToolFlags, &gain), number_(gain.num) {
  // The cast is unchecked, so the caller must pass a gain part; handle relies on the same.
  auto& g = static_cast<TGainComponent&>(gain);
  auto* grid = new QGridLayout(this);
  num = Field(this, this, "Component number", 8);
  num->setFixedWidth(40);
  grid->addWidget(new QLabel("Number", this), 0, 0);
  grid->addWidget(num, 0, 1);

  auto* re = new QGroupBox("Re", this);
  auto* reGrid = new QGridLayout(re);
  valr = Field(this, re, "Real part of gain", 1);
  minValr = Field(this, re, "Min value for optimization", 2);
  maxValr = Field(this, re, "Max value for optimization", 4);
  reGrid->addWidget(new QLabel("Value", re), 0, 0);
  reGrid->addWidget(valr, 0, 1);
  reGrid->addWidget(new QLabel("min", re), 1, 0);
  reGrid->addWidget(minValr, 1, 1);
  reGrid->addWidget(new QLabel("max", re), 2, 0);
  reGrid->addWidget(maxValr, 2, 1);
  grid->addWidget(re, 1, 0, 1, 2);

  auto* im = new QGroupBox("Im", this);
  auto* imGrid = new QGridLayout(im);
  // These send the same codes as the real fields, so one notice makes handle treat both halves of
  // the gain.
  vali = Field(this, im, "Imaginary part of gain", 1);
  minVali = Field(this, im, "Min value for optimization", 2);
  maxVali = Field(this, im, "Max value for optimization", 4);
  imGrid->addWidget(new QLabel("Value", im), 0, 0);
  imGrid->addWidget(vali, 0, 1);
  imGrid->addWidget(new QLabel("min", im), 1, 0);
  imGrid->addWidget(minVali, 1, 1);
  imGrid->addWidget(new QLabel("max", im), 2, 0);
  imGrid->addWidget(maxVali, 2, 1);
  im->setEnabled(false);  // shown, not yet editable
  grid->addWidget(im, 2, 0, 1, 2);

  opt = new TICheckBox("Optimize", this);
  opt->setToolTip("Include component in optimization run");
  // No bit test in handle matches 16: a toggle only marks the design modified and asks for a new
  // simulation.
  opt->setNotifyParent(this, WM_UPDATE_NOTIFY, 16, 0);
  grid->addWidget(opt, 3, 0, 1, 2);

  setWindowTitle("Gain");
  PlaceWindowAt(*this, at);
  num->init(kPartNumber);
  // The field edits a copy of the number. The part gets it through SetNumber in handle, not by a
  // direct write.
  num->setRef(&number_);
  opt->setRef(&g.optM);
  // The six gain fields get their format, limits and binding here, through handle. The call
  // belongs in this constructor because the override is not yet reachable while the base class is
  // being built.
  setUp();
}

// Serves both edits and the first fill. The setup code runs through the same bit tests as an edit,
// so it binds a group of fields only if it carries that group's bit (1, 2 or 4), but it changes
// nothing in the part.
void TGainConfig::handle(int code, long) {
  auto& g = static_cast<TGainComponent&>(*component_);
  TComp& re = g.values[0].re;
  TComp& im = g.values[0].im;
  // Returns before the bit tests, so this code rewrites the shown real value and neither rebinds
  // fields nor marks the design modified.
  if (code == UPD_DIALOG_VALUES) {
    valr->setValue();
    return;
  }
  const bool refresh = code == UPD_DIALOG_SETUP;
  if (!refresh) markModified();
  if (code & 1) {
    // A value typed outside its limits moves the limits instead of being refused. This is left out
    // on setup, so that opening the dialog does not alter the part.
    if (!refresh) {
      Widen(re);
      Widen(im);
    }
    // The field is set up again after each change because its format and steps follow the size of
    // the value: going from 50 to 200 switches it to exponent form.
    SetUpGainField(*valr, &re.val, re);
    SetUpGainField(*vali, &im.val, im);
    if (!refresh) {
      // Widen may have moved the limits behind these fields, so they read them again.
      minValr->setValue();
      maxValr->setValue();
    }
  }
  if (code & 2) {
    SetUpGainField(*minValr, &re.minVal, re);
    SetUpGainField(*minVali, &im.minVal, im);
  }
  if (code & 4) {
    SetUpGainField(*maxValr, &re.maxVal, re);
    SetUpGainField(*maxVali, &im.maxVal, im);
  }
  if (refresh) return;
  if (code & 8) g.SetNumber(number_);
  post(UPD_RESIMULATE_REDRAW);
}

// --- delay --------------------------------------------------------------

TDelayConfig::TDelayConfig(QWidget* owner, TComponentBase& part, QPoint at)
    : ComponentDialog(owner, kToolFlags, &part), number_(part.num) {
  auto& d = static_cast<TDelayComponent&>(part);
  auto* grid = new QGridLayout(this);
  num = Field(this, this, "Component number", 8);
  num->setFixedWidth(40);
  fs = Field(this, this, "Sample rate", 1);
  delay = Field(this, this, "Delay", 2);
  grid->addWidget(new QLabel("Number", this), 0, 0);
  grid->addWidget(num, 0, 1);
  grid->addWidget(new QLabel("fs", this), 1, 0);
  grid->addWidget(fs, 1, 1);
  grid->addWidget(new QLabel("Hz", this), 1, 2);
  grid->addWidget(new QLabel("Delay", this), 2, 0);
  grid->addWidget(delay, 2, 1);
  grid->addWidget(new QLabel("s", this), 2, 2);
  useGlobalFs = new TICheckBox("Use global fs", this);
  useGlobalFs->setNotifyParent(this, WM_UPDATE_NOTIFY, 4, 0);
  showDelay = new TICheckBox("Show delay", this);
  // 6 is 2 + 4, so a toggle also takes the delay branch of handle, which derives fs from the delay
  // again.
  showDelay->setNotifyParent(this, WM_UPDATE_NOTIFY, 6, 0);
  opt = new TICheckBox("Optimize", this);
  opt->setToolTip("Include component in optimization run");
  opt->setNotifyParent(this, WM_UPDATE_NOTIFY, 16, 0);
  grid->addWidget(useGlobalFs, 3, 0, 1, 3);
  grid->addWidget(showDelay, 4, 0, 1, 3);
  grid->addWidget(opt, 5, 0, 1, 3);

  setWindowTitle("Delay");
  PlaceWindowAt(*this, at);
  num->init(kPartNumber);
  num->setRef(&number_);
  useGlobalFs->setRef(&d.values[0].useGlobalFs);
  showDelay->setRef(&d.showDelay);
  opt->setRef(&d.optM);
  setUp();
}

// Sets up both fields from the part's current state. It runs on refresh and after each edit, since
// an edit of one field changes the other and the check box decides which numbers are shown.
void TDelayConfig::showFields() {
  auto& d = static_cast<TDelayComponent&>(*component_);
  auto& v = d.values[0];
  const bool global = v.useGlobalFs;
  fs->setEnabled(!global);
  delay->setEnabled(!global);
  fs->init(TDelayComponent::kRate);
  delay->init(TDelayComponent::kDelay);
  // The delay of one sample is small: at 48000 Hz it is 2.0833e-05 s, which exponent form shows
  // with its digits.
  if (global) delay->format("%1.4e");
  fs->setRef(&v.fs);
  delay->setRef(&v.delay);
  if (global && d.owner) {
    // The design's sample rate rules: shown, not written.
    const double rate = d.owner->Settings()._fs;
    // Comes after setRef, so the design's rate is what stays on display. The part keeps its own fs
    // and delay for when the box is cleared.
    fs->setValue(rate);
    delay->setValue(1.0 / rate);
  }
}

void TDelayConfig::handle(int code, long) {
  auto& d = static_cast<TDelayComponent&>(*component_);
  auto& v = d.values[0];
  if (IsRefresh(code)) {
    showFields();
    return;
  }
  markModified();
  // fs and delay are kept as reciprocals, and the field just edited decides: fs 48000 gives a
  // delay of about 20.8 us, and a delay of 0.001 s gives fs 1000. Zero maps to zero, which avoids
  // a division by zero.
  if (code & 1) v.delay = v.fs != 0 ? 1.0 / v.fs : 0.0;
  if (code & 2) v.fs = v.delay != 0 ? 1.0 / v.delay : 0.0;
  if (code & 3) {
    // The response needs the design's settings, so a part without an owner keeps just the
    // reciprocal pair.
    if (d.owner) d.ComputeDelayResponse(d.owner->Settings());
    // The response sets fs from the delay; a typed fs of 0 means no delay.
    if ((code & 1) && v.delay == 0) v.fs = 0;
  }
  // Must follow the calculations above, so that the field that was not edited shows its derived
  // number.
  showFields();
  if (code & 8) d.SetNumber(number_);
  if (code & 16) post(UPD_SCHEMATIC);
  post(UPD_RESIMULATE_REDRAW);
}

// --- generator and op-amp -------------------------------------------------

TGenConfig::TGenConfig(QWidget* owner, TComponentBase& generator, QPoint at)
    : ComponentDialog(owner, kToolFlags, &generator) {
  auto& g = static_cast<TGeneratorComponent&>(generator);
  auto* grid = new QGridLayout(this);
  nickName = new QLineEdit(this);
  nickName->setToolTip("Nickname of component");
  val = Field(this, this, "Voltage gain", 1);
  grid->addWidget(new QLabel("Name", this), 0, 0);
  grid->addWidget(nickName, 0, 1);
  grid->addWidget(new QLabel("Gain", this), 1, 0);
  grid->addWidget(val, 1, 1);
  // The schematic shows the source voltage, gain x the range's input
  // voltage: said here, so the two numbers are not taken for one.
  sourceVoltage = new QLabel(this);
  sourceVoltage->setObjectName("sourceVoltage");
  grid->addWidget(sourceVoltage, 2, 0, 1, 2);
  setWindowTitle("Generator");
  PlaceWindowAt(*this, at);
  val->init(TGeneratorComponent::kGain);
  val->steps(1e-32, 100, EMode::Additive);
  val->setRef(&g.val);
  // Filled before the connection below. textEdited reports typing only, so showing the stored name
  // does not count as a change.
  ShowNickName(*nickName, g);
  ShowSourceVoltage();
  connect(nickName, &QLineEdit::textEdited, this, [this] {
    auto& gen = static_cast<TGeneratorComponent&>(*component_);
    StoreNickName(*nickName, gen);
    // Runs after the name is stored, so that the curve names can follow it.
    gen.UpdateCurveNames();
    markModified();
    post(UPD_REDRAW);
  });
  setUp();
}

// Works back to the input voltage by dividing the source voltage by the gain: 5.66 V at gain 2
// gives 2.830 V. A gain of 0 shows an input of 0 instead of dividing by it.
void TGenConfig::ShowSourceVoltage() {
  const auto& g = static_cast<const TGeneratorComponent&>(*component_);
  const double gain = g.val;
  const double input = gain != 0 ? g.SourceVoltage() / gain : 0;
  sourceVoltage->setText(QString("Source %1 = gain x %2 V input")
                             .arg(QString::fromStdString(g.VoltageText()))
                             .arg(QString::fromStdString(FmtFixed(input, 3).str())));
}

void TGenConfig::handle(int code, long) {
  // Stands before the refresh test because the label depends on the gain both on a refresh and
  // after an edit.
  ShowSourceVoltage();
  if (IsRefresh(code)) {
    val->setValue();
    return;
  }
  markModified();
  post(UPD_RESIMULATE_REDRAW);
}

TOPConfig::TOPConfig(QWidget* owner, TComponentBase& opamp, QPoint at)
    : ComponentDialog(owner, kToolFlags, &opamp) {
  auto* grid = new QGridLayout(this);
  nickName = new QLineEdit(this);
  nickName->setToolTip("Nickname of component");
  grid->addWidget(new QLabel("Name", this), 0, 0);
  grid->addWidget(nickName, 0, 1);
  setWindowTitle("OP amplifier");
  PlaceWindowAt(*this, at);
  ShowNickName(*nickName, opamp);
  // The name is stored on each keystroke, so this dialog needs no work in handle.
  connect(nickName, &QLineEdit::textEdited, this, [this] {
    StoreNickName(*nickName, *component_);
    markModified();
    post(UPD_RESIMULATE_REDRAW);
  });
  setUp();
}
