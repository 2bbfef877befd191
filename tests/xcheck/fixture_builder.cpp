/*
 * Turns drawing callbacks into project files and sets up the parts they draw. DrawFixture makes a
 * design with its frequency grid, lends it to the callback through a FixtureDrawing, finishes the
 * network and hands the result to WriteFixture. Callbacks use Box and Card to place and group
 * parts, and SetUnitValues to give a driver matching values. A FixtureSession must outlive the
 * designs made in its context.
 */
#include "fixture_builder.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <utility>

#include "core/components/component_group.h"
#include "core/document/app_paths.h"
#include "core/settings/gen_settings.h"
#include "core/document/project_file.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/drivers/ts_speaker.h"
#include "core/support/angles.h"

// The context takes the prompter, which is declared first in the struct and so is constructed
// first; keep that order.
FixtureSession::FixtureSession() : context(AppPaths::FromEnvironment("."), prompter) {}

FixtureSession::~FixtureSession() { context.paths().releaseTemp(); }

// Both pairs of limits get the same values. The grid is built last because it is computed from the
// range fields set above.
std::unique_ptr<TGenFilter> NewFixtureDesign(AppContext& context, const std::string& nick,
                                             const FixtureGrid& grid, double vIn) {
  auto design = std::make_unique<TGenFilter>(context, false);
  design->nickName = nick;
  design->editMode = false;
  auto& range = *design->Settings().activeRange;
  range.fLowW = range.fLow = grid.f0;
  range.fHighW = range.fHigh = grid.f1;
  range.nPoint = grid.points;
  range.logFScale = grid.log;
  range.vIn = vIn;
  design->Settings().BuildFrequencyGrid();
  return design;
}

bool WriteFixture(const std::string& path, const std::vector<TGenFilter*>& designs,
                  AppContext& context) {
  if (!WriteProjectFile(path, designs, context.prompter())) {
    std::cerr << "cannot write " << path << '\n';
    return false;
  }
  std::cout << path << '\n';
  return true;
}

// The design lives only for this call, so the callback must not keep pointers into it. When draw
// returns false, nothing is written.
bool DrawFixture(AppContext& context, const std::filesystem::path& dir, const std::string& name,
                 const FixtureGrid& grid, double vIn,
                 const std::function<bool(FixtureDrawing&)>& draw) {
  auto design = NewFixtureDesign(context, name, grid, vIn);
  FixtureDrawing drawing(*design);
  if (!draw(drawing)) {
    std::cerr << "cannot draw " << name << '\n';
    return false;
  }
  drawing.draw.Finish();
  return WriteFixture((dir / (name + ".kav")).string(), {design.get()}, context);
}

// Writes straight into the fields without the unit's own update rules. Bl, Rms, Cms and the total
// mass must be nonzero, as they are divided by here.
void SetUnitValues(TTSSpeaker& u, const UnitValues& v) {
  using S = TTSSpeaker;
  const std::pair<int, double> set[] = {{S::kRe, v.re},   {S::kLe, v.le},   {S::kBl, v.bl},
                                        {S::kMmd, v.mmd}, {S::kRms, v.rms}, {S::kCms, v.cms},
                                        {S::kSd, v.sd}};
  for (auto [k, value] : set) u.P(k).val = value;
  // Mms with the front air mass of a piston of area Sd.
  const double a = std::sqrt(v.sd / kPiRounded);
  // For Sd 0.02 the radius a is 0.0798 and the air adds 0.0016 kg, so Mmd 0.0284 becomes Mms
  // 0.030. With Cms 0.0005277145 that gives w = 251.3 and fs = 40 Hz.
  const double mms = v.mmd + 3.15 * a * a * a;
  const double w = 1 / std::sqrt(mms * v.cms);
  const double qes = w * mms * v.re / (v.bl * v.bl), qms = w * mms / v.rms;
  const std::pair<int, double> derived[] = {{S::kMms, mms},      {S::kFs, w / kTwoPiRounded},
                                            {S::kQes, qes},      {S::kQms, qms},
                                            {S::kQts, qes * qms / (qes + qms)},
                                            {S::kVas, 140000 * v.sd * v.sd * v.cms}};
  for (auto [k, value] : derived) u.P(k).val = value;
}

// Litres become cubic metres: 21.198 is stored as 0.021198. The box is already filed when its
// values are set.
TBoxComponent* FixtureDrawing::Box(int net, double litres, double q) {
  auto* box = Acoustic<TBoxComponent>(CT_BOX, {net, 0});
  auto& v = box->current();
  v.V.val = litres / 1000;
  v.fill.val = 0;
  v.Qb.val = q;
  v.Ql.val = q;
  return box;
}

// Needs at least one member, since the first supplies the page and starting point. The group is
// created before any member is moved, so a refusal leaves the design as it was.
TComponentGroup* FixtureDrawing::Card(unsigned char wizardType,
                                      std::initializer_list<TComponentBase*> members) {
  TComponentGroup* group = TComponentGroup::Create(&design_);
  if (!group) return nullptr;
  TComponentLList& list = group->AddList();
  for (TComponentBase* c : members) {
    // Each member leaves the design's own list before joining the group's, so it is not held in
    // both.
    design_.RemoveComponent(c, false, nullptr);
    list.Append(c);
  }
  group->wizardType = wizardType;
  group->page = (*members.begin())->page;
  group->pt[0] = (*members.begin())->pt[0];
  group->UpdateExtent();
  // The anchor moves to the middle of the members' extent, which must be up to date first; an
  // extent from 100 to 300 gives 200. The geometry is then refreshed for the new anchor.
  group->pt[0] = {(group->extent.left + group->extent.right) / 2,
                  (group->extent.top + group->extent.bottom) / 2};
  group->UpdateGeometry();
  design_.components.Append(group);
  design_.components.Rebuild();
  return group;
}

// Binary mode keeps line ends as given. A failed open or write leaves the stream in error, and
// flushing before the test catches errors still held in the buffer.
bool WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}
