#include "schematic_tools.h"

#include <QPainter>
#include <QPixmap>

#include "core/components/component_types.h"
#include "core/symbols.h"

const std::vector<SchematicTool>& SchematicTools() {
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

namespace {

std::string_view SymbolOf(int typeId) {
  switch (typeId) {
    case CT_GENERATOR: return "generator";
    case CT_GND: return "gnd";
    case CT_RESISTOR: return "resistorh";
    case CT_CAPACITOR: return "capacitorh";
    case CT_INDUCTOR: return "inductorh";
    case CT_COMPLEXZ: return "zcomplexh";
    case CT_TRAFO: return "trafov";
    case CT_TRAFO3: return "trafov3";
    case CT_CONNECTOR: return "connector";
    case CT_SWITCH: return "sw_open_h";
    case CT_OPAMP: return "op_0";
    case CT_SUM2: return "sum_2_rot_0";
    case CT_SUM3: return "sum_3_rot_0";
    case CT_DELAY: return "delay_rot_0";
    case CT_GAIN: return "amp_rot_0";
    case CT_DRIVER: return "driver";
    case CT_TSDRIVER: return "tsdriversvc";
    case CT_BOXLOAD: return "boxlh";
    case CT_BOX: return "boxh";
    case CT_RADIATION: return "radiationh";
    case CT_PORT: return "porth";
    case CT_ABR: return "abrh";
    case CT_HORN: return "hornv";
    default: return {};
  }
}

const char* LabelOf(int typeId) {
  switch (typeId) {
    case CT_DRIVER: return "Drv";
    case CT_GS: return "G(s)";
    case CT_DCX2496: return "DCX";
    case CT_DRIVERACK_EQ: return "EQ";
    case CT_DRIVERACK_XO: return "XO";
    case CT_XTA_XO: return "XTA";
    case CT_NAIM_BIQUAD: return "BQ";
    case CT_HORN: return "Horn";
    case CT_BAFFLE: return "Baf";
    case CT_KLIPPEL: return "KL";
    case CT_USERNOTE: return "Note";
    default: return "";
  }
}

}  // namespace

QIcon SchematicToolIcon(int typeId) {
  constexpr int kSide = 48;
  QPixmap pixmap(kSide, kSide);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  const std::string_view symbol = SymbolOf(typeId);
  if (typeId == CT_WIRE) {
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(6, kSide / 2, kSide - 6, kSide / 2);
  } else if (!symbol.empty()) {
    const QSize size = SchematicSymbolSize(symbol);
    // Large symbols are shrunk to fit the button.
    const double scale = std::min(1.0, (kSide - 4.0) / std::max(size.width(), size.height()));
    p.translate(kSide / 2.0, kSide / 2.0);
    p.scale(scale, scale);
    PaintSchematicSymbol(p, symbol, 0, 0);
  } else {
    QFont font("Arial");
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    p.drawRect(2, 2, kSide - 5, kSide - 5);
    p.drawText(QRect(0, 0, kSide, kSide), Qt::AlignCenter, LabelOf(typeId));
  }
  p.end();
  return QIcon(pixmap);
}
