#include "build_label.h"

#include "build_label_value.h"  // written by the build: version and commit

const char* BuildLabel() { return QUENOR_BUILD_LABEL; }
