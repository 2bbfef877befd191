// What the loudspeaker dialogs show, computed without a window.
#include <gtest/gtest.h>

#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "loudspeaker/enclosures/dialog_models.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "recording_context.h"

namespace {

TEST(lsdlg_models, DialogStateRoundTripsAndFallsBackToTheDefaults) {
  const auto bytes = EncodeDialogState({1, 2});
  // The explicit length 8 keeps the embedded zero bytes, at which the literal would otherwise end.
  // The layout is two 32-bit values, low byte first, outer before inner.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("\x01\0\0\0\x02\0\0\0", 8));
  struct Case {
    std::string bytes;
    DialogState expected;
  };
  const DialogState defaults{1, 0};
  // Each field falls back on its own: in the third case outer is out of range and becomes 1, while
  // inner keeps its 1. Input shorter than eight bytes yields both defaults.
  const Case cases[] = {
      {std::string(bytes.begin(), bytes.end()), {1, 2}},
      {std::string("\x07\0\0\0\x09\0\0\0", 8), {1, 0}},
      {std::string("\xff\xff\xff\xff\x01\0\0\0", 8), {1, 1}},
      {"short", {1, 0}},
      {"", {1, 0}},
  };
  for (const Case& c : cases) {
    const DialogState s = DecodeDialogState(c.bytes, 2, 3, defaults);
    EXPECT_EQ(s.outer, c.expected.outer);
    EXPECT_EQ(s.inner, c.expected.inner);
  }
}

TEST(lsdlg_models, UnitLabelsShowTheTailOfLongNames) {
  EXPECT_EQ(UnitListLabel(1, "a.unt"), " 1 a.unt");
  EXPECT_EQ(UnitListLabel(12, "a.unt"), "12 a.unt");
  const std::string forty = "0123456789012345678901234567890123456789";
  // The number is padded to two places and the name keeps its last 38 characters, so forty loses
  // its first two.
  EXPECT_EQ(UnitListLabel(2, forty), " 2 " + forty.substr(2));
}

TEST(lsdlg_models, ReferenceListsTakeTheirKindsInChainOrder) {
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  auto add = [&](int type) {
    TComponentBase* c = CreateComponent(type, &design);
    design.components.Append(c);
    design.components.Rebuild();
    return c;
  };
  TComponentBase* box = add(CT_BOX);
  auto* driver = static_cast<TTSDriverComponent*>(add(CT_TSDRIVER));
  driver->nUnits = 3;
  TComponentBase* port = add(CT_PORT);
  const ReferenceList boxes = BoxReferenceList(design, box->num);
  ASSERT_EQ(boxes.entries.size(), 2u);
  EXPECT_EQ(boxes.entries[0].label, "N/A");
  EXPECT_EQ(boxes.selected, 1);
  // Entry 0 is the "N/A" choice and maps to -1, as does an index past the end; in return, a
  // reference of -1 selects entry 0.
  EXPECT_EQ(ReferenceAt(boxes, 0), -1);
  EXPECT_EQ(ReferenceAt(boxes, 5), -1);
  EXPECT_EQ(BoxReferenceList(design, -1).selected, 0);
  // The box is left out and there is no "N/A" entry, so the driver is entry 0 and the port entry
  // 1.
  const ReferenceList radiating = RadiatorReferenceList(design, port->num);
  ASSERT_EQ(radiating.entries.size(), 2u);
  EXPECT_EQ(radiating.entries[0].units, 3);
  EXPECT_EQ(radiating.selected, 1);
  // An unknown number selects nothing (-1) here.
  EXPECT_EQ(DriverReferenceList(design, 12345).selected, -1);
}

}  // namespace
