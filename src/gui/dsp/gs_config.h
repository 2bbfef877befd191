#pragma once
#include <QPoint>
#include <functional>
#include <optional>
#include <string>

#include "core/dialogs/component_dialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ParamGrid;
class TEditNum;
class TGsComponent;
class TICheckBox;

// The dialog of the transfer-function block, "Analog/digital transfer
// function": its name, the kind, the kind's parameters in a grid with an
// optimise box per row, and the values of the kind that live outside the
// grid (groups A..G, shown by kind). Every change goes straight into the
// block, which recomputes; the main window is told to re-solve (27).
class TGsConfig : public ComponentDialog {
  Q_OBJECT
 public:
  static constexpr const char* kCaption = "Analog/digital transfer function";
  // The choosers of the FIR export (save) and the imported curve (open);
  // nullopt when the user cancels. Replaceable so tests can script them.
  using FileChooser = std::function<std::optional<std::string>(const std::string& start)>;
  static void SetFileChoosers(FileChooser save, FileChooser open);
  static void ResetFileChoosers();

  TGsConfig(QWidget* owner, TGsComponent& block, QPoint at);
  ~TGsConfig() override;

  TGsComponent& block() const;
  // The grid from the block's rows and, for the biquad, its coefficients.
  void FillGrid();
  // Shows the groups of the current kind; with compute, the block
  // recomputes and the main window re-solves.
  void Layout(bool compute);

  // The handlers of the user's actions.
  void gsTypeChange(int index);
  void nLpHpChange(int index);
  void nickNameChange();
  void coeffsExit(bool numerator);
  void targetBrowseClick();
  void tFuncAddSubChange(int index);
  void tFuncMagPhaseChange(int index);
  void biQuadTypeChange(int index);
  void biQuadNChange(int index);
  void biQuadNbitsChange(int index);
  void firWinChange(int index);
  void firExportBtnClick();
  void wizardBtnClick();

  QLineEdit* nickName;
  QComboBox* gsType;
  TICheckBox* bypass;
  ParamGrid* grid;
  QGroupBox *groupA, *groupB, *groupC, *groupD, *groupE, *groupF, *groupG;
  QComboBox* nLpHp;
  QLabel* nLpHpLabel;
  TICheckBox *useFcMult, *optFcMult, *opt;
  TEditNum* fcMult;
  QLabel* fcMultLabel;
  QLabel* foPre;
  QLabel* foUnit;  // "rad/s" for the analog form's scale, else "Hz"
  TEditNum* fo;
  TICheckBox* useGlobalFs;
  QPlainTextEdit *bCoeffs, *aCoeffs;
  QLineEdit* targetFileName;
  QPushButton* targetBrowse;
  TEditNum *tFuncOffset, *tFuncMinLevel, *tFuncDelay;
  QComboBox *tFuncAddSub, *tFuncMagPhase;
  QComboBox *biQuadType, *biQuadN, *biQuadNbits;
  QLabel* biQuadNLabel;
  QPlainTextEdit* biQuadCoeff;
  QLabel* biQuadPicture;
  QComboBox* firWin;
  TEditNum *firFcHP, *firFcLP, *firN;
  TICheckBox* firNonCausal;
  QPushButton *firExportBtn, *wizardBtn;

 protected:
  void handle(int code, long param) override;
  void commitPending() override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildForm();
  void BindFoForKind();
  void Compute();
  void Post27();
  void ShowBiquadCoefficients();

  double fcMult_ = 1000;
  bool ready_ = false;
};
