#pragma once
#include <QPoint>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "component_dialog.h"
#include "core/plot/curve.h"
#include "core/plot/plot_xy.h"

class QLabel;
class QLineEdit;
class QPushButton;
class PlotView;
class TEditNum;
class TPassiveComponent;

// The dialog of the impedance-from-file part: its nickname, the file and a
// scale on it, and a plot of the scaled impedance (magnitude and phase).
class TComplexZd : public ComponentDialog {
  Q_OBJECT
 public:
  // Asks for a file to open, starting at the given name; nullopt when the
  // user cancels. Replaceable so tests can script the choice.
  using FileChooser = std::function<std::optional<std::string>(const std::string& start)>;
  static void SetFileChooser(FileChooser chooser);
  static void ResetFileChooser();

  TComplexZd(QWidget* owner, TComponentBase& part, QPoint at);

  QLineEdit* nickName;
  QLineEdit* impFilename;
  TEditNum* scImp;
  QPushButton* impBrowse;
  PlotView* image;
  QLabel* statusReadout;
  QLabel* statusExtra;

  void ShowFileName();
  void RefreshPlot();
  void impBrowseClick();

  TPlotXY& plot() { return plot_; }
  const std::array<double, 1000>& magnitude() const { return magnitude_; }
  const std::array<double, 1000>& phase() const { return phase_; }

 protected:
  void handle(int code, long param) override;

 private:
  TPassiveComponent& part() const;

  TPlotXY plot_{978, 466};
  TCurves leftGroup_, rightGroup_;
  std::array<double, 1000> magnitude_{};
  std::array<double, 1000> phase_{};
  TCurve magCurve_{magnitude_.data(), "Mag"};
  TCurve phaseCurve_{phase_.data(), "Phase"};
};
