#pragma once
#include <array>
#include <memory>
#include <vector>

#include "baffle_params.h"
#include "core/circuit/complex.h"

class TFFT;
class TGenSettings;

// The grid a diffraction result is computed on.
struct DiffractionGrid {
  const double* f = nullptr;  // Hz
  int count = 0;              // 0..1000
};
// A settings object's own grid (its f and active point count).
DiffractionGrid GridOf(const TGenSettings& settings);

// Transfer function that a rectangular baffle's edges (and optionally the
// floor and two walls of a room) add to a unit's direct sound. Computed in
// the time domain: edge pieces become impulses in a 2048-bin histogram at
// 24 kHz, whose spectrum is interpolated onto the grid. Results are cached
// per unit and direction in a TState.
class TDiffraction {
 public:
  static constexpr int kBins = 2048;
  static constexpr double kRate = 24000;

  class TState {
   public:
    static constexpr int kEntries = 85;
    struct TStateW {
      // Remembered inputs; −1 until the first computation.
      BaffleParams baffle{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, false, -1, false, -1};
      double radius = -1, dx = -1, dy = -1, dz = -1, distance = -1;
      double angleX = -1, angleY = -1;  // quantised (radians)
      double fFirst = -1, fLast = -1;
      int count = -1;
      bool valid = false;
      int age = 0;
      std::vector<TComplex> result;  // 1000 points, made on first use

      bool MatchesAngles(double ax, double ay) const;
      // True when nothing changed since the last computation; remembers the
      // current inputs in every case.
      bool IsUnchanged(const DiffractionGrid& grid, double r, double x, double y, double z,
                       double dist, double ax, double ay, const BaffleParams& b);
    };
    TStateW& Lookup(double angleX, double angleY);
    // Made on the first lookup: most units are never diffracted.
    std::vector<TStateW> entries;
  };

  // Writes grid.count values into out. radius: piston radius (m); dx, dy:
  // offset from the baffle's driver origin; dz only marks a changed input;
  // angles in radians.
  void Compute(TState& cache, const DiffractionGrid& grid, TFFT& fft, TComplex* out,
               double radius, double dx, double dy, double dz, double distance, double angleX,
               double angleY, const BaffleParams& baffle);

  // Histogram computations so far (tests watch the cache with it).
  long computations = 0;
  // kBins each, made by the first computation.
  std::vector<TComplex> histogram;
  std::vector<TComplex> spectrum;
};

double QuantizeAngle(double a);
double PistonDirectivityKa(double f, double r);
double EdgeDiffractionFactor(double x, double theta);
void AddToHistogram(TComplex* histogram, double t0, double t, double fs, double amplitude);

// One image source of the room: floor, side wall, rear wall, side+rear,
// floor+rear, floor+side, in that order.
struct RoomImage {
  double distance = 0;  // m
  double factor = 0;    // reflection factor
  int bin = 0;          // arrival bin after the direct sound
};
// sx, sy: the source on the baffle; distance and d0 (the direct path) in m.
std::array<RoomImage, 6> roomImages(const BaffleParams& b, double sx, double sy, double distance,
                                    double d0);
