/*
 * Turns a filter kind's parameter rows into grid lines, edits, text and optimizer parameters. Each
 * operation asks the virtual Rows afresh, so a changed order or mode shows at once, and the gain
 * is handled apart as index -1 in front of them. The rows are temporary, but their param pointers
 * lead to the live values. FillGrid records where the header landed, and ParamIndex needs that
 * position to translate later clicks and keys, so the grid must be filled first when it has a
 * header.
 */
#include "gs_base.h"

#include <cmath>

#include "core/document/app_context.h"
#include "core/document/loaded_values.h"
#include "core/components/comp.h"
#include "core/document/number_text.h"
#include "gs_block.h"
#include "core/components/param_text.h"

std::string ValueText(const TComp& p) {
  // A stored level of 2.0 shows as about 6.02, and a level must be positive to have a finite value
  // here.
  const double v = p.stepMode == StepMode::Level ? 20 * std::log10(p.val) : p.val;
  return PatternText(p.valueFormat, v);
}

GsRow ParamRowOf(TComp& p, bool header, double step, double bigStep) {
  GsRow r;
  r.param = &p;
  r.label = p.GetDisplayName(header, "  ");
  r.value = ValueText(p);
  r.unit = p.unit;
  r.step = step;
  r.bigStep = bigStep;
  return r;
}

GsRow GsBase::GainRow(bool header) {
  TComp& gain = owner.data[0].gain;
  GsRow r;
  r.param = &gain;
  r.label = gain.GetDisplayName(header, " ");
  r.value = ValueText(gain);
  r.unit = "dB";
  r.step = 0.1;
  r.bigStep = 1;
  return r;
}

bool GsBase::Bold(const TComp& p) { return p.opt && owner.IsOptimizerTarget(); }

void GsBase::FillGrid(std::vector<ParamRow>& rows, bool header) {
  if (!UsesGain()) return;
  const std::vector<GsRow> kindRows = Rows(header);  // sets the title
  if (header) {
    // Taken before the header is pushed, so it is the header's own index.
    owner.headerRow = static_cast<int>(rows.size());
    rows.push_back({(owner.IsOptimizerTarget() ? "*" : "") + owner.nickName, title, ""});
  }
  auto add = [&](const GsRow& r) {
    // The grid receives a pointer to the live optimise flag, or null for a row without a box.
    rows.push_back({r.label, r.value, r.unit, Bold(*r.param), r.box ? &r.param->opt : nullptr});
  };
  add(GainRow(header));
  for (const GsRow& r : kindRows) add(r);
}

int GsBase::ParamIndex(int gridRow, bool header) const {
  // With the header at row 4, the gain at row 5 gives -1 and the first parameter at row 6 gives 0.
  // Without a header, the gain is row 0.
  return header ? gridRow - owner.headerRow - 2 : gridRow - 1;
}

// Leaves out untouched when it returns false.
bool GsBase::RowAt(int p, bool header, GsRow& out) {
  if (!UsesGain()) return false;
  if (p == -1) {
    out = GainRow(header);
    return true;
  }
  const std::vector<GsRow> rows = Rows(header);
  if (p < 0 || p >= static_cast<int>(rows.size())) return false;
  out = rows[static_cast<std::size_t>(p)];
  return true;
}

bool GsBase::GridKeyDown(int gridRow, int key, bool header) {
  if (key != kGridKeyLeft && key != kGridKeyRight) return false;
  const int p = ParamIndex(gridRow, header);
  GsRow r;
  if (!RowAt(p, header, r)) return false;
  row = p;
  if (key == kGridKeyLeft) r.param->StepDown();
  else r.param->StepUp();
  // The new value is kept even without a grid; just the recomputation is skipped.
  if (const TComplex* s = owner.GridS()) owner.Compute(s);
  return true;
}

bool GsBase::EditValue(int gridRow, int x, int y, bool header) {
  const int p = ParamIndex(gridRow, header);
  GsRow r;
  if (!RowAt(p, header, r) || !owner.owner) return false;
  row = p;
  owner.context().openParameterValueEditor(*r.param, x, y, r.step, r.bigStep, 0,
                                            owner.notifyTarget, nullptr,
                                            {r.editFormat, r.editScale});
  return true;
}

bool GsBase::EditRange(int gridRow, int x, int y) {
  GsRow r;
  if (!RowAt(gridRow - 1, false, r) || !owner.owner) return false;
  row = gridRow - 1;
  owner.context().openParameterEditor(owner, *r.param, x, y, false);
  return true;
}

void GsBase::Describe(std::vector<std::string>& lines) {
  if (!UsesGain()) return;
  lines.push_back(" gain = " + ValueText(owner.data[0].gain) + "dB");
}

int GsBase::GetParamCount() {
  return UsesGain() ? static_cast<int>(Rows(false).size()) + 1 : 0;
}

TComp* GsBase::GetOptParam(int i, bool all) {
  if (!UsesGain()) return nullptr;
  // For the gain only its flag counts; all has no effect.
  if (i == 0) return owner.data[0].gain.opt ? &owner.data[0].gain : nullptr;
  const std::vector<GsRow> rows = Rows(false);
  if (i < 1 || i > static_cast<int>(rows.size())) return nullptr;
  const GsRow& r = rows[static_cast<std::size_t>(i - 1)];
  // Row i sits at index i - 1 because the gain takes 0.
  return r.returnedAlways || r.param->opt || (all && r.returnedWhenAll) ? r.param : nullptr;
}

void GsBase::DrawRows(std::vector<GsDrawLine>& lines) {
  // Uses the row's prepared value text, unlike kinds that format the parameter themselves.
  for (const GsRow& r : Rows(false))
    lines.push_back({" " + r.param->name, r.value, r.unit, Bold(*r.param)});
}

double GsBase::EffectiveFs(bool useGlobalFs, double ownFs) const {
  return useGlobalFs ? owner.DesignFs() : ownFs;
}
