/*
 * Keeps one undo copy of a design in temporary files: the design's variant text and one file per
 * Thiele/Small driver unit. Write makes the copy and remembers the design by address; Restore
 * reads the files back, checks them and replaces the design's content, then puts the unit
 * parameters in. Units are matched to drivers by their order in the radiator list, so saving and
 * restoring must walk that list alike. DesignClosing has to be called before a design goes away,
 * since the address is the one link to it.
 */
#include "net_opt_undo.h"

#include <cstdio>
#include <sstream>

#include "core/components/component_array.h"
#include "core/components/component_types.h"
#include "core/document/app_context.h"
#include "core/document/app_paths.h"
#include "core/document/atomic_file.h"
#include "core/document/data_file.h"
#include "core/document/key_value.h"
#include "core/document/gen_filter.h"
#include "core/document/prompter.h"
#include "core/document/number_text.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_speaker.h"
#include "project_session.h"
#include "store_areas.h"

namespace {

// The Thiele/Small drivers of the design in radiator-list order.
std::vector<TTSDriverComponent*> Drivers(TGenFilter& design) {
  std::vector<TTSDriverComponent*> out;
  for (TComponentBase* c : design.components.list(CL_RADIATORS))
    if (c->typeId == CT_TSDRIVER) out.push_back(static_cast<TTSDriverComponent*>(c));
  return out;
}

// The lines of a text without their line ends, blank ones dropped.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (ReadLine(in, line))
    if (line.find_first_not_of(" \t") != std::string::npos) out.push_back(line);
  return out;
}

// A design copy is complete when it is a variant block that ends with its
// closing brace; a unit copy when it opens and closes its block.
bool IsCompleteDesign(const std::string& text) {
  // Blank lines are already dropped, so line ends after the closing brace do no harm, while a text
  // cut short fails on its last line.
  const std::vector<std::string> lines = Lines(text);
  return lines.size() >= 3 && lines.front() == "GenFilter Set" && lines[1] == "{" && lines.back() == "}";
}

bool IsCompleteUnit(const std::string& text) {
  const std::vector<std::string> lines = Lines(text);
  return lines.size() >= 3 && lines.front() == " Driver unit" && lines[1] == " {" && lines.back() == " }";
}

// The unit's 24 parameters become those of the copy's text.
void TakeParameters(TTSDriverComponent& driver, const std::string& text) {
  // A scratch unit without an owner takes the text, so the driver's own unit changes just in its
  // parameters.
  TTSSpeaker copy(nullptr);
  std::istringstream in(text);
  std::string line;
  ReadLine(in, line);  // " Driver unit"
  ReadLine(in, line);  // " {"
  copy.ReadText(in);
  TTSSpeaker& unit = driver.unit();
  for (int i = 0; i < TTSSpeaker::kParamCount; ++i) {
    // The assignment below replaces the whole parameter, owner included. Without putting the owner
    // back, the parameter would keep the one from the scratch unit, which is local to this
    // function.
    TComponentBase* owner = unit.P(i).owner;
    unit.P(i) = copy.P(i);
    unit.P(i).owner = owner;
  }
  driver.SelectUnit();
  driver.Compute(nullptr);
}

int IndexOf(const ProjectSession& session, const TGenFilter* design) {
  for (int k = 0; k < session.Count(); ++k)
    if (&session.Design(k) == design) return k;
  // No open design has this address. The pointer is compared and not followed, so the search does
  // not need the design to exist still.
  return -1;
}

}  // namespace

bool NetOptUndo::Write(TGenFilter& design, const AppPaths& paths, StoreAreas& areas,
                       std::string& reason) {
  // The previous copy goes first, so a failed Write leaves no undo at all rather than an older
  // one.
  Discard();
  const std::string path = paths.uniquePath("Quenor_tmp", ".kav");
  if (path.empty()) {
    reason = "No file could be made in " + paths.tempDir();
    return false;
  }
  // Recorded before writing, as are the unit paths below, so that Discard also removes what a
  // failed write may have left.
  designFile_ = path;
  WriteResult written = WriteFileAtomically(path, [&](std::ostream& out) {
    return areas.WriteVariant(design, out);
  });
  int n = 0;
  for (TTSDriverComponent* driver : Drivers(design)) {
    if (!written.ok) break;
    // The driver's number is added to the design file's path: the first unit's file ends in
    // ".kav.0.unt".
    const std::string unitPath = path + "." + FmtInt(n++).str() + ".unt";
    unitFiles_.push_back(unitPath);
    written = WriteFileAtomically(unitPath, [driver](std::ostream& out) {
      driver->unit().WriteText(out, false);
      return static_cast<bool>(out);
    });
  }
  if (!written.ok) {
    reason = written.path + ": " + written.reason;
    Discard();
    return false;
  }
  // Set last: Available stays false until the design and its units have been written.
  design_ = &design;
  return true;
}

bool NetOptUndo::Available(const ProjectSession& session) const {
  return design_ && IndexOf(session, design_) >= 0;
}

bool NetOptUndo::Restore(ProjectSession& session, StoreAreas& areas) {
  if (!Available(session)) return false;
  TGenFilter& design = *design_;
  std::string text;
  std::vector<std::string> units(unitFiles_.size());
  // The design and unit texts are read and checked before anything is replaced, so an incomplete
  // copy leaves the design as it is.
  bool complete = ReadDataFile(designFile_, text) && IsCompleteDesign(text);
  for (std::size_t k = 0; complete && k < units.size(); ++k)
    complete = ReadDataFile(unitFiles_[k], units[k]) && IsCompleteUnit(units[k]);
  if (!complete) {
    design.context().prompter().warning(kUndoFailed, kUndoCaption);
    return false;
  }
  if (session.currentFilter() != &design) session.SelectDesign(IndexOf(session, &design));
  std::istringstream in(text);
  // The callback looks the drivers up again in the restored design, since pointers from before the
  // replacement may no longer hold. Drivers or texts without a counterpart are left out.
  return areas.ReplaceContent(design, &in, [&units](TGenFilter& restored) {
    const std::vector<TTSDriverComponent*> drivers = Drivers(restored);
    for (std::size_t n = 0; n < drivers.size() && n < units.size(); ++n)
      TakeParameters(*drivers[n], units[n]);
  });
}

void NetOptUndo::Discard() {
  // The result of remove is ignored: a file that was never made or is already gone does not
  // matter, and a repeated call finds nothing to do.
  if (!designFile_.empty()) std::remove(designFile_.c_str());
  for (const std::string& path : unitFiles_) std::remove(path.c_str());
  designFile_.clear();
  unitFiles_.clear();
  design_ = nullptr;
}

void NetOptUndo::DesignClosing(const TGenFilter& design) {
  if (design_ == &design) Discard();
}
