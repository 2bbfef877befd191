/*
 * Edits a horn in a tool window and draws its profile beside the parameter grid. Grid edits, arrow
 * steps and the check boxes lead to the same work: the horn applies its rule for the row
 * concerned, any refusal is shown at the grid, the horn is computed, and grid and picture are
 * renewed. The picture holds no copy of the shape but reads the horn whenever it paints, so asking
 * for a repaint is enough. The horn reports to the window through notifyTarget, which is released
 * on close and on destruction.
 */
#include "horn_config.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>

#include "core/dialogs/dialog_support.h"
#include "core/document/gen_filter.h"
#include "core/document/update_codes.h"
#include "core/param_grid.h"
#include "core/refusal_note.h"
#include "core/settings/gen_settings.h"
#include "core/ticheckbox.h"
#include "loudspeaker/enclosures/dialog_models.h"
#include "loudspeaker/enclosures/horn_component.h"
#include "loudspeaker/common/loudspeaker_dialog_support.h"
#include "core/window_placement.h"

namespace {

constexpr Qt::WindowFlags kToolFlags = Qt::Tool | Qt::WindowStaysOnTopHint;

QPolygon Polyline(const std::vector<PixelPoint>& points) {
  QPolygon poly;
  for (const PixelPoint& p : points) poly << QPoint(p.x, p.y);
  return poly;
}

}  // namespace

// --- profile ------------------------------------------------------------------

HornProfileView::HornProfileView(const THornComponent& horn, QWidget* parent)
    : QWidget(parent), horn_(horn) {
  // The size is fixed to the same constants that scale the outline, so its points serve directly
  // as widget pixels.
  setFixedSize(kWidth, kHeight);
  setToolTip("Profile of the horn, throat at the left");
}

void HornProfileView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setPen(QPen(Qt::gray, 1));
  // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size. For a
  // widget 100 pixels wide the rectangle is 99 wide and its right edge falls on pixel 99, the last
  // visible one.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  const HornOutline outline = HornProfileOutline(horn_.Shape(), kWidth, kHeight);
  // A shape without an outline leaves just the empty frame; front() and back() below need at least
  // one point.
  if (outline.lower.empty()) return;
  // The axis, dotted, then the two walls and the mouth.
  painter.setPen(QPen(Qt::lightGray, 1, Qt::DotLine));
  painter.drawLine(outline.lower.front().x, kHeight / 2, outline.lower.back().x, kHeight / 2);
  // Switched on only now, so the frame and the dotted axis stay sharp while the sloping walls are
  // smoothed.
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0, 0, 160), 2));
  painter.drawPolyline(Polyline(outline.lower));
  painter.drawPolyline(Polyline(outline.upper));
  painter.setPen(QPen(QColor(0, 0, 160), 1, Qt::DashLine));
  const PixelPoint& lowMouth = outline.lower.back();
  const PixelPoint& highMouth = outline.upper.back();
  painter.drawLine(lowMouth.x, lowMouth.y, highMouth.x, highMouth.y);
}

// --- dialog -------------------------------------------------------------------

THornConfig::THornConfig(QWidget* owner, THornComponent& h, QPoint at)
    : ComponentDialog(owner, kToolFlags, &h) {
  setWindowTitle("Horn");
  auto* form = new QGridLayout(this);
  form->setContentsMargins(6, 6, 6, 6);
  form->setVerticalSpacing(3);
  image = new HornProfileView(h, this);
  form->addWidget(image, 0, 0, 4, 1, Qt::AlignTop);

  nickName = new QLineEdit(this);
  nickName->setToolTip("Enter a nickname for this component");
  form->addWidget(nickName, 0, 1, 1, 2);
  componentList = new ParamGrid(this, 3);
  componentList->setColumnWidth(2, 52);
  // The value column holds the largest areas whole ("801658.00").
  const int valueWidth = std::max(70, componentList->fontMetrics().horizontalAdvance("0000000.000") + 8);
  componentList->setColumnWidth(1, valueWidth);
  componentList->setColumnHidden(componentList->optColumn(), true);
  // The optimise column is hidden and not counted. If the sample text measures 74 pixels, the
  // value column gets 82 and the grid 70 + 82 + 52 = 204 plus its frame.
  componentList->setFixedWidth(70 + valueWidth + 52 + 2 * componentList->frameWidth());
  componentList->setToolTip("Double left click to modify value, right click for more advanced settings");
  form->addWidget(componentList, 1, 1, 1, 2);
  showParam = NotifyingBox("Show parameters", this, 4);
  isConical = NotifyingBox("Conical", this, 4);
  isConical->setToolTip("Conical shape");
  form->addWidget(showParam, 2, 1);
  form->addWidget(isConical, 2, 2);
  form->setRowStretch(3, 1);
  for (std::size_t i = 0; i < optCb.size(); ++i) {
    optCb[i] = new QCheckBox(this);
    optCb[i]->setObjectName(QString("optCb%1").arg(i));
    optCb[i]->hide();
  }

  h.notifyTarget = this;
  ShowNickName(*nickName, h);
  showParam->setRef(&h.showParam);
  isConical->setRef(&h.current().isConical);
  connect(nickName, &QLineEdit::textEdited, this, [this] {
    StoreNickName(*nickName, horn());
    markModified();
    horn().UpdateCurveNames();
    post(UPD_RESIMULATE_REDRAW);
  });
  connect(componentList, &ParamGrid::editOpened, this, [this](int row) { editedRow_ = row; });
  componentList->setRangeEditor(
      [this](int row, QPoint p) { return horn().EditParameter(row, p.x(), p.y()); });
  // An arrow step: the rule of the stepped row; the grid then solves at once.
  connect(componentList, &ParamGrid::stepped, this, [this](int row) {
    markModified();
    applyRule(row);
    refill();
    compute();
  });
  componentList->setBlock(&h);
  showRows();
  // Gives bit 1 of handle a valid current row from the start.
  componentList->setCurrentCell(0, ParamGrid::kValueColumn);
  PlaceWindowAt(*this, at);
  setUp();
}

THornConfig::~THornConfig() {
  // Releases the horn only if it still reports to this window; a later window's registration is
  // kept.
  if (!detached() && component_ && component_->notifyTarget == this) component_->notifyTarget = nullptr;
}

THornComponent& THornConfig::horn() const { return static_cast<THornComponent&>(*component_); }

void THornConfig::showRows() {
  // A conical horn has no use for flare rate and shape, the last two of the seven rows. The height
  // is recomputed from the new row count, so it must follow.
  componentList->setVisibleRows(horn().current().isConical ? 5 : 7);
  componentList->setFixedHeight(componentList->rowCount() * componentList->verticalHeader()->defaultSectionSize() +
                                2 * componentList->frameWidth());
}

void THornConfig::refill() {
  componentList->refill();
  // update() only schedules a paint, so the picture shows the horn as it is when control returns
  // to the event loop.
  image->update();
}

void THornConfig::applyRule(int row) {
  // The refusal is read right after the rule that may have set it; an empty text means the value
  // was accepted. Row -1 applies the rule with no edited row.
  horn().UpdateDependentParameters(row);
  if (!horn().refusal().empty())
    ShowRefusalNote(componentList, QString::fromStdString(horn().refusal()));
}

void THornConfig::compute() {
  const TGenFilter* design = horn().owner;
  // Settings are optional: a horn without an owner, or an owner without settings, is computed with
  // a null pointer.
  horn().Compute(design && design->settings ? design->Settings().s.data() : nullptr);
}

void THornConfig::handle(int code, long) {
  // Returns before markModified, so a refresh leaves the design unmodified. The rows are set again
  // because the conical state may have changed elsewhere.
  if (IsRefresh(code)) {
    showRows();
    showParam->set();
    isConical->set();
    image->update();
    return;
  }
  markModified();
  if (code & 1) {
    applyRule(componentList->currentRow());
    compute();
    refill();
    post(UPD_RESIMULATE_REDRAW);
  }
  if (code & 4) {
    // The conical switch shows or hides flare rate and shape.
    applyRule(-1);
    // The visible rows must match the new conical state before the grid is refilled. "Show
    // parameters" sends the same code and takes this path as well.
    showRows();
    compute();
    refill();
    post(UPD_RESIMULATE_REDRAW);
  }
  if (code & 2) {
    // Works on the row recorded when the editor opened, which may differ from the current row used
    // by bit 1.
    applyRule(editedRow_);
    compute();
    post(UPD_RESIMULATE_REDRAW);
    refill();
  }
  if (code & 0x10) post(UPD_SCHEMATIC);
}

void THornConfig::closeEvent(QCloseEvent* e) {
  if (!detached() && component_ && component_->notifyTarget == this) component_->notifyTarget = nullptr;
  // Forgets the last edit, so a value code arriving later would not apply an old row's rule.
  editedRow_ = -1;
  ComponentDialog::closeEvent(e);
}
