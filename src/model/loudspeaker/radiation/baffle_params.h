#pragma once
#include "core/components/value_description.h"

// The baffle and room a unit radiates from, as the edge-diffraction engine
// reads them. Lengths in metres, angles in degrees.
struct BaffleParams {
  double W = 0.5;              // baffle width
  double H = 1.0;              // baffle height
  double D = 0.3;              // cabinet depth
  double xo = 0.25;            // driver origin from the lower-left corner
  double yo = 0.4;
  double posX = 1.5;           // lower-left front corner in the room
  double posY = 0.5;
  double posZ = 1.0;
  double obsY = 1.0;           // listener height above the floor
  double obsPhiX = 30;         // listener's horizontal angle
  bool enableNearBoundary = false;
  double nearBoundaryFc = 1000;  // low-pass of the reflections (Hz)
  bool enableDiffract = true;
  double reflCoeff = 0.8;

  // The values' one description. The sizes stay above 1 mm (the card and
  // the source clamp divide by them) and at most 5 m: the diffraction work
  // grows with the size, and a file must not make an open take unbounded
  // time. Lengths are shown in mm, the low-pass in kHz.
  static constexpr ValueDescription kW{"W", {0.001, 5}, "%2.1f", 0.01, 0.1, 1000};
  static constexpr ValueDescription kH{"H", {0.001, 5}, "%2.1f", 0.01, 0.1, 1000};
  static constexpr ValueDescription kD{"D", {0.001, 5}, "%2.1f", 0.01, 0.1, 1000};
  static constexpr ValueDescription kXo{"xo", {0, 5}, "%2.1f", 0.01, 0.1, 1000};
  static constexpr ValueDescription kYo{"yo", {0, 5}, "%2.1f", 0.01, 0.1, 1000};
  static constexpr ValueDescription kPosX{"posX", {0, 5}, "%2.2f", 0.1, 0.5};
  static constexpr ValueDescription kPosY{"posY", {0, 5}, "%2.2f", 0.1, 0.5};
  static constexpr ValueDescription kPosZ{"posZ", {0, 5}, "%2.2f", 0.1, 0.5};
  static constexpr ValueDescription kObsY{"obsY", {0, 5}, "%2.2f", 0.1, 0.5};
  static constexpr ValueDescription kObsPhiX{"obsPhiX", {-45, 90}, "%2.0f", 1, 5};
  static constexpr ValueDescription kNearBoundaryFc{"nearBoundaryFc", {100, 10000}, "%2.1f", 100, 1000, 0.001};
  static constexpr ValueDescription kReflCoeff{"reflCoeff", {0.5, 1}, "%2.2f", 0.05, 0.1};
};

// Every numeric value of a baffle with its field.
struct BaffleValue {
  const ValueDescription& description;
  double BaffleParams::*field;
};
inline constexpr BaffleValue kBaffleValues[] = {
    {BaffleParams::kW, &BaffleParams::W},
    {BaffleParams::kH, &BaffleParams::H},
    {BaffleParams::kD, &BaffleParams::D},
    {BaffleParams::kXo, &BaffleParams::xo},
    {BaffleParams::kYo, &BaffleParams::yo},
    {BaffleParams::kPosX, &BaffleParams::posX},
    {BaffleParams::kPosY, &BaffleParams::posY},
    {BaffleParams::kPosZ, &BaffleParams::posZ},
    {BaffleParams::kObsY, &BaffleParams::obsY},
    {BaffleParams::kObsPhiX, &BaffleParams::obsPhiX},
    {BaffleParams::kNearBoundaryFc, &BaffleParams::nearBoundaryFc},
    {BaffleParams::kReflCoeff, &BaffleParams::reflCoeff}};
