#pragma once
#include <QPixmap>

// Our own drawing of a first- or second-order biquad section in direct form:
// the input on the left, the delays (z^-1) down the middle, the output on
// the right.
QPixmap BiquadSectionPicture(int order);
