#pragma once
#include <complex>

// One complex value per grid point; the layout matches FFTW's fftw_complex.
using TComplex = std::complex<double>;
