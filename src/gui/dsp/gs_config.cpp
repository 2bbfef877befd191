/*
 * Runs the settings dialog of one filter block that can be of several kinds. BuildForm creates the
 * controls for all kinds once, and Layout then shows the groups that belong to the current kind.
 * Number fields and check boxes are bound by reference and report edits to handle as bit codes,
 * while lists, text fields and buttons have their own handlers. A change to the response is stored
 * in the block, computed, and then posted for a new simulation. The block points back to the
 * dialog through notifyTarget until the dialog closes or is destroyed.
 */
#include "gs_config.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>

#include "dsp/gs_values.h"
#include "core/component_ui_registry.h"
#include "core/curves/data.h"
#include "core/dialogs/dialog_support.h"
#include "core/document/gen_filter.h"
#include "core/document/prompter.h"
#include "core/document/text_format.h"
#include "core/settings/gen_settings.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "core/update_event.h"
#include "core/refusal_note.h"
#include "dsp/coefficient_text.h"
#include "dsp/gs_block.h"
#include "dsp/gs_config_logic.h"
#include "dsp/processor_edit.h"
#include "biquad_picture.h"
#include "hplp_wizard.h"
#include "core/param_grid.h"
#include "core/window_placement.h"
#include "core/asking_window.h"

namespace {

constexpr Qt::WindowFlags kToolFlags = Qt::Tool | Qt::WindowStaysOnTopHint;
// Word lengths in the order of the biQuadNbits list, with -1 for its "Inf" entry. The two must
// stay in step, as biQuadNbitsChange goes from index to length and Layout searches the other way.
constexpr int kNbits[] = {-1, 16, 20, 24, 32};

// A non-empty working directory variable wins, then HOME; with neither set the result is an empty
// string.
std::string StartDirectory() {
  const char* dir = std::getenv("QUENOR6WORKINGDIR");
  if (dir && *dir) return dir;
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

// Gives no value when the user cancels, which callers must treat as "do nothing".
std::optional<std::string> AskSave(const std::string& start) {
  QFileDialog dialog(AskingWindow(), "Export FIR coefficients", QString::fromStdString(start),
                     "Text file (*.txt);;All files (*)");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an extension gets this one, so "taps" is saved as "taps.txt".
  dialog.setDefaultSuffix("txt");
  ShowAboveAsker(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> AskOpen(const std::string& start) {
  const QString path = AskOpenFileName(nullptr, "Transfer function file", QString::fromStdString(start),
                                       "Text file (*.txt);;All files (*)");
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

// Holds the chooser in a function-local static, created on first use and shared by all dialogs of
// this class. It is returned by reference so that SetFileChoosers can replace it.
TGsConfig::FileChooser& SaveChooser() {
  static TGsConfig::FileChooser chooser = AskSave;
  return chooser;
}

TGsConfig::FileChooser& OpenChooser() {
  static TGsConfig::FileChooser chooser = AskOpen;
  return chooser;
}

QComboBox* List(QWidget* parent, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->addItems(items);
  return box;
}

// The code is what handle receives after an edit, so it decides which of its branches run.
TEditNum* Edit(QWidget* parent, QObject* notify, int code, const char* tip) {
  auto* edit = new TEditNum(parent);
  edit->setFixedWidth(70);
  edit->setToolTip(tip);
  edit->setNotifyParent(notify, WM_UPDATE_NOTIFY, code, 0);
  return edit;
}

TICheckBox* Box(const char* text, QWidget* parent, QObject* notify, int code) {
  auto* box = new TICheckBox(text, parent);
  box->setNotifyParent(notify, WM_UPDATE_NOTIFY, code, 0);
  return box;
}

}  // namespace

void TGsConfig::SetFileChoosers(FileChooser save, FileChooser open) {
  SaveChooser() = std::move(save);
  OpenChooser() = std::move(open);
}

void TGsConfig::ResetFileChoosers() { SetFileChoosers(AskSave, AskOpen); }

TGsConfig::TGsConfig(QWidget* owner, TGsComponent& b, QPoint at)
    : ComponentDialog(owner, kToolFlags, &b) {
  setWindowTitle(kCaption);
  BuildForm();
  // The multiplier field edits this copy and not the block. That way handle still has the old
  // multiplier in the block and the new one here when it rescales the frequencies.
  fcMult_ = b.lpHp.data[0].fcMult;
  fcMult->init(GsValues::kFcMult);
  fcMult->setRef(&fcMult_);
  useFcMult->setRef(&b.lpHp.data[0].useFcMult);
  optFcMult->setRef(&b.lpHp.optFcMult);
  opt->setRef(&b.optM);
  // Only the range is set here; which rate the field edits depends on the kind, so BindFoForKind
  // makes the binding.
  fo->init(GsValues::kFs);
  bypass->setRef(&b.data[0].bypass);
  tFuncOffset->init(GsValues::kOffset);
  tFuncOffset->setRef(&b.tFuncImported.data[0].offset);
  tFuncMinLevel->init(GsValues::kMinLevel);
  tFuncMinLevel->setRef(&b.tFuncImported.data[0].minLevel);
  tFuncDelay->init(GsValues::kDelay);
  tFuncDelay->setRef(&b.tFuncImported.data[0].delay);
  firFcLP->init(GsValues::kFirFcLp);
  firFcLP->setRef(&b.fir.fcLp);
  firFcHP->init(GsValues::kFirFcHp);
  firFcHP->setRef(&b.fir.fcHp);
  // Starting at 33, steps of 2 or 200 keep the tap count odd, as in 33, 35 or 233. An even number
  // typed by hand is corrected in handle.
  firN->init("%1.0f", 33, 4097, 2, 200, EMode::Additive);
  firN->setRef(&b.fir.N);
  firNonCausal->setRef(&b.fir.nonCausal);
  // The list starts at order 1, so order N is entry N - 1.
  nLpHp->setCurrentIndex(b.lpHp.data[0].N - 1);
  tFuncAddSub->setCurrentIndex(b.tFuncImported.data[0].subtract ? 1 : 0);
  tFuncMagPhase->setCurrentIndex(b.tFuncImported.data[0].magPhase);
  // Kind names are numbered from 1 but gsType from 0: list entry 0 shows GetKindName(1) and stands
  // for gsType 0.
  for (int i = 1; i <= TGsComponent::kKinds; ++i) gsType->addItem(TGsComponent::GetKindName(i));
  gsType->setCurrentIndex(b.data[0].gsType);
  ShowNickName(*nickName, b);
  // From here on the block can reach this dialog, so the pointer has to be cleared before the
  // dialog goes away; closeEvent and the destructor both do so.
  b.notifyTarget = this;
  PlaceWindowAt(*this, at);
  // handle ignores every code until this is set, so it must come before setUp.
  ready_ = true;
  setUp();  // lays out and fills the grid without computing
}

// Clears the pointer only if it still names this dialog, so a target set by someone else is left
// alone. detached() is tested before the component is touched.
TGsConfig::~TGsConfig() {
  if (!detached() && component_ && component_->notifyTarget == this) component_->notifyTarget = nullptr;
}

TGsComponent& TGsConfig::block() const { return static_cast<TGsComponent&>(*component_); }

// Codes given to the fields and boxes: 1 recomputes and refreshes, 2 applies the common frequency
// multiplier, and 16 lays the dialog out again and updates the schematic. The order of entries in
// the lists matters too, because the handlers store the index, or the index plus one for filter
// orders, directly in the block.
void TGsConfig::BuildForm() {
  auto* top = new QVBoxLayout(this);
  top->setSpacing(4);
  auto* head = new QGridLayout;
  nickName = new QLineEdit(this);
  nickName->setToolTip("Name of the block");
  gsType = new QComboBox(this);
  gsType->setToolTip("Kind of transfer function");
  bypass = Box("Bypass", this, this, 1);
  head->addWidget(new QLabel("Name", this), 0, 0);
  head->addWidget(nickName, 0, 1);
  head->addWidget(bypass, 0, 2);
  head->addWidget(new QLabel("Type", this), 1, 0);
  head->addWidget(gsType, 1, 1, 1, 2);
  top->addLayout(head);

  auto* middle = new QHBoxLayout;
  groupC = new QGroupBox("Parameters", this);
  auto* c = new QVBoxLayout(groupC);
  grid = new ParamGrid(groupC, 3);
  grid->setFixedSize(230, 160);
  c->addWidget(grid);
  middle->addWidget(groupC);

  auto* side = new QVBoxLayout;
  groupA = new QGroupBox("Filter", this);
  auto* a = new QGridLayout(groupA);
  nLpHpLabel = new QLabel("Order", groupA);
  nLpHp = List(groupA, {"1", "2", "3", "4", "5", "6", "7", "8"});
  useFcMult = Box("Use fc multiplier", groupA, this, 2);
  fcMultLabel = new QLabel("fc mult.", groupA);
  fcMult = Edit(groupA, this, 2, "Common frequency: the fc values are shown as multiples of it");
  optFcMult = Box("Optimize", groupA, this, 2);
  optFcMult->setToolTip("Optimise the common frequency: every fc by one factor");
  opt = Box("Optimize", groupA, this, 16);
  opt->setToolTip("Include the block in optimisation runs");
  a->addWidget(nLpHpLabel, 0, 0);
  a->addWidget(nLpHp, 0, 1);
  a->addWidget(useFcMult, 1, 0, 1, 2);
  a->addWidget(fcMultLabel, 2, 0);
  a->addWidget(fcMult, 2, 1);
  // The common factor's box sits on the multiplier's row, the block's own
  // below: two "Optimize" boxes told apart by what they stand beside.
  a->addWidget(optFcMult, 2, 2);
  a->addWidget(opt, 3, 0, 1, 3);
  side->addWidget(groupA);

  groupB = new QGroupBox("Sample rate", this);
  auto* bLayout = new QGridLayout(groupB);
  foPre = new QLabel("fs", groupB);
  fo = Edit(groupB, this, 1, "Sample rate or frequency scale");
  useGlobalFs = Box("Global fs", groupB, this, 1);
  useGlobalFs->setToolTip("Use the design's sample rate");
  foUnit = new QLabel("Hz", groupB);
  bLayout->addWidget(foPre, 0, 0);
  bLayout->addWidget(fo, 0, 1);
  bLayout->addWidget(foUnit, 0, 2);
  bLayout->addWidget(useGlobalFs, 1, 0, 1, 3);
  side->addWidget(groupB);
  wizardBtn = PlainButton("Wizard", this);
  wizardBtn->setToolTip("Butterworth, Linkwitz-Riley or Chebyshev alignment");
  side->addWidget(wizardBtn);
  side->addStretch();
  middle->addLayout(side);
  top->addLayout(middle);

  groupD = new QGroupBox("Coefficients", this);
  auto* d = new QGridLayout(groupD);
  bCoeffs = new QPlainTextEdit(groupD);
  aCoeffs = new QPlainTextEdit(groupD);
  for (QPlainTextEdit* memo : {bCoeffs, aCoeffs}) {
    memo->setFixedHeight(60);
    // Tab leaves the text, as it leaves every other field; an invisible tab
    // character in it would only separate two numbers.
    memo->setTabChangesFocus(true);
    // QPlainTextEdit has no signal for finished editing, so the typed text is picked up when
    // eventFilter sees the focus leave.
    memo->installEventFilter(this);
  }
  d->addWidget(new QLabel("B (numerator)", groupD), 0, 0);
  d->addWidget(bCoeffs, 1, 0);
  d->addWidget(new QLabel("A (denominator)", groupD), 2, 0);
  d->addWidget(aCoeffs, 3, 0);
  top->addWidget(groupD);

  groupE = new QGroupBox("Transfer function file", this);
  auto* e = new QGridLayout(groupE);
  targetFileName = new QLineEdit(groupE);
  targetFileName->setReadOnly(true);
  targetBrowse = PlainButton("Browse", groupE);
  tFuncOffset = Edit(groupE, this, 1, "Level offset");
  tFuncMinLevel = Edit(groupE, this, 1, "Lowest level used");
  tFuncDelay = Edit(groupE, this, 1, "Delay");
  tFuncAddSub = List(groupE, {"Add", "Subtract"});
  tFuncMagPhase = List(groupE, {"Mag-Phase", "Mag only", "Phase only"});
  e->addWidget(targetFileName, 0, 0, 1, 3);
  e->addWidget(targetBrowse, 0, 3);
  e->addWidget(new QLabel("Offset", groupE), 1, 0);
  e->addWidget(tFuncOffset, 1, 1);
  e->addWidget(new QLabel("dB", groupE), 1, 2);
  e->addWidget(new QLabel("Min level", groupE), 2, 0);
  e->addWidget(tFuncMinLevel, 2, 1);
  e->addWidget(new QLabel("dB", groupE), 2, 2);
  e->addWidget(new QLabel("Delay", groupE), 3, 0);
  e->addWidget(tFuncDelay, 3, 1);
  e->addWidget(new QLabel("µs", groupE), 3, 2);
  e->addWidget(tFuncAddSub, 4, 0, 1, 2);
  e->addWidget(tFuncMagPhase, 4, 2, 1, 2);
  top->addWidget(groupE);

  groupF = new QGroupBox("Bi-Quad", this);
  auto* f = new QGridLayout(groupF);
  // The entry order has to match the BiQuadD type numbers, since biQuadTypeChange stores the index
  // unchanged.
  biQuadType = List(groupF, {"LP", "HP", "Parametric EQ", "Lo shelving EQ", "Hi shelving EQ",
                             "Pole-shifter", "Allpass"});
  biQuadNLabel = new QLabel("Order", groupF);
  biQuadN = List(groupF, {"1", "2"});
  biQuadNbits = List(groupF, {"Inf", "16", "20", "24", "32"});
  biQuadNbits->setToolTip("Coefficient word length (bits)");
  biQuadCoeff = new QPlainTextEdit(groupF);
  biQuadCoeff->setReadOnly(true);
  biQuadCoeff->setFixedSize(170, 90);
  biQuadPicture = new QLabel(groupF);
  f->addWidget(new QLabel("Type", groupF), 0, 0);
  f->addWidget(biQuadType, 0, 1);
  f->addWidget(biQuadNLabel, 1, 0);
  f->addWidget(biQuadN, 1, 1);
  f->addWidget(new QLabel("Bits", groupF), 2, 0);
  f->addWidget(biQuadNbits, 2, 1);
  f->addWidget(biQuadCoeff, 0, 2, 3, 1);
  f->addWidget(biQuadPicture, 0, 3, 3, 1);
  top->addWidget(groupF);

  groupG = new QGroupBox("FIR", this);
  auto* g = new QGridLayout(groupG);
  firWin = List(groupG, {"Bartlett", "Hamming", "Blackman", "Blackman-Harris 67dB", "Blackman-Harris 92dB"});
  firFcHP = Edit(groupG, this, 1, "Lower band edge (high-pass corner)");
  firFcLP = Edit(groupG, this, 1, "Upper band edge (low-pass corner)");
  firN = Edit(groupG, this, 1, "Number of taps (odd)");
  firNonCausal = Box("Noncausal filter", groupG, this, 1);
  firExportBtn = PlainButton("Export", groupG);
  firExportBtn->setToolTip("Write the taps to a text file, one per line");
  g->addWidget(new QLabel("Window", groupG), 0, 0);
  g->addWidget(firWin, 0, 1, 1, 2);
  g->addWidget(new QLabel("fc HP", groupG), 1, 0);
  g->addWidget(firFcHP, 1, 1);
  g->addWidget(new QLabel("Hz", groupG), 1, 2);
  g->addWidget(new QLabel("fc LP", groupG), 2, 0);
  g->addWidget(firFcLP, 2, 1);
  g->addWidget(new QLabel("Hz", groupG), 2, 2);
  g->addWidget(new QLabel("N", groupG), 3, 0);
  g->addWidget(firN, 3, 1);
  g->addWidget(firNonCausal, 4, 0, 1, 2);
  g->addWidget(firExportBtn, 4, 2);
  top->addWidget(groupG);
  // Ties the window size to the layout's size hint, so the dialog shrinks and grows as Layout
  // hides and shows groups.
  top->setSizeConstraint(QLayout::SetFixedSize);

  // User-only signals: the program setting a list or a text never acts.
  connect(gsType, &QComboBox::activated, this, &TGsConfig::gsTypeChange);
  connect(nLpHp, &QComboBox::activated, this, &TGsConfig::nLpHpChange);
  connect(nickName, &QLineEdit::textEdited, this, &TGsConfig::nickNameChange);
  connect(targetBrowse, &QPushButton::clicked, this, &TGsConfig::targetBrowseClick);
  connect(tFuncAddSub, &QComboBox::activated, this, &TGsConfig::tFuncAddSubChange);
  connect(tFuncMagPhase, &QComboBox::activated, this, &TGsConfig::tFuncMagPhaseChange);
  connect(biQuadType, &QComboBox::activated, this, &TGsConfig::biQuadTypeChange);
  connect(biQuadN, &QComboBox::activated, this, &TGsConfig::biQuadNChange);
  connect(biQuadNbits, &QComboBox::activated, this, &TGsConfig::biQuadNbitsChange);
  connect(firWin, &QComboBox::activated, this, &TGsConfig::firWinChange);
  connect(firExportBtn, &QPushButton::clicked, this, &TGsConfig::firExportBtnClick);
  connect(wizardBtn, &QPushButton::clicked, this, &TGsConfig::wizardBtnClick);
  grid->setRangeEditor([this](int row, QPoint at) { return block().EditRange(row, at.x(), at.y()); });
  connect(grid, &ParamGrid::stepped, this, [this] {
    markModified();
    FillGrid();
  });
  // 17 is 16 + 1, so a toggled optimize mark in the grid takes both the recompute branch and the
  // layout and schematic branch of handle.
  connect(grid, &ParamGrid::optToggled, this, [this] { handle(17, 0); });
}

// --- fill and layout --------------------------------------------------------

void TGsConfig::FillGrid() {
  grid->setBlock(component_);
  grid->setCurrentCell(grid->currentRow() < 0 ? 0 : grid->currentRow(), ParamGrid::kValueColumn);
  if (block().data[0].gsType == TGsComponent::kBiquad) ShowBiquadCoefficients();
}

// Calls Design again each time, so the text and the picture follow the block's present settings
// and not an earlier result.
void TGsConfig::ShowBiquadCoefficients() {
  BiQuadD& bq = block().biQuadD;
  const NormalizedBiquad n = bq.Design();
  const int order = bq.Order();
  QStringList lines;
  for (const std::string& line : biquadCoefficientLines(n.g, n.b1, n.b2, n.a1, n.a2, order))
    lines << QString::fromStdString(line);
  biQuadCoeff->setPlainText(lines.join('\n'));
  biQuadPicture->setPixmap(BiquadSectionPicture(order));
}

// The sample-rate edit of the kinds that have one: bound to the kind's own
// rate, or showing the design's rate while "Global fs" is set.
void TGsConfig::BindFoForKind() {
  TGsComponent& b = block();
  const int kind = b.data[0].gsType;
  double* rate = nullptr;
  bool* global = nullptr;
  switch (kind) {
    // This kind has no "Global fs" switch, so global stays null, the box is hidden and the field
    // remains editable.
    case 7: rate = &b.baMatlab.data[0]._fo; break;
    case 8: rate = &b.baMatlab.data[0]._fs; global = &b.baMatlab.data[0].useGlobalFs; break;
    case 10: rate = &b.poleZeroD.data[0]._fs; global = &b.poleZeroD.data[0].useGlobalFs; break;
    case 11: rate = &b.biQuadD.data[0]._fs; global = &b.biQuadD.data[0].useGlobalFs; break;
    case 12: rate = &b.fir._fs; global = &b.fir.useGlobalFs; break;
    // The remaining kinds have no rate. Layout keeps groupB hidden for them, so the binding left
    // from an earlier kind is not seen.
    default: return;
  }
  // The analog form's variable is s / fo with s in rad/s: fo is a scale in
  // rad/s, not a rate in Hz.
  const bool scale = kind == 7;
  groupB->setTitle(scale ? "Frequency scale" : "Sample rate");
  foPre->setText(scale ? "fo" : "fs");
  foUnit->setText(scale ? "rad/s" : "Hz");
  useGlobalFs->setVisible(global != nullptr);
  if (global) useGlobalFs->setRef(global);
  fo->setRef(rate);
  const bool useGlobal = global && *global;
  // With the global rate on, the field only displays the design's rate and cannot be edited;
  // switching it off makes the kind's own rate editable again.
  fo->setEnabled(!useGlobal);
  if (useGlobal) fo->setValue(b.DesignFs());
}

// Fits the dialog to the current kind and reloads its controls from the block. With compute true
// it also recalculates the response and asks for a new simulation; refreshes that change no data
// pass false.
void TGsConfig::Layout(bool compute) {
  TGsComponent& b = block();
  const int kind = b.data[0].gsType;
  // Everything is hidden first, so each branch below needs to name only the groups its kind shows.
  for (QWidget* w : {static_cast<QWidget*>(groupA), static_cast<QWidget*>(groupB), static_cast<QWidget*>(groupC),
                     static_cast<QWidget*>(groupD), static_cast<QWidget*>(groupE), static_cast<QWidget*>(groupF),
                     static_cast<QWidget*>(groupG), static_cast<QWidget*>(wizardBtn)})
    w->hide();
  // The block's multiplier may have changed outside the field, so the dialog's copy is brought up
  // to date before it is shown.
  fcMult_ = b.lpHp.data[0].fcMult;
  fcMult->setValue();
  if (kind == 7 || kind == 8) {
    groupB->show();
    groupD->show();
    // Text refused and kept for correcting stays until corrected.
    if (!HoldsRefusedText(aCoeffs)) aCoeffs->setPlainText(QString::fromStdString(b.baMatlab.data[0].aCoeffsS));
    if (!HoldsRefusedText(bCoeffs)) bCoeffs->setPlainText(QString::fromStdString(b.baMatlab.data[0].bCoeffsS));
  } else if (kind == 9) {
    groupE->show();
    const std::string& name = b.tFuncImported.data[0].curve->fName;
    // A '*' in the name marks it as something other than a file path to show; targetBrowseClick
    // makes the same test before using the name as its starting place.
    targetFileName->setText(name.find('*') != std::string::npos ? "---" : QString::fromStdString(DisplayText(name)));
    tFuncOffset->setValue();
    tFuncMinLevel->setValue();
    tFuncDelay->setValue();
  } else if (kind == 11) {
    for (QWidget* w : {static_cast<QWidget*>(groupC), static_cast<QWidget*>(groupF), static_cast<QWidget*>(groupA),
                       static_cast<QWidget*>(groupB)})
      w->show();
    const BiQuadD::TCData& d = b.biQuadD.data[0];
    grid->setTextColumns(3);
    grid->setFixedHeight(d.biQuadType == BiQuadD::kPoleShifter ? 85 : 70);
    biQuadType->setCurrentIndex(d.biQuadType);
    // Only low-pass, high-pass and all-pass sections offer a choice between order 1 and 2, so the
    // order list is hidden for the other types.
    const bool firstOrderType = d.biQuadType == BiQuadD::kLowPass || d.biQuadType == BiQuadD::kHighPass ||
                                d.biQuadType == BiQuadD::kAllPass;
    biQuadN->setVisible(firstOrderType);
    biQuadNLabel->setVisible(firstOrderType);
    biQuadN->setCurrentIndex(d.Nf - 1);
    // Looks up the entry for the stored word length: 24 bits gives entry 3. A length that is not
    // in the table leaves entry 0, "Inf".
    int bitsItem = 0;
    for (int i = 1; i < 5; ++i)
      if (kNbits[i] == d.nBits) bitsItem = i;
    biQuadNbits->setCurrentIndex(bitsItem);
  } else if (kind == 12) {
    groupG->show();
    groupB->show();
    firWin->setCurrentIndex(b.fir.firWinType);
    for (TEditNum* e : {firFcLP, firFcHP, firN}) e->setValue();
    firNonCausal->set();
  } else {
    groupA->show();
    groupC->show();
    grid->setTextColumns(kind == 10 ? 2 : 3);
    grid->setFixedHeight(kind == 10 ? 273 : 148);
    if (kind == 10) groupB->show();
  }
  // Only kinds 0 and 1 have an order, a common multiplier and the wizard. For other kinds that
  // show groupA, just the block's own "Optimize" box is left in it.
  const bool lpHp = kind == 0 || kind == 1;
  wizardBtn->setVisible(lpHp);
  for (QWidget* w : {static_cast<QWidget*>(nLpHp), static_cast<QWidget*>(nLpHpLabel),
                     static_cast<QWidget*>(fcMult), static_cast<QWidget*>(fcMultLabel),
                     static_cast<QWidget*>(useFcMult), static_cast<QWidget*>(optFcMult)})
    w->setVisible(lpHp);
  if (lpHp) {
    nLpHp->setCurrentIndex(b.lpHp.data[0].N - 1);
    // The common factor can be optimized only while it is in use; handle repeats this when the box
    // is toggled.
    optFcMult->setEnabled(b.lpHp.data[0].useFcMult);
  }
  BindFoForKind();
  useFcMult->set();
  optFcMult->set();
  opt->set();
  bypass->set();
  if (compute) {
    Compute();
    post(UPD_RESIMULATE_REDRAW);
  }
}

void TGsConfig::Compute() {
  TGsComponent& b = block();
  // GridS can return null, and then nothing is computed and the block keeps the response it has.
  if (const TComplex* s = b.GridS()) b.Compute(s);
}

// Callers run Compute first, so the simulation asked for here finds the new response in the block.
void TGsConfig::Post27() {
  markModified();
  post(UPD_RESIMULATE_REDRAW);
}

// --- notifications ----------------------------------------------------------

void TGsConfig::handle(int code, long) {
  if (!ready_) return;
  if (code == UPD_DIALOG_SETUP) {
    Layout(false);
    FillGrid();
    return;
  }
  if (code == UPD_DIALOG_VALUES) {
    fcMult_ = block().lpHp.data[0].fcMult;
    fcMult->setValue();
    FillGrid();
    return;
  }
  markModified();
  TGsComponent& b = block();
  if (code & 1) {
    // The edit may have been to the tap count, which must be odd. firN is bound to this value, so
    // it is shown again after the correction.
    b.fir.N = ForceOddTaps(b.fir.N);
    firN->setValue();
    // The edit may have been the "Global fs" box, which decides whether the rate field can be
    // edited and which rate it shows.
    BindFoForKind();
    Compute();
    FillGrid();
    Post27();
  }
  if (code & 2) {
    LpHp::TCData& d = b.lpHp.data[0];
    // At this point d still holds the multiplier used so far and fcMult_ the one just entered. The
    // grid is filled only afterwards, so that it shows the rescaled result.
    RescaleFcMult(d, fcMult_);
    optFcMult->setEnabled(d.useFcMult);
    Compute();
    Post27();
    FillGrid();
  }
  if (code & 8) Layout(true);
  if (code & 16) {
    Layout(false);
    post(UPD_SCHEMATIC);
  }
  if (code & UPD_DIALOG_VALUES) FillGrid();
}

// The multiplier is the one number field that edits a copy in the dialog; the others refer to the
// block's own data. Its exit step is run here so that a pending entry is dealt with.
void TGsConfig::commitPending() { fcMult->DoExit(); }

void TGsConfig::closeEvent(QCloseEvent* e) {
  // A closed Qt window can live on until it is deleted, so the block is released here and not only
  // in the destructor.
  if (component_ && component_->notifyTarget == this) component_->notifyTarget = nullptr;
  ComponentDialog::closeEvent(e);
}

bool TGsConfig::eventFilter(QObject* watched, QEvent* event) {
  // The text is taken over when the focus leaves, but the event still goes on to the base class,
  // so the text field gets its normal focus handling.
  if (event->type() == QEvent::FocusOut && (watched == bCoeffs || watched == aCoeffs))
    coeffsExit(watched == bCoeffs);
  return ComponentDialog::eventFilter(watched, event);
}

// --- handlers -----------------------------------------------------------------

void TGsConfig::gsTypeChange(int index) {
  if (!ready_ || index < 0) return;
  TGsComponent& b = block();
  b.data[0].gsType = index;
  // The kind number is stored first, and SelectKind runs before Layout and FillGrid, which read
  // the block.
  b.SelectKind();
  // The controls and the grid are switched to the new kind before anything is computed; the second
  // Layout call then computes and posts the simulation.
  Layout(false);
  FillGrid();
  markModified();
  Layout(true);
}

void TGsConfig::nLpHpChange(int index) {
  if (!ready_) return;
  // Entry 0 is order 1, so choosing entry 3 stores order 4.
  block().lpHp.data[0].N = index + 1;
  Compute();
  FillGrid();
  Post27();
}

// Runs at each keystroke. A name does not affect the response, so after the curve names are
// renewed only a redraw is posted, without a new computation.
void TGsConfig::nickNameChange() {
  if (!ready_) return;
  StoreNickName(*nickName, block());
  block().UpdateCurveNames();
  markModified();
  post(UPD_REDRAW);
}

// Checks one coefficient field when the focus leaves it. Unchanged text returns early, so tabbing
// through the field neither marks the design as modified nor starts a simulation. Text that is
// refused never reaches the block, and Layout leaves it in the field because it is marked.
void TGsConfig::coeffsExit(bool numerator) {
  if (!ready_ || detached()) return;
  std::string& text = numerator ? block().baMatlab.data[0].bCoeffsS : block().baMatlab.data[0].aCoeffsS;
  QPlainTextEdit* memo = numerator ? bCoeffs : aCoeffs;
  const std::string typed = memo->toPlainText().toStdString();
  if (typed == text) {
    UnmarkRefusedText(memo);  // a focus that passed through, or the text in use typed back
    return;
  }
  // Refused whole and named: the block keeps the coefficients in use, the
  // field the typed text, marked, for the user to correct.
  const std::string refusal = TypedCoefficientsRefusal(numerator ? "B" : "A", typed);
  if (!refusal.empty()) {
    MarkRefusedText(memo, QString::fromStdString(refusal));
    ShowRefusalNote(memo, QString::fromStdString(refusal));
    return;
  }
  UnmarkRefusedText(memo);
  // text is a reference into the block, so this assignment stores the coefficients, and it has to
  // come before Compute.
  text = typed;
  Compute();
  Post27();
}

void TGsConfig::targetBrowseClick() {
  if (!ready_) return;
  TData& curve = *block().tFuncImported.data[0].curve;
  const std::string start = curve.fName.find('*') != std::string::npos ? StartDirectory() : curve.fName;
  // An unset chooser counts the same as a cancelled dialog: the current file stays.
  const std::optional<std::string> chosen = OpenChooser() ? OpenChooser()(start) : std::nullopt;
  if (!chosen) return;
  if (!takeCurveFile(curve, *chosen)) return;  // named with its reason; the file in use stays
  // The curve's contents were replaced in place, so the imported function is invalidated before it
  // is computed again.
  block().tFuncImported.Invalidate();
  markModified();
  Compute();
  // Shows the new file name and also posts the simulation, so Post27 is not needed here.
  Layout(true);
}

void TGsConfig::tFuncAddSubChange(int index) {
  if (!ready_) return;
  block().tFuncImported.data[0].subtract = index != 0;
  Compute();
  Post27();
}

void TGsConfig::tFuncMagPhaseChange(int index) {
  if (!ready_) return;
  block().tFuncImported.data[0].magPhase = static_cast<std::uint8_t>(index);
  Compute();
  Post27();
}

void TGsConfig::biQuadTypeChange(int index) {
  if (!ready_) return;
  block().biQuadD.data[0].biQuadType = index;
  // Runs after the type is stored and before FillGrid, so that the grid lists the parameters of
  // the new type.
  block().biQuadD.SelectParams();
  Compute();
  // The type decides the grid's height and whether the order list is visible, so the layout is
  // renewed, without computing a second time.
  Layout(false);
  FillGrid();
  Post27();
}

void TGsConfig::biQuadNChange(int index) {
  if (!ready_) return;
  block().biQuadD.data[0].Nf = index + 1;
  // The order changes the parameters but not the set of visible controls, so the grid is refilled
  // and no Layout call is needed.
  block().biQuadD.SelectParams();
  Compute();
  FillGrid();
  Post27();
}

void TGsConfig::biQuadNbitsChange(int index) {
  // The bounds are those of kNbits, which has entries 0 to 4; entry 2 stores 20 bits and entry 0
  // stores -1.
  if (!ready_ || index < 0 || index > 4) return;
  block().biQuadD.data[0].nBits = kNbits[index];
  Compute();
  FillGrid();
  Post27();
}

// The FIR kind shows no parameter grid, so nothing is refilled after the computation.
void TGsConfig::firWinChange(int index) {
  if (!ready_) return;
  block().fir.firWinType = static_cast<std::uint8_t>(index);
  Compute();
  Post27();
}

void TGsConfig::firExportBtnClick() {
  if (!ready_) return;
  const std::optional<std::string> path = SaveChooser()(StartDirectory());
  if (!path) return;
  FIR& fir = block().fir;
  fir.DesignTaps();  // the design of the shown settings; cached when unchanged
  // An empty text means the file was written; otherwise the text is the reason, shown to the user
  // as a warning. Exporting changes no setting, so the design is not marked as modified.
  const std::string error = WriteFirTaps(*path, fir.taps, fir.N);
  if (!error.empty()) block().context().prompter().warning(error, kCaption);
}

void TGsConfig::wizardBtnClick() {
  if (!ready_) return;
  // exec returns only when the wizard is closed, so it can live on the stack. Layout offers the
  // button for kinds 0 and 1 only.
  THpLpWizard wizard(this);
  wizard.exec();
}
