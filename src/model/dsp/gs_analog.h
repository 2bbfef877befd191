#pragma once
#include <array>

#include "core/components/comp.h"
#include "gs_base.h"

// The analog kinds of the transfer-function block, evaluated at s = j2πf:
// each starts from the block gain and multiplies its factor in.

// Kinds 0 "LP filter" and 1 "HP filter": N sections of order two, plus one
// of order one for odd N.
class LpHp : public GsStoredSetKind<LpHp> {
 public:
  static constexpr int kSections = 4;
  static constexpr int kMaxOrder = 8;
  struct TCData {
    explicit TCData(TComponentBase* owner);
    std::array<TComp, kSections> fc;
    std::array<TComp, kSections> q;
    int N = 3;
    double fcMult = 1000;  // Hz; fc is shown as a multiple of it while useFcMult
    bool useFcMult = false;
  };

  explicit LpHp(TGsComponent& owner);
  void Save(std::ostream& out) override;
  bool Load(std::string& line, std::istream& in) override;
  void Repair(GsLoadNotes& notes) override;
  void Compute(const TComplex* s) override;
  void DrawLines(std::vector<GsDrawLine>& lines) override;
  void Describe(std::vector<std::string>& lines) override;
  int GetParamCount() override;
  // Copies what a record of the stored set holds.
  static void CopyRecord(TCData& to, const TCData& from);

  std::array<TCData, 2> data;
  bool isHP = false;
  bool optFcMult = false;  // the optimizer scales every fc and fcMult by one factor

 protected:
  std::vector<GsRow> Rows(bool header) override;
};

// Kind 2: a peak (K ≥ 1) or a notch (K < 1) of |H| = K at fo.
class PeakNotch : public GsStoredSetKind<PeakNotch> {
 public:
  struct TCData {
    explicit TCData(TComponentBase* owner);
    TComp fo, Q, K;
  };
  explicit PeakNotch(TGsComponent& owner);
  void Save(std::ostream& out) override;
  bool Load(std::string& line, std::istream& in) override;
  void Compute(const TComplex* s) override;
  void DrawLines(std::vector<GsDrawLine>& lines) override;
  void Describe(std::vector<std::string>& lines) override;
  // Copies what a record of the stored set holds.
  static void CopyRecord(TCData& to, const TCData& from);

  std::array<TCData, 2> data;

 protected:
  std::vector<GsRow> Rows(bool header) override;
};

// Kinds 3 "1st order Treble boost" (treble) and 4 "1st order Bass boost".
class Boost : public GsStoredSetKind<Boost> {
 public:
  struct TCData {
    explicit TCData(TComponentBase* owner);
    TComp f, K;
  };
  explicit Boost(TGsComponent& owner);
  void Save(std::ostream& out) override;
  bool Load(std::string& line, std::istream& in) override;
  void Compute(const TComplex* s) override;
  void DrawLines(std::vector<GsDrawLine>& lines) override;
  void Describe(std::vector<std::string>& lines) override;
  // Copies what a record of the stored set holds.
  static void CopyRecord(TCData& to, const TCData& from);

  std::array<TCData, 2> data;
  bool treble = false;

 protected:
  std::vector<GsRow> Rows(bool header) override;
};

// Kind 5: moves a second-order high-pass (fo, Qo) to (fp, Qp).
class HpLpEQ : public GsStoredSetKind<HpLpEQ> {
 public:
  struct TCData {
    explicit TCData(TComponentBase* owner);
    TComp fo, Qo, fp, Qp;
  };
  explicit HpLpEQ(TGsComponent& owner);
  void Save(std::ostream& out) override;
  bool Load(std::string& line, std::istream& in) override;
  void Compute(const TComplex* s) override;
  void DrawLines(std::vector<GsDrawLine>& lines) override;
  void Describe(std::vector<std::string>& lines) override;
  // Copies what a record of the stored set holds.
  static void CopyRecord(TCData& to, const TCData& from);

  std::array<TCData, 2> data;

 protected:
  std::vector<GsRow> Rows(bool header) override;
};

// Kind 6: (1 − s/ω)/(1 + s/ω).
class Allpass1 : public GsStoredSetKind<Allpass1> {
 public:
  struct TCData {
    explicit TCData(TComponentBase* owner);
    TComp f;
  };
  explicit Allpass1(TGsComponent& owner);
  void Save(std::ostream& out) override;
  bool Load(std::string& line, std::istream& in) override;
  void Compute(const TComplex* s) override;
  void DrawLines(std::vector<GsDrawLine>& lines) override;
  void Describe(std::vector<std::string>& lines) override;
  // Copies what a record of the stored set holds.
  static void CopyRecord(TCData& to, const TCData& from);

  std::array<TCData, 2> data;

 protected:
  std::vector<GsRow> Rows(bool header) override;
};
