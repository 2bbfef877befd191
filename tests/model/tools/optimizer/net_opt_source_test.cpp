// The optimizer reads each radiator entry's response from the component the
// graph pages and the settings dialog read it from.
#include <gtest/gtest.h>

#include "core/components/component_types.h"
#include "core/components/radiator_items.h"
#include "core/document/gen_filter.h"
#include "loudspeaker/radiation/radiation_component.h"
#include "part_appender.h"
#include "recording_context.h"
#include "tools/optimizer/net_opt_source.h"

namespace {

class net_opt_source : public testing::Test {
 protected:
  TComponentBase* Add(int type, const char* nick) { return parts.Add(type, nick); }
  TRadiationComponent* Element(const char* nick, const TComponentBase& source) {
    auto* element = static_cast<TRadiationComponent*>(Add(CT_RADIATION, nick));
    element->refNum = source.num;
    return element;
  }
  void Link(std::initializer_list<TRadiationComponent*> elements) {
    design.components.Rebuild();
    for (TRadiationComponent* e : elements) e->ResolveOwnReference();
    design.components.Rebuild();
  }
  RecordingContext ctx;
  TGenFilter design{ctx, false};
  PartAppender parts{design};
};

// A driver that sounds through two radiation elements (front and rear, or two
// positions) is filed twice; each filing answers with its own element.
TEST_F(net_opt_source, EachFilingOfADriverAnswersWithItsOwnElement) {
  TComponentBase* driver = Add(CT_TSDRIVER, "T1");
  TRadiationComponent* front = Element("Front", *driver);
  TComponentBase* port = Add(CT_PORT, "Port1");
  TRadiationComponent* rear = Element("Rear", *driver);
  TRadiationComponent* vent = Element("Vent", *port);
  Link({front, rear, vent});
  ASSERT_EQ(design.components.list(CL_RADIATORS).size(), 3u);

  DesignResponseSource source(design);
  const std::vector<TComponentBase*> owners = RadiatorFlagOwners(design.components);
  ASSERT_EQ(source.radiatorCount(), static_cast<int>(owners.size()));
  for (int k = 0; k < source.radiatorCount(); ++k)
    EXPECT_EQ(source.radiatorCurve(k), owners[static_cast<std::size_t>(k)]->hCurveMag) << k;
  std::vector<const TCurve*> curves;
  for (int k = 0; k < source.radiatorCount(); ++k) curves.push_back(source.radiatorCurve(k));
  EXPECT_EQ(curves, (std::vector<const TCurve*>{front->hCurveMag, rear->hCurveMag, port->hCurveMag}));
}

}  // namespace
