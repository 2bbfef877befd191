/*
 * Keeps one generator in a function-local static, built with seed 1 on the first call.
 */
#include "random.h"

TRandom& ProgramRandom() {
  static TRandom generator;
  return generator;
}
