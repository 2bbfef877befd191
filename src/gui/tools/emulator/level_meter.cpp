/*
 * Turns a level or a load into coloured rows and paints them. The two line functions are pure:
 * each works out its top row and colour limits, and a shared helper lists the rows, which SetLines
 * hands to the widget.
 */
#include "level_meter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Every second row from just below the picture up to the top row given.
template <class ColorOf>
std::vector<MeterLine> Lines(int top, int height, ColorOf colorOf) {
  std::vector<MeterLine> lines;
  // Starts below the picture, so a height of 99 tries 100, skips it and draws 98, 96 and so on.
  for (int y = height + 1; y >= top; y -= 2)
    if (y >= 0 && y < height) lines.push_back({y, colorOf(y)});
  return lines;
}

}  // namespace

std::vector<MeterLine> LevelMeterLines(double levelDb, int height) {
  if (!std::isfinite(levelDb)) return {};
  // Rounds to the nearest row: -20 dB gives 20, while +3 dB gives -2, held at 0.
  const int top = std::max(0, static_cast<int>(std::trunc(0.5 - levelDb)));
  return Lines(top, height, [](int y) {
    if (y <= 3) return QColor(Qt::red);
    if (y <= 10) return QColor(Qt::yellow);
    return QColor(0, 255, 0);
  });
}

std::vector<MeterLine> CpuMeterLines(double load, int height) {
  if (!std::isfinite(load)) return {};
  load = std::clamp(load, 0.0, 1.0);
  // At height 100 a load of 0.25 gives row 75; a load of 0 gives 100, below the last row, so
  // nothing is drawn.
  const int top = static_cast<int>(std::trunc((100 - 100 * load) * 0.01 * height + 0.5));
  const int red = static_cast<int>(std::trunc(0.2 * height));
  const int yellow = static_cast<int>(std::trunc(0.4 * height));
  return Lines(top, height, [red, yellow](int y) {
    if (y <= red) return QColor(Qt::red);
    if (y <= yellow) return QColor(Qt::yellow);
    return QColor(0, 255, 0);
  });
}

MeterWidget::MeterWidget(int width, int height, QWidget* parent) : QWidget(parent) { setFixedSize(width, height); }

void MeterWidget::SetLines(std::vector<MeterLine> lines) {
  lines_ = std::move(lines);
  update();
}

void MeterWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  for (const MeterLine& line : lines_) {
    p.setPen(line.color);
    p.drawLine(0, line.y, width() - 1, line.y);
  }
  p.setPen(Qt::gray);
  // One pixel less each way, as drawRect would otherwise put its right and bottom edges outside
  // the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}
