/*
 * Supplies the XTA crossover shapes and the Bessel correction table through the traits that the
 * shared processor channel template is built on.
 */
#include "xta.h"

#include <array>

#include "processor_channel_impl.h"

namespace {

// Index into kDriveRackBesselPoly: 0 12 dB, 1 18 dB, 2 24 dB.
const std::array<XoType, 8> kXtaXoTypes = {{
    {"Flat", 0, {}},
    {"12dB Bessel", 2, {{{1.272, 0.58}}}, 0},
    {"12dB Butterworth", 2, {{{1.0, 0.707}}}},
    {"18dB Bessel", 3, {{{1.38, 0.81}}}, 1},
    {"18dB Butterworth", 3, {{{1.0, 1.0}}}},
    {"24dB Bessel", 4, {{{1.43, 0.52}, {1.603, 0.81}}}, 2},
    {"24dB Butterworth", 4, {{{1.0, 0.541}, {1.0, 1.307}}}},
    {"24dB Link/Riley", 4, {{{1.0, 0.707}, {1.0, 0.707}}}},
}};

}  // namespace

std::span<const XoType> XtaTraits::XoTypes() { return kXtaXoTypes; }

std::span<const BesselCorrection> XtaTraits::Bessel() { return kDriveRackBesselPoly; }

// The header declares this instantiation extern, so files that include it rely on the code
// generated here.
template class ProcessorChannel<XtaTraits>;
