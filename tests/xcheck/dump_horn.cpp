// horn_model <conical 0|1> <L> <S_T> <S_M> <m> <T> <loss> <Co> <f>...: the
// horn's two-port at each frequency as the network stamps it,
//   U_T = (Q p_T + R U_M)/W, p_M = S p_T - T U_M,
// one row "f,Wr,Wi,Qr,Qi,Rr,Ri,Sr,Si,Tr,Ti" per frequency.
// horn_mouth <S_M> <Co> <f>...: the mouth radiation impedance "f,re,im".
#include <cstdio>
#include <string>
#include <vector>

#include "core/document/text_format.h"
#include "dump_registry.h"
#include "loudspeaker/enclosures/horn_model.h"
#include "core/support/angles.h"

namespace {

void Put(TComplex z) { std::printf(",%.17g,%.17g", z.real(), z.imag()); }

int DumpHornModel(const std::vector<std::string>& args) {
  if (args.size() < 9) return 2;
  horn::Profile p;
  p.conical = ParseInt(args[0]) != 0;
  p.length = ParseDouble(args[1]);
  p.throatArea = ParseDouble(args[2]);
  p.mouthArea = ParseDouble(args[3]);
  p.flare = ParseDouble(args[4]);
  p.shape = ParseDouble(args[5]);
  const double loss = ParseDouble(args[6]);
  const double c = ParseDouble(args[7]);
  const horn::WaveConstants w = horn::Constants(p);
  std::printf("f,Wr,Wi,Qr,Qi,Rr,Ri,Sr,Si,Tr,Ti\n");
  for (std::size_t k = 8; k < args.size(); ++k) {
    const double f = ParseDouble(args[k]);
    const horn::TwoPort n = horn::Combine(horn::Terms(p, w, loss, c, TComplex(0, kTwoPiExact * f)));
    std::printf("%.17g", f);
    for (TComplex z : {n.w, n.q, n.r, n.sTerm, n.t}) Put(z);
    std::printf("\n");
  }
  return 0;
}

int DumpHornMouth(const std::vector<std::string>& args) {
  if (args.size() < 3) return 2;
  const double area = ParseDouble(args[0]);
  const double c = ParseDouble(args[1]);
  std::printf("f,re,im\n");
  for (std::size_t k = 2; k < args.size(); ++k) {
    const double f = ParseDouble(args[k]);
    std::printf("%.17g", f);
    Put(horn::MouthImpedance(area, c, TComplex(0, kTwoPiExact * f)));
    std::printf("\n");
  }
  return 0;
}

const DumpRegistration model("horn_model", DumpHornModel);
const DumpRegistration mouth("horn_mouth", DumpHornMouth);

}  // namespace
