#pragma once
// What the fixture generators of quenor_xcheck_dump share: the headless
// program they draw in, a design on its frequency grid, a drawing that
// places, wires and files parts, the values of a T/S unit with the ones
// derived from them, and writing the project file.
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "../support/schematic_builder.h"
#include "core/document/gen_filter.h"
#include "core/document/headless_context.h"
#include "loudspeaker/radiation/radiation_component.h"

class TBoxComponent;
class TComponentGroup;
class TTSSpeaker;

// The headless program; its temporary directory goes when it ends.
struct FixtureSession {
  FixtureSession();
  ~FixtureSession();
  StreamPrompter prompter;
  HeadlessContext context;
};

struct FixtureGrid {
  double f0, f1;
  int points;
  bool log;
};

// A design in run mode named nick, on the grid, the generators at vIn.
std::unique_ptr<TGenFilter> NewFixtureDesign(AppContext& context, const std::string& nick,
                                             const FixtureGrid& grid, double vIn);

// Writes a small data file (a curve, a deck) beside a fixture; false when
// it could not be written whole.
bool WriteText(const std::filesystem::path& path, const std::string& text);

// Writes the designs as one project file and names it on stdout (on stderr
// when it cannot).
bool WriteFixture(const std::string& path, const std::vector<TGenFilter*>& designs,
                  AppContext& context);

class FixtureDrawing;

// Draws one design named name (see NewFixtureDesign) with draw, builds its
// network and writes it as <dir>/<name>.kav; false, said on stderr, when
// draw fails or the file cannot be written.
bool DrawFixture(AppContext& context, const std::filesystem::path& dir, const std::string& name,
                 const FixtureGrid& grid, double vIn,
                 const std::function<bool(FixtureDrawing&)>& draw);

// The values of a T/S unit that the network reads.
struct UnitValues {
  double re, le, bl, mmd, rms, cms, sd;
};

// Sets the unit's network values and derives Mms, fs, the Q values and Vas
// from them by the unit's own relations, so that a file written from it
// reads as a consistent data sheet.
void SetUnitValues(TTSSpeaker& unit, const UnitValues& v);

// Places parts in a design through SchematicBuilder and files the acoustic
// ones as they come, so that each numbers itself after those before it.
class FixtureDrawing {
 public:
  explicit FixtureDrawing(TGenFilter& design) : draw(design), design_(design) {}

  // A part of the type with its pins joined to the nets in order.
  template <class T = TComponentBase>
  T* Wired(int type, std::initializer_list<int> nets) {
    T* part = draw.Add<T>(type);
    draw.Join(part, nets);
    return part;
  }
  // The same, its impedance left out of the design's total.
  template <class T = TComponentBase>
  T* Part(int type, std::initializer_list<int> nets) {
    T* part = draw.Add<T>(type);
    part->combineZ = false;
    draw.Join(part, nets);
    return part;
  }
  // Files the parts drawn so far: the acoustic kinds take their numbers.
  template <class T>
  T* Filed(T* part) {
    design_.components.Rebuild();
    return part;
  }
  // An acoustic element out of the total, filed.
  template <class T>
  T* Acoustic(int type, std::initializer_list<int> nets) {
    return Filed(Part<T>(type, nets));
  }
  // A radiation element on (net, ground) taking the load of ref.
  TRadiationComponent* Radiation(int net, const TComponentBase* ref) {
    auto* r = Acoustic<TRadiationComponent>(CT_RADIATION, {net, 0});
    r->refNum = ref->num;
    return r;
  }
  // A box on (net, ground) of the volume in litres, unfilled, with
  // Qb = Ql = q.
  TBoxComponent* Box(int net, double litres, double q);
  // Groups the drawn members as the schematic's Group command does and
  // makes the group an enclosure card of the wizard type; the members keep
  // their wiring. Null when the factory refuses the group.
  TComponentGroup* Card(unsigned char wizardType, std::initializer_list<TComponentBase*> members);
  TGenFilter& design() { return design_; }

  SchematicBuilder draw;

 protected:
  TGenFilter& design_;
};
