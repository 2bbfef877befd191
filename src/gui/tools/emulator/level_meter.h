#pragma once
#include <QColor>
#include <QWidget>
#include <vector>

// One horizontal line of a meter picture.
struct MeterLine {
  int y = 0;
  QColor color;
};

// The lines of a level meter of the given height: every second row from the
// bottom up to the level, one row per dB below 0 dB at the top; red in the
// top rows (y <= 3), yellow down to y = 10, lime below. Rows outside the
// picture are left out, so -100 dB on a 99-row meter draws nothing.
std::vector<MeterLine> LevelMeterLines(double levelDb, int height);
// The CPU meter's lines for a load of 0..1: filled from the bottom up to
// the share of the height; red in the top fifth, yellow down to two fifths.
std::vector<MeterLine> CpuMeterLines(double load, int height);

// A meter picture: white with its lines.
class MeterWidget : public QWidget {
 public:
  MeterWidget(int width, int height, QWidget* parent);
  void SetLines(std::vector<MeterLine> lines);
  const std::vector<MeterLine>& lines() const { return lines_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<MeterLine> lines_;
};
