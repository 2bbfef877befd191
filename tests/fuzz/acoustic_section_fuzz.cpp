// One component section of a measured-data driver, a horn or a Klippel
// element (the first byte chooses the kind; the rest is the section after
// its " Component N" line), read into a design with a generator and a
// radiation element that references it; the design is then simulated,
// shown and saved.
#include <sstream>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "design_checks.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const int kKinds[] = {CT_DRIVER, CT_HORN, CT_KLIPPEL};
  const int type = kKinds[data[0] % 3];
  FuzzSession& session = Session();
  TGenFilter design(*session.context, false);
  design.projectDir = session.dir + "/";
  design.editMode = false;
  TComponentBase* generator = CreateComponent(CT_GENERATOR, &design);
  design.components.Append(generator);
  TComponentBase* part = CreateComponent(type, &design);
  std::istringstream in(std::string(AsText(data + 1, size - 1)));
  part->Load(in);
  design.components.Append(part);
  design.components.Rebuild();
  TComponentBase* radiation = CreateComponent(CT_RADIATION, &design);
  radiation->refNum = part->num;
  design.components.Append(radiation);
  design.components.Rebuild();
  ExerciseDesign(design);
  return 0;
}
