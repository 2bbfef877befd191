// The tool buttons' pictures come from the kinds' own registrations
// (ComponentUiRegistry::registerToolPicture): the schematic's tool table
// names no picture, so a kind it has never heard of still gets its own.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "core/component_ui_registry.h"
#include "core/components/component_types.h"
#include "core/tool_picture.h"
#include "shell/schematic/schematic_tools.h"

namespace {

constexpr int kStandInType = 253;  // an id no file and no subsystem uses

QImage IconImage(int typeId) { return SchematicToolIcon(typeId).pixmap(48, 48).toImage(); }

int DarkPixels(const QImage& image) {
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 100;
  return dark;
}

// A kind whose registration forgot its picture, or names a symbol that
// does not exist, would show a blank or an empty box.
TEST(schematic_tool_icons, EveryButtonShowsThePictureItsKindRegistered) {
  const QImage emptyBox = IconImage(kStandInType);
  for (const SchematicTool& tool : SchematicTools()) {
    EXPECT_TRUE(ComponentUi().toolPicture(tool.typeId)) << tool.name;
    const QImage icon = IconImage(tool.typeId);
    EXPECT_NE(icon, emptyBox) << tool.name;
    EXPECT_GT(DarkPixels(icon), 20) << tool.name;
  }
}

TEST(schematic_tool_icons, AKindTheToolsNeverNamedGetsItsRegisteredPicture) {
  const QImage before = IconImage(kStandInType);
  ComponentUi().registerToolPicture(kStandInType, SymbolToolPicture("boxh"));
  const QImage symbol = IconImage(kStandInType);
  ComponentUi().registerToolPicture(kStandInType, LabelToolPicture("Drv"));
  const QImage label = IconImage(kStandInType);
  ComponentUi().registerToolPicture(kStandInType, nullptr);

  EXPECT_EQ(symbol, IconImage(CT_BOX));
  EXPECT_NE(label, before);
  EXPECT_NE(label, symbol);
  EXPECT_EQ(IconImage(kStandInType), before);
}

}  // namespace
