// The baffle card: its settings, an oblique sketch of the cabinet with the
// units placed on it, and a plan of the room with the listener.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "baffle_component.h"
#include "core/plot/canvas.h"
#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/support/angles.h"

namespace {

int Trunc(double v) {
  if (!(v > -1e9 && v < 1e9)) return 0;  // a damaged value draws nothing sensible, but finite
  return static_cast<int>(v);
}

void Units(TGenFilter* design, int baffleNum, std::vector<BaffleUnit>& out) {
  if (!design) return;
  for (TComponentBase* c : design->components.list(CL_ALL))
    if (auto* user = dynamic_cast<BaffleUser*>(c)) user->BaffleUnits(baffleNum, out);
}

}  // namespace

void TBaffleComponent::Draw(Canvas& canvas, bool editMode) {
  if (owner && page != owner->page) return;
  const int g = gridScale;
  TComponentBase::Draw(canvas, editMode);  // sets the card bounds first
  const int L = bounds.left, T = bounds.top, R = bounds.right, B = bounds.bottom;

  canvas.save();
  canvas.setPen({COLOR_BLACK, PS_SOLID, 1});
  canvas.setBrush(COLOR_WHITE, false);
  canvas.roundRect({L, T, R, B}, 5, 5);
  const int l = L + 2, t = T + 2, r = R - 2;
  canvas.roundRect({l, t, r, B - 2}, 5, 5);

  // The settings' lines, each at its height.
  const int tx = l + 10;
  std::vector<std::pair<int, std::string>> lines = {{t + 10, nickName}};
  int line = t + 30;
  for (std::string& text : SimulationLines("")) {
    lines.push_back({line, std::move(text)});
    line += 14;
  }
  // The lines stay left of the cabinet sketch, inside the frame: where the
  // font would carry them past it, a smaller size of the same font is used.
  const int room = l + 36 * g + 10 - 4 - tx;
  CanvasFont font = canvas.font();
  const auto widest = [&] {
    int w = 0;
    for (const auto& [y, text] : lines) w = std::max(w, canvas.textExtent(text).x);
    return w;
  };
  while (font.size > 6 && widest() > room) {
    --font.size;
    canvas.setFont(font);
  }
  canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignTop);
  for (const auto& [y, text] : lines) canvas.textOut(tx, y, text);

  // Cabinet sketch: the depth drawn obliquely.
  const int X0 = l + 36 * g + 10, Y0 = t;
  const double q = D / 4;
  const double s = std::min(300 * 0.45 / (H + q), 380 * 0.45 / (W + q));
  const int x1 = Trunc(X0 + 380 * 0.05), x2 = Trunc(x1 + s * W + 0.5);
  const int y1 = Trunc(Y0 + 300 * 0.05), y2 = Trunc(y1 + s * H + 0.5);
  const int n = Trunc(s * q + 0.5);
  canvas.setPen({COLOR_GRAY, PS_SOLID, 3});
  canvas.rectangle({x1 + n, y1 + n, x2 + n, y2 + n});
  canvas.moveTo(x1, y1);
  canvas.lineTo(x2, y1);
  canvas.moveTo(x1, y1);
  canvas.lineTo(x1, y2);
  for (CanvasPoint p : {CanvasPoint{x1, y1}, CanvasPoint{x2, y1}, CanvasPoint{x1, y2}}) {
    canvas.moveTo(p.x, p.y);
    canvas.lineTo(p.x + n, p.y + n);
  }
  canvas.setPen({COLOR_BLACK, PS_DOT, 1});
  canvas.polyline({{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}});
  canvas.moveTo(x2, y2);
  canvas.lineTo(x2 + n, y2 + n);

  const double OX = x1 + n + s * xo, OY = y2 + n - s * yo;
  std::vector<BaffleUnit> units;
  Units(owner, num, units);
  const double deg = kRadiansPerDegree;
  for (const BaffleUnit& u : units) {
    if (u.ellipse) {
      const int cx = Trunc(OX + s * u.dX - s * u.dZ / 4 + 0.5);
      const int cy = Trunc(OY - s * u.dY - s * u.dZ / 4 + 0.5);
      const int ax = Trunc(std::cos((std::fabs(u.phiX) - 22.5) * deg) * s * u.radius + 1.01);
      const int ay = Trunc(std::cos((std::fabs(u.phiY) - 22.5) * deg) * s * u.radius + 1.01);
      canvas.setPen({COLOR_BLACK, PS_SOLID, 1});
      canvas.ellipse({cx - ax, cy - ay, cx + ax, cy + ay});
      continue;
    }
    const int rr = Trunc(s * u.radius + 1.01);
    const int cx = Trunc(s * u.dX + OX + 0.5), cy = Trunc(OY - s * u.dY + 0.5);
    const bool outside = cx - rr < x1 + n || cx + rr > x2 + n || cy - rr < y1 + n || cy + rr > y2 + n;
    canvas.setPen({outside ? COLOR_RED : COLOR_BLACK, PS_SOLID, 1});
    canvas.ellipse({cx - rr, cy - rr, cx + rr, cy + rr});
  }

  // Room plan: side wall down, rear wall to the right.
  const int X1 = l + 10, Y1 = Trunc(t + 10 + 0.45 * 50 * g);
  const int down = 25 * g - 10;
  const int right = Trunc(0.6 * (r - l) - 20);
  canvas.setPen({COLOR_BLACK, PS_SOLID, 1});
  canvas.moveTo(X1, Y1);
  canvas.lineTo(X1, Y1 + down);
  canvas.moveTo(X1, Y1);
  canvas.lineTo(X1 + right, Y1);
  double distance = 10;
  if (owner && !owner->Settings().infDist) distance = owner->Settings().mDist;
  const double phi = obsPhiX * deg;
  // As in the engine, the listener counts as at least 0.1 m from each wall.
  const double obsX = std::max(0.1, posX + std::sin(phi) * distance);
  const double obsZ = std::max(0.1, posZ + std::cos(phi) * distance);
  const double scale = std::min(right / obsX, down / obsZ);
  auto at = [&](double x, double z) {
    return CanvasPoint{X1 + Trunc(x * scale + 0.5), Y1 + Trunc(z * scale + 0.5)};
  };
  const CanvasPoint o = at(obsX, obsZ);
  canvas.setPen({COLOR_RED, PS_SOLID, 1});
  canvas.ellipse({o.x - 2, o.y - 2, o.x + 3, o.y + 3});
  const double c = std::cos(phi), sn = std::sin(phi);
  const double p1x = posX + c * W, p1z = posZ - sn * W;
  canvas.setPen({COLOR_BLUE, PS_SOLID, 1});
  canvas.polyline({at(posX, posZ), at(p1x, p1z), at(p1x - sn * D, p1z - c * D),
                   at(posX - sn * D, posZ - c * D), at(posX, posZ)});
  canvas.restore();
  // The cabinet sketch may reach past the card's frame (a deep cabinet,
  // its three-pixel pen): a fitted picture of the page takes what is drawn.
  labelRect.right = std::max({labelRect.right, R + 1, x2 + n + 2});
  labelRect.bottom = std::max({labelRect.bottom, B + 1, y2 + n + 2});
}
