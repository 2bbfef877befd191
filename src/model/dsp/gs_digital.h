#pragma once
#include <array>

#include "biquad_cookbook.h"
#include "core/components/comp.h"
#include "gs_base.h"

// Kind 10: four conjugate pole pairs and four zero pairs by normalised
// frequency F and radius r, in z.
class PoleZeroD : public GsStoredSetKind<PoleZeroD> {
 public:
  static constexpr int kPairs = 8;  // poles 1..4, then zeros 1..4
  struct TCData {
    explicit TCData(TComponentBase* owner);
    std::array<TComp, kPairs> F;
    std::array<TComp, kPairs> r;
    int rows = 16;
    double _fs = 44100;
    bool useGlobalFs = false;
  };

  explicit PoleZeroD(TGsComponent& owner);
  void Save(std::ostream& out) override;
  bool Load(std::string& line, std::istream& in) override;
  void Repair(GsLoadNotes& notes) override;
  void Compute(const TComplex* s) override;
  void Describe(std::vector<std::string>& lines) override;
  int GetParamCount() override { return 17; }
  double Fs() const;
  // Copies what a record of the stored set holds.
  static void CopyRecord(TCData& to, const TCData& from);

  std::array<TCData, 2> data;

 protected:
  std::vector<GsRow> Rows(bool header) override;
};

// Kind 11: one cookbook biquad, optionally with fixed-point coefficients.
class BiQuadD : public GsStoredSetKind<BiQuadD> {
 public:
  enum Type { kLowPass, kHighPass, kPeq, kLowShelf, kHighShelf, kPoleShifter, kAllPass };
  struct TCData {
    explicit TCData(TComponentBase* owner);
    int biQuadType = kLowPass;
    TComp fo, Q, fp1, Qp1, fp2, Qp2, K, S;
    int Nf = 1;
    double _fs = 44100;
    bool useGlobalFs = false;
    int nBits = -1;  // −1: coefficients as designed
    int Qval = 4;    // kept in the file only
  };

  explicit BiQuadD(TGsComponent& owner);
  void Save(std::ostream& out) override;
  bool Load(std::string& line, std::istream& in) override;
  void Repair(GsLoadNotes& notes) override;
  void Compute(const TComplex* s) override;
  void SelectParams() override;
  void DrawLines(std::vector<GsDrawLine>& lines) override;
  void Describe(std::vector<std::string>& lines) override;
  int GetParamCount() override;
  std::string GetTypeText() override;
  // The stored set back, then the rows of its type.
  void RestoreValues(int index) override;
  double Fs() const;
  // The design of the current values (gain folded into g, quantised).
  NormalizedBiquad Design() const;
  // Coefficients shown: 1 for the first-order types, else 2.
  int Order() const;
  // Copies what a record of the stored set holds.
  static void CopyRecord(TCData& to, const TCData& from);

  std::array<TCData, 2> data;
  std::vector<TComp*> active;  // the rows after the gain row
  NormalizedBiquad last;       // the last design

 protected:
  std::vector<GsRow> Rows(bool header) override;
};
