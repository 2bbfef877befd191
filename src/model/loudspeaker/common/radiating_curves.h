#pragma once
#include <ostream>
#include <string>

#include "core/plot/curve.h"

class TBoxComponentBase;

// A port or passive radiator lends three of its pool arrays to the
// radiation element that references it (response, magnitude, phase, group
// delay) and shows curves over them.
void AttachRadiatingCurves(TBoxComponentBase& c, TCurve& mag, TCurve& phase, TCurve& gdelay);
// "%s, mag", "%s, phase" and the plain nickname.
void NameRadiatingCurves(const TBoxComponentBase& c, TCurve& mag, TCurve& phase, TCurve& gdelay);
// The three curves' pen lines of the file block, and reading one back.
void WriteRadiatingPens(std::ostream& out, const TCurve& mag, const TCurve& phase,
                        const TCurve& gdelay);
bool ReadRadiatingPen(std::string& line, TCurve& mag, TCurve& phase, TCurve& gdelay);
// The weight sqrt(FreqPointCount * psd(i)) of a grid point.
double PsdWeight(const TBoxComponentBase& c, int i);
