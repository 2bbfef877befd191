/*
 * Turns a delay into one complex factor per frequency grid point, held in an array borrowed from
 * the design's pool. ComputeDelayResponse derives that array from record 0, so it must run again
 * whenever the delay, the design's sample rate or the grid changes; loading and restoring alter
 * only the record. Labels show the delay in effect, while saving writes the record's own delay
 * even when the design's rate rules.
 */
#include "active_delay.h"

#include <algorithm>
#include <cmath>

#include "active_shared.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/support/pool.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "core/document/key_scalar_writers.h"
#include "core/support/angles.h"

TDelayComponent::TDelayComponent(TGenFilter* design) : TComponentBase(CT_DELAY, 2, 6, design) {
  pt[1] = {-2, 0};
  pt[2] = {2, 0};
  pt[9] = {-4, -1};
  minDrag = 1;
  maxDrag = 40;
  UpdateGeometry();
  TDPoZeFiltList* pool = ArrayPool();
  // Without a pool response stays null, which ComputeDelayResponse and the destructor both allow
  // for.
  if (!pool) return;
  response = pool->GetComplexArray();
  ComputeDelayResponse(owner->Settings());
}

TDelayComponent::~TDelayComponent() {
  if (owner && response) context().pool().ReleaseComplexArray(response);
}

// Record 0 is the live one; with two records only index 1 copies, and other indices are ignored.
void TDelayComponent::StoreValues(int index) {
  if (index > 0 && index < static_cast<int>(values.size())) values[index] = values[0];
}

void TDelayComponent::RestoreValues(int index) {
  if (index > 0 && index < static_cast<int>(values.size())) values[0] = values[index];
}

void TDelayComponent::UpdateGeometry() {
  TComponentBase::UpdateGeometry();
  SetBoundsAroundOrigin(*this, 2);
}

void TDelayComponent::Rotate() {
  rot = (rot + 1) % 4;
  UpdateGeometry();
}

bool TDelayComponent::Click(int x, int y) {
  return OpenEditorAt(*this, AppContext::EditAction::Click, x, y);
}

bool TDelayComponent::Edit(int x, int y) {
  return OpenEditorAt(*this, AppContext::EditAction::Edit, x, y);
}

bool TDelayComponent::EditValue(int row, int x, int y, bool header) {
  // The grid has no delay row while the design's sample rate rules.
  if (!owner || values[0].useGlobalFs) return false;
  context().openComponentValueEditor(*this, x, y, nullptr);
  return true;
}

double TDelayComponent::EffectiveDelay() const {
  if (values[0].useGlobalFs && owner) return 1.0 / owner->Settings()._fs;
  return values[0].delay;
}

std::string TDelayComponent::LabelText() const {
  return "D" + FmtInt(num).str() + "\n" + FmtSci(EffectiveDelay(), 4).str();
}

std::vector<std::string> TDelayComponent::Describe() {
  return {"D" + FmtInt(num).str(), " delay = " + FmtFixed(EffectiveDelay() * 1e6, 2).str()};
}

// fs follows the record's own delay even when the design's rate sets the phase: 1e-4 s gives
// 10000, and zero gives 0 rather than a division by zero.
void TDelayComponent::ComputeDelayResponse(const TGenSettings& settings) {
  TCData& v = values[0];
  double b = -(v.delay * kTwoPiRounded);
  v.fs = b != 0.0 ? 1.0 / v.delay : 0.0;
  if (v.useGlobalFs) b = -(kTwoPiRounded / settings._fs);
  if (!response) return;
  // The smallest of the three limits keeps the loop inside both arrays; points the step skips keep
  // their old values.
  const int count = std::min({GetFreqPointCount(), static_cast<int>(settings.f.size()),
                              TDPoZeFiltList::kArrayPoints});
  for (int i = 0; i < count; i += GetFreqStep()) {
    // With 1e-4 s at 25 kHz, e is about -15.708, or 2.5 turns; adding two turns back leaves about
    // -3.1416, a factor near -1.
    double e = b * settings.f[static_cast<std::size_t>(i)];
    // Whole turns come off, leaving a lagging angle in (-2π, 0].
    e += std::trunc(std::fabs(e) / kTwoPiRounded) * kTwoPiRounded;
    response[i] = {std::cos(e), std::sin(e)};
  }
}

void TDelayComponent::Save(std::ostream& out) {
  SaveHeader(out);
  const TCData& v = values[0];
  out << "  {\n";
  WriteKeyE9(out, "   delay", v.delay);
  WriteKeyE9(out, "   fs", v.fs);
  WriteKeyInt(out, "   useGlobalFs", v.useGlobalFs);
  WriteKeyInt(out, "   showDelay", showDelay);
  WriteBodyEnd(out);
}

void TDelayComponent::Load(std::istream& in) {
  if (!LoadHeader(in)) return;
  TCData& v = values[0];
  ReadPartValues(in, bodyKept, [&](std::string& line) {
    return ReadKeyChecked(line, kDelay, v.delay) || ReadKeyChecked(line, kRate, v.fs) ||
           ReadKeyBool(line, "useGlobalFs", v.useGlobalFs) || ReadKeyBool(line, "showDelay", showDelay);
  });
}

void TDelayComponent::MoveOptimizerValues(OptimizerMoves& moves) {
  if (!owner) return;
  const double d = moves.NewDelayStep();
  const double v = values[0].delay;
  // Both trials start from the v read above, and each refreshes response, since a new delay alone
  // would leave the old phase in place.
  moves.TwoSided(
      [this](double value) {
        values[0].delay = value;
        ComputeDelayResponse(owner->Settings());
      },
      v + d, v - d);
}
