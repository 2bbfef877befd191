#pragma once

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
};
