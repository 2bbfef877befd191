/*
 * Builds the main window without showing it and checks its title.
 */
#include <gtest/gtest.h>

#include "shell/main_window.h"

TEST(MainWindow, TitleIsQuenor) {
  TQuenorMainForm window;
  EXPECT_EQ(window.windowTitle(), "Quenor");
}
