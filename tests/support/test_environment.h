#pragma once
#include <cstdlib>

// Points the program's directories into the build tree before any test runs,
// so no test touches the user's home. ctest cannot hand a discovered test
// more than one environment entry, so the test mains set them themselves.
inline void InstallTestEnvironment() {
  setenv("QUENOR6TEMP", QUENOR_TEST_TMP_DIR, 1);
  setenv("XDG_CONFIG_HOME", QUENOR_TEST_CONFIG_DIR, 1);
  setenv("QUENOR_TEST_DATA", QUENOR_TEST_DATA_DIR, 1);
  setenv("QUENOR_XCHECK_DIR", QUENOR_TEST_XCHECK_DIR, 1);
}
