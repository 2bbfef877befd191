#include "symbols.h"

#include <cmath>

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <span>
#include <string>

namespace {

enum class Shape {
  Resistor, Inductor, Capacitor, ZComplex, SwitchOpen, SwitchShort, Generator, OpAmp, Sum2, Sum3,
  Delay, Amp, Trafo, Trafo3, Ground, Connector, Driver, Klippel, TSDriver, TSDriverDual, Box, BoxLoad, Radiation,
  Port, Abr, Horn,
  // The enclosure cards' pictures.
  CardClosed, CardReflex, CardAbr, CardBandpass1, CardBandpass3, CardBandpass2
};

struct SymbolInfo {
  Shape shape;
  int quarterTurns;  // clockwise on screen, as the components turn
  int w, h;
};

struct SymbolEntry {
  std::string_view name;
  SymbolInfo info;
};

// Every symbol the schematic draws, by the name a kind gives (SymbolName):
// the one list of them.
std::span<const SymbolEntry> SymbolTable() {
  static const SymbolEntry table[] = {
      {"resistorh", {Shape::Resistor, 0, 24, 12}},    {"resistorv", {Shape::Resistor, 1, 12, 24}},
      {"inductorh", {Shape::Inductor, 0, 24, 12}},    {"inductorv", {Shape::Inductor, 1, 12, 24}},
      {"capacitorh", {Shape::Capacitor, 0, 24, 12}},  {"capacitorv", {Shape::Capacitor, 1, 12, 24}},
      {"zcomplexh", {Shape::ZComplex, 0, 24, 12}},    {"zcomplexv", {Shape::ZComplex, 1, 12, 24}},
      {"sw_open_h", {Shape::SwitchOpen, 0, 24, 12}},  {"sw_open_v", {Shape::SwitchOpen, 1, 12, 24}},
      {"sw_short_h", {Shape::SwitchShort, 0, 24, 12}}, {"sw_short_v", {Shape::SwitchShort, 1, 12, 24}},
      {"generator", {Shape::Generator, 0, 24, 24}},
      {"op_0", {Shape::OpAmp, 0, 36, 36}},            {"op_1", {Shape::OpAmp, 1, 36, 36}},
      {"op_2", {Shape::OpAmp, 2, 36, 36}},            {"op_3", {Shape::OpAmp, 3, 36, 36}},
      {"sum_2_rot_0", {Shape::Sum2, 0, 24, 24}},      {"sum_2_rot_1", {Shape::Sum2, 1, 24, 24}},
      {"sum_2_rot_2", {Shape::Sum2, 2, 24, 24}},      {"sum_2_rot_3", {Shape::Sum2, 3, 24, 24}},
      {"sum_3_rot_0", {Shape::Sum3, 0, 24, 24}},      {"sum_3_rot_1", {Shape::Sum3, 1, 24, 24}},
      {"sum_3_rot_2", {Shape::Sum3, 2, 24, 24}},      {"sum_3_rot_3", {Shape::Sum3, 3, 24, 24}},
      {"delay_rot_0", {Shape::Delay, 0, 24, 24}},     {"delay_rot_1", {Shape::Delay, 1, 24, 24}},
      {"delay_rot_2", {Shape::Delay, 2, 24, 24}},     {"delay_rot_3", {Shape::Delay, 3, 24, 24}},
      {"amp_rot_0", {Shape::Amp, 0, 24, 24}},         {"amp_rot_1", {Shape::Amp, 1, 24, 24}},
      {"amp_rot_2", {Shape::Amp, 2, 24, 24}},         {"amp_rot_3", {Shape::Amp, 3, 24, 24}},
      {"trafov", {Shape::Trafo, 0, 36, 36}},          {"trafov3", {Shape::Trafo3, 0, 36, 36}},
      {"gnd", {Shape::Ground, 0, 24, 24}},            {"connector", {Shape::Connector, 0, 24, 24}},
      {"driver", {Shape::Driver, 0, 24, 48}},        {"klippel", {Shape::Klippel, 0, 36, 48}},
      {"tsdriversvc", {Shape::TSDriver, 0, 36, 48}},  {"tsdriverdvc", {Shape::TSDriverDual, 0, 36, 48}},
      {"boxh", {Shape::Box, 0, 24, 24}},              {"boxv", {Shape::Box, 1, 24, 24}},
      {"boxlh", {Shape::BoxLoad, 0, 36, 24}},         {"boxlv", {Shape::BoxLoad, 1, 24, 36}},
      {"radiationh", {Shape::Radiation, 0, 36, 24}},  {"radiationv", {Shape::Radiation, 1, 24, 36}},
      {"porth", {Shape::Port, 0, 36, 24}},            {"portv", {Shape::Port, 1, 24, 36}},
      {"abrh", {Shape::Abr, 0, 36, 24}},              {"abrv", {Shape::Abr, 1, 24, 36}},
      {"hornv", {Shape::Horn, 0, 24, 32}},
      {"box_closed_s", {Shape::CardClosed, 0, 32, 32}},
      {"box_brefl_s", {Shape::CardReflex, 0, 32, 32}},
      {"box_abr_s", {Shape::CardAbr, 0, 32, 32}},
      {"box_bp1_s", {Shape::CardBandpass1, 0, 32, 32}},
      {"box_bp3_s", {Shape::CardBandpass3, 0, 32, 32}},
      {"box_bp2_s", {Shape::CardBandpass2, 0, 32, 32}},
  };
  return table;
}

bool Lookup(std::string_view name, SymbolInfo* out) {
  for (const SymbolEntry& e : SymbolTable()) {
    if (e.name == name) {
      *out = e.info;
      return true;
    }
  }
  return false;
}

// A row of coil humps over y = 0 from x0 to x1, bulging towards -y.
void Humps(QPainter& p, int x0, int x1, int count) {
  const int step = (x1 - x0) / count;
  for (int i = 0; i < count; ++i) p.drawArc(QRect(x0 + i * step, -step / 2, step, step), 0, 180 * 16);
}

// The same coil standing upright at x, bulging towards side (-1 or +1).
void UprightHumps(QPainter& p, int x, int y0, int y1, int count, int side) {
  const int step = (y1 - y0) / count;
  for (int i = 0; i < count; ++i) {
    p.drawArc(QRect(x - step / 2, y0 + i * step, step, step), side < 0 ? 90 * 16 : -90 * 16, 180 * 16);
  }
}

// A small driver in a wall at (x, y), its cone opening towards dir (-1 left,
// +1 right).
void WallDriver(QPainter& p, int x, int y, int dir) {
  p.drawRect(x - 3 * dir - (dir > 0 ? 0 : 2), y - 2, 2, 4);
  p.drawPolygon(QPolygon({QPoint(x - dir, y - 2), QPoint(x + 4 * dir, y - 6), QPoint(x + 4 * dir, y + 6),
                          QPoint(x - dir, y + 2)}));
}

// A vent tube through a vertical wall at x, reaching `length` into the
// chamber on the side dir points to.
void Vent(QPainter& p, int x, int y, int length, int dir) {
  p.fillRect(QRect(x - 1, y - 2, 3, 5), Qt::white);
  p.drawLine(x, y - 2, x + length * dir, y - 2);
  p.drawLine(x, y + 2, x + length * dir, y + 2);
}

// The enclosure pictures: the cabinet, its driver and its openings.
void PaintCard(QPainter& p, Shape shape) {
  p.drawRect(-11, -12, 26, 24);
  switch (shape) {
    case Shape::CardClosed:
      WallDriver(p, -11, 0, -1);
      break;
    case Shape::CardReflex:
      WallDriver(p, -11, -4, -1);
      Vent(p, -11, 7, 10, 1);
      break;
    case Shape::CardAbr:
      WallDriver(p, -11, -5, -1);
      p.drawLine(-14, 3, -14, 10);  // the passive radiator's cone
      p.drawLine(-14, 3, -11, 5);
      p.drawLine(-14, 10, -11, 8);
      break;
    case Shape::CardBandpass1:
      // Closed rear chamber, driver in the divider, vented front chamber.
      p.drawLine(3, -12, 3, 12);
      WallDriver(p, 3, 0, -1);
      Vent(p, -11, 7, 7, 1);
      break;
    case Shape::CardBandpass3:
    case Shape::CardBandpass2:
      p.drawLine(3, -12, 3, 12);
      WallDriver(p, 3, 0, -1);
      Vent(p, -11, 7, 7, 1);
      if (shape == Shape::CardBandpass3) {
        Vent(p, 15, 7, 7, -1);
      } else {
        // The rear chamber vents upwards.
        p.fillRect(QRect(8, -13, 5, 3), Qt::white);
        p.drawLine(8, -12, 8, -5);
        p.drawLine(12, -12, 12, -5);
      }
      break;
    default:
      break;
  }
}

// Each shape in its own frame: origin at the centre, pins as at rotation 0.
void PaintShape(QPainter& p, Shape shape) {
  switch (shape) {
    case Shape::Resistor:
      p.drawLine(-12, 0, -8, 0);
      p.drawLine(8, 0, 12, 0);
      p.drawRect(-8, -4, 16, 8);
      break;
    case Shape::Inductor:
      p.drawLine(-12, 0, -9, 0);
      p.drawLine(9, 0, 12, 0);
      Humps(p, -9, 9, 3);
      break;
    case Shape::Capacitor:
      p.drawLine(-12, 0, -2, 0);
      p.drawLine(2, 0, 12, 0);
      p.drawLine(-2, -5, -2, 5);
      p.drawLine(2, -5, 2, 5);
      break;
    case Shape::ZComplex:
      p.drawLine(-12, 0, -8, 0);
      p.drawLine(8, 0, 12, 0);
      p.drawRect(-8, -4, 16, 8);
      p.drawLine(-3, -2, 3, -2);
      p.drawLine(3, -2, -3, 2);
      p.drawLine(-3, 2, 3, 2);
      break;
    case Shape::SwitchOpen:
    case Shape::SwitchShort:
      p.drawLine(-12, 0, -6, 0);
      p.drawLine(6, 0, 12, 0);
      p.drawEllipse(QRect(-7, -1, 3, 3));
      p.drawEllipse(QRect(5, -1, 3, 3));
      if (shape == Shape::SwitchOpen) {
        p.drawLine(-5, -1, 5, -5);
      } else {
        p.drawLine(-5, -1, 5, -1);
      }
      break;
    case Shape::Generator:
      // Pin above (the block starts turned), return to ground below.
      p.drawLine(0, -12, 0, -8);
      p.drawEllipse(QRect(-8, -8, 16, 16));
      p.drawArc(QRect(-5, -3, 5, 6), 0, 180 * 16);
      p.drawArc(QRect(0, -3, 5, 6), 0, -180 * 16);
      p.drawLine(0, 8, 0, 10);
      p.drawLine(-5, 10, 5, 10);
      break;
    case Shape::OpAmp:
      p.drawLine(-18, -12, -12, -12);
      p.drawLine(-18, 12, -12, 12);
      p.drawLine(12, 0, 18, 0);
      p.drawPolygon(QPolygon({QPoint(-12, -16), QPoint(-12, 16), QPoint(12, 0)}));
      p.drawLine(-10, -12, -6, -12);  // "+" at the non-inverting input
      p.drawLine(-8, -14, -8, -10);
      p.drawLine(-10, 12, -6, 12);    // "-" at the inverting input
      break;
    case Shape::Sum2:
    case Shape::Sum3:
      p.drawLine(7, 0, 12, 0);
      p.drawLine(0, -12, 0, -7);
      p.drawLine(0, 7, 0, 12);
      if (shape == Shape::Sum3) p.drawLine(-12, 0, -7, 0);
      p.drawEllipse(QRect(-7, -7, 14, 14));
      p.drawLine(-3, 0, 3, 0);
      p.drawLine(0, -3, 0, 3);
      p.drawLine(8, -2, 10, 0);  // arrow head at the output
      p.drawLine(8, 2, 10, 0);
      break;
    case Shape::Delay:
      p.drawLine(-12, 0, -9, 0);
      p.drawLine(9, 0, 12, 0);
      p.drawRect(-9, -8, 18, 16);
      // "T" over a small step: a delay of a time T.
      p.drawLine(-4, -5, 4, -5);
      p.drawLine(0, -5, 0, 1);
      p.drawLine(-5, 4, 0, 4);
      p.drawLine(0, 4, 0, 2);
      p.drawLine(0, 2, 5, 2);
      break;
    case Shape::Amp:
      p.drawLine(-12, 0, -8, 0);
      p.drawLine(9, 0, 12, 0);
      p.drawPolygon(QPolygon({QPoint(-8, -9), QPoint(-8, 9), QPoint(9, 0)}));
      break;
    case Shape::Trafo:
      // Leads arrive at the middle of the top and bottom edges; the primary
      // is on the left, the secondary on the right.
      p.drawLine(0, -18, -8, -14);
      p.drawLine(0, 18, -8, 14);
      p.drawLine(1, -18, 8, -14);
      p.drawLine(1, 18, 8, 14);
      p.drawLine(-8, -14, -8, -12);
      p.drawLine(-8, 12, -8, 14);
      p.drawLine(8, -14, 8, -12);
      p.drawLine(8, 12, 8, 14);
      UprightHumps(p, -8, -12, 12, 4, 1);
      UprightHumps(p, 8, -12, 12, 4, -1);
      p.drawLine(-1, -12, -1, 12);
      p.drawLine(1, -12, 1, 12);
      break;
    case Shape::Trafo3:
      // All primary leads arrive at the left edge's middle, the others at
      // the right's.
      p.drawLine(-18, 0, -14, 0);
      p.drawLine(-14, -13, -14, 13);
      p.drawLine(-14, -13, -8, -13);
      p.drawLine(-14, 13, -8, 13);
      UprightHumps(p, -8, -13, -1, 2, 1);
      UprightHumps(p, -8, 1, 13, 2, 1);
      p.drawLine(14, 0, 18, 0);
      p.drawLine(14, -13, 14, 13);
      p.drawLine(14, -13, 8, -13);
      p.drawLine(14, 13, 8, 13);
      UprightHumps(p, 8, -13, 13, 4, -1);
      p.drawLine(-1, -13, -1, 13);
      p.drawLine(1, -13, 1, 13);
      break;
    case Shape::Ground:
      p.drawLine(0, -12, 0, 0);
      p.drawLine(-9, 0, 9, 0);
      p.drawLine(-6, 4, 6, 4);
      p.drawLine(-3, 8, 3, 8);
      break;
    case Shape::Driver:
      // The terminals above and below a magnet whose cone faces right.
      p.drawLine(0, -24, 0, -10);
      p.drawLine(0, 10, 0, 24);
      p.drawRect(-4, -10, 8, 20);
      p.drawPolygon(QPolygon({QPoint(4, -6), QPoint(11, -14), QPoint(11, 14), QPoint(4, 6)}));
      break;
    case Shape::Klippel:
      // A measured-model box whose cone faces right, marked "K".
      p.drawLine(0, -24, 0, -10);
      p.drawLine(0, 10, 0, 24);
      p.drawRect(-10, -10, 10, 20);
      p.drawPolygon(QPolygon({QPoint(0, -6), QPoint(12, -18), QPoint(12, 18), QPoint(0, 6)}));
      p.drawText(QRect(-10, -10, 10, 20), Qt::AlignCenter, "K");
      break;
    case Shape::TSDriver:
    case Shape::TSDriverDual:
      // Magnet and cone facing right; a dual coil shows a second winding.
      p.drawRect(-14, -8, 8, 16);
      p.drawPolygon(QPolygon({QPoint(-6, -6), QPoint(4, -16), QPoint(4, 16), QPoint(-6, 6)}));
      p.drawLine(8, -20, 8, 20);
      if (shape == Shape::TSDriverDual) {
        p.drawLine(-12, -4, -8, -4);
        p.drawLine(-12, 4, -8, 4);
      }
      break;
    case Shape::Box:
      p.drawLine(-12, 0, -8, 0);
      p.drawLine(8, 0, 12, 0);
      p.drawRect(-8, -8, 16, 16);
      p.drawLine(-8, 8, 8, -8);
      break;
    case Shape::BoxLoad:
      p.drawLine(-18, 0, -10, 0);
      p.drawLine(10, 0, 18, 0);
      p.drawRect(-10, -6, 20, 12);
      p.drawEllipse(QRect(-3, -3, 6, 6));
      break;
    case Shape::Radiation:
      p.drawLine(-18, 0, -10, 0);
      p.drawLine(10, 0, 18, 0);
      p.drawRect(-10, -6, 20, 12);
      p.drawArc(QRect(-8, -4, 8, 8), -60 * 16, 120 * 16);
      p.drawArc(QRect(-8, -7, 12, 14), -60 * 16, 120 * 16);
      break;
    case Shape::Port:
      p.drawLine(-18, 0, -12, 0);
      p.drawLine(12, 0, 18, 0);
      p.drawLine(-12, -6, 12, -6);
      p.drawLine(-12, 6, 12, 6);
      p.drawLine(-12, -6, -12, 6);
      p.drawLine(12, -6, 12, 6);
      break;
    case Shape::Abr:
      p.drawLine(-18, 0, -8, 0);
      p.drawLine(8, 0, 18, 0);
      p.drawPolygon(QPolygon({QPoint(-8, -3), QPoint(4, -9), QPoint(4, 9), QPoint(-8, 3)}));
      p.drawLine(8, -10, 8, 10);
      break;
    case Shape::Horn: {
      // Throat terminals on the left, an exponential flare opening to the
      // mouth terminals on the right.
      p.drawPolyline(QPolygon({QPoint(-12, -12), QPoint(-8, -12), QPoint(-8, -3)}));
      p.drawPolyline(QPolygon({QPoint(-12, 12), QPoint(-8, 12), QPoint(-8, 3)}));
      QPolygon upper, lower;
      for (int x = -8; x <= 8; x += 2) {
        const int y = static_cast<int>(std::lround(3 * std::exp((x + 8) * 0.0958)));
        upper << QPoint(x, -y);
        lower << QPoint(x, y);
      }
      p.drawPolyline(upper);
      p.drawPolyline(lower);
      p.drawLine(8, -14, 8, 14);
      p.drawLine(8, -12, 11, -12);
      p.drawLine(8, 12, 11, 12);
      break;
    }
    case Shape::Connector:
      p.drawLine(-12, 0, -5, 0);
      p.drawPolygon(
          QPolygon({QPoint(-5, -5), QPoint(5, -5), QPoint(10, 0), QPoint(5, 5), QPoint(-5, 5)}));
      break;
    case Shape::CardClosed:
    case Shape::CardReflex:
    case Shape::CardAbr:
    case Shape::CardBandpass1:
    case Shape::CardBandpass3:
    case Shape::CardBandpass2:
      PaintCard(p, shape);
      break;
  }
}

}  // namespace

const std::vector<std::string_view>& SchematicSymbolNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> all;
    for (const SymbolEntry& e : SymbolTable()) all.push_back(e.name);
    return all;
  }();
  return names;
}

QSize SchematicSymbolSize(std::string_view name) {
  SymbolInfo info{};
  if (!Lookup(name, &info)) return {};
  return {info.w, info.h};
}

void PaintSchematicSymbol(QPainter& p, std::string_view name, int x, int y) {
  SymbolInfo info{};
  if (!Lookup(name, &info)) return;
  const QRect box(x - info.w / 2, y - info.h / 2, info.w, info.h);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setClipRect(box);
  // Symbols cover the leads beneath them as opaque pictures do; a ground
  // is lines only and covers nothing, so a label beside it stays whole.
  if (info.shape != Shape::Ground) p.fillRect(box, Qt::white);
  p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  p.translate(x, y);
  p.rotate(90.0 * info.quarterTurns);
  PaintShape(p, info.shape);
  p.restore();
}
