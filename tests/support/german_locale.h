#pragma once
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The numeric-field suites run a second time under a German C library locale
// (decimal comma). That run sets QUENOR_TEST_GERMAN; it then takes the
// environment's locale as QApplication does and must really be German: a
// run that silently fell back to "C" would prove nothing.
inline void AdoptGermanLocaleWhenAsked() {
  if (!std::getenv("QUENOR_TEST_GERMAN")) return;
  std::setlocale(LC_ALL, "");
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", 0.5);
  ASSERT_STREQ(buf, "0,5") << "the German locale is not installed (LOCPATH="
                           << (std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "") << ")";
}
