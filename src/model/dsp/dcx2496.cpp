/*
 * Supplies the DCX2496's crossover types and frequency text to the shared channel template, and
 * instantiates that template for the device.
 */
#include "dcx2496.h"

#include <array>

#include "processor_channel_impl.h"
#include "core/components/param_text.h"

namespace {

// Index into kDcx2496BesselPoly: 0 "Bes 12", 1 "Bes 24".
const std::array<XoType, 11> kDcx2496XoTypes = {{
    {"Off", 0, {}},
    {"But 6", 1, {}},
    {"But 12", 2, {{{1.0, 0.707}}}},
    {"Bes 12", 2, {{{1.272, 0.58}}}, 0},
    {"L-R 12", 2, {{{1.0, 0.5}}}},
    {"But 18", 3, {{{1.0, 1.0}}}},
    {"But 24", 4, {{{1.0, 0.541}, {1.0, 1.307}}}},
    {"Bes 24", 4, {{{1.43, 0.52}, {1.603, 0.81}}}, 1},
    {"L-R 24", 4, {{{1.0, 0.707}, {1.0, 0.707}}}},
    {"But 48", 8, {{{1.0, 0.51}, {1.0, 0.601}, {1.0, 0.9}, {1.0, 2.563}}}},
    {"L-R 48", 8, {{{1.0, 0.541}, {1.0, 1.307}, {1.0, 0.541}, {1.0, 1.307}}}},
}};

}  // namespace

std::span<const XoType> Dcx2496Traits::XoTypes() { return kDcx2496XoTypes; }

std::span<const BesselCorrection> Dcx2496Traits::Bessel() { return kDcx2496BesselPoly; }

std::string Dcx2496Traits::FreqText(double f) { return PatternText("%2.0fHz", f); }

// The header's extern template stops other files from instantiating the class implicitly, so the
// code has to come from here; without this line calls to its non-inline members would not link.
template class ProcessorChannel<Dcx2496Traits>;
