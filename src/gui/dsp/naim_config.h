#pragma once
#include <QPoint>

#include "core/dialogs/component_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class ParamGrid;
class TEditNum;
class TICheckBox;
class TNaimDSPBiQuadComponent;

// The dialog of the Naim biquad block, "Analog/digital transfer function":
// the kind and order, the gain and the kind's parameters in a grid (with
// optimise boxes, arrow-key steps and the value and range editors), the
// sample rate or the design's, bypass, and the normalised coefficients.
// Every change goes straight into the block, which recomputes; the main
// window is told to re-solve (27).
class TNaimDSPBiQuadConfig : public ComponentDialog {
  Q_OBJECT
 public:
  static constexpr const char* kCaption = "Analog/digital transfer function";

  TNaimDSPBiQuadConfig(QWidget* owner, TNaimDSPBiQuadComponent& block, QPoint at);
  ~TNaimDSPBiQuadConfig() override;

  TNaimDSPBiQuadComponent& block() const;
  // The grid from the block's rows, the coefficients and the picture.
  void RefreshValues();
  // Kind, order and rate controls; with recompute the block recomputes and
  // the main window re-solves.
  void UpdateControls(bool recompute);

  void biQuadTypeChange(int index);
  void biQuadNChange(int index);

  QLineEdit* nickName;
  ParamGrid* componentList;
  QLabel* foPre;
  TEditNum* fo;
  TICheckBox *useGlobalFs, *bypass, *opt;
  QComboBox *biQuadType, *biQuadN;
  QLabel* biQuadNpre;
  QPlainTextEdit* biQuadCoeff;
  QLabel *biQuadImage1, *biQuadImage2;

 protected:
  void handle(int code, long param) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildForm();
  void UpdateRate();
  void Compute();

  bool ready_ = false;
};
