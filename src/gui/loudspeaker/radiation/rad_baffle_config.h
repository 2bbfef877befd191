#pragma once
#include <QPoint>
#include <functional>
#include <optional>
#include <string>

#include "core/dialogs/component_dialog.h"
#include "loudspeaker/enclosures/dialog_models.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class TBaffleComponent;
class TEditNum;
class TICheckBox;
class TRadiationComponent;

// "Baffle configuration": the baffle's size and driver origin for the
// edge-diffraction simulation, and its place in the room for the near
// boundaries. Every field resimulates (27).
class TBaffleConfig : public ComponentDialog {
  Q_OBJECT
 public:
  TBaffleConfig(QWidget* owner, TBaffleComponent& baffle, QPoint at);
  QLineEdit* nickName = nullptr;
  TICheckBox *enableDiffract = nullptr, *enableNearBoundary = nullptr;
  TEditNum *baffleW = nullptr, *baffleH = nullptr, *baffleD = nullptr, *baffleX = nullptr, *baffleY = nullptr;
  TEditNum *bafflePosX = nullptr, *bafflePosY = nullptr, *bafflePosZ = nullptr;
  TEditNum *baffleObsY = nullptr, *baffleObsPhiX = nullptr, *nearBoundaryFc = nullptr, *reflCoeff = nullptr;

 protected:
  void handle(int code, long param) override;
};

// "Radiation configuration": the radiating element, each unit's offset and
// aim, the baffle diffraction, the polarity and an extra transfer function.
class QLabel;

class TRadConfig : public ComponentDialog {
  Q_OBJECT
 public:
  // The file chooser of "Browse" (open); nullopt when cancelled.
  using FileChooser = std::function<std::optional<std::string>(const std::string& start)>;
  static void SetFileChooser(FileChooser chooser);

  TRadConfig(QWidget* owner, TRadiationComponent& element, QPoint at);
  TRadiationComponent& element() const;

  QLineEdit* nickName = nullptr;
  QComboBox* refNum = nullptr;
  QLabel* noSourceNote = nullptr;  // shown while no source is chosen
  TICheckBox *showRef = nullptr, *invert = nullptr, *diffractOnly = nullptr, *tFuncEnable = nullptr;
  QGroupBox* location = nullptr;
  QGroupBox* orientation = nullptr;
  QComboBox* unitNum = nullptr;
  TEditNum *dX = nullptr, *dY = nullptr, *dZ = nullptr, *phiX = nullptr, *phiY = nullptr;
  QComboBox* baffleListAdd = nullptr;
  QComboBox* baffle = nullptr;
  QLineEdit* tFuncFilename = nullptr;
  TEditNum* tFuncOffset = nullptr;

 protected:
  void handle(int code, long param) override;

 private:
  void fillUnits();
  void bindUnit(int unit);
  void showFileName(bool whole);
  void browse();

  ReferenceList references_;
  ReferenceList baffles_;
};
