/*
 * Edits an impedance read from a file: picks the file, scales it and plots the result. Browse
 * loads the chosen file into the part's existing file object, recomputes the part and redraws; a
 * change of scale arrives in handle and only redraws and posts an update. RefreshPlot fills two
 * fixed arrays that the plot's curves point into, so the plot shows new data once they are
 * refilled. A part may have no file object, and the methods check for that.
 */
#include "complex_zd.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <cmath>

#include "core/curves/curve_check.h"
#include "core/document/app_context.h"
#include "core/document/gen_filter.h"
#include "core/document/prompter.h"
#include "core/settings/gen_settings.h"
#include "core/plot/graph_assignment.h"
#include "core/support/helpers.h"
#include "core/components/passive_component.h"
#include "core/plot_view.h"
#include "core/document/program_values.h"
#include "core/teditnum.h"
#include "core/document/update_codes.h"
#include "dialog_support.h"
#include "core/components/data_impedance_curve.h"
#include "core/window_placement.h"
#include "core/asking_window.h"
#include "core/curve_file_dialog.h"
#include "core/support/angles.h"
#include "core/support/phase_degrees.h"

namespace {

// Turns the empty name of a cancelled dialog into nullopt, the one result impBrowseClick treats as
// a cancel.
std::optional<std::string> ChooseWithDialog(const std::string& start) {
  const QString name = AskCurveFileName(nullptr, "Impedance data", start);
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

// One chooser is shared by all these dialogs, so setting it affects those already open too. As a
// local static it is built on first use, whatever the order of static initialization.
TComplexZd::FileChooser& Chooser() {
  static TComplexZd::FileChooser chooser = ChooseWithDialog;
  return chooser;
}

}  // namespace

void TComplexZd::SetFileChooser(FileChooser chooser) { Chooser() = std::move(chooser); }
void TComplexZd::ResetFileChooser() { Chooser() = ChooseWithDialog; }

TComplexZd::TComplexZd(QWidget* owner, TComponentBase& part, QPoint at)
    : ComponentDialog(owner, Qt::Tool, &part) {
  setWindowTitle("Complex impedance");
  auto* grid = new QGridLayout(this);
  nickName = new QLineEdit(this);
  nickName->setToolTip("Nickname of component");
  impFilename = new QLineEdit(this);
  impFilename->setReadOnly(true);
  impFilename->setToolTip("Filename of impedance data");
  scImp = new TEditNum(this);
  scImp->setToolTip("Scaling of impedance data");
  scImp->setNotifyParent(this, WM_UPDATE_NOTIFY, 2, 0);
  scImp->setFixedWidth(70);
  impBrowse = PlainButton("Browse", this);
  impBrowse->setToolTip("Browse for impedance data");
  image = new PlotView(this);
  image->setFixedSize(461, 233);
  image->setCursor(Qt::CrossCursor);
  auto* status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  statusReadout = new QLabel(this);
  statusReadout->setMinimumWidth(150);
  statusExtra = new QLabel(this);
  statusExtra->setMinimumWidth(50);
  status->addWidget(statusReadout);
  status->addWidget(statusExtra, 1);
  connect(image, &PlotView::readoutChanged, statusReadout, &QLabel::setText);

  grid->addWidget(nickName, 0, 0, 1, 4);
  grid->addWidget(new QLabel("Filename", this), 1, 0);
  grid->addWidget(impFilename, 1, 1, 1, 2);
  grid->addWidget(impBrowse, 1, 3);
  grid->addWidget(new QLabel("Scaling", this), 2, 0);
  grid->addWidget(scImp, 2, 1);
  grid->addWidget(image, 3, 0, 1, 4);
  grid->addWidget(status, 4, 0, 1, 4);
  PlaceWindowAt(*this, at);

  // The constructor's parameter hides the method part(), hence this->.
  TPassiveComponent::TImpedanceFile* file = this->part().current().file.get();
  const ValueRange& scale = TPassiveComponent::kFileScaleRange;
  scImp->init("%2.1f", scale.lo, scale.hi, 0.1, 1.0, EMode::Additive);
  // The field writes straight into the file object, so that object must stay in place while the
  // field is bound. Browse keeps to this by loading into it rather than replacing it. Without a
  // file the field stays unbound.
  if (file) scImp->setRef(&file->scale);

  // Magnitude on the left axis drawn over the phase on the right.
  leftGroup_.layer = 2;
  leftGroup_.unit = "Ohm";
  magCurve_.layer = 4;
  magCurve_.pen = TPen{COLOR_RED, PS_SOLID, 3};
  leftGroup_.Add(&magCurve_);
  rightGroup_.layer = 1;
  rightGroup_.unit = "deg";
  phaseCurve_.layer = 4;
  phaseCurve_.pen = TPen{COLOR_BLUE, PS_DOT, 1};
  rightGroup_.Add(&phaseCurve_);
  plot_.groups[0] = &leftGroup_;
  plot_.groups[1] = &rightGroup_;
  plot_.xUnit = "Hz";
  image->setPlot(&plot_);

  ShowNickName(*nickName, part);
  connect(nickName, &QLineEdit::textEdited, this, [this] {
    markModified();
    StoreNickName(*nickName, *component_);
    post(UPD_REDRAW);
  });
  connect(impBrowse, &QPushButton::clicked, this, &TComplexZd::impBrowseClick);
  // Comes last because it runs handle, which draws the plot and so needs the curves and axes wired
  // up above.
  setUp();
}

TPassiveComponent& TComplexZd::part() const { return static_cast<TPassiveComponent&>(*component_); }

// The scale is the one field that sends a notice, so any code that is not a refresh means it has
// changed.
void TComplexZd::handle(int code, long) {
  if (IsRefresh(code)) {
    scImp->setValue();
    ShowFileName();
    RefreshPlot();
    return;
  }
  markModified();
  RefreshPlot();
  post(UPD_RESIMULATE_SCHEMATIC);
}

// Shows a name only for valid data of the file-curve kind. With no file object, other data or a
// failed load, the field reads "Not in use".
void TComplexZd::ShowFileName() {
  const TPassiveComponent::TImpedanceFile* file = part().current().file.get();
  const auto* curve = file ? dynamic_cast<const DataImpedanceCurve*>(file->data.get()) : nullptr;
  if (curve && curve->Data().valid)
    impFilename->setText(QString::fromStdString(RightChars(curve->Data().fName, 70)));
  else
    impFilename->setText("Not in use");
}

void TComplexZd::RefreshPlot() {
  TPassiveComponent& p = part();
  const TPassiveComponent::TImpedanceFile* file = p.current().file.get();
  const double scale = file ? file->scale : 1.0;
  // Limited to the 1000 entries of the two arrays.
  const int count = std::clamp(GetFreqPointCount(), 0, 1000);
  for (int i = 0; i < count; ++i) {
    // The tiny real part turns an exact zero into 1e-32, so the magnitude stays above zero and the
    // phase has a defined angle.
    const TComplex z = scale * p.FileImpedance(i) + TComplex(1e-32, 0);
    magnitude_[static_cast<std::size_t>(i)] = std::abs(z);
    phase_[static_cast<std::size_t>(i)] = PhaseDegreesNoOffset(z);
  }
  magCurve_.lastIndex = phaseCurve_.lastIndex = count;

  int lo = 0, hi = count;
  if (p.owner) {
    TGenSettings& settings = p.owner->Settings();
    // Fetched on each refresh, because the settings' vector may have moved its data since the last
    // one.
    if (!settings.f.empty()) plot_.x = settings.f.data();
    if (settings.activeRange) {
      plot_.xMin = settings.activeRange->fLow;
      plot_.xMax = settings.activeRange->fHigh;
    }
    if (plot_.x)
      DisplayedIndexWindow(plot_.x, count, GetFreqStep(), plot_.xMin, plot_.xMax, &lo, &hi);
  }
  // The left axis is fitted to the points between lo and hi, so a peak outside the shown
  // frequencies does not flatten the curve. Without an owner or frequencies that is the whole
  // range.
  leftGroup_.AutoRange(lo, hi);
  // Fixed, since the phase of a passive impedance lies between -90 and 90 degrees.
  rightGroup_.yMin = -90;
  rightGroup_.yMax = 90;
  if (plot_.x) image->refresh();
}

void TComplexZd::impBrowseClick() {
  TPassiveComponent& p = part();
  TPassiveComponent::TImpedanceFile* file = p.current().file.get();
  // Without a file object and its data there is nothing to load into, and a detached dialog must
  // not touch the part.
  if (!file || !file->data || detached()) return;
  const std::optional<std::string> chosen = Chooser()(file->fName);
  if (!chosen) return;
  file->fName = *chosen;
  // The context is set before loading, so that it is in place while the file is read.
  if (p.owner) file->data->SetDataContext(&p.owner->dataContext());
  file->data->LoadFromFile(file->fName);
  // A failed load only warns: the new name stays and the steps below still run. The prompter is
  // reached through the owner, so a part without one gets no message.
  if (const std::string why = file->data->LoadFailureText(); !why.empty() && p.owner)
    p.context().prompter().warning(why, kCurveFileCaption);
  // Must come before RefreshPlot, which reads the part's impedance point by point.
  if (p.owner && !p.owner->Settings().s.empty()) p.Compute(p.owner->Settings().s.data());
  markModified();
  ShowFileName();
  RefreshPlot();
  post(UPD_RESIMULATE);
}
