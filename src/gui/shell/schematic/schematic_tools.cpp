/*
 * Keeps the fixed table of component buttons and draws the icon for each from the picture
 * registered for its type id. The window walks the table once, so the order of entries with the
 * same tab number is their order on that tab.
 */
#include "schematic_tools.h"

#include <QPainter>
#include <QPixmap>

#include "core/component_ui_registry.h"
#include "core/components/component_types.h"

const std::vector<SchematicTool>& SchematicTools() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The first number of an entry indexes the window's four tab pages and must stay within 0
  // to 3. An entry ending in false still gets a button, but a hidden one.
  static const std::vector<SchematicTool> tools = {
      {0, "GeneratorBtn", "Signal source", CT_GENERATOR, true},
      {0, "GNDBtn", "GND", CT_GND, true},
      {0, "ResistorBtn", "Resistor", CT_RESISTOR, true},
      {0, "CapacitorBtn", "Capacitor", CT_CAPACITOR, true},
      {0, "InductorBtn", "Inductor", CT_INDUCTOR, true},
      {0, "ComplexZBtn", "Complex impedance (imported from file)", CT_COMPLEXZ, true},
      {0, "WireBtn", "Wire", CT_WIRE, true},
      {0, "TrafoBtn", "Transformer", CT_TRAFO, true},
      {0, "DriverBtn", "Driver unit (measured data)", CT_DRIVER, true},
      {0, "ConnectorBtn", "Connector", CT_CONNECTOR, true},
      {0, "SwitchBtn", "Switch", CT_SWITCH, true},
      {0, "Trafo3Btn", "Transformer with 3 windings", CT_TRAFO3, false},
      {1, "OPBtn", "OP amplifier", CT_OPAMP, true},
      {1, "GsBtn", "Analog/Digital transfer function", CT_GS, true},
      {1, "Sum2Btn", "Sum 2", CT_SUM2, true},
      {1, "Sum3Btn", "Sum 3", CT_SUM3, true},
      {1, "TDelayBtn", "T delay", CT_DELAY, true},
      {1, "GainBtn", "Gain (output buffer)", CT_GAIN, true},
      {1, "DCX2496Btn", "Behringer DCX2496", CT_DCX2496, true},
      {1, "DriverRack260iBtn", "dbx Pro DriveRack Equalizer", CT_DRIVERACK_EQ, true},
      {1, "DriverRack260oBtn", "dbx Pro DriveRack Crossover", CT_DRIVERACK_XO, true},
      {1, "XTAXOBtn", "XTA DP224 & DP226 Loudspeaker management", CT_XTA_XO, true},
      {1, "NaimBiQuadBtn", "Naim DSP BiQuad element", CT_NAIM_BIQUAD, true},
      {2, "BoxLBtn", "Box load", CT_BOXLOAD, true},
      {2, "TSDriverBtn", "Loudspeaker unit (T/S parameter)", CT_TSDRIVER, true},
      {2, "BoxBtn", "Box", CT_BOX, true},
      {2, "RadiationBtn", "Radiation", CT_RADIATION, true},
      {2, "PortBtn", "Port", CT_PORT, true},
      {2, "ABRBtn", "Passive radiator", CT_ABR, true},
      {2, "HornBtn", "Waveguide/Exponential/Conical horn or transmission line", CT_HORN, true},
      {2, "BaffleBtn",
       "Baffle properties for cabinet edge diffraction and near boundary simulation", CT_BAFFLE, true},
      {2, "TKlippelBtn", "KLIPPEL transducer/box model", CT_KLIPPEL, false},
      {3, "UserNoteBtn", "User note", CT_USERNOTE, true},
  };
  return tools;
}

QIcon SchematicToolIcon(int typeId) {
  // Drawn at 48 pixels; the Edit tab shows the icons at 32, so they are scaled down.
  constexpr int kSide = 48;
  QPixmap pixmap(kSide, kSide);
  // A new pixmap has undefined content, so it is filled before the picture is drawn.
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  // A kind that registered no picture shows an empty box.
  const ToolPicture picture = ComponentUi().toolPicture(typeId);
  (picture ? picture : LabelToolPicture({}))(p, kSide);
  // The painter has to let go of the pixmap before the icon takes its copy.
  p.end();
  return QIcon(pixmap);
}
