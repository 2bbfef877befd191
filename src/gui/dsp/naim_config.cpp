/*
 * Edits one biquad block through controls bound directly to its fields. Bound controls report
 * through handle(), whose code bits decide whether to recompute, refresh the controls or redraw
 * the schematic, while the kind and order lists have handlers of their own. RefreshValues and
 * UpdateControls carry the block's state back to the screen. Handlers do nothing until ready_ is
 * set at the end of construction, and the block's notifyTarget points here until the dialog closes
 * or is destroyed.
 */
#include "naim_config.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "biquad_picture.h"
#include "core/dialogs/dialog_support.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "dsp/naim_biquad.h"
#include "dsp/processor_edit.h"
#include "core/param_grid.h"
#include "core/window_placement.h"

namespace {

constexpr Qt::WindowFlags kToolFlags = Qt::Tool | Qt::WindowStaysOnTopHint;
// The codes of the controls and of the value editors.
constexpr int kRecompute = 0x01;
// handle() tests this code by equality, whereas the others are tested as bits that may be
// combined.
constexpr int kValueEditor = 0x02;
constexpr int kControls = 0x08;
constexpr int kMarks = 0x10;
// 17 is 0x11, that is kMarks | kRecompute. A toggled optimise box therefore passes both tests in
// handle(): the block recomputes and a schematic update is posted. The kControls bit (0x08) is not
// set in it.
constexpr int kOptBox = 17;

TICheckBox* Box(const char* text, QWidget* parent, QObject* notify, int code, const char* tip) {
  auto* box = new TICheckBox(text, parent);
  box->setToolTip(tip);
  box->setNotifyParent(notify, WM_UPDATE_NOTIFY, code, 0);
  return box;
}

}  // namespace

// The refs point into the block, so the controls work on its fields without a copy step. ready_ is
// set only after everything is built and bound, because a notification arriving earlier would make
// handle() work on a half-built form; setUp() then runs with the handlers live.
TNaimDSPBiQuadConfig::TNaimDSPBiQuadConfig(QWidget* owner, TNaimDSPBiQuadComponent& b, QPoint at)
    : ComponentDialog(owner, kToolFlags, &b) {
  setWindowTitle(kCaption);
  BuildForm();
  fo->init(TNaimDSPBiQuadComponent::kSampleRate);
  fo->setRef(&b.sampleRate);
  useGlobalFs->setRef(&b.useGlobalFs);
  bypass->setRef(&b.bypass);
  opt->setRef(&b.optM);
  componentList->setBlock(&b);
  b.notifyTarget = this;
  PlaceWindowAt(*this, at);
  ready_ = true;
  setUp();
}

TNaimDSPBiQuadConfig::~TNaimDSPBiQuadConfig() {
  // detached() is tested first, so the block is not touched once the dialog has let go of it. The
  // pointer is cleared only if it still names this dialog; another target registered since then
  // stays in place.
  if (!detached() && component_ && component_->notifyTarget == this) component_->notifyTarget = nullptr;
}

TNaimDSPBiQuadComponent& TNaimDSPBiQuadConfig::block() const {
  // The cast holds because the constructor accepts only this block type. component_ is
  // dereferenced without a null test, so call this only while a block is attached.
  return static_cast<TNaimDSPBiQuadComponent&>(*component_);
}

void TNaimDSPBiQuadConfig::BuildForm() {
  auto* top = new QVBoxLayout(this);
  top->setSpacing(4);
  auto* head = new QHBoxLayout;
  nickName = new QLineEdit(this);
  nickName->setToolTip("Short nickname");
  biQuadType = new QComboBox(this);
  // The list position is the type code: biQuadTypeChange stores it as it is and UpdateControls
  // selects by it.
  for (int t = 0; t < TNaimDSPBiQuadComponent::kTypes; ++t) biQuadType->addItem(TNaimDSPBiQuadComponent::TypeName(t));
  biQuadNpre = new QLabel("N", this);
  biQuadN = new QComboBox(this);
  biQuadN->addItems({"1", "2"});
  biQuadN->setToolTip("Filter order");
  head->addWidget(nickName, 1);
  head->addWidget(biQuadType);
  head->addWidget(biQuadNpre);
  head->addWidget(biQuadN);
  top->addLayout(head);

  auto* middle = new QHBoxLayout;
  componentList = new ParamGrid(this, 3);
  componentList->setToolTip("Double left click to modify value, right click for more advanced settings");
  componentList->setOptHint("Check to enable optimization");
  componentList->setColumnWidth(0, 57);
  componentList->setColumnWidth(1, 62);
  componentList->setColumnWidth(2, 27);
  // The rows a kind uses (gain and up to three parameters) show in full.
  componentList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The column widths add up to 57 + 62 + 27 = 146, and 22 more gives 168; the height is 5 * 18 =
  // 90. Both then gain the frame on two sides. The size is fixed and the vertical scroll bar is
  // off, so a change to column widths or row count must be carried over here.
  componentList->setFixedSize(57 + 62 + 27 + 22 + 2 * componentList->frameWidth(), 5 * 18 + 2 * componentList->frameWidth());
  middle->addWidget(componentList, 0, Qt::AlignTop);
  auto* side = new QGridLayout;
  foPre = new QLabel("fs", this);
  fo = new TEditNum(this);
  fo->setFixedWidth(80);
  fo->setToolTip("Sample rate");
  fo->setNotifyParent(this, WM_UPDATE_NOTIFY, kRecompute, 0);
  useGlobalFs = Box("Global fs", this, this, kRecompute, "Use global fs (set in General settings)");
  bypass = Box("Bypass", this, this, kRecompute, "Bypass this component");
  opt = Box("Optimize", this, this, kMarks, "Include components in optimization run");
  side->addWidget(foPre, 0, 0);
  side->addWidget(fo, 0, 1);
  side->addWidget(new QLabel("Hz", this), 0, 2);
  side->addWidget(useGlobalFs, 1, 0, 1, 3);
  side->addWidget(bypass, 2, 0, 1, 3);
  side->addWidget(opt, 3, 0, 1, 3);
  side->setRowStretch(4, 1);
  middle->addLayout(side);
  top->addLayout(middle);

  auto* bottom = new QHBoxLayout;
  biQuadCoeff = new QPlainTextEdit(this);
  biQuadCoeff->setReadOnly(true);
  biQuadCoeff->setFixedHeight(96);
  biQuadImage1 = new QLabel(this);
  biQuadImage1->setPixmap(BiquadSectionPicture(1));
  biQuadImage2 = new QLabel(this);
  biQuadImage2->setPixmap(BiquadSectionPicture(2));
  bottom->addWidget(biQuadCoeff, 1);
  bottom->addWidget(biQuadImage1, 0, Qt::AlignTop);
  bottom->addWidget(biQuadImage2, 0, Qt::AlignTop);
  top->addLayout(bottom);
  top->activate();
  resize(QSize(395, 320).expandedTo(minimumSizeHint()));

  // User-only signals: the program showing a value never acts.
  connect(nickName, &QLineEdit::textEdited, this, [this] {
    if (!ready_) return;
    StoreNickName(*nickName, block());
    block().UpdateCurveNames();
    markModified();
    post(UPD_REDRAW);
  });
  connect(biQuadType, &QComboBox::activated, this, &TNaimDSPBiQuadConfig::biQuadTypeChange);
  connect(biQuadN, &QComboBox::activated, this, &TNaimDSPBiQuadConfig::biQuadNChange);
  // The editor opens at the value cell's screen position; the point passed by the grid is ignored.
  componentList->setRangeEditor([this](int row, QPoint) {
    const QPoint at = componentList->cellScreenPos(row, ParamGrid::kValueColumn);
    return block().EditRange(row, at.x(), at.y());
  });
  connect(componentList, &ParamGrid::stepped, this, [this] {
    markModified();
    RefreshValues();
  });
  connect(componentList, &ParamGrid::optToggled, this, [this] { handle(kOptBox, 0); });
  connect(componentList, &QTableWidget::cellClicked, this, [this](int row) {
    componentList->scrollToItem(componentList->item(row, 0));
  });
}

void TNaimDSPBiQuadConfig::RefreshValues() {
  // The current row is read before refill() and restored after it, so the selection survives. With
  // no current row (-1), row 0 is selected.
  const int row = componentList->currentRow();
  componentList->refill();
  componentList->setCurrentCell(row < 0 ? 0 : row, ParamGrid::kValueColumn);
  QStringList lines;
  for (const std::string& line : naimCoefficientLines(block())) lines << QString::fromStdString(line);
  biQuadCoeff->setPlainText(lines.join('\n'));
  const bool first = block().Order() == 1;
  biQuadImage1->setVisible(first);
  biQuadImage2->setVisible(!first);
}

// The rate edit: the block's own rate, or the design's while "Global fs".
void TNaimDSPBiQuadConfig::UpdateRate() {
  TNaimDSPBiQuadComponent& b = block();
  // The edit stays bound to the block's own sampleRate, so it is locked while it displays the
  // global rate.
  fo->setEnabled(!b.useGlobalFs);
  if (b.useGlobalFs)
    fo->setValue(b.Fs());
  else
    fo->setValue();
}

void TNaimDSPBiQuadConfig::UpdateControls(bool recompute) {
  TNaimDSPBiQuadComponent& b = block();
  biQuadType->setCurrentIndex(b.biQuadType);
  foPre->setText("fs");
  UpdateRate();
  const bool lpHp = b.biQuadType == TNaimDSPBiQuadComponent::kLowPass ||
                    b.biQuadType == TNaimDSPBiQuadComponent::kHighPass;
  biQuadN->setVisible(lpHp);
  biQuadNpre->setVisible(lpHp);
  // Nf counts from 1 and the list from 0: Nf = 2 selects position 1, the item "2". biQuadNChange
  // does the reverse.
  biQuadN->setCurrentIndex(b.Nf - 1);
  for (TICheckBox* box : {useGlobalFs, bypass, opt}) box->set();
  if (recompute) {
    Compute();
    post(UPD_RESIMULATE_REDRAW);
  }
}

void TNaimDSPBiQuadConfig::Compute() {
  // The frequency grid comes from the owner's settings, so a block without an owner is left as it
  // was.
  if (block().owner) block().Compute(block().owner->Settings().s.data());
}

void TNaimDSPBiQuadConfig::handle(int code, long) {
  if (!ready_) return;
  // A refresh only displays the block's state. It returns before markModified() and posts nothing,
  // so showing a change made elsewhere does not count as an edit.
  if (IsRefresh(code)) {
    RefreshValues();
    ShowNickName(*nickName, block());
    UpdateControls(false);
    return;
  }
  markModified();
  // The value editors' code recomputes as the block's own controls do.
  if ((code & kRecompute) || code == kValueEditor) {
    Compute();
    RefreshValues();
    // Only the rate edit needs updating here, because toggling "Global fs" changes both its value
    // and whether it is enabled.
    UpdateRate();
    post(UPD_RESIMULATE_REDRAW);
  }
  if (code & kControls) UpdateControls(true);
  if (code & kMarks) {
    UpdateControls(false);
    post(UPD_SCHEMATIC);
  }
}

void TNaimDSPBiQuadConfig::closeEvent(QCloseEvent* e) {
  // Notifications stop on closing, without waiting for the destructor, since a closed widget may
  // live on for a while.
  if (component_ && component_->notifyTarget == this) component_->notifyTarget = nullptr;
  ComponentDialog::closeEvent(e);
}

void TNaimDSPBiQuadConfig::biQuadTypeChange(int index) {
  if (!ready_ || index < 0) return;
  TNaimDSPBiQuadComponent& b = block();
  b.biQuadType = index;
  // SelectParams() follows the new type and precedes Compute(), so the calculation sees the
  // parameters of the new kind. UpdateControls gets false because the single re-solve is posted at
  // the end; it is needed here to show or hide the order list.
  b.SelectParams();
  Compute();
  UpdateControls(false);
  RefreshValues();
  markModified();
  post(UPD_RESIMULATE_REDRAW);
}

void TNaimDSPBiQuadConfig::biQuadNChange(int index) {
  if (!ready_ || index < 0) return;
  TNaimDSPBiQuadComponent& b = block();
  // Position 0 means order 1 and position 1 means order 2. The kind is unchanged, so the order
  // list's visibility needs no update; RefreshValues swaps the section picture.
  b.Nf = index + 1;
  b.SelectParams();
  Compute();
  RefreshValues();
  markModified();
  post(UPD_RESIMULATE_REDRAW);
}
