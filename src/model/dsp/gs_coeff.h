#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gs_base.h"

class DataContext;
class TData;

// Kinds 7 "B(s)/A(s)" and 8 "B(z)/A(z)": typed polynomial coefficients.
class BAMatlab : public GsStoredSetKind<BAMatlab> {
 public:
  struct TCData {
    double _fo = 1.0;  // the analog variable is s/_fo (rad/s)
    double _fs = 44100;
    bool useGlobalFs = false;
    std::string aCoeffsS;  // denominator, first coefficient first
    std::string bCoeffsS;  // numerator
  };

  explicit BAMatlab(TGsComponent& owner);
  void Save(std::ostream& out) override;
  bool Load(std::string& line, std::istream& in) override;
  void Repair(GsLoadNotes& notes) override;
  void Compute(const TComplex* s) override;
  void Describe(std::vector<std::string>& lines) override;
  // The stored set back, then its coefficients parsed.
  void RestoreValues(int index) override;
  bool UsesGain() const override { return false; }

  // B and A from the texts (coefficient_text.h), the first
  // kMaxCoefficients of each; a text holding a token that is not a number
  // gives none, so does an A of zeros alone, and the block passes the
  // signal unchanged.
  void ParseCoefficients();
  // The whole record is the stored set.
  static void CopyRecord(TCData& to, const TCData& from) { to = from; }

  std::array<TCData, 2> data;
  std::vector<double> A, B;
};

// Kind 9: a response read from a text file, with offset, floor, delay and
// an add or subtract mode.
class TFuncImported : public GsStoredSetKind<TFuncImported> {
 public:
  struct TCData {
    explicit TCData(DataContext* context);
    std::unique_ptr<TData> curve;
    double offset = 0;       // dB
    double minLevel = -200;  // dB, floor before inversion
    bool subtract = false;
    double delay = 0;        // s
    std::uint8_t magPhase = 0;  // 0 magnitude and phase, 1 magnitude, 2 phase
  };

  explicit TFuncImported(TGsComponent& owner);
  ~TFuncImported() override;
  void Save(std::ostream& out) override;
  bool Load(std::string& line, std::istream& in) override;
  void Repair(GsLoadNotes& notes) override;
  void Compute(const TComplex* s) override;
  void Describe(std::vector<std::string>& lines) override;
  // The stored set back, then its file read again when it changed.
  void RestoreValues(int index) override;
  bool UsesGain() const override { return false; }

  // Reads the curve when its file, size, modification time or the grid
  // changed since the last read; a failed read is listed as missing.
  void ReloadIfChanged();
  // Forgets what was read, so the next compute reads the file.
  void Invalidate() { loadedKey_ = {}; }
  // How many times a file was opened (tests).
  int loadCount = 0;
  // Copies what a record of the stored set holds.
  static void CopyRecord(TCData& to, const TCData& from);

  std::array<TCData, 2> data;

 private:
  struct LoadKey {
    std::string name;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    const double* grid = nullptr;
    int points = -1;
    std::uint64_t gridHash = 0;  // of every grid frequency
    bool operator==(const LoadKey&) const = default;
  };
  LoadKey KeyNow() const;
  LoadKey loadedKey_;
  bool loaded_ = false;
};
