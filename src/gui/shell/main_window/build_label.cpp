#include "build_label.h"

#ifndef QUENOR_BUILD_LABEL
#define QUENOR_BUILD_LABEL "build"
#endif

const char* BuildLabel() { return QUENOR_BUILD_LABEL; }
