#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/circuit/complex.h"
#include "curve_check.h"

// What a measured curve needs of the design that owns it: the frequency
// grid it lands on, the project directory that a moved file is looked for
// in, and the sink for files that could not be read. Loading always uses the
// owning design's grid, so two open projects keep their own grids.
class DataContext {
 public:
  virtual ~DataContext() = default;
  // Grid frequencies (Hz); at least GridPointCount() entries.
  virtual const double* GridFrequencies() const = 0;
  // Grid points in use, 0..1000.
  virtual int GridPointCount() const = 0;
  // The project directory with its trailing separator, or empty.
  virtual std::string ProjectDirectory() const = 0;
  // A curve file could not be read. The sink records it only while a
  // project file is being opened with missing-file reporting on.
  // `reason` says why in one line, empty when not known.
  virtual void ReportMissingFile(const std::string& name, const std::string& reason = {}) = 0;
};

// A self-contained context: a grid held by value, a project directory and a
// list of missing files that records while `reporting` is set. Tests and
// tools without a design (and private settings objects) use it.
class GridDataContext : public DataContext {
 public:
  std::vector<double> f;
  int count = 0;
  std::string projectDir;
  bool reporting = false;
  std::vector<std::string> missing;

  // A logarithmic grid of count points from f0 to f1.
  void SetLogGrid(double f0, double f1, int points);

  const double* GridFrequencies() const override { return f.data(); }
  int GridPointCount() const override { return count; }
  std::string ProjectDirectory() const override { return projectDir; }
  void ReportMissingFile(const std::string& name, const std::string& = {}) override {
    if (reporting) missing.push_back(name);
  }
};

enum class TDataKind : std::uint8_t { Spl = 0, Impedance = 1 };

// One measured response (SPL) or impedance curve resampled onto a design's
// frequency grid, with optional horizontal and vertical off-axis curves held
// relative to the on-axis curve. The owner saves fName and the flags.
class TData {
 public:
  static constexpr int kPoints = 1000;
  // Curves per plane, the 0° curve included; further blocks are skipped.
  static constexpr int kMaxOffAxisCurves = 1000;

  // One off-axis curve: its values divided by the on-axis curve. The 0°
  // curve every list starts with is 0 dB and 0° by definition and holds no
  // arrays (an empty design's two settings curves would carry 128 kB).
  struct TDataOffAxis {
    explicit TDataOffAxis(double a = 0);
    double angle = 0;                 // degrees
    std::vector<double> mag;          // dB
    std::vector<double> phase;        // degrees
    std::vector<TComplex> data;
    void UpdateMagPhase(int count);
    double MagAt(std::size_t i) const { return mag.empty() ? 0.0 : mag[i]; }
    double PhaseAt(std::size_t i) const { return phase.empty() ? 0.0 : phase[i]; }
  };

  // Never reads: the owner calls LoadFromFile. The context may be null (a
  // curve that is never loaded); it must outlive the curve otherwise.
  TData(DataContext* context, TDataKind kind);
  virtual ~TData() = default;
  TData(const TData&) = delete;
  TData& operator=(const TData&) = delete;

  // Flat 1+0j, no file ("*.txt"), flags cleared, both lists back to their
  // 0° curve.
  virtual void Clear();
  // Display arrays from data, then the flags and every off-axis curve.
  virtual void UpdateMagPhase();
  // Reads and resamples the file; an empty name reloads fName (after a grid
  // change). Returns valid. A failed load leaves a flat curve; a file that
  // breaks the reader's rules (CheckCurveText) is not used at all, and
  // loadProblem tells why.
  virtual bool LoadFromFile(std::string_view name);

  // The value at a grid index in a direction (degrees).
  TComplex GetOffAxisValue(int index, double hAngle, double vAngle) const;
  // Both lists by ascending angle; angles of 1000° or more are dropped.
  void SortOffAxis();

  DataContext* Context() const { return context_; }
  TDataKind Kind() const { return kind; }

  std::vector<double> mag;      // dB (Spl) or ohm (Impedance) per grid point
  std::vector<double> phase;    // degrees
  std::vector<TComplex> data;   // 10^(dB/20)·e^(jφ) or |Z|·e^(jφ)
  TDataKind kind;
  bool hasOffAxis = false;
  bool hasH = false;
  bool hasV = false;
  std::vector<TDataOffAxis> offAxisH;  // ascending angles, always a 0° curve
  std::vector<TDataOffAxis> offAxisV;
  bool flat = false;            // kept for the owners; nothing computes with it
  bool valid = false;           // the last load opened and read its file
  std::uint8_t splSmoooth = 0;  // stored as read; the measured driver uses it
  std::uint8_t dShape = 0;      // Circular 0, Rectangular 1
  std::string fName = "*.txt";
  // Why the last load did not take its file (None after a good load).
  CurveFileProblem loadProblem;

 private:
  int PointCount() const;
  // Reads and resamples fName, leaving fName, valid, loadProblem, data and
  // the off-axis curves; LoadFromFile does the rest.
  void ReadFile();
  void ResetOffAxis();
  void SetFlatData();

  DataContext* context_ = nullptr;
};
