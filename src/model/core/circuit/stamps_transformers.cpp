#include "core/components/component_types.h"
#include "stamp_table.h"
#include "core/components/trafo.h"

// Group D, pass 4: ideal transformers. One winding pair (a primary on pins
// p, q and a secondary on pins s, t with ratio r = Np/Ns) states
// V(p) - V(q) = r·(V(s) - V(t)) in its row u; u is the primary current,
// which leaves the primary nodes and drives r·u through the secondary.

namespace {

void StampWinding(TStampWriter& a, int u, const TStampSite& site, int p, int q, int s, int t,
                  double r) {
  a.Add(u, site.row[p], 1.0);
  a.Sub(u, site.row[q], 1.0);
  a.Sub(u, site.row[s], r);
  a.Add(u, site.row[t], r);
  a.Sub(site.row[p], u, 1.0);
  a.Add(site.row[q], u, 1.0);
  a.Add(site.row[s], u, r);
  a.Sub(site.row[t], u, r);
}

// 1e-9 S between two pins, so no winding floats.
void Tie(TStampWriter& a, const TStampSite& site, int p, int q) {
  a.AddBranch(site.row[p], site.row[q], kTieConductance);
}

// 25: pins 1-2 primary, 3-4 secondary, r = N1/N2.
void StampTrafo(TStampWriter& a, const TStampSite& s, int) {
  const auto& v = static_cast<const TTrafoComponent*>(s.component)->values[0];
  Tie(a, s, 1, 3);
  Tie(a, s, 2, 4);
  StampWinding(a, s.u, s, 1, 2, 3, 4, v.N1 / v.N2);
}

// 27: an ideal three-winding transformer, V34 = V12·N2/N1 and
// V56 = V12·N3/N1 with N1·i1 + N2·i2 + N3·i3 = 0, as two winding pairs on
// the shared primary, each with its own unknown. The odd pins and the even
// pins are tied pairwise.
void StampTrafo3(TStampWriter& a, const TStampSite& s, int) {
  const auto& v = static_cast<const TTrafo3Component*>(s.component)->values[0];
  Tie(a, s, 1, 3);
  Tie(a, s, 1, 5);
  Tie(a, s, 3, 5);
  Tie(a, s, 2, 4);
  Tie(a, s, 2, 6);
  Tie(a, s, 4, 6);
  StampWinding(a, s.u, s, 1, 2, 3, 4, v.N1 / v.N2);
  StampWinding(a, s.u + 1, s, 1, 2, 5, 6, v.N1 / v.N3);
}

}  // namespace

void AddTransformerStamps(TStampTable& table) {
  table.Set(CT_TRAFO, TStampKind{kPassController, 1, StampTrafo, nullptr});
  table.Set(CT_TRAFO3, TStampKind{kPassController, 2, StampTrafo3, nullptr});
}
