#pragma once
#include "core/circuit/complex.h"

class TComponentBase;

// What a part with sound (KindRoles::sound) adds to a sum of pressures.
struct RadiatedSound {
  // The radiator entry it sounds for; null when it adds nothing (a
  // radiation element that radiates for no part).
  TComponentBase* entry = nullptr;
  // The part whose flags count for it: the entry, or the radiation element
  // itself for an entry whose sound leaves through its elements (the rule of
  // RadiatorFlagOwners).
  TComponentBase* flags = nullptr;
  // The array its pressure went into.
  const TComplex* response = nullptr;
};

// Computes the pressure of a part with sound at angles (a, b) and grid index
// `index` (every index for -1), with the diffraction flag `diffract` set
// around the computation where its kind takes it.
RadiatedSound Radiate(TComponentBase& c, double a, double b, int index, bool diffract);
