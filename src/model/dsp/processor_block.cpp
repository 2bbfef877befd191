/*
 * Holds what processor output blocks share: the start and the end of a response computation, the
 * opening of the saved section, and the symbol. A derived block's Compute is framed by
 * StartWithGainAndDelay, which overwrites the total response, and FinishResponse, which applies
 * cutoff and polarity and renews the curves; filters have to be multiplied in between. Draw takes
 * its text from the derived block's SymbolLines.
 */
#include "processor_block.h"

#include <cmath>

#include "block_symbol.h"
#include "core/components/active_shared.h"
#include "core/components/label_draw.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "core/document/key_scalar_writers.h"
#include "core/plot/canvas.h"
#include "core/settings/gen_settings.h"
#include "core/components/param_text.h"
#include "core/support/angles.h"
#include "core/support/phase_degrees.h"

namespace {

constexpr int kLineHeight = 14;
constexpr int kTextWidth = 130;
constexpr int kSmallestFontSize = 6;  // as the baffle card's lines: still legible

}  // namespace

void ProcessorResponse::Fill(TComplex v, int count) {
  for (int i = 0; i < count && i < kPoints; ++i) H[static_cast<std::size_t>(i)] = v;
}

// A step below 1 counts as 1, without which the loop would not advance. Points between the steps
// keep their old curve values, and a zero response reads as −240 dB.
void ProcessorResponse::UpdateCurves(int count, int step) {
  for (int i = 0; i < count && i < kPoints; i += std::max(step, 1)) {
    const std::size_t k = static_cast<std::size_t>(i);
    mag[k] = 20 * std::log10(std::abs(H[k]) + 1e-12);
    phase[k] = PhaseDegrees(H[k]);
  }
}

ProcessorBlock::ProcessorBlock(int typeId, TGenFilter* design, const std::string& nickPrefix)
    : TActiveComponent(typeId, 2, 6, design) {
  PlaceBlockPinsAndLabels(*this, kSymbol);
  nickName = nickPrefix + FmtInt(num).str();
  // Unity until the derived block computes for the first time.
  totalResp.Fill(1.0, ProcessorResponse::kPoints);
  UpdateGeometry();
}

ProcessorBlock::~ProcessorBlock() = default;

const TComplex* ProcessorBlock::GridS() const { return owner ? owner->Settings().s.data() : nullptr; }

// The cutoff comes before the inversion, so an inverted total ends up at −1e-6 above it. The parts
// are never negated.
void ProcessorBlock::FinishResponse(double cutoffHz, bool invert, std::initializer_list<ProcessorResponse*> parts) {
  const int n = std::min(GetFreqPointCount(), ProcessorResponse::kPoints);
  if (const TComplex* s = GridS()) {
    for (int i = 0; i < n; ++i) {
      // The imaginary part of s is 2πf, so the division gives hertz; a point exactly at the cutoff
      // keeps its value.
      if (s[i].imag() / kTwoPiRounded <= cutoffHz) continue;
      totalResp.H[static_cast<std::size_t>(i)] = 1e-6;
      for (ProcessorResponse* p : parts) p->H[static_cast<std::size_t>(i)] = 1e-6;
    }
  }
  if (invert)
    for (int i = 0; i < n; ++i) totalResp.H[static_cast<std::size_t>(i)] = -totalResp.H[static_cast<std::size_t>(i)];
  if (IsQuickSimulation()) return;
  totalResp.UpdateCurves(n, GetFreqStep());
  for (ProcessorResponse* p : parts) p->UpdateCurves(n, GetFreqStep());
}

// Leaves the brace open: the derived block adds its own keys and closes the section.
void ProcessorBlock::SaveGainAndDelayHead(std::ostream& out, double gain, bool optGain, double delay,
                                          bool optDelay) {
  TActiveComponent::Save(out);
  out << "   {\n";
  WriteKeyE9(out, "    gain_", gain);
  WriteKeyInt(out, "    optGain", optGain);
  WriteKeyE9(out, "    delay_", delay);
  WriteKeyInt(out, "    optDelay", optDelay);
}

// Needs a non-null s and n no larger than kPoints, as nothing is checked here. The gain is a
// factor, not dB. At 1000 Hz a delay of 0.25 ms gives an angle of about 1.571 and a phasor of
// about −j.
void ProcessorBlock::StartWithGainAndDelay(const TComplex* s, int n, double gain, double delay) {
  for (int i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const double wd = s[i].imag() * delay;
    // On the first pass the stored angles are zeros and would match a delay of 0, yielding the
    // empty phasor, hence the flag. The negated equality also recomputes when an angle is NaN.
    if (!delayKept_ || !(delayAngle_[k] == wd)) {
      delayAngle_[k] = wd;
      delayPhasor_[k] = TComplex(std::cos(wd), -std::sin(wd));
    }
    totalResp.H[k] = gain * delayPhasor_[k];
  }
  delayKept_ = true;
}

void ProcessorBlock::UpdateGeometry() {
  TComponentBase::UpdateGeometry();
  SetBlockBounds(*this, kSymbol);
}

bool ProcessorBlock::Click(int x, int y) { return OpenEditorAt(*this, AppContext::EditAction::Click, x, y); }

bool ProcessorBlock::Edit(int x, int y) { return OpenEditorAt(*this, AppContext::EditAction::Edit, x, y); }

void ProcessorBlock::Draw(Canvas& canvas, bool editMode) {
  TComponentBase::Draw(canvas, editMode);
  if (owner && owner->page != page) return;
  DrawBlockFrame(canvas, *this, editMode);
  if (!editMode) miniPlot.DrawInside(canvas, *this);
  const int g = gridScale;
  // Label 0 places the name and label 1 the top of the settings.
  const GridPoint t0 = GetLabelPos(0);
  const GridPoint t1 = GetLabelPos(1);
  canvas.save();
  canvas.setFont(ComponentLabelFont());
  canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignBottom);
  canvas.textOut(t0.x * g, t0.y * g, nickName);
  const int x = t1.x * g;
  int y = t1.y * g;
  canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignTop);
  for (const SymbolLine& line : SymbolLines()) {
    // A line wider than the text column is written smaller, so that it
    // does not run into the text of a block placed beside (a DCX's EQ
    // description).
    CanvasFont font = ComponentLabelFont(line.bold);
    canvas.setFont(font);
    // Shrinks one size at a time and stops at the smallest, where a very long line may still be
    // too wide. Each line starts again from the normal size.
    while (font.size > kSmallestFontSize && canvas.textExtent(line.text).x > kTextWidth) {
      --font.size;
      canvas.setFont(font);
    }
    canvas.textOut(x, y, line.text);
    y += kLineHeight;
  }
  // Covers the settings actually drawn: three lines make it 42 high.
  labelRect = {x, t1.y * g, x + kTextWidth, y};
  canvas.restore();
}
