/*
 * Transform calls here return false without touching the output, and PlanSlot gives -1; only the
 * two memory wrappers reach FFTW.
 */
#include "fft.h"

#include <fftw3.h>

struct TFFT::Plans {};
TFFT::TFFT() : plans_(new Plans) {}
TFFT::~TFFT() { delete plans_; }
bool TFFT::Transform(const TComplex*, TComplex*, int, bool) const { return false; }
bool TFFT::TransformCopy(const TComplex*, TComplex*, int, bool) { return false; }
int TFFT::PlanSlot(int, bool) { return -1; }
void* FftwMalloc(std::size_t bytes) { return fftw_malloc(bytes); }
void FftwFree(void* p) { fftw_free(p); }
