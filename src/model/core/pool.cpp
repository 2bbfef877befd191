/*
 * Supplies zeroed complex and real work arrays, a new heap block on each call, while requests for
 * a filter or a big buffer get a null pointer.
 */
#include "pool.h"

struct TDPoZeFiltList::Impl {};
TDPoZeFiltList::TDPoZeFiltList(Prompter*) : impl_(new Impl) {}
TDPoZeFiltList::~TDPoZeFiltList() { delete impl_; }
TDPoZeFilt* TDPoZeFiltList::GetFilter(TComponentBase*) { return nullptr; }
TComplex* TDPoZeFiltList::GetBigBuffer(int*) { return nullptr; }
void TDPoZeFiltList::ReleaseBigBuffer(int) {}
// The empty braces zero the new block, so a caller can accumulate into it at once.
TComplex* TDPoZeFiltList::GetComplexArray() { return new TComplex[kArrayPoints]{}; }
void TDPoZeFiltList::ReleaseComplexArray(const TComplex*) {}
double* TDPoZeFiltList::GetRealArray() { return new double[kArrayPoints]{}; }
void TDPoZeFiltList::ReleaseRealArray(const double*) {}
int TDPoZeFiltList::filterCount() const { return 0; }
int TDPoZeFiltList::complexArrayCount() const { return 0; }
int TDPoZeFiltList::realArrayCount() const { return 0; }
int TDPoZeFiltList::bigBufferCount() const { return 0; }
