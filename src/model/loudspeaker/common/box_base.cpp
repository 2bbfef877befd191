/*
 * Implements what the acoustic elements share: pooled arrays, parameter grids, the common part of
 * the file block, the optimizer walk and reference pairs. Kinds add their parameters to a fixed
 * list, and the grid, file and optimizer code works by index into it. Loading has two stages: Load
 * reads the header and the common lines up to the kind block's opening, then the kind reads its
 * own keys through ReadKindBlock, which comes back to ReadCommonLines when a values block is given
 * again. Saving follows the same order, with WriteClosing after the kind's keys.
 */
#include "box_base.h"

#include <algorithm>
#include <cmath>

#include "core/document/lent_buffer.h"
#include "core/document/line_reader.h"
#include "core/document/app_context.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/given_keys.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/support/pool.h"
#include "core/document/prompter.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "core/document/lone_braces.h"
#include "core/document/unread_lines.h"
#include "core/components/kind_roles.h"
#include "core/components/param_text.h"

bool ReadLineForKind(std::istream& in, std::string& line) { return ReadLine(in, line); }

TBoxComponentBase::TBoxComponentBase(int type, int pins, int scale, TGenFilter* design)
    : TComponentBase(type, pins, scale, design) {
  // Every box-family kind, the box load included, counts in the acoustic
  // numbering.
  acoustic = true;
  minDrag = 4;
  maxDrag = 40;
  pt[1] = {-4, 0};
  pt[2] = {4, 0};
  pt[9] = {-3, -3};
  pt[10] = {-3, 4};
  rot = 0;
  if (TDPoZeFiltList* pool = ArrayPool()) {
    complexArray = pool->GetComplexArray();
    if (complexArray) std::fill_n(complexArray, TDPoZeFiltList::kArrayPoints, TComplex(1, 0));
    for (int k = 0; k < kRealArrays; ++k) {
      realArrays[k] = pool->GetRealArray();
      if (realArrays[k]) std::fill_n(realArrays[k], TDPoZeFiltList::kArrayPoints, k == 0 ? 1.0 : 0.0);
    }
  }
  // Inside a constructor this runs this class's version even if a kind overrides it or
  // BoundsHalfWidth, so the bounds use the half-width 3 until the next update.
  UpdateGeometry();
}

TBoxComponentBase::~TBoxComponentBase() {
  if (!owner) return;
  // The pool is reached through the design's context, so the design must still be usable when its
  // elements are destroyed.
  TDPoZeFiltList& pool = context().pool();
  if (complexArray) pool.ReleaseComplexArray(complexArray);
  for (double* a : realArrays) {
    if (a) pool.ReleaseRealArray(a);
  }
}

void TBoxComponentBase::ReleaseData() {
  // A radiation element never keeps pointing at an element that goes away.
  if (owner && GetUnlinkOnRelease()) {
    for (TComponentBase* c : owner->components.list(CL_ALL)) {
      if (c->typeId != CT_RADIATION || c == this) continue;
      auto* radiation = dynamic_cast<TBoxComponentBase*>(c);
      if (radiation && radiation->refComponent == this) {
        radiation->refNum = -1;
        radiation->ResolveReferences(false);
      }
    }
  }
  TComponentBase::ReleaseData();
}

void TBoxComponentBase::UpdateGeometry() {
  TComponentBase::UpdateGeometry();
  const int g = gridScale;
  const int x = pt[0].x, y = pt[0].y;
  // With half-width 3 and a grid scale of 4 the bounds reach 12 to either side in x and 8 in y; an
  // odd rot swaps the two.
  const int c = BoundsHalfWidth();
  if (rot % 2 == 0)
    bounds = {(x - c) * g, (y - 2) * g, (x + c) * g, (y + 2) * g};
  else
    bounds = {(x - 2) * g, (y - c) * g, (x + 2) * g, (y + c) * g};
}

void TBoxComponentBase::Rotate() {
  rot = (rot + 1) % 2;
  UpdateGeometry();
}

// --- parameters and grid --------------------------------------------------

bool TBoxComponentBase::AddParam(TComp* param) {
  // Only the pointer is stored and this class never deletes it, so a parameter must live as long
  // as its element.
  if (paramCount >= kMaxParams || !param) return false;
  params[paramCount++] = param;
  return true;
}

std::vector<TComp*> TBoxComponentBase::Parameters() {
  return {params.begin(), params.begin() + paramCount};
}

int TBoxComponentBase::ShownParamCount() const {
  return visibleParamCount < 0 ? paramCount : std::min(visibleParamCount, paramCount);
}

std::string TBoxComponentBase::ValueText(const TComp& p) {
  // The threshold is tested on the stored value, before the display scale is applied.
  const bool small = p.name == "V" && p.val < 0.001;
  return PatternText(p.GetFormat(small ? 1 : 0), p.val * p.scale);
}

void TBoxComponentBase::FillGrid(std::vector<ParamRow>& rows, bool header) {
  const bool mark = IsOptimizerTarget();
  auto row = [&](TComp& p) {
    rows.push_back({p.GetDisplayName(false, " "), ValueText(p), p.unit, false});
  };
  const int shown = ShownParamCount();
  if (!header) {
    for (int k = 0; k < shown; ++k) row(*params[k]);
    return;
  }
  if (shown == 0) return;
  // GridParam turns rows back into parameters from this position, so the grid must be filled with
  // its header before a row is looked up that way.
  firstRow = static_cast<int>(rows.size());
  rows.push_back({(mark ? "*" : "") + nickName, "", "", false});
  for (int k = 0; k < shown; ++k) {
    if (params[k]->showInGrid) row(*params[k]);
  }
}

TComp* TBoxComponentBase::GridParam(int row, bool header) {
  const int shown = ShownParamCount();
  if (!header) return row >= 0 && row < shown ? params[row] : nullptr;
  // Hidden parameters are skipped just as FillGrid skips them. With firstRow 5, row 7 gives wanted
  // 2, the second parameter that has showInGrid set; row 5 is the name and yields null.
  const int wanted = row - firstRow;  // 1 is the first listed parameter
  if (wanted < 1) return nullptr;
  int seen = 0;
  for (int k = 0; k < shown; ++k) {
    if (params[k]->showInGrid && ++seen == wanted) return params[k];
  }
  return nullptr;
}

bool TBoxComponentBase::GridKeyDown(int row, int key, bool header) {
  TComp* p = GridParam(row, header);
  if (!p) return false;
  if (key == kKeyLeft) {
    p->StepDown();
  } else if (key == kKeyRight) {
    p->StepUp();
  } else {
    return false;
  }
  // Without a design or its settings there are no frequencies to compute over; the value still
  // changes and the key still counts as handled.
  if (recomputeOnStep && owner && owner->settings) Compute(owner->settings->s.data());
  return true;
}

bool TBoxComponentBase::EditValue(int row, int x, int y, bool header) {
  TComp* p = GridParam(row, header);
  if (!p) return false;
  if (owner) context().openParameterEditor(*this, *p, x, y, true);
  return true;
}

bool TBoxComponentBase::EditParameter(int index, int x, int y) {
  if (index < 0 || index >= paramCount) return false;
  if (owner) context().openParameterEditor(*this, *params[index], x, y, false);
  return true;
}

void TBoxComponentBase::DescribeParams(std::vector<std::string>& lines, bool onlySchematic) const {
  for (int k = 0; k < ShownParamCount(); ++k) {
    const TComp& p = *params[k];
    if (onlySchematic && !p.showInLabel) continue;
    lines.push_back(" " + p.name + "\t" + PatternText(p.valueFormat, p.val * p.scale) + " " +
                    p.unit);
  }
}

// --- file block ------------------------------------------------------------

void TBoxComponentBase::Save(std::ostream& out) {
  SaveHeader(out);
  out << "  {\n";
  WriteKeyInt(out, "   showParam", showParam ? 1 : 0);
  WriteKeyString(out, "   nickName", nickName, "   ");
  if (typeId != CT_TSDRIVER) {
    for (int k = 0; k < paramCount; ++k) params[k]->Save(out, "   ");
  }
  // The kept lines go out ahead of the kind block's opening line, so the next load meets them
  // among the common lines again.
  bodyKept.Write(out);
  out << "   {\n";
}

void TBoxComponentBase::Load(std::istream& in) {
  // Cleared first, so that a header that fails to load also reports an incomplete common block.
  commonRead_ = false;
  // The kind block's keys stand four blanks in: a shallower line written
  // back first in a kind that writes no key of its own would make the
  // block's opening line read as one that opens nothing.
  kindBlockKept = KeptLines(4);
  if (!LoadHeader(in)) return;
  valuesAt_ = LinesRead(in);
  ReadCommonLines(in, false);
}

void TBoxComponentBase::ReadCommonLines(std::istream& in, bool again) {
  Lent<std::string> lent;
  std::string& line = *lent;
  UnreadLines unread;
  LoneBraces braces(kInPartValues);
  GivenKeys keys;
  int depth = 0;  // of blocks opened among the body's own lines
  bool ownLinesEnded = false;
  // Values given again leave the section's closing line to the kind
  // block's reader, whose loop ends there.
  const auto next = [&] {
    if (again && (!PeekLine(in, line) || line.starts_with(" }"))) return false;
    return ReadLine(in, line);
  };
  while (next()) {
    if (line.starts_with("   {")) {
      if (OpensNothing(in, 3)) {
        unread.SkipStrayOpening(in, line);
        continue;
      }
      // Only reaching the kind block's opening sets this; running out of lines leaves it as it
      // was.
      commonRead_ = true;
      break;
    }
    if (braces.Stray(in, line)) continue;
    keys.See(in, line);
    if (ReadKeyBool(line, "showParam", showParam)) continue;
    std::string text;
    if (ReadKeyString(line, in, "nickName", text)) {
      SetNickName(std::move(text));
      continue;
    }
    bool taken = false;
    // The first parameter that accepts the line ends the search. The T/S driver's parameters are
    // not offered it, matching Save, which does not write them here.
    for (int k = 0; k < paramCount && !taken && typeId != CT_TSDRIVER; ++k) taken = params[k]->Load(line);
    // Only a line of the body's own is kept: one inside a block opened
    // among them, or after a closing line that ended them, is not.
    const std::string_view trimmed = TrimmedBlanks(line);
    if (trimmed == "{" || trimmed == "}") {
      depth += trimmed == "{" ? 1 : -1;
      // A block opened and closed takes depth to 1 and back to 0, and lines inside it are not
      // kept. An extra closing brace takes depth to -1, and the flag then stays set even if a
      // later opening brings depth back to 0.
      ownLinesEnded = ownLinesEnded || depth < 0;
    } else if (!taken && depth == 0 && !ownLinesEnded) {
      bodyKept.Keep(in, line);
    }
  }
  unread.NoteAll();
  braces.NoteAll();
  keys.NoteAll();
}

void TBoxComponentBase::WriteClosing(std::ostream& out) const {
  kindBlockKept.Write(out);
  out << "   }\n  }\n }\n";
}

std::vector<TCurve*> TBoxComponentBase::PageCurves(int graphPage) {
  switch (graphPage) {
    case 7:
      if (cExCurveMag && showExcursion) return {cExCurveMag};
      break;
    case 8:
      if (aSpCurveMag) return {aSpCurveMag};
      break;
    case 15:
      if (pressureCurve) return {pressureCurve};
      break;
    default:
      break;
  }
  return {};
}

bool OpenBoxFamilyEditor(TComponentBase& c, int x, int y, bool click) {
  if (!c.owner || c.IsInEnclosureCard(c.owner) || c.page != c.owner->page) return false;
  if (x < c.bounds.left || x > c.bounds.right || y < c.bounds.top || y > c.bounds.bottom)
    return false;
  return c.context().openComponentEditor(
      c, click ? AppContext::EditAction::Click : AppContext::EditAction::Edit, x, y);
}

OptimizerStage TBoxComponentBase::optimizerStage() const {
  return roles().parameterList ? OptimizerStage::Parameterised : OptimizerStage::None;
}

void TBoxComponentBase::MoveOptimizerValues(OptimizerMoves& moves) {
  const double first = moves.NewFactor();
  const bool rules = OptimizerFollowsRules();
  for (int k = 0; k < paramCount; ++k) {
    TComp* p = params[static_cast<std::size_t>(k)];
    if (!p || !p->opt) continue;
    moves.Walk([p] { return p->val; },
               [this, p](double value) {
                 p->SetValue(value);
                 // Each tried value is computed without a frequency list, unlike a grid step, so a
                 // kind's Compute must accept null here.
                 Compute(nullptr);
               },
               p->optUp, first);
    // The rules run once per parameter, after its walk has finished, and not for each tried value.
    if (rules) ParameterChanged(k);
  }
}

void AppendReferencePair(const TComponentBase& c, std::vector<TRefPair>& pairs) {
  pairs.push_back({c.loadedNum, c.refNum});
}

void TakeReferencePair(TComponentBase& c, int* count, const std::vector<TRefPair>& pairs) {
  if (*count < 0 || *count >= static_cast<int>(pairs.size())) return;
  const TRefPair& p = pairs[*count];
  if (p.refNum != -1) {
    // The reference shifts with the part: a pair loaded as number 5 with reference 3, now numbered
    // 12, refers to 3 + 12 - 5 = 10.
    c.refNum = p.refNum + c.num - p.loadedNum;
  } else if (p.loadedNum != -1) {
    // The copied part had a number but no reference, so any reference is cleared; a pair of two -1
    // values leaves refNum alone.
    c.refNum = -1;
  }
  // The count moves on even when nothing changed, so parts must take their pairs in the order in
  // which they were appended.
  ++*count;
}
