// The acoustic kinds' stamps: the two-pin impedances of group A and the
// T/S driver's electro-mechano-acoustic coupling and the horn's two-port
// of pass 3.
#include "loudspeaker_stamps.h"

#include "loudspeaker/enclosures/abr_component.h"
#include "loudspeaker/enclosures/box_component.h"
#include "core/circuit/complex_ops.h"
#include "core/document/gen_filter.h"
#include "core/circuit/stamp_table.h"
#include "loudspeaker/drivers/driver_component.h"
#include "loudspeaker/enclosures/horn_component.h"
#include "loudspeaker/drivers/klippel_component.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/radiation/radiation_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"

namespace {

// Group A, pass 1: 1/Z between pins 1 and 2, off the diagonal only.
void StampZ(TStampWriter& a, const TStampSite& s, TComplex z) {
  if (s.node[1] != s.node[2]) StampOffDiagonal(a, s, 1.0 / z);
}

// Each bind checks the kind (a stand-in may carry the type id) and leaves
// a non-null response only for the real one; the stamps write nothing
// otherwise. Box loads and radiation elements read their array live, as a
// resolve may switch it without a rebuild.
void BindBoxLoad(TStampSite& s) {
  auto* c = dynamic_cast<TBoxLoadComponent*>(s.component);
  s.response = c ? c->ownLoad.data() : nullptr;
}

void StampBoxLoad(TStampWriter& a, const TStampSite& s, int i) {
  if (s.response) StampZ(a, s, static_cast<const TBoxLoadComponent*>(s.component)->loadArray[i]);
}

void BindRadiation(TStampSite& s) {
  auto* c = dynamic_cast<TRadiationComponent*>(s.component);
  s.response = c ? c->unityImpedance.data() : nullptr;
}

void StampRadiation(TStampWriter& a, const TStampSite& s, int i) {
  if (s.response)
    StampZ(a, s, static_cast<const TRadiationComponent*>(s.component)->radImpedance[i]);
}

void BindBox(TStampSite& s) {
  auto* c = dynamic_cast<TBoxComponent*>(s.component);
  s.response = c ? c->Z.data() : nullptr;
}

void BindWorkArray(TStampSite& s) {
  const bool real = dynamic_cast<TPortComponent*>(s.component) ||
                    dynamic_cast<TABRComponent*>(s.component) ||
                    dynamic_cast<TKlippelComponent*>(s.component);
  s.response = real ? s.component->workArray : nullptr;
}

void StampCached(TStampWriter& a, const TStampSite& s, int i) {
  if (s.response) StampZ(a, s, s.response[i]);
}

// The measured-data driver's admittance, used as it is.
void BindDriver(TStampSite& s) {
  auto* c = dynamic_cast<TDriverComponent*>(s.component);
  s.response = c ? c->admittance.data() : nullptr;
}

void StampAdmittance(TStampWriter& a, const TStampSite& s, int i) {
  if (s.response) StampOffDiagonal(a, s, s.response[i]);
}

// Pass 3: the cone velocity u is the driver's extra unknown.
void StampTSDriver(TStampWriter& a, const TStampSite& s, int i) {
  if (!s.response) {
    a.Add(s.u, s.u, 1.0);  // a stand-in's row: its unknown solves to 0
    return;
  }
  const auto* d = static_cast<const TTSDriverComponent*>(s.component);
  const TTSSpeaker& unit = d->unit();
  const int u = s.u;
  const double n = d->nUnits;
  const TComplex ye = 1.0 / d->Ze[i];
  const double c = d->GetBl(i);  // toleranced by Compute in a tolerance run
  const double cd = unit.dualVc ? c * 1.4142135 : c;
  TComplex diag, coupling;
  switch (d->config) {
    case 1: diag = n * ye; coupling = c * ye; break;
    case 2: diag = ye; coupling = c * ye / 2.0; break;
    default: diag = ye / n; coupling = c * ye / n; break;
  }
  auto coil = [&](int p, int q) {
    const int x = s.row[p], y = s.row[q];
    a.AddBranch(x, y, diag);
    a.Sub(x, u, coupling);
    a.Add(y, u, coupling);
    a.Add(u, x, coupling);
    a.Sub(u, y, coupling);
  };
  coil(1, 2);
  if (unit.dualVc) coil(7, 8);
  const double sd = unit.V(TTSSpeaker::kSd);
  a.Add(s.row[3], u, sd);
  a.Sub(s.row[4], u, sd);
  a.Sub(s.row[5], u, sd);
  a.Add(s.row[6], u, sd);
  a.Add(u, s.row[3], sd);
  a.Sub(u, s.row[4], sd);
  a.Sub(u, s.row[5], sd);
  a.Add(u, s.row[6], sd);
  const double div = d->config == 2 ? 4.0 : n;
  a.Sub(u, u, (cd * cd * ye + d->Zm[i]) / div);
}

void BindTSDriver(TStampSite& s) {
  auto* d = dynamic_cast<TTSDriverComponent*>(s.component);
  s.response = d ? d->Ze.data() : nullptr;
  if (d) d->velocityIndex = s.firstIndex;
}

// Pass 3: the horn's two-port with the mouth volume velocity u as its
// extra unknown (it enters the node of pin 3): U_T = (Q p_T + R u)/W leaves
// the throat node, and p_M = S p_T - T u.
void StampHorn(TStampWriter& a, const TStampSite& s, int i) {
  const int u = s.u;
  if (!s.response) {
    a.Add(u, u, 1.0);  // a stand-in's row: its unknown solves to 0
    return;
  }
  const horn::TwoPort n = static_cast<const THornComponent*>(s.component)->TwoPortAt(i);
  const TComplex qw = n.q / n.w, rw = n.r / n.w;
  const int p1 = s.row[1], p2 = s.row[2], p3 = s.row[3], p4 = s.row[4];
  a.AddBranch(p1, p2, qw);
  a.Add(p1, u, rw);
  a.Sub(p2, u, rw);
  a.Add(p4, u, 1.0);
  a.Sub(p3, u, 1.0);
  a.Sub(u, p4, 1.0);
  a.Add(u, p3, 1.0);
  a.Sub(u, p1, n.sTerm);
  a.Add(u, p2, n.sTerm);
  a.Add(u, u, n.t);
}

void BindHorn(TStampSite& s) {
  auto* h = dynamic_cast<THornComponent*>(s.component);
  s.response = h ? h->zMouth.data() : nullptr;
  if (h) h->mouthFlowIndex = s.firstIndex;
}

}  // namespace

void AddLoudspeakerStamps(TStampTable& table) {
  table.Set(CT_BOXLOAD, TStampKind{kPassAdmittance, 0, StampBoxLoad, BindBoxLoad});
  table.Set(CT_RADIATION, TStampKind{kPassAdmittance, 0, StampRadiation, BindRadiation});
  table.Set(CT_BOX, TStampKind{kPassAdmittance, 0, StampCached, BindBox});
  table.Set(CT_PORT, TStampKind{kPassAdmittance, 0, StampCached, BindWorkArray});
  table.Set(CT_ABR, TStampKind{kPassAdmittance, 0, StampCached, BindWorkArray});
  table.Set(CT_DRIVER, TStampKind{kPassAdmittance, 0, StampAdmittance, BindDriver});
  table.Set(CT_KLIPPEL, TStampKind{kPassAdmittance, 0, StampCached, BindWorkArray});
  table.Set(CT_TSDRIVER, TStampKind{kPassCoupled, 1, StampTSDriver, BindTSDriver});
  table.Set(CT_HORN, TStampKind{kPassCoupled, 1, StampHorn, BindHorn});
}
