/*
 * Shows the horizontal and vertical polar maps of a design on two tabs, each with a Compute button
 * and a scrollable image. Compute fills the design's map and then calls Draw, which updates the
 * button and the out-of-date note and hands the image either a rendered picture or the reason
 * there is none. Draw runs again when a visible image is resized or the tab changes. Copy and
 * print take their picture from the same Render, but at a height that doesn't depend on the
 * window.
 */
#include "polar_map_page.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/canvas_qpainter.h"
#include "core/document/gen_filter.h"
#include "core/plot/empty_page_text.h"
#include "core/settings/gen_settings.h"
#include "core/document/program_values.h"
#include "core/wait_cursor.h"
#include "shell/polar_map_compute.h"
#include "shell/polar_map_view.h"

// Without tracking, Qt reports mouse moves only while a button is held, and the readout would not
// follow a plain hover.
MapImage::MapImage(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void MapImage::setPicture(const QImage& picture) {
  picture_ = picture;
  // The scroll area around shows the whole picture: a smaller window
  // scrolls it rather than cutting it.
  setMinimumSize(picture.isNull() ? QSize(0, 0) : picture.size());
  update();
}

void MapImage::setEmptyNote(const QString& note) {
  if (note == emptyNote_) return;
  emptyNote_ = note;
  update();
}

void MapImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // A note wins over the picture, so Draw has to clear it before a map can show.
  if (!emptyNote_.isEmpty()) {
    // As a graph page without curves: the reason on white.
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, emptyNote_);
    return;
  }
  painter.fillRect(rect(), palette().window());
  painter.drawImage(0, 0, picture_);
}

void MapImage::mouseMoveEvent(QMouseEvent* event) {
  if (moveHook_) moveHook_(event->position().toPoint());
}

void MapImage::resizeEvent(QResizeEvent*) {
  if (resizeHook_) resizeHook_();
}

PolarMapPage::PolarMapPage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tabs_ = new QTabWidget(this);
  layout->addWidget(tabs_);
  // The order matters: Horizontal becomes tab 0, which horizontalActive relies on, and index 0 in
  // the arrays.
  for (bool horizontal : {true, false}) {
    auto* sheet = new QWidget(tabs_);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(4, 4, 4, 4);
    auto* note = new QLabel(kPolarMapOutOfDateText, sheet);
    note->setObjectName("polarMapOutOfDate");
    note->setWordWrap(true);
    note->hide();
    column->addWidget(note);
    notes_[horizontal ? 0 : 1] = note;
    auto* image = new MapImage(sheet);
    image->setMoveHook([this, horizontal](QPoint at) { ShowValue(horizontal, at); });
    image->setResizeHook([this, horizontal] {
      // Resizes of a hidden page are ignored, which spares rendering a map nobody sees.
      if (isVisible()) Draw(horizontal);
    });
    auto* scroller = new QScrollArea(sheet);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidget(image);
    column->addWidget(scroller, 1);
    auto* button = new QPushButton("Compute", sheet);
    button->setToolTip("Compute polar map (Note!!, CPU hog!!)");
    button->setStatusTip(button->toolTip());
    connect(button, &QPushButton::clicked, this, [this, horizontal] { Compute(horizontal); });
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(button);
    column->addLayout(row);
    images_[horizontal ? 0 : 1] = image;
    buttons_[horizontal ? 0 : 1] = button;
    tabs_->addTab(sheet, horizontal ? "Horizontal" : "Vertical");
  }
  // Connected last, because adding the first tab already emits currentChanged.
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { DrawActive(); });
}

bool PolarMapPage::horizontalActive() const { return tabs_->currentIndex() == 0; }

void PolarMapPage::setHorizontalActive(bool horizontal) { tabs_->setCurrentIndex(horizontal ? 0 : 1); }

void PolarMapPage::Compute(bool horizontal) {
  if (!design_ || !PolarMapHasSound(*design_)) return;
  {
    // The block limits the wait cursor to the computation; drawing comes after it.
    WaitCursor wait;
    ComputePolarMap(*design_, horizontal);
  }
  Draw(horizontal);
}

int PolarMapPage::PictureHeight() const {
  // A painter needs a device to measure with, so a one-pixel image stands in before the real
  // picture's size is known.
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter painter(&scratch);
  QPainterCanvas canvas(painter);
  return PolarMapImageHeight(canvas);
}

// Returns a null image without a design, without a valid map or when the frequency step is not 1.
// The height is a lower bound: if PictureHeight is 420, asking for 300 gives 420 and asking for
// 600 gives 600.
QImage PolarMapPage::Render(bool horizontal, int height) const {
  if (!design_ || GetFreqStep() != 1) return {};
  const TPolarMap& map = design_->polarMap[horizontal ? 0 : 1];
  if (!map.valid) return {};
  const TGenSettings& settings = *design_->settings;
  QImage picture(PolarMapImageWidth(map), std::max(height, PictureHeight()), QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  QPainterCanvas canvas(painter);
  // Uses the picture's final height, which may be more than the height asked for.
  DrawPolarMap(canvas, map, settings.polarSettings, settings.activeRange->fLow,
               settings.activeRange->fHigh, picture.height());
  return picture;
}

void PolarMapPage::Draw(bool horizontal) {
  // With any other step the page is left just as it is, including its button and notes.
  if (GetFreqStep() != 1) return;
  MapImage& target = image(horizontal);
  computeButton(horizontal).setEnabled(design_ && PolarMapHasSound(*design_));
  const bool valid = design_ && design_->polarMap[horizontal ? 0 : 1].valid;
  // An out-of-date map is still drawn; the note above it only says so.
  outOfDateNote(horizontal).setVisible(valid && PolarMapOutOfDate(design_->polarMap[horizontal ? 0 : 1], *design_));
  if (!valid) {
    // The old picture is dropped as well, which also resets the minimum size it had forced on the
    // scroll area.
    target.setPicture({});
    target.setEmptyNote(design_ ? QString::fromStdString(PolarMapEmptyText(*design_)) : QString());
    return;
  }
  target.setEmptyNote({});
  target.setPicture(Render(horizontal, target.height()));
}

QImage PolarMapPage::Picture(bool horizontal) const { return Render(horizontal, PictureHeight()); }

void PolarMapPage::ShowValue(bool horizontal, QPoint at) {
  if (!design_ || !readoutHook_) return;
  const TPolarMap& map = design_->polarMap[horizontal ? 0 : 1];
  if (!map.valid) return;
  // The mouse position can be used as a picture position because paintEvent draws the picture
  // unscaled at 0, 0, and scrolling moves the whole widget.
  readoutHook_(QString::fromStdString(ShowPolarMapValue(map, at.x(), at.y())));
}
